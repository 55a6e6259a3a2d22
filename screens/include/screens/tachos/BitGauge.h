#pragma once
// The bits of an integer input as a row or a column of boxes or circles,
// each in the "on" colour when its mask meets the input and in the "off"
// colour otherwise. Each element is a child item of the gauge holding its
// mask; the size follows from the elements, their box and the spacing, so
// it is never edited directly.

#include <screens/tachos/BitGaugeItemModel.h>
#include <screens/gauges/Gauge.h>

#include <cstdint>
#include <memory>

// Where element 0 sits and which way the others follow.
enum class BitGaugeDirection : uint8_t { Left = 0, Right = 1, Top = 2, Bottom = 3 };

class BitGauge : public Gauge {
public:
    static constexpr uint16_t kTypeCode = 39;

    BitGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item);
    ~BitGauge() override;

    void defineProperties(MultiProperties& set) override;
    std::string classKey() const override { return "gaugeClass/Bit"; }
    std::string iconName(const zarn::String& suffix) const override;
    std::string svgIcon() const override { return "gauge-bit.svg"; }
    void initNew(const GaugeRect& rect) override;
    GaugeSize defaultSize() const override;
    void render(GaugeRenderer& renderer) override;
    zarn::String inputName() const override { return defaultInputName(); }
    void updateGeometry() override;
    void check(SetupCheckModel& checks) override;
    void addToSetup(const GaugeRect& rect) override;
    void loadFromSetup() override;
    void resetDefaults() override;
    // The colours' defaults become the page's background and fill colours,
    // and the colours those defaults through their adjust functions.
    void takePageDefaults();
    GaugeSize size() const override;
    // The size follows the elements: only the computed one is accepted.
    bool setSize(const GaugeSize& size) override;
    void setHeight(int) override {}
    void setWidth(int) override {}
    void setRect(const GaugeRect& rect) override;

    zarn::Rgba onColour() const noexcept { return on_.value; }
    zarn::Rgba offColour() const noexcept { return off_.value; }
    uint16_t spacing() const noexcept { return spacing_.value; }
    uint16_t boxWidth() const noexcept { return boxWidth_.value; }
    uint16_t boxHeight() const noexcept { return boxHeight_.value; }
    bool circleStyle() const noexcept { return circles_.value; }
    int16_t cornerRadius() const noexcept { return radius_.value; }
    BitGaugeDirection direction() const noexcept { return direction_.value; }
    uint16_t bitCount() const noexcept { return count_; }
    uint32_t previewValue() const noexcept { return preview_; }
    // The element's mask, or 1 << (position mod 32) when it holds none.
    uint32_t mask(int element) const;
    BitGaugeItemModel& items() noexcept { return *items_; }

    // One step "Set Bit Count": the elements follow, new ones with their own bit.
    void setBitCount(uint16_t count);
    // In circle style both box sides stay equal.
    void setBoxWidth(uint16_t width);
    void setBoxHeight(uint16_t height);
    void setCircleStyle(bool on);
    void setSpacing(uint16_t spacing);
    void setCornerRadius(int16_t radius);
    void setDirection(BitGaugeDirection direction);
    void setOnColour(const zarn::Rgba& colour);
    void setOffColour(const zarn::Rgba& colour);
    void setPreviewValue(uint32_t value);

protected:
    bool showsStoredValues() const override;

private:
    friend class BitGaugeItemModel;
    // Count and elements follow the item; the old count-only form is converted.
    void loadElements();
    // Resizes the elements to n inside an open step.
    void resizeElements(uint16_t n);

    VidProperty<VID_BK_RGB, zarn::Rgba> off_{zarn::Rgba{0, 0, 0, 255}};
    VidProperty<VID_FILL_RGB, zarn::Rgba> on_{zarn::Rgba{0, 0, 0, 255}};
    VidProperty<VID_SIZE, uint16_t> spacing_{5};
    VidProperty<VID_SIZEX, uint16_t> boxWidth_{15};
    VidProperty<VID_SIZEY, uint16_t> boxHeight_{15};
    VidProperty<VID_BOOL, bool> circles_{false};
    VidProperty<VID_RADIUS, int16_t, uint16_t> radius_{0};
    VidProperty<VID_DIRECTION, BitGaugeDirection, uint8_t> direction_{BitGaugeDirection::Left};
    uint16_t count_ = 0;
    uint32_t preview_ = 255;
    std::unique_ptr<BitGaugeItemModel> items_;
};
