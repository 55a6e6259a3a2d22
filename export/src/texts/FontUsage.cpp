/*
 * Walks the display's pages and sorts gauges, and the text channels and sources they lead to, into
 * bitmap and vector sets by font kind. collect fills the sets, using fontKind to pick the pair and
 * collectTextChannels to follow references; hasCharsetConflict then compares the sets, so it is
 * meaningful only after collect. A channel may be in both sets, which is what makes a conflict
 * possible. collectedReference caches lookups for the length of one collect.
 */
#include <export/texts/FontUsage.h>

#include <export/texts/DeviceText.h>
#include <export/texts/ExportItems.h>

#include <opalite/ValueAccessors.h>
#include <setup/channels/ChannelTypeInfo.h>

#include <opalite5/Identifiers.h>
#include <opalite5/VidTable.h>

namespace {

constexpr uint16_t kFontUsageLastPage = 0x3ffe;
constexpr uint16_t kFontUsageSourceSlot = 65;
constexpr uint16_t kFontUsageEventSlot = 66;
constexpr uint16_t kFontUsageLastGaugeSlot = 64;

bool fontUsageIsRawVid(uint16_t vid) noexcept
{
    return vid == VID_DATA || vid == VID_RAW_MD5 || vid == VID_SHA_DIGEST;
}

// Accepts slots 1 to 64 and 66. Slot 65 is left out because the walk reads it separately, as the
// source of an output.
bool fontUsageShownSlot(uint16_t rid) noexcept
{
    return rid == kFontUsageEventSlot || (rid >= 1 && rid <= kFontUsageLastGaugeSlot);
}

bool fontUsageIsTextChannelSource(OP5_ITEM source)
{
    return source && ChannelTypeInfo::fromTid(ExportItems::tidOf(source)).outputType == 2;
}

} // namespace

// index_ rejects duplicates while items_ keeps the order of first insertion, so both must change
// together.
bool FontUsage::ItemSet::insert(OP5_ITEM item)
{
    if (!index_.insert(item).second)
        return false;
    items_.push_back(item);
    return true;
}

// The gauge's own font wins over its groups, and the first group with a font decides for the rest.
// Example: no font on the gauge, none on group one and a nonzero flag on group two gives Vector. A
// font without the flag counts as Bitmap.
FontUsage::FontKind FontUsage::fontKind(OP5_ITEM gauge)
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

void FontUsage::collect(OP5_ITEM displayItem)
{
    collected_.clear();
    for (OP5_ITEM page : ExportItems::children(displayItem, TID_SCREEN_PAGES)) {
        const auto id = ExportItems::number<uint16_t>(page, VID_IDNUM);
        if (!id || *id < 1 || *id > kFontUsageLastPage)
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
    // What is written after the analysis may change what references resolve to.
    collected_.clear();
}

// Use by both font kinds is not enough: the channel or its source must also hold a byte of 0x80 or
// more. Texts are read at call time, so call this before they are rewritten.
bool FontUsage::hasCharsetConflict(OP5_ITEM channel) const
{
    if (!vectorChannels_.contains(channel) || !bitmapChannels_.contains(channel))
        return false;
    OP5_ITEM source = ExportItems::reference(channel, kFontUsageSourceSlot);
    return hasNonAsciiText(channel) || (source && hasNonAsciiText(source));
}

void FontUsage::collectTextChannels(OP5_ITEM gauge, ItemSet& channels, ItemSet& sources)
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
            if (!rid || !fontUsageShownSlot(*rid))
                continue;
            OP5_ITEM output = collectedReference(owner, *rid);
            if (!output)
                continue;
            // The output is queued below even when its source isn't text, since text channels may
            // sit further along its references.
            OP5_ITEM source = collectedReference(output, kFontUsageSourceSlot);
            if (fontUsageIsTextChannelSource(source)) {
                channels.insert(output);
                sources.insert(source);
            }
            if (visited.insert(output).second)
                pending.push_back(output);
        }
    }
}

OP5_ITEM FontUsage::collectedReference(OP5_ITEM owner, uint16_t rid)
{
    // A null result stays in the map too, so an unresolved reference is looked up once per
    // collect.
    const auto [at, added] = collected_.try_emplace({owner, rid}, nullptr);
    if (added)
        at->second = ExportItems::reference(owner, rid);
    return at->second;
}

bool FontUsage::hasNonAsciiText(OP5_ITEM item)
{
    std::vector<OP5_ITEM> pending{item};
    while (!pending.empty()) {
        OP5_ITEM current = pending.back();
        pending.pop_back();
        for (uint16_t vid : Opalite5::valueList(current)) {
            if (fontUsageIsRawVid(vid) || !(op5::isTextVid(vid) || op5::isLongTextVid(vid)))
                continue;
            const std::vector<uint8_t> stored = ExportItems::bytes(current, vid);
            const DeviceText::StoredText text = DeviceText::parseStored(stored.data(), stored.size());
            // The cast matters where char is signed: 0xC3 would compare as -61 and never reach
            // 0x80.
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
