#pragma once
// The value of one input channel as text, by a format text: a number, a
// time, a special system value of the display, or a label that names the
// input. On the desktop it previews the widest text the format gives, the
// text of a value the user enters, or the sample of a special format.

#include <screens/format/GaugeFormatText.h>
#include <screens/gauges/TextBaseGauge.h>

#include <limits>

class ValueGauge : public TextBaseGauge {
public:
    static constexpr uint16_t kTypeCode = 6;
    // The input kinds a value gauge reads.
    static constexpr uint32_t kValueInputFilter = 1024;

    ValueGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item);
    ~ValueGauge() override;

    void defineProperties(MultiProperties& set) override;
    std::string classKey() const override { return "gaugeClass/Value"; }
    std::string iconName(const zarn::String& suffix) const override;
    std::string svgIcon() const override { return "gauge-value.svg"; }
    void initNew(const GaugeRect& rect) override;
    GaugeSize defaultSize() const override { return {30, 30}; }
    void render(GaugeRenderer& renderer) override;
    zarn::String inputName() const override { return defaultInputName(); }
    void updateGeometry() override;
    void check(SetupCheckModel& checks) override;
    void addToSetup(const GaugeRect& rect) override;
    void loadFromSetup() override;
    void resetDefaults() override;
    // Also drops the alarm limit: the colour then follows the input.
    void setColourInput(const zarn::GuardedPtr<SetupChannel>& channel) override;

    const zarn::String& formatText() const noexcept { return format_.text(); }
    // A text the format refuses raises zarn::PropertyError "Invalid Format
    // String\n\n%0" and changes nothing. A label ("@...") turns the
    // justification to Left in the same undo step, the text staying put.
    void setFormat(const zarn::String& text);
    // The special-value choice: ignored while the page imports.
    void setSpecialFormat(const zarn::String& code);
    double previewValue() const noexcept { return previewValue_; }
    // Design time only; NaN for none. Never stored.
    void setPreviewValue(double value);
    // The text drawn.
    const zarn::String& displayText() const noexcept { return displayText_; }
    bool usesSpecialFormat() const;
    // Recomputes the sizing text and the drawn text.
    void refreshText();

    struct SpecialFormat {
        const char16_t* code;
        const char* label;
    };
    // The codes the setup's display offers, in their order.
    std::vector<SpecialFormat> specialFormats() const;

protected:
    bool showsStoredValues() const override;

private:
    GaugeFormatText format_;
    zarn::String displayText_;
    double previewValue_ = std::numeric_limits<double>::quiet_NaN();
};
