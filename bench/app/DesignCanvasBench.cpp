// Dragging a gauge on the Design page's canvas at 200 % zoom with snapping on:
// every step crosses a grid line, moves the gauge and is timed to the end of
// the window's repaint of what changed. Pages of 50 and of 500 gauges (the
// palette's kinds in turn); the median and 95th percentile of a step are
// reported as counters. Both sides are timed in real time: the step waits
// for the toolkit's painting.
//   DesignCanvas/SnappedDrag  the canvas: the gauge moved, the page picture
//                             rendered again where it changed, that part of
//                             the window repainted with the selection
//                             outline and handles
//   Cairo/PageRedraw          a window of the same size that draws the same
//                             gauges (their bars, frames, shapes and texts,
//                             at the same zoom) through Cairo in its paint
//                             handler: each step moves the gauge and
//                             repaints where it was and is, drawing there
//                             the gauges that reach into it, the outline and
//                             the handles

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "GuiSupport.h"
#include <cairo.h>

#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/graphics.h>

#include <opalite5/Identifiers.h>
#include <screens/gauges/BarBaseGauge.h>
#include <screens/gauges/Gauge.h>
#include <screens/gauges/GaugeFactory.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/GaugeRoot.h>
#include <screens/gauges/ShapeGauge.h>
#include <screens/gauges/TextBaseGauge.h>
#include <screens/gauges/WarningGauge.h>
#include <screens/pages/Screen.h>
#include <screens/pages/ScreenPage.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include "document/DocumentParts.h"
#include "design/ScreenPanel.h"
#include "help/HelpIdentifiers.h"
#include "settings/ThemeColours.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/drag/DragEventHandler.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace {

using DesignCanvasClock = std::chrono::steady_clock;
// Page pixels times this give window pixels, so one grid cell of 10 is 20 pixels of pointer
// travel. The Cairo window uses the same factor, which keeps the two sides comparable.
constexpr double kDesignCanvasZoom = 2.0;
constexpr int kDesignCanvasGrid = 10;
const int kDesignCanvasSteps = vantic::bench::scaled(200, 4);

// The page's gauges: the palette's kinds in turn, in a grid of cells.
std::vector<GaugeRect> designCanvasCells(int count, int width, int height)
{
    // Finds the smallest column count whose grid is at least as wide in proportion as the page,
    // which keeps cells near square. For 50 gauges on a 480 by 320 page, 8 columns give 64 * 320 =
    // 20480, below 50 * 480 = 24000, and 9 give 25920, so it stops at 9.
    int columns = 1;
    while (columns * columns * height < count * width)
        ++columns;
    // Rounds up so that a partly filled last row still has its place: 50 gauges in 9 columns need
    // (50 + 8) / 9 = 6 rows.
    const int rows = (count + columns - 1) / columns;
    const int cellWidth = width / columns;
    const int cellHeight = height / rows;
    std::vector<GaugeRect> cells;
    // A margin of 2 on each side keeps neighbours 4 pixels apart. The first cell therefore starts
    // at x = 2, off the grid of 10. The lower bound of 2 keeps a box from vanishing when the cells
    // get tiny.
    for (int i = 0; i < count; ++i)
        cells.emplace_back((i % columns) * cellWidth + 2, (i / columns) * cellHeight + 2, std::max(cellWidth - 4, 2),
                           std::max(cellHeight - 4, 2));
    return cells;
}

// Sorts the caller's vector in place, so the order in which the steps ran is lost afterwards.
void designCanvasSummary(benchmark::State& state, std::vector<double>& steps)
{
    // Without this an empty vector would be indexed, and size() - 1 below would wrap round to a
    // huge number.
    if (steps.empty())
        return;
    std::sort(steps.begin(), steps.end());
    // An even count takes the upper of the two middle values: of 200 steps, index 100, the 101st
    // smallest.
    state.counters["median_us"] = steps[steps.size() / 2];
    // The integer product picks the rank: 200 * 95 / 100 = 190, the 191st smallest of 200 steps.
    state.counters["p95_us"] = steps[std::min(steps.size() - 1, steps.size() * 95 / 100)];
    state.counters["gauges"] = static_cast<double>(state.range(0));
}

