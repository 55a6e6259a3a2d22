// The CAN message layout view over a CAN-FD frame of 64 bytes with 40
// signals, one of them selected, against Cairo (with Pango for the texts)
// drawing the same picture into an image surface of the same size. Before
// timing, both sides must agree on every cell's centre, on the signal each
// cell centre and 10,000 scattered points hit, and on the band colour in the
// middle of every bit cell. Both sides are timed in real time (drawing).
//   CanMessageView/Repaint  the view's whole repaint onto a 24-bit bitmap:
//                           bands into the pixels through the raster
//                           surface, grid, labels, bit numbers and names
//                           through the DC, the owners of the bits recorded
//   Cairo/Repaint           the same bands, dots, arrows, lines, grid, texts
//                           and outline on a Cairo RGB24 image surface,
//                           the owners worked out bit by bit
//   CanMessageView/HitTests 10,000 hit tests through the view's owner table
//   Cairo/HitTests          the same points: cell by arithmetic, then the
//                           signals searched from the top one down
// A repaint should stay within a frame (16 ms): the case reports its
// median in milliseconds. Needs a display.
//   bench_can_layout --benchmark_filter=Repaint

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "GuiSupport.h"

#include <can/dbc/Database.h>
#include <can/layout/CanMessageLayout.h>
#include <can/view/CanMessagePainter.h>
#include <can/view/CanMessageView.h>

#include <cairo.h>
#include <pango/pangocairo.h>

#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "zarn/domain/CanEndian.h"
#include "zarn/gui/wx/core/SmartColour.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

