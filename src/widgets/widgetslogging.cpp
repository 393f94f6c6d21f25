/*
 * Defines the widgets log category; debug messages stay off unless enabled.
 */
#include "widgets/widgetslogging.h"

Q_LOGGING_CATEGORY(lcWidgets, "launcher.widgets", QtInfoMsg)
