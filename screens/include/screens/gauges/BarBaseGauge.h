#pragma once
// The common base of gauges that show one numeric input over a value range
// cut into segments: the range and its segment size, three colours, the
// separator and square-mode switches, a design-time input value, the default
// name of a new gauge and the check of its input. Kinds supply identity,
// placement and drawing.

#include <screens/gauges/Gauge.h>

#include <cstdint>
#include <functional>

class BarBaseGauge : public Gauge {
public:
    // Type codes of the kinds built on this base.
    static constexpr uint16_t kVTBarCode = 1;
    static constexpr uint16_t kHTBarCode = 2;
    static constexpr uint16_t kVSBarCode = 3;
    static constexpr uint16_t kHSBarCode = 4;
    static constexpr uint16_t kBarTachoCode = 5;
    static constexpr uint16_t kRoundTachoCode = 11;

    // Editor range of the input preview value.
    struct PreviewRange {
        double minimum;
        double maximum;
        double step;
    };

    BarBaseGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item, uint16_t typeCode);
    ~BarBaseGauge() override;

    void defineProperties(MultiProperties& set) override;
    // Shrinks the rectangle by 5 % of its height on every side, spans the
    // range over the new width in five segments and takes the new-gauge colours.
    void initNew(const GaugeRect& rect) override;
    // While the range follows the input, an input picked brings its editor
    // range (the range the simulator offers it), in ten segments, in the same
    // undo step.
    void setInput(const zarn::GuardedPtr<SetupChannel>& channel) override;
    // A gauge a person just placed: its range follows the input until a range
    // is typed into the form, and its labels, where the kind draws any, are
    // spaced to stand apart at its size, again for each range an input brings.
    void followInputRange();
    bool rangeFollowsInput() const noexcept { return rangeFollowsInput_; }
    zarn::String inputName() const override { return defaultInputName(); }
    void check(SetupCheckModel& checks) override;
    void addToSetup(const GaugeRect& rect) override;
    void loadFromSetup() override;
    // Keeps the segment size between a hundredth and a half of the range.
    virtual void fixGraticule();

    // Default name of a new gauge of the kind: "VTBar", "HTBar"... or "Bar".
    zarn::String kindName() const;

    zarn::Rgba lineColour() const noexcept { return lineColour_.value; }
    zarn::Rgba backgroundColour() const noexcept { return backgroundColour_.value; }
    zarn::Rgba fillColour() const noexcept { return fillColour_.value; }
    void setLineColour(const zarn::Rgba& colour);
    void setBackgroundColour(const zarn::Rgba& colour);
    void setFillColour(const zarn::Rgba& colour);

    double startValue() const noexcept { return start_.value; }
    double endValue() const noexcept { return end_.value; }
    double segmentSize() const noexcept { return segmentSize_.value; }
    double range() const noexcept { return end_.value - start_.value; }
    // An end at or below the start moves the start below it (and a start at or
    // above the end the end above it) in the same undo step; then the segment
    // size follows the range. A value that is no finite number, or one that
    // makes the range infinite, is refused with zarn::PropertyError.
    void setStartValue(double value);
    void setEndValue(double value);
    // zarn::PropertyError for a size that is not a finite number above zero
    // or that cuts the range into more than 100 segments.
    void setSegmentSize(double size);

    bool separators() const noexcept { return separators_.value; }
    bool squareMode() const noexcept { return squareMode_.value; }
    void setSeparators(bool on);
    void setSquareMode(bool on);
    // Kinds may pass new switch values through these; none by default.
    void setSeparatorsAdjust(std::function<bool(const bool&)> adjust) { separators_.clamp = std::move(adjust); }
    void setSquareModeAdjust(std::function<bool(const bool&)> adjust) { squareMode_.clamp = std::move(adjust); }

    // The design-time input value; never stored.
    double inputPreviewValue() const noexcept { return value_; }
    void setInputPreviewValue(double value);
    // Bounds of the range, stepping by 10^(round(log10 |range|) - 3).
    PreviewRange inputPreviewRange() const;

    // The range can be drawn: finite, above zero, and cut into segments of a
    // finite size above zero.
    bool hasDrawableRange() const;

protected:
    void addInputPreviewProperty(MultiProperties& set);
    bool showsStoredValues() const override;
    // The member's value is the one the item holds (or its default when absent).
    template <class Field>
    bool holdsStored(const Field& field) const
    {
        Field stored = field;
        if (item())
            stored.load(*item());
        return stored.value == field.value;
    }
    // The page's default colour of that kind, opaque; black without a page.
    zarn::Rgba pageDefaultColour(uint16_t vid) const;
    // The labels of a placed gauge spaced so that neighbours stand apart; a
    // kind without labels has nothing to space.
    virtual void spaceLabels() {}

    VidProperty<VID_LINE_RGB, zarn::Rgba> lineColour_{zarn::Rgba{0, 0, 0, 255}};
    VidProperty<VID_BK_RGB, zarn::Rgba> backgroundColour_{zarn::Rgba{0, 0, 0, 255}};
    VidProperty<VID_FILL_RGB, zarn::Rgba> fillColour_{zarn::Rgba{0, 0, 0, 255}};
    VidProperty<VID_MIN, double> start_{0.0};
    VidProperty<VID_MAX, double> end_{10.0};
    VidProperty<VID_GRATICULE_SIZE, double> segmentSize_{1.0};
    VidProperty<VID_SEPARATOR, bool> separators_{true};
    VidProperty<VID_SQUARE_TACHO, bool> squareMode_{false};
    double value_ = 0.0;
    // Set for a gauge a person placed; a range typed into the form clears it.
    bool rangeFollowsInput_ = false;

private:
    template <class Flag>
    void setFlag(Flag& flag, bool on);
    // Writes both ends in one undo step, then fixes the segment size.
    void setRange(double start, double end);
};
