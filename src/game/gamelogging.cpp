/*
 * Defines the three categories, each showing info and above by default.
 */
#include "game/gamelogging.h"

Q_LOGGING_CATEGORY(lcGame, "launcher.game", QtInfoMsg)
Q_LOGGING_CATEGORY(lcCache, "launcher.cache", QtInfoMsg)
Q_LOGGING_CATEGORY(lcCacheWalk, "launcher.cache.walk", QtInfoMsg)
