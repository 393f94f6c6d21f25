#include "app/applogging.h"

Q_LOGGING_CATEGORY(lcApp, "launcher.app", QtInfoMsg)
