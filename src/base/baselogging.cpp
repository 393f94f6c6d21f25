/*
 * Defines lcBase as "launcher.base", showing info messages and above by default.
 */
#include "base/baselogging.h"

Q_LOGGING_CATEGORY(lcBase, "launcher.base", QtInfoMsg)
