#pragma once
// One row of the Setup tab's page list: the page's panel, icon, label and key.

#include "zarn/base/String.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/model/ModelTraits.h"
#include "zarn/model/VectorModel.h"

namespace vantic::setuptab {

class SetupPanel;

struct SetupTabItem {
    // Owned by the window tree of the tab's page container.
    SetupPanel* panel = nullptr;
    zarn::gui::wx::Icon icon;
    // Translated.
    zarn::String label;
    // Never translated; the automation's sub-tab identifier.
    zarn::String key;
};

// One column: the label, with the icon under the icon role.
struct SetupTabItemTraits : zarn::ModelTraits<SetupTabItem> {
    SetupTabItemTraits();
};

using SetupTabModel = zarn::VectorModel<SetupTabItem, SetupTabItemTraits>;

} // namespace vantic::setuptab