namespace {
namespace canlayout {

using can::CanMessageLayout;
using can::CanMessagePainter;

// The peer's list, the database frame and the signal count expected of the view all follow this
// value.
constexpr int kSignals = 40;
// An index into the signal list, used for both sides. By the formulas in peerSignals this one is
// little-endian, starts at bit 206 and has 14 bits, so it covers part of byte 25, all of byte 26
// and part of byte 27.
constexpr int kSelected = 17;
constexpr int kHitTests = 10000;
const wxSize kClientSize(520, 900);

// A signal as the peer keeps it: least significant bit, length, byte order.
struct PeerSignal {
    int start = 0;
    int length = 0;
    bool bigEndian = false;
    std::string name;
};

// 40 signals over the 512 bits, every third one big-endian, some overlapping.
std::vector<PeerSignal> peerSignals()
{
    std::vector<PeerSignal> list;
    for (int i = 0; i < kSignals; ++i) {
        PeerSignal s;
        // Starts lie about 12 bits apart while lengths run from 6 to 16, which produces the
        // overlaps. Signal 1 starts at 13 with 11 bits; the last, 39, starts at 468 with 14 and
        // ends at 481, inside the 512 bits.
        s.start = i * 12 + i % 3;
        s.length = 6 + (i * 5) % 11;
        s.bigEndian = i % 3 == 1;
        s.name = (i % 2 == 0 ? "WheelSpeed_" : "Temperature_") + std::to_string(i);
        list.push_back(s);
    }
    return list;
}

// What both sides share: the database behind the view, the view itself, the peer's copy of the
// signals and the points to test. It is made once by windows() and never deleted, so references to
// it stay good for the whole run.
struct Windows {
    sdb::database db;
    // Comes from db, as do the signals the view shows, so db has to outlive the view.
    sdb::frame* frame = nullptr;
    wxFrame* top = nullptr;
    can::CanMessageView* view = nullptr;
    std::vector<PeerSignal> signals;
    std::vector<wxPoint> points;
};

Windows* windows()
{
    // The result is kept even when it is null: without a display, later calls return null again
    // without another attempt.
    static Windows* made = []() -> Windows* {
        if (!vantic::bench::startWx())
            return nullptr;
        auto* w = new Windows;
        w->signals = peerSignals();
        w->frame = w->db.add_network()->add_frame();
        // Gives the frame its 64 bytes; requireSame checks that the view really shows as many
        // rows.
        w->frame->set_dlc(64);
        for (const PeerSignal& s : w->signals) {
            sdb::signal_info info;
            info.name = s.name;
            info.length = static_cast<uint16_t>(s.length);
            info.big_endian = s.bigEndian;
            // A DBC line names a big-endian signal by its most significant bit.
            info.start_bit =
                static_cast<uint16_t>(zarn::motorolaStartBitFromOther(s.start, s.length, s.bigEndian ? 1 : 0));
            w->frame->add_signal()->set_info(info);
        }
        w->top = new wxFrame(nullptr, wxID_ANY, "layout", wxPoint(0, 0), wxDefaultSize);
        w->view = new can::CanMessageView(w->top);
        // The frame's client area and the view are both set to the size of the peer's surface, so
        // that pixel positions mean the same on both sides.
        w->top->SetClientSize(kClientSize);
        w->view->SetSize(kClientSize);
        w->top->Show();
        // The frame is set first, because the selected signal belongs to it.
        w->view->setFrame(w->frame);
        w->view->setSelectedDbcSignal(w->frame->signal_at(kSelected));
        vantic::bench::settleWindows(20);
        // Lays the view out once more after the windows have settled, so the sizes the peer copies
        // from it are the final ones.
        w->view->relayout();
        // A small generator with a fixed seed gives the same points in each run. The unsigned
        // product wraps, and the lowest 8 bits are dropped because they repeat soonest in such a
        // generator.
        uint32_t seed = 12345;
        const auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        // The remainders keep x within 0 to 519 and y within 0 to 899, so every point lies inside
        // the client area.
        for (int i = 0; i < kHitTests; ++i)
            w->points.emplace_back(int(next() % uint32_t(kClientSize.x)), int(next() % uint32_t(kClientSize.y)));
        return w;
    }();
    return made;
}

// The peer: the same geometry and picture, worked out on its own.
class CairoPeer {
public:
    // Copies the view's sizes, margins, colours and font once, then works out cells, bits and hits
    // by itself. A later change to the view's layout would not reach the peer, so it must be built
    // after the view is laid out.
    CairoPeer(const Windows& w)
        : signals_(w.signals), surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kClientSize.x, kClientSize.y)),
          cr_(cairo_create(surface_)), layout_(pango_cairo_create_layout(cr_))
    {
        const CanMessageLayout& view = w.view->layout();
        width_ = view.width();
        contentHeight_ = view.contentHeight();
        offset_ = view.offset();
        smallMargin_ = view.smallMargin();
        largeMargin_ = view.largeMargin();
        colours_ = CanMessagePainter::Colours::of(*w.view);
        PangoFontDescription* font =
            pango_font_description_from_string(w.view->GetFont().GetNativeFontInfoDesc().utf8_str());
        pango_layout_set_font_description(layout_, font);
        pango_font_description_free(font);
        // Measured after the font is set, as the size depends on it. One label stands for the
        // height of all single-line texts.
        labelExtent_ = textSize(label(0));
        // Space kept free at the right of a cell, so that the arrow head does not run into the bit
        // number; four digits are more than the largest number, 511, needs.
        allowance_ = largeMargin_ + textSize("8888").first;
        // Painting order from bottom to top: 0 to 16, 18 to 39, then 17. The selected signal comes
        // last and so covers the others; hitTest walks the same list backwards.
        order_.clear();
        for (int i = 0; i < int(signals_.size()); ++i)
            if (i != kSelected)
                order_.push_back(i);
        order_.push_back(kSelected);
    }
    // Releases in the reverse order of creation: the layout was made from the context, and the
    // context from the surface.
    ~CairoPeer()
    {
        g_object_unref(layout_);
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    // Copying is ruled out because two objects would release the same handles.
    CairoPeer(const CairoPeer&) = delete;
    CairoPeer& operator=(const CairoPeer&) = delete;

    struct Cell {
        int x, y, width, height;
    };
    // Both edges are divided out of the full size, and the width is their difference, so
    // neighbours meet without gaps although the widths vary. With a width of 520, column 0 covers
    // 0 to 57 and is 57 wide, while column 1 ends at 115 and is 58 wide.
    Cell cell(int column, int row) const
    {
        const int x = column * width_ / 9;
        const int y = offset_ + row * contentHeight_ / kRows;
        return {x, y, (column + 1) * width_ / 9 - x, contentHeight_ * (row + 1) / kRows + offset_ - y};
    }

    // The byte and bit of a signal's n-th bit from its least significant one.
    static std::pair<int, int> bitOf(const PeerSignal& s, int n)
    {
        // For a big-endian signal starting at 13, bit 0 lies in byte 1 at bit 5. Bit 3 gives p =
        // 16, hence byte 2 * 1 - 2 = 0 at bit 0: more significant bits go on in the byte before.
        const int p = s.start + n;
        if (!s.bigEndian)
            return {p / 8, p % 8};
        return {2 * (s.start / 8) - p / 8, p % 8};
    }

    void paint()
    {
        // Cleared in each pass, since drawSignal fills in the owners again. The names come last
        // because they read the finished table and must lie on top of bands and grid.
        owners_.fill(-1);
        setColour(colours_.background);
        cairo_paint(cr_);
        for (const int i : order_)
            drawSignal(i);
        drawGrid();
        outlineSelected();
        drawNames();
        // Needed before pixel() reads the surface's memory directly, so that all pending drawing
        // has reached it.
        cairo_surface_flush(surface_);
    }

    int hitTest(int x, int y) const
    {
        // A zero size would divide by zero below. The test for a negative y is needed as well,
        // because integer division rounds towards zero and would put a point just above the
        // content into row 0.
        if (width_ <= 0 || contentHeight_ <= 0 || x < 0 || y - offset_ < 0)
            return -1;
        const int column = x * 9 / width_;
        const int row = (y - offset_) * kRows / contentHeight_;
        // Column 0 holds the byte labels and belongs to no signal. Columns 1 to 8 stand for bits 7
        // down to 0.
        if (column <= 0 || column > 8 || row >= kRows)
            return -1;
        const int bit = 7 - (column - 1);
        // From the top: the selected signal, then the later ones first.
        for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
            const PeerSignal& s = signals_[size_t(*it)];
            for (int n = 0; n < s.length; ++n)
                if (bitOf(s, n) == std::pair{row, bit})
                    return *it;
        }
        return -1;
    }

