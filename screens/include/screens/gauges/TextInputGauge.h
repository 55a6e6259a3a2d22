#pragma once
// Shows the live text of a text channel ("Value Text"). The design tool has
// no live values: it shows the preview text the setup derives from the input.

#include <screens/gauges/TextBaseGauge.h>

class TextInputGauge : public TextBaseGauge {
public:
    static constexpr uint16_t kTypeCode = 13;

    TextInputGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item);

    void defineProperties(MultiProperties& set) override;
    std::string classKey() const override { return "gaugeClass/ValueText"; }
    std::string iconName(const zarn::String& suffix) const override;
    std::string svgIcon() const override { return "gauge-text-input.svg"; }
    void initNew(const GaugeRect& rect) override;
    GaugeSize defaultSize() const override { return {100, 20}; }
    zarn::String inputName() const override { return defaultInputName(); }
    void check(SetupCheckModel& checks) override;
    void addToSetup(const GaugeRect& rect) override;
    void loadFromSetup() override;
    void setInput(const zarn::GuardedPtr<SetupChannel>& channel) override;

    // The text the setup shows for the input in place of its live value.
    void refreshPreviewText();

protected:
    // For kinds that show the same input text.
    TextInputGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item, uint16_t typeCode);
    void addInputProperty(MultiProperties& set);
};
