#include "install/installlogging.h"

Q_LOGGING_CATEGORY(lcInstall, "launcher.install", QtInfoMsg)
