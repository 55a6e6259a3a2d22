// The nearest-rate rule on the three adapters' tables, and the rate that
// actually reaches the bus when the ports open on the virtual bus.

#include <gtest/gtest.h>

#include "CanTestSupport.h"
#include "platform/can/VirtualCanBus.h"
#include "platform/canports/KvaserCanPort.h"
#include "platform/canports/PCanPort.h"
#include "platform/canports/ShiftecCanPort.h"

using namespace zarn;
using platform::can::ScopedVirtualCanBus;
using platform::can::VirtualCanBus;

namespace {

struct RateCase {
    uint64_t request;
    uint64_t expected;
};

} // namespace

TEST(CanBitRateTest, PCanTableNearestRates)
{
    const RateCase cases[] = {
        {1000000, 1000000}, {2000000, 1000000}, {900000, 800000},  // 900k is exactly between: the lower
        {90000, 95238},     // 5,238 away against 6,667
        {1, 5000},          {500000, 500000},   {7500, 5000},      {7501, 10000}, {40000, 33333}, {45000, 47619},
    };
    PCanPort port(0x51);
    for (const RateCase& c : cases)
        EXPECT_EQ(port.nearestBitRate(c.request), c.expected) << c.request;
}

TEST(CanBitRateTest, KvaserTableNearestRates)
{
    const RateCase cases[] = {
        {375000, 250000}, {375001, 500000}, {2000000, 1000000}, {1, 10000},
        {83000, 83000},   {70000, 62000},   {73000, 83000},     {30000, 10000}, {30001, 50000},
    };
    KvaserCanPort port(0);
    for (const RateCase& c : cases)
        EXPECT_EQ(port.nearestBitRate(c.request), c.expected) << c.request;
}

TEST(CanBitRateTest, ShiftecTableNearestRates)
{
    const RateCase cases[] = {{375000, 250000}, {1, 125000}, {5000000, 1000000}, {750000, 500000}, {750001, 1000000}};
    ShiftecCanPort port(0);
    for (const RateCase& c : cases)
        EXPECT_EQ(port.nearestBitRate(c.request), c.expected) << c.request;
}

TEST(CanBitRateTest, TablesAreInDescendingOrder)
{
    for (auto table : {PCanPort::bitRateTable(), KvaserCanPort::bitRateTable(), ShiftecCanPort::bitRateTable()}) {
        for (size_t i = 1; i < table.size(); ++i)
            EXPECT_GT(table[i - 1].rate, table[i].rate);
    }
}

TEST(CanBitRateTest, PCanOpensTheBusAtTheTableCodesRate)
{
    // The code of each row, as the PCAN layer understands it, gives the row's rate.
    const RateCase cases[] = {{90000, 95238}, {1000000, 1000000}, {45000, 47619}, {1, 5000}, {30000, 33333}};
    for (const RateCase& c : cases) {
        ScopedVirtualCanBus bus(platform_test::virtualChannels({{"one"}}));
        PCanPort port(0x51);
        ASSERT_EQ(port.open(c.request), 0u);
        EXPECT_EQ(VirtualCanBus::bitRate(), c.expected) << c.request;
    }
}

TEST(CanBitRateTest, KvaserOpensTheBusAtThePresetsRate)
{
    // The 83K and 62K presets run at 83,333 and 62,500 bit/s.
    const RateCase cases[] = {{375000, 250000}, {1, 10000}, {85000, 83333}, {62000, 62500}, {900000, 1000000}};
    for (const RateCase& c : cases) {
        ScopedVirtualCanBus bus(platform_test::virtualChannels({{"one"}}));
        ASSERT_TRUE(loadCanlib());
        KvaserCanPort port(0);
        ASSERT_EQ(port.open(c.request), 0u);
        EXPECT_EQ(VirtualCanBus::bitRate(), c.expected) << c.request;
    }
}
