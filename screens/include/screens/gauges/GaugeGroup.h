#pragma once
// A group of gauges on a page: a gauge item of code 38 that its members name
// through their group reference (95). Its identity is the UUID text of its item.

#include <screens/gauges/Gauge.h>

class GaugeGroup : public Gauge {
public:
    GaugeGroup(GaugeModel* model, zarn::RCPtr<SetupItem> item);

    std::string classKey() const override { return "gaugeClass/Group"; }
    std::string iconName(const zarn::String& suffix) const override;
    std::string svgIcon() const override { return "gauge-group.svg"; }
    void initNew(const GaugeRect& rect) override { place(rect); }
    GaugeSize defaultSize() const override { return {30, 30}; }
    void render(GaugeRenderer&) override {}
    zarn::String inputName() const override { return defaultInputName(); }
    GaugeGroup* asGroup() override { return this; }
    void addToSetup(const GaugeRect& rect) override;
    void loadFromSetup() override;
};
