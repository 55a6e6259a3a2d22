#include <channels/filters/ChannelFilterListDialog.h>

#include <channels/filters/ChannelFilterListPanel.h>

#include <wx/app.h>
#include <wx/display.h>
#include <wx/sizer.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Geometry.h"
#include "zarn/settings/SettingsProperty.h"

#include <algorithm>

namespace gw = zarn::gui::wx;

namespace {

constexpr const char16_t* kListDialogGeometry = u"ChannelFilterListDialog/geometry3";

// Centred over the program's top window, inside the display's client area.
void placeOverTopWindow(wxWindow& dialog)
{
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    wxRect rect = dialog.GetRect();
    if (top && top != &dialog)
        rect = rect.CentreIn(top->GetScreenRect());
    const int at = wxDisplay::GetFromWindow(top ? top : &dialog);
    const wxRect area = wxDisplay(at == wxNOT_FOUND ? 0u : static_cast<unsigned>(at)).GetClientArea();
    rect.x = std::max(area.x, std::min(rect.x, area.GetRight() - rect.width));
    rect.y = std::max(area.y, std::min(rect.y, area.GetBottom() - rect.height));
    dialog.SetPosition(rect.GetPosition());
}

zarn::SettingsPropertyList listDialogSettings(wxWindow* dialog)
{
    zarn::SettingsPropertyList list;
    list.add(gw::GeometrySetting(zarn::String(kListDialogGeometry), dialog));
    return list;
}

} // namespace

ChannelFilterListDialog::ChannelFilterListDialog(wxWindow* parent, const ChannelFilter::Chain& chain)
    : Dialog(parent, zarn::translate(u"Input Filter").str(), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    panel_ = new ChannelFilterListPanel(this, 2);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(panel_, 1, wxEXPAND | wxALL, gw::standardSpacing());
    SetSizer(sizer);
    panel_->setChain(chain);
    // Never narrower than the buttons' row, a stored size included.
    const wxSize least = ClientToWindowSize(sizer->GetMinSize());
    SetMinSize(least);
    wxSize size = gw::scaleSizeByDpi(this, wxSize(400, 300));
    size.IncTo(least);
    SetSize(size);
    placeOverTopWindow(*this);
    listDialogSettings(this).loadFromApp();
    size = GetSize();
    size.IncTo(least);
    SetSize(size);
}

ChannelFilterListDialog::~ChannelFilterListDialog()
{
    listDialogSettings(this).saveToApp();
}
