/*
 * Draws a fixed sample of a file list, with a caption and a normal, a selected and an unsupported
 * row, and keeps its settings in a setup item. Plain settings sit on the item itself, while the
 * two pairs of font and colour have a child item each, found by index. Loading sets defaults and
 * lays the stored values over them; adding writes the defaults out and ends with the two groups.
 * Group edits have their own setters, which update the cached copy, store it where possible and
 * announce the change. Drawing uses the cached copies and measures the fonts to stack the rows.
 */
#include <screens/charts/FileExplorerGauge.h>

#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/GaugeRenderer.h>
#include <screens/gauges/ItemValueAccessors.h>
#include <screens/gauges/PlainGaugeSupport.h>
#include <screens/gauges/PropDescriptors.h>
#include <screens/pages/ScreenPage.h>

#include <setup/channels/Channel.h>
#include <setup/channels/ChannelPolicies.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/GaugeFontItem.h>
#include <setup/displays/DisplayTypeInfo.h>
#include <setup/document/SetupModel.h>

#include "zarn/domain/DomainPolicies.h"
#include "zarn/property/PropertyPolicies.h"
#include "zarn/property/StringPropertyPolicy.h"
#include "zarn/text/StandardColours.h"

#include <cmath>
#include <string_view>

namespace {

zarn::PropInfoPtr explorerInfo(const PropCategory& category, std::string_view key)
{
    // The key is joined to a fixed prefix, so "caption" asks for the entry
    // gauge/FileExplorerGauge/caption.
    return makePropInfo(category, propHelpEntry(std::string("gauge/FileExplorerGauge/") + std::string(key)), 0);
}

// explorerInfos() fills these members by position. They all have the same type, so the compiler
// would not notice a swap: a member added or moved here needs the same change in that list.
struct ExplorerInfos {
    zarn::PropInfoPtr up, down, ok, context, seek, repeat, seekInterval, caption, lineSpacing, selectedFill,
        normalFont, normalColour, selectedFont, selectedColour, unsupported;
};

const ExplorerInfos& explorerInfos()
{
    const PropCategory& buttons = propcategory::buttons();
    const PropCategory& look = propcategory::appearance();
    // Built on the first call and shared by later ones, so the returned reference stays good after
    // the call.
    static const ExplorerInfos infos{
        explorerInfo(buttons, "buttonUp"),          explorerInfo(buttons, "buttonDown"),
        explorerInfo(buttons, "buttonOk"),          explorerInfo(buttons, "buttonContext"),
        explorerInfo(buttons, "videoSeekOffset"),   explorerInfo(buttons, "buttonRepeatDelay"),
        explorerInfo(buttons, "videoSeekInterval"), explorerInfo(look, "caption"),
        explorerInfo(look, "lineSpacing"),          explorerInfo(look, "selectedFill"),
        explorerInfo(look, "normalFont"),           explorerInfo(look, "normalTextColour"),
        explorerInfo(look, "selectedFont"),         explorerInfo(look, "selectedTextColour"),
        explorerInfo(look, "unsupportedTextColour"),
    };
    return infos;
}

bool explorerHasFont(const zarn::GaugeFont& font)
{
    // Both parts are needed: a face name with size 0 is still no font. Then render() draws no text
    // and saveGroup() leaves the stored font alone.
    return !font.faceName.empty() && font.size != 0;
}

int32_t explorerColourBits(const zarn::Rgba& colour)
{
    // Red goes in the lowest byte, then green, then blue, and alpha is dropped: {102, 128, 255}
    // becomes 0xFF8066.
    return int32_t{colour.red} | int32_t{colour.green} << 8 | int32_t{colour.blue} << 16;
}

} // namespace

FileExplorerGauge::FileExplorerGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item)
    : Gauge(model, std::move(item), kTypeCode)
{
}

std::string FileExplorerGauge::iconName(const zarn::String& suffix) const
{
    return "gauge-file-explorer" + zarn::toUtf8(std::u16string_view(suffix)) + ".png";
}

bool FileExplorerGauge::isAvailable() const
{
    // Without a setup there is no display type to ask, so the gauge counts as not available.
    const SetupModel* document = setup();
    return document && document->displayTypeInfo().hasFileExplorerGauge;
}

// --- life cycle ---

