#include <screens/gauges/TextMsgGauge.h>

#include <screens/gauges/PropDescriptors.h>

#include <setup/channels/Channel.h>
#include <setup/channels/ChannelPolicies.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/GaugeFontItem.h>
#include <setup/document/SetupModel.h>

#include "zarn/domain/DomainPolicies.h"
#include "zarn/property/PropertyPolicies.h"

namespace {

// The message gauge's own keys, described like the shared ones.
zarn::PropInfoPtr textMsgPropInfo(const PropCategory& category, std::string_view key)
{
    return makePropInfo(category, propHelpEntry(key), 0);
}

#define VANTIC_TEXT_MSG_PROP_INFO(getter, category, key)                                                             \
    const zarn::PropInfoPtr& getter()                                                                                \
    {                                                                                                                \
        static const zarn::PropInfoPtr info = textMsgPropInfo(propcategory::category(), key);                       \
        return info;                                                                                                 \
    }

VANTIC_TEXT_MSG_PROP_INFO(textMsgNormalFont, normalFont, "gauge/TextMessage/normalFont")
VANTIC_TEXT_MSG_PROP_INFO(textMsgNormalColour, normalFont, "gauge/TextMessage/normalTextColour")
VANTIC_TEXT_MSG_PROP_INFO(textMsgBoldFont, boldFont, "gauge/TextMessage/boldFont")
VANTIC_TEXT_MSG_PROP_INFO(textMsgBoldColour, boldFont, "gauge/TextMessage/boldTextColour")
VANTIC_TEXT_MSG_PROP_INFO(textMsgUrgentOnly, appearance, "gauge/TextMessage/urgentOnly")
VANTIC_TEXT_MSG_PROP_INFO(textMsgNewestInBold, appearance, "gauge/TextMessage/newestInBold")
VANTIC_TEXT_MSG_PROP_INFO(textMsgNewestOnTop, appearance, "gauge/TextMessage/newestOnTop")

#undef VANTIC_TEXT_MSG_PROP_INFO

} // namespace

TextMsgGauge::TextMsgGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item)
    : TextBaseGauge(model, std::move(item), kTypeCode)
{
}

std::string TextMsgGauge::iconName(const zarn::String& suffix) const
{
    return "gauge-text-msg" + zarn::toUtf8(std::u16string_view(suffix)) + ".png";
}

int16_t TextMsgGauge::anchorOffset(int) const
{
    return TextBaseGauge::anchorOffset(size().width);
}

void TextMsgGauge::resetDefaults()
{
    TextBaseGauge::resetDefaults();
    borderColour_.value = transformed(borderColour_, pageDefaultLineColour());
    for (FontGroup& group : fontGroups_) {
        group.font = pageDefaultFont();
        group.colour = pageDefaultTextColour();
    }
}

void TextMsgGauge::loadFromSetup()
{
    TextBaseGauge::loadFromSetup();
    if (!item())
        return;
    borderColour_.load(*item());
    backgroundColour_.load(*item());
    justify_.load(*item());
    urgentOnly_.load(*item());
    newestOnTop_.load(*item());
    newestInBold_.load(*item());
    for (int index = 0; index < 2; ++index) {
        const zarn::RCPtr<SetupItem> sub = subItem(index);
        if (!sub)
            continue;
        FontGroup& group = fontGroups_[static_cast<size_t>(index)];
        group.font = readGaugeFont(sub.get());
        group.colour = getColour(sub.get(), VID_TEXT_RGB, group.colour);
        uint8_t flag = 0;
        group.antiAliased = sub->getValueTP<uint8_t>(VID_ANTI_ALIASED_FONT, &flag) && flag != 0;
    }
}

void TextMsgGauge::saveFontGroup(int index)
{
    const zarn::RCPtr<SetupItem> sub = subItem(index);
    if (!sub)
        return;
    const FontGroup& group = fontGroups_[static_cast<size_t>(index)];
    writeGaugeFont(group.font, *sub);
    setColour(sub.get(), VID_TEXT_RGB,
              int32_t{group.colour.red} | int32_t{group.colour.green} << 8 | int32_t{group.colour.blue} << 16);
    sub->insertValueT<uint8_t>(VID_ANTI_ALIASED_FONT, group.antiAliased ? 1 : 0);
}

void TextMsgGauge::addToSetup(const GaugeRect& rect)
{
    storeTypeAndName();
    resetDefaults();
    setPosition(rect.origin());
    // The box is as large as the place it was put in; its text does not size it.
    setSize(rect.size());
    if (!item())
        return;
    item()->insertValueT<uint16_t>(VID_POSX, static_cast<uint16_t>(x().value));
    item()->insertValueT<uint16_t>(VID_POSY, static_cast<uint16_t>(y().value));
    borderColour_.insert(*item(), borderColour_.value);
    backgroundColour_.insert(*item(), backgroundColour_.value);
    justify_.insert(*item(), justify_.value);
    urgentOnly_.insert(*item(), urgentOnly_.value);
    newestOnTop_.insert(*item(), newestOnTop_.value);
    newestInBold_.insert(*item(), newestInBold_.value);
    while (item()->itemCount(TID_GROUP) < 2)
        item()->appendChild(TID_GROUP);
    saveFontGroup(0);
    saveFontGroup(1);
    if (const SetupModel* document = setup()) {
        const zarn::GuardedPtr<Channel> source = document->findChannelAs(zarn::String(kSourceName), kTextInputFilter);
        if (Channel* channel = source.get())
            setInput(zarn::GuardedPtr<SetupChannel>(channel->setupChannel()));
    }
}

