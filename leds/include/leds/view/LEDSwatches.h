#pragma once
// The LED colours drawn: a colour's swatch as a gradient, the swatch
// renderer of a colour list, and the LED grid's window-side editors.

#include <leds/model/LEDColourModel.h>

#include "zarn/base/RCPtr.h"
#include "zarn/gui/wx/grid/GradientGridCellRenderer.h"
#include "zarn/gui/wx/icons/Gradient.h"

#include <memory>

namespace leds {

// The row's swatch: its own colour, or red to green to blue for a channel
// colour; false, leaving the gradient alone, outside the list.
bool paintSwatch(const LEDColourModel& colours, int row, zarn::gui::wx::Gradient& gradient);

// How a colour's name is written over its swatch between two positions
// (0 to 1) of the gradient: light text on dark, dark text on light, and light
// text with a dark outline where the swatch runs from light to dark under it.
struct SwatchText {
    zarn::Rgba text;
    bool outlined = false;
    zarn::Rgba outline;
};
SwatchText swatchText(const zarn::gui::wx::Gradient& gradient, double from, double to);

// A swatch renderer over the list; it keeps the list alive.
zarn::RCPtr<zarn::gui::wx::GradientGridCellRenderer> colourRenderer(std::shared_ptr<const LEDColourModel> colours);

// Installs the colour combo of the LED grid's Colour cells, the swatch
// those cells are painted with and the rule conditions' pattern picker.
// Once, at start-up.
void installLEDModelEditors();

} // namespace leds