void FileExplorerGauge::resetDefaults()
{
    const ScreenPage* page = model() ? model()->page() : nullptr;
    // The fonts, the normal text colour and the line colour come from the page; without one they
    // keep what they held. The colours set after this block do not depend on it.
    if (page) {
        groups_[kNormal].colour = page->defaultTextColour();
        groups_[kNormal].font = page->defaultFont();
        groups_[kSelected].font = page->defaultFont();
        line_.value = line_.defaultValue = transformed(line_, page->defaultLineColour());
    }
    namespace standard = zarn::standardColours;
    groups_[kSelected].colour = standard::white;
    unsupported_.value = unsupported_.defaultValue = transformed(unsupported_, standard::dimGrey);
    selectedFill_.value = selectedFill_.defaultValue = transformed(selectedFill_, standard::dodgerBlue);
    background_.value = background_.defaultValue = transformed(background_, standard::black);
}

void FileExplorerGauge::initNew(const GaugeRect& rect)
{
    groups_[kNormal].colour = zarn::Rgba{102, 128, 255, 255};
    zarn::GaugeFont font = groups_[kNormal].font;
    // The text is a fifth of the height, cut to a whole number: a height of 99 gives 19.8 and so
    // 19. A height of 4 gives 0, which explorerHasFont() takes as no font.
    font.size = static_cast<uint16_t>(std::trunc(rect.height * 0.2));
    groups_[kNormal].font = font;
    groups_[kSelected].font = font;
    groups_[kSelected].colour = zarn::Rgba{255, 255, 255, 255};
}

// Finds the child item of a group and may first create the missing ones, so a call can change the
// setup. Callers must test the result for null, as they do when the gauge has no item.
zarn::RCPtr<SetupItem> FileExplorerGauge::groupItem(int index)
{
    const zarn::RCPtr<SetupItem>& stored = item();
    if (!stored)
        return nullptr;
    // Groups are told apart by position, so both children are made even if one is asked for: index
    // 1 means the second child only once the first exists. Without a setup none are added.
    if (stored->itemCount(TID_GROUP) < 2 && setup()) {
        SetupUndoScope scope = openUndoScope();
        while (stored->itemCount(TID_GROUP) < 2)
            stored->appendChild(TID_GROUP);
        scope.close();
    }
    return subItem(index);
}

void FileExplorerGauge::loadFromSetup()
{
    loadName();
    loadPosition();
    loadSize();
    // The defaults go in before the item is read, because the group colours below use them as the
    // fallback for a value that is not stored.
    resetDefaults();
    const zarn::RCPtr<SetupItem>& stored = item();
    if (!stored)
        return;
    caption_.load(*stored);
    repeatInterval_.load(*stored);
    seekInterval_.load(*stored);
    background_.load(*stored);
    selectedFill_.load(*stored);
    line_.load(*stored);
    lineSpacing_.load(*stored);
    unsupported_.load(*stored);
    for (int index : {kNormal, kSelected}) {
        // This call may append the missing children, so loading an item that lacks them also adds
        // to its setup.
        const zarn::RCPtr<SetupItem> sub = groupItem(index);
        if (!sub)
            continue;
        FontGroup& group = groups_[static_cast<std::size_t>(index)];
        // A group with no stored font keeps the one it has after resetDefaults().
        if (sub->hasValue(VID_FONT))
            group.font = readGaugeFont(sub.get());
        group.colour = getColour(sub.get(), VID_TEXT_RGB, group.colour);
    }
}

void FileExplorerGauge::saveGroup(int index)
{
    const zarn::RCPtr<SetupItem> sub = groupItem(index);
    if (!sub)
        return;
    const FontGroup& group = groups_[static_cast<std::size_t>(index)];
    // A font without a face or a size is not written, so a font already in the child stays as it
    // is. The colour below is written either way, without its alpha.
    if (explorerHasFont(group.font))
        writeGaugeFont(group.font, *sub);
    setColour(sub.get(), VID_TEXT_RGB, explorerColourBits(group.colour));
}

void FileExplorerGauge::addToSetup(const GaugeRect& rect)
{
    storeTypeAndName();
    // The reset comes before the inserts and saveGroup(), which write whatever the members and
    // groups hold at that moment.
    resetDefaults();
    setPosition(rect.origin());
    place(rect);
    const zarn::RCPtr<SetupItem>& stored = item();
    if (!stored)
        return;
    SetupItem& target = *stored;
    storeNewGaugeGeometry(*this, target);
    setString(&target, VID_VARSTR, caption_.value);
    repeatInterval_.insert(target, repeatInterval_.value);
    seekInterval_.insert(target, seekInterval_.value);
    background_.insert(target, background_.value);
    selectedFill_.insert(target, selectedFill_.value);
    line_.insert(target, line_.value);
    lineSpacing_.insert(target, lineSpacing_.value);
    unsupported_.insert(target, unsupported_.value);
    // The group values belong to child items, which saveGroup() gets through groupItem(); that is
    // why they are not inserted into the target like the rest.
    saveGroup(kNormal);
    saveGroup(kSelected);
}

