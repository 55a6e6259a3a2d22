/*
 * Paints one picture of a CAN message: a grid with a row per byte, coloured bands for the signals,
 * an outline for the selected one, and the names on top. Two ways of drawing take turns on the
 * same bitmap, the wxDC for lines and text and the AGG surface for the filled shapes, and only one
 * may hold the bitmap at a time. The pixel steps take the bitmap from the DC, so the caller has to
 * call selectBitmap before it draws with the DC again. Painting the signals also records which
 * signal owns which cell, and the names are placed from that record, so they must come after the
 * fills.
 */
#include <can/view/CanMessagePainter.h>

#include <can/records/CanSignalFit.h>
#include <can/view/CanMessageView.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/text/TextElide.h"

#include <wx/control.h>
#include <wx/graphics.h>

#include <algorithm>
#include <array>
#include <vector>

namespace can {

namespace {

using zarn::raster::AggCanvas;
using Rect = CanMessageLayout::Rect;

zarn::Rgba toRgba(const wxColour& c)
{
    return zarn::Rgba{c.Red(), c.Green(), c.Blue(), c.Alpha()};
}

// The surface writes blue, green, red; GTK's native pixels are red, green,
// blue, so the colours go in with red and blue swapped there.
zarn::Rgba onSurface(const zarn::Rgba& c)
{
    if constexpr (wxNativePixelFormat::RED == 0)
        return zarn::Rgba{c.blue, c.green, c.red, c.alpha};
    else
        return c;
}

// Each channel of a moved by 102/255 (40 %) towards b, alpha too.
zarn::Rgba lineColour(const zarn::Rgba& a, const zarn::Rgba& b)
{
    const auto mix = [](int from, int to) { return static_cast<uint8_t>(from + (to - from) * 102 / 255); };
    // For example, a channel of 200 moved towards 100 gives 200 - 100 * 102 / 255 = 160. The alpha
    // moves towards 255 whatever b's alpha is, so an opaque foreground gives an opaque line.
    return zarn::Rgba{mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue), mix(a.alpha, 255)};
}

} // namespace

CanMessagePainter::Colours CanMessagePainter::Colours::of(const wxWindow& view)
{
    namespace gw = zarn::gui::wx;
    Colours c;
    c.dark = gw::isDarkTheme();
    c.background = view.GetBackgroundColour();
    c.foreground = view.GetForegroundColour();
    c.highlight = gw::systemColour(gw::SystemColour::Highlight);
    c.shade = gw::blendColour(c.background, c.foreground, 0.3);
    c.nameContrast = c.dark ? gw::systemColour(gw::SystemColour::AppWorkspace)
                            : gw::blendColour(c.background, c.foreground, 0.7);
    c.grid = c.dark ? gw::blendColour(c.foreground, c.background, 0.5) : c.foreground;
    return c;
}

zarn::String CanMessagePainter::rowLabel(int row)
{
    return zarn::translate(u"Byte %0").arg(row).str();
}

// Returns the bare name when the signal lies wholly within the given bytes, else the name followed
// by a text on what lies outside. drawNames passes the used bytes, not the rows of the grid: with
// 4 used bytes in 8 rows, a signal in byte 5 gets the text although it is drawn inside the grid.
zarn::String CanMessagePainter::signalLabel(const CanMessageSignalRef& signal, int bytes)
{
    const CanBitRange range = signal.range();
    const CanSignalFit fit = canSignalFit(range.start, range.length, range.order != 0, bytes);
    if (fit.fits())
        return signal.name();
    return zarn::translate(u"%0: %1").arg(signal.name()).arg(fit.outsideText()).str();
}

// Falls back to the bare row number when the whole label and a margin on either side don't fit: a
// label 30 wide with margins of 3 needs a column of at least 36.
zarn::String CanMessagePainter::shownRowLabel(wxDC& dc, int row, int width, int margin)
{
    const zarn::String whole = rowLabel(row);
    if (dc.GetTextExtent(zarn::gui::wx::toWx(whole)).x + 2 * margin <= width)
        return whole;
    return zarn::String::number(row);
}

