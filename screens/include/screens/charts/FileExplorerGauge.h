#pragma once
// A file browser on a display page: the display lists its stored entries,
// moves with the up and down buttons, opens with OK, seeks in videos. The
// editor draws a fixed preview: frame, caption, separator and one sample row
// of each kind of entry. Normal and selected entries have a font and a
// colour each, kept in the first two group items below the gauge's item.

#include <screens/gauges/Gauge.h>

#include "zarn/domain/GaugeFont.h"

#include <array>
#include <cstdint>

class FileExplorerGauge : public Gauge {
public:
    static constexpr uint16_t kTypeCode = 40;
    static constexpr uint16_t kButtonUpRid = 1;
    static constexpr uint16_t kButtonDownRid = 2;
    static constexpr uint16_t kButtonOkRid = 3;
    static constexpr uint16_t kButtonContextRid = 4;
    static constexpr uint16_t kVideoSeekRid = 5;
    static constexpr int kNormal = 0;
    static constexpr int kSelected = 1;
    static constexpr int32_t kTextMargin = 10;

    struct FontGroup {
        zarn::GaugeFont font;
        zarn::Rgba colour{0, 0, 0, 255};
    };

    FileExplorerGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item);

    void defineProperties(MultiProperties& set) override;
    std::string classKey() const override { return "gaugeClass/FileExplorerGauge"; }
    std::string iconName(const zarn::String& suffix) const override;
    std::string svgIcon() const override { return "gauge-file-explorer.svg"; }
    void initNew(const GaugeRect& rect) override;
    GaugeSize defaultSize() const override { return {320, 240}; }
    void render(GaugeRenderer& renderer) override;
    zarn::String inputName() const override { return {}; }
    // Only display models with a file explorer offer it.
    bool isAvailable() const override;
    void addToSetup(const GaugeRect& rect) override;
    void loadFromSetup() override;
    void resetDefaults() override;

    const zarn::String& caption() const noexcept { return caption_.value; }
    uint16_t repeatInterval() const noexcept { return repeatInterval_.value; }
    uint16_t seekInterval() const noexcept { return seekInterval_.value; }
    zarn::Rgba backgroundColour() const noexcept { return background_.value; }
    zarn::Rgba selectedFill() const noexcept { return selectedFill_.value; }
    zarn::Rgba lineColour() const noexcept { return line_.value; }
    uint8_t lineSpacing() const noexcept { return lineSpacing_.value; }
    zarn::Rgba unsupportedTextColour() const noexcept { return unsupported_.value; }
    const FontGroup& group(int index) const { return groups_.at(static_cast<std::size_t>(index)); }
    // Each in the gauge's undo step, into the group's item.
    void setGroupFont(int index, const zarn::GaugeFont& font);
    void setGroupColour(int index, const zarn::Rgba& colour);

    // Where the preview draws, for a line height and spacing.
    struct Layout {
        int32_t separator;
        int32_t normalTop;
        int32_t selectedTop;
        int32_t selectedHeight;
        int32_t unsupportedTop;
    };
    static Layout layoutFor(int32_t captionHeight, int32_t normalHeight, int32_t selectedHeight, int32_t spacing);

protected:
    bool showsStoredValues() const override;

private:
    // The group's item, made (with the other one) when missing.
    zarn::RCPtr<SetupItem> groupItem(int index);
    void saveGroup(int index);

    VidPropertyString<VID_VARSTR> caption_;
    VidProperty<VID_MILLISECS, uint16_t> repeatInterval_{500};
    VidProperty<VID_SECONDS_TIME_BASE, uint16_t> seekInterval_{30};
    VidProperty<VID_BK_RGB, zarn::Rgba> background_{zarn::Rgba{0, 0, 0, 255}};
    VidProperty<VID_FILL_RGB, zarn::Rgba> selectedFill_{zarn::Rgba{0, 0, 0, 255}};
    VidProperty<VID_LINE_RGB, zarn::Rgba> line_{zarn::Rgba{0, 0, 0, 255}};
    VidProperty<VID_LINE_HEIGHT, uint8_t> lineSpacing_{2};
    VidProperty<VID_WARNING_RGB, zarn::Rgba> unsupported_{zarn::Rgba{0, 0, 0, 255}};
    std::array<FontGroup, 2> groups_{};
};
