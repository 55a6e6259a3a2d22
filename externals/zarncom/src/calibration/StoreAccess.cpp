#include "StoreAccess.h"

#include "opalite5/VidTable.h"

namespace zarncom::store {

zarn::String getUtf16(OP5_ITEM item, uint16_t vid)
{
    const uint32_t units = OP5_getUtf16(item, vid, nullptr, 0);
    if (units == 0)
        return {};
    std::u16string text(units, u'\0');
    OP5_getUtf16(item, vid, text.data(), units);
    text.resize(units - 1);
    return zarn::String(text);
}

std::string getUtf8(OP5_ITEM item, uint16_t vid)
{
    const uint32_t units = OP5_getUtf8(item, vid, nullptr, 0);
    if (units == 0)
        return {};
    std::string text(units, '\0');
    OP5_getUtf8(item, vid, text.data(), units);
    text.resize(units - 1);
    return text;
}

void setUtf16(OP5_ITEM item, uint16_t vid, const zarn::String& text) { OP5_setUtf16(item, vid, text.c_str()); }

void setUtf8(OP5_ITEM item, uint16_t vid, const std::string& text) { OP5_setUtf8(item, vid, text.c_str()); }

uint64_t getNumber(OP5_ITEM item, uint16_t vid)
{
    uint8_t bytes[8] = {};
    const uint32_t got = OP5_getValue(item, vid, bytes, sizeof bytes);
    uint64_t value = 0;
    for (uint32_t i = 0; i < got && i < 8; ++i)
        value |= uint64_t(bytes[i]) << (8 * i);
    return value;
}

bool setNumber(OP5_ITEM item, uint16_t vid, uint64_t value)
{
    uint8_t bytes[8];
    for (unsigned i = 0; i < 8; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    const uint32_t size = op5::vidSize(vid);
    return OP5_setValue(item, vid, bytes, size == 0 || size > 8 ? 4 : size) == OP5_OK;
}

uint32_t dataSize(OP5_ITEM item) { return static_cast<uint32_t>(getNumber(item, OP5_VID_DATA_SIZE)); }

std::vector<uint8_t> getData(OP5_ITEM item)
{
    const uint32_t size = dataSize(item);
    std::vector<uint8_t> data(size);
    if (size != 0 && OP5_getValue(item, OP5_VID_DATA, data.data(), size) != size)
        data.clear();
    return data;
}

bool insertData(OP5_ITEM item, const void* bytes, size_t size)
{
    OP5_PARAMS source;
    source.kind = OP5_KIND_MEMORY;
    source.size = size;
    source.pointer = reinterpret_cast<uint64_t>(bytes);
    return OP5_insertData(item, &source, 0) == OP5_OK;
}

OP5_ITEM child(OP5_ITEM parent, uint16_t tid, uint32_t index)
{
    if (parent == nullptr || index >= OP5_getItemCount(parent, tid))
        return nullptr;
    return OP5_getItem(parent, tid, int32_t(index));
}

OP5_ITEM appendChild(OP5_ITEM parent, uint16_t tid)
{
    if (OP5_appendItems(parent, tid, 1) != OP5_OK)
        return nullptr;
    return OP5_getItem(parent, tid, int32_t(OP5_getItemCount(parent, tid) - 1));
}

uint32_t childCount(OP5_ITEM parent, uint16_t tid) { return parent != nullptr ? OP5_getItemCount(parent, tid) : 0; }

} // namespace zarncom::store
