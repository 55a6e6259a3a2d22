// AbstractGrid: cell colours, the back buffer and painting.
#include "zarn/gui/wx/grid/AbstractGrid.h"

#include <algorithm>
#include <exception>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/grid/GridViewport.h"

namespace zarn::gui::wx {

namespace {

// The difference is taken as int, so a falling channel works too: 200 to 100 gives 150. Fractions
// are cut off: 10 to 13 gives 11.
unsigned char midChannel(unsigned char from, unsigned char to)
{
    return static_cast<unsigned char>(static_cast<int>((to - from) * 0.5 + from));
}

// Halfway from a to b, per channel.
wxColour midpoint(const wxColour& a, const wxColour& b)
{
    return wxColour(midChannel(a.Red(), b.Red()), midChannel(a.Green(), b.Green()), midChannel(a.Blue(), b.Blue()),
                    midChannel(a.Alpha(), b.Alpha()));
}

wxColour opaque(const wxColour& c)
{
    return wxColour(c.Red(), c.Green(), c.Blue(), 255);
}

// Text that people read easily on its background.
constexpr double kReadableContrast = 4.5;

// Moves the background towards black under light text (white under dark
// text), in small steps up to limit, until the text reads on it.
bool shadeUnder(wxColour& background, const wxColour& text, double limit)
{
    // Picks whichever of black and white stands out more from the text, so each step raises the
    // contrast instead of lowering it.
    const wxColour& away = contrastRatio(text, *wxBLACK) > contrastRatio(text, *wxWHITE) ? *wxBLACK : *wxWHITE;
    // Each step blends the original background anew, by 5 percent more. A limit of 0.25 allows 5
    // steps; the small addition keeps rounding in step * 0.05 from losing the last one. On failure
    // the background is left as it was.
    for (int step = 1; step <= 20 && step * 0.05 <= limit + 1e-9; ++step) {
        const wxColour shaded = blendColour(background, away, step * 0.05);
        if (contrastRatio(text, shaded) >= kReadableContrast) {
            background = shaded;
            return true;
        }
    }
    return false;
}

// A selected or hot cell's text reads on its background: a background a
// little darker or lighter keeps the theme's look; where that is not
// enough (a selection dimmed towards the window colour) the other text
// colour takes over, and the background gives way only if it must.
void keepReadable(wxColour& background, wxColour& text, const wxColour& otherText)
{
    // A true result from shadeUnder means it has already changed the background, so nothing is
    // left to do.
    if (contrastRatio(text, background) >= kReadableContrast || shadeUnder(background, text, 0.25))
        return;
    if (contrastRatio(otherText, background) > contrastRatio(text, background))
        text = otherText;
    // Here the limit of 1.0 allows all 20 steps, up to the full blend.
    if (contrastRatio(text, background) < kReadableContrast)
        shadeUnder(background, text, 1.0);
}

} // namespace

bool AbstractGrid::looksDisabled() const
{
    return look_.greyWhenDisabled && (!IsThisEnabled() || look_.inactive);
}

// Settles the colours in a fixed order: a disabled grid first, then selection and focus, a
// disabled cell's text, the hot blend, and last the contrast check on the result.
void AbstractGrid::cellColours(const GridCellRenderInfo& info, wxColour& background, wxColour& text) const
{
    const bool selected = info.selected();
    if (looksDisabled()) {
        if (!selected || look_.hideUnfocusedSelection) {
            background = look_.disabledBackground.colour();
            text = look_.disabledText.colour();
        } else {
            background = look_.inactiveSelectedBackground.colour();
            text = look_.inactiveSelectedText.colour();
        }
        background = opaque(background);
        text = opaque(text);
        return;
    }
    // The low bit picks the odd rows: row 0 has the normal background, row 1 the alternate one.
    const wxColour base = (look_.alternateRows && (info.row & 1) != 0) ? look_.alternateRow.colour()
                                                                   : look_.background.colour();
    if (!selected) {
        background = base;
        text = look_.text.colour();
    } else {
        text = look_.selectedText.colour();
        // Without focus there are three looks: full selection colour if dimming is off, no visible
        // selection if it is to be hidden, or a halfway colour. Hiding therefore takes effect only
        // where dimming is on.
        if (focusInside_ || !look_.dimUnfocusedSelection) {
            background = look_.selectedBackground.colour();
        } else if (look_.hideUnfocusedSelection) {
            background = base;
            text = look_.text.colour();
        } else {
            // Mixed from the normal background, not from base, so a dimmed selection looks the
            // same on odd and even rows.
            background = midpoint(look_.background.colour(), look_.selectedBackground.colour());
        }
    }
    const bool disabledCell = (info.state & kCellDisabled) != 0;
    if (disabledCell)
        text = selected ? look_.inactiveSelectedText.colour() : look_.disabledText.colour();
    const bool hot = (info.state & kCellHot) != 0;
    // A plain cell moves halfway towards the selection colour, any other background halfway back
    // to base. With base 255 and selection 55 both become 155; a selection already dimmed to 155
    // becomes 205.
    if (hot)
        background = background == base ? midpoint(background, look_.selectedBackground.colour())
                                         : midpoint(background, base);
    // The alpha is dropped before the contrast is measured and before text is compared with the
    // theme's colour, which gets the same treatment.
    background = opaque(background);
    text = opaque(text);
    // The alternative handed over is whichever of normal and selected text is not in use. Disabled
    // cells are left out, so their text stays faint.
    if ((selected || hot) && !disabledCell)
        keepReadable(background, text, opaque(text == opaque(look_.text.colour()) ? look_.selectedText.colour()
                                                                                    : look_.text.colour()));
}

// A column beyond the stored list, or one stored as -1, takes the default alignment.
int AbstractGrid::columnAlignment(int column) const
{
    if (column >= 0 && static_cast<std::size_t>(column) < columnAlignments_.size() &&
        columnAlignments_[static_cast<std::size_t>(column)] != -1)
        return columnAlignments_[static_cast<std::size_t>(column)];
    return defaultAlignment_;
}

void AbstractGrid::drawCell(GridCellRenderInfo& info)
{
    currentRenderer_->draw(info);
}

wxRect AbstractGrid::editorRect(GridCellRenderInfo& info)
{
    return currentRenderer_->editorRect(info.cellRect, GridEditorPlacement{0, viewport_});
}

// Sets all that does not depend on the drawing target; drawCells adds the dc and the paint cache
// afterwards. Without a viewport the grid's own font serves.
void AbstractGrid::fillRenderInfo(GridCellRenderInfo& info, int row, int column) const
{
    info.window = viewport_;
    info.grid = this;
    info.cellRect = cellContentRect(row, column);
    info.rect = info.cellRect;
    info.row = row;
    info.column = column;
    info.state = static_cast<unsigned>(cellDrawFlags(row, column));
    info.font = viewport_ != nullptr ? viewport_->GetFont() : GetFont();
    info.focused = focusInside_;
}

// The paint DC must be created even though nothing is drawn, since on Windows it marks the area as
// painted and the event would otherwise keep coming.
void AbstractGrid::onPaint(wxPaintEvent&)
{
    // Everything is drawn in the viewport.
    wxPaintDC dc(this);
}

// Painting.

void AbstractGrid::ensureBuffer(int width, int height, bool keepContent)
{
    // The scale differs after the window moves to a screen of another density. A bitmap made for
    // the old scale cannot be reused.
    const double scale = viewport_->GetContentScaleFactor();
    const bool rescaled = backBuffer_.IsOk() && backBuffer_.GetScaleFactor() != scale;
    if (backBuffer_.IsOk() && !rescaled && width <= bufferWidth_ && height <= bufferHeight_)
        return;
    if (rescaled) {
        // Starting again from zero lets the new bitmap take the size asked for instead of the
        // grown one.
        bufferWidth_ = bufferHeight_ = 0;
        keepContent = false;
        dirty_ = true;
    }
    // The allocation only grows, so that resizing does not reallocate per step.
    bufferWidth_ = std::max({bufferWidth_, width, 1});
    // With a buffer of 800 by 600, a view of 500 by 400 returns early above, and one of 900 by 400
    // gives 900 by 600.
    bufferHeight_ = std::max({bufferHeight_, height, 1});
    wxBitmap grown;
    grown.CreateWithDIPSize(wxSize(bufferWidth_, bufferHeight_), scale, 32);
    // Only the used part holds a picture, and the used size is still the old one here, as
    // paintBackBuffer updates it after this call. The block ends both DCs before the bitmaps are
    // reassigned.
    if (keepContent && backBuffer_.IsOk()) {
        wxMemoryDC from(backBuffer_);
        wxMemoryDC to(grown);
        to.Blit(0, 0, usedWidth_, usedHeight_, &from, 0, 0);
    }
    backBuffer_ = grown;
}

void AbstractGrid::onViewportPaint(wxPaintEvent&)
{
    // Created before any return, because a paint event needs its paint DC even when nothing is
    // drawn.
    wxPaintDC paint(viewport_);
    const wxSize size = viewport_->GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    if (updateLock_ > 0 && backBuffer_.IsOk()) {
        // Batched changes: show what was painted last.
        wxMemoryDC old(backBuffer_);
        // The view may have grown since the last paint, so no more than the painted part is
        // copied.
        paint.Blit(0, 0, std::min(size.x, usedWidth_), std::min(size.y, usedHeight_), &old, 0, 0);
        return;
    }
    wxMemoryDC memory;
    // Leaves the buffer selected into memory. While updates are locked it selects nothing, and the
    // IsOk test below then ends the paint.
    paintBackBuffer(memory);
    if (!memory.IsOk() || !backBuffer_.IsOk())
        return;
    // The DC comes back with the view start as its origin and perhaps a clip; both must go, as the
    // copy reads from buffer pixel (0, 0).
    memory.SetLogicalOrigin(0, 0);
    memory.DestroyClippingRegion();
    paint.Blit(0, 0, std::min(size.x, usedWidth_), std::min(size.y, usedHeight_), &memory, 0, 0);
    // A bitmap can be selected into only one DC at a time, so it is let go before the next use.
    memory.SelectObject(wxNullBitmap);
    // What the cells show changed: so may the tip of the one under the pointer.
    refreshHoverTip();
    // The headers are not forced to paint here: on GTK a paint inside a paint
    // handler nests cairo's drawing and can crash it. They were invalidated
    // with the view and are drawn in the same frame.
}

// Brings the back buffer up to date with as little drawing as possible. A dirty grid is drawn
// whole; otherwise the old picture is shifted by the scroll distance, pending cells are redrawn in
// what remains, and only newly exposed strips are drawn in full.
void AbstractGrid::paintBackBuffer(wxMemoryDC& dc)
{
    if (updateLock_ > 0)
        return;
    const wxPoint v = viewStartPixels();
    const wxSize size = viewport_->GetClientSize();
    const int w = size.x;
    const int h = size.y;
    const int dx = v.x - previousViewStart_.x;
    const int dy = v.y - previousViewStart_.y;
    const bool moved = dx != 0 || dy != 0;
    // Scrolled by a whole view or more, nothing of the old picture is left to reuse.
    if (std::abs(dx) >= w || std::abs(dy) >= h || !backBuffer_.IsOk() || usedWidth_ == 0 || usedHeight_ == 0)
        dirty_ = true;

    // Content painted into buffer pixels: the buffer's origin is the view start.
    const auto select = [&] {
        dc.SelectObject(backBuffer_);
        // With the view starting at y 300, content at y 320 lands on buffer row 20.
        dc.SetLogicalOrigin(v.x, v.y);
        const bool disabled = looksDisabled();
        dc.SetBackground(wxBrush(disabled ? look_.disabledBackground.colour() : look_.background.colour()));
        dc.SetTextForeground(disabled ? look_.disabledText.colour() : look_.text.colour());
        dc.SetFont(viewport_->GetFont());
    };
    // An exposed strip: cleared and drawn whole.
    const auto paintFull = [&](const wxRect& rect) {
        // The flag makes paintRect clear the strip and draw each cell in it. The pending set is
        // put back because drawCells empties it, and the flag because later steps still depend on
        // it.
        const bool wasDirty = std::exchange(dirty_, true);
        const ModelSelection pending = pendingCells_;
        paintRect(dc, rect);
        pendingCells_ = pending;
        dirty_ = wasDirty;
    };

    if (dirty_) {
        ensureBuffer(w, h, false);
        usedWidth_ = w;
        // Set before drawing, so that onViewportPaint copies the whole new view.
        usedHeight_ = h;
        select();
        paintRect(dc, wxRect(v.x, v.y, w + 1, h + 1));
    } else {
        const wxSize used(usedWidth_, usedHeight_);
        ensureBuffer(w, h, true);
        select();
        if (moved) {
            // The shift is in buffer pixels, so the origin is zero for the copy. Scrolling down by
            // 20 gives dy 20: the picture moves up 20 and its lowest 20 rows become the exposed
            // strip.
            dc.SetLogicalOrigin(0, 0);
            dc.Blit(-dx, -dy, used.x, used.y, &dc, 0, 0);
            dc.SetLogicalOrigin(v.x, v.y);
        }
        if (!pendingCells_.isEmpty()) {
            // The part visible both before and now, which holds the shifted picture. Pending cells
            // outside it need no separate drawing, as the strips below draw theirs anyway. This
            // relies on previousViewStart_ still holding the old start.
            wxRect covered(previousViewStart_, used);
            covered.Intersect(wxRect(v, size));
            if (!covered.IsEmpty())
                paintRect(dc, covered);
            pendingCells_.clear();
        }
        // With the view at 50, dx 10 and both widths 300, the strip starts at 50 + 300 - 10 = 340.
        // If the view also widened, the old width marks where the shifted picture ends, and the
        // size step below fills in the rest.
        if (dx > 0)
            paintFull(wxRect(v.x + std::min(used.x, w) - dx, v.y, dx, h + 1));
        else if (dx < 0)
            paintFull(wxRect(v.x, v.y, -dx, h + 1));
        if (dy > 0)
            paintFull(wxRect(v.x, v.y + std::min(used.y, h) - dy, w + 1, dy));
        else if (dy < 0)
            paintFull(wxRect(v.x, v.y, w + 1, -dy));
        // A view that became smaller needs only the new used size; one that grew also gets the
        // added strips drawn.
        if (used.x != w || used.y != h) {
            usedWidth_ = w;
            usedHeight_ = h;
            if (w > used.x)
                paintFull(wxRect(v.x + used.x, v.y, w - used.x + 1, h + 1));
            if (h > used.y)
                paintFull(wxRect(v.x, v.y + used.y, w + 1, h - used.y + 1));
        }
    }
    dirty_ = false;
    // Stored last, since the steps above compare with the old start.
    previousViewStart_ = v;
}

// Draws one area given in content coordinates: lines first, then cells over them, then afterPaint
// on top. The background is cleared only when dirty, as otherwise the unchanged cells must stay.
void AbstractGrid::paintRect(wxMemoryDC& dc, const wxRect& rect)
{
    // A new clipping region is intersected with the one in force, so the old one has to be removed
    // first.
    dc.DestroyClippingRegion();
    dc.SetClippingRegion(rect);
    if (dirty_) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(dc.GetBackground());
        dc.DrawRectangle(rect);
    }
    drawGridLines(dc, rect);
    if (dirty_ || !pendingCells_.isEmpty())
        drawCells(dc, rect);
    afterPaint(dc, rect);
    dc.DestroyClippingRegion();
}

