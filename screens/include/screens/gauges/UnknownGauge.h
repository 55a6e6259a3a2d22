#pragma once
// Stands for a gauge item whose kind no gauge knows: the page keeps it and
// draws it as a red frame, and the user may move, resize, rename or delete
// it; every other value goes back to the file as it came.

#include <screens/gauges/Gauge.h>

class UnknownGauge : public Gauge {
public:
    UnknownGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item);
    // Keeps the given code, which the item may hold too.
    UnknownGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item, uint16_t typeCode);

    void defineProperties(MultiProperties& set) override;
    std::string classKey() const override { return "gaugeClass/Unknown"; }
    std::string iconName(const zarn::String& suffix) const override;
    std::string svgIcon() const override { return "gauge-unknown.svg"; }
    void initNew(const GaugeRect& rect) override { placeForFirstUse(rect); }
    GaugeSize defaultSize() const override { return {30, 30}; }
    void render(GaugeRenderer& renderer) override;
    zarn::String inputName() const override { return defaultInputName(); }
    // An item without a name gets one to show, never one written: the item
    // goes back to the file as it came.
    void ensureName() override;
    // std::domain_error: an unknown kind is never written as a new gauge.
    void addToSetup(const GaugeRect& rect) override;
    void loadFromSetup() override;
};
