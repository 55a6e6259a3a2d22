// Bit ranges cut byte by byte in both byte orders, and the signal reference
// that turns a database's big-endian start bit into the least significant one.

#include <can/dbc/Database.h>
#include <can/layout/CanBitRange.h>
#include <can/layout/CanMessageSignalRef.h>

#include "zarn/base/Exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using can::CanBitRange;
using can::CanMessageSignalRef;

namespace {

std::string rangeUtf8(const zarn::String& text)
{
    return zarn::toUtf8(std::u16string_view(text));
}

TEST(CanBitRangeTest, CutsTheRangeByteByByte)
{
    struct Case {
        const char* what;
        CanBitRange range;
        // intersect(0) .. intersect(3)
        std::vector<CanBitRange> parts;
        int32_t lastBit;
    };
    const CanBitRange none{};
    const Case cases[] = {
        {"Intel 0/8", {0, 8, 0}, {{0, 8, 0}, none, none, none}, 7},
        {"Intel 4/8", {4, 8, 0}, {{4, 4, 0}, {8, 4, 0}, none, none}, 11},
        {"Intel 20/12", {20, 12, 0}, {none, none, {20, 4, 0}, {24, 8, 0}}, 31},
        {"Motorola 8/16", {8, 16, 1}, {{0, 8, 0}, {8, 8, 0}, {16, 0, 1}, {16, 0, 1}}, 7},
        {"Motorola 12/12", {12, 12, 1}, {{0, 8, 0}, {12, 4, 0}, {16, 0, 1}, {16, 0, 1}}, 7},
        {"Motorola 26/10", {26, 10, 1}, {{0, 0, 1}, {0, 0, 1}, {16, 4, 0}, {26, 6, 0}}, 19},
        // Past byte 0 there is no byte to continue in.
        {"Motorola 3/16", {3, 16, 1}, {{3, 5, 0}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}}, -14},
        {"empty", {5, 0, 0}, {none, none, none, none}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int b = 0; b < 4; ++b) {
            const CanBitRange part = c.range.intersect(b);
            const CanBitRange& want = c.parts[static_cast<size_t>(b)];
            EXPECT_EQ(part.length, want.length) << "byte " << b;
            if (want.length > 0) {
                EXPECT_EQ(part, want) << "byte " << b;
                // A part always stays inside its byte.
                EXPECT_EQ(part.start / 8, b);
                EXPECT_EQ((part.start + part.length - 1) / 8, b);
            }
        }
        if (c.range.length > 0) {
            EXPECT_EQ(c.range.lastBit(), c.lastBit);
        }
    }
}

TEST(CanBitRangeTest, ANegativeByteIsRefused)
{
    try {
        CanBitRange{0, 8, 0}.intersect(-1);
        ADD_FAILURE() << "no exception";
    } catch (const zarn::InternalException& e) {
        EXPECT_EQ(rangeUtf8(e.message()), "CanBitRange intersect unhandled condition");
    }
}

TEST(CanBitRangeTest, DatabaseSignalsReadTheirLeastSignificantBit)
{
    sdb::database db;
    sdb::frame* frame = db.add_network()->add_frame();
    struct Case {
        uint16_t dbcStart;
        uint16_t length;
        bool bigEndian;
        CanBitRange range;
    };
    const Case cases[] = {
        {7, 16, true, {8, 16, 1}},
        {7, 8, true, {0, 8, 1}},
        {12, 4, true, {9, 4, 1}},
        {7, 16, false, {7, 16, 0}},
        {4, 8, false, {4, 8, 0}},
    };
    for (const Case& c : cases) {
        sdb::signal* signal = frame->add_signal();
        sdb::signal_info info;
        info.name = "Wheel speed \xc3\xa9";
        info.start_bit = c.dbcStart;
        info.length = c.length;
        info.big_endian = c.bigEndian;
        signal->set_info(info);
        const CanMessageSignalRef ref(signal);
        SCOPED_TRACE(c.dbcStart);
        EXPECT_EQ(ref.range(), c.range);
        EXPECT_EQ(ref.startBit(), c.range.start);
        EXPECT_EQ(ref.length(), c.length);
        EXPECT_EQ(ref.isBigEndian(), c.bigEndian);
        EXPECT_EQ(rangeUtf8(ref.name()), "Wheel speed \xc3\xa9");
    }
}

TEST(CanBitRangeTest, ReferencesNameTipAndCompare)
{
    sdb::database db;
    sdb::frame* frame = db.add_network()->add_frame();
    sdb::signal* plain = frame->add_signal();
    sdb::signal* noted = frame->add_signal();
    sdb::signal_info info;
    info.name = "RPM";
    plain->set_info(info);
    info.name = "Oil";
    info.comment = "Sump temperature";
    noted->set_info(info);

    EXPECT_EQ(rangeUtf8(CanMessageSignalRef(plain).tooltip()), "RPM");
    EXPECT_EQ(rangeUtf8(CanMessageSignalRef(noted).tooltip()), "Oil\n\nSump temperature");
    EXPECT_EQ(rangeUtf8(CanMessageSignalRef(noted).comment()), "Sump temperature");

    const CanMessageSignalRef none;
    EXPECT_TRUE(none.isEmpty());
    EXPECT_TRUE(CanMessageSignalRef(static_cast<const sdb::signal*>(nullptr)).isEmpty());
    EXPECT_TRUE(CanMessageSignalRef(can::CanSetupSignal()).isEmpty());
    EXPECT_EQ(none, CanMessageSignalRef(can::CanSetupSignal()));
    EXPECT_TRUE(none.name().empty());
    EXPECT_TRUE(none.tooltip().empty());
    EXPECT_EQ(none.range(), CanBitRange{});
    EXPECT_EQ(CanMessageSignalRef(plain), CanMessageSignalRef(plain));
    EXPECT_FALSE(CanMessageSignalRef(plain) == CanMessageSignalRef(noted));
    EXPECT_FALSE(CanMessageSignalRef(plain) == none);
}

} // namespace
