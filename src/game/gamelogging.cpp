#include "game/gamelogging.h"

Q_LOGGING_CATEGORY(lcGame, "launcher.game", QtInfoMsg)
Q_LOGGING_CATEGORY(lcCache, "launcher.cache", QtInfoMsg)
