#pragma once
// The frame's menu bar. GTK draws its captions natively; what stays is the
// dispatch of library MenuItems' handlers and the caption helpers.

#include <wx/brush.h>
#include <wx/menu.h>

namespace zarn::gui::wx {

// Index of the character underlined in a caption: the one after the first
// single "&", counted in the text without marks ("&&" is a literal "&"); -1
// when there is none.
int mnemonicPosition(const wxString& caption);

class MenuBar : public wxMenuBar {
public:
    MenuBar();

    bool Append(wxMenu* menu, const wxString& title) override;
    bool Insert(size_t pos, wxMenu* menu, const wxString& title) override;
    wxMenu* Replace(size_t pos, wxMenu* menu, const wxString& title) override;

    // Brings the bar's background brush up to date; the captions themselves
    // are GTK's.
    void refreshItems();
    // Position of the top-level menu that holds the command (sub-menus
    // included), -1 when none does: GTK's top-level items have no identifier
    // of their own.
    int findTopIndex(int commandId) const;
    const wxBrush& backgroundBrush() const noexcept { return brush_; }

    // Bind on the frame with the bar as receiver: runs the handler of a chosen
    // MenuItem; any other command goes on.
    void onCommand(wxCommandEvent& event);

private:
    wxBrush brush_;
};

} // namespace zarn::gui::wx
