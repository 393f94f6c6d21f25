#pragma once

// The shared address form of the log lives in base, below every module
// that logs an address.
#include "base/loggedtext.h"
