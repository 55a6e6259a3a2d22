#include <screens/gauges/ValueGauge.h>

#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/GaugeRenderer.h>
#include <screens/gauges/PropDescriptors.h>

#include <setup/channels/ChannelPolicies.h>
#include <setup/channels/SetupChannel.h>
#include <setup/checks/SetupCheckItem.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupLocation.h>
#include <setup/document/SetupModel.h>

#include "zarn/base/Format.h"
#include "zarn/property/PropertyPolicies.h"
#include "zarn/property/StringMapPolicy.h"
#include "zarn/property/StringPropertyPolicy.h"

#include <cmath>

namespace {

constexpr ValueGauge::SpecialFormat kValueGaugeSpecials[] = {
    {u"#", "None"},
    {u"vs", "Serial Number"},
    {u"vv", "Version Number"},
    {u"vz", "Setup Name"},
    {u"vl", "Log Support"},
    {u"vu", "Usage Hours"},
    {u"vr", "Reset Count"},
    {u"vc", "File Name"},
    {u"va", "Frame Rate"},
    {u"vp", "Processor Speed"},
    {u"vf", "FRAM Size"},
    {u"vg", "PCB Serial"},
    {u"vn", "Network Status"},
    {u"vnc", "Network Client Status"},
    {u"@name", "Channel Name"},
    {u"@units", "Channel Units"},
};

bool valueGaugeSameReal(double a, double b)
{
    return a == b;
}

} // namespace

ValueGauge::ValueGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item)
    : TextBaseGauge(model, std::move(item), kTypeCode), format_(model ? &model->setup() : nullptr)
{
    // Page 0 holds what every page shows; its changes redraw the value too.
    followPageZero();
}

ValueGauge::~ValueGauge()
{
    unfollowPageZero();
}

std::string ValueGauge::iconName(const zarn::String& suffix) const
{
    return "gauge-value" + zarn::toUtf8(std::u16string_view(suffix)) + ".png";
}

bool ValueGauge::usesSpecialFormat() const
{
    return !format_.text().empty() && format_.text().front() == u'v';
}

// --- texts and size ---

void ValueGauge::refreshText()
{
    const zarn::String before = displayText_;
    zarn::String sizing = format_.sampleText();
    if (format_.isPlaceholder()) {
        const zarn::GuardedPtr<SetupChannel> input = inputChannel();
        displayText_ = input ? placeholderTextForChannel(format_.text(), *input) : zarn::String(u"???");
        if (!displayText_.empty())
            sizing = displayText_;
    } else if (!std::isnan(previewValue_)) {
        if (format_.isValid()) {
            displayText_ = format_.formatValue(previewValue_);
        } else {
            GaugeFormatText whole(format_.owner(), zarn::String(u"#"));
            displayText_ = whole.formatValue(previewValue_);
        }
    } else {
        displayText_ = sizing;
    }
    assignText(sizing);
    updateGeometry();
    if (displayText_ != before)
        notifyChanged();
}

void ValueGauge::updateGeometry()
{
    TextBaseGauge::updateGeometry();
    if (!isLoading() && item() && setup())
        constrainAndStorePosition();
}

void ValueGauge::render(GaugeRenderer& renderer)
{
    if (!font().isUsable())
        return;
    renderer.setFont(font(), drawColour());
    const FontExtent extent = renderer.textExtent(displayText_);
    const GaugeSize s = size();
    int32_t x = 0;
    if (justify() == zarn::GaugeJustify::Centre)
        x = (s.width - extent.width) / 2;
    else if (justify() == zarn::GaugeJustify::Right)
        x = s.width - extent.width;
    renderer.drawText(displayText_, {x, 0});
}

// --- first use, load and store ---

void ValueGauge::initNew(const GaugeRect& rect)
{
    setTextColour(ColourRgba{102, 128, 255, 255});
    assignText(zarn::String(u"3.1"));
    setJustify(zarn::GaugeJustify::Left);
    zarn::GaugeFont font = pageDefaultFont();
    // Outside a page there is no default face: the gauge keeps its own.
    if (font.faceName.empty())
        font = this->font();
    font.size = firstUseFontSize(rect.height, 0.7);
    setFont(font);
    TextBaseGauge::updateGeometry();
    const GaugeSize s = size();
    setPosition({(rect.width - s.width) / 2 + rect.x, (rect.height - s.height) / 2 + rect.y});
    constrainAndStorePosition();
}

void ValueGauge::resetDefaults()
{
    TextBaseGauge::resetDefaults();
    format_.setText(zarn::String(u"#"));
    justify_.value = justify_.defaultValue = zarn::GaugeJustify::Right;
}

void ValueGauge::addToSetup(const GaugeRect& rect)
{
    TextBaseGauge::addToSetup(rect);
    if (!item())
        return;
    backgroundColour_.insert(*item(), backgroundColour_.value);
    justify_.insert(*item(), justify_.value);
    format_.store(*item());
    refreshText();
    // The corner given is the justification anchor; the create bracket keeps
    // refreshText from constraining, so a right-justified text dropped near
    // the left edge would reach past it.
    if (setup())
        constrainAndStorePosition();
}

void ValueGauge::loadFromSetup()
{
    TextBaseGauge::loadFromSetup();
    if (item()) {
        backgroundColour_.load(*item());
        format_.load(*item());
    }
    refreshText();
}

