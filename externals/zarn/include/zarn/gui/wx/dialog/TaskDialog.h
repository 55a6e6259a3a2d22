#pragma once
// A dialog in the manner of the desktop's task dialogs, built from a
// description: a main instruction, content text, an icon, command links,
// ordinary buttons and a verification check box. It ends, once, with the id
// of the button or link that was clicked; Escape and the close box give
// Cancel (5101).

#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Dialog.h"
#include "zarn/gui/wx/dialog/CustomDialog.h"
#include "zarn/gui/wx/icons/Icon.h"

class wxCheckBox;

namespace zarn::gui::wx {

class Button;
class Label;
class Panel;

struct TaskDialogDescription {
    String title;
    Icon icon;
    String mainInstruction;
    String content;
    // Below 0: no wrapping.
    int contentWrapWidth = -1;
    // The content label wraps its text again whenever its width changes.
    bool rewrapContent = false;
    // Each a link with its label, note (ButtonDescription::note) and icon.
    ButtonList commandLinks;
    ButtonList buttons;
    bool hasVerification = false;
    String verificationText;
    bool verificationChecked = false;
    String verificationToolTip;
    bool separatorLine = true;
    bool buttonPanel = true;
    bool layoutNow = true;
};

class TaskDialog : public Dialog {
public:
    TaskDialog(wxWindow* parent, const TaskDialogDescription& description);

    bool isVerificationChecked() const;

    Label* instructionLabel() const noexcept { return instruction_; }
    Label* contentLabel() const noexcept { return content_; }
    wxCheckBox* verificationCheckBox() const noexcept { return verification_; }
    Panel* contentPanel() const noexcept { return contentPanel_; }
    Panel* separatorLine() const noexcept { return separator_; }
    Panel* buttonPanel() const noexcept { return buttonPanel_; }
    // Buttons and links in the order they were made (links, each a TaskButton, first).
    const std::vector<wxControl*>& elements() const noexcept { return elements_; }

    // The separator's colour: the line colour with its lightness times 0.8.
    static wxColour separatorColour(const wxColour& line);

private:
    void build(const TaskDialogDescription& description);
    void bindElement(Button* element, const ButtonDescription& description);
    void onElement(int id);

    Label* instruction_ = nullptr;
    Label* content_ = nullptr;
    wxCheckBox* verification_ = nullptr;
    Panel* contentPanel_ = nullptr;
    Panel* separator_ = nullptr;
    Panel* buttonPanel_ = nullptr;
    std::vector<wxControl*> elements_;
};

} // namespace zarn::gui::wx
