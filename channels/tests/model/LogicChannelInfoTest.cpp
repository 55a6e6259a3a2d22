// A logic channel's timing and latching: times stored as whole milliseconds
// of their width (kept inside it, never wrapped), each write one named step.

#include "LogicDocument.h"

#include <channels/model/LogicChannelInfo.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>

using zarn::RCPtr;
using zarn::String;

namespace {

class LogicChannelInfoTest : public channeltest::LogicDocumentTest {
protected:
    // Reads the raw value in the width named by T, past LogicChannelInfo, so the tests see what
    // the document really holds.
    template <class T>
    T stored(const RCPtr<SetupItem>& item, uint16_t vid) const
    {
        T value{};
        EXPECT_TRUE(item->getValueTP<T>(vid, &value));
        return value;
    }
};

TEST_F(LogicChannelInfoTest, TimesAreStoredAsWholeMillisecondsInsideTheirWidth)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The same seconds go to both setters: the pre-delay keeps 16 bits and the retrigger time 32,
    // so their limits are 65535 and 4294967295 ms.
    struct Case {
        double seconds;
        uint16_t preDelay;
        uint32_t retrigger;
    };
    const Case cases[] = {
        {1.5, 1500, 1500},
        // Cut toward zero.
        {0.0019, 1, 1},
        // Not 1000: the binary form of 1.001 lies just below it.
        {1.001, 1001, 1001},
        {65.535, 65535, 65535},
        // Would wrap to 4464 ms in 16 bits.
        {70.0, 65535, 70000},
        {4294967.295, 65535, 4294967295u},
        {1e12, 65535, 4294967295u},
        {-1.0, 0, 0},
        {nan, 0, 0},
    };
    channels::LogicChannelInfo info = infoOf(u"Logic");
    const RCPtr<SetupItem> timeouts = info.timeoutItem();
    ASSERT_TRUE(timeouts);
    // The times live in the sensor's first condition group, so a channel without conditions has no
    // place for them.
    EXPECT_EQ(timeouts.get(), info.sensorItem()->item(TID_GROUP, 0).get());
    for (const Case& c : cases) {
        info.setPreDelayTime(c.seconds);
        info.setRetriggerTime(c.seconds);
        EXPECT_EQ(stored<uint16_t>(timeouts, VID_TIME_DELAY_MS), c.preDelay) << c.seconds;
        EXPECT_EQ(stored<uint32_t>(timeouts, VID_LONG), c.retrigger) << c.seconds;
        // What is shown is what was stored.
        EXPECT_DOUBLE_EQ(info.preDelaySeconds(), c.preDelay / 1000.0) << c.seconds;
        EXPECT_DOUBLE_EQ(info.retriggerSeconds(), c.retrigger / 1000.0) << c.seconds;
        // A retrigger time that ends up as 0 ms counts as none, which includes the negative and
        // NaN cases.
        EXPECT_EQ(info.hasRetrigger(), c.retrigger != 0) << c.seconds;
        // Reading again from the document must give the same time as the one kept since the write.
        info.reload();
        EXPECT_DOUBLE_EQ(info.preDelaySeconds(), c.preDelay / 1000.0) << c.seconds;
    }
}

TEST_F(LogicChannelInfoTest, StoredTimesReadBackUnsigned)
{
    channels::LogicChannelInfo info = infoOf(u"Logic");
    EXPECT_EQ(info.preDelaySeconds(), 0.0);
    EXPECT_FALSE(info.hasRetrigger());
    EXPECT_FALSE(info.latch());
    {
        // Written straight to the item, past the setters, with all bits set: read as signed
        // numbers, both times would come out as -1 ms.
        SetupUndoScope scope(info.timeoutItem(), String(u"Times"));
        info.timeoutItem()->insertValueT<uint16_t>(VID_TIME_DELAY_MS, 65535);
        info.timeoutItem()->insertValueT<uint32_t>(VID_LONG, 0xFFFFFFFFu);
    }
    // A new info is made so that the times come from the document and not from what the first one
    // read.
    channels::LogicChannelInfo again = infoOf(u"Logic");
    EXPECT_DOUBLE_EQ(again.preDelaySeconds(), 65.535);
    EXPECT_DOUBLE_EQ(again.retriggerSeconds(), 4294967.295);
}

