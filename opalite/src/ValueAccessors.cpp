/*
 * Wraps the store's C calls in functions that fill strings, vectors and ids, or that find and
 * append child items. Text reads in UTF-8 and UTF-16 go through readText, which grows the caller's
 * string until the value fits; id lists go through fillIds, which asks for a count before it
 * fetches. The bool from the text readers tells a present value from an absent one, a difference
 * the forms returning a string drop.
 */
#include <opalite/ValueAccessors.h>

#include <opalite/Session.h>
#include <opalite5/Identifiers.h>

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace Opalite5 {

namespace {

// Offers the string's own storage first and asks again only when the text does
// not fit, so repeated reads into one string do not allocate.
template <class Text, class Read>
bool readText(OP5_ITEM item, uint16_t vid, Text& text, Read read)
{
    // With a capacity of 15 and a value that needs 40 units, the first call reports 40 and the
    // loop reads again at that size.
    text.resize(text.capacity());
    uint32_t needed = read(text.data(), static_cast<uint32_t>(text.size()));
    while (needed > text.size()) {
        text.resize(needed);
        needed = read(text.data(), needed);
    }
    // Nothing to read may mean an empty value or none at all, so presence is asked for separately.
    if (needed == 0) {
        text.clear();
        return OP5_hasValue(item, vid);
    }
    // The buffer may be longer than the text, so the string is cut at the first NUL.
    const auto nul = text.find(typename Text::value_type(0));
    if (nul != Text::npos)
        text.resize(nul);
    return true;
}

template <class List, class Fill>
void fillIds(List& ids, Fill fill)
{
    // The null buffer asks for the count alone; an empty list needs no second call.
    ids.resize(fill(nullptr, 0));
    if (!ids.empty())
        fill(ids.data(), static_cast<uint32_t>(ids.size()));
}

} // namespace

bool getUtf16(OP5_ITEM item, uint16_t vid, std::u16string& text)
{
    if (vid == VID_VERSION)
        throw std::domain_error("getUtf16(VID_VERSION) not allowed");
    return readText(item, vid, text, [&](char16_t* buffer, uint32_t capacity) {
        return OP5_getUtf16(item, vid, buffer, capacity);
    });
}

bool getUtf8(OP5_ITEM item, uint16_t vid, std::string& text)
{
    if (vid == VID_VERSION)
        throw std::domain_error("getUtf8(VID_VERSION) not allowed");
    return readText(item, vid, text, [&](char* buffer, uint32_t capacity) {
        return OP5_getUtf8(item, vid, buffer, capacity);
    });
}

bool getRawString(OP5_ITEM item, uint16_t vid, std::string& text)
{
    const uint32_t size = OP5_getValueSize(item, vid);
    if (size == 0) {
        text.clear();
        return OP5_hasValue(item, vid);
    }
    text.resize(size);
    const uint32_t copied = OP5_getValue(item, vid, text.data(), size);
    // Without a NUL, find gives npos and the copied count wins. With 6 bytes copied and a NUL at
    // position 2, two characters remain.
    text.resize(std::min(text.find('\0'), static_cast<size_t>(copied)));
    return true;
}

bool getString(OP5_ITEM item, uint16_t vid, zarn::String& text)
{
    std::u16string read;
    // When the value is absent the caller's text stays as it was, unlike in getUtf16 and getUtf8,
    // which clear it.
    if (!getUtf16(item, vid, read))
        return false;
    text = std::move(read);
    return true;
}

zarn::String getStringValue(OP5_ITEM item, uint16_t vid)
{
    zarn::String text;
    getString(item, vid, text);
    return text;
}

std::string getUtf8Value(OP5_ITEM item, uint16_t vid)
{
    std::string text;
    getUtf8(item, vid, text);
    return text;
}

std::vector<uint8_t> getData(OP5_ITEM item, uint16_t vid)
{
    std::vector<uint8_t> bytes(OP5_getValueSize(item, vid));
    OP5_getValue(item, vid, bytes.data(), static_cast<uint32_t>(bytes.size()));
    return bytes;
}

bool getUuid(OP5_ITEM item, zarn::Uuid& uuid)
{
    constexpr uint32_t kPackedSize = 33; // 32 digits and a NUL
    const uint32_t size = OP5_getValueSize(item, VID_UUID_STR);
    if (size == 0)
        return false;
    // A value longer than the packed digits and their NUL goes to the general parser, and uuid is
    // assigned only once that succeeds.
    if (size > kPackedSize) {
        std::string text;
        getRawString(item, VID_UUID_STR, text);
        zarn::Uuid parsed;
        if (!zarn::uuidTryFromString(parsed, text))
            return false;
        uuid = parsed;
        return true;
    }
    char digits[kPackedSize] = {};
    // The count can be 33 with the NUL included, so the view taken below is capped at 32 digits.
    const uint32_t copied = OP5_getValue(item, VID_UUID_STR, digits, kPackedSize);
    if (copied == 0)
        return false;
    // Digits the value lacks, like non-hexadecimal ones, count as 0.
    zarn::packedToBytes(std::string_view(digits, std::min<uint32_t>(copied, 32)), uuid.bytes.data());
    return true;
}

uint32_t insertData(OP5_ITEM item, uint32_t size, const void* bytes)
{
    // The params carry the address as an integer and not the bytes, so the buffer must stay alive
    // until the insert returns.
    const OP5_PARAMS source = makeParams(OP5_KIND_MEMORY, reinterpret_cast<uint64_t>(bytes), size);
    return OP5_insertData(item, &source, 0);
}

void getValueList(OP5_ITEM item, std::vector<uint16_t>& vids)
{
    fillIds(vids, [item](uint16_t* buffer, uint32_t capacity) { return OP5_getValueList(item, buffer, capacity); });
}

std::vector<uint16_t> valueList(OP5_ITEM item)
{
    std::vector<uint16_t> vids;
    getValueList(item, vids);
    return vids;
}

void getTypeList(OP5_ITEM item, std::vector<uint16_t>& tids)
{
    fillIds(tids, [item](uint16_t* buffer, uint32_t capacity) { return OP5_getTypeList(item, buffer, capacity); });
}

std::vector<uint16_t> typeList(OP5_ITEM item)
{
    std::vector<uint16_t> tids;
    getTypeList(item, tids);
    return tids;
}

uint16_t getTid(OP5_ITEM item)
{
    return OP5_getTid(item, nullptr);
}

OP5_ITEM getParent(OP5_ITEM item)
{
    return OP5_getParent(item);
}

OP5_ITEM firstItem(OP5_ITEM item, uint16_t tid)
{
    return OP5_getItemCount(item, tid) == 0 ? nullptr : OP5_getItem(item, tid, 0);
}

OP5_ITEM appendItem(OP5_ITEM item, uint16_t tid)
{
    if (OP5_appendItems(item, tid, 1) != 0)
        return nullptr;
    // The new item is the last of its type: if two were there before, the count is now 3 and the
    // index 2.
    return OP5_getItem(item, tid, static_cast<int32_t>(OP5_getItemCount(item, tid)) - 1);
}

OP5_ITEM firstOrAppendItem(OP5_ITEM item, uint16_t tid)
{
    if (OP5_ITEM first = OP5_getItem(item, tid, 0))
        return first;
    return appendItem(item, tid);
}

} // namespace Opalite5
