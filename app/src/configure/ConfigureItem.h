#pragma once
// One row of the configure tab's page list: a page of the work area, made at
// once or on first use, with the icon, label and key the sidebar shows.

#include <functional>

#include <wx/window.h>

#include "zarn/base/String.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/model/ModelTraits.h"
#include "zarn/model/VectorModel.h"

namespace vantic::panels {
class AppPanel;
}

namespace vantic::configure {

struct ConfigureItem {
    // Owned by the page container; null until made.
    wxWindow* page = nullptr;
    // The page when it is an AppPanel.
    panels::AppPanel* panel = nullptr;
    // Makes the page on first use; empty for pages made at once.
    std::function<wxWindow*()> creator;
    zarn::gui::wx::Icon icon;
    // Translated.
    zarn::String label;
    // The icon carries the warning overlay.
    bool warning = false;
    int id = 0;
    // Untranslated, stable: the automation interface names pages by it.
    zarn::String key;
};

// One column: the label as text, the icon as role 10, the warning as role 9.
struct ConfigureItemTraits : zarn::ModelTraits<ConfigureItem> {
    ConfigureItemTraits();
};

using ConfigureItemModel = zarn::VectorModel<ConfigureItem, ConfigureItemTraits>;

} // namespace vantic::configure
