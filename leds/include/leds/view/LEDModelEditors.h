#pragma once
// The window-side editors of the LED bar's cells.

namespace leds {

} // namespace leds
