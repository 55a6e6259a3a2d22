#pragma once
// A tachometer of vertical bars that fill from left to right. In its normal
// form the bars grow wider and taller to the right and their lower edge
// rises, so the row reads as an arc; in rectangular form all bars have the
// full height. Labels sit under the bars; a lower and an upper band take
// their own colours, and the value can flash past its limits.

#include <screens/tachos/TachoGaugeBase.h>

#include "zarn/thread/TimerClock.h"

#include <cstdint>
#include <functional>
#include <vector>

// The left edge of bar i, which is also the right edge of bar i - 1.
struct BarTachoEdge {
    int32_t x;
    int32_t lower;
    int32_t upper;
    // How far the bar's lower end sits above the gauge's bottom.
    int32_t drop;

    friend bool operator==(const BarTachoEdge&, const BarTachoEdge&) = default;
};

struct BarTachoGeometry {
    // The bar count, halved while it exceeds 100, and its whole part.
    double count = 0;
    int bars = 0;
    // bars + 1 entries; empty when the range gives no bars to draw.
    std::vector<BarTachoEdge> edges;
};

// What the value paints: runs of bars [first, last) in one colour.
struct BarTachoRun {
    int first;
    int last;
    zarn::Rgba colour;

    friend bool operator==(const BarTachoRun&, const BarTachoRun&) = default;
};

// A label under the bars: its text and the box it is drawn in.
struct BarTachoLabel {
    zarn::String text;
    GaugeRect box;

    friend bool operator==(const BarTachoLabel&, const BarTachoLabel&) = default;
};

class BarTachoGauge : public TachoGaugeBase {
public:
    static constexpr uint16_t kTypeCode = kBarTachoCode;

    BarTachoGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item);

    void defineProperties(MultiProperties& set) override;
    std::string classKey() const override { return "gaugeClass/BarTacho"; }
    std::string iconName(const zarn::String& suffix) const override;
    std::string svgIcon() const override { return "gauge-bar-tacho.svg"; }
    GaugeSize defaultSize() const override { return {100, 80}; }
    void render(GaugeRenderer& renderer) override;
    void addToSetup(const GaugeRect& rect) override;
    void loadFromSetup() override;

    // The edges for labels of that text height. A bar count that is not a
    // finite number of at least 2 gives none, and only the frame is drawn.
    BarTachoGeometry geometry(int32_t textHeight) const;
    // The labels as the page draws them, measured with the page's fonts;
    // none without a usable label font.
    std::vector<BarTachoLabel> shownLabels();
    // The runs the value fills, at the clock's reading now (flash phases).
    std::vector<BarTachoRun> valueRuns(int bars);

    bool rectangular() const noexcept { return squareMode(); }
    bool smoothEdges() const noexcept { return smooth_.value; }
    bool lowerLimitEnabled() const noexcept { return lowerEnabled_.value; }
    double lowerLimitEnd() const noexcept { return lowerEnd_.value; }
    zarn::Rgba lowerLimitColour() const noexcept { return lowerColour_.value; }
    bool lowerLimitFlash() const noexcept { return lowerFlash_.value; }
    bool upperLimitEnabled() const noexcept { return upperEnabled_.value; }
    double upperLimitStart() const noexcept { return upperStart_.value; }
    zarn::Rgba upperLimitColour() const noexcept { return upperColour_.value; }
    bool upperLimitFlash() const noexcept { return upperFlash_.value; }
    bool flashAllEnabled() const noexcept { return flashAll_.value; }
    double flashAllStart() const noexcept { return flashAllStart_.value; }
    double flashRate() const noexcept { return flashRate_.value; }

    void setRectangular(bool on) { setSquareMode(on); }
    void setSmoothEdges(bool on);
    void setSmoothEdgesAdjust(std::function<bool(const bool&)> adjust) { smooth_.clamp = std::move(adjust); }
    void setLowerLimitEnabled(bool on);
    void setLowerLimitEnd(double value);
    void setLowerLimitColour(const zarn::Rgba& colour);
    void setLowerLimitFlash(bool on);
    void setUpperLimitEnabled(bool on);
    void setUpperLimitStart(double value);
    void setUpperLimitColour(const zarn::Rgba& colour);
    void setUpperLimitFlash(bool on);
    void setFlashAllEnabled(bool on);
    // A start below the upper limit's start is raised to it.
    void setFlashAllStart(double value);
    // zarn::PropertyError outside 100 to 500 milliseconds; nothing is written then.
    void setFlashRate(double milliseconds);

    // The flash phases read this clock; the system's unless set. Not owned.
    void setClock(const zarn::TimerClock* clock) noexcept { clock_ = clock; }

protected:
    bool showsStoredValues() const override;
    // The least label frequency at which every label stands a space apart
    // from the next; past the bar count only the first label is left.
    void spaceLabels() override;

private:
    // The labels at that frequency, each text as wide as the measure says.
    std::vector<BarTachoLabel> labelsAt(const BarTachoGeometry& g, uint16_t frequency, int32_t lineHeight,
                                        const std::function<int32_t(const zarn::String&)>& widthOf);
    void fillBar(GaugeRenderer& renderer, const BarTachoGeometry& g, int bar);
    void drawFrame(GaugeRenderer& renderer, const BarTachoGeometry& g);
    void drawLabels(GaugeRenderer& renderer, const BarTachoGeometry& g, bool font);
    int32_t dropAt(double count, int bar, int32_t textHeight) const;
    int barIndex(double value) const;

    VidProperty<VID_LOWER_LIMIT_ACTIVE, bool> lowerEnabled_{false};
    VidProperty<VID_LOWER_LIMIT_END, double> lowerEnd_{0.0};
    VidProperty<VID_SCREEN_RGB, zarn::Rgba> lowerColour_{zarn::Rgba{0, 128, 0, 255}};
    VidProperty<VID_FLASH_BELOW_LOWER, bool> lowerFlash_{false};
    VidProperty<VID_BOOL, bool> upperEnabled_{false};
    VidProperty<VID_LIMITER_START, double> upperStart_{1000.0};
    VidProperty<VID_WARNING_RGB, zarn::Rgba> upperColour_{zarn::Rgba{255, 0, 0, 255}};
    VidProperty<VID_FLASH_ABOVE_UPPER, bool> upperFlash_{false};
    VidProperty<VID_FLASH_ALL, bool> flashAll_{false};
    VidProperty<VID_FLASH_ALL_START, double> flashAllStart_{1000.0};
    VidProperty<VID_DURATION, double> flashRate_{500.0};
    VidProperty<VID_SMOOTH, bool> smooth_{false};
    const zarn::TimerClock* clock_ = nullptr;
    uint32_t periodStart_ = 0;
};
