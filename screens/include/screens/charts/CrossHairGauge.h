#pragma once
// An X-Y gauge: two inputs place a cursor inside the gauge, X across and Y
// down, each scaled from its own minimum to its maximum. The cursor has one
// of ten shapes; the editor shows it at two preview values.

#include <screens/gauges/BackgroundGraphic.h>
#include <screens/gauges/Gauge.h>

#include "zarn/domain/EnumNameTables.h"

#include <cstdint>

// The cursor's shapes, as the property's name table knows them; values past
// Corners draw no cursor.
using CrossHairType = zarn::CrossHairType;

class CrossHairGauge : public Gauge {
public:
    static constexpr uint16_t kTypeCode = 15;
    static constexpr uint16_t kInputXRid = 75;
    static constexpr uint16_t kInputYRid = 76;

    CrossHairGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item);

    void defineProperties(MultiProperties& set) override;
    std::string classKey() const override { return "gaugeClass/CrossHair"; }
    std::string iconName(const zarn::String& suffix) const override;
    std::string svgIcon() const override { return "gauge-cross-hair.svg"; }
    void initNew(const GaugeRect& rect) override;
    GaugeSize defaultSize() const override { return {40, 40}; }
    void render(GaugeRenderer& renderer) override;
    // "X vs Y", or the one input there is.
    zarn::String inputName() const override;
    void updateGeometry() override;
    void check(SetupCheckModel& checks) override;
    void addToSetup(const GaugeRect& rect) override;
    void loadFromSetup() override;
    void resetDefaults() override;

    zarn::Rgba lineColour() const noexcept { return line_.value; }
    int16_t cursorSize() const noexcept { return cursorSize_.value; }
    CrossHairType cursorShape() const noexcept { return shape_.value; }
    uint8_t cursorThickness() const noexcept { return thickness_.value; }
    double minimumX() const noexcept { return minimumX_.value; }
    double maximumX() const noexcept { return maximumX_.value; }
    double minimumY() const noexcept { return minimumY_.value; }
    double maximumY() const noexcept { return maximumY_.value; }
    double previewX() const noexcept { return previewX_; }
    double previewY() const noexcept { return previewY_; }
    BackgroundGraphic& background() noexcept { return background_; }

    // Each is one undo step; an equal value writes nothing.
    void setLineColour(const zarn::Rgba& colour);
    void setCursorSize(int16_t size);
    void setCursorShape(CrossHairType shape);
    void setCursorThickness(uint8_t thickness);
    void setMinimumX(double value);
    void setMaximumX(double value);
    void setMinimumY(double value);
    void setMaximumY(double value);
    // Design time only: never stored.
    void setPreviewX(double value);
    void setPreviewY(double value);
    void setInputX(const zarn::GuardedPtr<SetupChannel>& channel);
    void setInputY(const zarn::GuardedPtr<SetupChannel>& channel);

    // The cursor's centre in gauge pixels for the preview values.
    GaugePoint cursorCentre() const;

protected:
    bool showsStoredValues() const override;

private:
    template <class Field, class Value>
    void setField(Field& field, const Value& value);
    void drawCursor(GaugeRenderer& renderer, GaugePoint centre) const;

    BackgroundGraphic background_;
    VidProperty<VID_LINE_RGB, zarn::Rgba> line_{zarn::Rgba{0, 0, 0, 255}};
    VidProperty<VID_SIZE, int16_t, uint16_t> cursorSize_{5};
    VidProperty<VID_X_AXIS_START, double> minimumX_{0.0};
    VidProperty<VID_Y_AXIS_START, double> minimumY_{0.0};
    VidProperty<VID_X_AXIS_OFFSET, double> maximumX_{100.0};
    VidProperty<VID_Y_AXIS_OFFSET, double> maximumY_{100.0};
    VidProperty<VID_XHAIR_TYPE, CrossHairType, uint8_t> shape_{CrossHairType::SquareBlock};
    VidProperty<VID_LINE_WIDTH, uint8_t> thickness_{2};
    double previewX_ = 50.0;
    double previewY_ = 50.0;
};