    std::array<uint8_t, 3> pixel(int x, int y) const
    {
        // The stride is in bytes and may be larger than the row's pixels need. The position is not
        // checked, so callers have to keep it inside the surface.
        const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
        // An RGB24 pixel is a 32-bit word in the machine's byte order with red in bits 16 to 23,
        // so shifting the word works whatever that order is.
        const uint32_t word = reinterpret_cast<const uint32_t*>(row)[x];
        return {uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word)};
    }

private:
    static constexpr int kRows = 64;

    static std::string label(int row) { return "Byte " + std::to_string(row); }
    // Measures by setting the text of the one shared layout, so the previous text is lost.
    // drawText sets its own text each time and does not rely on what was there.
    std::pair<int, int> textSize(const std::string& text)
    {
        pango_layout_set_text(layout_, text.c_str(), int(text.size()));
        int w = 0, h = 0;
        pango_layout_get_pixel_size(layout_, &w, &h);
        return {w, h};
    }
    void drawText(const std::string& text, double x, double y)
    {
        pango_layout_set_text(layout_, text.c_str(), int(text.size()));
        cairo_move_to(cr_, x, y);
        pango_cairo_show_layout(cr_, layout_);
    }
    void setColour(const wxColour& c) { cairo_set_source_rgb(cr_, c.Red() / 255.0, c.Green() / 255.0, c.Blue() / 255.0); }
    // Unlike the overload for wxColour this one passes the alpha on, so a band that is not opaque
    // blends with what was painted below it.
    void setColour(const zarn::Rgba& c)
    {
        cairo_set_source_rgba(cr_, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
    }
    // Tests the vertical position only; a cell that merely touches an edge still counts as shown.
    bool shown(const Cell& c) const { return c.y + c.height >= 0 && c.y <= kClientSize.y; }

    // Draws one signal row by row: the band, then a line through it that starts with a dot at the
    // least significant bit and ends with an arrow head at the most significant one. It also
    // records the owners that drawNames reads afterwards.
    void drawSignal(int i)
    {
        const PeerSignal& s = signals_[size_t(i)];
        const bool selected = i == kSelected;
        const zarn::Rgba colour = CanMessageLayout::signalColour(i, colours_.dark);
        const zarn::Rgba fill = selected ? colours_.selectedFill() : colour;
        // Moves 102/255, or 40 percent, of the way from the foreground to the fill: 0 and 255 give
        // 102, and 255 and 0 give 153.
        const auto mix = [](int a, int b) { return uint8_t(a + (b - a) * 102 / 255); };
        const zarn::Rgba line{mix(colours_.foreground.Red(), fill.red), mix(colours_.foreground.Green(), fill.green),
                              mix(colours_.foreground.Blue(), fill.blue), 255};
        // Bits by row: the lowest and highest bit of the signal in each byte.
        std::array<int, kRows> low{}, high{};
        // 8 and -1 lie outside the bits 0 to 7, so the first bit found replaces both, and a high
        // still below 0 marks a row the signal does not touch.
        low.fill(8);
        high.fill(-1);
        for (int n = 0; n < s.length; ++n) {
            const auto [byte, bit] = bitOf(s, n);
            if (byte < 0 || byte >= kRows)
                continue;
            // The table runs in reading order, with bit 7 at the left: byte 25, bit 7 is entry 200
            // and bit 6 is entry 201. Signals painted later overwrite earlier ones, so an entry
            // ends up with the topmost signal.
            owners_[size_t(byte * 8 + 7 - bit)] = i;
            low[size_t(byte)] = std::min(low[size_t(byte)], bit);
            high[size_t(byte)] = std::max(high[size_t(byte)], bit);
        }
        const auto first = bitOf(s, 0);
        const auto last = bitOf(s, s.length - 1);
        const int l = largeMargin_;
        for (int r = 0; r < kRows; ++r) {
            if (high[size_t(r)] < 0)
                continue;
            // Column 8 minus the bit, so the highest bit gives the left cell of the band and the
            // lowest bit the right one.
            const Cell lc = cell(8 - high[size_t(r)], r);
            const Cell rc = cell(8 - low[size_t(r)], r);
            // Skips drawing only. The owners were recorded above for all rows, shown or not.
            if (!shown(lc))
                continue;
            // The half pixel places the edge on a pixel's centre, where the grid lines run too.
            const double left = lc.x + 0.5;
            const double right = rc.x + rc.width - 1 + 0.5;
            // The selected band fills its cells completely, whereas the others are inset by half a
            // pixel on the left and at the top, and by as much on the right and below.
            if (selected) {
                setColour(fill);
                cairo_rectangle(cr_, lc.x, lc.y, rc.x + rc.width - lc.x, lc.height);
            } else {
                setColour(colour);
                cairo_rectangle(cr_, left, lc.y + 0.5, right - left, lc.height - 1);
            }
            cairo_fill(cr_);
            const int e = lc.height;
            // The line goes through the middle when the text height and margin take more than half
            // the row, and otherwise sits that far above the bottom. With a margin of 2 and a text
            // height of 15 the need is 17.5: a row of 14 puts it at 7.5, a row of 40 at 22.5.
            const double y = l + labelExtent_.second + 0.5 > e * 0.5 ? lc.y + e / 2 + 0.5
                                                                     : lc.y + e - (l + labelExtent_.second + 0.5);
            double rightEnd = right;
            double leftEnd = left;
            setColour(line);
            // Only the row with the least significant bit gets the dot, and the line then ends at
            // the dot's centre instead of the band's edge. In rows between the two ends it runs
            // across the full band.
            if (first == std::pair{r, low[size_t(r)]}) {
                const double cx = rc.x + 3.0 * l;
                cairo_arc(cr_, cx, y, l / 2.0, 0, 2 * std::numbers::pi);
                cairo_fill(cr_);
                rightEnd = cx;
            }
            // The triangle points left, towards the more significant bits. The line stops halfway
            // into it, so it does not stick out beyond the tip.
            if (last == std::pair{r, high[size_t(r)]}) {
                const double apex = lc.x + lc.width - allowance_ - 1;
                cairo_move_to(cr_, apex, y);
                cairo_line_to(cr_, apex + l, y - l / 2.0);
                cairo_line_to(cr_, apex + l, y + l / 2.0);
                cairo_close_path(cr_);
                cairo_fill(cr_);
                leftEnd = apex + l / 2.0;
            }
            cairo_set_line_width(cr_, 1.0);
            cairo_move_to(cr_, leftEnd, y);
            cairo_line_to(cr_, rightEnd, y);
            cairo_stroke(cr_);
        }
    }

    void drawGrid()
    {
        cairo_set_line_width(cr_, 1.0);
        setColour(colours_.grid);
        // Ten lines for nine columns: cell(9, 0).x is the right edge of the last column.
        for (int i = 0; i <= 9; ++i) {
            const double x = cell(i, 0).x + 0.5;
            cairo_move_to(cr_, x, 0);
            cairo_line_to(cr_, x, kClientSize.y - 1 + 1);
        }
        for (int r = 0; r < kRows; ++r) {
            const Cell c = cell(0, r);
            const Cell end = cell(8, r);
            cairo_move_to(cr_, c.x, c.y + 0.5);
            cairo_line_to(cr_, end.x + end.width, c.y + 0.5);
            // Each row draws its upper line only, so the last one has to add the line that closes
            // the grid below.
            if (r == kRows - 1) {
                cairo_move_to(cr_, c.x, c.y + c.height + 0.5);
                cairo_line_to(cr_, end.x + end.width, c.y + c.height + 0.5);
            }
        }
        // All the lines form one path and are stroked together, before the colour changes for the
        // texts.
        cairo_stroke(cr_);
        setColour(colours_.foreground);
        for (int r = 0; r < kRows; ++r) {
            const Cell c = cell(0, r);
            if (!shown(c))
                continue;
            drawText(label(r), c.x + (c.width - labelExtent_.first) / 2, c.y + (c.height - labelExtent_.second) / 2);
            for (int k = 0; k < 8; ++k) {
                const Cell b = cell(k + 1, r);
                // Counts down from left to right, as the cells do: row 25 shows 207 to 200.
                const std::string number = std::to_string(8 * r + 7 - k);
                const int width = textSize(number).first;
                drawText(number, b.x + b.width - 1 - smallMargin_ - width,
                         b.y + b.height - 1 - smallMargin_ - labelExtent_.second);
            }
        }
    }

    // Finds the lowest and highest bit for each row again and frames them. For the selected signal
    // that is columns 1 to 2 in row 25, 1 to 8 in row 26 and 5 to 8 in row 27, collected as one
    // path and stroked once.
    void outlineSelected()
    {
        const PeerSignal& s = signals_[size_t(kSelected)];
        setColour(colours_.highlight);
        cairo_set_line_width(cr_, 1.0);
        for (int r = 0; r < kRows; ++r) {
            int low = 8, high = -1;
            for (int n = 0; n < s.length; ++n)
                if (const auto [byte, bit] = bitOf(s, n); byte == r) {
                    low = std::min(low, bit);
                    high = std::max(high, bit);
                }
            if (high < 0)
                continue;
            const Cell lc = cell(8 - high, r);
            const Cell rc = cell(8 - low, r);
            cairo_rectangle(cr_, lc.x + 0.5, lc.y + 0.5, rc.x + rc.width - lc.x, lc.height);
        }
        cairo_stroke(cr_);
    }

    // Walks the owners in reading order and writes each name where its signal first owns a cell. A
    // signal that others cover completely owns none and gets no name.
    void drawNames()
    {
        std::vector<bool> labelled(signals_.size(), false);
        const wxColour selectedText = zarn::gui::wx::contrastingTextColour(colours_.nameContrast);
        for (int k = 0; k < 512; ++k) {
            const int index = owners_[size_t(k)];
            if (index < 0 || labelled[size_t(index)])
                continue;
            // Marked before the visibility test, so a signal whose first cell is outside the
            // picture is not named further down instead.
            labelled[size_t(index)] = true;
            const int row = k / 8;
            const Cell first = cell(k % 8 + 1, row);
            if (!shown(first))
                continue;
            int runWidth = 0;
            // The name may use the cells that follow in the same row as long as the same signal
            // owns them; an overlapping signal or the row's end cuts it short.
            for (int j = k; j < row * 8 + 8 && owners_[size_t(j)] == index; ++j)
                runWidth += cell(j % 8 + 1, row).width;
            setColour(index == kSelected ? selectedText : colours_.foreground);
            const std::string& name = signals_[size_t(index)].name;
            pango_layout_set_text(layout_, name.c_str(), int(name.size()));
            // Pango takes the width in its own units. The lower limit of 0 matters because -1
            // would mean no limit at all, and a narrow run would then show its full name.
            pango_layout_set_width(layout_, std::max(0, runWidth - 2 * smallMargin_) * PANGO_SCALE);
            pango_layout_set_ellipsize(layout_, PANGO_ELLIPSIZE_END);
            cairo_move_to(cr_, first.x + smallMargin_, first.y + smallMargin_);
            pango_cairo_show_layout(cr_, layout_);
            // Width and ellipsis are put back because textSize and drawText use the same layout,
            // and labels measured later would otherwise be cut.
            pango_layout_set_width(layout_, -1);
            pango_layout_set_ellipsize(layout_, PANGO_ELLIPSIZE_NONE);
        }
    }

    // Members are initialised in the order declared here, and the constructor relies on it: the
    // context needs the surface, and the layout needs the context.
    std::vector<PeerSignal> signals_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
    PangoLayout* layout_;
    int width_ = 0;
    int contentHeight_ = 0;
    int offset_ = 0;
    int smallMargin_ = 0;
    int largeMargin_ = 0;
    CanMessagePainter::Colours colours_;
    std::pair<int, int> labelExtent_;
    int allowance_ = 0;
    std::vector<int> order_;
    // The signal on top at each of the 512 bits in reading order, or -1 for none. It holds the
    // result of the last paint(); hitTest does not use it.
    std::array<int, 512> owners_{};
};

