#pragma once
// The time record lives with the foundation now, where the device objects reach it.
#include "base/DateTime.h"
