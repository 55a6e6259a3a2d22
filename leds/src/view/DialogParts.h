#pragma once
// What the LED rule and group dialogs share: a list editor whose Add and
// Remove buttons call the dialog, themed icons, help ids and names.

#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include "zarn/gui/wx/grid/GenericModelEditor.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/resource/AppObject.h"

#include <functional>
#include <string>

namespace leds {

class ButtonsModelEditor : public zarn::gui::wx::GenericModelEditor {
public:
    std::function<void()> add;
    std::function<void()> remove;

protected:
    void onAdd() override
    {
        if (add)
            add();
    }
    void onRemove() override
    {
        if (remove)
            remove();
    }
};

namespace dialogparts {

inline zarn::gui::wx::Icon themedIcon(const char16_t* name)
{
    // Without an application there are no resources to draw from.
    if (zarn::AppObject::instance() == nullptr)
        return {};
    return zarn::gui::wx::Icon(zarn::findThemedResource(zarn::String(name)));
}

// The tip stays the help table's; the window answers the name.
inline void declareHelp(const std::string& name, wxWindow* window)
{
    if (window != nullptr)
        zarn::AssignHelpId(zarn::gui::wx::helpId(name), window);
}

inline std::u16string nameOf(const SetupItem& item)
{
    std::u16string name;
    item.getUtf16(VID_NAME, name);
    return name;
}

// A refused name: a message box, or with boxes suppressed the last message.
void refuseName(const zarn::String& message, wxWindow* parent);

} // namespace dialogparts
} // namespace leds
