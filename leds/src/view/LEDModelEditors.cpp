#include "leds/view/LEDModelEditors.h"
