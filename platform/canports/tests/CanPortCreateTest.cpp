#include <gtest/gtest.h>

#include "platform/canports/CanPortUDP.h"
#include "platform/canports/KvaserCanPort.h"
#include "platform/canports/PCanPort.h"
#include "platform/canports/ShiftecCanPort.h"
#include "zarn/domain/CanPortID.h"

namespace {

using zarn::CanPortID;
using zarn::CanPortType;

struct CreateCase {
    CanPortType type;
    const char* expected;
};

const char* kindOf(zarn::CanPort* port)
{
    if (port == nullptr)
        return "none";
    if (dynamic_cast<zarn::PCanPort*>(port))
        return "pcan";
    if (dynamic_cast<zarn::KvaserCanPort*>(port))
        return "kvaser";
    if (dynamic_cast<zarn::ShiftecCanPort*>(port))
        return "shiftec";
    if (dynamic_cast<zarn::CanPortUDP*>(port))
        return "udp";
    return "other";
}

TEST(CanPortCreateTest, EachKindMakesItsPortAndOthersNone)
{
    const CreateCase cases[] = {
        {CanPortType::PCAN, "pcan"},       {CanPortType::ShiftecCAN, "shiftec"}, {CanPortType::KvaserCAN, "kvaser"},
        {CanPortType::zCAN_UDP, "udp"},    {CanPortType::XcpTCP, "none"},        {CanPortType::None, "none"},
        {CanPortType::DebugCAN, "none"},
    };
    for (const CreateCase& c : cases) {
        const CanPortID id(u"port", static_cast<int>(c.type), 1);
        const zarn::RefCountedGuardedPtr<zarn::CanPort> port = id.createPort();
        EXPECT_STREQ(kindOf(port.get()), c.expected) << static_cast<int>(c.type);
        if (port) {
            EXPECT_EQ(port->referenceCount(), 1);
            EXPECT_FALSE(port->isOpen());
        }
    }
}

TEST(CanPortCreateTest, UdpPortTalksToLocalhostWhateverTheNumber)
{
    for (int dev : {-1, 0, 7}) {
        const zarn::RefCountedGuardedPtr<zarn::CanPort> port =
            CanPortID(u"CAN over UDP", static_cast<int>(CanPortType::zCAN_UDP), dev).createPort();
        auto* udp = dynamic_cast<zarn::CanPortUDP*>(port.get());
        ASSERT_NE(udp, nullptr);
        EXPECT_EQ(udp->remoteHost(), "localhost");
    }
}

TEST(CanPortCreateTest, PortFromItsXmlFormRoundTrips)
{
    const CanPortID id(u"Kvaser 2", static_cast<int>(CanPortType::KvaserCAN), 2);
    const CanPortID back = CanPortID::fromXmlText(id.description);
    EXPECT_EQ(back.name, id.name);
    EXPECT_EQ(back.type, id.type);
    EXPECT_EQ(back.dev, 2);
    EXPECT_STREQ(kindOf(back.createPort().get()), "kvaser");
}

} // namespace
