/*
 * Supplies the light and dark colour sets of a chart and picks one by the theme in force at the
 * moment of the call. The set is returned by value, so it does not follow a later theme change.
 */
#include "zarn/gui/wx/chart/ChartColours.h"

#include "zarn/gui/wx/core/App.h"

namespace zarn::gui::wx {

namespace {

constexpr Rgba grey(uint8_t v) { return Rgba{v, v, v, 255}; }
constexpr Rgba rgb(uint8_t r, uint8_t g, uint8_t b) { return Rgba{r, g, b, 255}; }

} // namespace

ChartColours ChartColours::light()
{
    return ChartColours{grey(0xee), grey(0xff), grey(0x00), rgb(0xee, 0xee, 0xff),
                        rgb(0xdd, 0xdd, 0xff), rgb(0xaa, 0xaa, 0xee), grey(0x00), grey(0x00)};
}

ChartColours ChartColours::dark()
{
    return ChartColours{grey(0x22), grey(0x22), grey(0xf1), grey(0x28), grey(0x34), grey(0x66), grey(0x88), grey(0x88)};
}

ChartColours ChartColours::forTheme() { return isDarkTheme() ? dark() : light(); }

} // namespace zarn::gui::wx
