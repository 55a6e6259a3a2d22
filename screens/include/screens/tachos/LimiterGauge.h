#pragma once
// A row of over-limit lights: light i is lit once the input reaches
// start + i * increment. The lights are squares or circles of one size (the
// gauge's height), 3 pixels apart, so the width follows from their count.

#include <screens/gauges/Gauge.h>

#include <cstdint>

class LimiterGauge : public Gauge {
public:
    static constexpr uint16_t kTypeCode = 8;
    static constexpr int kLightGap = 3;

    LimiterGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item);

    void defineProperties(MultiProperties& set) override;
    std::string classKey() const override { return "gaugeClass/Limiter"; }
    std::string iconName(const zarn::String& suffix) const override;
    std::string svgIcon() const override { return "gauge-limiter.svg"; }
    void initNew(const GaugeRect& rect) override;
    GaugeSize defaultSize() const override { return {162, 30}; }
    void render(GaugeRenderer& renderer) override;
    zarn::String inputName() const override { return defaultInputName(); }
    void updateGeometry() override;
    void check(SetupCheckModel& checks) override;
    void addToSetup(const GaugeRect& rect) override;
    void loadFromSetup() override;
    void resetDefaults() override;
    void setRect(const GaugeRect& rect) override;
    void setHeight(int height) override;
    void setWidth(int width) override;
    GaugeSize size() const override;

    // The largest light that n lights leave room for on the display, and
    // the most lights of size s that fit across it.
    int maxLightSize(int count) const;
    int maxCount(int lightSize) const;

    zarn::Rgba lineColour() const noexcept { return line_.value; }
    zarn::Rgba backgroundColour() const noexcept { return background_.value; }
    zarn::Rgba fillColour() const noexcept { return fill_.value; }
    bool circular() const noexcept { return circular_.value; }
    uint16_t count() const noexcept { return count_.value; }
    // The count the geometry uses: a stored 0 counts as one light.
    int lights() const noexcept { return count_.value == 0 ? 1 : count_.value; }
    double start() const noexcept { return start_.value; }
    double increment() const noexcept { return increment_.value; }
    double previewValue() const noexcept { return previewValue_; }
    // The threshold of light i.
    double threshold(int light) const noexcept { return start_.value + light * increment_.value; }

    using Gauge::setLineColour;
    void setLineColour(const zarn::Rgba& colour);
    void setBackgroundColour(const zarn::Rgba& colour);
    void setFillColour(const zarn::Rgba& colour);
    void setCircular(bool on);
    // Cut to the lights that fit across the display.
    void setCount(uint16_t count);
    void setStart(double value);
    void setIncrement(double value);
    void setPreviewValue(double value);

    struct PreviewRange {
        double minimum;
        double maximum;
        double step;
    };
    // From the start to count * increment, the ends exchanged for a falling row.
    PreviewRange previewRange() const;

protected:
    bool showsStoredValues() const override;

private:
    VidProperty<VID_LINE_RGB, zarn::Rgba> line_{zarn::Rgba{0, 0, 0, 255}};
    VidProperty<VID_BK_RGB, zarn::Rgba> background_{zarn::Rgba{0, 0, 0, 255}};
    VidProperty<VID_FILL_RGB, zarn::Rgba> fill_{zarn::Rgba{0, 0, 0, 255}};
    VidProperty<VID_BOOL, bool> circular_{false};
    VidProperty<VID_COUNT, uint16_t> count_{5};
    VidProperty<VID_LIMITER_START, double> start_{0.0};
    VidProperty<VID_LIMITER_OFFSET, double> increment_{5.0};
    double previewValue_ = 0.0;
};
