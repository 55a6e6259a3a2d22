/*
 * Works out the geometry of a self-drawn scroll bar, paints it and turns clicks and drags into
 * scrolling of a ScrollBar. Arrows, track and thumb are derived on demand from rect, min, max,
 * page and pos, and both paint and hitTest start from these rectangles. handleClick scrolls once,
 * then keeps a timer ticking until stopRepeat; handleDrag goes through positionToPixel and
 * pixelToPosition. While dragging is set, dragPixel places the thumb instead of pos. Scrolling may
 * run handlers that destroy the bar, so the handlers here check a weak reference before going on.
 */
#include "zarn/gui/wx/scroll/ScrollBarSkin.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include <wx/dc.h>
#include <wx/weakref.h>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/scroll/ScrollBar.h"

namespace zarn::gui::wx {

namespace {

// Indexed by the value of ScrollArrow, so the order must follow that enum.
constexpr std::array<const char*, 4> kArrowPaths{
    "m 3,11 5,-5 5,5 z", // up
    "m 3,5 5,5 5,-5 z",  // down
    "m 11,3 -5,5 5,5 z", // left
    "m 5,3 5,5 -5,5 z",  // right
};

SvgIconCache& arrowCache(ScrollArrow arrow)
{
    // One cache per glyph, kept to the end of the program like the glyphs.
    static std::array<SvgIconCache, 4> caches;
    return caches[static_cast<size_t>(arrow)];
}

// Alpha takes the highest byte, so colours that differ just in opacity still get different keys.
uint32_t colourKey(const wxColour& colour) noexcept
{
    return static_cast<uint32_t>(colour.Red()) | static_cast<uint32_t>(colour.Green()) << 8 |
           static_cast<uint32_t>(colour.Blue()) << 16 | static_cast<uint32_t>(colour.Alpha()) << 24;
}

wxRect shrinkAcross(const wxRect& rect, bool vertical, int by) noexcept
{
    return vertical ? wxRect(rect.x + by, rect.y, std::max(0, rect.width - 2 * by), rect.height)
                    : wxRect(rect.x, rect.y + by, rect.width, std::max(0, rect.height - 2 * by));
}

} // namespace

ScrollBarPalette ScrollBarPalette::forTheme(bool dark)
{
    if (dark)
        return {wxColour(62, 62, 66),    wxColour(104, 104, 104), wxColour(158, 158, 158),
                wxColour(239, 235, 239), wxColour(158, 158, 158), wxColour(28, 151, 234)};
    return {wxColour(232, 232, 232), wxColour(210, 210, 210), wxColour(134, 134, 134),
            wxColour(134, 134, 134), wxColour(134, 134, 134), wxColour(134, 134, 134)};
}

// Both palettes are built at the first call, but the theme is asked at every call, so a switch
// shows at the next paint that fetches the palette.
const ScrollBarPalette& scrollBarPalette()
{
    static const ScrollBarPalette dark = ScrollBarPalette::forTheme(true);
    static const ScrollBarPalette light = ScrollBarPalette::forTheme(false);
    return isDarkTheme() ? dark : light;
}

ScrollTimer::~ScrollTimer()
{
    Stop();
}

void ScrollTimer::Notify()
{
    if (action_)
        action_();
}

bool ColourLess::operator()(const wxColour& a, const wxColour& b) const noexcept
{
    return colourKey(a) < colourKey(b);
}

// The path is not part of the key, so one cache must serve one glyph. Looking up a new colour
// inserts an empty entry, which is then filled; an entry that stays empty is tried again at the
// next call.
IconSourceRef cachedSvgIcon(SvgIconCache& cache, const std::string& pathData, const wxColour& colour)
{
    IconSourceRef& entry = cache[colour];
    if (entry.isEmpty())
        entry = svgIcon(pathData, Rgba{colour.Red(), colour.Green(), colour.Blue(), colour.Alpha()});
    return entry;
}

IconSourceRef scrollArrowIcon(ScrollArrow arrow, const wxColour& colour)
{
    return cachedSvgIcon(arrowCache(arrow), kArrowPaths[static_cast<size_t>(arrow)], colour);
}

size_t scrollArrowCacheSize(ScrollArrow arrow)
{
    return arrowCache(arrow).size();
}

// The destructor body runs before the members go, so the timer is stopped while the rest of the
// skin still exists.
ScrollBarSkin::~ScrollBarSkin()
{
    repeatTimer.reset();
}

int ScrollBarSkin::thickness() const noexcept
{
    return vertical() ? rect.width : rect.height;
}

int ScrollBarSkin::length() const noexcept
{
    return vertical() ? rect.height : rect.width;
}

// Both ends count: min 0 and max 99 give 100 positions. An empty or reversed range gives 1, which
// keeps the divisions by this number valid. Widening before the subtraction avoids int overflow.
int64_t ScrollBarSkin::count() const noexcept
{
    return max > min ? int64_t{max} - min + 1 : 1;
}

wxRect ScrollBarSkin::firstArrow() const noexcept
{
    const int t = thickness();
    return {rect.x, rect.y, t, t};
}

wxRect ScrollBarSkin::lastArrow() const noexcept
{
    const int t = thickness();
    return vertical() ? wxRect(rect.x, rect.y + rect.height - t, t, t) : wxRect(rect.x + rect.width - t, rect.y, t, t);
}

// With thickness 16 and length 200 the track is the 168 pixels between the arrows. With length 40
// just 8 would remain, so a 17 pixel box starting at 12 is used, overlapping both arrows.
wxRect ScrollBarSkin::track() const noexcept
{
    const int t = thickness();
    const int l = length();
    if (l - 2 * t < t) {
        // No room between the arrows: a box in the middle of the bar.
        const int along = std::min(l, t);
        const int start = (l - along) / 2;
        return vertical() ? wxRect(rect.x, rect.y + start, t, along + 1) : wxRect(rect.x + start, rect.y, along + 1, t);
    }
    return vertical() ? wxRect(rect.x, rect.y + t, t, l - 2 * t) : wxRect(rect.x + t, rect.y, l - 2 * t, t);
}

// Gives the thumb's offset within the track and its length. For a track of 200, 100 positions and
// a page of 25 the thumb is 50 long; 30 positions past min it sits at 30 * 150 / 75 = 60. Half the
// thickness is the least length, so that a huge range leaves something to grab.
std::pair<int, int> ScrollBarSkin::thumbSpan() const noexcept
{
    const wxRect area = track();
    const int64_t trackLength = vertical() ? area.height : area.width;
    const int64_t n = count();
    const int thumbLength = static_cast<int>(std::max<int64_t>(trackLength * page / n, thickness() / 2));
    int offset = 0;
    if (dragging)
        offset = dragPixel;
    else if (n - page >= 1)
        offset = static_cast<int>((int64_t{pos} - min) * (trackLength - thumbLength) / (n - page));
    return {offset, thumbLength};
}

wxRect ScrollBarSkin::thumb() const noexcept
{
    const wxRect area = track();
    const auto [offset, thumbLength] = thumbSpan();
    return vertical() ? wxRect(area.x, area.y + offset, area.width, thumbLength)
                      : wxRect(area.x + offset, area.y, thumbLength, area.height);
}

// Clamping from first keeps the bounds of the second clamp in order. A thumb reaching past the end
// of the track therefore leaves an empty slice.
wxRect ScrollBarSkin::trackSlice(int from, int to) const noexcept
{
    const wxRect area = track();
    const int trackLength = vertical() ? area.height : area.width;
    from = std::clamp(from, 0, trackLength);
    to = std::clamp(to, from, trackLength);
    return vertical() ? wxRect(area.x, area.y + from, area.width, to - from)
                      : wxRect(area.x + from, area.y, to - from, area.height);
}

wxRect ScrollBarSkin::trackBeforeThumb() const noexcept
{
    return trackSlice(0, thumbSpan().first);
}

wxRect ScrollBarSkin::trackAfterThumb() const noexcept
{
    const auto [offset, thumbLength] = thumbSpan();
    const wxRect area = track();
    return trackSlice(offset + thumbLength, vertical() ? area.height : area.width);
}

// Maps a position to the thumb's offset in the track: with the numbers used at thumbSpan, 30 gives
// 60. A page covering the whole range leaves nothing to move, hence 0.
int ScrollBarSkin::positionToPixel(int64_t position) const noexcept
{
    const int64_t n = count();
    if (n - page <= 0)
        return 0;
    const wxRect area = track();
    const int64_t trackLength = vertical() ? area.height : area.width;
    return static_cast<int>((position - min) * (trackLength - page * trackLength / n) / (n - page));
}

// The reverse of positionToPixel, rounding down: 60 gives 30 again, and so does 61.
int ScrollBarSkin::pixelToPosition(int pixel) const noexcept
{
    const int64_t n = count();
    const wxRect area = track();
    const int64_t trackLength = vertical() ? area.height : area.width;
    const int64_t extent = trackLength - page * trackLength / n;
    if (extent <= 0)
        return 0;
    return static_cast<int>(int64_t{pixel} * (n - page) / extent + min);
}

// Drops the distance across the bar, so that a pointer which strays sideways while the button is
// held still counts as being level with the same part.
wxPoint ScrollBarSkin::project(const wxPoint& point) const noexcept
{
    return vertical() ? wxPoint(rect.x + 1, point.y) : wxPoint(point.x, rect.y + 1);
}

// The order matters on a short bar, where the track box overlaps the arrows: the arrows win.
ScrollBarSkin::Part ScrollBarSkin::hitTest(const wxPoint& point) const noexcept
{
    const wxPoint at = project(point);
    if (firstArrow().Contains(at))
        return Part::FirstArrow;
    if (lastArrow().Contains(at))
        return Part::LastArrow;
    if (trackBeforeThumb().Contains(at))
        return Part::PageBack;
    if (trackAfterThumb().Contains(at))
        return Part::PageForward;
    if (thumb().Contains(at))
        return Part::Thumb;
    return Part::None;
}

void ScrollBarSkin::paint(wxDC& dc, const wxPoint& pointer, const ScrollBarPalette& palette, int scalePercent) const
{
    if (!isDrawn())
        return;
    const wxRect first = firstArrow();
    const wxRect last = lastArrow();
    const wxRect area = track();
    const int t = thickness();
    // A fifth of the thickness is left free on both sides: at 16 the thumb is drawn 10 wide. Hover
    // is tested against this narrower shape, while hitTest takes the full width.
    const wxRect shrunkThumb = shrinkAcross(thumb(), vertical(), t / 5);

    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(palette.background));
    dc.DrawRectangle(rect);

