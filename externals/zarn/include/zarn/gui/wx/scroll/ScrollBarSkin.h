#pragma once
// The look and arithmetic of the own-drawn scroll bars: the dark-theme
// ScrollBar control and ScrollBarOverride draw the same skin. Plain data plus
// the geometry of arrows, track and thumb, the click and drag operations and
// the repeat timer of a held arrow or track click.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/timer.h>

#include "zarn/gui/wx/icons/IconSourceRef.h"

class wxDC;

namespace zarn::gui::wx {

class ScrollBar;

// The six colours of every own-drawn scroll bar.
struct ScrollBarPalette {
    wxColour background;
    wxColour thumb;
    wxColour thumbHover;
    wxColour thumbDragging;
    wxColour arrow;
    wxColour arrowHover;

    static ScrollBarPalette forTheme(bool dark);
};

// One process-wide set per theme, made on first use; the theme active now picks.
const ScrollBarPalette& scrollBarPalette();

// Repeats a held click: a wxTimer that is its own owner and calls its action.
class ScrollTimer : public wxTimer {
public:
    explicit ScrollTimer(std::function<void()> action) : action_(std::move(action)) {}
    ~ScrollTimer() override;
    void Notify() override;
    const std::function<void()>& action() const noexcept { return action_; }

private:
    std::function<void()> action_;
};

// Orders colours by red in the lowest byte up to alpha in the highest.
struct ColourLess {
    bool operator()(const wxColour& a, const wxColour& b) const noexcept;
};

using SvgIconCache = std::map<wxColour, IconSourceRef, ColourLess>;

// The glyph of the path in the colour, made on the first request for that colour.
IconSourceRef cachedSvgIcon(SvgIconCache& cache, const std::string& pathData, const wxColour& colour);

enum class ScrollArrow { Up, Down, Left, Right };
// The 16 x 16 arrow glyph; each direction keeps its own cache by colour.
IconSourceRef scrollArrowIcon(ScrollArrow arrow, const wxColour& colour);
// How many colours the direction's cache holds.
size_t scrollArrowCacheSize(ScrollArrow arrow);

class ScrollBarSkin {
public:
    static constexpr int kRepeatMs = 100;

    enum class Part { None, FirstArrow, LastArrow, PageBack, PageForward, Thumb };

    ScrollBarSkin() = default;
    ScrollBarSkin(const ScrollBarSkin&) = delete;
    ScrollBarSkin& operator=(const ScrollBarSkin&) = delete;
    ScrollBarSkin(ScrollBarSkin&&) = default;
    ScrollBarSkin& operator=(ScrollBarSkin&&) = default;
    // The timer goes first, then the state.
    ~ScrollBarSkin();

    wxRect rect;
    int orientation = wxVERTICAL;
    int pos = 0;
    int min = 0;
    int max = 0;
    int page = 100;
    bool dragging = false;
    int dragPixel = -1;
    bool pressedOnThumb = false;
    bool tracking = false;
    int anchor = 0;
    int startPos = 0;
    std::unique_ptr<ScrollTimer> repeatTimer;

    bool vertical() const noexcept { return orientation == wxVERTICAL; }
    int thickness() const noexcept;
    int length() const noexcept;
    // max - min + 1, or 1 when max is not above min.
    int64_t count() const noexcept;
    // The coordinate of the point along the bar.
    int along(const wxPoint& point) const noexcept { return vertical() ? point.y : point.x; }

    wxRect firstArrow() const noexcept;
    wxRect lastArrow() const noexcept;
    wxRect track() const noexcept;
    wxRect thumb() const noexcept;
    wxRect trackBeforeThumb() const noexcept;
    wxRect trackAfterThumb() const noexcept;
    int positionToPixel(int64_t position) const noexcept;
    int pixelToPosition(int pixel) const noexcept;
    // Only a bar whose range is not empty and holds its page is drawn.
    bool isDrawn() const noexcept { return max != min && max >= page; }

    // The point moved onto the bar's axis: its position across the bar never matters.
    wxPoint project(const wxPoint& point) const noexcept;
    // The arrow or track part at the (projected) point, else Thumb or None.
    Part hitTest(const wxPoint& point) const noexcept;

    // Draws the bar; pointer in the same coordinates as rect.
    void paint(wxDC& dc, const wxPoint& pointer, const ScrollBarPalette& palette, int scalePercent = 100) const;

    // A line or page step for a press at the point, and the start of the
    // repeat while the button is held.
    void handleClick(ScrollBar& bar, const wxPoint& point);
    // The thumb follows the pointer delta pixels from where it was pressed.
    void handleDrag(ScrollBar& bar, int delta);
    // Where a held button is now; the repeat steps only while it stays in
    // the part first pressed.
    void setHeldPoint(const wxPoint& point) noexcept { heldPoint_ = project(point); }
    void stopRepeat() noexcept;

private:
    // Thumb offset from the track's start and its length, along the bar.
    std::pair<int, int> thumbSpan() const noexcept;
    // The track rectangle from offset a to b along it.
    wxRect trackSlice(int from, int to) const noexcept;
    bool step(ScrollBar& bar, Part part);

    wxPoint heldPoint_;
};

} // namespace zarn::gui::wx
