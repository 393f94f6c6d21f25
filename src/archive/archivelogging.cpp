#include "archive/archivelogging.h"

Q_LOGGING_CATEGORY(lcArchive, "launcher.archive", QtInfoMsg)