zarn::Rgba CanMessagePainter::Colours::selectedFill() const noexcept
{
    // Moves each channel about halfway from the highlight to the background: 0 towards 255 gives
    // 128, 255 towards 0 gives 127. The result is opaque.
    const auto mix = [](int h, int a) { return static_cast<uint8_t>(h + (a - h) * 128 / 255); };
    return zarn::Rgba{mix(highlight.Red(), background.Red()), mix(highlight.Green(), background.Green()),
                      mix(highlight.Blue(), background.Blue()), 255};
}

// The order matters: the bitmap has to be in the DC and the font set before any text is measured,
// and the view's geometry is brought up to date before cells are asked for. The owners are cleared
// because fillSignals records them afresh.
CanMessagePainter::CanMessagePainter(wxBitmap& bitmap, CanMessageView& view, CanMessageLayout& layout)
    : bitmap_(bitmap), view_(view), layout_(layout), colours_(Colours::of(view))
{
    dc_.SelectObject(bitmap_);
    dcHoldsBitmap_ = true;
    rows_ = layout_.rows();
    dc_.SetFont(view.GetFont());
    setSolidPen(colours_.foreground);
    dc_.SetBackground(wxBrush(colours_.background));
    dc_.SetTextForeground(colours_.foreground);
    dc_.Clear();

    labelExtent_ = dc_.GetTextExtent(zarn::gui::wx::toWx(rowLabel(0)));
    view.refreshGeometry();
    layout_.clearOwners();
    selectedIndex_ = layout_.selectedIndex();
    // Space kept at the right of a cell for its bit number, measured with four digits, so that the
    // arrow head of a signal's line stays clear of it.
    bitNumberAllowance_ = layout_.largeMargin() + dc_.GetTextExtent(wxS("8888")).x;
}

// Pixel access ends first, then the DC lets go of the bitmap, so that the caller can select it
// into another DC once the painter is gone.
CanMessagePainter::~CanMessagePainter()
{
    endPixels();
    dc_.SelectObject(wxNullBitmap);
}

// Gives the bitmap back to the DC after a pixel step. It does no harm when the DC already holds
// it, so callers needn't know whether the step before really took it away.
void CanMessagePainter::selectBitmap()
{
    endPixels();
    if (!dcHoldsBitmap_)
        dc_.SelectObject(bitmap_);
    dcHoldsBitmap_ = true;
}

void CanMessagePainter::setSolidPen(const wxColour& colour)
{
    dc_.SetPen(wxPen(colour, 1, wxPENSTYLE_SOLID));
}

// Opens the bitmap's memory for the AGG surface, or returns true at once if it is open already.
// The DC has to let go first, as a bitmap can't be drawn on by a DC and accessed raw at the same
// time. On failure the DC stays without the bitmap until selectBitmap is called.
bool CanMessagePainter::beginPixels()
{
    if (pixels_)
        return true;
    dc_.SelectObject(wxNullBitmap);
    dcHoldsBitmap_ = false;
    if (!bitmap_.IsOk())
        return false;
    pixels_.emplace(bitmap_);
    if (!*pixels_) {
        pixels_.reset();
        return false;
    }
    wxNativePixelData::Iterator first(*pixels_);
    // The surface draws straight into the bitmap's memory and owns none of it. The row stride is
    // passed on as it is, since rows may be padded or stored from the bottom up.
    surface_.attach(reinterpret_cast<uint8_t*>(first.m_ptr), pixels_->GetWidth(), pixels_->GetHeight(),
                    pixels_->GetRowStride(), AggCanvas::Format::Bgr24);
    return true;
}

// The surface is detached before the pixel data goes, or it would point into memory no longer open
// to it. Calling this with nothing open is fine.
void CanMessagePainter::endPixels() noexcept
{
    surface_.detach();
    pixels_.reset();
}

void CanMessagePainter::drawText(const wxString& text, int x, int y)
{
    // Straight through the DC's graphics context: the DC's own DrawText
    // measures every text once more for its bounding box, which no one reads.
    if (wxGraphicsContext* gc = dc_.GetGraphicsContext())
        gc->DrawText(text, x, y);
    else
        dc_.DrawText(text, x, y);
}

