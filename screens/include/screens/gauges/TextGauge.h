#pragma once
// A fixed caption: labels other gauges or shows static information. Its x
// is the left edge of its box, which the justification keeps in place when
// the caption changes.

#include <screens/gauges/TextBaseGauge.h>

class TextGauge : public TextBaseGauge {
public:
    static constexpr uint16_t kTypeCode = 7;

    TextGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item);

    void defineProperties(MultiProperties& set) override;
    std::string classKey() const override { return "gaugeClass/Text"; }
    std::string iconName(const zarn::String& suffix) const override;
    std::string svgIcon() const override { return "gauge-text.svg"; }
    void initNew(const GaugeRect& rect) override;
    GaugeSize defaultSize() const override { return {30, 30}; }
    zarn::String inputName() const override { return text(); }
    void addToSetup(const GaugeRect& rect) override;
    void loadFromSetup() override;

    // Written to the item; the size follows and a generated name too.
    void setCaption(const zarn::String& caption);
};
