/*
 * Fits the characters used by a text or a whole setup into one single-byte code page. addText
 * gathers the characters above ASCII; build takes the first standard page that holds them all, or
 * else starts from the ANSI page and puts the leftover characters on bytes that are not in use.
 * The result goes straight into a CustomCodePage, sorted by character as its lookup needs.
 * Encoding and decoding for the standard pages share one cached table per page.
 */
#include <screens/fonts/CustomCodePageBuilder.h>

#include <opalite/ItemWalker.h>
#include <opalite/ValueAccessors.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Logger.h"
#include "zarn/base/String.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using UpperHalf = std::array<uint32_t, CustomCodePage::kEntries>;

// Bytes that iconv leaves undefined in these code pages but Windows reads as
// the C1 control of the same value; stored tables were made that way.
struct CodePageUndefinedBytes {
    int32_t codePage;
    std::array<uint8_t, 5> bytes;
};
// Each row has five slots; 1251 lists a single byte and repeats it to fill them, which does not
// affect the search.
constexpr CodePageUndefinedBytes kCodePageUndefined[] = {
    {1250, {0x81, 0x83, 0x88, 0x90, 0x98}},
    {1251, {0x98, 0x98, 0x98, 0x98, 0x98}},
    {1252, {0x81, 0x8D, 0x8F, 0x90, 0x9D}},
};

uint32_t codePageOwnByte(int32_t codePage, uint8_t byte)
{
    for (const CodePageUndefinedBytes& entry : kCodePageUndefined)
        if (entry.codePage == codePage &&
            std::find(entry.bytes.begin(), entry.bytes.end(), byte) != entry.bytes.end())
            return byte;
    return 0;
}

// Entry i holds the character of byte 0x80 + i, so for 1252 entry 0 is the euro sign, 0x20AC. An
// entry of 0 means the byte has no character.
UpperHalf decodeUpperHalf(int32_t codePage)
{
    UpperHalf half{};
    for (int i = 0; i < CustomCodePage::kEntries; ++i) {
        const char byte = static_cast<char>(0x80 + i);
        const std::u16string wide = zarn::multiByteToWideN(static_cast<unsigned>(codePage), &byte, 1);
        if (wide.empty()) {
            half[i] = codePageOwnByte(codePage, static_cast<uint8_t>(byte));
            continue;
        }
        // The UTF-16 result passes through UTF-8 so that the shared decoder can give the code
        // point.
        const std::string utf8 = zarn::toUtf8(std::u16string_view(wide));
        const char* cursor = utf8.data();
        half[i] = utf8DecodeNext(cursor, utf8.data() + utf8.size());
    }
    return half;
}

// Built once per code page: a build asks for each character several times.
const UpperHalf& upperHalf(int32_t codePage)
{
    static std::mutex lock;
    static std::map<int32_t, UpperHalf> halves;
    // The lock covers both lookup and decoding, so two threads cannot fill the map at once. The
    // returned reference stays good after the unlock, since map nodes do not move and entries are
    // neither changed nor erased here.
    const std::lock_guard<std::mutex> guard(lock);
    auto at = halves.find(codePage);
    if (at == halves.end())
        at = halves.emplace(codePage, decodeUpperHalf(codePage)).first;
    return at->second;
}

int32_t effectiveCodePage(int32_t codePage)
{
    // 0 is what chooseCodePage returns when no standard page fits; such a page is based on the
    // ANSI one.
    return codePage == 0 ? CustomCodePageBuilder::kAnsiCodePage : codePage;
}

} // namespace

void CustomCodePageBuilder::addText(std::string_view utf8)
{
    const char* cursor = utf8.data();
    const char* const end = cursor + utf8.size();
    while (const uint32_t codePoint = utf8DecodeNext(cursor, end))
        if (codePoint > 0x7F)
            codePoints_.insert(codePoint);
}

uint8_t CustomCodePageBuilder::encodeChar(int32_t codePage, uint32_t codePoint)
{
    if (codePoint < 0x80)
        return static_cast<uint8_t>(codePoint);
    // A single-byte code page converts there and back unchanged exactly when
    // one of its bytes reads as the character.
    const UpperHalf& half = upperHalf(effectiveCodePage(codePage));
    const auto at = std::find(half.begin(), half.end(), codePoint);
    // 0 means the page lacks the character. It cannot be mistaken for a found one, because bytes
    // from this table start at 0x80.
    return at == half.end() ? 0 : static_cast<uint8_t>(0x80 + (at - half.begin()));
}