bool FileExplorerGauge::showsStoredValues() const
{
    if (!Gauge::showsStoredValues())
        return false;
    const zarn::RCPtr<SetupItem>& stored = item();
    if (!stored)
        return true;
    if (getString(stored.get(), VID_VARSTR) != caption_.value)
        return false;
    if (!membersMatchItem(*stored, repeatInterval_, seekInterval_, background_, selectedFill_, line_, lineSpacing_,
                          unsupported_))
        return false;
    for (int index : {kNormal, kSelected}) {
        // This uses subItem() and not groupItem(), because a comparison must not add children to
        // the setup. A missing child or value counts as a match.
        const zarn::RCPtr<SetupItem> sub = subItem(index);
        const FontGroup& group = groups_[static_cast<std::size_t>(index)];
        if (sub && sub->hasValue(VID_FONT) && readGaugeFont(sub.get()) != group.font)
            return false;
        // The stored form has no alpha, so the cached colour is compared as if opaque: a cached
        // alpha of 128 alone makes no difference.
        if (sub && sub->hasValue(VID_TEXT_RGB) &&
            getColour(sub.get(), VID_TEXT_RGB, {}) != zarn::Rgba{group.colour.red, group.colour.green,
                                                                 group.colour.blue, 255})
            return false;
    }
    return true;
}

void FileExplorerGauge::setGroupFont(int index, const zarn::GaugeFont& font)
{
    // The checked at() throws on a bad index before anything changes; a negative one turns into a
    // huge number in the cast and is caught too.
    FontGroup& group = groups_.at(static_cast<std::size_t>(index));
    if (group.font == font)
        return;
    // With a child item and a setup the change goes through setGaugeFont(), which gets the cached
    // font as well as the new one; otherwise only the cached copy changes.
    if (const zarn::RCPtr<SetupItem> sub = groupItem(index); sub && setup())
        setGaugeFont(group.font, font, sub);
    else
        group.font = font;
    notifyChanged();
}

void FileExplorerGauge::setGroupColour(int index, const zarn::Rgba& colour)
{
    FontGroup& group = groups_.at(static_cast<std::size_t>(index));
    // Alpha takes part in this test although explorerColourBits() drops it, so a change of alpha
    // alone still goes on to the store and the notification.
    if (group.colour == colour)
        return;
    // The cached colour is set whether or not there is an item, so render() shows it in both
    // cases.
    group.colour = colour;
    if (const zarn::RCPtr<SetupItem> sub = groupItem(index); sub && setup()) {
        SetupUndoScope scope = openUndoScope();
        setColour(sub.get(), VID_TEXT_RGB, explorerColourBits(colour));
        scope.close();
    }
    notifyChanged();
}

// --- drawing ---

FileExplorerGauge::Layout FileExplorerGauge::layoutFor(int32_t captionHeight, int32_t normalHeight,
                                                       int32_t selectedHeight, int32_t spacing)
{
    Layout layout{};
    // For caption and normal heights of 16, a selected height of 20 and a spacing of 4, e is 16 +
    // 12 + 2 = 30. The separator is then at 26, the normal row at 30 and the selected row at 50.
    const int32_t e = captionHeight + 3 * spacing + 2;
    layout.separator = e - spacing;
    layout.normalTop = e;
    layout.selectedTop = e + normalHeight + spacing;
    layout.selectedHeight = selectedHeight + spacing;
    // In the same example this is 50 + 20 + 4 = 74, exactly where the selected band of height 24
    // ends, so the rows meet without overlap.
    layout.unsupportedTop = layout.selectedTop + selectedHeight + spacing;
    return layout;
}

