#include "design/CanvasSelection.h"

#include <algorithm>

#include "screens/gauges/Gauge.h"
#include "screens/gauges/GaugeModel.h"
#include "screens/selection/GaugeSelection.h"

namespace vantic::design {

CanvasSelection::CanvasSelection(GaugeModel* model) : model_(model)
{
    if (model != nullptr) {
        selection_ = &model->selection();
    } else {
        own_ = std::make_unique<GaugeSelection>();
        selection_ = own_.get();
    }
    selection_->selectionChanged.connect(this, [this](const zarn::ModelSelection&) { changed.emit(); });
}

CanvasSelection::~CanvasSelection() = default;

const std::vector<std::shared_ptr<Gauge>>& CanvasSelection::gauges() const noexcept { return selection_->selected(); }
bool CanvasSelection::isEmpty() const noexcept { return selection_->isEmpty(); }
std::size_t CanvasSelection::size() const noexcept { return selection_->size(); }
bool CanvasSelection::contains(const Gauge* gauge) const { return selection_->contains(gauge); }
Gauge* CanvasSelection::current() const { return selection_->last().get(); }

void CanvasSelection::add(const std::shared_ptr<Gauge>& gauge)
{
    if (gauge)
        selection_->select(gauge);
}

void CanvasSelection::clear() { selection_->clear(); }
void CanvasSelection::selectAll() { selection_->selectAll(); }

void CanvasSelection::selectInRect(const GaugeRect& rect)
{
    selection_->selectInRect(rect, zarn::ModelIndex::invalid());
}

std::shared_ptr<Gauge> CanvasSelection::gaugeAt(const GaugePoint& point) const
{
    if (!model_)
        return {};
    Gauge* hit = model_->gaugeAtPoint(point, zarn::modelRoot());
    return hit != nullptr ? hit->shared_from_this() : nullptr;
}

void CanvasSelection::selectNeighbour(int step)
{
    if (step < 0)
        selection_->selectPrevious();
    else
        selection_->selectNext();
}

bool CanvasSelection::dropExpired() { return selection_->pruneInvalid(); }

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
    return std::any_of(list.begin(), list.end(), [point](const auto& g) {
        const GaugeRect r = g->rect();
        return point.x >= r.x && point.y >= r.y && point.x < r.right() && point.y < r.bottom();
    });
}

bool CanvasSelection::anyResizable() const { return selection_->anyResizable(); }
bool CanvasSelection::anyGroup() const { return selection_->anyGroup(); }

bool CanvasSelection::snapEnabled() const noexcept { return selection_->snap().enabled; }

void CanvasSelection::setSnapEnabled(bool on) noexcept
{
    GaugeSnapSettings snap = selection_->snap();
    snap.enabled = on;
    selection_->setSnap(snap);
}

int CanvasSelection::gridSize() const noexcept { return selection_->snap().size; }

void CanvasSelection::setGridSize(int size) noexcept
{
    GaugeSnapSettings snap = selection_->snap();
    snap.size = size > 0 ? size : 5;
    selection_->setSnap(snap);
}

void CanvasSelection::takeSnapshot()
{
    start_.clear();
    for (const auto& gauge : gauges())
        start_.emplace_back(gauge, gauge->rect());
    selection_->beginMove();
}
GaugeRect CanvasSelection::snapshotBounds() const noexcept { return selection_->dragBounds(); }

GaugePoint CanvasSelection::moveBy(const GaugePoint& delta)
{
    if (isEmpty())
        return {};
    // Each step is measured from where the gauges stand now.
    selection_->beginMove();
    const GaugePoint applied = selection_->moveBy(delta);
    return applied;
}

void CanvasSelection::resizeTo(const GaugeRect& bounds, uint32_t mask) { selection_->resizeTo(bounds, mask); }
void CanvasSelection::restoreSnapshot()
{
    selection_->cancelMove();
    // Moves take a snapshot per step: the drag's start is kept here.
    for (const auto& [gauge, rect] : start_)
        if (gauge->rect() != rect)
            gauge->setRect(rect);
    start_.clear();
}
void CanvasSelection::commitSnapshot()
{
    selection_->commitMove();
    start_.clear();
}

} // namespace vantic::design
