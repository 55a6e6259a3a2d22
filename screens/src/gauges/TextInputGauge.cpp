/*
 * Implements a gauge whose text is a description of its input channel, obtained from the setup
 * model, not typed by the user. Loading, adding, checking and choosing another channel each
 * refresh that text through refreshPreviewText. The second constructor and addInputProperty let a
 * derived gauge reuse this behaviour under its own type code.
 */
#include <screens/gauges/TextInputGauge.h>

#include <screens/gauges/PropDescriptors.h>

#include <setup/channels/ChannelPolicies.h>
#include <setup/document/SetupModel.h>

TextInputGauge::TextInputGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item)
    : TextBaseGauge(model, std::move(item), kTypeCode)
{
}

TextInputGauge::TextInputGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item, uint16_t typeCode)
    : TextBaseGauge(model, std::move(item), typeCode)
{
}

std::string TextInputGauge::iconName(const zarn::String& suffix) const
{
    return "gauge-text-input" + zarn::toUtf8(std::u16string_view(suffix)) + ".png";
}

void TextInputGauge::refreshPreviewText()
{
    // Both a setup and an item are required. Without them the current text stays, such as the
    // "Input" given by initNew.
    if (const SetupModel* document = setup(); document && item())
        assignText(document->inputSensorDescription(item()));
}

void TextInputGauge::loadFromSetup()
{
    TextBaseGauge::loadFromSetup();
    if (item())
        backgroundColour_.value = getColour(item().get(), VID_BK_RGB, backgroundColour_.value);
    refreshPreviewText();
}

void TextInputGauge::addToSetup(const GaugeRect& rect)
{
    TextBaseGauge::addToSetup(rect);
    // The item is tested after the base call, and the values are written only if there is one.
    if (item()) {
        direction_.insert(*item(), direction_.value);
        backgroundColour_.insert(*item(), backgroundColour_.value);
        justify_.insert(*item(), justify_.value);
    }
    refreshPreviewText();
}

void TextInputGauge::setInput(const zarn::GuardedPtr<SetupChannel>& channel)
{
    TextBaseGauge::setInput(channel);
    // The text must be refreshed before updateGeometry, which would otherwise measure the previous
    // channel's description.
    refreshPreviewText();
    updateGeometry();
    notifyChanged();
}

void TextInputGauge::check(SetupCheckModel& checks)
{
    TextBaseGauge::check(checks);
    checkInput(checks);
    refreshPreviewText();
}

void TextInputGauge::initNew(const GaugeRect& rect)
{
    assignText(zarn::String(u"Input"));
    zarn::GaugeFont font = pageDefaultFont();
    font.size = firstUseFontSize(rect.height, 0.5);
    setFont(font);
    setTextColour({0, 102, 128, 255});
    updateGeometry();
    centreIn(rect);
}

void TextInputGauge::addInputProperty(MultiProperties& set)
{
    InputChannelPolicy policy;
    policy.setup = setup();
    policy.channelType = kTextInputFilter;
    // The setter goes through setInput, so an edit also refreshes text and geometry. Both lambdas
    // hold a plain this pointer and must not be called after the gauge is destroyed.
    set.addAccessorProperty([this] { return inputChannel(); },
                            [this](const zarn::GuardedPtr<SetupChannel>& c) { setInput(c); }, policy,
                            propinfo::gauge::input());
}

void TextInputGauge::defineProperties(MultiProperties& set)
{
    addNameProperty(set);
    addInputProperty(set);
    addPositionProperties(set);
    addTextColourProperty(set);
    // The background property is offered only when the display type requires such a colour; with
    // no setup it is left out.
    if (const SetupModel* document = setup(); document && document->displayTypeInfo().requiresBackgroundColour)
        addBackgroundProperty(set);
    addFontProperty(set);
    addJustifyProperty(set);
    addTextColourModeProperties(set);
}