void AbstractGrid::drawGridLines(wxDC& dc, const wxRect& rect)
{
    const gui::GridAxis& columns = columnAxis();
    const gui::GridAxis& rows = rowAxis();
    if (columns.count() == 0 || rows.count() == 0)
        return;
    // Lines are filled rectangles without a pen, so their thickness is exactly the axis's line
    // width.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(look_.line.colour()));
    const int columnTotal = columns.totalSize();
    const int rowTotal = rows.totalSize();
    if (const int line = columns.lineWidth(); line > 0) {
        // The lines end with the last row, leaving any empty room below the rows unruled.
        const int height = rowTotal - rect.y;
        // Each line lies just before its item: with width 1 and an item starting at 51 it is drawn
        // at 50. An indexAt result below zero starts at the first item.
        for (int c = std::max(columns.indexAt(rect.x), 0); c < columns.count() && columns.itemStart(c) <= rect.GetRight();
             ++c)
            dc.DrawRectangle(columns.itemStart(c) - line, rect.y, line, height);
        // The loop draws only leading lines, so the one that closes the last column is drawn
        // separately.
        if (columnTotal - line < rect.GetRight())
            dc.DrawRectangle(columnTotal - line, rect.y, line, height);
    }
    if (const int line = rows.lineWidth(); line > 0) {
        const int width = columnTotal - rect.x;
        for (int r = std::max(rows.indexAt(rect.y), 0); r < rows.count() && rows.itemStart(r) <= rect.GetBottom(); ++r)
            dc.DrawRectangle(rect.x, rows.itemStart(r) - line, width, line);
        if (rowTotal - line < rect.GetBottom())
            dc.DrawRectangle(rect.x, rowTotal - line, width, line);
    }
}

