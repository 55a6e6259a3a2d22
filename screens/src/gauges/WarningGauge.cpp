#include <screens/gauges/WarningGauge.h>

#include <screens/colours/ColourMapPolicy.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/GaugeRenderer.h>
#include <screens/gauges/PropDescriptors.h>
#include <screens/gauges/TextBaseGauge.h>
#include <screens/pages/ScreenPage.h>

#include <setup/channels/ChannelPolicies.h>
#include <setup/document/SetupModel.h>

#include "zarn/domain/DomainPolicies.h"
#include "zarn/property/PropertyPolicies.h"


namespace {

zarn::PropInfoPtr warningGaugeInfo(std::string_view key)
{
    return makePropInfo(propcategory::appearance(), propHelpEntry(key), 0);
}

const zarn::PropInfoPtr& warningBorderlessInfo()
{
    static const zarn::PropInfoPtr info = warningGaugeInfo("gauge/Warning/borderless");
    return info;
}

const zarn::PropInfoPtr& warningDirectInfo()
{
    static const zarn::PropInfoPtr info = warningGaugeInfo("gauge/Warning/direct");
    return info;
}

const zarn::PropInfoPtr& warningFlashInfo()
{
    static const zarn::PropInfoPtr info = warningGaugeInfo("gauge/Warning/flash");
    return info;
}

} // namespace

WarningGauge::WarningGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item) : Gauge(model, std::move(item), kTypeCode)
{
    // The item keeps one size, the height; the width follows it.
    singleSize_ = true;
    sizeFollowsHeight_ = true;
    if (this->item())
        colourMap_.bind(this->item(), kInputRid);
    colourMap_.changed.connect(this, [this] { notifyChanged(); });
}

WarningGauge::~WarningGauge()
{
    colourMap_.unbind();
}

std::string WarningGauge::iconName(const zarn::String& suffix) const
{
    return "gauge-warning" + zarn::toUtf8(std::u16string_view(suffix)) + ".png";
}

GaugeSize WarningGauge::size() const
{
    const GaugeSize s = Gauge::size();
    return {s.height, s.height};
}

void WarningGauge::setWidth(int width)
{
    setHeight(width);
}

void WarningGauge::initNew(const GaugeRect& rect)
{
    placeNewShape(*this, rect);
    setLineColour(zarn::Rgba{51, 51, 51, 255});
    setFillColour(zarn::Rgba{255, 51, 51, 255});
    setBackgroundColour(zarn::Rgba{255, 51, 51, 255});
}

void WarningGauge::resetDefaults()
{
    const ScreenPage* page = model() ? model()->page() : nullptr;
    if (!page)
        return;
    line_.value = line_.defaultValue = page->defaultLineColour();
    background_.value = background_.defaultValue = page->defaultBgColour();
    fill_.value = fill_.defaultValue = page->defaultFillColour();
}

void WarningGauge::loadFromSetup()
{
    resetDefaults();
    loadName();
    loadPosition();
    loadSize();
    if (!item())
        return;
    line_.load(*item());
    fill_.load(*item());
    background_.load(*item());
    direct_.load(*item());
    borderless_.load(*item());
    radius_.load(*item());
    flash_.load(*item());
}

void WarningGauge::addToSetup(const GaugeRect& rect)
{
    resetDefaults();
    storeTypeAndName();
    setPosition(rect.origin());
    place(rect);
    if (!item())
        return;
    SetupItem& stored = *item();
    stored.insertValueT<uint16_t>(VID_POSX, static_cast<uint16_t>(x().value));
    stored.insertValueT<uint16_t>(VID_POSY, static_cast<uint16_t>(y().value));
    recomputeSizeValue();
    stored.insertValueT<uint16_t>(VID_SIZE, static_cast<uint16_t>(sizeValue().value));
    line_.insert(stored, line_.value);
    fill_.insert(stored, fill_.value);
    background_.insert(stored, background_.value);
    direct_.insert(stored, direct_.value);
    borderless_.insert(stored, borderless_.value);
    radius_.insert(stored, radius_.value);
    flash_.insert(stored, flash_.value);
}

bool WarningGauge::showsStoredValues() const
{
    if (!Gauge::showsStoredValues())
        return false;
    if (!item())
        return true;
    return membersMatchItem(*item(), line_, background_, fill_, direct_, borderless_, radius_, flash_);
}

void WarningGauge::check(SetupCheckModel& checks)
{
    Gauge::check(checks);
    checkInput(checks);
}

// --- setters ---

void WarningGauge::setLineColour(const zarn::Rgba& colour)
{
    line_.set(*this, colour);
}

void WarningGauge::setBackgroundColour(const zarn::Rgba& colour)
{
    background_.set(*this, colour);
}

void WarningGauge::setFillColour(const zarn::Rgba& colour)
{
    fill_.set(*this, colour);
}

