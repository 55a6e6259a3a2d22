#pragma once
// A dialog in the manner of the desktop's task dialogs, built from a
// description: a main instruction, content text, an icon, command links,
// ordinary buttons and a check box. It ends, once, with the id of the
// button or link that was clicked; Escape and the close box give Cancel
// (5101).

#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Dialog.h"
#include "zarn/gui/wx/dialog/CustomDialog.h"
#include "zarn/gui/wx/icons/Icon.h"

class wxCheckBox;

namespace zarn::gui::wx {

class Button;
class Label;
class Panel;

// One button or command link: id (the dialog's result), label, flags (1 the
// default button, 2 keeps the dialog open), alignment, icon and, for a link,
// the note under its label.
using TaskDialogButton = ButtonDescription;

struct TaskDialogParams {
    String title;
    Icon icon;
    String instruction;
    String content;
    // Below 0: no wrapping.
    int contentWrapWidth = -1;
    // The content label wraps its text again whenever its width changes.
    bool contentFlag = false;
    std::vector<TaskDialogButton> commandLinks;
    std::vector<TaskDialogButton> buttons;
    // A check box at the foot when not empty.
    String checkBoxText;
    bool checkBoxValue = false;
    String checkBoxToolTip;
    bool showSeparator = true;
    bool showFooter = true;
    bool layoutAndCentre = true;
};

class TaskDialog : public Dialog {
public:
    TaskDialog(wxWindow* parent, const TaskDialogParams& params);

    // False without a check box.
    bool isCheckBoxChecked() const;

    Label* instructionLabel() const noexcept { return instructionLabel_; }
    Label* contentLabel() const noexcept { return contentLabel_; }
    wxCheckBox* checkBox() const noexcept { return checkBox_; }
    Panel* contentPanel() const noexcept { return contentPanel_; }
    Panel* separator() const noexcept { return separator_; }
    Panel* footerPanel() const noexcept { return footerPanel_; }
    // Buttons and links in the order they were made (links, each a TaskButton, first).
    const std::vector<wxControl*>& elements() const noexcept { return elements_; }

    // An ordinary button of the description: its label, the stock label of a
    // stock id without one, else "_"; bound to end the dialog unless it keeps
    // it open; the default button (flags 1) takes the focus.
    Button* makeButton(wxWindow* parent, const TaskDialogButton& button);
    // The same as a command link with its icon, label and note.
    Button* makeCommandLink(wxWindow* parent, const TaskDialogButton& button);

    // The one-pixel line under the content: the shade colour with its value
    // (of hue, saturation and value) times 0.8.
    static wxColour separatorColour(const wxColour& shade);

private:
    void buildContent(const TaskDialogParams& params);
    void bindElement(Button* element, const TaskDialogButton& description);
    void onElement(int id);

    Label* instructionLabel_ = nullptr;
    Label* contentLabel_ = nullptr;
    wxCheckBox* checkBox_ = nullptr;
    Panel* contentPanel_ = nullptr;
    Panel* separator_ = nullptr;
    Panel* footerPanel_ = nullptr;
    std::vector<wxControl*> elements_;
};

} // namespace zarn::gui::wx
