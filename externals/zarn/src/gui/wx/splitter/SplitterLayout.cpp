// The two-item splitter sizer: items, layout, sash drags and state.

#include "zarn/gui/wx/splitter/SplitterLayout.h"

#include <algorithm>

#include <wx/window.h>

#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/splitter/Splitter.h"
#include "zarn/gui/wx/splitter/SplitterLengths.h"
#include "zarn/gui/wx/splitter/SplitterSash.h"
#include "zarn/settings/SettingsProperty.h"
#include "zarn/value/Variant.h"

namespace zarn::gui::wx {

namespace {

// An item's least size; a window without one counts 0, not wxWidgets' -1.
wxSize minSizeOf(wxSizerItem* item)
{
    // Lets minLengthOf be asked about a pane that is not there.
    if (item == nullptr)
        return wxSize(0, 0);
    wxSize size;
    // The window or sizer is asked directly, because the item's own figure is only as fresh as its
    // last calculation.
    if (wxWindow* window = item->GetWindow())
        size = window->GetMinSize();
    else if (wxSizer* sizer = item->GetSizer())
        size = sizer->GetMinSize();
    else
        size = item->GetMinSize();
    return wxSize(std::max(0, size.x), std::max(0, size.y));
}

} // namespace

SplitterLayout::SplitterLayout(wxWindow* host)
    : host_(host), sashWidth_(standardSpacing()), stateChanged_(std::make_shared<Signal<>>())
{
    // Created as a child of the host, since a sizer is not a window and cannot be a parent.
    sash_ = new SplitterSash(host);
    sash_->Hide();
    // Guarded by this layout: a sash that outlives it calls nothing.
    sash_->dragged.connect(this, &SplitterLayout::onSashDragging);
    sash_->dragEnded.connect(this, &SplitterLayout::onSashReleased);
}

SplitterLayout::~SplitterLayout()
{
    // Slots connected to the signal go with it, before the items.
    stateChanged_.reset();
}

wxSizerItem* SplitterLayout::item(size_t index) const
{
    // Null past the end lets callers ask for either pane without counting first.
    return index < GetItemCount() ? GetChildren()[index] : nullptr;
}

void SplitterLayout::split(wxSizer* first, wxWindow* second, bool sideBySide)
{
    // The sizer is named here because it may already be in this layout; clearItems then detaches
    // it, where it would otherwise be deleted before it is added again.
    clearItems(first, nullptr);
    addPiece(first);
    addPiece(second);
    finishSplit(sideBySide);
}

void SplitterLayout::split(wxWindow* first, wxSizer* second, bool sideBySide)
{
    clearItems(nullptr, second);
    addPiece(first);
    addPiece(second);
    finishSplit(sideBySide);
}

void SplitterLayout::split(wxSizer* first, wxSizer* second, bool sideBySide)
{
    clearItems(first, second);
    addPiece(first);
    addPiece(second);
    finishSplit(sideBySide);
}

void SplitterLayout::split(wxWindow* first, wxWindow* second)
{
    clearItems(nullptr, nullptr);
    addPiece(first);
    addPiece(second);
    finishSplit(true);
}

void SplitterLayout::clearItems(wxSizer* keepFirst, wxSizer* keepSecond)
{
    // Windows are never deleted; a sizer given again is kept, the others go
    // with their items.
    while (wxSizerItem* old = item(0)) {
        // Detach and Remove both take the item off the list, so asking for item 0 again walks
        // through them all. Remove also deletes a sizer, which Detach does not.
        if (old->IsWindow())
            Detach(old->GetWindow());
        else if (old->IsSizer() && (old->GetSizer() == keepFirst || old->GetSizer() == keepSecond))
            Detach(old->GetSizer());
        else
            Remove(0);
    }
}

void SplitterLayout::addPiece(wxWindow* window)
{
    if (window == nullptr)
        return;
    // A window stands in one sizer at a time.
    if (wxSizer* other = window->GetContainingSizer(); other != nullptr && other != this)
        other->Detach(window);
    Add(window, 0, wxEXPAND);
}

void SplitterLayout::addPiece(wxSizer* sizer)
{
    if (sizer != nullptr)
        Add(sizer, 0, wxEXPAND);
}

void SplitterLayout::finishSplit(bool sideBySide)
{
    sideBySide_ = sideBySide;
    // The old rectangles belonged to the items just cleared; layoutItems fills in new ones.
    firstRect_ = secondRect_ = wxRect();
    sash_->setOrientation(sideBySide ? 1 : 0, sashWidth_);
    // A null piece is not added, so a split may end up with one item and then needs no sash.
    sash_->Show(GetItemCount() == 2);
    updateMinSize();
    relayout();
}

void SplitterLayout::setPaneSizes(int first, int second)
{
    firstSize_ = first;
    secondSize_ = second;
    updateMinSize();
    relayout();
}

int SplitterLayout::minLengthOf(wxSizerItem* item) const { return std::max(minPaneSize_, along(minSizeOf(item))); }

wxSize SplitterLayout::updateMinSize()
{
    wxSizerItem* first = item(0);
    wxSizerItem* second = item(1);
    // An empty layout keeps the minimum it last worked out.
    if (first == nullptr)
        return minSize_;
    const wxSize min1 = minSizeOf(first);
    if (second == nullptr) {
        minSize_ = min1;
    } else {
        const wxSize min2 = minSizeOf(second);
        // The sash counts only along the split: items of 100 by 50 and 80 by 70 with a sash of 6
        // give 186 by 70 side by side, or 100 by 126 stacked.
        minSize_ = sideBySide_ ? wxSize(sashWidth_ + min1.x + min2.x, std::max(min1.y, min2.y))
                               : wxSize(std::max(min1.x, min2.x), sashWidth_ + min1.y + min2.y);
    }
    return minSize_;
}

wxSize SplitterLayout::CalcMin() { return updateMinSize(); }

void SplitterLayout::RepositionChildren(const wxSize&)
{
    // Called by wxWidgets while it lays out the sizer. It goes to layoutItems and not to relayout,
    // so such a pass neither freezes the host nor announces a state. The size passed in is not
    // needed, as the least sizes are worked out afresh.
    updateMinSize();
    layoutItems();
}

void SplitterLayout::layoutItems()
{
    // The sizer may start anywhere within the host, so every rectangle below is offset by this
    // point.
    const wxPoint origin = GetPosition();
    const wxSize size = GetSize();
    if (size.x == 0 || size.y <= 0)
        return;
    const auto place = [](wxSizerItem* item, const wxRect& rect) {
        // A sizer in its old place still lays its items out again: one of
        // them may have a new least size (a nested layout's pane).
        if (item->GetRect() == rect && item->GetSizer() == nullptr)
            return;
        item->SetDimension(rect.GetPosition(), rect.GetSize());
        if (wxWindow* window = item->GetWindow())
            window->Layout();
    };
    wxSizerItem* first = item(0);
    wxSizerItem* second = item(1);
    if (first == nullptr)
        return;
    if (second == nullptr) {
        firstRect_ = wxRect(origin, size);
        place(first, firstRect_);
        return;
    }
    // Stored for onSashDragging, which limits the drag to the room of the last layout.
    available_ = std::max(2, along(size) - sashWidth_);
    // A layout inside a page never reaches past its host: panes too large
    // for the room both give way rather than cut off the second.
    const SplitterLengths lengths = fitSplitterLengths(
        available_, splitterPaneLengths(available_, firstSize_, secondSize_, minLengthOf(first), minLengthOf(second)),
        minLengthOf(first), minLengthOf(second), keptPane_);
    // The sash gets the fitted length, which can differ from the requested one when room is short.
    sash_->setPosition(lengths.first);
    wxRect sashRect;
    if (sideBySide_) {
        // With the origin at 10, a first length of 100 and a sash of 6, the sash starts at 110 and
        // the second pane at 116.
        firstRect_ = wxRect(origin.x, origin.y, lengths.first, size.y);
        sashRect = wxRect(origin.x + lengths.first, origin.y, sashWidth_, size.y);
        secondRect_ = wxRect(origin.x + lengths.first + sashWidth_, origin.y, lengths.second, size.y);
    } else {
        firstRect_ = wxRect(origin.x, origin.y, size.x, lengths.first);
        sashRect = wxRect(origin.x, origin.y + lengths.first, size.x, sashWidth_);
        secondRect_ = wxRect(origin.x, origin.y + lengths.first + sashWidth_, size.x, lengths.second);
    }
    // Without this flag wxWidgets reads a coordinate of -1 as "keep the present value".
    sash_->SetSize(sashRect, wxSIZE_ALLOW_MINUS_ONE);
    place(first, firstRect_);
    place(second, secondRect_);
}

void SplitterLayout::relayout()
{
    // Moving several children repaints once. (Batched repositioning of the
    // children is a Windows means; GTK has none.)
    const bool freezeHere = !host_->IsFrozen();
    if (freezeHere)
        host_->Freeze();
    updateMinSize();
    layoutItems();
    if (freezeHere)
        host_->Thaw();
    host_->Refresh();
    // The new sizes are noted before the emit, so a slot that leads back here does not announce
    // them again. A layout that only follows a new window size leaves the requests alone and stays
    // silent.
    if (firstSize_ != announcedFirst_ || secondSize_ != announcedSecond_) {
        announcedFirst_ = firstSize_;
        announcedSecond_ = secondSize_;
        stateChanged_->emit();
    }
}

// A floor for sash drags only: layoutItems does not look at it, so sizes set by code or from a
// saved state may be smaller. Negative lengths count as 0, and a pane other than 0 or 1 is
// ignored.
void SplitterLayout::setLeastDragLength(int pane, int length)
{
    if (pane == 0 || pane == 1)
        leastDrag_[pane] = std::max(length, 0);
}

void SplitterLayout::onSashDragging(int& position)
{
    // The stricter floor counts for each pane: a least size of 50 with a drag floor of 120 gives
    // 120.
    dragSplitterSash(position, available_, std::max(minLengthOf(item(0)), leastDrag_[0]),
                     std::max(minLengthOf(item(1)), leastDrag_[1]), firstSize_, secondSize_);
    // With live resizing the panes follow each move of the sash; otherwise they wait for the
    // release.
    if (liveResize_)
        relayout();
}

// After a live drag the sizes have normally been announced already, so this pass emits nothing
// more.
void SplitterLayout::onSashReleased() { relayout(); }

String SplitterLayout::state() const { return splitterStateText(firstSize_, secondSize_); }

void SplitterLayout::setState(const String& text)
{
    // The text is read straight into the size fields. A refused text leaves them untouched, so
    // there is nothing to lay out.
    if (!parseSplitterState(text, firstSize_, secondSize_))
        return;
    updateMinSize();
    relayout();
}

std::shared_ptr<SettingsPropertyLambda> SplitterLayout::stateSetting(const String& key)
{
    return splitterStateSetting(this, key);
}

} // namespace zarn::gui::wx