void WarningGauge::setBorderless(bool borderless)
{
    borderless_.set(*this, borderless);
}

void WarningGauge::setCornerRadius(int16_t radius)
{
    radius_.set(*this, radius);
}

void WarningGauge::setFlash(bool flash)
{
    flash_.set(*this, flash);
}

void WarningGauge::setDirect(bool direct)
{
    if (direct == direct_.value)
        return;
    if (!item() || !setup())
        return;
    // The mode and the emptied map are one step.
    SetupUndoScope scope = openUndoScope();
    beginUpdate();
    try {
        direct_.set(*this, direct);
        if (!direct) {
            ColourMap inactive;
            inactive.style = colourmapstyle::None;
            inactive.start = 0.0;
            inactive.end = 100.0;
            colourMap_.setValue(inactive);
        }
    } catch (...) {
        endUpdate();
        throw;
    }
    endUpdate();
    scope.close();
}

void WarningGauge::setPreviewValue(double value)
{
    const bool differs = !(value == previewValue_);
    previewValue_ = value;
    if (differs)
        notifyChanged();
}

// --- drawing ---

zarn::Rgba WarningGauge::directColour(double value)
{
    const ColourMap& map = colourMap_.gauge() ? colourMap_.value() : ColourMap{};
    // Equal ends of the range map every value to the first colour.
    if (map.style != colourmapstyle::None)
        return map.colourForValue(value);
    // A preview may be anything the user types: only 24 bits make a colour.
    return TextBaseGauge::colourFromNumber(value);
}

zarn::Rgba WarningGauge::previewColour()
{
    if (direct_.value)
        return directColour(previewValue_);
    // A NaN counts as an active warning.
    return previewValue_ != 0.0 ? fill_.value : background_.value;
}

void WarningGauge::render(GaugeRenderer& renderer)
{
    const GaugeSize s = size();
    const GaugeRect r{0, 0, s.width, s.height};
    const zarn::Rgba colour = previewColour();
    const auto radius = static_cast<uint16_t>(radius_.value);
    renderer.setFillColour(colour);
    if (direct_.value) {
        if (radius_.value != 0)
            renderer.fillRoundedRectangle(r, radius);
        else
            renderer.fillRectangle(r);
        return;
    }
    renderer.setLineColour(borderless_.value ? colour : line_.value, 1.0);
    if (radius_.value != 0)
        renderer.drawRoundedRectangle(r, radius);
    else
        renderer.drawRectangle(r);
}

// --- properties ---

void WarningGauge::defineProperties(MultiProperties& set)
{
    addNameProperty(set);
    InputChannelPolicy input;
    input.setup = setup();
    input.channelType = ChannelKind::NumericOutput;
    set.addAccessorProperty([this] { return inputChannel(); },
                            [this](const zarn::GuardedPtr<SetupChannel>& channel) { setInput(channel); }, input,
                            propinfo::gauge::input());
    addInputFilter(set);
    zarn::RealPropertyPolicy real;
    real.allowEmpty = true;
    set.addAccessorProperty([this] { return previewValue_; }, [this](const double& v) { setPreviewValue(v); }, real,
                            propinfo::gauge::inputPreviewValue());
    addPositionProperties(set);
    addSizeProperties(set);
    const zarn::ColourPropertyPolicy colour;
    addVidProperty(set, line_, colour, propinfo::gauge::lineColour());
    addVidProperty(set, background_, colour, propinfo::gauge::backgroundColour());
    addVidProperty(set, fill_, colour, propinfo::gauge::fillColour());
    addVidProperty(set, borderless_, zarn::BoolPropertyPolicy{}, warningBorderlessInfo());
    zarn::BoundedIntPolicy radius;
    radius.minimum = 0;
    radius.maximum = 65535;
    set.addAccessorProperty([this] { return static_cast<int>(static_cast<uint16_t>(radius_.value)); },
                            [this](const int& v) { setCornerRadius(static_cast<int16_t>(v)); }, radius,
                            propinfo::gauge::cornerRadius());
    set.addAccessorProperty([this] { return direct_.value; }, [this](const bool& v) { setDirect(v); },
                            zarn::BoolPropertyPolicy{}, warningDirectInfo());
    // The grid names the style, a shared preset's too.
    ColourMapPropertyPolicy warningMapPolicy;
    warningMapPolicy.setup = setup();
    warningMapPolicy.namesSharedPreset = false;
    set.addAccessorProperty([this] { return colourMap_.gauge() ? colourMap_.value() : ColourMap{}; },
                            [this](const ColourMap& map) { colourMap_.setValue(map); }, warningMapPolicy,
                            propinfo::gauge::colourMap());
    addVidProperty(set, flash_, zarn::BoolPropertyPolicy{}, warningFlashInfo());
}
