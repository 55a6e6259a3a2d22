/*
 * The colour model's header comes first, so it must compile by itself.
 */
#include "leds/model/LEDColourModel.h"

#include <gtest/gtest.h>

TEST(LEDColourModel, Builds) {
    SUCCEED();
}
