/*
 * Shows a chart in a panel and reports the values under the mouse in the main status text. The
 * canvas calls paintLayer() to fill its buffer, which lays out and draws the chart at the bitmap's
 * size. Changes to the chart must be followed by invalidating the canvas, or the old picture
 * stays. The mouse readout uses the plot rectangle left by the last layout.
 */
#include "zarn/gui/wx/chart/Chart2DView.h"

#include <wx/dcmemory.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/gui/wx/menu/MainStatusText.h"

namespace zarn::gui::wx {

namespace {

Rgba toRgba(const wxColour& c) { return Rgba{c.Red(), c.Green(), c.Blue(), c.Alpha()}; }

// Ends the renderer's drawing however the painting leaves.
class DrawingScope {
public:
    DrawingScope(ChartRenderer& renderer, wxBitmap& bitmap) : renderer_(renderer) { renderer_.begin(bitmap); }
    ~DrawingScope() { renderer_.end(); }
    DrawingScope(const DrawingScope&) = delete;
    DrawingScope& operator=(const DrawingScope&) = delete;

private:
    ChartRenderer& renderer_;
};

} // namespace

Chart2DView::Chart2DView(wxWindow* parent) : Panel(parent), renderer_(std::make_unique<ChartRendererGC>())
{
    canvas_.attach(this, [this](wxDC& dc) { paintLayer(dc); });
    Bind(wxEVT_MOTION, &Chart2DView::onMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &Chart2DView::onLeave, this);
}

Chart2DView::~Chart2DView() = default;

void Chart2DView::addLayer(std::shared_ptr<ChartLayer2D> layer)
{
    chart_.addLayer(std::move(layer));
    canvas_.invalidateAll();
}

void Chart2DView::applyThemeColours()
{
    chart_.colours = ChartColours::forTheme();
    // These two replace values that forTheme() has just set, so they must come after it.
    chart_.colours.background = toRgba(GetBackgroundColour());
    chart_.colours.text = toRgba(GetForegroundColour());
    chart_.markDirty();
    canvas_.invalidateAll();
}

void Chart2DView::paintChart(wxBitmap& bitmap)
{
    if (!bitmap.IsOk())
        return;
    // Stands outside the try block, so the renderer's drawing is ended after a caught exception as
    // well.
    DrawingScope drawing(*renderer_, bitmap);
    try {
        chart_.layout(wxRect(0, 0, bitmap.GetWidth(), bitmap.GetHeight()), *renderer_);
        chart_.draw(*renderer_);
    } catch (const Exception&) {
        // Logged as it was made.
    } catch (const std::exception& e) {
        logging::error("Chart drawing failed: ", e.what());
    }
}

void Chart2DView::paintLayer(wxDC& dc)
{
    // The renderer draws through a DC of its own: the canvas's lets go of
    // the bitmap meanwhile.
    auto* memory = dynamic_cast<wxMemoryDC*>(&dc);
    if (memory == nullptr)
        return;
    wxBitmap& bitmap = canvas_.sceneBuffer();
    // A bitmap can be selected into only one DC at a time; it is selected again below for the
    // canvas to go on with.
    memory->SelectObject(wxNullBitmap);
    paintChart(bitmap);
    memory->SelectObject(bitmap);
}

String Chart2DView::readoutAt(const wxPoint& point)
{
    wxRect hit = chart_.plot;
    // Takes in the column just right of the plot, where a tick at the range's end lies: with
    // plot.x 50 and a width of 300, x = 350 still gives a readout.
    hit.width += 1;
    if (!hit.Contains(point) || chart_.layers.empty())
        return String();
    // Only the first layer is read, and only if it is a line layer; otherwise the text stays
    // empty.
    const auto* line = dynamic_cast<const ChartLayer2DLine*>(chart_.layers.front().get());
    if (line == nullptr)
        return String();
    try {
        const auto [x, y] = line->valueAt(point.x);
        return format(u"X = %0, Y = %1").argNumber(x, 'g', -1).argNumber(y, 'g', -1);
    } catch (const Exception&) {
        return String();
    } catch (const std::exception& e) {
        logging::error("Chart readout failed: ", e.what());
        return String();
    }
}

void Chart2DView::onMotion(wxMouseEvent& event)
{
    // Skipping lets other handlers see the event too.
    event.Skip();
    // Outside the plot the readout is empty, which clears the previous one.
    setMainStatusText(readoutAt(event.GetPosition()));
}

void Chart2DView::onLeave(wxMouseEvent& event)
{
    event.Skip();
    setMainStatusText(String());
}

} // namespace zarn::gui::wx
