#include "zarn/gui/wx/button/ToggleButtonColours.h"

#include "zarn/gui/wx/button/BitmapToggleButton.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/icons/IconSourceBackground.h"
#include "zarn/gui/wx/icons/ThemedResource.h"

namespace zarn::gui::wx {

namespace {

// The icon on a field of the colour, outlined in the same colour, one pixel in.
Icon toggleBackgroundIcon(const Icon& icon, const char16_t* colourKey)
{
    const SmartColour colour{String(colourKey)};
    return Icon(std::make_shared<IconSourceBackground>(icon.source(), colour, colour, 1));
}

} // namespace

void applyToggleButtonColours(BitmapToggleButton& button, const String& iconName)
{
    const Icon icon(findThemedResource(iconName).source());
    const Icon hover = toggleBackgroundIcon(icon, u"Preferences/ToggleHover");
    button.addItem(0, icon, hover);
    button.addItem(1, toggleBackgroundIcon(icon, u"Preferences/TogglePressed"), hover);
    button.SetToolTip(nullptr);
}

} // namespace zarn::gui::wx
