/*
 * Defines the login category, which shows info messages and above by default.
 */
#include "login/loginlogging.h"

Q_LOGGING_CATEGORY(lcLogin, "launcher.login", QtInfoMsg)
