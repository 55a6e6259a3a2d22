#pragma once
// A dial over one numeric input: a needle that turns (type 28) or an arc
// band that grows (type 42) from a start to an end angle around a centre,
// with an optional background image behind it. The angle 0 points straight
// down from the centre and angles grow clockwise on the screen.

#include <screens/gauges/BackgroundGraphic.h>
#include <screens/gauges/Gauge.h>
#include <setup/document/ClampedVidValue.h>

#include <cstdint>
#include <utility>

class NeedleGauge : public Gauge {
public:
    static constexpr uint16_t kNeedleCode = 28;
    static constexpr uint16_t kArcCode = 42;
    // Degrees to radians as the displays compute it: (22/7)/180, not pi/180.
    static constexpr double kDisplayRadians = 0.01746031746031746;

    NeedleGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item, uint16_t typeCode);
    ~NeedleGauge() override;

    bool isArc() const noexcept { return typeCode() == kArcCode; }

    void defineProperties(MultiProperties& set) override;
    std::string classKey() const override;
    std::string iconName(const zarn::String& suffix) const override;
    std::string svgIcon() const override;
    void initNew(const GaugeRect& rect) override;
    GaugeSize defaultSize() const override { return {40, 40}; }
    void render(GaugeRenderer& renderer) override;
    void renderOverlay(GaugeRenderer& renderer) override;
    zarn::String inputName() const override { return defaultInputName(); }
    void updateGeometry() override;
    void check(SetupCheckModel& checks) override;
    void addToSetup(const GaugeRect& rect) override;
    void loadFromSetup() override;
    void resetDefaults() override;

    // --- geometry ---
    // The point at the angle and radius, with the exact pi/180.
    std::pair<double, double> pointAt(int radius, int angleDegrees) const;
    GaugeRect arcBounds(int radius, int startDegrees, int endDegrees) const;
    GaugeRect needleBounds() const;
    GaugeRect centreDiscRect() const;
    GaugeRect drawBounds() const;
    // In gauge coordinates; true when the rectangle leaves the display.
    bool isOutsideDisplay(const GaugeRect& rect) const;
    bool drawsOutOfBounds() const;
    // The angle in radians the preview value points at.
    double valueAngle() const;
    // The angle the scale starts from (the end angle of a falling scale).
    double baseAngle() const;
    // Centre and radii from the gauge's size, written in one undo step.
    void applyAutoSize();
    // An auto-sized dial takes its centre and radii from the new size in the
    // resize's own step.
    void setWidth(int width) override;
    void setHeight(int height) override;
    void setRect(const GaugeRect& rect) override;

    // --- values ---
    zarn::Rgba colour() const noexcept { return colour_.value; }
    double minimum() const noexcept { return minimum_.value; }
    double maximum() const noexcept { return maximum_.value; }
    int16_t centreX() const noexcept { return centreX_.value; }
    int16_t centreY() const noexcept { return centreY_.value; }
    int16_t centreOffset() const noexcept { return centreOffset_.value; }
    int16_t length() const noexcept { return length_.value; }
    uint16_t startAngle() const noexcept { return startAngle_.value; }
    uint16_t endAngle() const noexcept { return endAngle_.value; }
    bool drawsCentre() const noexcept { return drawCentre_.value; }
    uint16_t baseWidth() const noexcept { return baseWidth_.value; }
    bool autoSize() const noexcept { return autoSize_.value; }
    bool antiAliased() const noexcept { return antiAliased_; }
    double previewValue() const noexcept { return previewValue_; }
    BackgroundGraphic& background() noexcept { return background_; }

    // Each is one undo step through the member's transform; an equal value
    // writes nothing.
    void setColour(const zarn::Rgba& colour);
    void setMinimum(double value);
    void setMaximum(double value);
    void setCentreX(int16_t value);
    void setCentreY(int16_t value);
    void setCentreOffset(int16_t value);
    void setLength(int16_t value);
    void setStartAngle(uint16_t value);
    void setEndAngle(uint16_t value);
    void setDrawCentre(bool on);
    void setBaseWidth(uint16_t value);
    void setAutoSize(bool on);
    // Design time only: never stored.
    void setPreviewValue(double value);
    // The drawing's smoothing; the display's capability unless set.
    void setAntiAliased(bool on) noexcept { antiAliased_ = on; }

    // The arc's width between its radii.
    uint16_t thickness() const noexcept;
    void setThickness(uint16_t thickness);
    // 28 or 42; other codes are ignored.
    void setKind(uint16_t typeCode);

    // The editor's selection outline follows this; the page sets it.
    bool isSelected() const noexcept { return selected_; }
    void setSelected(bool on) noexcept { selected_ = on; }

    // Bounds of the preview value's slider.
    struct PreviewRange {
        double minimum;
        double maximum;
        double step;
    };
    PreviewRange previewRange() const;

protected:
    bool showsStoredValues() const override;

private:
    template <class Field, class Value>
    void setField(Field& field, const Value& value);
    template <class Resize>
    void resizeFollowingAutoSize(Resize&& resize);
    void renderNeedle(GaugeRenderer& renderer, double angle);
    void renderArc(GaugeRenderer& renderer, double angle);
    void initialisePreview();
    void addDialProperties(MultiProperties& set);

    BackgroundGraphic background_;
    VidProperty<VID_LINE_RGB, zarn::Rgba> colour_{zarn::Rgba{0, 0, 0, 255}};
    VidProperty<VID_MIN, double> minimum_{0.0};
    VidProperty<VID_MAX, double> maximum_{1000.0};
    VidProperty<VID_RT_X_CENTRE, int16_t, uint16_t> centreX_{20};
    VidProperty<VID_RT_Y_CENTRE, int16_t, uint16_t> centreY_{20};
    ClampedVidValue<int16_t, VID_RT_CENTRE_OFFSET> centreOffset_{0};
    VidProperty<VID_SIZE, int16_t, uint16_t> length_;
    VidProperty<VID_RT_START_ANGLE, uint16_t> startAngle_;
    VidProperty<VID_RT_END_ANGLE, uint16_t> endAngle_;
    VidProperty<VID_DRAW_CENTRE, bool> drawCentre_{true};
    VidProperty<VID_NEEDLE_WIDTH, uint16_t> baseWidth_;
    VidProperty<VID_CALCULATED, bool> autoSize_{false};
    double previewValue_ = 0.0;
    bool previewInitialised_ = false;
    bool antiAliased_ = false;
    bool selected_ = false;
};