bool CanMessagePainter::rowShown(const Rect& row) const noexcept
{
    // A row that is only partly in view counts as shown; one wholly above or below the bitmap
    // doesn't.
    return row.bottom() >= 0 && row.y <= bitmap_.GetHeight();
}

// Shades the rows past the used bytes, then paints the signals. With 4 used bytes in 8 rows, rows
// 4 to 7 are shaded. The shading goes first because it needs the DC, which loses the bitmap in
// beginPixels.
void CanMessagePainter::fillSignals()
{
    const int used = layout_.usedBytes();
    if (used < rows_) {
        // Without a pen the shaded rows get no border of their own; the solid pen is put back
        // afterwards.
        dc_.SetPen(*wxTRANSPARENT_PEN);
        dc_.SetBrush(wxBrush(colours_.shade));
        for (int r = std::max(0, used); r < rows_; ++r) {
            const Rect row = cellRect(0, r);
            dc_.DrawRectangle(layout_.left(), row.y, layout_.width(), row.height);
        }
        setSolidPen(colours_.foreground);
    }
    if (!beginPixels())
        return;
    // Where signals overlap, the later one in the paint order covers the earlier.
    for (const int index : layout_.paintOrder())
        insertSignalIndex(index);
    endPixels();
}

// Paints one signal byte by byte: the band over its cells, then a thin line through the band with
// a dot at the start bit and an arrow head at the last bit. In the bytes between, the line runs
// from edge to edge, so that the pieces read as one signal.
void CanMessagePainter::insertSignalIndex(int index)
{
    const zarn::Rgba colour = CanMessageLayout::signalColour(index, colours_.dark);
    const CanBitRange range = layout_.signalAt(index).range();
    const bool selected = index == selectedIndex_;
    const zarn::Rgba fill = selected ? colours_.selectedFill() : colour;
    const zarn::Rgba line = lineColour(toRgba(colours_.foreground), fill);
    const int l = layout_.largeMargin();
    const int textHeight = labelExtent_.y;
    const int32_t last = range.lastBit();
    // Bits past the grid's edges are drawn nowhere: where the signal runs out
    // of the grid its line ends in a head pointing the way its bits go on.
    const CanSignalFit outside = canSignalFit(range.start, range.length, range.order != 0, rows_);

    for (int r = 0; r < rows_; ++r) {
        const CanBitRange part = range.intersect(r);
        if (part.length <= 0)
            continue;
        // The column sums below hold only within one byte. A part of 4 bits from bit 6 would reach
        // from byte 0 into byte 1 and throws; paintBitmap catches and logs it.
        if (part.start / 8 != (part.start + part.length - 1) / 8)
            throw zarn::InternalException(zarn::String(u"insertSignalIndex: Can't handle multi-byte ranges"));
        // Recorded before the test for visibility, so that rows scrolled out of view have their
        // owners too.
        layout_.recordOwners(index, part);

        // Column 0 holds the row label and columns 1 to 8 hold bits 7 to 0, so bit b of row r lies
        // in column 8r - b + 8. The left cell belongs to the part's top bit and the right cell to
        // its lowest: bits 10 to 13 in row 1 give columns 3 and 6.
        const Rect lc = cellRect(8 * r - part.start - part.length + 9, r);
        const Rect rc = cellRect(8 * r - part.start + 8, r);
        if (!rowShown(lc) || surface_.isEmpty())
            continue;
        // The added 0.5 puts the coordinates on pixel centres, which keeps one-pixel lines sharp
        // on an anti-aliased surface.
        const double bandLeft = lc.x + 0.5;
        const double bandRight = rc.right() - 1 + 0.5;
        if (selected) {
            surface_.fillRect(AggCanvas::Rect{lc.x, lc.y, rc.right() - lc.x, lc.height}, onSurface(fill));
        } else {
            const double top = lc.y + 0.5;
            const double bottom = lc.bottom() - 1 + 0.5;
            const std::array<AggCanvas::PointD, 4> band{
                {{bandLeft, top}, {bandRight, top}, {bandRight, bottom}, {bandLeft, bottom}}};
            surface_.fillPolygon(band, onSurface(colour));
        }

        // Above the bit numbers when the row is tall enough, else through its middle.
        const int e = lc.height;
        // With a margin of 5 and text 11 high, the numbers need 16.5. A row 40 high has room, and
        // the line lies 23.5 below its top; in a row 30 high 16.5 is more than half, and the line
        // goes at 15.5.
        const double lineY =
            l + textHeight + 0.5 > e * 0.5 ? lc.y + e / 2 + 0.5 : lc.y + e - (l + textHeight + 0.5);
        double rightEnd = bandRight;
        double leftEnd = bandLeft;
        // The bits before byte 0 follow bit 7 of byte 0, those past the last
        // row its top bit (little-endian) or its bit 0 (big-endian).
        const bool topBitInRow = part.start + part.length == 8 * r + 8;
        const bool lastRow = r == rows_ - 1;
        const bool outOfTop = outside.before > 0 && r == 0 && topBitInRow;
        const bool outOfBottomLeft = outside.after > 0 && lastRow && range.order == 0 && topBitInRow;
        const bool outOfBottomRight = outside.after > 0 && lastRow && range.order != 0 && part.start == 8 * r;
        // A triangle based on the line, as wide as the large margin and as tall, pointing up or
        // down.
        const auto outwardHead = [&](double x, bool up) {
            const double tip = up ? lineY - l : lineY + l;
            const std::array<AggCanvas::PointD, 3> head{{{x, tip}, {x - l / 2.0, lineY}, {x + l / 2.0, lineY}}};
            surface_.fillPolygon(head, onSurface(line));
        };
        if (outOfTop || outOfBottomLeft) {
            // The line is drawn in by one margin, so that the head stays within the band and the
            // line meets the middle of its base.
            leftEnd = bandLeft + l;
            outwardHead(leftEnd, outOfTop);
        }
        if (outOfBottomRight) {
            rightEnd = bandRight - l;
            outwardHead(rightEnd, false);
        }
        // The dot marks the start bit. The line ends at its centre, even if a head had already
        // moved that end.
        if (part.start == range.start) {
            const double cx = rc.x + 3.0 * l;
            surface_.fillEllipse(cx, lineY, l / 2.0, l / 2.0, onSurface(line));
            rightEnd = cx;
        }
        if (part.start + part.length - 1 == last) {
            // The arrow's tip lies just left of the space kept for the bit number and points left.
            // The line begins halfway into the head, so that its end doesn't blunt the tip.
            const double apex = lc.right() - bitNumberAllowance_ - 1;
            const std::array<AggCanvas::PointD, 3> arrow{
                {{apex, lineY}, {apex + l, lineY - l / 2.0}, {apex + l, lineY + l / 2.0}}};
            surface_.fillPolygon(arrow, onSurface(line));
            leftEnd = apex + l / 2.0;
        }
        const std::array<AggCanvas::PointD, 2> stroke{{{leftEnd, lineY}, {rightEnd, lineY}}};
        surface_.strokePolygon(stroke, false, 1.0, onSurface(line));
    }
}

