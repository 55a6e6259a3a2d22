#pragma once
// A chart recorder: up to 24 inputs plotted over a time window. Each line is
// a group item below the gauge's item, with its own input, filter chain,
// range and colour; the editor draws a fixed sample trace per line.

#include <screens/gauges/Gauge.h>

#include <cstdint>
#include <vector>

class GraphGauge : public Gauge {
public:
    static constexpr uint16_t kTypeCode = 23;
    static constexpr uint16_t kMaxLines = 24;

    struct Line {
        zarn::Rgba colour{255, 255, 0, 255};
        double minimum = 0.0;
        double maximum = 100.0;
    };

    GraphGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item);

    void defineProperties(MultiProperties& set) override;
    std::string classKey() const override { return "gaugeClass/Graph"; }
    std::string iconName(const zarn::String& suffix) const override;
    std::string svgIcon() const override { return "gauge-graph.svg"; }
    void initNew(const GaugeRect& rect) override;
    GaugeSize defaultSize() const override { return {200, 100}; }
    void render(GaugeRenderer& renderer) override;
    // The first line's channel names the gauge.
    zarn::String inputName() const override;
    void addToSetup(const GaugeRect& rect) override;
    void loadFromSetup() override;
    void resetDefaults() override;

    zarn::Rgba backgroundColour() const noexcept { return background_.value; }
    void setBackgroundColour(const zarn::Rgba& colour);
    uint16_t timeBase() const noexcept { return timeBase_.value; }

    uint16_t lineCount() const noexcept { return static_cast<uint16_t>(lines_.size()); }
    // Adds or removes line items from the end, in one undo step.
    void setLineCount(uint16_t count);
    // An index outside the lines reads as black or 0 and changes nothing.
    zarn::Rgba lineColour(int index) const;
    double lineMinimum(int index) const;
    double lineMaximum(int index) const;
    void setLineColour(int index, const zarn::Rgba& colour);
    void setLineMinimum(int index, double value);
    void setLineMaximum(int index, double value);
    zarn::GuardedPtr<SetupChannel> lineInput(int index) const;
    void setLineInput(int index, const zarn::GuardedPtr<SetupChannel>& channel);
    zarn::RCPtr<SetupItem> lineItem(int index) const;

protected:
    bool showsStoredValues() const override;

private:
    bool hasLine(int index) const noexcept { return index >= 0 && index < static_cast<int>(lines_.size()); }
    template <class Write>
    void editLine(int index, Write&& write);
    void readLines();
    void structureChanged();

    VidProperty<VID_BK_RGB, zarn::Rgba> background_{zarn::Rgba{0, 0, 0, 255}};
    VidProperty<VID_SECONDS_TIME_BASE, uint16_t> timeBase_{60};
    std::vector<Line> lines_;
};