bool ValueGauge::showsStoredValues() const
{
    if (!TextBaseGauge::showsStoredValues())
        return false;
    if (!item())
        return true;
    std::u16string stored;
    if (item()->hasValue(VID_FORMAT))
        item()->getUtf16(VID_FORMAT, stored);
    if (zarn::String(stored) != format_.text())
        return false;
    auto background = backgroundColour_;
    return !item()->hasValue(VID_BK_RGB) || background.read(*item()) == backgroundColour_.value;
}

// --- setters ---

void ValueGauge::setFormat(const zarn::String& text)
{
    if (text == format_.text())
        return;
    // Refused texts raise here, before anything is written.
    format_.setText(text);
    if (!item() || !setup()) {
        refreshText();
        return;
    }
    // The text, its justification and the size it gives are one step.
    SetupUndoScope scope = openUndoScope();
    format_.store(*item());
    if (format_.isPlaceholder())
        setJustify(zarn::GaugeJustify::Left);
    refreshText();
    scope.close();
    notifyChanged();
}

void ValueGauge::setSpecialFormat(const zarn::String& code)
{
    if (isImporting())
        return;
    setFormat(code);
}

void ValueGauge::setPreviewValue(double value)
{
    if (valueGaugeSameReal(value, previewValue_))
        return;
    previewValue_ = value;
    refreshText();
    notifyChanged();
}

void ValueGauge::setColourInput(const zarn::GuardedPtr<SetupChannel>& channel)
{
    if (colourInput().get() == channel.get() || !item() || !setup())
        return;
    SetupUndoScope scope = openUndoScope();
    setInputAt(kColourInputRid, channel);
    if (item()->hasValue(VID_LIMITER_START))
        item()->deleteValue(VID_LIMITER_START);
    scope.close();
    notifyChanged();
}

// --- checks ---

void ValueGauge::check(SetupCheckModel& checks)
{
    Gauge::check(checks);
    if (!usesSpecialFormat())
        checkInput(checks);
    format_.check(checks, item());
    const zarn::GuardedPtr<SetupChannel> input = inputChannel();
    if (input && input->isTimeValued() && !format_.isPlaceholder() && !format_.isTime()) {
        zarn::String text = zarn::translate(u"Value gauge input \"%0\" requires a time format (e.g. \"sff\").")
                                .arg(input->name())
                                .str();
        if (input->hasLapTimeSensor())
            text += zarn::translate(
                        u"  For lap timing channels, using an intermediate channel will convert the time to seconds.")
                        .str();
        checks.insertItem(std::make_unique<SetupCheckItem>(nullptr, kCheckError, text, SetupLocation(item()), false));
    }
    refreshText();
}

// --- properties ---

std::vector<ValueGauge::SpecialFormat> ValueGauge::specialFormats() const
{
    const SetupModel* document = setup();
    const bool pcbSerial = document && document->displayTypeInfo().hasPcbSerial();
    const bool network = document && document->displayTypeInfo().hasEthernet;
    std::vector<SpecialFormat> offered;
    for (const SpecialFormat& special : kValueGaugeSpecials) {
        const std::u16string_view code(special.code);
        if (code == u"vg" && !pcbSerial)
            continue;
        if ((code == u"vn" || code == u"vnc") && !network)
            continue;
        offered.push_back(special);
    }
    return offered;
}

void ValueGauge::defineProperties(MultiProperties& set)
{
    addNameProperty(set);
    InputChannelPolicy input;
    input.setup = setup();
    input.channelType = kValueInputFilter;
    set.addAccessorProperty([this] { return inputChannel(); },
                            [this](const zarn::GuardedPtr<SetupChannel>& channel) { setInput(channel); }, input,
                            propinfo::gauge::input());
    addInputFilter(set);
    zarn::RealPropertyPolicy preview;
    preview.allowEmpty = true;
    preview.editorStyle = zarn::kEditorBorderNone;
    set.addAccessorProperty([this] { return previewValue_; }, [this](const double& v) { setPreviewValue(v); }, preview,
                            propinfo::gauge::inputPreviewValue());
    addPositionProperties(set);
    addTextColourProperty(set);
    addFontProperty(set);
    addJustifyProperty(set);
    if (const SetupModel* document = setup(); document && document->displayTypeInfo().requiresBackgroundColour)
        addBackgroundProperty(set);
    set.addAccessorProperty([this] { return format_.text(); }, [this](const zarn::String& text) { setFormat(text); },
                            zarn::FormatStringPropertyPolicy{}, propinfo::gauge::formatString());
    zarn::StringMapPolicy<zarn::String> specials;
    for (const SpecialFormat& special : specialFormats())
        specials.entries.push_back({zarn::String(special.code), zarn::translate(special.label).str()});
    // A format of numbers or times is no special format: the list says "None"
    // rather than showing nothing.
    set.addAccessorProperty(
        [this, specials] {
            const zarn::String& text = format_.text();
            return specials.displayOf(text).empty() ? zarn::String(kValueGaugeSpecials[0].code) : text;
        },
        [this](const zarn::String& code) { setSpecialFormat(code); }, specials, propinfo::gauge::specialFormat());
    addValueColourModeProperties(set);
}