void CanMessagePainter::drawGrid()
{
    namespace gw = zarn::gui::wx;
    const int top = layout_.top();
    // Nine columns have ten edges; column 9 is asked for its left edge only, which closes the grid
    // on the right. The + 1 is there because DrawLine leaves out its end point.
    for (int i = 0; i <= 9; ++i) {
        const int x = cellRect(i, 0).x;
        dc_.DrawLine(x, top, x, top + layout_.height() + 1);
    }
    dc_.SetTextForeground(colours_.foreground);
    for (int r = 0; r < rows_; ++r) {
        const Rect label = cellRect(0, r);
        const int right = cellRect(8, r).right();
        dc_.DrawLine(label.x, label.y, right, label.y);
        // Each row draws its top line only, as its bottom is the top of the next; the last row has
        // to draw both.
        if (r == rows_ - 1)
            dc_.DrawLine(label.x, label.bottom(), right, label.bottom());
        if (!rowShown(label))
            continue;
        // Whole labels line up as row 0's would; a short one is centred on its own.
        const wxString shown = gw::toWx(shownRowLabel(dc_, r, label.width, layout_.smallMargin()));
        const int shownWidth = shown == gw::toWx(rowLabel(r)) ? labelExtent_.x : dc_.GetTextExtent(shown).x;
        drawText(shown, label.x + (label.width - shownWidth) / 2, label.y + (label.height - labelExtent_.y) / 2);
        for (int k = 0; k < 8; ++k) {
            const Rect cell = cellRect(k + 1, r);
            // Bits count down from left to right: in row 2 they run from 23 to 16.
            const int bit = 8 * r + 7 - k;
            const int width = view_.bitNumberWidth(dc_, bit);
            drawText(wxString::Format(wxS("%d"), bit), cell.right() - 1 - layout_.smallMargin() - width,
                         cell.bottom() - 1 - layout_.smallMargin() - labelExtent_.y);
        }
    }
}

