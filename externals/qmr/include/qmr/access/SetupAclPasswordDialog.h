#pragma once
// The prompt for the password of a protected setup or log: a masked field
// with "Show Password", OK only while something is typed, and "Invalid
// password" for a password whose group lacks the permission asked for. OK
// ends the dialog only once the typed password gave a grant, which then
// holds for the rest of the run.

#include <string>

#include "qmr/stf/SetupAcl.h"
#include "zarn/gui/wx/core/Dialog.h"

class wxButton;

namespace zarn::gui::wx {
class CheckBox;
class IconLabel;
class TextEdit;
} // namespace zarn::gui::wx

namespace qmr {

class SetupAclPasswordDialog : public zarn::gui::wx::Dialog {
public:
    // An empty message shows "A password is required to access this file.".
    SetupAclPasswordDialog(wxWindow* parent, SetupAclInterface* acl, const std::string& permission,
                           const zarn::String& message);
    ~SetupAclPasswordDialog() override;

    // OK and Enter in the field: ends with OK for a password that grants the permission.
    void onAffirmative() override;
    void accept() { onAffirmative(); }
    bool tryPassword();
    std::string passwordUtf8() const;
    void updateOkButton();
    void toggleShowPassword(bool on);
    void onShowPasswordToggled(bool on) { toggleShowPassword(on); }
    void showInvalidPassword();

    // The last grant the access list gave; empty after a wrong password.
    const SetupAclGrant& grant() const noexcept { return grant_; }
    zarn::gui::wx::TextEdit* passwordEdit() const noexcept { return password_; }
    zarn::gui::wx::IconLabel* messageLabel() const noexcept { return message_; }
    zarn::gui::wx::IconLabel* errorLabel() const noexcept { return error_; }
    zarn::gui::wx::CheckBox* showPasswordBox() const noexcept { return showPassword_; }
    wxButton* okButton() const noexcept { return ok_; }

private:
    SetupAclInterface* acl_;
    std::string permission_;
    zarn::gui::wx::IconLabel* message_ = nullptr;
    zarn::gui::wx::TextEdit* password_ = nullptr;
    zarn::gui::wx::IconLabel* error_ = nullptr;
    zarn::gui::wx::CheckBox* showPassword_ = nullptr;
    wxButton* ok_ = nullptr;
    wxButton* cancel_ = nullptr;
    SetupAclGrant grant_;
};

// GUI thread. True at once without access list or with the permission held;
// otherwise the prompt over the top window, true when it ended with OK and a grant.
bool requestAccess(SetupAclInterface* acl, const std::string& permission, const zarn::String& message);
inline bool promptForAccess(SetupAclInterface* acl, const std::string& permission, const zarn::String& message)
{
    return requestAccess(acl, permission, message);
}

} // namespace qmr