// A setup of display 7 with one page of the given number of gauges, shown in
// the canvas at 200 %, its first gauge selected and pressed for a drag.
struct DesignCanvasDocument {
    // The factory holds a pointer to this only while the constructor runs. Declared before the
    // setup, it would also be destroyed after it, as would the history that the setup is given.
    ProgramDocumentParts parts;
    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> setup;
    std::vector<GaugeRect> cells;
    wxFrame* frame = nullptr;
    vantic::design::ScreenPanel* panel = nullptr;
    // Screen position of the press. Each move is given as an offset from this point and not from
    // the last move, so offsets don't add up over the steps.
    wxPoint start;
    bool right = false;

    // The order matters: the parts are installed before the setup is made, the page is filled
    // before the panel shows it, and the window is shown and settled before page positions are
    // turned into window positions for the press.
    explicit DesignCanvasDocument(int count)
    {
        setupparts::SetupPartsFactory::install(&parts);
        setup = SetupModel::createNew(7);
        vantic::bench::require(setup != nullptr, "setup made");
        setup->setUndoHandler(&history);
        auto& screen = dynamic_cast<Screen&>(setup->screen());
        ScreenPage& page = *screen.page(screen.pageIds().front());
        const Screen::Size size = screen.screenSize();
        cells = designCanvasCells(count, int(size.width), int(size.height));
        std::vector<uint16_t> kinds;
        // Collects the codes from 1 to 255 that the factory has a row for, leaving out the group
        // code, so the page holds single gauges only.
        for (uint16_t code = 1; code < 256; ++code)
            if (code != GaugeFactory::kGroupCode && GaugeFactory::findRow(code) != nullptr)
                kinds.push_back(code);
        {
            // One undo scope spans the making of all the gauges. It is closed before the history
            // is cleared below, so the run starts with none of these entries.
            SetupUndoScope scope(*setup, zarn::String(u"Gauges"));
            for (size_t i = 0; i < cells.size(); ++i) {
                const zarn::RCPtr<SetupItem> item = page.item()->insertItem(TID_GAUGE, -1);
                std::shared_ptr<Gauge> gauge =
                    GaugeFactory::createGauge(&page.gaugeModel(), item, kinds[i % kinds.size()]);
                gauge->create(cells[i]);
                // The gauge joins the page's model directly under its root, after it has been
                // given its cell.
                page.gaugeModel().appendAndRenumber(gauge, *page.gaugeModel().root());
            }
            scope.close();
        }
        history.clear();
        vantic::help::registerHelpIdentifiers();
        vantic::settings::defineThemeColours();
        // The 40 extra pixels leave a margin of 20 on each side of the zoomed page, matching the
        // offset of 20, 20 passed to setZoom.
        const wxSize client(int(size.width * kDesignCanvasZoom) + 40, int(size.height * kDesignCanvasZoom) + 40);
        frame = new wxFrame(nullptr, wxID_ANY, "Design canvas");
        frame->SetClientSize(client);
        panel = new vantic::design::ScreenPanel(frame);
        panel->SetSize(client);
        panel->setSetup(setup);
        panel->setZoom(kDesignCanvasZoom, 20, 20);
        panel->selection().setSnapEnabled(true);
        panel->selection().setGridSize(kDesignCanvasGrid);
        frame->Show();
        vantic::bench::settleWindows(4);
        // The drag takes ours in the first cell, away from the page's right edge.
        std::shared_ptr<Gauge> first;
        // Looks the gauge up by its box, which is unique because no two cells share a position. A
        // gauge that didn't keep the box it was created with would fail the check below.
        for (const auto& gauge : page.gaugeModel().gauges())
            if (gauge->rect() == cells.front())
                first = gauge;
        vantic::bench::require(first != nullptr, "first gauge found");
        const GaugeRect rect = first->rect();
        // The selection is emptied first so that this gauge is its sole member; moved() and every
        // later step rely on it being the current one.
        panel->selection().clear();
        panel->selection().add(first);
        // The grip is the middle of the gauge in window pixels, so the press lands on the gauge
        // itself at whatever zoom and offset the view has.
        const wxRect shown = panel->view().pageToWindow(wxRect(rect.x, rect.y, rect.width, rect.height));
        const wxPoint grip = shown.GetPosition() + wxPoint(shown.width / 2, shown.height / 2);
        wxMouseEvent press(wxEVT_LEFT_DOWN);
        press.SetPosition(grip);
        press.SetEventObject(panel);
        // ProcessEvent runs the handlers before it returns, so the panel's state can be checked on
        // the next line without an event loop.
        panel->GetEventHandler()->ProcessEvent(press);
        vantic::bench::require(panel->isMoving(), "gauge pressed");
        // The drag calls take screen positions while the press took a window position, hence the
        // conversion.
        start = panel->ClientToScreen(grip);
        panel->dragStarted(start);
        // Takes the pointer to this object's parts out of the factory again, so that a second
        // document can install its own.
        setupparts::SetupPartsFactory::install(nullptr);
    }

