#pragma once
// A box sizer that keeps a fixed gap between neighbouring items by itself, so
// that layout code appends only its real items; also the standard spacing of
// dialogs and the sizer that lets a window's single child fill it.

#include <unordered_set>

#include <wx/sizer.h>

class wxWindow;

namespace zarn::gui::wx {

// The gaps are spacer items of this sizer, put in place at each layout pass:
// after one, the caller's k-th item stands at index 2k and a gap at each odd
// index. A gap is shown exactly when the item before it counts as shown, so
// hiding an item also hides the space after it.
class BoxSizer : public wxBoxSizer {
public:
    BoxSizer(int orientation, int spacing);

    int gap() const noexcept { return spacing_; }
    bool isGap(const wxSizerItem* item) const { return gaps_.contains(item); }

    using wxBoxSizer::Detach;
    using wxBoxSizer::Remove;
    bool Remove(int index) override;
    bool Remove(wxSizer* sizer) override;
    bool Detach(int index) override;
    bool Detach(wxSizer* sizer) override;
    bool Detach(wxWindow* window) override;
    bool Replace(size_t index, wxSizerItem* item) override;
    using wxBoxSizer::Replace;
    void Clear(bool deleteWindows = false) override;

    wxSize CalcMin() override;
    void RepositionChildren(const wxSize& minSize) override;

private:
    void syncGaps();
    // Drops recorded gaps that are no longer items of this sizer (deleted or
    // detached), so that a freed item's address is never taken for a gap.
    void forgetRemovedGaps();
    bool patternHolds() const;
    static bool countsShown(wxSizerItem* item);

    int spacing_;
    std::unordered_set<const wxSizerItem*> gaps_;
};

// 5 pixels scaled to the display, computed once.
int standardSpacing();

// Gives the item proportion 1, wxALL | wxEXPAND and the border, puts it alone
// into a new vertical sizer, sets that sizer on the window (deleting an older
// one), fits the window's minimum and client size to it and returns it.
wxBoxSizer* setFillSizer(wxWindow* window, int border, wxSizerItem* item);

} // namespace zarn::gui::wx
