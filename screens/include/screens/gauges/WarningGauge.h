#pragma once
// A warning lamp: a rectangle, square or rounded, that shows its fill colour
// while its input is not zero and its background colour while it is. In
// direct mode the input value itself is the colour, read as 0xRRGGBB or
// looked up in the gauge's colour map.

#include <screens/colours/GaugeColourMap.h>
#include <screens/gauges/Gauge.h>
#include <screens/gauges/PlainGaugeSupport.h>

class WarningGauge : public Gauge {
public:
    static constexpr uint16_t kTypeCode = 12;

    WarningGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item);
    ~WarningGauge() override;

    void defineProperties(MultiProperties& set) override;
    std::string classKey() const override { return "gaugeClass/Warning"; }
    std::string iconName(const zarn::String& suffix) const override;
    std::string svgIcon() const override { return "gauge-warning.svg"; }
    void initNew(const GaugeRect& rect) override;
    GaugeSize defaultSize() const override { return {30, 30}; }
    // The stored size is one value: the lamp is as wide as it is high.
    GaugeSize size() const override;
    // A width typed for the square lamp is its size.
    void setWidth(int width) override;
    void render(GaugeRenderer& renderer) override;
    zarn::String inputName() const override { return defaultInputName(); }
    bool supportsDirectColour() const override { return true; }
    void check(SetupCheckModel& checks) override;
    void addToSetup(const GaugeRect& rect) override;
    void loadFromSetup() override;
    void resetDefaults() override;

    zarn::Rgba lineColour() const noexcept { return line_.value; }
    zarn::Rgba backgroundColour() const noexcept { return background_.value; }
    zarn::Rgba fillColour() const noexcept { return fill_.value; }
    bool isBorderless() const noexcept { return borderless_.value; }
    bool isDirect() const noexcept { return direct_.value; }
    int16_t cornerRadius() const noexcept { return radius_.value; }
    bool flashes() const noexcept { return flash_.value; }
    double previewValue() const noexcept { return previewValue_; }
    GaugeColourMap& colourMap() noexcept { return colourMap_; }

    using Gauge::setBorderless;
    using Gauge::setLineColour;
    // Each is one undo step; a value equal to the current one writes nothing.
    void setLineColour(const zarn::Rgba& colour);
    void setBackgroundColour(const zarn::Rgba& colour);
    void setFillColour(const zarn::Rgba& colour);
    void setBorderless(bool borderless);
    void setCornerRadius(int16_t radius);
    void setFlash(bool flash);
    // Leaving direct mode empties the colour map in the same undo step.
    void setDirect(bool direct);
    // Design time only: never stored.
    void setPreviewValue(double value);

    // The colour a direct-mode lamp shows for the value: from the colour map
    // when it is active, else the value's low 24 bits as 0xRRGGBB. Values
    // outside 0 to 0xFFFFFF are clamped to it; a NaN is black.
    zarn::Rgba directColour(double value);
    // The colour the lamp is filled with for the preview value.
    zarn::Rgba previewColour();

protected:
    bool showsStoredValues() const override;

private:
    VidProperty<VID_LINE_RGB, zarn::Rgba> line_{zarn::Rgba{0, 0, 0, 0}};
    VidProperty<VID_BK_RGB, zarn::Rgba> background_{zarn::Rgba{0, 0, 0, 0}};
    VidProperty<VID_FILL_RGB, zarn::Rgba> fill_{zarn::Rgba{0, 0, 0, 0}};
    VidProperty<VID_BOOL, bool> direct_{false};
    VidProperty<VID_BORDERLESS, bool> borderless_{false};
    VidProperty<VID_RADIUS, int16_t, uint16_t> radius_{0};
    VidProperty<VID_FLASH_ALL, bool> flash_{false};
    double previewValue_ = 0.0;
    GaugeColourMap colourMap_;
};