    if (!area.IsEmpty() && length() >= t) {
        const auto drawArrow = [&](const wxRect& box, ScrollArrow arrow) {
            const wxColour& colour = box.Contains(pointer) ? palette.arrowHover : palette.arrow;
            const IconSourceRef icon = scrollArrowIcon(arrow, colour);
            if (!icon.source())
                return;
            const wxBitmap bitmap = icon.source()->bitmap(scalePercent);
            if (!bitmap.IsOk())
                return;
            const wxSize size = bitmap.GetLogicalSize();
            wxDCClipper clip(dc, box);
            dc.DrawBitmap(bitmap, box.x + (box.width - size.x) / 2, box.y + (box.height - size.y) / 2, true);
        };
        drawArrow(first, vertical() ? ScrollArrow::Up : ScrollArrow::Left);
        drawArrow(last, vertical() ? ScrollArrow::Down : ScrollArrow::Right);
    }

    // Dragging is tested first, since the pointer may leave the thumb during a drag.
    const wxColour& thumbColour = dragging                        ? palette.thumbDragging
                                  : shrunkThumb.Contains(pointer) ? palette.thumbHover
                                                                  : palette.thumb;
    dc.SetBrush(wxBrush(thumbColour));
    dc.DrawRectangle(shrunkThumb);
}

