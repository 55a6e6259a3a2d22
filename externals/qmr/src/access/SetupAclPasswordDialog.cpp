/*
 * Asks for a password and turns it into a grant that covers one permission. requestAccess() first
 * checks whether a password is needed at all, then runs the dialog modally on the stack. An
 * affirmative answer goes through onAffirmative() to tryPassword(), which looks the password up in
 * the access interface and, on success, adds the grant to the session. A failed try keeps the
 * dialog open with an error, so the user can try again or cancel.
 */
#include "qmr/access/SetupAclPasswordDialog.h"

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/bars/IconLabel.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/CheckBox.h"

namespace qmr {

namespace gw = zarn::gui::wx;

namespace {

gw::Icon themedIcon(const char16_t* name) { return gw::Icon(zarn::findThemedResource(name).source()); }

} // namespace

SetupAclPasswordDialog::SetupAclPasswordDialog(wxWindow* parent, SetupAclInterface* acl,
                                               const std::string& permission, const zarn::String& message)
    : Dialog(parent, zarn::translate(u"Password Required").str(), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX,
             wxS("SetupAclPasswordDialog")),
      acl_(acl),
      permission_(permission)
{
    // An empty message selects the general text about the file.
    const zarn::String text =
        message.empty() ? zarn::translate(u"A password is required to access this file.").str() : message;
    message_ = new gw::IconLabel(this, themedIcon(u"lock.png"), text);
    password_ = new gw::TextEdit(this, zarn::String(), wxTE_PASSWORD);
    error_ = new gw::IconLabel(this, themedIcon(u"error.png"), zarn::translate(u"Invalid password").str());
    showPassword_ = new gw::CheckBox(this, zarn::translate(u"Show Password").str());
    ok_ = new wxButton(this, wxID_OK);
    cancel_ = new wxButton(this, wxID_CANCEL);
    // As the default button, OK also takes the Enter key from controls that do not handle it
    // themselves.
    ok_->SetDefault();

    const int gap = gw::standardSpacing();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(message_, 0, wxEXPAND);
    auto* passwordRow = new wxBoxSizer(wxHORIZONTAL);
    passwordRow->Add(new gw::Label(this, zarn::translate(u"Password").str()), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                     gap);
    passwordRow->Add(password_, 1, wxALIGN_CENTER_VERTICAL);
    column->Add(passwordRow, 0, wxEXPAND | wxTOP, gap);
    auto* errorRow = new wxBoxSizer(wxHORIZONTAL);
    errorRow->Add(error_, 1, wxALIGN_CENTER_VERTICAL);
    // While the error label is hidden the sizer skips it, and this spacer keeps the check box at
    // the right edge.
    errorRow->AddStretchSpacer(1);
    errorRow->Add(showPassword_, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(errorRow, 0, wxEXPAND | wxTOP, gap);
    column->AddStretchSpacer(1);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(ok_, 1, wxRIGHT, gap);
    buttons->Add(cancel_, 1);
    column->Add(buttons, 0, wxEXPAND | wxTOP, gap);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxEXPAND | wxALL, gap);
    SetSizer(outer);

    // 320 x 140, grown where the fonts need more so no line is cut.
    wxSize size = FromDIP(wxSize(320, 140));
    size.IncTo(GetBestSize());
    SetMinSize(GetBestSize());
    SetSize(size);
    Centre(wxBOTH);

    // The field starts empty, so this disables OK until something is typed.
    updateOkButton();
    // Laid out while shown, so the label's parts have their places when it appears.
    Layout();
    error_->Hide();

    password_->enterPressed.connect(this, [this](const zarn::String&) { accept(); });
    password_->textChanged.connect(this, [this](const zarn::String&) { updateOkButton(); });
    showPassword_->clicked.connect(this, [this](bool on) { toggleShowPassword(on); });
    Raise();
}

SetupAclPasswordDialog::~SetupAclPasswordDialog() = default;

std::string SetupAclPasswordDialog::passwordUtf8() const { return zarn::toUtf8(password_->text()); }

// Both tests must pass: the password has to yield a grant, and that grant has to include the
// wanted permission.
bool SetupAclPasswordDialog::tryPassword()
{
    if (!acl_)
        return false;
    grant_ = acl_->groupInfo(passwordUtf8());
    if (grant_.empty() || !acl_->grantHasPermission(permission_.c_str(), grant_))
        return false;
    // Joins the session after the permission check, so a grant for something else is not added.
    grant_.addToSession();
    return true;
}

void SetupAclPasswordDialog::onAffirmative()
{
    // The disabled OK button covers clicks alone, so an empty password is turned away here too,
    // without an error.
    if (password_->text().empty())
        return;
    if (tryPassword())
        endDialog(wxID_OK);
    else
        showInvalidPassword();
}

void SetupAclPasswordDialog::updateOkButton() { ok_->Enable(!password_->text().empty()); }

void SetupAclPasswordDialog::toggleShowPassword(bool on) { password_->setPasswordMode(!on); }

void SetupAclPasswordDialog::showInvalidPassword()
{
    error_->Show();
    // The sizers gave the hidden label no room, so they must run again once it is shown.
    Layout();
    // The urgency hint wxUSER_ATTENTION_ERROR sets; wxGTK's own call crashes on a modal dialog.
    if (auto* window = GTK_WINDOW(GetHandle()))
        gtk_window_set_urgency_hint(window, TRUE);
    // Selected and focused, the wrong password is replaced by the next typing.
    password_->SelectAll();
    password_->SetFocus();
}

bool requestAccess(SetupAclInterface* acl, const std::string& permission, const zarn::String& message)
{
    // With no interface, no access list or the permission already held, there is nothing to ask.
    if (!acl || !acl->hasAcl() || acl->hasPermission(permission.c_str()))
        return true;
    SetupAclPasswordDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, acl, permission, message);
    // The grant is read here, while the dialog still exists.
    return dialog.ShowModal() == wxID_OK && !dialog.grant().empty();
}

} // namespace qmr
