#include <screens/tachos/TachoGaugeBase.h>

#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/ItemValueAccessors.h>
#include <screens/gauges/PropDescriptors.h>
#include <screens/pages/ScreenPage.h>

#include <setup/document/GaugeFontItem.h>
#include <setup/document/SetupModel.h>

#include "zarn/domain/DomainPolicies.h"
#include "zarn/property/PropertyPolicies.h"
#include "zarn/property/StringPropertyPolicy.h"

#include <limits>

TachoGaugeBase::TachoGaugeBase(GaugeModel* model, zarn::RCPtr<SetupItem> item, uint16_t typeCode,
                               uint16_t absentFrequency, bool unsignedDivisor)
    : BarBaseGauge(model, std::move(item), typeCode), format_(model ? &model->setup() : nullptr),
      unsignedDivisor_(unsignedDivisor)
{
    labelFrequency_.defaultValue = absentFrequency;
}

void TachoGaugeBase::setLabelColour(const zarn::Rgba& colour)
{
    labelColour_.set(*this, colour);
}

void TachoGaugeBase::setLabelFont(const zarn::GaugeFont& font)
{
    setGaugeFont(labelFont_, font, item());
}

void TachoGaugeBase::setLabelFormat(const zarn::String& text)
{
    setFormatText(format_, text);
}

void TachoGaugeBase::setLabelFrequency(uint16_t frequency)
{
    labelFrequency_.set(*this, frequency);
}

void TachoGaugeBase::setLabelDivisor(int32_t divisor)
{
    labelDivisor_.set(*this, divisor);
}

zarn::String TachoGaugeBase::labelText(double value)
{
    return format_.formatValue(value / divisorValue());
}

void TachoGaugeBase::loadLabels()
{
    const zarn::RCPtr<SetupItem>& stored = item();
    if (!stored)
        return;
    if (const GaugeModel* owner = model(); owner && owner->page())
        labelColour_.defaultValue = owner->page()->defaultTextColour();
    labelColour_.load(*stored);
    labelFrequency_.load(*stored);
    labelDivisor_.load(*stored);
    format_.load(*stored);
    labelFont_ = readGaugeFont(stored.get());
}

void TachoGaugeBase::addLabels()
{
    const GaugeModel* owner = model();
    const ScreenPage* page = owner ? owner->page() : nullptr;
    if (page) {
        labelColour_.value = page->defaultTextColour();
        labelFont_ = page->defaultFont();
    }
    labelColour_.value.alpha = 255;
    format_.setText(zarn::String(u"#"));
    const zarn::RCPtr<SetupItem>& stored = item();
    if (!stored)
        return;
    format_.store(*stored);
    writeGaugeFont(labelFont_, *stored);
    labelColour_.insert(*stored, labelColour_.value);
    labelFrequency_.insert(*stored, labelFrequency_.value);
    labelDivisor_.insert(*stored, labelDivisor_.value);
}

bool TachoGaugeBase::labelsShowStored() const
{
    if (!item())
        return true;
    if (!holdsStored(labelColour_) || !holdsStored(labelFrequency_) || !holdsStored(labelDivisor_))
        return false;
    GaugeFormatText stored(format_.owner());
    stored.load(*item());
    return stored.text() == format_.text() && readGaugeFont(item().get()) == labelFont_;
}

void TachoGaugeBase::check(SetupCheckModel& checks)
{
    BarBaseGauge::check(checks);
    format_.check(checks, item());
}

void TachoGaugeBase::addLabelAppearanceProperties(MultiProperties& set)
{
    addVidProperty(set, labelColour_, zarn::ColourPropertyPolicy{}, propinfo::gauge::labelColour());
    set.addAccessorProperty([this] { return labelFont_; }, [this](const zarn::GaugeFont& f) { setLabelFont(f); },
                            zarn::GaugeFontPropertyPolicy{}, propinfo::gauge::labelFont());
}

void TachoGaugeBase::addLabelDataProperties(MultiProperties& set)
{
    const bool unsignedDivisor = unsignedDivisor_;
    set.addAccessorProperty([this] { return format_.text(); },
                            [this](const zarn::String& text) { setLabelFormat(text); }, zarn::FormatStringPropertyPolicy{},
                            propinfo::gauge::formatString());
    const zarn::UnsignedIntPolicy frequency;
    set.addAccessorProperty([this] { return labelFrequency_.value; },
                            [this](const uint16_t& f) {
                                labelFrequencyTyped_ = true;
                                setLabelFrequency(f);
                            },
                            frequency,
                            propinfo::gauge::labelFrequency());
    if (unsignedDivisor) {
        set.addAccessorProperty([this] { return static_cast<uint32_t>(labelDivisor_.value); },
                                [this](const uint32_t& d) { setLabelDivisor(static_cast<int32_t>(d)); },
                                zarn::UnsignedIntPolicy{}, propinfo::gauge::labelDivisor());
    } else {
        set.addAccessorProperty([this] { return labelDivisor_.value; },
                                [this](const int32_t& d) { setLabelDivisor(d); }, zarn::SignedIntPolicy{},
                                propinfo::gauge::labelDivisor());
    }
}