    // One grid cell right, then back: each step crosses a grid line.
    Gauge& moved() const { return *panel->selection().current(); }
    void step()
    {
        // Flips between an offset of 20 window pixels and none, so the gauge goes back and forth
        // and never wanders over the page, however many steps are run.
        right = !right;
        const int before = moved().rect().x;
        panel->dragMoved(start + wxPoint(right ? int(kDesignCanvasGrid * kDesignCanvasZoom) : 0, 0));
        // Update paints the invalid area before returning. Without it the repaint would wait for
        // the event loop and fall outside the timed step.
        panel->Update();
        // The x must change and be a multiple of 10. The gauge starts at x = 2, so a drag that
        // merely added the offset would give 12 and fail here.
        vantic::bench::require(moved().rect().x != before && moved().rect().x % kDesignCanvasGrid == 0,
                               "snapped move");
        // The step was rendered and painted, not left for later.
        vantic::bench::require(!panel->isImageDirty(), "moved gauge rendered");
        // Keeps the undo history from growing through a long run, which could make later steps
        // cost more than early ones.
        if (history.entryCount() > 64)
            history.clear();
    }
};

// Builds the document for a size on first use and keeps it for the life of the process. The count
// decides only between the two slots: once a slot is filled, another count on the same side of 50
// gets the existing document.
DesignCanvasDocument& designCanvasDocument(int count)
{
    static DesignCanvasDocument* small = nullptr;
    static DesignCanvasDocument* large = nullptr;
    DesignCanvasDocument*& document = count <= 50 ? small : large;
    if (document == nullptr)
        document = new DesignCanvasDocument(count);
    return *document;
}

// A window of the canvas's size that Cairo draws the same gauges into.
class DesignCanvasCairoWindow : public wxWindow {
public:
    // One gauge as the peer draws it: its kind's shapes over its box, in
    // page pixels, with its colours and text.
    struct Item {
        // Groups gauge classes by how they are drawn. Frame is the fallback for a class that
        // designCanvasItems doesn't recognise.
        enum class Kind { TriangleBar, SquareBar, Text, Message, Warning, Shape, Frame };
        Kind kind = Kind::Frame;
        bool vertical = false;
        bool ellipse = false;
        double radius = 0;
        GaugeRect rect;
        // These three colours are defaults. Text, message and frame items keep them, because
        // designCanvasItems sets colours only for bars, warnings and shapes.
        zarn::Rgba line{200, 200, 200, 255};
        zarn::Rgba fill{60, 120, 200, 255};
        zarn::Rgba back{20, 20, 20, 255};
        std::string text;
        double fontSize = 12;
    };

    DesignCanvasCairoWindow(wxWindow* parent, const wxSize& size, std::vector<Item> items, zarn::Rgba page,
                            GaugeSize pageSize)
        : wxWindow(parent, wxID_ANY, wxDefaultPosition, size), items_(std::move(items)), page_(page),
          pageSize_(pageSize)
    {
        // With this style the toolkit doesn't erase the background, so onPaint has to cover the
        // whole update area itself.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &DesignCanvasCairoWindow::onPaint, this);
    }

