#pragma once
// A page menu on a screen: a framed list of item texts with a round cursor
// before the first row; each item names the page the display switches to.
// The items are edited as a table in the property grid, each edit one undo
// step on the group items below the gauge's item. The display moves and
// picks through three events of the setup's menu source.

#include <screens/gauges/Gauge.h>
#include <screens/charts/MenuGaugeItemModel.h>

#include "zarn/domain/EnumNameTables.h"
#include "zarn/domain/GaugeFont.h"

#include <cstdint>
#include <memory>
#include <vector>

class MenuGauge : public Gauge {
public:
    static constexpr uint16_t kTypeCode = 31;
    static constexpr uint8_t kEventUp = 22;
    static constexpr uint8_t kEventDown = 23;
    static constexpr uint8_t kEventSelect = 24;

    MenuGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item);

    void defineProperties(MultiProperties& set) override;
    std::string classKey() const override { return "gaugeClass/Menu"; }
    std::string iconName(const zarn::String& suffix) const override;
    std::string svgIcon() const override { return "gauge-menu.svg"; }
    void initNew(const GaugeRect& rect) override;
    GaugeSize defaultSize() const override { return {120, 45}; }
    void render(GaugeRenderer& renderer) override;
    zarn::String inputName() const override { return {}; }
    void check(SetupCheckModel& checks) override;
    void addToSetup(const GaugeRect& rect) override;
    void loadFromSetup() override;
    void resetDefaults() override;

    MenuGaugeItemModel& items() noexcept { return *items_; }
    const zarn::GaugeFont& font() const noexcept { return font_; }
    void setFont(const zarn::GaugeFont& font);
    zarn::Rgba backgroundColour() const noexcept { return background_.value; }
    zarn::Rgba lineColour() const noexcept { return line_.value; }
    zarn::Rgba textColour() const noexcept { return text_.value; }
    zarn::Rgba selectedColour() const noexcept { return selected_.value; }
    uint8_t lineSpacing() const noexcept { return lineSpacing_.value; }
    zarn::GaugeJustify justify() const noexcept { return justify_.value; }

    // The rows' tops as drawn with the line height given.
    std::vector<int32_t> rowTops(int32_t lineHeight) const;
    // Gives the gauge the setup's menu output as its input when it has none
    // ("Add menu control output"); true when it had to.
    bool assignControlOutput();
    // One row written into its group item, as its own step.
    void modifyItem(int index);

protected:
    bool showsStoredValues() const override;

private:
    void rowsInserted(int first, int last);
    void rowsRemoved(int first, int last);
    void rowsChanged(const std::vector<int>& rows);
    void writeItem(int index);
    void rebuildItems();

    zarn::GaugeFont font_;
    VidProperty<VID_BK_RGB, zarn::Rgba> background_{zarn::Rgba{0, 0, 0, 255}};
    VidProperty<VID_LINE_RGB, zarn::Rgba> line_{zarn::Rgba{0, 0, 0, 255}};
    VidProperty<VID_TEXT_RGB, zarn::Rgba> text_{zarn::Rgba{0, 0, 0, 255}};
    VidProperty<VID_WARNING_RGB, zarn::Rgba> selected_{zarn::Rgba{0, 0, 0, 255}};
    VidProperty<VID_LINE_HEIGHT, uint8_t> lineSpacing_{2};
    VidProperty<VID_JUSTIFY, zarn::GaugeJustify, uint8_t> justify_{zarn::GaugeJustify::Left};
    std::unique_ptr<MenuGaugeItemModel> items_;
    bool loadingItems_ = false;
};