// The view's picture on a bitmap of the client's size, as its repaint draws it.
struct ViewPicture {
    // Keeps a reference, so the windows must outlive it. The bitmap is allocated once and painted
    // over in each pass.
    explicit ViewPicture(Windows& w) : windows(w), bitmap(kClientSize, 24) {}
    void paint() { windows.view->paintBitmap(bitmap); }
    Windows& windows;
    wxBitmap bitmap;
};

// Both sides agree on the cells, on what every cell centre and point hits,
// and on the band in the middle of every bit cell's top.
void requireSame()
{
    // Set only at the very end, so the comparison is made once for all the cases, but one that
    // failed is made again by the next case.
    static bool checked = false;
    if (checked)
        return;
    Windows* w = windows();
    // Everything after this, and the callers that dereference windows(), rely on the pointer not
    // being null.
    vantic::bench::require(w != nullptr, "no display");
    const CanMessageLayout& layout = w->view->layout();
    vantic::bench::require(layout.rows() == 64 && layout.signalCount() == kSignals, "the view does not show the frame");
    CairoPeer peer(*w);
    ViewPicture ours(*w);
    // Both pictures are painted before anything is compared, because the view's owner table, which
    // its hit tests use, is recorded during a repaint.
    ours.paint();
    peer.paint();
    const wxImage image = ours.bitmap.ConvertToImage();
    int cells = 0;
    for (int row = 0; row < 64; ++row) {
        for (int column = 0; column < 9; ++column) {
            const CanMessageLayout::Rect a = layout.cellRect(column, row);
            const CairoPeer::Cell b = peer.cell(column, row);
            vantic::bench::require(a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height,
                                   "cell " + std::to_string(column) + "," + std::to_string(row) + " differs");
            const int cx = a.x + a.width / 2;
            const int cy = a.y + a.height / 2;
            vantic::bench::require(w->view->hitTest(cx, cy) == peer.hitTest(cx, cy),
                                   "the centre of cell " + std::to_string(column) + "," + std::to_string(row) +
                                       " hits different signals");
            const int px = cx;
            // One pixel below the cell's upper edge: past the grid line, and in the middle
            // horizontally, where the vertical lines do not run.
            const int py = a.y + 1;
            // Hits are compared for all cells, colours only for bit cells within the picture; the
            // label column has no band.
            if (column == 0 || py < 0 || py >= kClientSize.y)
                continue;
            const auto theirs = peer.pixel(px, py);
            const uint8_t mine[3] = {image.GetRed(px, py), image.GetGreen(px, py), image.GetBlue(px, py)};
            // Up to 8 steps out of 255 may differ in each channel, as the two sides blend and
            // round with different libraries.
            for (int c = 0; c < 3; ++c)
                vantic::bench::require(std::abs(int(mine[c]) - int(theirs[size_t(c)])) <= 8,
                                       "the band of cell " + std::to_string(column) + "," + std::to_string(row) +
                                           " differs");
            ++cells;
        }
    }
    // Guards against a check that passes because almost nothing was visible: more than 320 bit
    // cells, or 40 full rows, must have been compared.
    vantic::bench::require(cells > 8 * 40, "too few rows shown to compare");
    for (const wxPoint& p : w->points)
        vantic::bench::require(w->view->hitTest(p.x, p.y) == peer.hitTest(p.x, p.y),
                               "point " + std::to_string(p.x) + "," + std::to_string(p.y) + " hits different signals");
    checked = true;
}

