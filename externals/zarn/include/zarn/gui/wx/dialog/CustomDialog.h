#pragma once
// The program's own modal dialog: a message (with an optional bold heading
// before its first blank line), rows of caller-made controls and a button bar
// of three groups. Every button that does not keep the dialog open ends it,
// once, with its id; Escape and the close box give Cancel (5101). Message
// boxes under the dark theme, prompts and the file-conflict question are
// built on it.

#include <vector>

#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Dialog.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/icons/Icon.h"

class wxBoxSizer;
class wxControl;
class wxFont;

namespace zarn::gui::wx {

class Panel;

// Button flags: the default button, and a button whose click leaves the
// dialog open.
inline constexpr int kButtonDefault = 1;
inline constexpr int kButtonKeepsOpen = 2;

// Placement bits 8-11 pick the group of the button bar: 0 left, 2 right, any
// other middle. A description with a note is a command link (a large button
// with its note) among the content rows instead.
inline constexpr int kButtonGroupLeft = 0x000;
inline constexpr int kButtonGroupRight = 0x200;
inline constexpr int kButtonGroupMiddle = 0x100;

struct ButtonDescription {
    int id = 0;
    String label;  // empty: the stock label of the id
    bool isDefault = false;
    int placement = 0;
    Icon icon;
    String note;
    bool keepsOpen = false;

    int flags() const noexcept { return (isDefault ? kButtonDefault : 0) | (keepsOpen ? kButtonKeepsOpen : 0); }
};
using ButtonList = std::vector<ButtonDescription>;

// A message box's choice: a button with its icon and the description under
// its label.
using MessageChoice = ButtonDescription;
// The one OK choice of a plain message: wxID_OK, placement 0x900, no description.
ButtonList singleOkChoice(const String& label, const Icon& icon);

// The main-instruction look of the custom and task dialogs: 12-point
// "Segoe UI" of the Swiss family, which fontconfig gives as the system's sans
// where that face is missing (the base font at 12 points when no font
// results); (0, 51, 153), and (122, 192, 255) under the dark theme.
wxFont mainInstructionFont(const wxWindow* window, const wxFont& base);
wxFont mainInstructionFont(const wxWindow* window);
wxColour mainInstructionColour();

// The message split at its first line break when that is a blank line:
// heading before it, body after it; otherwise no heading.
struct MessageParts {
    String heading;
    String body;
};
MessageParts splitMessage(const String& message);

class CustomDialog : public Dialog {
public:
    // An empty dialog whose layout is made on first use.
    CustomDialog(wxWindow* parent, const wxString& title, long style = kStyle);
    CustomDialog(wxWindow* parent, const String& title, const String& message, long style = kStyle);

    static constexpr long kStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxTAB_TRAVERSAL;

    // Rows and their controls: controls are made with contentParent() as parent.
    wxWindow* contentParent();
    wxBoxSizer* newRow(int proportion, int flags);
    wxBoxSizer* row();
    wxWindow* addControl(wxWindow* control, int proportion = 0, int flags = 0, int border = 0);
    void addStretch();
    // An ImageWidget with the icon, border 5; an empty icon adds nothing.
    void addImage(const Icon& icon);

    // The button, on the button bar (a command link among the rows when the
    // description has a note).
    wxControl* addButton(int id, const String& label, int flags, int placement, const Icon& icon);
    void addButtons(const ButtonList& buttons);

    // Window background with the buttons on a button-face bar, every button
    // on the right and wider, a wider border round the rows.
    void setModernLook();
    bool modernLook() const noexcept { return modernLook_; }
    // Window and button-face colours under the dark theme (no change in the light one).
    void applyMessageStyle();

    // The dialog takes this single window as its whole content.
    void setContent(wxWindow* content);

    // End with OK (5100) or Cancel (5101).
    void accept();
    void cancel();

    void setFitToContents(bool on) noexcept { fitOnShow_ = on; }
    bool fitToContents() const noexcept { return fitOnShow_; }
    // Fits when asked to, centres on the parent (or over the top window, kept
    // on its display) and runs modally.
    int ShowModal() override;
    int showModal() { return ShowModal(); }

    Label* headingText() const noexcept { return heading_; }
    Label* messageText() const noexcept { return body_; }
    // The message as given, before it was split and wrapped.
    const String& message() const noexcept { return message_; }
    wxWindow* iconWindow() const noexcept { return icon_; }
    const std::vector<wxControl*>& buttons() const noexcept { return buttons_; }
    wxControl* defaultButton() const noexcept { return defaultButton_; }
    Panel* buttonPanel() const noexcept { return buttonPanel_; }
    // The group sizers in order left, middle, right.
    wxBoxSizer* buttonGroup(int index) const;

    // The message-box error picture.
    static Icon errorIcon();

    // A one-line text prompt titled with the application's name, the value
    // all selected and focused; the edited text goes back into value.
    // Returns the id the dialog ended with.
    static int editText(const String& prompt, String& value, const Icon& icon, const ButtonList& buttons);

private:
    void build(const String& message);
    void ensureBuilt();
    void addMessage(const String& message);

    Panel* bodyPanel_ = nullptr;
    wxBoxSizer* mainSizer_ = nullptr;
    wxBoxSizer* currentRow_ = nullptr;
    wxBoxSizer* bodySizer_ = nullptr;
    Panel* buttonPanel_ = nullptr;
    wxBoxSizer* buttonRowSizer_ = nullptr;
    wxBoxSizer* leftButtons_ = nullptr;
    wxBoxSizer* middleButtons_ = nullptr;
    wxBoxSizer* rightButtons_ = nullptr;
    int rowOrientation_ = wxHORIZONTAL;
    bool modernLook_ = false;
    bool fitOnShow_ = true;

    wxBoxSizer* messageRow_ = nullptr;
    String message_;
    Label* heading_ = nullptr;
    Label* body_ = nullptr;
    wxWindow* icon_ = nullptr;
    std::vector<wxControl*> buttons_;
    wxControl* defaultButton_ = nullptr;
};

// A text prompt over the top window titled with the application's name: the
// icon and message, a one-line edit holding text (all selected, focused;
// Enter answers as OK) and the buttons. The edit's value is copied back into
// text whatever the answer; returns the id the dialog ended with.
int promptForText(const String& message, String& text, const Icon& icon, const ButtonList& buttons);

} // namespace zarn::gui::wx
