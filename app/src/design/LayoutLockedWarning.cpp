#include "design/LayoutLockedWarning.h"

#include <wx/hyperlink.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/menu/HelpId.h"

namespace vantic::design {

namespace gw = zarn::gui::wx;

namespace {

wxBitmapBundle layoutLockPicture(bool locked)
{
    return zarn::findThemedResource(zarn::String(locked ? u"layout-lock-black.png" : u"layout-lock.png")).bitmapBundle();
}

} // namespace

LayoutLockedWarning::LayoutLockedWarning(wxWindow* parent, gw::Action* lockAction)
    : Panel(parent, wxS("LayoutLockedWarning"), wxTAB_TRAVERSAL | wxNO_BORDER), action_(lockAction)
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE));
    lockButton_ = new gw::Panel(this, wxS("lockButton"), wxNO_BORDER);
    lockImage_ = new wxStaticBitmap(lockButton_, wxID_ANY, layoutLockPicture(true));
    lockButton_->SetCursor(wxCursor(wxCURSOR_HAND));
    lockImage_->SetCursor(wxCursor(wxCURSOR_HAND));
    label_ = new wxStaticText(this, wxID_ANY, gw::toWx(zarn::translate(u"The layout is locked.").str()));
    unlockLink_ = new wxHyperlinkCtrl(this, wxID_ANY, gw::toWx(zarn::translate(u"Unlock Layout").str()), wxS(""));

    lockButton_->SetBackgroundColour(lockedColour());
    lockImage_->SetBackgroundColour(lockedColour());
    gw::setHelpId("LayoutLockedWarning/lockButton", lockButton_);
    gw::setHelpId("LayoutLockedWarning/lockButton", lockImage_);

    auto* inside = new wxBoxSizer(wxHORIZONTAL);
    inside->Add(lockImage_, 1, wxEXPAND | wxALL, FromDIP(8));
    lockButton_->SetSizer(inside);

    const int border = FromDIP(5);
    messageGroup_ = new wxBoxSizer(wxHORIZONTAL);
    messageGroup_->Add(label_, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    messageGroup_->Add(unlockLink_, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(lockButton_, 0, wxEXPAND);
    row->Add(messageGroup_, 0, wxEXPAND | wxLEFT | wxRIGHT, border);
    SetSizer(row);

    auto press = [this](wxMouseEvent&) { toggleLock(); };
    lockButton_->Bind(wxEVT_LEFT_DOWN, press);
    lockImage_->Bind(wxEVT_LEFT_DOWN, press);
    // A quick second press arrives as a double click.
    lockButton_->Bind(wxEVT_LEFT_DCLICK, press);
    lockImage_->Bind(wxEVT_LEFT_DCLICK, press);
    unlockLink_->Bind(wxEVT_HYPERLINK, [this](wxHyperlinkEvent&) { unlock(); });

    locked_ = true;
    setLocked(action_ != nullptr && action_->isChecked());
}

void LayoutLockedWarning::toggleLock()
{
    if (action_ != nullptr)
        action_->setChecked(!action_->isChecked());
}

void LayoutLockedWarning::unlock()
{
    if (action_ != nullptr)
        action_->setChecked(false);
    setLocked(false);
}

void LayoutLockedWarning::setLocked(bool locked)
{
    locked_ = locked;
    messageGroup_->ShowItems(locked);
    const wxColour background = locked ? lockedColour() : GetBackgroundColour();
    lockButton_->SetBackgroundColour(background);
    lockImage_->SetBackgroundColour(background);
    lockImage_->SetBitmap(layoutLockPicture(locked));
    Layout();
    if (GetParent() != nullptr)
        GetParent()->Layout();
    lockButton_->Refresh();
}

} // namespace vantic::design
