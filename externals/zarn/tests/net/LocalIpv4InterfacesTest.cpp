// The local IPv4 networks that discovery broadcasts on.
#include "zarn/net/NetworkAdapterSource.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using zarn::InterfaceBroadcast;
using zarn::Ipv4AddressRow;

constexpr uint32_t ip(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return a << 24 | b << 16 | c << 8 | d;
}

TEST(LocalIpv4InterfacesTest, FirstAddressOfEveryAdapterThatIsUp)
{
    const std::vector<Ipv4AddressRow> rows{
        {"lo", true, ip(127, 0, 0, 1), ip(255, 0, 0, 0)},
        {"eth0", true, ip(192, 168, 1, 20), ip(255, 255, 255, 0)},
        {"wlan0", false, ip(10, 0, 0, 5), ip(255, 0, 0, 0)},
        {"eth0", true, ip(172, 16, 0, 9), ip(255, 255, 0, 0)},
        {"eth1", true, ip(0, 0, 0, 0), 0},
        {"eth2", true, ip(192, 168, 1, 20), ip(255, 255, 255, 0)},
    };
    EXPECT_EQ(zarn::activeIpv4Addresses(rows),
              (std::vector<uint32_t>{ip(127, 0, 0, 1), ip(192, 168, 1, 20), 0}));

    std::vector<InterfaceBroadcast> targets{{1, 2, 3}};
    zarn::appendBroadcastTargets(rows, targets);
    const std::vector<InterfaceBroadcast> expected{
        {1, 2, 3},
        {ip(127, 0, 0, 1), ip(255, 0, 0, 0), ip(127, 255, 255, 255)},
        {ip(192, 168, 1, 20), ip(255, 255, 255, 0), ip(192, 168, 1, 255)},
        // A second adapter with the same active address has its own row.
        {ip(192, 168, 1, 20), ip(255, 255, 255, 0), ip(192, 168, 1, 255)},
    };
    EXPECT_EQ(targets, expected);
}

TEST(LocalIpv4InterfacesTest, SystemListIsConsistent)
{
    std::vector<InterfaceBroadcast> targets;
    ASSERT_TRUE(zarn::listBroadcastTargets(targets));
    const std::vector<uint32_t> active = zarn::listActiveIpv4Addresses();
    for (const InterfaceBroadcast& target : targets) {
        EXPECT_NE(std::find(active.begin(), active.end(), target.address), active.end());
        EXPECT_EQ(target.broadcast, target.address | ~target.mask);
    }
}

} // namespace
