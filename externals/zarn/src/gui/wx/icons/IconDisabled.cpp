// Icon::disabled: the greyed form that disabled menu items and tools show.
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/IconSourceColourized.h"

namespace zarn::gui::wx {

Icon Icon::disabled() const
{
    if (isEmpty())
        return {};
    // System colour 17: grey text.
    return Icon(std::make_shared<IconSourceColourized>(source_, systemColour(SystemColour::GreyText)));
}

} // namespace zarn::gui::wx
