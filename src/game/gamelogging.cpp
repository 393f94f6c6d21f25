#include "game/gamelogging.h"

Q_LOGGING_CATEGORY(lcGame, "launcher.game")
Q_LOGGING_CATEGORY(lcCache, "launcher.cache")
