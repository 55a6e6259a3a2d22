#pragma once
// One document holding every kind of value, nested groups in a chosen order,
// empty values, unknown identifiers and data blocks around the format's
// thresholds. Deterministic, so its image is a fixed sequence of bytes.

#include <cstdint>
#include <numeric>
#include <vector>

#include "StoreTestSupport.h"

namespace op5test {

inline std::vector<uint8_t> pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> out(size);
    uint32_t x = seed * 2654435761u + 1;
    for (auto& byte : out) {
        x = x * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(x >> 16);
    }
    return out;
}

inline void insertData(OP5_ITEM item, const std::vector<uint8_t>& data)
{
    const OP5_PARAMS source{OP5_KIND_MEMORY, 0, data.size(), reinterpret_cast<uintptr_t>(data.data())};
    EXPECT_EQ(OP5_insertData(item, &source, 0), OP5_OK);
}

// Sizes of the data blocks: empty, small, around the inline limit and one
// that stays on disk when opened from a file.
inline const std::vector<size_t>& sampleDataSizes()
{
    static const std::vector<size_t> sizes{0, 1, 4095, 4096, 70000};
    return sizes;
}

inline void buildSample(OP5_ITEM root)
{
    OP5_setUtf8(root, 1002, "Sample");
    setNumber<uint16_t>(root, 1137, 1);

    OP5_ITEM display = append(root, 23);
    setNumber<uint8_t>(display, 1113, 1);            // flag
    setNumber<uint8_t>(display, 6000, 200);          // 8-bit
    setNumber<uint16_t>(display, 8000, 0xBEEF);      // 16-bit
    setNumber<uint32_t>(display, 10000, 0xDEADBEEF); // 32-bit
    setNumber<double>(display, 12000, 3.25);         // double
    setNumber<double>(display, 1500, 45000.5);       // date and time
    setNumber<uint64_t>(display, 13500, 0x0123456789ABCDEFull);
    const uint8_t version[5] = {1, 2, 3, 4, 5};
    OP5_setValue(display, 1003, version, 5);
    const uint8_t address[3] = {7, 8, 9};
    OP5_setValue(display, 1028, address, 3);
    OP5_setUtf8(display, 1002, "Display \xC3\xA9t\xC3\xA9");
    OP5_setUtf16(display, 4001, u"Long \u20AC text");
    const uint8_t ansi[] = {'A', 'N', 'S', 'I', 0xE9, 0};
    OP5_setValue(display, 1004, ansi, sizeof ansi);
    OP5_setUtf8(display, 2005, "0123456789ABCDEF0123456789ABCDEF");
    OP5_setValue(display, 20000, "unknown", 8);
    OP5_setValue(display, 20001, nullptr, 0); // empty

    // Groups in an order that is not the TID order.
    for (uint16_t tid : {109, 105, 136, 112}) {
        OP5_appendItems(display, tid, 2);
        for (int32_t i = 0; i < 2; ++i) {
            OP5_ITEM child = OP5_getItem(display, tid, i);
            setNumber<uint16_t>(child, 1029, static_cast<uint16_t>(tid * 10 + i));
            OP5_setUtf8(child, 1002, i == 0 ? "first" : "second");
        }
    }
    uint8_t seed = 1;
    OP5_ITEM bitmaps = OP5_getItem(display, 136, 0);
    for (size_t size : sampleDataSizes())
        insertData(append(bitmaps, 137), pattern(size, seed++));

    // A deep branch.
    OP5_ITEM deep = OP5_getItem(display, 109, 1);
    for (int level = 0; level < 40; ++level) {
        deep = append(deep, 110);
        setNumber<uint32_t>(deep, 10001, static_cast<uint32_t>(level));
    }
    // Values written in an order that is not the VID order.
    OP5_ITEM ordered = append(root, 24);
    for (uint16_t vid : {10005, 10001, 10003})
        setNumber<uint32_t>(ordered, vid, vid);
}

} // namespace op5test
