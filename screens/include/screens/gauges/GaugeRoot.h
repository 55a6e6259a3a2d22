#pragma once
// The top of a page's gauge tree: the group of the page's top-level gauges.
// It has no item, no parent and no number of its own; its frame is the
// display.

#include <screens/gauges/GaugeGroup.h>

class GaugeRoot : public GaugeGroup {
public:
    explicit GaugeRoot(GaugeModel* model);

    // zarn::Exception: the root is no gauge of the store.
    void removeFromSetup() override;
    void addToSetup(const GaugeRect& rect) override;
    void loadFromSetup() override;
    void updateGeometry() override {}
    zarn::Uuid groupUuid() const override { return {}; }

    // Numbers the top-level gauges from 0, in memory only.
    void renumberDepthOrders();
    // Renumbers, then moves every item to its number: the store order
    // becomes the tree's pre-order.
    void applyDepthOrders();
    // Empties the member list without touching the store.
    void clearChildren();

protected:
    bool isRoot() const override { return true; }
};