    // The first item a grid cell right, or back; the window repaints where it was and is.
    void step()
    {
        // Taken before the box changes; otherwise the old position would not be repainted and a
        // ghost of the gauge would stay.
        const wxRect before = shown(items_.front().rect);
        // Removing the current shift gives the resting x. From 2 the gauge goes to 12, then 12 -
        // 10 = 2 is home again, so the steps alternate without drift.
        const int home = items_.front().rect.x - shift_;
        shift_ = shift_ == 0 ? kDesignCanvasGrid : 0;
        items_.front().rect.x = home + shift_;
        // One rectangle covers both positions, so a single paint clears the old place and draws
        // the new one.
        RefreshRect(before.Union(shown(items_.front().rect)), false);
        Update();
        // onPaint sets the flag and the next line clears it, so a step passes only if a paint has
        // happened since the step before.
        vantic::bench::require(painted_, "cairo page painted");
        painted_ = false;
    }

private:
    // Window pixels of a page box, with its outline, handles and text's reach.
    static wxRect shown(const GaugeRect& r)
    {
        // Must agree with the translation and scale in onPaint. A box at 2, 2 of 49 by 49 becomes
        // 24, 24 of 98 by 98, and with the 12 pixels added all round 12, 12 of 122 by 122.
        return wxRect(int(20 + r.x * kDesignCanvasZoom), int(20 + r.y * kDesignCanvasZoom),
                      int(r.width * kDesignCanvasZoom), int(r.height * kDesignCanvasZoom))
            .Inflate(12);
    }
    static void colour(cairo_t* cr, const zarn::Rgba& c)
    {
        // Alpha is dropped: everything is drawn opaque.
        cairo_set_source_rgb(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0);
    }
    static void roundedBox(cairo_t* cr, const GaugeRect& r, double radius)
    {
        // The radius is capped at half the shorter side so that opposite corners can't overlap: a
        // box of 40 by 10 with radius 8 uses 5.
        const double x = r.x, y = r.y, w = r.width, h = r.height, q = std::min({radius, w / 2, h / 2});
        // Starts afresh, so no line is drawn from an earlier current point to the first arc. Cairo
        // itself joins the four arcs with the straight sides. Only the path is made here; the
        // caller fills and strokes it.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + w - q, y + q, q, -M_PI / 2, 0);
        cairo_arc(cr, x + w - q, y + h - q, q, 0, M_PI / 2);
        cairo_arc(cr, x + q, y + h - q, q, M_PI / 2, M_PI);
        cairo_arc(cr, x + q, y + q, q, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
    }
    void drawItem(cairo_t* cr, const Item& item) const
    {
        const GaugeRect& r = item.rect;
        // Insets the box by half a line width so that the outline stays inside it. For a box from
        // 2 to 12, the line centres lie at 2.5 and 11.5 and the stroke covers exactly 2 to 12.
        const double x = r.x + 0.5, y = r.y + 0.5, w = r.width - 1, h = r.height - 1;
        switch (item.kind) {
        case Item::Kind::TriangleBar:
        case Item::Kind::SquareBar: {
            const bool triangle = item.kind == Item::Kind::TriangleBar;
            // Only lays down the path. Filling and stroking consume it, so it is called again for
            // the background, the bar and the border.
            auto outline = [&] {
                if (!triangle) {
                    cairo_rectangle(cr, x, y, w, h);
                    return;
                }
                // A right-angled triangle that rises from the bottom left corner to full height at
                // the right edge.
                cairo_move_to(cr, x, y + h);
                cairo_line_to(cr, x + w, y + h);
                cairo_line_to(cr, x + w, y);
                cairo_close_path(cr);
            };
            colour(cr, item.back);
            outline();
            cairo_fill(cr);
            // The clip can only be widened again by restoring, so the pair confines it to the
            // filled part of this bar.
            cairo_save(cr);
            // Bars are shown half full: the lower half of a vertical one, the left half of a
            // horizontal one. Clipping the outline to that half also gives the triangle its
            // slanted edge.
            if (item.vertical)
                cairo_rectangle(cr, x, y + h / 2, w, h / 2);
            else
                cairo_rectangle(cr, x, y, w / 2, h);
            cairo_clip(cr);
            colour(cr, item.fill);
            outline();
            cairo_fill(cr);
            cairo_restore(cr);
            colour(cr, item.line);
            // Three scale lines at the quarters. They stay in the path, so the stroke below draws
            // them together with the outline.
            for (int i = 1; i < 4; ++i) {
                if (item.vertical) {
                    cairo_move_to(cr, x, y + h * i / 4);
                    cairo_line_to(cr, x + w, y + h * i / 4);
                } else {
                    cairo_move_to(cr, x + w * i / 4, y);
                    cairo_line_to(cr, x + w * i / 4, y + h);
                }
            }
            outline();
            cairo_stroke(cr);
            break;
        }
        case Item::Kind::Warning:
        case Item::Kind::Shape:
            if (item.ellipse) {
                cairo_save(cr);
                cairo_translate(cr, x + w / 2, y + h / 2);
                // A unit circle is stretched to the box. The minimum of 0.5 matters for a box one
                // pixel wide, where w is 0: a scale of zero would put the Cairo context into an
                // error state.
                cairo_scale(cr, std::max(w / 2, 0.5), std::max(h / 2, 0.5));
                cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
                // Restored before stroking, so the line isn't stretched along with the circle. The
                // path survives, as it is not part of the saved state.
                cairo_restore(cr);
            } else if (item.radius > 0) {
                roundedBox(cr, {r.x, r.y, r.width, r.height}, item.radius);
            } else {
                cairo_rectangle(cr, x, y, w, h);
            }
            colour(cr, item.fill);
            // Keeps the path for the stroke that follows.
            cairo_fill_preserve(cr);
            colour(cr, item.line);
            cairo_stroke(cr);
            break;
        case Item::Kind::Message:
            cairo_rectangle(cr, x, y, w, h);
            colour(cr, item.back);
            cairo_fill_preserve(cr);
            colour(cr, item.line);
            cairo_stroke(cr);
            cairo_set_font_size(cr, item.fontSize);
            colour(cr, item.fill);
            // Cairo places text by its baseline, so the first line sits one font size below the
            // top and the second two. In a box 48 high the size is 16 and the baselines lie at 17
            // and 33.
            cairo_move_to(cr, r.x + 1, r.y + 1 + item.fontSize);
            cairo_show_text(cr, item.text.c_str());
            cairo_move_to(cr, r.x + 1, r.y + 1 + 2 * item.fontSize);
            cairo_show_text(cr, item.text.c_str());
            break;
        case Item::Kind::Text:
            cairo_set_font_size(cr, item.fontSize);
            colour(cr, item.fill);
            // Approximates the ascent as 0.8 of the font size, so the text hangs from the top of
            // its box: 9.6 below it at size 12.
            cairo_move_to(cr, r.x, r.y + item.fontSize * 0.8);
            cairo_show_text(cr, item.text.c_str());
            break;
        case Item::Kind::Frame:
            cairo_rectangle(cr, x, y, w, h);
            colour(cr, item.line);
            cairo_stroke(cr);
            break;
        }
    }
    void onPaint(wxPaintEvent&)
    {
        wxPaintDC dc(this);
        wxGraphicsContext* graphics = dc.GetGraphicsContext();
        // The native context is a cairo_t only where wxWidgets draws through Cairo, as in its GTK
        // port. The check below stops the run when there is none.
        auto* cr = graphics != nullptr ? static_cast<cairo_t*>(graphics->GetNativeContext()) : nullptr;
        vantic::bench::require(cr != nullptr, "cairo context");
        // The bounding box of the area to repaint, in window pixels. It serves as the clip and as
        // the test for which gauges to draw.
        const wxRect box = GetUpdateRegion().GetBox();
        // Clip, scale, font and dash are all undone by the restore at the end, so the toolkit gets
        // its context back as it was.
        cairo_save(cr);
        cairo_rectangle(cr, box.x, box.y, box.width, box.height);
        cairo_clip(cr);
        cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
        cairo_paint(cr);
        // Translating before scaling keeps the margin at 20 window pixels; the other way round it
        // would be 40. From here on coordinates are page pixels.
        cairo_translate(cr, 20, 20);
        cairo_scale(cr, kDesignCanvasZoom, kDesignCanvasZoom);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        // Measured in page pixels, so a line is two window pixels wide at this zoom.
        cairo_set_line_width(cr, 1);
        colour(cr, page_);
        cairo_rectangle(cr, 0, 0, pageSize_.width, pageSize_.height);
        cairo_fill(cr);
        // Only the gauges that reach into the painted part are drawn.
        for (const Item& item : items_)
            if (shown(item.rect).Intersects(box))
                drawItem(cr, item);
        // The selection outline, dashed, and its eight handles.
        const GaugeRect& moved = items_.front().rect;
        const double dash = 2;
        // One length stands for both dash and gap, 2 page pixels each. Drawn after the gauges, the
        // outline lies on top of them.
        cairo_set_dash(cr, &dash, 1, 0);
        cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
        cairo_rectangle(cr, moved.x - 0.5, moved.y - 0.5, moved.width + 1, moved.height + 1);
        cairo_stroke(cr);
        // Back to solid lines, or the handles' borders would be dashed too.
        cairo_set_dash(cr, nullptr, 0, 0);
        // Positions as fractions of the box: the corners and the middles of the sides, without the
        // centre.
        constexpr double kHandles[8][2] = {{0, 0}, {0.5, 0}, {1, 0}, {0, 0.5}, {1, 0.5}, {0, 1}, {0.5, 1}, {1, 1}};
        for (const auto& [fx, fy] : kHandles) {
            // A square of 4 page pixels centred on its point, which makes 8 window pixels.
            cairo_rectangle(cr, moved.x + moved.width * fx - 2, moved.y + moved.height * fy - 2, 4, 4);
            cairo_set_source_rgb(cr, 0.2, 0.4, 0.9);
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
        painted_ = true;
    }

    // Must not be empty: the first item is the dragged gauge, and both step() and onPaint() read
    // it unchecked.
    std::vector<Item> items_;
    zarn::Rgba page_;
    GaugeSize pageSize_;
    // The first item's present offset from its resting x, either 0 or one grid cell.
    int shift_ = 0;
    bool painted_ = false;
};

// The document's gauges as the peer draws them.
std::vector<DesignCanvasCairoWindow::Item> designCanvasItems(const DesignCanvasDocument& document)
{
    using Item = DesignCanvasCairoWindow::Item;
    auto& screen = dynamic_cast<Screen&>(document.setup->screen());
    const ScreenPage& page = *screen.page(screen.pageIds().front());
    std::vector<Item> items;
    std::shared_ptr<Gauge> moved;
    for (const std::shared_ptr<Gauge>& gauge : page.gaugeModel().gauges()) {
        Item item;
        item.rect = gauge->rect();
        const std::string key = gauge->classKey();
        // The first test that fits decides, so the order matters for a class that would pass more
        // than one of them.
        if (const auto* bar = dynamic_cast<const BarBaseGauge*>(gauge.get())) {
            item.kind = key == "gaugeClass/VTBar" || key == "gaugeClass/HTBar" ? Item::Kind::TriangleBar
                                                                               : Item::Kind::SquareBar;
            item.vertical = key == "gaugeClass/VTBar" || key == "gaugeClass/VSBar";
            item.line = bar->lineColour();
            item.fill = bar->fillColour();
            item.back = bar->backgroundColour();
        } else if (const auto* text = dynamic_cast<const TextBaseGauge*>(gauge.get())) {
            item.kind = Item::Kind::Text;
            item.text = zarn::toUtf8(text->text());
            // The floor of 6 keeps the text from shrinking to nothing when the font size is tiny
            // or zero.
            item.fontSize = std::max(6, int(text->font().size));
        } else if (key == "gaugeClass/TextMessage") {
            item.kind = Item::Kind::Message;
            item.text = "Message";
            item.fontSize = std::max(6, item.rect.height / 3);
        } else if (const auto* warning = dynamic_cast<const WarningGauge*>(gauge.get())) {
            item.kind = Item::Kind::Warning;
            item.line = warning->lineColour();
            item.fill = warning->fillColour();
            item.radius = warning->cornerRadius();
        } else if (const auto* shape = dynamic_cast<const ShapeGauge*>(gauge.get())) {
            item.kind = Item::Kind::Shape;
            item.line = shape->lineColour();
            item.fill = shape->fillColour();
            item.ellipse = shape->shape() == ShapeGaugeShape::Ellipse;
            // A radius of 0 makes drawItem use a plain rectangle, so a corner radius stored on
            // another shape has no effect.
            item.radius = shape->shape() == ShapeGaugeShape::RoundedRectangle ? shape->cornerRadius() : 0;
        }
        // The dragged gauge leads, as the canvas's selection does.
        if (gauge.get() == &document.moved()) {
            moved = gauge;
            // The Cairo window moves and outlines its first item, so this place is what makes it
            // drag the same gauge. The others keep the order of the model.
            items.insert(items.begin(), item);
        } else {
            items.push_back(item);
        }
    }
    vantic::bench::require(moved != nullptr, "the dragged gauge found");
    return items;
}

// A frame of the canvas's size holding the Cairo window.
struct DesignCanvasCairo {
    wxFrame* frame = nullptr;
    DesignCanvasCairoWindow* window = nullptr;

    explicit DesignCanvasCairo(const DesignCanvasDocument& document)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "Cairo page");
        // Taken from the canvas's frame so that both windows cover the same number of pixels.
        frame->SetClientSize(document.frame->GetClientSize());
        auto& screen = dynamic_cast<Screen&>(document.setup->screen());
        const ScreenPage& page = *screen.page(screen.pageIds().front());
        const Screen::Size size = screen.screenSize();
        // The items are a snapshot of the document at this moment. Later drags on the canvas don't
        // reach this window, nor do its steps change the document.
        window = new DesignCanvasCairoWindow(frame, frame->GetClientSize(), designCanvasItems(document),
                                             page.screenColour(), {int32_t(size.width), int32_t(size.height)});
        frame->Show();
        vantic::bench::settleWindows(4);
    }