// Runs after the grid so that the outline covers the grid lines around the selected signal. Each
// byte gets a closed box of its own. If nothing is selected, the DC keeps the bitmap.
void CanMessagePainter::outlineSelected()
{
    const int chosen = selectedIndex_;
    if (chosen < 0 || !beginPixels())
        return;
    const CanBitRange range = layout_.signalAt(chosen).range();
    const zarn::Rgba colour = onSurface(toRgba(colours_.highlight));
    for (int r = 0; r < rows_; ++r) {
        const CanBitRange part = range.intersect(r);
        if (part.length <= 0)
            continue;
        const Rect lc = cellRect(8 * r - part.start - part.length + 9, r);
        const Rect rc = cellRect(8 * r - part.start + 8, r);
        if (!rowShown(lc))
            continue;
        const double left = lc.x + 0.5;
        // Unlike the band, the box goes on to the cell's right and lower edges, where the grid
        // lines lie.
        const double right = rc.right() + 0.5;
        const double top = lc.y + 0.5;
        const double bottom = lc.bottom() + 0.5;
        const std::array<AggCanvas::PointD, 4> box{{{left, top}, {right, top}, {right, bottom}, {left, bottom}}};
        surface_.strokePolygon(box, true, 1.0, colour);
    }
    endPixels();
}

// Writes each signal's name once, in the first cell it owns, reading rows from the top and cells
// from the left. The owners come from insertSignalIndex, so a cell covered by another signal
// counts for the one recorded there.
void CanMessagePainter::drawNames()
{
    namespace gw = zarn::gui::wx;
    if (!layout_.hasSource())
        return;
    const auto& owners = layout_.owners();
    const int chosen = selectedIndex_;
    const wxColour selectedText = gw::contrastingTextColour(colours_.nameContrast);
    std::vector<bool> labelled(static_cast<std::size_t>(std::max(0, layout_.signalCount())), false);
    const int margin = layout_.smallMargin();
    for (int k = 0; k < CanMessageLayout::kOwnerCount; ++k) {
        const int index = owners[static_cast<std::size_t>(k)];
        if (index < 0 || static_cast<std::size_t>(index) >= labelled.size() || labelled[static_cast<std::size_t>(index)])
            continue;
        // Marked before the test for visibility: if the first cell is scrolled out of view, the
        // name isn't moved to a later row.
        labelled[static_cast<std::size_t>(index)] = true;
        const int row = k / 8;
        const int end = row * 8 + 8;
        // The place k counts cells as shown, not bit numbers: k = 10 is row 1, column 3, which
        // holds bit 13.
        const Rect first = cellRect(k % 8 + 1, row);
        if (!rowShown(first))
            continue;
        // The name may use the unbroken run of cells with the same owner, up to the end of the
        // row. Three cells of 20 with margins of 3 leave 54; a longer name is shortened on the
        // right.
        int runWidth = 0;
        for (int j = k; j < end && owners[static_cast<std::size_t>(j)] == index; ++j)
            runWidth += cellRect(j % 8 + 1, row).width;
        const wxString shown = gw::toWx(gw::elidedRight(signalLabel(layout_.signalAt(index), layout_.usedBytes()),
                                                        std::max(0, runWidth - 2 * margin), dc_));
        dc_.SetTextForeground(index == chosen ? selectedText : colours_.foreground);
        drawText(shown, first.x + margin, first.y + margin);
    }
    dc_.SetTextForeground(colours_.foreground);
}

} // namespace can
