#include "browser/browserlogging.h"

Q_LOGGING_CATEGORY(lcBrowser, "launcher.browser", QtInfoMsg)