// Times each repaint itself, next to the library's own timing, to report a median that a few slow
// frames do not shift. With an even number of samples it takes the upper of the two middle ones:
// of 4, the third.
template <class Paint>
void timeRepaints(benchmark::State& state, Paint&& paint)
{
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        paint();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    // With no samples the counter is 0 rather than a read from an empty vector.
    state.counters["median_ms"] = ms.empty() ? 0.0 : ms[ms.size() / 2];
}

void ViewRepaint(benchmark::State& state)
{
    // Runs before the windows are used, since it creates them and insists that they exist; the
    // other cases start the same way.
    requireSame();
    ViewPicture ours(*windows());
    timeRepaints(state, [&] { ours.paint(); });
    benchmark::DoNotOptimize(ours.windows.view->layout().owners()[0]);
}

void CairoRepaint(benchmark::State& state)
{
    requireSame();
    // Made outside the timing, so creating the surface and the font is not counted, just as the
    // view's bitmap is not.
    CairoPeer peer(*windows());
    timeRepaints(state, [&] { peer.paint(); });
    benchmark::DoNotOptimize(peer.pixel(0, 0));
}

void ViewHitTests(benchmark::State& state)
{
    requireSame();
    const Windows& w = *windows();
    for (auto _ : state) {
        // Adding up the hits and passing the sum on keeps the compiler from dropping calls whose
        // results would otherwise be unused.
        int sum = 0;
        for (const wxPoint& p : w.points)
            sum += w.view->hitTest(p.x, p.y);
        benchmark::DoNotOptimize(sum);
    }
}