void TextMsgGauge::setInput(const zarn::GuardedPtr<SetupChannel>& channel)
{
    TextBaseGauge::setInput(channel);
    notifyChanged();
}

void TextMsgGauge::check(SetupCheckModel& checks)
{
    TextBaseGauge::check(checks);
    checkInput(checks);
}

void TextMsgGauge::initNew(const GaugeRect& rect)
{
    sampleMode_ = true;
    zarn::GaugeFont font = pageDefaultFont();
    font.size = firstUseFontSize(rect.height, 0.4);
    setBackgroundColour({238, 238, 238, 255});
    for (int index = 0; index < 2; ++index) {
        setGroupFont(index, font);
        setGroupColour(index, {0, 102, 128, 255});
    }
    updateGeometry();
    centreIn(rect);
}

void TextMsgGauge::setBorderColour(const ColourRgba& colour)
{
    if (borderColour_.value == colour)
        return;
    borderColour_.value = transformed(borderColour_, colour);
    writeColour(VID_LINE_RGB, borderColour_.value);
    notifyChanged();
}

void TextMsgGauge::setGroupFont(int index, const zarn::GaugeFont& font)
{
    FontGroup& group = fontGroups_.at(static_cast<size_t>(index));
    if (group.font == font)
        return;
    group.font = font;
    if (const zarn::RCPtr<SetupItem> sub = subItem(index); sub && setup()) {
        SetupUndoScope scope = openUndoScope();
        writeGaugeFont(group.font, *sub);
        scope.close();
    }
    updateGeometry();
    notifyChanged();
}

void TextMsgGauge::setGroupColour(int index, const ColourRgba& colour)
{
    FontGroup& group = fontGroups_.at(static_cast<size_t>(index));
    if (group.colour == colour)
        return;
    group.colour = colour;
    if (const zarn::RCPtr<SetupItem> sub = subItem(index); sub && setup()) {
        SetupUndoScope scope = openUndoScope();
        setColour(sub.get(), VID_TEXT_RGB,
                  int32_t{colour.red} | int32_t{colour.green} << 8 | int32_t{colour.blue} << 16);
        scope.close();
    }
    notifyChanged();
}

std::array<TextMsgGauge::Line, 2> TextMsgGauge::lines() const
{
    std::array<Line, 2> drawn{Line{zarn::String(u"Previous Message"), 0}, Line{zarn::String(u"Latest Message"), 0}};
    if (newestOnTop_.value)
        std::swap(drawn[0], drawn[1]);
    if (newestInBold_.value)
        for (Line& line : drawn)
            if (line.text == zarn::String(u"Latest Message"))
                line.group = 1;
    return drawn;
}

bool TextMsgGauge::showsStoredValues() const
{
    if (!item())
        return true;
    const auto same = [this](auto& member) {
        auto copy = member;
        return !item()->hasValue(member.vid) || copy.read(*item()) == member.value;
    };
    if (!same(urgentOnly_) || !same(newestOnTop_) || !same(newestInBold_) || !same(borderColour_) ||
        !same(backgroundColour_))
        return false;
    for (int index = 0; index < 2; ++index) {
        const zarn::RCPtr<SetupItem> sub = subItem(index);
        const FontGroup& group = fontGroups_[static_cast<size_t>(index)];
        if (sub && sub->hasValue(VID_FONT) && readGaugeFont(sub.get()) != group.font)
            return false;
        if (sub && sub->hasValue(VID_TEXT_RGB) &&
            getColour(sub.get(), VID_TEXT_RGB, {}) != ColourRgba{group.colour.red, group.colour.green,
                                                                   group.colour.blue, 255})
            return false;
    }
    return TextBaseGauge::showsStoredValues();
}

void TextMsgGauge::defineProperties(MultiProperties& set)
{
    addNameProperty(set);
    InputChannelPolicy input;
    input.setup = setup();
    input.channelType = kTextInputFilter;
    set.addAccessorProperty([this] { return inputChannel(); },
                            [this](const zarn::GuardedPtr<SetupChannel>& c) { setInput(c); }, input,
                            propinfo::gauge::input());
    addPositionProperties(set);
    addSizeProperties(set);
    addBackgroundProperty(set);
    set.addAccessorProperty([this] { return borderColour_.value; },
                            [this](const zarn::Rgba& c) { setBorderColour(c); }, zarn::ColourPropertyPolicy{},
                            propinfo::gauge::borderColour());
    const auto addGroup = [&](int index, const zarn::PropInfoPtr& fontInfo, const zarn::PropInfoPtr& colourInfo) {
        set.addAccessorProperty([this, index] { return fontGroup(index).font; },
                                [this, index](const zarn::GaugeFont& f) { setGroupFont(index, f); },
                                zarn::GaugeFontPropertyPolicy{}, fontInfo);
        set.addAccessorProperty([this, index] { return fontGroup(index).colour; },
                                [this, index](const zarn::Rgba& c) { setGroupColour(index, c); },
                                zarn::ColourPropertyPolicy{}, colourInfo);
    };
    addGroup(0, textMsgNormalFont(), textMsgNormalColour());
    addGroup(1, textMsgBoldFont(), textMsgBoldColour());
    addVidProperty(set, urgentOnly_, zarn::BoolPropertyPolicy{}, textMsgUrgentOnly());
    addVidProperty(set, newestInBold_, zarn::BoolPropertyPolicy{}, textMsgNewestInBold());
    addVidProperty(set, newestOnTop_, zarn::BoolPropertyPolicy{}, textMsgNewestOnTop());
    addJustifyProperty(set);
    addTextColourModeProperties(set);
}
