/*
 * Defines the demo platform's logging category, "demo.platform".
 */
#include "demologging.h"

Q_LOGGING_CATEGORY(lcDemo, "demo.platform")
