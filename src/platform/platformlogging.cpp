#include "platform/platformlogging.h"

Q_LOGGING_CATEGORY(lcPlatform, "launcher.platform", QtInfoMsg)
