#pragma once
// A round dial: a ring with a tick at every segment over 270 degrees, labels
// at every n-th tick and a needle with a centre disc pointing at the input.
// The scale starts at the lower right, passes the bottom, the left and the
// top and ends at the upper right. The gauge is square: it keeps one size.

#include <screens/tachos/TachoGaugeBase.h>

#include <utility>

class RoundTachoGauge : public TachoGaugeBase {
public:
    static constexpr uint16_t kTypeCode = kRoundTachoCode;
    // The angle of the start value and the sweep of the scale, in radians;
    // angle 0 points down from the centre and angles grow clockwise.
    static constexpr double kStartAngle = 5.497787143782138;
    static constexpr double kSweep = 4.71238898038469;

    RoundTachoGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item);

    void defineProperties(MultiProperties& set) override;
    std::string classKey() const override { return "gaugeClass/RoundTacho"; }
    std::string iconName(const zarn::String& suffix) const override;
    std::string svgIcon() const override { return "gauge-round-tacho.svg"; }
    void initNew(const GaugeRect& rect) override;
    GaugeSize defaultSize() const override { return {200, 200}; }
    void render(GaugeRenderer& renderer) override;
    void updateGeometry() override;
    void addToSetup(const GaugeRect& rect) override;
    void loadFromSetup() override;
    // A width typed by the user becomes the single size.
    void setWidth(int width) override;
    GaugeSize size() const override;

    // Whole segments of the range; 0 (nothing but the face) when the range
    // cannot be cut into segments.
    int tickCount() const;
    // The needle's angle for the preview value, snapped to whole segments.
    double needleAngle() const;
    // The point at the angle and radius around the centre of the dial.
    std::pair<double, double> pointAt(double radius, double angle) const;

protected:
    bool showsStoredValues() const override;
};
