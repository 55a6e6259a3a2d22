#include "design/CanvasSelection.h"

#include <algorithm>
#include <cmath>

#include "screens/gauges/Gauge.h"
#include "screens/gauges/GaugeGroup.h"
#include "screens/gauges/GaugeModel.h"

namespace vantic::design {

namespace {

bool canvasSelectionAlive(const std::shared_ptr<Gauge>& gauge, const GaugeModel& model)
{
    return gauge && !gauge->isDetached() && gauge->item() && gauge->item()->isValid() &&
           model.findByItem(gauge->item().get()) == gauge;
}

} // namespace

bool CanvasSelection::contains(const Gauge* gauge) const
{
    return std::any_of(gauges_.begin(), gauges_.end(), [gauge](const auto& g) { return g.get() == gauge; });
}

Gauge* CanvasSelection::current() const { return gauges_.empty() ? nullptr : gauges_.back().get(); }

void CanvasSelection::add(const std::shared_ptr<Gauge>& gauge)
{
    if (!model_ || !gauge || contains(gauge.get()))
        return;
    gauges_.push_back(gauge);
    changed.emit();
}

void CanvasSelection::clear()
{
    if (gauges_.empty())
        return;
    gauges_.clear();
    changed.emit();
}

void CanvasSelection::selectAll()
{
    if (!model_)
        return;
    gauges_ = model_->gauges();
    changed.emit();
}

void CanvasSelection::selectInRect(const GaugeRect& rect)
{
    if (!model_)
        return;
    gauges_.clear();
    for (const std::shared_ptr<Gauge>& gauge : model_->gauges())
        if (gauge->isInside(rect))
            gauges_.push_back(gauge);
    changed.emit();
}

std::shared_ptr<Gauge> CanvasSelection::gaugeAt(const GaugePoint& point) const
{
    if (!model_)
        return {};
    const auto& top = model_->gauges();
    // The last gauge is drawn on top.
    for (auto it = top.rbegin(); it != top.rend(); ++it) {
        const GaugeRect r = (*it)->rect();
        if (point.x >= r.x && point.y >= r.y && point.x < r.right() && point.y < r.bottom())
            return *it;
    }
    return {};
}

void CanvasSelection::selectNeighbour(int step)
{
    if (!model_ || model_->isEmpty())
        return;
    const auto& top = model_->gauges();
    const auto at = std::find_if(top.begin(), top.end(), [this](const auto& g) { return g.get() == current(); });
    std::ptrdiff_t index = at == top.end() ? (step > 0 ? -1 : 0) : at - top.begin();
    const auto count = static_cast<std::ptrdiff_t>(top.size());
    index = ((index + step) % count + count) % count;
    gauges_ = {top[static_cast<std::size_t>(index)]};
    changed.emit();
}

bool CanvasSelection::dropExpired()
{
    if (!model_)
        return false;
    const auto before = gauges_.size();
    std::erase_if(gauges_, [this](const auto& g) { return !canvasSelectionAlive(g, *model_); });
    return gauges_.size() != before;
}

GaugeRect CanvasSelection::bounds() const
{
    GaugeRect all;
    for (const auto& gauge : gauges_)
        all = all.united(gauge->rect());
    return all;
}

bool CanvasSelection::anyContains(const GaugePoint& point) const
{
    return std::any_of(gauges_.begin(), gauges_.end(), [point](const auto& g) {
        const GaugeRect r = g->rect();
        return point.x >= r.x && point.y >= r.y && point.x < r.right() && point.y < r.bottom();
    });
}

void CanvasSelection::takeSnapshot()
{
    snapshot_.clear();
    for (const auto& gauge : gauges_)
        snapshot_[gauge.get()] = gauge->rect();
    snapshotBounds_ = bounds();
}

GaugePoint CanvasSelection::moveBy(const GaugePoint& delta)
{
    if (gauges_.empty())
        return {};
    const GaugeRect from = bounds();
    GaugePoint to{from.x + delta.x, from.y + delta.y};
    if (snap_ && grid_ > 1) {
        // The corner lands on the grid line it has reached, never beyond.
        const auto snap = [this](int32_t from, int32_t v) {
            if (v == from)
                return v;
            const int32_t g = grid_;
            const int32_t down = static_cast<int32_t>(std::floor(static_cast<double>(v) / g)) * g;
            if (v > from)
                return down > from ? down : from;
            const int32_t up = down == v ? v : down + g;
            return up < from ? up : from;
        };
        to = {snap(from.x, to.x), snap(from.y, to.y)};
    }
    const GaugePoint applied{to.x - from.x, to.y - from.y};
    if (applied.x == 0 && applied.y == 0)
        return applied;
    for (const auto& gauge : gauges_)
        gauge->moveBy(applied);
    return {bounds().x - from.x, bounds().y - from.y};
}

void CanvasSelection::resizeTo(const GaugeRect& target, uint32_t)
{
    const GaugeRect from = snapshotBounds_;
    if (from.width <= 0 || from.height <= 0)
        return;
    const double sx = static_cast<double>(target.width) / from.width;
    const double sy = static_cast<double>(target.height) / from.height;
    for (const auto& gauge : gauges_) {
        const auto found = snapshot_.find(gauge.get());
        if (found == snapshot_.end())
            continue;
        const GaugeRect r = found->second;
        const int32_t x = target.x + static_cast<int32_t>(std::lround((r.x - from.x) * sx));
        const int32_t y = target.y + static_cast<int32_t>(std::lround((r.y - from.y) * sy));
        const int32_t w = std::max<int32_t>(1, static_cast<int32_t>(std::lround(r.width * sx)));
        const int32_t h = std::max<int32_t>(1, static_cast<int32_t>(std::lround(r.height * sy)));
        gauge->setRect({x, y, w, h});
    }
}

void CanvasSelection::restoreSnapshot()
{
    for (const auto& gauge : gauges_) {
        const auto found = snapshot_.find(gauge.get());
        if (found != snapshot_.end() && gauge->rect() != found->second)
            gauge->setRect(found->second);
    }
}

void CanvasSelection::deleteGauges()
{
    if (!model_ || gauges_.empty())
        return;
    const auto doomed = gauges_;
    gauges_.clear();
    for (const auto& gauge : doomed)
        gauge->removeFromSetup();
    changed.emit();
}

} // namespace vantic::design
