/*
 * Defines the settings log category, which shows info messages and above.
 */
#include "settings/settingslogging.h"

Q_LOGGING_CATEGORY(lcSettings, "launcher.settings", QtInfoMsg)
