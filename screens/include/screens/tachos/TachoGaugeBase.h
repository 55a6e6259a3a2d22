#pragma once
// What the round and the bar tachometer add to the bar base: labels at every
// n-th segment, in their own colour and font, their values divided by a
// divisor and written with the gauge's format text.

#include <screens/format/GaugeFormatText.h>
#include <screens/gauges/BarBaseGauge.h>

#include <cstdint>

class TachoGaugeBase : public BarBaseGauge {
public:
    // The label frequency a gauge without the value takes, and whether the
    // divisor is signed, differ by kind.
    TachoGaugeBase(GaugeModel* model, zarn::RCPtr<SetupItem> item, uint16_t typeCode, uint16_t absentFrequency,
                   bool unsignedDivisor);

    void check(SetupCheckModel& checks) override;

    zarn::Rgba labelColour() const noexcept { return labelColour_.value; }
    const zarn::GaugeFont& labelFont() const noexcept { return labelFont_; }
    const zarn::String& formatText() const noexcept { return format_.text(); }
    uint16_t labelFrequency() const noexcept { return labelFrequency_.value; }
    int32_t labelDivisor() const noexcept { return labelDivisor_.value; }

    void setLabelColour(const zarn::Rgba& colour);
    void setLabelFont(const zarn::GaugeFont& font);
    // zarn::PropertyError "Invalid Format String\n\n%0" for a text that does not parse.
    void setLabelFormat(const zarn::String& text);
    void setLabelFrequency(uint16_t frequency);
    // A label frequency typed into the form is the person's: labels are no
    // longer spaced for them.
    bool labelFrequencyTyped() const noexcept { return labelFrequencyTyped_; }
    void setLabelDivisor(int32_t divisor);

    // The label at a segment: the value divided by the divisor, formatted.
    zarn::String labelText(double value);
    // An unsigned divisor's 32 bits read as such.
    double divisorValue() const noexcept
    {
        return unsignedDivisor_ ? double(static_cast<uint32_t>(labelDivisor_.value)) : double(labelDivisor_.value);
    }

protected:
    void addLabelAppearanceProperties(MultiProperties& set);
    // The divisor is edited as a signed or an unsigned 32-bit number.
    void addLabelDataProperties(MultiProperties& set);
    // Colour, format, font, frequency and divisor from the item.
    void loadLabels();
    // The page's text colour and font, the format "#", then all written.
    void addLabels();
    bool labelsShowStored() const;

private:
    VidProperty<VID_TEXT_RGB, zarn::Rgba> labelColour_{zarn::Rgba{0, 0, 0, 255}};
    VidProperty<VID_GRTCL_LABEL_FREQ, uint16_t> labelFrequency_{1};
    VidProperty<VID_DIVISOR, int32_t> labelDivisor_{1};
    zarn::GaugeFont labelFont_;
    GaugeFormatText format_;
    bool unsignedDivisor_;
    bool labelFrequencyTyped_ = false;
};