    void step() { window->step(); }
};

template <class Peer>
void designCanvasRun(benchmark::State& state, Peer& peer, std::vector<double>& steps)
{
    // One iteration of the benchmark is a whole batch of steps, so the library's own time is that
    // of the batch, while the counters describe single steps. The vector gathers the steps of all
    // iterations.
    for (auto _ : state) {
        for (int i = 0; i < kDesignCanvasSteps; ++i) {
            const auto begin = DesignCanvasClock::now();
            peer.step();
            steps.push_back(std::chrono::duration<double, std::micro>(DesignCanvasClock::now() - begin).count());
        }
    }
    designCanvasSummary(state, steps);
}

void BM_DesignCanvas_SnappedDrag(benchmark::State& state)
{
    if (!vantic::bench::startWx()) {
        state.SkipWithError("no display");
        return;
    }
    std::vector<double> steps;
    // The document is built while the arguments are evaluated, before the benchmark's loop starts,
    // so making it isn't timed.
    designCanvasRun(state, designCanvasDocument(int(state.range(0))), steps);
}

void BM_DesignCanvas_Cairo(benchmark::State& state)
{
    if (!vantic::bench::startWx()) {
        state.SkipWithError("no display");
        return;
    }
    static DesignCanvasCairo* small = nullptr;
    static DesignCanvasCairo* large = nullptr;
    // Split at 50 like designCanvasDocument, so each window stays paired with the document it was
    // made from.
    DesignCanvasCairo*& peer = state.range(0) <= 50 ? small : large;
    // Makes the document as well if the canvas benchmark hasn't run yet, so either benchmark can
    // be run alone.
    if (peer == nullptr)
        peer = new DesignCanvasCairo(designCanvasDocument(int(state.range(0))));
    std::vector<double> steps;
    designCanvasRun(state, *peer, steps);
}

} // namespace

// The initialiser runs before main, which is what registers the benchmarks; the value itself only
// gives it something to initialise.
static const bool designCanvasBenchmarksRegistered = [] {
    for (auto* bench : {benchmark::RegisterBenchmark("DesignCanvas/SnappedDrag", BM_DesignCanvas_SnappedDrag),
                        benchmark::RegisterBenchmark("Cairo/PageRedraw", BM_DesignCanvas_Cairo)})
        bench->Arg(50)->Arg(vantic::bench::scaled(500, 60))->Unit(benchmark::kMicrosecond)->Apply(vantic::bench::fair);
    return true;
}();

// The names repeat those registered above with the gauge count appended, so a change of name or
// count has to be made in both places.
VANTIC_BENCH_RATIO_REAL("DesignCanvas/SnappedDrag/50", "Cairo/PageRedraw/50", "snapped drag step on 50 gauges at 200 %");
VANTIC_BENCH_RATIO_REAL("DesignCanvas/SnappedDrag/500", "Cairo/PageRedraw/500", "snapped drag step on 500 gauges at 200 %");
