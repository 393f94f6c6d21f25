/*
 * Defines the update code's logging category, with info and above on by default, so its debug
 * notes stay hidden unless enabled.
 */
#include "update/updatelogging.h"

Q_LOGGING_CATEGORY(lcUpdate, "launcher.update", QtInfoMsg)
