#pragma once
// zarn::gui::wx::SplitterLayout: a sizer that puts two items (windows or
// sizers) side by side or one above the other with a draggable sash between
// them. Unlike Splitter it adds no window around them: the items stay
// children of the host and the sash is one more child. The split is saved as
// the state text "first,second" (see SplitterLengths for what the two sizes
// mean), and stateChanged tells once per change, after the relayout.

#include <memory>

#include <wx/sizer.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"

namespace zarn {
class SettingsPropertyLambda;
} // namespace zarn

namespace zarn::gui::wx {

class SplitterSash;

class SplitterLayout : public wxSizer, public GuardedObject {
public:
    static constexpr int kMinPaneSize = 24;

    explicit SplitterLayout(wxWindow* host);
    ~SplitterLayout() override;

    // Each form replaces the items (windows are never deleted); a null item
    // is left out and the sash shows only for two.
    void split(wxSizer* first, wxWindow* second, bool sideBySide);
    void split(wxWindow* first, wxSizer* second, bool sideBySide);
    void split(wxSizer* first, wxSizer* second, bool sideBySide);
    // Two windows, always side by side.
    void split(wxWindow* first, wxWindow* second);

    // Below 0: not fixed.
    void setPaneSizes(int first, int second);
    // In too little room the pane (0 or 1) keeps its least length and the
    // other gives way; by default both give way in proportion.
    void keepPaneWhole(int pane) { keptPane_ = pane; }
    // The least length the user can drag the pane (0 or 1) to, on top of
    // its items' own minimum; unlike that minimum it asks no room of the
    // host, so in a narrower host the pane still gives way.
    void setLeastDragLength(int pane, int length);
    int leastDragLength(int pane) const noexcept { return pane == 0 || pane == 1 ? leastDrag_[pane] : 0; }
    int firstSize() const noexcept { return firstSize_; }
    int secondSize() const noexcept { return secondSize_; }

    // "first,second", for example "-1,-1" or "320,480".
    String state() const;
    // Empty, "-1,-1" or parts both missing change nothing; a part that does
    // not read counts 0.
    void setState(const String& text);
    // The state under key; does nothing once the layout is gone.
    std::shared_ptr<SettingsPropertyLambda> stateSetting(const String& key);

    // Off: the panes move when the sash is released; on: while it is dragged.
    void setLiveResize(bool on) noexcept { liveResize_ = on; }
    bool liveResize() const noexcept { return liveResize_; }

    // Lays the items out again and announces changed sizes.
    void relayout();

    // The sash's slots, public for the sash's signals and for tests.
    void onSashDragging(int& position);
    void onSashReleased();

    Signal<>& stateChanged() const noexcept { return *stateChanged_; }

    wxWindow* host() const noexcept { return host_; }
    SplitterSash* sash() const noexcept { return sash_; }
    bool isSideBySide() const noexcept { return sideBySide_; }
    int minPaneSize() const noexcept { return minPaneSize_; }
    int sashWidth() const noexcept { return sashWidth_; }
    // The length left for both panes by the last layout.
    int available() const noexcept { return available_; }
    const wxRect& firstRect() const noexcept { return firstRect_; }
    const wxRect& secondRect() const noexcept { return secondRect_; }

    wxSize CalcMin() override;
    void RepositionChildren(const wxSize& minSize) override;

private:
    void clearItems(wxSizer* keepFirst, wxSizer* keepSecond);
    void addPiece(wxWindow* window);
    void addPiece(wxSizer* sizer);
    void finishSplit(bool sideBySide);
    wxSizerItem* item(size_t index) const;
    wxSize updateMinSize();
    void layoutItems();
    int minLengthOf(wxSizerItem* item) const;
    int along(const wxSize& size) const noexcept { return sideBySide_ ? size.x : size.y; }

    wxWindow* host_;
    SplitterSash* sash_ = nullptr;
    bool sideBySide_ = false;
    bool liveResize_ = false;
    int minPaneSize_ = kMinPaneSize;
    int keptPane_ = -1;
    int leastDrag_[2] = {0, 0};
    int firstSize_ = -1;
    int secondSize_ = -1;
    int sashWidth_;
    int available_ = 0;
    wxRect firstRect_;
    wxRect secondRect_;
    wxSize minSize_;
    // A fresh layout has nothing new to announce.
    int announcedFirst_ = -1;
    int announcedSecond_ = -1;
    std::shared_ptr<Signal<>> stateChanged_;
};

} // namespace zarn::gui::wx
