#pragma once
// A static shape on a page: a rectangle, an ellipse or a rounded rectangle
// with a thin or thick border; a rectangle may be filled with a two-colour
// gradient. It has no input.

#include <screens/gauges/Gauge.h>
#include <screens/gauges/PlainGaugeSupport.h>

enum class ShapeGaugeShape : uint8_t { Rectangle = 1, Ellipse = 2, RoundedRectangle = 3 };
// The stored byte: 0 a thin border, anything else a thick one.
enum class ShapeGaugeThickness : uint8_t { Thin = 0, Thick = 1 };
// The renderer's gradient directions.
enum class ShapeGaugeDirection : uint8_t { Right = 0, Left = 1, Up = 2, Down = 3 };

class ShapeGauge : public Gauge {
public:
    static constexpr uint16_t kTypeCode = 14;

    ShapeGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item);

    void defineProperties(MultiProperties& set) override;
    std::string classKey() const override { return "gaugeClass/Shape"; }
    std::string iconName(const zarn::String& suffix) const override;
    std::string svgIcon() const override { return "gauge-shape.svg"; }
    void initNew(const GaugeRect& rect) override;
    GaugeSize defaultSize() const override { return {80, 80}; }
    void render(GaugeRenderer& renderer) override;
    // The generated name ends in the shape's word.
    zarn::String inputName() const override;
    void addToSetup(const GaugeRect& rect) override;
    void loadFromSetup() override;
    void resetDefaults() override;

    zarn::Rgba lineColour() const noexcept { return line_.value; }
    zarn::Rgba fillColour() const noexcept { return fill_.value; }
    ShapeGaugeShape shape() const noexcept { return shape_.value; }
    ShapeGaugeThickness thickness() const noexcept { return thickness_.value; }
    int16_t cornerRadius() const noexcept { return radius_.value; }
    bool hasGradient() const noexcept { return gradient_.value; }
    ShapeGaugeDirection gradientDirection() const noexcept { return direction_.value; }
    zarn::Rgba gradientStart() const noexcept { return gradientStart_.value; }
    zarn::Rgba gradientEnd() const noexcept { return gradientEnd_.value; }

    // Only a rectangle has a gradient: another shape switches it off in the
    // same undo step, and switching it on or off makes the shape a rectangle.
    void setShape(ShapeGaugeShape shape);
    void setGradient(bool gradient);
    using Gauge::setLineColour;
    // Each is one undo step; a value equal to the current one writes nothing.
    void setLineColour(const zarn::Rgba& colour);
    void setFillColour(const zarn::Rgba& colour);
    void setThickness(ShapeGaugeThickness thickness);
    void setCornerRadius(int16_t radius);
    void setGradientDirection(ShapeGaugeDirection direction);
    void setGradientStart(const zarn::Rgba& colour);
    void setGradientEnd(const zarn::Rgba& colour);

protected:
    bool showsStoredValues() const override;

private:
    VidProperty<VID_LINE_RGB, zarn::Rgba> line_{zarn::Rgba{0, 0, 0, 255}};
    VidProperty<VID_FILL_RGB, zarn::Rgba> fill_{zarn::Rgba{0, 0, 0, 255}};
    VidProperty<VID_SHAPE, ShapeGaugeShape> shape_{ShapeGaugeShape::Rectangle};
    VidProperty<VID_THICKNESS, ShapeGaugeThickness> thickness_{ShapeGaugeThickness::Thick};
    VidProperty<VID_RADIUS, int16_t, uint16_t> radius_{0};
    VidProperty<VID_GRADIENT_FILL_ACTIVE, bool> gradient_{false};
    VidProperty<VID_DIRECTION, ShapeGaugeDirection> direction_{ShapeGaugeDirection::Right};
    VidProperty<VID_GRADIENT_START_COLOUR_RGB, zarn::Rgba> gradientStart_{zarn::Rgba{255, 255, 255, 255}};
    VidProperty<VID_GRADIENT_END_COLOUR_RGB, zarn::Rgba> gradientEnd_{zarn::Rgba{0, 0, 0, 255}};
};
