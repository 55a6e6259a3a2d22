/*
 * Lays out a box sizer's items with a spacer item, a gap, between neighbours, so that callers add
 * only their own items. The gaps are real children of the sizer, and gaps_ records which ones they
 * are. The overrides that drop items prune that record; CalcMin and RepositionChildren repair the
 * gaps before the base class measures or places anything.
 */
#include "zarn/gui/wx/core/BoxSizer.h"

#include <wx/window.h>

namespace zarn::gui::wx {

BoxSizer::BoxSizer(int orientation, int spacing) : wxBoxSizer(orientation), spacing_(spacing) {}

// The index goes to the base class as it is, so after a layout it counts gaps too: in A, gap, B
// the item B is at 2.
bool BoxSizer::Remove(int index)
{
    const bool done = wxBoxSizer::Remove(index);
    forgetRemovedGaps();
    return done;
}

bool BoxSizer::Remove(wxSizer* sizer)
{
    const bool done = wxBoxSizer::Remove(sizer);
    forgetRemovedGaps();
    return done;
}

bool BoxSizer::Detach(int index)
{
    const bool done = wxBoxSizer::Detach(index);
    forgetRemovedGaps();
    return done;
}

bool BoxSizer::Detach(wxSizer* sizer)
{
    const bool done = wxBoxSizer::Detach(sizer);
    forgetRemovedGaps();
    return done;
}

bool BoxSizer::Detach(wxWindow* window)
{
    const bool done = wxBoxSizer::Detach(window);
    forgetRemovedGaps();
    return done;
}

bool BoxSizer::Replace(size_t index, wxSizerItem* item)
{
    const bool done = wxBoxSizer::Replace(index, item);
    forgetRemovedGaps();
    return done;
}

void BoxSizer::Clear(bool deleteWindows)
{
    wxBoxSizer::Clear(deleteWindows);
    gaps_.clear();
}

wxSize BoxSizer::CalcMin()
{
    syncGaps();
    return wxBoxSizer::CalcMin();
}

void BoxSizer::RepositionChildren(const wxSize& minSize)
{
    syncGaps();
    wxBoxSizer::RepositionChildren(minSize);
}

// Keeps the recorded pointers that are still children. The others are only compared, not
// dereferenced, as their items may be deleted; left in the set, one could match a new item
// allocated at the same address.
void BoxSizer::forgetRemovedGaps()
{
    if (gaps_.empty())
        return;
    std::unordered_set<const wxSizerItem*> present;
    for (const wxSizerItem* item : GetChildren())
        if (gaps_.contains(item))
            present.insert(item);
    gaps_ = std::move(present);
}

// Gaps must sit at the odd positions alone: A, gap, B, C fails on its count of 4, and A, B, C on
// position 1.
bool BoxSizer::patternHolds() const
{
    const wxSizerItemList& items = GetChildren();
    // n caller items and n - 1 gaps: an even count means a gap too many or
    // one missing (a trailing gap after the last item was detached).
    if (items.size() % 2 == 0 && !items.empty())
        return false;
    size_t i = 0;
    for (const wxSizerItem* item : items) {
        if (gaps_.contains(item) != (i % 2 == 1))
            return false;
        ++i;
    }
    return true;
}

void BoxSizer::syncGaps()
{
    const wxSize spacer = GetOrientation() == wxVERTICAL ? wxSize(0, spacing_) : wxSize(spacing_, 0);
    forgetRemovedGaps();
    if (!patternHolds()) {
        // Backwards, so that a removal does not shift the indexes still to be visited.
        for (int i = static_cast<int>(GetChildren().size()) - 1; i >= 0; --i)
            if (gaps_.contains(GetItem(static_cast<size_t>(i))))
                wxBoxSizer::Remove(i);
        gaps_.clear();
        const size_t n = GetChildren().size();
        // Counts the gaps already put in: with A, B, C they go in at 1 and then at 3.
        for (size_t k = 0; k + 1 < n; ++k) {
            wxSizerItem* gap = new wxSizerItem(spacer.x, spacer.y, 0, 0, 0, nullptr);
            wxBoxSizer::DoInsert(2 * k + 1, gap);
            gaps_.insert(gap);
        }
    }

    wxSizerItemList& items = GetChildren();
    wxSizerItem* before = nullptr;
    size_t i = 0;
    for (wxSizerItem* item : items) {
        if (i % 2 == 1) {
            // Worked out afresh each pass, so a changed orientation shows at
            // the next layout.
            if (item->GetSpacer() != spacer)
                item->AssignSpacer(spacer);
            item->SetMinSize(spacer);
            // A gap follows the visibility of the item before it, which position 0 has set before
            // the first gap is reached.
            item->Show(countsShown(before));
        }
        before = item;
        ++i;
    }
}

bool BoxSizer::countsShown(wxSizerItem* item)
{
    if (item->GetFlag() & wxRESERVE_SPACE_EVEN_IF_HIDDEN)
        return true;
    if (wxWindow* window = item->GetWindow())
        return window->IsShown();
    if (item->IsSpacer())
        return item->IsShown();
    // With A and B hidden but the gap between them still shown, the first question says yes;
    // CalcMin then hides the gap and the second says no.
    if (wxSizer* sizer = item->GetSizer()) {
        if (!sizer->AreAnyItemsShown())
            return false;
        // A nested spaced sizer brings its own gaps up to date first, so a
        // gap of its own does not make it count as shown.
        sizer->CalcMin();
        return sizer->AreAnyItemsShown();
    }
    return false;
}

int standardSpacing()
{
    static const int spacing = wxWindow::FromDIP(5, nullptr);
    return spacing;
}

// Overwrites the item's proportion, flags and border. The window owns the returned sizer, and its
// previous sizer is deleted.
wxBoxSizer* setFillSizer(wxWindow* window, int border, wxSizerItem* item)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    item->SetProportion(1);
    item->SetFlag(wxALL | wxEXPAND);
    item->SetBorder(border);
    sizer->Add(item);
    window->SetSizer(sizer, true);
    sizer->SetSizeHints(window);
    return sizer;
}

} // namespace zarn::gui::wx
