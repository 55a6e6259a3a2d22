#include <export/texts/TextConversion.h>

#include <export/texts/DeviceText.h>
#include <export/texts/ExportItems.h>

#include <opalite/ValueAccessors.h>
#include <setup/channels/ChannelTypeInfo.h>

#include <opalite5/Identifiers.h>
#include <opalite5/VidTable.h>

#include "zarn/base/Format.h"

namespace {

constexpr uint16_t kTextConversionLastPage = 0x3ffe;
constexpr uint16_t kTextConversionSourceSlot = 65;
constexpr uint16_t kTextConversionEventSlot = 66;
constexpr uint16_t kTextConversionLastGaugeSlot = 64;

bool textConversionIsRawVid(uint16_t vid) noexcept
{
    return vid == VID_DATA || vid == VID_RAW_MD5 || vid == VID_SHA_DIGEST;
}

bool textConversionShownSlot(uint16_t rid) noexcept
{
    return rid == kTextConversionEventSlot || (rid >= 1 && rid <= kTextConversionLastGaugeSlot);
}

bool textConversionIsTextChannelSource(OP5_ITEM source)
{
    return source && ChannelTypeInfo::fromTid(ExportItems::tidOf(source)).outputType == 2;
}

} // namespace

bool TextConversion::ItemSet::insert(OP5_ITEM item)
{
    if (!index_.insert(item).second)
        return false;
    items_.push_back(item);
    return true;
}

TextConversion::TextConversion(OP5_ITEM displayItem, const CustomCodePage& codePage, Warn warn)
    : display_(displayItem), codePage_(codePage), warn_(std::move(warn))
{
}

bool TextConversion::isConvertedVid(uint16_t vid) noexcept
{
    if (vid == VID_NAME || textConversionIsRawVid(vid) || vid == 4000 || vid == 4001)
        return false;
    return op5::isTextVid(vid) || op5::isLongTextVid(vid);
}

TextConversion::FontKind TextConversion::fontKind(OP5_ITEM gauge)
{
    auto kindOf = [](OP5_ITEM item) {
        const auto antiAliased = ExportItems::number<uint8_t>(item, VID_ANTI_ALIASED_FONT);
        return antiAliased.value_or(0) != 0 ? FontKind::Vector : FontKind::Bitmap;
    };
    if (OP5_hasValue(gauge, VID_FONT))
        return kindOf(gauge);
    for (OP5_ITEM group : ExportItems::children(gauge, TID_GROUP))
        if (OP5_hasValue(group, VID_FONT))
            return kindOf(group);
    return FontKind::None;
}

void TextConversion::run()
{
    collected_.clear();
    for (OP5_ITEM page : ExportItems::children(display_, TID_SCREEN_PAGES)) {
        const auto id = ExportItems::number<uint16_t>(page, VID_IDNUM);
        if (!id || *id < 1 || *id > kTextConversionLastPage)
            continue;
        for (OP5_ITEM gauge : ExportItems::children(page, TID_GAUGE)) {
            switch (fontKind(gauge)) {
            case FontKind::Bitmap:
                bitmapGauges_.insert(gauge);
                collectTextChannels(gauge, bitmapChannels_, bitmapSources_);
                break;
            case FontKind::Vector:
                vectorGauges_.insert(gauge);
                collectTextChannels(gauge, vectorChannels_, vectorSources_);
                break;
            case FontKind::None:
                break;
            }
        }
    }

    // Converting changes texts, names of images among them.
    collected_.clear();
    for (OP5_ITEM gauge : bitmapGauges_.items())
        convertItemTexts(gauge);
    for (OP5_ITEM channel : bitmapChannels_.items()) {
        if (vectorChannels_.contains(channel)) {
            OP5_ITEM source = ExportItems::reference(channel, kTextConversionSourceSlot);
            if (hasNonAsciiText(channel) || (source && hasNonAsciiText(source))) {
                if (warn_)
                    warn_(zarn::FormatArg(u"Charset Conflict: Channel '%0' is used by some gauges that use "
                                          u"bitmap fonts and some that use vector fonts.\n\nThis may result "
                                          u"in incorrect characters being displayed.")
                              .argCString(ExportItems::utf8(channel, VID_NAME).c_str()));
            }
        }
        convertItemTexts(channel);
    }
    for (OP5_ITEM source : bitmapSources_.items())
        convertItemTexts(source);
}

