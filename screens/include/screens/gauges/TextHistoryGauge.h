#pragma once
// The live text of a text channel repeated over several lines: the latest
// values of the input, one per line.

#include <screens/gauges/TextInputGauge.h>

class TextHistoryGauge : public TextInputGauge {
public:
    static constexpr uint16_t kTypeCode = 20;

    TextHistoryGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item);

    void defineProperties(MultiProperties& set) override;
    std::string classKey() const override { return "gaugeClass/TextHistory"; }
    std::string iconName(const zarn::String& suffix) const override;
    std::string svgIcon() const override { return "gauge-text-history.svg"; }
    void initNew(const GaugeRect& rect) override;
    GaugeSize defaultSize() const override { return {100, 50}; }
    void render(GaugeRenderer& renderer) override;
    void updateGeometry() override;
    void check(SetupCheckModel& checks) override;
    void addToSetup(const GaugeRect& rect) override;
    void loadFromSetup() override;

    uint16_t lineCount() const noexcept { return lineCount_.value; }
    // Writes a changed count; the height follows.
    void setLineCount(uint16_t count);

protected:
    bool showsStoredValues() const override;

    VidProperty<VID_COUNT, uint16_t> lineCount_{2};
};