TEST_F(LogicChannelInfoTest, EachWriteIsOneStepThatUndoes)
{
    channels::LogicChannelInfo info = infoOf(u"Logic");
    // The check in written runs after the write, after undo and after redo, so it must be false
    // for the channel's state before the write.
    struct Case {
        const char* what;
        std::function<void()> write;
        std::function<bool()> written;
        std::string step;
    };
    // The lambdas share one info, and each case ends redone, so the next one starts with the
    // earlier writes in place.
    const Case cases[] = {
        {"latch on", [&] { info.setLatch(true); }, [&] { return info.latch(); },
         "Set logic channel 'Logic' latch = true"},
        {"pre-delay", [&] { info.setPreDelayTime(2.0); }, [&] { return info.preDelaySeconds() == 2.0; },
         "Set logic channel pre-delay time (Logic)"},
        {"retrigger", [&] { info.setRetriggerTime(3.0); }, [&] { return info.retriggerSeconds() == 3.0; },
         "Set logic channel retrigger time (Logic)"},
        {"reset channel", [&] { info.setLatchResetChannel(zarn::GuardedPtr<Channel>(&unified(u"In2"))); },
         [&] { return info.latchResetChannel() && info.latchResetChannel()->name() == u"In2"; },
         "Set logic channel 'Logic' latch reset channel 'In2'"},
    };
    for (const Case& c : cases) {
        const int before = history.position();
        c.write();
        EXPECT_TRUE(c.written()) << c.what;
        EXPECT_EQ(history.position(), before + 1) << c.what;
        EXPECT_EQ(lastStep(), c.step) << c.what;
        history.undo();
        // The history changes the document beneath info, so it is reloaded before it is asked
        // again.
        info.reload();
        EXPECT_FALSE(c.written()) << c.what;
        history.redo();
        info.reload();
        EXPECT_TRUE(c.written()) << c.what;
    }
    info.setLatch(false);
    EXPECT_EQ(lastStep(), "Set logic channel 'Logic' latch = false");
    // Switching the latch off stores a 0; the value stays on the item.
    EXPECT_EQ(stored<uint8_t>(info.channelItem(), VID_LATCH), 0);
    // An empty pointer clears the reset channel, and the step gets a name of its own.
    info.setLatchResetChannel({});
    EXPECT_EQ(lastStep(), "Clear logic channel 'Logic' latch reset channel");
    EXPECT_FALSE(info.latchResetChannel());
}

TEST_F(LogicChannelInfoTest, RefusalsLeaveTheDocumentAlone)
{
    // Reader reads Logic: resetting Logic's latch from it would be circular.
    channels::LogicChannelInfo info = infoOf(u"Logic");
    const int before = history.position();
    try {
        info.setLatchResetChannel(zarn::GuardedPtr<Channel>(&unified(u"Reader")));
        ADD_FAILURE() << "a circular reset channel was taken";
    } catch (const zarn::Exception& e) {
        EXPECT_EQ(e.message(), String(u"Can't set a source channel that would cause a circular reference"));
    }
    // The refusal comes as an exception and must leave neither a step nor a reset channel.
    EXPECT_EQ(history.position(), before);
    EXPECT_FALSE(info.latchResetChannel());

    // Without conditions there is nowhere to keep the times.
    channels::LogicChannelInfo empty = infoOf(u"Empty");
    EXPECT_FALSE(empty.timeoutItem());
    // With no timeout item both setters return without writing, and the pre-delay still reads 0.
    empty.setPreDelayTime(1.0);
    empty.setRetriggerTime(1.0);
    EXPECT_EQ(history.position(), before);
    EXPECT_EQ(empty.preDelaySeconds(), 0.0);

    try {
        // In1 is a plain input, so making the info throws and nothing after this call in the block
        // runs unless the check is missing.
        infoOf(u"In1");
        ADD_FAILURE() << "a plain channel was taken";
    } catch (const zarn::InternalException& e) {
        EXPECT_EQ(e.message(), String(u"LogicChannelInfo: Expected a logic channel"));
    }

    // An info made without a channel answers with empty values and ignores writes, so the history
    // position is still the one read at the start.
    channels::LogicChannelInfo none;
    EXPECT_FALSE(none.channelItem());
    EXPECT_EQ(none.channelName(), u"");
    none.setLatch(true);
    none.setLatchResetChannel({});
    EXPECT_EQ(history.position(), before);
}

} // namespace
