#pragma once
// A setup with one logic channel "Logic" of five conditions (limits 10 to
// 50, all "<" and AND but the last) reading In1 to In5 under ids 1 to 5, and
// id 70 on In1; "Empty", a logic channel without conditions; "Reader", which
// reads Logic.

#include "ChannelDocument.h"

#include <channels/model/LogicChannelInfo.h>

#include <setup/channels/Channel.h>

#include <opalite5/Identifiers.h>

#include <string>

namespace channeltest {

inline void logicDocument(FileBuilder& f)
{
    for (int n = 1; n <= 5; ++n)
        f.output(("In" + std::to_string(n)).c_str());
    OP5_ITEM rows = f.append(f.setupItem, TID_ALARM, "logic rows");
    for (int n = 1; n <= 5; ++n) {
        OP5_ITEM row = f.append(rows, TID_GROUP, nullptr);
        f.set(row, VID_DOUBLE, 10.0 * n);
        f.set(row, VID_COMPARATOR, uint8_t{1});
        f.set(row, VID_LOGIC, static_cast<uint8_t>(n < 5 ? 1 : 0));
    }
    f.output("Logic");
    f.link("Logic", 65, "logic rows");
    for (uint16_t n = 1; n <= 5; ++n)
        f.link("Logic", n, ("In" + std::to_string(n)).c_str());
    f.link("Logic", 70, "In1");

    f.append(f.setupItem, TID_ALARM, "no rows");
    f.output("Empty");
    f.link("Empty", 65, "no rows");

    f.output("Reader");
    f.link("Reader", 1, "Logic");
}

class LogicDocumentTest : public ChannelDocumentTest {
protected:
    void SetUp() override
    {
        ChannelDocumentTest::SetUp();
        open(logicDocument);
    }
    channels::LogicChannelInfo infoOf(const char16_t* name)
    {
        return channels::LogicChannelInfo(zarn::GuardedPtr<Channel>(&unified(name)));
    }
};

} // namespace channeltest
