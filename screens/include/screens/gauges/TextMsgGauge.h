#pragma once
// A framed box of the two latest text messages sent to the display. The
// design tool shows fixed sample lines in place of messages; the newest may
// be on top and in the bold font.

#include <screens/gauges/TextBaseGauge.h>

#include <array>

class TextMsgGauge : public TextBaseGauge {
public:
    static constexpr uint16_t kTypeCode = 25;
    // The text channel a new message gauge takes as its input.
    static constexpr char16_t kSourceName[] = u"TEXT MESSAGE SOURCE";

    // Index 0 draws normal lines, 1 bold ones; each lives in its sub-item.
    struct FontGroup {
        zarn::GaugeFont font;
        ColourRgba colour{0, 0, 0, 255};
        bool antiAliased = false;
    };

    TextMsgGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item);

    void defineProperties(MultiProperties& set) override;
    std::string classKey() const override { return "gaugeClass/TextMessage"; }
    std::string iconName(const zarn::String& suffix) const override;
    std::string svgIcon() const override { return "gauge-text-msg.svg"; }
    void initNew(const GaugeRect& rect) override;
    GaugeSize defaultSize() const override { return {150, 80}; }
    void render(GaugeRenderer& renderer) override;
    zarn::String inputName() const override { return defaultInputName(); }
    int16_t anchorOffset(int width) const override;
    // The box keeps the size it is given.
    void updateGeometry() override {}
    void check(SetupCheckModel& checks) override;
    void addToSetup(const GaugeRect& rect) override;
    void loadFromSetup() override;
    void resetDefaults() override;
    void setInput(const zarn::GuardedPtr<SetupChannel>& channel) override;

    ColourRgba borderColour() const noexcept { return borderColour_.value; }
    void setBorderColour(const ColourRgba& colour);
    const FontGroup& fontGroup(int index) const { return fontGroups_.at(static_cast<size_t>(index)); }
    // Written into the group's sub-item; nothing is written without one.
    void setGroupFont(int index, const zarn::GaugeFont& font);
    void setGroupColour(int index, const ColourRgba& colour);
    bool urgentOnly() const noexcept { return urgentOnly_.value; }
    bool newestOnTop() const noexcept { return newestOnTop_.value; }
    bool newestInBold() const noexcept { return newestInBold_.value; }
    bool sampleMode() const noexcept { return sampleMode_; }
    VidProperty<VID_BOOL, bool>& urgentOnlyValue() noexcept { return urgentOnly_; }
    VidProperty<VID_NEWEST_ON_TOP, bool>& newestOnTopValue() noexcept { return newestOnTop_; }
    VidProperty<VID_NEWEST_IN_BOLD, bool>& newestInBoldValue() noexcept { return newestInBold_; }

    // The two lines as drawn, top first, with the group each is drawn in.
    struct Line {
        zarn::String text;
        int group = 0;
    };
    std::array<Line, 2> lines() const;

protected:
    bool showsStoredValues() const override;

private:
    void saveFontGroup(int index);

    VidProperty<VID_LINE_RGB, zarn::Rgba> borderColour_{zarn::Rgba{0, 0, 0, 255}};
    std::array<FontGroup, 2> fontGroups_{};
    VidProperty<VID_BOOL, bool> urgentOnly_{false};
    VidProperty<VID_NEWEST_ON_TOP, bool> newestOnTop_{false};
    VidProperty<VID_NEWEST_IN_BOLD, bool> newestInBold_{false};
    bool sampleMode_ = false;
};
