#pragma once
// The canvas's view of the shown page's gauge selection: the operations the
// canvas runs on it, with its change signal. Without a page, or once the
// page went, it is an empty selection of its own.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "screens/gauges/GaugeGeometry.h"
#include "screens/gauges/GaugeModel.h"
#include "screens/selection/GaugeSelection.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"

class Gauge;

namespace vantic::design {

class CanvasSelection : public zarn::GuardedObject {
public:
    // The model's own selection; none gives an empty selection of its own.
    explicit CanvasSelection(GaugeModel* model = nullptr);
    ~CanvasSelection() override;
    CanvasSelection(const CanvasSelection&) = delete;
    CanvasSelection& operator=(const CanvasSelection&) = delete;

    GaugeModel* model() const noexcept { return model_.get(); }
    GaugeSelection& gaugeSelection() const noexcept;
    const std::vector<std::shared_ptr<Gauge>>& gauges() const noexcept;
    bool isEmpty() const noexcept;
    std::size_t size() const noexcept;
    bool contains(const Gauge* gauge) const;
    // The newest gauge added; null when empty.
    Gauge* current() const;
    void add(const std::shared_ptr<Gauge>& gauge);
    void clear();
    // Every top-level gauge of the page.
    void selectAll();
    // Top-level gauges lying inside the page rectangle.
    void selectInRect(const GaugeRect& rect);
    // The topmost gauge at the point; null when none.
    std::shared_ptr<Gauge> gaugeAt(const GaugePoint& point) const;
    // The gauge before (step -1) or after (+1) the current one in depth order.
    void selectNeighbour(int step);
    // Drops gauges the page no longer holds; whether any went.
    bool dropExpired();
    GaugeRect bounds() const;
    bool anyContains(const GaugePoint& point) const;
    bool anyResizable() const;
    bool anyGroup() const;

    bool snapEnabled() const noexcept;
    void setSnapEnabled(bool on) noexcept;
    int gridSize() const noexcept;
    void setGridSize(int size) noexcept;

    // The rectangles a drag starts from.
    void takeSnapshot();
    GaugeRect snapshotBounds() const noexcept;
    // Moves by the delta from where the gauges are now (the bounds' corner
    // snapped to the grid when on) and answers the delta applied.
    GaugePoint moveBy(const GaugePoint& delta);
    // The gauges scaled from the snapshot bounds into the new bounds.
    void resizeTo(const GaugeRect& bounds, uint32_t mask);
    void restoreSnapshot();
    void commitSnapshot();

    zarn::Signal<> changed;

private:
    zarn::GuardedPtr<GaugeModel> model_;
    // Stands in when there is no page or the page's selection went with it.
    std::unique_ptr<GaugeSelection> own_;
    zarn::GuardedPtr<GaugeSelection> selection_;
    std::vector<std::pair<std::shared_ptr<Gauge>, GaugeRect>> start_;
};

} // namespace vantic::design
