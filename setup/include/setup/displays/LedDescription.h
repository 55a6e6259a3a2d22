#pragma once
// The layout record under its former header name.
#include "setup/displays/LEDLayout.h"