// Draws the cells that touch the area: all of them when dirty, otherwise just the pending ones. It
// ends with an empty pending set in both cases.
void AbstractGrid::drawCells(wxDC& dc, const wxRect& rect)
{
    const gui::GridAxis& columns = columnAxis();
    const gui::GridAxis& rows = rowAxis();
    if (columns.count() == 0 || rows.count() == 0)
        return;
    const int firstColumn = std::max(columns.indexAt(rect.x), 0);
    int firstRow = std::max(rows.indexAt(rect.y), 0);
    // A cell spanning down into the view starts above it.
    while (firstRow > 0 && firstRow < rows.count() && rowSpan(firstRow, firstColumn) == 0)
        --firstRow;
    const bool all = dirty_;
    bool done = false;
    if (!paintCache_)
        paintCache_ = std::make_unique<GridPaintCache>(viewport_);
    for (int r = firstRow; !done && r < rows.count() && rows.itemStart(r) <= rect.GetBottom(); ++r) {
        // A span of 0 marks a cell covered by another one's span, so the walk goes left to the
        // cell that owns it. If column 2 spans 3, columns 3 and 4 give 0, and a view starting at
        // column 4 begins with 2.
        int c = firstColumn;
        while (c > 0 && c < columns.count() && columnSpan(r, c) == 0)
            --c;
        for (; c < columns.count() && columns.itemStart(c) <= rect.GetRight(); ++c) {
            // Covered cells are passed over; the owner of the span draws the whole area.
            if (columnSpan(r, c) == 0 || rowSpan(r, c) == 0)
                continue;
            const ModelIndex cell(r, c);
            if (!all && !pendingCells_.contains(cell))
                continue;
            GridCellRenderInfo info;
            fillRenderInfo(info, r, c);
            info.dc = &dc;
            info.paintCache = paintCache_.get();
            wxRect clip = info.cellRect;
            // Keeps a renderer from drawing into neighbouring cells or outside the area being
            // painted.
            clip.Intersect(rect);
            dc.DestroyClippingRegion();
            dc.SetClippingRegion(clip);
            try {
                // An open editor stands over its cell a little in from the
                // left: the old text and the highlight must not show beside it.
                if (editor_ != nullptr && r == currentRow_ && c == currentColumn_) {
                    dc.SetPen(*wxTRANSPARENT_PEN);
                    dc.SetBrush(wxBrush(look_.background.colour()));
                    dc.DrawRectangle(info.cellRect);
                } else {
                    drawCell(info);
                }
            } catch (const std::exception&) {
                // A model row that cannot be read: the cell stays empty and
                // the other cells are still drawn.
                dc.SetPen(*wxTRANSPARENT_PEN);
                dc.SetBrush(wxBrush(look_.background.colour()));
                dc.DrawRectangle(info.cellRect);
            }
            if (!all) {
                pendingCells_.remove(cell);
                // Once the last pending cell is drawn the remaining rows need no visit.
                if (pendingCells_.isEmpty()) {
                    done = true;
                    break;
                }
            }
        }
        if (!all && !done) {
            // Drawing a cell removes just its own entry. The entry for the row as a whole, with
            // column -1, can go only after the row's last visible cell, or the cells further right
            // would be skipped.
            pendingCells_.remove(ModelIndex(r, -1));
            done = pendingCells_.isEmpty();
        }
    }
    dc.DestroyClippingRegion();
    dc.SetClippingRegion(rect);
    // Also drops entries outside the area, which is why callers that draw only a part save the set
    // and restore it.
    pendingCells_.clear();
}

// Draws each cell of an area into the given DC, without lines or background, and restores the
// dirty flag and the pending set so that the next regular paint is unaffected.
void AbstractGrid::drawAllCells(wxDC& dc, const wxRect& rect)
{
    const bool wasDirty = std::exchange(dirty_, true);
    const ModelSelection pending = pendingCells_;
    drawCells(dc, rect);
    pendingCells_ = pending;
    dirty_ = wasDirty;
}

} // namespace zarn::gui::wx
