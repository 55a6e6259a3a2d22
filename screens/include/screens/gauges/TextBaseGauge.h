#pragma once
// The common part of every gauge that draws one text in one font: its
// colours, justification and direction, a colour that may follow an input
// (logic alarm or a colour map), and a size that follows the text. Kinds
// decide which of these they store and offer as properties.

#include <screens/colours/GaugeColourMap.h>
#include <screens/fonts/FontManager.h>
#include <screens/gauges/Gauge.h>
#include <screens/gauges/ItemValueAccessors.h>

#include "zarn/domain/EnumNameTables.h"

#include <cstdint>
#include <limits>
#include <memory>

class TextBaseGauge : public Gauge {
public:
    // Reference id of the colour input, which also carries the colour map.
    static constexpr uint16_t kColourInputRid = 2;
    // Channel filter of colour inputs and of text inputs.
    static constexpr uint32_t kColourInputFilter = 1024;
    static constexpr uint32_t kTextInputFilter = 2048;

    TextBaseGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item, uint16_t typeCode);
    ~TextBaseGauge() override;

    // --- Gauge ---
    void render(GaugeRenderer& renderer) override;
    int16_t anchorOffset(int width) const override;
    void updateGeometry() override;
    bool supportsDirectColour() const override;
    void check(SetupCheckModel& checks) override;
    void addToSetup(const GaugeRect& rect) override;
    void loadFromSetup() override;
    void resetDefaults() override;

    // --- colour input ---
    virtual bool alarmFlash() const;
    virtual zarn::GuardedPtr<SetupChannel> colourInput() const;
    // Writes only a changed value.
    virtual void setAlarmFlash(bool flash);
    virtual void setColourInput(const zarn::GuardedPtr<SetupChannel>& channel);
    // The first channel offered to colour inputs, when there is one.
    virtual void assignDefaultColourInput();

    // --- values ---
    const zarn::GaugeFont& font() const noexcept { return font_; }
    // Stores the font into the item, then fits the size to the text.
    void setFont(const zarn::GaugeFont& font);
    const zarn::String& text() const noexcept { return text_; }
    ColourRgba textColour() const noexcept { return textColour_.value; }
    // Nothing when all four bytes are equal; else one undo step.
    void setTextColour(const ColourRgba& colour);
    ColourRgba backgroundColour() const noexcept { return backgroundColour_.value; }
    void setBackgroundColour(const ColourRgba& colour);
    zarn::GaugeJustify justify() const noexcept { return justify_.value; }
    // Moves x so that the drawn text stays where it is (not while importing).
    void setJustify(zarn::GaugeJustify justify);
    zarn::GaugeDirection direction() const noexcept { return direction_.value; }
    void setDirection(zarn::GaugeDirection direction);
    bool leftEdgeOrigin() const noexcept { return leftEdgeOrigin_; }

    // Derived from the item every time.
    zarn::TextColourMode textColourMode() const;
    zarn::ValueColourMode valueColourMode() const;
    // One undo step with the values the mode depends on; "Direct" on a
    // display without direct colour drive raises a zarn::PropertyError.
    void setTextColourMode(zarn::TextColourMode mode);
    void setValueColourMode(zarn::ValueColourMode mode);
    ColourRgba alarmColour() const;
    void setAlarmColour(const ColourRgba& colour);
    double alarmLimit() const;
    void setAlarmLimit(double limit);
    ColourMap colourMap() const;
    void setColourMap(const ColourMap& map);
    double colourPreview() const noexcept { return colourPreview_; }
    void setColourPreview(double value);

    // The colour the text is drawn in: the preview colour in Direct mode.
    ColourRgba drawColour() const;
    // The preview's colour: through the map when it has entries, else the
    // number read as 0xRRGGBB.
    ColourRgba previewColour() const;
    // The number as 0xRRGGBB, opaque. Cut to 24 bits; NaN is black.
    static ColourRgba colourFromNumber(double value);

    // The size of the text as the direction lays it out.
    GaugeSize textExtent() const;
    // Metrics of a font on the display; none for an unusable font.
    FontMetricsPtr fontMetrics(const zarn::GaugeFont& font) const;
    // Measures through this manager instead of one of the gauge's own.
    void setFontManager(std::shared_ptr<FontManager> manager) { fontManager_ = std::move(manager); }

protected:
    // Property groups the kinds put together.
    void addBackgroundProperty(MultiProperties& set);
    void addTextColourProperty(MultiProperties& set);
    void addFontProperty(MultiProperties& set);
    void addJustifyProperty(MultiProperties& set);
    void addDirectionProperty(MultiProperties& set);
    void addTextColourModeProperties(MultiProperties& set);
    void addValueColourModeProperties(MultiProperties& set);
    void addLogicInputProperty(MultiProperties& set);
    void addAlarmProperties(MultiProperties& set);
    void addAlarmLimitProperty(MultiProperties& set);
    void addDirectDriveProperties(MultiProperties& set);

    // Writes the stored alarm colour from the page's default when the mode
    // needs one and the item has none.
    void validateAlarmColour();
    // Replaces the text; the size follows.
    void assignText(const zarn::String& text);
    zarn::String& textMember() noexcept { return text_; }
    // The font member only, without writing it.
    void assignFont(const zarn::GaugeFont& font) { font_ = font; }
    // Writes the member's value in the gauge's undo step.
    template <uint16_t Vid, class T, class S>
    void storeMember(VidProperty<Vid, T, S>& m)
    {
        if (!item() || !setup())
            return;
        SetupUndoScope scope = openUndoScope();
        m.insert(*item(), m.value);
        scope.close();
    }
    // The x a justification change keeps the text at, unless importing.
    void keepAnchorOnJustify(zarn::GaugeJustify justify);
    // Centres the gauge in the rectangle of a first use and stores where.
    void centreIn(const GaugeRect& rect);
    // The whole part of height x factor, as a font size (0 for no height).
    static uint16_t firstUseFontSize(int32_t height, double factor);
    // Page defaults (black and an empty font without a page).
    zarn::GaugeFont pageDefaultFont() const;
    ColourRgba pageDefaultTextColour() const;
    ColourRgba pageDefaultBackgroundColour() const;
    ColourRgba pageDefaultLineColour() const;
    ColourRgba pageDefaultWarningColour() const;
    bool showsStoredValues() const override;
    void writeColour(uint16_t vid, const ColourRgba& colour);

    VidProperty<VID_TEXT_RGB, zarn::Rgba> textColour_{zarn::Rgba{0, 0, 0, 255}};
    VidProperty<VID_BK_RGB, zarn::Rgba> backgroundColour_{zarn::Rgba{0, 0, 0, 255}};
    VidProperty<VID_JUSTIFY, zarn::GaugeJustify, uint8_t> justify_{zarn::GaugeJustify::Left};
    VidProperty<VID_DIRECTION, zarn::GaugeDirection, uint8_t> direction_{zarn::GaugeDirection::Right};
    bool leftEdgeOrigin_ = false;

private:
    bool isDirectMode() const;
    // The frame of both colour-mode setters.
    template <class Steps>
    void changeColourMode(Steps&& steps);
    void resetColourMap();

    zarn::GaugeFont font_;
    zarn::String text_;
    double colourPreview_ = std::numeric_limits<double>::quiet_NaN();
    mutable GaugeColourMap colourMap_;
    mutable std::shared_ptr<FontManager> fontManager_;
};