void CairoHitTests(benchmark::State& state)
{
    requireSame();
    const Windows& w = *windows();
    // Needs no paint() first: the search uses only the signals, their order and the copied sizes.
    const CairoPeer peer(w);
    for (auto _ : state) {
        int sum = 0;
        for (const wxPoint& p : w.points)
            sum += peer.hitTest(p.x, p.y);
        benchmark::DoNotOptimize(sum);
    }
}

} // namespace canlayout
} // namespace

// Repaints are measured by the wall clock, because CPU time would leave out any waiting during the
// drawing.
BENCHMARK(canlayout::ViewRepaint)->Name("CanMessageView/Repaint")->UseRealTime()->Apply(vantic::bench::fair);
BENCHMARK(canlayout::CairoRepaint)->Name("Cairo/Repaint")->UseRealTime()->Apply(vantic::bench::fair);
BENCHMARK(canlayout::ViewHitTests)->Name("CanMessageView/HitTests")->Apply(vantic::bench::fair);
BENCHMARK(canlayout::CairoHitTests)->Name("Cairo/HitTests")->Apply(vantic::bench::fair);

// The repaint cases use real time and so are paired by the real-time form; the hit tests,
// registered without it, use the plain one.
VANTIC_BENCH_RATIO_REAL("CanMessageView/Repaint", "Cairo/Repaint", "CAN-FD frame repaint, 40 signals");
VANTIC_BENCH_RATIO("CanMessageView/HitTests", "Cairo/HitTests", "10,000 hit tests");
