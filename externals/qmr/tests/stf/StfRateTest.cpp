/*
 * Checks how a sample rate is read from and written to the values of one log item. A rate can be
 * stored in three forms: a tick count (VID_RATE_64), microseconds (VID_RATE_MICROSEC) and a
 * one-byte table code (VID_ABS_RATE), and reading prefers them in that order. The tests put raw
 * values on the item and call readRate(), or call writeRate() and inspect which values exist
 * afterwards. The tick passed to both has to match, since a tick count means nothing without it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

#include "opalite5/Identifiers.h"
#include "opalite5/op5.h"
#include "qmr/stf/StfRate.h"
#include "zarn/base/Exception.h"

namespace {

using qmr::Rational;
using qmr::SampleRate;

// Holds a bare session with a single TID_LOG item. Values stay on it for the whole test, so a
// later step sees whatever an earlier one left there.
class StfRateTest : public ::testing::Test {
protected:
    StfRateTest() : session_(OP5_newSession())
    {
        // This reference is the one the destructor gives back; item_ belongs to the session and
        // must not be used after that.
        OP5_addRefCount(session_);
        OP5_appendItems(OP5_getRoot(session_), TID_LOG, 1);
        item_ = OP5_getItem(OP5_getRoot(session_), TID_LOG, 0);
    }
    ~StfRateTest() override { OP5_remRefCount(session_); }

    template <typename T>
    void set(uint16_t vid, T value) { OP5_setValue(item_, vid, &value, sizeof value); }
    // Checks the stored width too, since a value written with the wrong size could still read as
    // the right number. If nothing is read, the result stays zero.
    template <typename T>
    T get(uint16_t vid)
    {
        T value{};
        EXPECT_EQ(OP5_getValueSize(item_, vid), sizeof value) << vid;
        OP5_getValue(item_, vid, &value, sizeof value);
        return value;
    }
    bool has(uint16_t vid) { return OP5_hasValue(item_, vid); }

    OP5_SESSION session_;
    OP5_ITEM item_ = nullptr;
    const Rational msTick{1, 1000};
};

TEST_F(StfRateTest, AbsCodesReadTheirTableOrOff)
{
    struct Case {
        uint8_t code;
        int8_t kind;
        int64_t periodNs;
    };
    // Codes 0 to 16 name fixed periods, such as 6 for 100 ms and 16 for 300 s. From 17 on a code
    // has no table entry and reads as Off, just like a missing value.
    const Case cases[] = {{0, 1, 1000000},          {2, 1, 5000000},  {6, 1, 100000000}, {9, 1, 1000000000},
                          {13, 1, 30000000000},     {16, 1, 300000000000}, {17, 0, 0}, {200, 0, 0}, {255, 0, 0}};
    for (const Case& c : cases) {
        set<uint8_t>(VID_ABS_RATE, c.code);
        const SampleRate rate = qmr::stf::readRate(item_, msTick);
        EXPECT_EQ(rate.kind, c.kind) << int(c.code);
        EXPECT_EQ(rate.periodNs(), c.periodNs) << int(c.code);
    }
    OP5_deleteValue(item_, VID_ABS_RATE);
    EXPECT_EQ(qmr::stf::readRate(item_, msTick).kind, SampleRate::Off);
}

TEST_F(StfRateTest, MicrosecondsReadPeriodsAndSpecialKinds)
{
    struct Case {
        int32_t stored;
        int8_t kind;
        int64_t periodNs;
    };
    // Zero is still a fixed rate, with a period of 0. Only -1, -2 and -3 are read as kinds, and
    // their period is 0 ns.
    const Case cases[] = {{2500, 1, 2500000}, {0, 1, 0}, {-1, -1, 0}, {-2, -2, 0}, {-3, -3, 0}};
    // Code 9 would mean 1 s. It stays in place so that each case also proves that the microseconds
    // win over it.
    set<uint8_t>(VID_ABS_RATE, 9);
    for (const Case& c : cases) {
        set<int32_t>(VID_RATE_MICROSEC, c.stored);
        const SampleRate rate = qmr::stf::readRate(item_, msTick);
        EXPECT_EQ(rate.kind, c.kind) << c.stored;
        EXPECT_EQ(rate.periodNs(), c.periodNs) << c.stored;
    }
    // An unknown negative value throws, even though the older code 9 could still be read.
    set<int32_t>(VID_RATE_MICROSEC, -4);
    try {
        qmr::stf::readRate(item_, msTick);
        FAIL() << "no exception";
    } catch (const zarn::Exception& error) {
        EXPECT_STREQ(error.what(), "Unknown log rate -4");
    }
}

TEST_F(StfRateTest, TickCountWinsOverOlderForms)
{
    set<uint8_t>(VID_ABS_RATE, 9);
    set<int32_t>(VID_RATE_MICROSEC, 2500);
    set<int64_t>(VID_RATE_64, 250);
    // 250 ticks of 1/1000 s are 250 ms, and with a tick of 1/1000000 s the same count is only 250
    // us.
    EXPECT_EQ(qmr::stf::readRate(item_, msTick).periodNs(), 250000000);
    EXPECT_EQ(qmr::stf::readRate(item_, Rational{1, 1000000}).periodNs(), 250000);
    // a tick product beyond 64 bits is refused rather than wrapped to a negative period
    set<int64_t>(VID_RATE_64, INT64_C(4000000000000000000));
    // 4000000000000000000 times 7 is 2.8e19, while a signed 64-bit integer ends near 9.2e18.
    EXPECT_THROW(qmr::stf::readRate(item_, Rational{7, 3}), std::domain_error);
}

TEST_F(StfRateTest, WritesNewestForms)
{
    // 2.5 ms is no whole millisecond: no code
    set<uint8_t>(VID_ABS_RATE, 9);
    qmr::stf::writeRate(item_, SampleRate::fromMicroseconds(2500), msTick);
    EXPECT_EQ(get<int32_t>(VID_RATE_MICROSEC), 2500);
    // The old code has to go: left at 9, it would claim 1 s beside the new 2500 us.
    EXPECT_FALSE(has(VID_ABS_RATE));
    EXPECT_FALSE(has(VID_RATE_64));

    // 100 ms is in the table, so code 6 is written next to 100000 us. With the default tick and no
    // count stored yet, no tick count is added.
    qmr::stf::writeRate(item_, SampleRate::fromMilliseconds(100), msTick);
    EXPECT_EQ(get<uint8_t>(VID_ABS_RATE), 6);
    EXPECT_EQ(get<int32_t>(VID_RATE_MICROSEC), 100000);
    EXPECT_FALSE(has(VID_RATE_64));
    EXPECT_EQ(qmr::stf::readRate(item_, msTick).periodNs(), 100000000);

    // A tick other than 1/1000 s makes the tick count necessary: 10 ms are 10000 ticks of 1 us.
    qmr::stf::writeRate(item_, SampleRate::fromMilliseconds(10), Rational{1, 1000000});
    EXPECT_EQ(get<int64_t>(VID_RATE_64), 10000);
    EXPECT_EQ(get<uint8_t>(VID_ABS_RATE), 3);

    // once stored, the tick count is kept up to date with the default tick too
    qmr::stf::writeRate(item_, SampleRate::fromMilliseconds(20), msTick);
    EXPECT_EQ(get<int64_t>(VID_RATE_64), 20);
}

TEST_F(StfRateTest, SpecialKindsWriteMicrosecondCodesAndNoTickCount)
{
    const int8_t kinds[] = {SampleRate::Variable, SampleRate::Undefined, SampleRate::Constant, SampleRate::Off};
    for (int8_t kind : kinds) {
        // Puts stale values in place first. A tick count left behind would win on the next read
        // and hide the special kind.
        set<int64_t>(VID_RATE_64, 10);
        set<uint8_t>(VID_ABS_RATE, 6);
        qmr::stf::writeRate(item_, SampleRate(kind), Rational{1, 1000000});
        EXPECT_FALSE(has(VID_RATE_64)) << int(kind);
        EXPECT_FALSE(has(VID_ABS_RATE)) << int(kind);
        // Off is stored as the absence of all three values. The other kinds store their own
        // negative number as microseconds, so Variable becomes -1.
        if (kind == SampleRate::Off)
            EXPECT_FALSE(has(VID_RATE_MICROSEC));
        else
            EXPECT_EQ(get<int32_t>(VID_RATE_MICROSEC), kind);
        EXPECT_EQ(qmr::stf::readRate(item_, Rational{1, 1000000}).kind, kind);
    }
}

TEST_F(StfRateTest, KindsAFileCannotStoreAreRefused)
{
    // Periodic and Burst are -4 and -5, for which reading knows no microsecond code, and 7 is no
    // kind at all. The valid period of 1/10 s does not help them.
    for (int8_t kind : {int8_t(SampleRate::Periodic), int8_t(SampleRate::Burst), int8_t(7)}) {
        try {
            qmr::stf::writeRate(item_, SampleRate(kind, Rational{1, 10}), msTick);
            FAIL() << int(kind);
        } catch (const zarn::Exception& error) {
            EXPECT_STREQ(error.what(), "stf::File::writeRate: Log rate type not handled.");
        }
    }
}

TEST_F(StfRateTest, AbsRateCodeTable)
{
    EXPECT_EQ(qmr::stf::absRateCode(SampleRate::fromMilliseconds(1)), 0);
    EXPECT_EQ(qmr::stf::absRateCode(SampleRate::fromMilliseconds(300000)), 16);
    // 255 is the answer for a rate without a table entry, here 3 ms, and for a kind without a
    // period.
    EXPECT_EQ(qmr::stf::absRateCode(SampleRate::fromMilliseconds(3)), 255);
    EXPECT_EQ(qmr::stf::absRateCode(SampleRate(SampleRate::Variable)), 255);
    // 5000000 s are 5000000000 ms, more than 32 bits can hold, so this throws instead of answering
    // 255.
    EXPECT_THROW(qmr::stf::absRateCode(SampleRate(Rational{INT64_C(5000000), 1})), zarn::narrow_cast_error);
}

TEST_F(StfRateTest, TimeBaseDefaultsToMilliseconds)
{
    EXPECT_EQ(qmr::stf::readTimeBase(item_), (Rational{1, 1000}));
    // A zero tick is not stored, so reading goes on giving the default of 1/1000 s.
    qmr::stf::writeTimeBase(item_, Rational{0, 1});
    EXPECT_FALSE(has(VID_RATE_DIVISOR_64));
    qmr::stf::writeTimeBase(item_, Rational{1, 1000000});
    EXPECT_EQ(qmr::stf::readTimeBase(item_), (Rational{1, 1000000}));
    // a stored divisor of 0 would divide by zero
    set<int64_t>(VID_RATE_DIVISOR_64, 0);
    EXPECT_EQ(qmr::stf::readTimeBase(item_), (Rational{1, 1000}));
}

} // namespace
