#pragma once
// The program's own modal dialog: an icon area beside a message and rows of
// content, then rows of buttons. Every button ends the modal loop with its id.
// Message boxes under the dark theme, prompts and the file-conflict question
// are built on it.

#include <vector>

#include <wx/dialog.h>

#include "zarn/base/String.h"
#include "zarn/gui/wx/icons/Icon.h"

class wxBoxSizer;
class wxButton;
class wxPanel;
class wxStaticText;

namespace zarn::gui::wx {

// One button of a custom dialog. The second byte of placement picks the row:
// 512 the message-box row, 2304 the OK and Cancel row; 0 makes a command
// button (a large button with its note) among the content rows.
struct ButtonDescription {
    int id = 0;
    String label;  // empty: the stock label of the id
    bool isDefault = false;
    int placement = 0;
    Icon icon;
    String note;
};
using ButtonList = std::vector<ButtonDescription>;

class CustomDialog : public wxDialog {
public:
    CustomDialog(wxWindow* parent, const wxString& title, long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    // A dialog showing the message above its content rows.
    CustomDialog(wxWindow* parent, const String& title, const String& message,
                 long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    // Makes the window the dialog's content, filling it with the standard border.
    void setContent(wxWindow* content);

    // End the dialog with OK (5100) or Cancel (5101).
    void accept();
    void cancel();

    // Where controls of the content rows are made.
    wxWindow* contentParent() const noexcept;
    // A new row that becomes the current one.
    wxBoxSizer* addRow(int proportion = 0, int flags = wxEXPAND);
    // Into the current row; a row is made when there is none.
    void addControl(wxWindow* control, int proportion = 0, int flags = 0, int border = 0);
    void addStretch();
    // The picture beside the message, border 5 all round; an empty icon adds nothing.
    void addIcon(const Icon& icon);
    void addButtons(const ButtonList& buttons);
    // Window and button-face colours under the dark theme.
    void applyMessageStyle();
    void setFitToContents(bool on) noexcept { fitToContents_ = on; }
    bool fitToContents() const noexcept { return fitToContents_; }
    // Fits when asked to, centres on the parent (or the top window) and runs modally.
    int showModal();

    wxStaticText* messageText() const noexcept { return message_; }
    wxWindow* iconWindow() const noexcept { return icon_; }
    const std::vector<wxButton*>& buttons() const noexcept { return buttons_; }
    wxButton* defaultButton() const noexcept { return defaultButton_; }

private:
    void build(const String& message);
    wxBoxSizer* buttonRow(int row);
    void endDialog(int code);

    wxPanel* content_ = nullptr;
    wxBoxSizer* iconColumn_ = nullptr;
    wxBoxSizer* rows_ = nullptr;
    wxBoxSizer* currentRow_ = nullptr;
    wxBoxSizer* buttonArea_ = nullptr;
    std::vector<std::pair<int, wxBoxSizer*>> buttonRows_;
    wxStaticText* message_ = nullptr;
    wxWindow* icon_ = nullptr;
    std::vector<wxButton*> buttons_;
    wxButton* defaultButton_ = nullptr;
    bool fitToContents_ = true;
};

} // namespace zarn::gui::wx
