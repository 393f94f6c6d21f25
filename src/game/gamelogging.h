#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcGame)
// Cache cleaning keeps its own category: its lines are read on their own.
Q_DECLARE_LOGGING_CATEGORY(lcCache)
// The cache folder walk's line per entry, apart: a walk asks once whether
// it is on, and with it off a file costs no string.
Q_DECLARE_LOGGING_CATEGORY(lcCacheWalk)
