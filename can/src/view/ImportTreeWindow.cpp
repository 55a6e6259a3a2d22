/*
 * Arranges the import tree above a right-aligned row of buttons, sizes and centres the window, and
 * turns resource names into themed icons.
 */
#include <can/view/ImportTreeWindow.h>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/resource/AppObject.h"

namespace can {

zarn::gui::wx::Icon importTreeIcon(const zarn::String& name)
{
    if (name.empty() || zarn::AppObject::instance() == nullptr)
        return {};
    return zarn::gui::wx::Icon(zarn::findThemedResource(name));
}

void layOutImportTreeWindow(wxTopLevelWindow& window, wxWindow* tree, wxWindow* ok, wxWindow* cancel)
{
    namespace gw = zarn::gui::wx;
    const int gap = gw::standardSpacing();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // The spacer takes the spare width and so pushes both buttons to the right edge.
    buttons->AddStretchSpacer();
    buttons->Add(ok, 0, wxRIGHT, gap);
    buttons->Add(cancel, 0);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(tree, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, gap);
    window.SetSizer(sizer);
    if (auto* button = dynamic_cast<wxButton*>(ok))
        button->SetDefault();

    // The size is set before Layout, so the sizers divide the final area; Centre comes last
    // because it depends on that size.
    window.SetSize(gw::scaleSizeByDpi(&window, wxSize(480, 640)));
    window.Layout();
    window.Centre(wxBOTH);
}

} // namespace can
