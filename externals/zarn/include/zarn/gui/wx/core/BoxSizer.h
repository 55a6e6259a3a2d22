#pragma once
// Box sizers with an even gap between their items, the standard spacing of
// dialogs, and the sizer that lets a window's single child fill it.

#include <wx/sizer.h>

class wxWindow;

namespace zarn::gui::wx {

// A box sizer that keeps `gap` pixels between its items.
class BoxSizer : public wxBoxSizer {
public:
    BoxSizer(int orientation, int gap);

    int gap() const noexcept { return gap_; }

protected:
    wxSizerItem* DoInsert(size_t index, wxSizerItem* item) override;

private:
    wxSizerItem* gapItem() const;

    int gap_;
};

// 5 pixels scaled to the display, computed once.
int standardSpacing();

// Gives the item proportion 1, wxALL | wxEXPAND and the border, puts it alone
// into a new vertical sizer, sets that sizer on the window (deleting an older
// one), fits the window's minimum and client size to it and returns it.
wxBoxSizer* setFillSizer(wxWindow* window, int border, wxSizerItem* item);

} // namespace zarn::gui::wx