void TextConversion::collectTextChannels(OP5_ITEM gauge, ItemSet& channels, ItemSet& sources)
{
    // Worklist rather than recursion: channels may refer to each other in a
    // cycle, and each item's references are followed once.
    std::vector<OP5_ITEM> pending{gauge};
    std::unordered_set<OP5_ITEM> visited{gauge};
    while (!pending.empty()) {
        OP5_ITEM owner = pending.back();
        pending.pop_back();
        for (OP5_ITEM entry : ExportItems::children(owner, TID_REFERENCE)) {
            const auto rid = ExportItems::number<uint16_t>(entry, VID_RID);
            if (!rid || !textConversionShownSlot(*rid))
                continue;
            OP5_ITEM output = collectedReference(owner, *rid);
            if (!output)
                continue;
            OP5_ITEM source = collectedReference(output, kTextConversionSourceSlot);
            if (textConversionIsTextChannelSource(source)) {
                channels.insert(output);
                sources.insert(source);
            }
            if (visited.insert(output).second)
                pending.push_back(output);
        }
    }
}

OP5_ITEM TextConversion::collectedReference(OP5_ITEM owner, uint16_t rid)
{
    const auto [at, added] = collected_.try_emplace({owner, rid}, nullptr);
    if (added)
        at->second = ExportItems::reference(owner, rid);
    return at->second;
}

bool TextConversion::hasNonAsciiText(OP5_ITEM item) const
{
    std::vector<OP5_ITEM> pending{item};
    while (!pending.empty()) {
        OP5_ITEM current = pending.back();
        pending.pop_back();
        for (uint16_t vid : Opalite5::valueList(current)) {
            if (textConversionIsRawVid(vid) || !(op5::isTextVid(vid) || op5::isLongTextVid(vid)))
                continue;
            const std::vector<uint8_t> stored = ExportItems::bytes(current, vid);
            const DeviceText::StoredText text = DeviceText::parseStored(stored.data(), stored.size());
            for (char c : text.bytes)
                if (static_cast<uint8_t>(c) >= 0x80)
                    return true;
        }
        for (uint16_t tid : Opalite5::typeList(current))
            for (OP5_ITEM child : ExportItems::children(current, tid))
                pending.push_back(child);
    }
    return false;
}

void TextConversion::convertItemTexts(OP5_ITEM item)
{
    std::vector<OP5_ITEM> pending{item};
    while (!pending.empty()) {
        OP5_ITEM current = pending.back();
        pending.pop_back();
        for (uint16_t vid : Opalite5::valueList(current))
            if (isConvertedVid(vid))
                convertValue(current, vid);
        // Children in reverse so that they are converted in store order.
        const std::vector<uint16_t> tids = Opalite5::typeList(current);
        for (auto tid = tids.rbegin(); tid != tids.rend(); ++tid) {
            const std::vector<OP5_ITEM> children = ExportItems::children(current, *tid);
            pending.insert(pending.end(), children.rbegin(), children.rend());
        }
    }
}

void TextConversion::convertValue(OP5_ITEM item, uint16_t vid)
{
    // A value reached through two channels, or met again, is already in
    // device bytes: converting it twice would read those bytes as ANSI.
    if (!converted_.emplace(item, vid).second)
        return;
    std::string device;
    if (op5::isLongTextVid(vid)) {
        std::u16string text;
        Opalite5::getUtf16(item, vid, text);
        device = DeviceText::encode(DeviceText::codePointsFromUtf16(text), &codePage_);
    } else {
        const std::vector<uint8_t> stored = ExportItems::bytes(item, vid);
        device = DeviceText::encode(DeviceText::codePoints(DeviceText::parseStored(stored.data(), stored.size())),
                                    &codePage_);
    }
    device.push_back('\0');
    OP5_setValue(item, vid, device.data(), static_cast<uint32_t>(device.size()));
}

bool TextConversion::wasConverted(OP5_ITEM item, uint16_t vid) const
{
    return converted_.count({item, vid}) != 0;
}
