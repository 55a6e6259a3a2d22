/*
 * Holds the colours a display's LEDs can take as a one-column list, each with its name, stored
 * value, ARGB colour and a mark for channel-driven colours. setSetup fills the list from the
 * display's layout. The look-ups by value go through firstRowOf, and each has its own answer for
 * an unknown value.
 */
#include "leds/model/LEDColourModel.h"

#include <setup/displays/DisplayTypeInfo.h>

namespace leds {

LEDColourTraits::LEDColourTraits()
{
    Column led(zarn::String(u"LED"));
    led.textFn = [](const LEDColour& colour) { return colour.name; };
    columns.push_back(std::move(led));
}

// Swaps the red and blue bytes, as the layout keeps red lowest: 0x80102030 becomes 0x80302010.
uint32_t argbOfLayoutColour(uint32_t colour) noexcept
{
    const uint32_t red = colour & 0xFFu;
    const uint32_t green = (colour >> 8) & 0xFFu;
    const uint32_t blue = (colour >> 16) & 0xFFu;
    const uint32_t alpha = (colour >> 24) & 0xFFu;
    return alpha << 24 | red << 16 | green << 8 | blue;
}

void LEDColourModel::setSetup(const std::shared_ptr<SetupModel>& setup)
{
    // The old rows go first, so a null setup or a display without LEDs leaves an empty list.
    clear();
    notifySelectionReset();
    if (!setup)
        return;
    const std::shared_ptr<const LEDLayout>& layout = setup->displayTypeInfo().leds;
    if (!layout)
        return;
    for (size_t i = 0; i < layout->colours.size(); ++i) {
        const LedColour& entry = layout->colours[i];
        // Channel colours are recognised by their position in the layout's list, not by the
        // entry's index, which is the value stored for an LED.
        const bool channel = (layout->hasChannelColour && i == layout->channelColourPosition) ||
                             (layout->hasSecondChannelColour && i == layout->secondChannelColourPosition);
        // Appended quietly: the reset above already told the views.
        rows().push_back({entry.name, static_cast<uint16_t>(entry.index), argbOfLayoutColour(entry.colour), channel});
    }
}

void LEDColourModel::addColour(const zarn::String& name, uint16_t value, uint32_t argb, bool isChannel)
{
    rows().push_back({name, value, argb, isChannel});
}

// The first match wins, so a later row with the same value is reached only by its row number.
int LEDColourModel::firstRowOf(uint16_t value) const
{
    const auto& list = rows();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].value == value)
            return static_cast<int>(i);
    return -1;
}

zarn::ModelIndex LEDColourModel::rowOf(uint16_t value) const
{
    const int row = firstRowOf(value);
    return row < 0 ? zarn::ModelIndex::invalid() : index(row, 0, zarn::ModelIndex::invalid());
}

// The reference points into the row storage and holds only until the rows change; an unknown value
// gets the shared empty colour.
const LEDColour& LEDColourModel::colourOf(uint16_t value) const
{
    static const LEDColour none;
    const int row = firstRowOf(value);
    return row < 0 ? none : rows()[static_cast<size_t>(row)];
}

uint16_t LEDColourModel::valueOf(const zarn::String& name) const
{
    for (const LEDColour& colour : rows())
        if (colour.name == name)
            return colour.value;
    return kNoValue;
}

bool LEDColourModel::isChannelColour(uint16_t value) const
{
    return colourOf(value).isChannel;
}

uint32_t LEDColourModel::argbAt(int row) const
{
    return contains(row) ? rows()[static_cast<size_t>(row)].argb : kOpaqueBlack;
}

uint32_t LEDColourModel::argbOf(uint16_t value) const
{
    return argbAt(firstRowOf(value));
}

// In a list of two, any non-zero value means the second colour: with the values 0 and 1, a 5
// becomes 1. Longer lists keep the 5.
uint16_t LEDColourModel::normaliseValue(uint16_t value) const
{
    if (rows().size() == 2 && value != 0)
        return rows()[1].value;
    return value;
}

bool LEDColourModel::swatchOf(int row, std::vector<LEDSwatchStop>& stops) const
{
    if (!contains(row))
        return false;
    stops.clear();
    const LEDColour& colour = rows()[static_cast<size_t>(row)];
    if (colour.isChannel) {
        stops.push_back({0xFFFF0000u, 0.0, 0.5});
        stops.push_back({0xFF00FF00u, 0.5, 0.5});
        stops.push_back({0xFF0000FFu, 1.0, 0.5});
    } else {
        // Two equal stops give an even fill, so plain and channel colours can be drawn by the same
        // gradient code.
        stops.push_back({colour.argb, 0.0, 0.5});
        stops.push_back({colour.argb, 1.0, 0.5});
    }
    return true;
}

wxWindow* LEDColourModel::createEditor(wxWindow* parent, zarn::Model& gridModel, const zarn::ModelIndex& index,
                                       const zarn::Variant& currentValue, zarn::ModelEditorHost* host)
{
    // An index that does not map to a row of this list gets an editor only if there is a template
    // for new rows.
    if (!isValidIndex(gridModel.mapTo(index, this)) && newRowTemplate() == nullptr)
        return nullptr;
    return VectorModel::createEditor(parent, gridModel, index, currentValue, host);
}

} // namespace leds
