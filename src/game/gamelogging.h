#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcGame)
// Cache cleaning keeps its own category: its lines are read on their own.
Q_DECLARE_LOGGING_CATEGORY(lcCache)
