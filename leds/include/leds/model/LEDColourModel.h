#pragma once
// The colours an LED of the display's LED bar can show.

namespace leds {

} // namespace leds
