/*
 * Turns an icon name into a themed icon, or an empty one when no application object exists.
 */
#include <can/view/ImportTreeIcons.h>

#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/resource/AppObject.h"

namespace can {

zarn::gui::wx::Icon importTreeIcon(const zarn::String& name)
{
    if (name.empty() || zarn::AppObject::instance() == nullptr)
        return {};
    return zarn::gui::wx::Icon(zarn::findThemedResource(name));
}

} // namespace can
