/*
 * Extends the wxWidgets menu bar: changes to the top menus pass to the base class and then make
 * sure a background brush exists, and a menu command runs the handler of the item with that
 * identifier. The separate mnemonicPosition() finds the marked character of a caption.
 */
#include "zarn/gui/wx/menu/MenuBar.h"

#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/menu/MenuItem.h"

namespace zarn::gui::wx {

// Counts in shown characters, not in caption characters: "S&&P &File" shows as "S&P File" and
// gives 4, the F. A lone ampersand at the end counts as shown text; without a mnemonic the result
// is -1.
int mnemonicPosition(const wxString& caption)
{
    const size_t length = caption.length();
    int shown = 0;
    for (size_t i = 0; i < length; ++i, ++shown) {
        if (caption[i] != '&' || i + 1 == length)
            continue;
        if (caption[i + 1] != '&')
            return shown;
        // "&&" shows one ampersand.
        ++i;
    }
    return -1;
}

MenuBar::MenuBar() = default;

bool MenuBar::Append(wxMenu* menu, const wxString& title)
{
    const bool result = wxMenuBar::Append(menu, title);
    refreshItems();
    return result;
}

bool MenuBar::Insert(size_t pos, wxMenu* menu, const wxString& title)
{
    const bool result = wxMenuBar::Insert(pos, menu, title);
    refreshItems();
    return result;
}

wxMenu* MenuBar::Replace(size_t pos, wxMenu* menu, const wxString& title)
{
    wxMenu* result = wxMenuBar::Replace(pos, menu, title);
    refreshItems();
    return result;
}

void MenuBar::refreshItems()
{
    if (!brush_.IsOk())
        brush_ = wxBrush(systemColour(SystemColour::ButtonFace));
}

int MenuBar::findTopIndex(int commandId) const
{
    for (size_t i = 0; i < GetMenuCount(); ++i)
        if (GetMenu(i)->FindItem(commandId) != nullptr)
            return int(i);
    return -1;
}

void MenuBar::onCommand(wxCommandEvent& event)
{
    // An item without a handler lets the command go on, as in pop-ups.
    if (!runItemHandler(FindItem(event.GetId())))
        event.Skip();
}

} // namespace zarn::gui::wx
