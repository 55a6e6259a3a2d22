#include "leds/model/LEDColourModel.h"
