#pragma once
// The gauges selected on the canvas's page, with the snap setting and the
// snapshot a drag starts from. The least the canvas needs until the page's
// own gauge selection takes its place.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "screens/gauges/GaugeGeometry.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"

class Gauge;
class GaugeModel;

namespace vantic::design {

class CanvasSelection : public zarn::GuardedObject {
public:
    // Without a model the selection stays empty.
    explicit CanvasSelection(GaugeModel* model = nullptr) : model_(model) {}

    GaugeModel* model() const noexcept { return model_; }
    const std::vector<std::shared_ptr<Gauge>>& gauges() const noexcept { return gauges_; }
    bool isEmpty() const noexcept { return gauges_.empty(); }
    std::size_t size() const noexcept { return gauges_.size(); }
    bool contains(const Gauge* gauge) const;
    // The newest gauge added; null when empty.
    Gauge* current() const;
    void add(const std::shared_ptr<Gauge>& gauge);
    void clear();
    // Every top-level gauge of the page.
    void selectAll();
    // Top-level gauges lying inside the page rectangle.
    void selectInRect(const GaugeRect& rect);
    // The topmost top-level gauge at the point; null when none.
    std::shared_ptr<Gauge> gaugeAt(const GaugePoint& point) const;
    // The gauge before (step -1) or after (+1) the current one in depth order.
    void selectNeighbour(int step);
    // Drops gauges the page no longer holds; whether any went.
    bool dropExpired();
    GaugeRect bounds() const;
    bool anyContains(const GaugePoint& point) const;

    bool snapEnabled() const noexcept { return snap_; }
    void setSnapEnabled(bool on) noexcept { snap_ = on; }
    int gridSize() const noexcept { return grid_; }
    void setGridSize(int size) noexcept { grid_ = size > 0 ? size : 5; }

    // The rectangles a drag starts from.
    void takeSnapshot();
    GaugeRect snapshotBounds() const noexcept { return snapshotBounds_; }
    // Moves by the delta (the bounds' corner snapped to the grid when on) and
    // answers the delta applied.
    GaugePoint moveBy(const GaugePoint& delta);
    // Scales every gauge from the snapshot bounds into the new bounds.
    void resizeTo(const GaugeRect& bounds, uint32_t mask);
    void restoreSnapshot();
    // Removes the selected gauges from the page.
    void deleteGauges();

    zarn::Signal<> changed;

private:
    GaugeModel* model_;
    std::vector<std::shared_ptr<Gauge>> gauges_;
    std::map<const Gauge*, GaugeRect> snapshot_;
    GaugeRect snapshotBounds_;
    bool snap_ = false;
    int grid_ = 5;
};

} // namespace vantic::design
