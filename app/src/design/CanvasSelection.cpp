/*
 * Forwards the canvas's selection operations to one GaugeSelection: the page model's own while it
 * lives, otherwise a private one. gaugeSelection() makes that choice again on each call, so no
 * method here holds on to a selection that may go with its page. A drag runs takeSnapshot(), then
 * moveBy() or resizeTo() for each step, and ends in commitSnapshot() or restoreSnapshot(). start_
 * keeps the rectangles from the drag's beginning apart from the selection's own move state, and
 * both endings empty it.
 */
#include "design/CanvasSelection.h"

#include <algorithm>

#include "screens/gauges/Gauge.h"
#include "screens/gauges/GaugeModel.h"
#include "screens/selection/GaugeSelection.h"

namespace vantic::design {

CanvasSelection::CanvasSelection(GaugeModel* model) : model_(model), own_(std::make_unique<GaugeSelection>())
{
    selection_ = model != nullptr ? &model->selection() : own_.get();
    gaugeSelection().selectionChanged.connect(this, [this](const zarn::ModelSelection&) { changed.emit(); });
}

GaugeSelection& CanvasSelection::gaugeSelection() const noexcept
{
    // Null once the page's selection is gone. own_ is made in the constructor and never reset, so
    // there is an object to refer to either way.
    GaugeSelection* live = selection_.get();
    return live != nullptr ? *live : *own_;
}

CanvasSelection::~CanvasSelection() = default;

const std::vector<std::shared_ptr<Gauge>>& CanvasSelection::gauges() const noexcept { return gaugeSelection().selected(); }
bool CanvasSelection::isEmpty() const noexcept { return gaugeSelection().isEmpty(); }
std::size_t CanvasSelection::size() const noexcept { return gaugeSelection().size(); }
bool CanvasSelection::contains(const Gauge* gauge) const { return gaugeSelection().contains(gauge); }
Gauge* CanvasSelection::current() const { return gaugeSelection().last().get(); }

void CanvasSelection::add(const std::shared_ptr<Gauge>& gauge)
{
    if (gauge)
        gaugeSelection().select(gauge);
}

void CanvasSelection::clear() { gaugeSelection().clear(); }
void CanvasSelection::selectAll() { gaugeSelection().selectAll(); }

void CanvasSelection::selectInRect(const GaugeRect& rect)
{
    gaugeSelection().selectInRect(rect, zarn::ModelIndex::invalid());
}

std::shared_ptr<Gauge> CanvasSelection::gaugeAt(const GaugePoint& point) const
{
    GaugeModel* model = model_.get();
    if (model == nullptr)
        return {};
    Gauge* hit = model->gaugeAtPoint(point, zarn::modelRoot());
    // The model answers a raw pointer. shared_from_this() joins the ownership the gauge already
    // has; a new shared_ptr from the raw pointer would delete it a second time.
    return hit != nullptr ? hit->shared_from_this() : nullptr;
}

void CanvasSelection::selectNeighbour(int step)
{
    // Just the sign counts: -3 goes back one gauge, and 0 goes forward like +1.
    if (step < 0)
        gaugeSelection().selectPrevious();
    else
        gaugeSelection().selectNext();
}

bool CanvasSelection::dropExpired() { return gaugeSelection().pruneInvalid(); }

GaugeRect CanvasSelection::bounds() const
{
    GaugeRect all;
    for (const auto& gauge : gauges())
        all = all.united(gauge->rect());
    return all;
}

bool CanvasSelection::anyContains(const GaugePoint& point) const
{
    const auto& list = gauges();
    // Left and top edges count as inside, right and bottom as outside: with x 10 and right() 30, a
    // point at 10 hits and one at 30 does not. Two gauges that share an edge therefore never both
    // claim a point on it.
    return std::any_of(list.begin(), list.end(), [point](const auto& g) {
        const GaugeRect r = g->rect();
        return point.x >= r.x && point.y >= r.y && point.x < r.right() && point.y < r.bottom();
    });
}

bool CanvasSelection::anyResizable() const { return gaugeSelection().anyResizable(); }
bool CanvasSelection::anyGroup() const { return gaugeSelection().anyGroup(); }

bool CanvasSelection::snapEnabled() const noexcept { return gaugeSelection().snap().enabled; }

void CanvasSelection::setSnapEnabled(bool on) noexcept
{
    // Changed in one field and written back whole, so that the grid size survives the switch.
    GaugeSnapSettings snap = gaugeSelection().snap();
    snap.enabled = on;
    gaugeSelection().setSnap(snap);
}

int CanvasSelection::gridSize() const noexcept { return gaugeSelection().snap().size; }

void CanvasSelection::setGridSize(int size) noexcept
{
    GaugeSnapSettings snap = gaugeSelection().snap();
    // 8 stays 8, while 0 and -3 both become 5, so the grid step stored here is positive.
    snap.size = size > 0 ? size : 5;
    gaugeSelection().setSnap(snap);
}

void CanvasSelection::takeSnapshot()
{
    // Emptied first, so that rectangles of an earlier drag that was neither committed nor restored
    // cannot come back.
    start_.clear();
    for (const auto& gauge : gauges())
        start_.emplace_back(gauge, gauge->rect());
    gaugeSelection().beginMove();
}
// The bounds at the snapshot, which a resize maps from: the drag bounds
// follow every step and would add each step's offset again.
GaugeRect CanvasSelection::snapshotBounds() const noexcept { return gaugeSelection().bounds(); }

GaugePoint CanvasSelection::moveBy(const GaugePoint& delta)
{
    if (isEmpty())
        return {};
    // Each step is measured from where the gauges stand now.
    gaugeSelection().beginMove();
    const GaugePoint applied = gaugeSelection().moveBy(delta);
    return applied;
}

void CanvasSelection::resizeTo(const GaugeRect& bounds, uint32_t mask) { gaugeSelection().resizeTo(bounds, mask); }
void CanvasSelection::restoreSnapshot()
{
    // After a snapshot at x 100 and two steps of 10, the selection's own start is 110 while start_
    // still holds 100. The loop runs after the cancel so that 100 is what stands.
    gaugeSelection().cancelMove();
    // Moves take a snapshot per step: the drag's start is kept here. A gauge
    // whose item went is not written to.
    for (const auto& [gauge, rect] : start_)
        if (gauge->item() && gauge->item()->isValid() && gauge->rect() != rect)
            gauge->setRect(rect);
    start_.clear();
}
void CanvasSelection::commitSnapshot()
{
    gaugeSelection().commitMove();
    start_.clear();
}

} // namespace vantic::design
