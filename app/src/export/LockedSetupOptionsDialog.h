#pragma once
// Asks how a locked setup is made: whether the setup's file name goes in and
// whether the source setup is embedded under a password typed twice. The
// caller reads the choices as values once the dialog ended with OK.

#include <memory>
#include <vector>

#include <export/locked/LockedSetupOptions.h>

#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Dialog.h"
#include "zarn/settings/SettingsProperty.h"

namespace zarn::gui::wx {
class Button;
class CheckBox;
class IconLabel;
class Label;
class TextEdit;
} // namespace zarn::gui::wx

namespace vantic::exporting {

class LockedSetupOptionsDialog : public zarn::gui::wx::Dialog {
public:
    // defaultName: the file the setup was opened from.
    LockedSetupOptionsDialog(wxWindow* parent, const zarn::String& defaultName);
    // Keeps the "embed name" choice for the next run.
    ~LockedSetupOptionsDialog() override;

    zarn::SettingsPropertyList settings();
    void updateControls();
    void onShowPasswordChanged();
    // The choices as they stand.
    LockedSetupOptions options() const;

    zarn::gui::wx::CheckBox& embedSourceCheck() const noexcept { return *embedSourceCheck_; }
    zarn::gui::wx::TextEdit& passwordEdit() const noexcept { return *passwordEdit_; }
    zarn::gui::wx::TextEdit& confirmEdit() const noexcept { return *confirmEdit_; }
    zarn::gui::wx::CheckBox& showPasswordCheck() const noexcept { return *showPasswordCheck_; }
    zarn::gui::wx::CheckBox& embedNameCheck() const noexcept { return *embedNameCheck_; }
    zarn::gui::wx::TextEdit& nameEdit() const noexcept { return *nameEdit_; }
    zarn::gui::wx::Button& okButton() const noexcept { return *okButton_; }
    zarn::gui::wx::Button& cancelButton() const noexcept { return *cancelButton_; }
    // Says why Ok is greyed; hidden while it is not.
    zarn::gui::wx::IconLabel& passwordNote() const noexcept { return *passwordNote_; }

    static constexpr const char16_t* kEmbedPathKey = u"LockedSetupOptionsDialog/embed_setup_path";

private:
    zarn::gui::wx::CheckBox* embedSourceCheck_ = nullptr;
    zarn::gui::wx::Label* passwordLabel_ = nullptr;
    zarn::gui::wx::TextEdit* passwordEdit_ = nullptr;
    zarn::gui::wx::Label* confirmLabel_ = nullptr;
    zarn::gui::wx::TextEdit* confirmEdit_ = nullptr;
    zarn::gui::wx::CheckBox* showPasswordCheck_ = nullptr;
    zarn::gui::wx::IconLabel* passwordNote_ = nullptr;
    zarn::gui::wx::CheckBox* embedNameCheck_ = nullptr;
    zarn::gui::wx::TextEdit* nameEdit_ = nullptr;
    zarn::gui::wx::Button* okButton_ = nullptr;
    zarn::gui::wx::Button* cancelButton_ = nullptr;
};

} // namespace vantic::exporting
