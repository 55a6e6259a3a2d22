#pragma once
// Asks for one CAN identifier, standard or extended, under a prompt. OK, or
// Enter in the identifier edit, accepts (5100); Cancel or the close box
// rejects. The caller reads the identifier from the edit.

#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Dialog.h"

namespace zarn::gui::wx {
class Button;
class CanIdEdit;
class Label;
} // namespace zarn::gui::wx

namespace can {

class CanIdDialog : public zarn::gui::wx::Dialog {
public:
    CanIdDialog(wxWindow* parent, const zarn::String& prompt);
    ~CanIdDialog() override;

    zarn::gui::wx::Label* promptLabel() const noexcept { return prompt_; }
    // Bit 29 of its value marks an extended identifier.
    zarn::gui::wx::CanIdEdit* idEdit() const noexcept { return edit_; }
    zarn::gui::wx::Button* okButton() const noexcept { return ok_; }
    zarn::gui::wx::Button* cancelButton() const noexcept { return cancel_; }

private:
    zarn::gui::wx::Label* prompt_ = nullptr;
    zarn::gui::wx::CanIdEdit* edit_ = nullptr;
    zarn::gui::wx::Button* ok_ = nullptr;
    zarn::gui::wx::Button* cancel_ = nullptr;
};

} // namespace can
