#include "instance/instancelogging.h"

Q_LOGGING_CATEGORY(lcInstance, "launcher.instance", QtInfoMsg)
