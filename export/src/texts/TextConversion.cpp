/*
 * Rewrites the texts behind bitmap-font gauges into bytes of the display's code page. run collects
 * the usage, then converts the bitmap gauges, channels and sources in that order; convertItemTexts
 * walks each item's tree and convertValue rewrites one value. converted_ remembers each item and
 * id pair, which prevents a second conversion and answers wasConverted.
 */
#include <export/texts/TextConversion.h>

#include <export/texts/DeviceText.h>
#include <export/texts/ExportItems.h>

#include <opalite/ValueAccessors.h>

#include <opalite5/Identifiers.h>
#include <opalite5/VidTable.h>

#include "zarn/base/Format.h"

namespace {

bool textConversionIsRawVid(uint16_t vid) noexcept
{
    return vid == VID_DATA || vid == VID_RAW_MD5 || vid == VID_SHA_DIGEST;
}

} // namespace

TextConversion::TextConversion(OP5_ITEM displayItem, const CustomCodePage& codePage, Warn warn)
    : display_(displayItem), codePage_(codePage), warn_(std::move(warn))
{
}

// The exclusions come first, so they hold even for ids that op5 counts as text.
bool TextConversion::isConvertedVid(uint16_t vid) noexcept
{
    if (vid == VID_NAME || textConversionIsRawVid(vid) || vid == 4000 || vid == 4001)
        return false;
    return op5::isTextVid(vid) || op5::isLongTextVid(vid);
}

void TextConversion::run()
{
    usage_.collect(display_);
    // Converting changes texts, names of images among them.
    for (OP5_ITEM gauge : usage_.bitmapGauges().items())
        convertItemTexts(gauge);
    for (OP5_ITEM channel : usage_.bitmapChannels().items()) {
        // The check has to precede convertItemTexts, because it looks for non-ASCII bytes in the
        // very texts being replaced. Sources wait for the last loop for the same reason: the check
        // reads them as well.
        if (warn_ && usage_.hasCharsetConflict(channel))
            warn_(zarn::FormatArg(u"Charset Conflict: Channel '%0' is used by some gauges that use "
                                  u"bitmap fonts and some that use vector fonts.\n\nThis may result "
                                  u"in incorrect characters being displayed.")
                      .argCString(ExportItems::utf8(channel, VID_NAME).c_str()));
        convertItemTexts(channel);
    }
    for (OP5_ITEM source : usage_.bitmapSources().items())
        convertItemTexts(source);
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
        // The stack pops from the end: with A and B under the first type and C under the second,
        // C, B, A are pushed and A, B, C come out.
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
    // The stored size includes the NUL and no UTF-8 marker follows it: "AB" is written as three
    // bytes, an empty text as one.
    device.push_back('\0');
    OP5_setValue(item, vid, device.data(), static_cast<uint32_t>(device.size()));
}

bool TextConversion::wasConverted(OP5_ITEM item, uint16_t vid) const
{
    return converted_.count({item, vid}) != 0;
}
