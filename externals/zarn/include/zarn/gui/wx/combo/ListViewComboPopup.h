#pragma once
// zarn::gui::wx::ListViewComboPopup: the drop-down list of ComboBox. The
// pointer hovering over an item selects it; a click chooses it and closes
// the list; keys move the selection, Enter chooses it and Escape closes the
// list.

#include <wx/combo.h>
#include <wx/listbox.h>

#include "zarn/base/Signal.h"
#include "zarn/base/String.h"

namespace zarn::gui::wx {

class ListViewComboPopup : public wxListBox, public wxComboPopup {
public:
    static constexpr wxWindowID kListId = 1;

    ListViewComboPopup();
    ~ListViewComboPopup() override;

    void Init() override;
    bool Create(wxWindow* parent) override;
    wxWindow* GetControl() override { return this; }
    void SetStringValue(const wxString& text) override;
    wxString GetStringValue() const override;
    wxSize GetAdjustedSize(int minWidth, int prefHeight, int maxHeight) override;
    bool FindItem(const wxString&, wxString* = nullptr) override { return true; }
    bool LazyCreate() override { return false; }
    void OnComboKeyEvent(wxKeyEvent& event) override { event.Skip(); }
    void OnComboCharEvent(wxKeyEvent& event) override { event.Skip(); }
    // Enter or a click before the pointer moved keeps the value.
    void OnPopup() override { hover_ = value_; }

    // Selects the item (-1: none) and keeps it as the value.
    void setValue(int item);
    int value() const noexcept { return value_; }
    int hoverItem() const noexcept { return hover_; }

    // An item was chosen with the mouse or Enter.
    const Signal0& chosen() const noexcept { return chosen_; }
    // The most rows the list shows before it scrolls; a short fixed list of
    // choices shows them all.
    void setShownRows(int rows) noexcept { shownRows_ = rows > 0 ? rows : kShownRows; }
    int shownRows() const noexcept { return shownRows_; }

protected:
    // Tall enough for its items (the shown rows at most) as the theme draws them.
    wxSize DoGetBestSize() const override;

private:
    // The list shows this many rows at most, unless told otherwise, and
    // scrolls to the rest.
    static constexpr int kShownRows = 10;

    // A row's height as GTK draws it; 0 when the list has no row to measure.
    int gtkRowHeight() const;
    void onMotion(wxMouseEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void onCharHook(wxKeyEvent& event);
    void onActivated(wxCommandEvent& event);
    void choose();

    int shownRows_ = kShownRows;
    int value_ = -1;
    int hover_ = -1;
    Signal0 chosen_;
};

} // namespace zarn::gui::wx
