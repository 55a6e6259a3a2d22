/*
 * Shows read-only, borderless text that can be selected, with a context menu whose two commands
 * both end in copyToClipboard.
 */
#include "zarn/gui/wx/text/LabelSelectable.h"

#include <wx/clipbrd.h>
#include <wx/menu.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/StringWx.h"

namespace zarn::gui::wx {

LabelSelectable::LabelSelectable(wxWindow* parent, const String& text)
    : TextEdit(parent, text, wxTE_READONLY | wxBORDER_NONE), copyAllId_(wxWindow::NewControlId())
{
    if (parent != nullptr)
        SetBackgroundColour(parent->GetBackgroundColour());
    Bind(wxEVT_CONTEXT_MENU, &LabelSelectable::onContextMenu, this);
}

LabelSelectable::~LabelSelectable()
{
    // Gives back the id reserved in the constructor, so ids do not run out as labels come and go.
    wxWindow::UnreserveControlId(copyAllId_);
}

std::unique_ptr<wxMenu> LabelSelectable::contextMenu() const
{
    auto menu = std::make_unique<wxMenu>();
    menu->Append(wxID_COPY, toWx(translate(u"Copy\tCtrl-C").str()), toWx(translate(u"Copy selected text").str()));
    menu->Append(copyAllId_, toWx(translate(u"Copy All").str()), toWx(translate(u"Copy all text").str()));
    return menu;
}

void LabelSelectable::onContextMenu(wxContextMenuEvent&)
{
    // The menu is owned by this call, not by the label, so it stays valid if the label is
    // destroyed while it is open.
    std::unique_ptr<wxMenu> menu = contextMenu();
    GuardedPtr<LabelSelectable> self(this);
    const int chosen = GetPopupMenuSelectionFromUser(*menu, wxDefaultPosition);
    // The label may have gone while its menu was open.
    if (!self)
        return;
    // Closing the menu without a choice yields an id that matches neither branch.
    if (chosen == wxID_COPY)
        copySelection();
    else if (chosen == copyAllId_)
        copyAll();
}

bool LabelSelectable::copySelection()
{
    const wxString selected = GetStringSelection();
    // With nothing selected, the whole text is copied.
    return copyToClipboard(selected.empty() ? GetValue() : selected);
}

bool LabelSelectable::copyAll() { return copyToClipboard(GetValue()); }

bool LabelSelectable::copyToClipboard(const wxString& text)
{
    wxClipboardLocker locker;
    if (!locker)
        return false;
    // The clipboard takes ownership of the data object, so it must not be deleted here.
    return wxTheClipboard->SetData(new wxTextDataObject(text));
}

} // namespace zarn::gui::wx
