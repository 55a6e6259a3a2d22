#include "zarn/gui/wx/support/ColourNames.h"

#include "zarn/gui/wx/core/ColourGroup.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/text/ColourText.h"

namespace zarn::gui::wx {

bool setColourFromText(SmartColour& colour, const String& text)
{
    bool found = false;
    if (!text.empty() && text[0] == u'#') {
        Rgba value{0, 0, 0, 255};
        found = parseHexColour(text, value);
        colour.setFixedValue(value);
    } else if (IColourSource* named = findByName(ColourGroupStatic::named(), text)) {
        colour.setSource(named);
        found = true;
    }
    colour.rebindSource();
    return found;
}

bool setColourFromSystemName(SmartColour& colour, const String& name)
{
    IColourSource* system = findByName(ColourGroupSystem::instance(), name);
    if (system != nullptr)
        colour.setSource(system);
    colour.rebindSource();
    return system != nullptr;
}

} // namespace zarn::gui::wx