void FileExplorerGauge::render(GaugeRenderer& renderer)
{
    static const zarn::String normalText(u"Normal Items");
    static const zarn::String selectedText(u"Selected Items");
    static const zarn::String unsupportedText(u"Unsupported Items");
    const GaugeSize s = size();
    const int32_t w = s.width;
    const FontGroup& normal = groups_[kNormal];
    const FontGroup& selected = groups_[kSelected];
    const bool hasNormal = explorerHasFont(normal.font);
    const bool hasSelected = explorerHasFont(selected.font);
    if (hasNormal)
        renderer.setFont(normal.font, normal.colour);
    renderer.setLineColour(line_.value, 1);
    renderer.setFillColour(background_.value);
    renderer.drawRectangle({0, 0, w, s.height});
    // Without fonts (a gauge not yet given one) only the frame shows.
    if (!hasNormal || !hasSelected)
        return;
    const int32_t spacing = lineSpacing_.value;
    // The line height belongs to the font set last, so the normal font must still be current here.
    // Caption and normal row share it, and one measurement serves both.
    const int32_t captionHeight = renderer.lineHeight();
    const int32_t normalHeight = captionHeight;
    renderer.setFont(selected.font, selected.colour);
    // Read only after the selected font is set, or the selected row would get the normal height.
    const int32_t selectedHeight = renderer.lineHeight();
    const Layout layout = layoutFor(captionHeight, normalHeight, selectedHeight, spacing);
    renderer.drawLine({w, layout.separator}, {0, layout.separator});
    renderer.setFont(normal.font, normal.colour);
    renderer.drawText(caption_.value, {kTextMargin, spacing + 1});
    renderer.drawText(normalText, {kTextMargin, layout.normalTop});
    renderer.setFont(selected.font, selected.colour);
    renderer.setLineColour(selectedFill_.value, 0);
    renderer.setFillColour(selectedFill_.value);
    // The band starts one pixel in and is two narrower than the gauge: at width 200 it covers
    // columns 1 to 198 and leaves the frame's sides visible. Its text follows, so that the fill
    // does not cover it.
    renderer.fillRectangle({1, layout.selectedTop, w - 2, layout.selectedHeight});
    renderer.drawText(selectedText, {kTextMargin, layout.selectedTop});
    // Unsupported items have a colour but no font of their own, so they borrow the normal one.
    renderer.setFont(normal.font, unsupported_.value);
    renderer.drawText(unsupportedText, {kTextMargin, layout.unsupportedTop});
}

// --- properties ---

void FileExplorerGauge::defineProperties(MultiProperties& set)
{
    addNameProperty(set);
    addPositionProperties(set);
    const ExplorerInfos& infos = explorerInfos();
    InputChannelPolicy input;
    input.setup = setup();
    input.channelType = ChannelKind::NumericOutput;
    const auto addInput = [&](uint16_t rid, const zarn::PropInfoPtr& info) {
        // The lambdas outlive this call, so they copy rid; a reference to the parameter would
        // dangle once addInput returns.
        set.addAccessorProperty([this, rid] { return inputAt(rid); },
                                [this, rid](const zarn::GuardedPtr<SetupChannel>& c) { setInputAt(rid, c); }, input,
                                info);
    };
    addInput(kButtonUpRid, infos.up);
    addInput(kButtonDownRid, infos.down);
    addInput(kButtonOkRid, infos.ok);
    addInput(kButtonContextRid, infos.context);
    addInput(kVideoSeekRid, infos.seek);
    zarn::BoundedIntPolicy interval;
    interval.minimum = 0;
    interval.maximum = 65535;
    addVidProperty(set, repeatInterval_, interval, infos.repeat);
    addVidProperty(set, seekInterval_, interval, infos.seekInterval);
    set.addAccessorProperty([this] { return caption_.value; }, [this](const zarn::String& v) { caption_.set(*this, v); },
                            zarn::StringPropertyPolicy{}, infos.caption);
    zarn::BoundedIntPolicy spacing;
    spacing.minimum = 0;
    spacing.maximum = 255;
    addVidProperty(set, lineSpacing_, spacing, infos.lineSpacing);
    const zarn::ColourPropertyPolicy colour;
    addVidProperty(set, background_, colour, propinfo::gauge::backgroundColour());
    addVidProperty(set, line_, colour, propinfo::gauge::lineColour());
    addVidProperty(set, selectedFill_, colour, infos.selectedFill);
    const auto addGroup = [&](int index, const zarn::PropInfoPtr& fontInfo, const zarn::PropInfoPtr& colourInfo) {
        // Group values live in child items, so they go through the group setters and not through
        // addVidProperty(), which serves the members kept on the gauge's own item. The index is
        // copied for the same reason as rid above.
        set.addAccessorProperty([this, index] { return group(index).font; },
                                [this, index](const zarn::GaugeFont& f) { setGroupFont(index, f); },
                                zarn::GaugeFontPropertyPolicy{}, fontInfo);
        set.addAccessorProperty([this, index] { return group(index).colour; },
                                [this, index](const zarn::Rgba& c) { setGroupColour(index, c); }, colour,
                                colourInfo);
    };
    addGroup(kNormal, infos.normalFont, infos.normalColour);
    addGroup(kSelected, infos.selectedFont, infos.selectedColour);
    addVidProperty(set, unsupported_, colour, infos.unsupported);
}
