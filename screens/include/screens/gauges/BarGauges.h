#pragma once
// The four straight bars: triangular bars that widen along their length
// (vertical VT, horizontal HT) and square bars with an optional chamfer
// (vertical VS, horizontal HS). Each shows the input preview value as whole
// segments of the range.

#include <screens/gauges/BarBaseGauge.h>

#include <cstdint>
#include <optional>
#include <vector>

// What a bar draws, in gauge coordinates except the fill clip, which is in
// page coordinates like every clip. Built apart from the drawing so the
// range rules can be checked without pixels.
struct BarShape {
    // A closed polygon, or the gauge rectangle with this corner radius.
    std::vector<GaugePoint> polygon;
    uint16_t cornerRadius = 0;
};

struct BarLine {
    GaugePoint from;
    GaugePoint to;
};

struct BarPlan {
    BarShape shape;
    // The part of the shape painted in the fill colour; none without a fill.
    std::optional<GaugeRect> fillClip;
    // Single-line mode: the rectangle drawn with exclusive-or.
    std::optional<GaugeRect> marker;
    std::vector<BarLine> separators;
};

// The anti-aliased triangle, in page coordinates.
struct BarTrianglePlan {
    struct Point {
        double x;
        double y;
    };
    std::vector<Point> outline;
    // Empty without a fill.
    std::vector<Point> fill;
    std::vector<std::pair<Point, Point>> separators;
};

// The triangular bars.
class TriangleBarGauge : public BarBaseGauge {
public:
    using BarBaseGauge::BarBaseGauge;

    void defineProperties(MultiProperties& set) override;
    void initNew(const GaugeRect& rect) override;
    void render(GaugeRenderer& renderer) override;

    bool isVertical() const noexcept { return typeCode() == kVTBarCode; }
    BarPlan plan(const GaugePoint& position) const;
    BarTrianglePlan smoothPlan(const GaugePoint& position) const;
};

class VTBarGauge : public TriangleBarGauge {
public:
    VTBarGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item) : TriangleBarGauge(model, std::move(item), kVTBarCode) {}

    std::string classKey() const override { return "gaugeClass/VTBar"; }
    std::string iconName(const zarn::String& suffix) const override;
    std::string svgIcon() const override { return "gauge-bar-vt.svg"; }
    GaugeSize defaultSize() const override { return {40, 100}; }
};

class HTBarGauge : public TriangleBarGauge {
public:
    HTBarGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item) : TriangleBarGauge(model, std::move(item), kHTBarCode) {}

    std::string classKey() const override { return "gaugeClass/HTBar"; }
    std::string iconName(const zarn::String& suffix) const override;
    std::string svgIcon() const override { return "gauge-bar-ht.svg"; }
    GaugeSize defaultSize() const override { return {100, 40}; }
};

// The square bars, which also fill from the centre, show a single line, or
// round their corners in square mode.
class SquareBarGauge : public BarBaseGauge {
public:
    using BarBaseGauge::BarBaseGauge;

    void defineProperties(MultiProperties& set) override;
    void initNew(const GaugeRect& rect) override;
    void render(GaugeRenderer& renderer) override;
    void loadFromSetup() override;

    bool isVertical() const noexcept { return typeCode() == kVSBarCode; }
    bool fillFromCentre() const noexcept { return fillFromCentre_.value; }
    bool singleLine() const noexcept { return singleLine_.value; }
    int16_t cornerRadius() const noexcept { return cornerRadius_.value; }
    // The two modes exclude each other: switching one on switches the other
    // off in the same undo step.
    void setFillFromCentre(bool on);
    void setSingleLine(bool on);
    void setCornerRadius(int16_t radius);

    BarPlan plan(const GaugePoint& position) const;

protected:
    bool showsStoredValues() const override;

private:
    void setMode(bool fromCentre, bool line);

    VidProperty<VID_BOOL, bool> fillFromCentre_{false};
    VidProperty<VID_GAUGE_NO_FILL, bool> singleLine_{false};
    VidProperty<VID_RADIUS, int16_t, uint16_t> cornerRadius_{0};
};

class VSBarGauge : public SquareBarGauge {
public:
    VSBarGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item) : SquareBarGauge(model, std::move(item), kVSBarCode) {}

    std::string classKey() const override { return "gaugeClass/VSBar"; }
    std::string iconName(const zarn::String& suffix) const override;
    std::string svgIcon() const override { return "gauge-bar-vs.svg"; }
    GaugeSize defaultSize() const override { return {40, 100}; }
};

class HSBarGauge : public SquareBarGauge {
public:
    HSBarGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item) : SquareBarGauge(model, std::move(item), kHSBarCode) {}

    std::string classKey() const override { return "gaugeClass/HSBar"; }
    std::string iconName(const zarn::String& suffix) const override;
    std::string svgIcon() const override { return "gauge-bar-hs.svg"; }
    GaugeSize defaultSize() const override { return {100, 40}; }
};