uint32_t CustomCodePageBuilder::decodeByte(int32_t codePage, uint8_t byte)
{
    return byte < 0x80 ? byte : upperHalf(effectiveCodePage(codePage))[byte - 0x80];
}

int32_t CustomCodePageBuilder::chooseCodePage() const
{
    // The first page that holds everything wins, so an empty set gives 28591. A euro sign rules
    // that page out, as it has no such character, and the search moves on.
    std::vector<int32_t> candidates{28591, kAnsiCodePage};
    for (const int32_t windows : {1252, 1250, 1251})
        if (windows != kAnsiCodePage)
            candidates.push_back(windows);
    for (const int32_t codePage : candidates)
        if (std::all_of(codePoints_.begin(), codePoints_.end(),
                        [codePage](uint32_t c) { return encodeChar(codePage, c) != 0; }))
            return codePage;
    return 0;
}

void CustomCodePageBuilder::build(CustomCodePage& page) const
{
    const int32_t codePage = chooseCodePage();
    page.codePage_ = codePage;
    page.codePoints_.fill(0);
    page.bytes_.fill(0);

    UpperHalf upper{};
    std::vector<uint32_t> extra;
    extra.reserve(CustomCodePage::kEntries);
    // Characters past the first 128 extras can never get a byte; they are
    // reported with the ones the free bytes cannot take.
    bool dropped = false;
    for (const uint32_t codePoint : codePoints_) {
        // For the gathered characters, which are above 0x7F, the result is either 0 or at least
        // 0x80, so one test parts those the page holds from the extras.
        const uint8_t byte = encodeChar(codePage, codePoint);
        if (byte >= 0x80)
            upper[byte - 0x80] = codePoint;
        else if (extra.size() < CustomCodePage::kEntries)
            extra.push_back(codePoint);
        else
            dropped = true;
    }

    std::size_t nextExtra = 0;
    for (int i = 0; i < CustomCodePage::kEntries; ++i) {
        // A zero entry is a byte that no gathered character uses. Extras take these from the
        // lowest byte up and the others keep the page's own character: with 0x80 and 0x81 free and
        // one extra, the extra gets 0x80 and 0x81 stays as it was.
        if (upper[i] != 0)
            continue;
        upper[i] = nextExtra < extra.size() ? extra[nextExtra++] : decodeByte(codePage, static_cast<uint8_t>(0x80 + i));
    }
    if (dropped || nextExtra < extra.size())
        zarn::logging::warning("Can't fit all glyphs into custom font code page");

    // upper is ordered by byte, the page by character, so each byte has to follow its character to
    // the sorted place. With 0x20AC on byte 0x80 and 0xE9 on byte 0xE9, the second sorts first
    // although its byte is higher.
    page.codePoints_ = upper;
    std::sort(page.codePoints_.begin(), page.codePoints_.end());
    for (int i = 0; i < CustomCodePage::kEntries; ++i) {
        const auto at = std::lower_bound(page.codePoints_.begin(), page.codePoints_.end(), upper[i]);
        if (at == page.codePoints_.end() || *at != upper[i])
            throw std::logic_error("code table builder internal error");
        page.bytes_[static_cast<std::size_t>(at - page.codePoints_.begin())] = static_cast<uint8_t>(0x80 + i);
    }
    // The reverse table is derived from codePoints_ and bytes_, so both must be complete by now.
    page.fillByteTable();
}

void buildTextCodePage(CustomCodePage& page, std::string_view utf8)
{
    CustomCodePageBuilder builder;
    builder.addText(utf8);
    builder.build(page);
}

void buildSetupCodePage(CustomCodePage& page, const Opalite5::Session& session)
{
    CustomCodePageBuilder builder;
    ItemWalker walker;
    walker.start = session.root();
    std::vector<uint16_t> vids;
    std::string text;
    walker.walk([&](OP5_ITEM item) {
        Opalite5::getValueList(item, vids);
        for (const uint16_t vid : vids) {
            // These values are passed over before any attempt to read them as text, so their
            // contents cannot use up bytes of the page.
            if (vid == VID_DATA || vid == VID_RAW_MD5 || vid == VID_SHA_DIGEST)
                continue;
            if (!OP5_isVariableSize(vid) && !OP5_isLongVariableSize(vid))
                continue;
            if (Opalite5::getUtf8(item, vid, text))
                builder.addText(text);
        }
    });
    builder.build(page);
}