// Returns whether the part scrolls at all; the thumb and empty space do not, so handleClick starts
// no timer for them.
bool ScrollBarSkin::step(ScrollBar& bar, Part part)
{
    switch (part) {
    case Part::FirstArrow:
        bar.scrollLines(-1);
        return true;
    case Part::LastArrow:
        bar.scrollLines(1);
        return true;
    case Part::PageBack:
        bar.scrollPages(-1);
        return true;
    case Part::PageForward:
        bar.scrollPages(1);
        return true;
    case Part::Thumb:
    case Part::None:
        break;
    }
    return false;
}

void ScrollBarSkin::handleClick(ScrollBar& bar, const wxPoint& point)
{
    const wxPoint at = project(point);
    const Part part = hitTest(at);
    if (part == Part::Thumb)
        return;
    heldPoint_ = at;
    const wxWeakRef<ScrollBar> alive(&bar);
    // The order of the tests matters: the step may have destroyed the bar and this skin with it,
    // so alive is asked before the member repeatTimer is read. A timer already running is kept.
    if (!step(bar, part) || !alive || repeatTimer)
        return;
    // Each tick clicks again while the held point stays in the part first hit
    // (the thumb paging up to the pointer ends it); a tick after the bar went
    // finds the reference empty.
    repeatTimer = std::make_unique<ScrollTimer>([alive, part] {
        ScrollBar* target = alive.get();
        if (target == nullptr || target->skin() == nullptr)
            return;
        ScrollBarSkin& skin = *target->skin();
        if (skin.hitTest(skin.heldPoint_) == part)
            skin.step(*target, part);
    });
    repeatTimer->Start(kRepeatMs, wxTIMER_CONTINUOUS);
}

void ScrollBarSkin::handleDrag(ScrollBar& bar, int delta)
{
    if (!dragging)
        return;
    // delta counts from where the drag began, not from the last move. With the numbers above,
    // startPos 30 and delta 41 give pixel 101 and position 50. Position 50 alone would put the
    // thumb at 100; keeping dragPixel lets it follow the pointer smoothly. The limit, 150 here, is
    // the pixel of the last position that still shows a full page.
    const int64_t wanted = int64_t{positionToPixel(startPos)} + delta;
    const int limit = positionToPixel(int64_t{max} - page + 1);
    dragPixel = static_cast<int>(std::clamp<int64_t>(wanted, 0, std::max(0, limit)));
    const int position = pixelToPosition(dragPixel);
    const wxWeakRef<ScrollBar> alive(&bar);
    if (position != pos)
        bar.trackThumb(position);
    if (alive)
        bar.repaint();
}

void ScrollBarSkin::stopRepeat() noexcept
{
    repeatTimer.reset();
}

} // namespace zarn::gui::wx
