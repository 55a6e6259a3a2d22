// A notification channel's messages and their slots: the message a new
// channel starts with and the one Add appends, and the slot operations
// (trim, order, repair) with their undo-scope guard.

#include "ChannelDocument.h"
#include "NotificationDocument.h"

#include <channels/model/WarningMsgModelProxy.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupUndoScope.h>
#include <setup/sensors/SensorItems.h>

#include "zarn/base/Exception.h"

#include <string>
#include <vector>

namespace channeltest {
namespace {

using Traits = channels::NotificationMessageTraits;
using zarn::RCPtr;
using zarn::String;

// The tests open a document whose channel "Warn" has a chosen number of messages and slots, run
// one slot operation on it and compare the slots as "number=input" texts in group order. A slot
// belongs to a message by its number, so the operations must keep numbers and message places in
// line. Writes go through inStep(), as the slot operations refuse to run without an open undo
// scope while an undo handler is set. The history position and the model's revision then show
// whether anything was written.
class NotificationMessageSlotsTest : public ChannelDocumentTest {
protected:
    // The lambda holds the arguments by reference, which is enough as long as open() runs it
    // before returning.
    void openWith(int messages, const std::vector<int>& slots)
    {
        open([&](FileBuilder& f) { notificationDocument(f, messages, slots); });
    }
    // The item is looked up anew on each call, so the checks after an undo or a reopened document
    // do not depend on an item fetched earlier.
    RCPtr<SetupItem> channelItem(const char16_t* name = u"Warn")
    {
        return unified(name).primaryChannel()->item();
    }
    RCPtr<SetupGroup> slots() { return channelItem()->group(TID_GROUP, 1); }
    static std::string text(const RCPtr<SetupItem>& item, uint16_t vid)
    {
        // Tells a value that is absent, "(none)", from one that is present but empty; the tests of
        // new messages depend on that difference.
        std::string value = "(none)";
        if (item->hasValue(vid))
            item->getUtf8(vid, value);
        return value;
    }
    // Runs fn inside one undo step.
    template <class Fn>
    void inStep(Fn&& fn)
    {
        // The scope ends with this method, so the step is closed by the time the caller looks at
        // the history.
        SetupUndoScope scope(*model, String(u"Test step"));
        fn();
    }
};

TEST_F(NotificationMessageSlotsTest, ANewChannelStartsWithOneEmptyMessageAndSlotZero)
{
    openWith(0, {});
    const int before = history.position();
    const std::shared_ptr<setupparts::Channel> made = model->addChannel(9, String(u"Note")).lock();
    ASSERT_TRUE(made);
    // The channel, its sensor, the first message and its slot must all come from a single step, so
    // that one undo can take them back together.
    EXPECT_EQ(history.position(), before + 1);
    const RCPtr<SetupItem> item = channelItem(u"Note");
    const RCPtr<SetupItem> sensor = item->getReference(65);
    ASSERT_TRUE(sensor);
    EXPECT_EQ(sensor->tid(), TID_ERROR_STRING);
    ASSERT_EQ(sensor->itemCount(TID_GROUP), 1);
    // Both texts have to exist and be empty; a missing one would read "(none)".
    EXPECT_EQ(text(sensor->item(TID_GROUP, 0), VID_VARSTR), "");
    EXPECT_EQ(text(sensor->item(TID_GROUP, 0), VID_FORMAT), "");
    EXPECT_EQ(slotsOf(item), (std::vector<std::string>{"0=-"}));
}

TEST_F(NotificationMessageSlotsTest, AddingAMessageNumbersItsSlotByItsPlace)
{
    openWith(2, {0, 1});
    RCPtr<SetupItem> added;
    inStep([&] { added = addNotificationMessage(*channelItem()); });
    ASSERT_TRUE(added);
    // Two messages sit at 0 and 1, so the new one is at 2 and its slot gets the number 2, still
    // without an input.
    EXPECT_EQ(added->index(), 2);
    EXPECT_EQ(text(added, VID_VARSTR), "");
    EXPECT_EQ(text(added, VID_FORMAT), "");
    EXPECT_EQ(slotsOf(channelItem()), (std::vector<std::string>{"0=Speed", "1=Oil", "2=-"}));
    // The step keeps the name of the enclosing scope, so the caller decides what the user sees for
    // it.
    EXPECT_EQ(lastStep(), "Test step");
    // One undo must remove the message and its slot together, or the numbers would no longer match
    // the messages.
    history.undo();
    EXPECT_EQ(unified(u"Warn").sensor()->itemCount(TID_GROUP), 2);
    EXPECT_EQ(slotsOf(channelItem()), (std::vector<std::string>{"0=Speed", "1=Oil"}));

    // Without a sensor nothing is written.
    const int position = history.position();
    // "Bare" has no sensor to hold messages. The call gives null and adds no slot, and a scope in
    // which nothing was written leaves no step.
    inStep([&] { EXPECT_FALSE(addNotificationMessage(*channelItem(u"Bare"))); });
    EXPECT_EQ(channelItem(u"Bare")->itemCount(TID_GROUP), 0);
    EXPECT_EQ(history.position(), position);
}

TEST_F(NotificationMessageSlotsTest, TrimAndOrder)
{
    struct Case {
        const char* what;
        std::vector<int> slots;
        int count;
        std::vector<std::string> trimmed;
        std::vector<std::string> ordered;
    };
    // Trimming goes by a slot's number, not by its place: from 4, 2, 0, 3, 1 with a count of 3,
    // the slots 4 and 3 go and the others stay in their order. It does not remove duplicates
    // either: from 1, 5, 0, 1 with a count of 2 only the 5 goes.
    const std::vector<Case> cases{
        {"5 to 3", {0, 1, 2, 3, 4}, 3, {"0=Speed", "1=Oil", "2=Gear"}, {"0=Speed", "1=Oil", "2=Gear"}},
        {"5 to 3 out of order", {4, 2, 0, 3, 1}, 3, {"2=Gear", "0=Speed", "1=Oil"}, {"0=Speed", "1=Oil", "2=Gear"}},
        {"equal numbers keep their order", {1, 5, 0, 1}, 2, {"1=Oil", "0=Speed", "1=Oil"},
         {"0=Speed", "1=Oil", "1=Oil"}},
        {"to none", {0, 1}, 0, {}, {}},
    };
    for (const Case& c : cases) {
        openWith(5, c.slots);
        inStep([&] { Traits::trimMessageSlots(*slots(), c.count); });
        EXPECT_EQ(slotsOf(channelItem()), c.trimmed) << c.what;
        // Ordering works on what trimming left, so each case's second result follows from its
        // first.
        inStep([&] { Traits::orderMessageSlots(*slots()); });
        EXPECT_EQ(slotsOf(channelItem()), c.ordered) << c.what;
        // The test framework runs these once per test, not per loop pass; calling them by hand
        // gives each case a fresh document and history.
        TearDown();
        SetUp();
    }
}

TEST_F(NotificationMessageSlotsTest, OrderingPutsASlotWithoutNumberLast)
{
    openWith(2, {1, 0});
    inStep([&] {
        // The new slot goes to the front and has no number, which slotsOf() shows as 65535, its
        // starting value. Ordering must move it behind the numbered ones.
        slots()->insertItem(0);
        Traits::orderMessageSlots(*slots());
    });
    EXPECT_EQ(slotsOf(channelItem()), (std::vector<std::string>{"0=Speed", "1=Oil", "65535=-"}));
}

TEST_F(NotificationMessageSlotsTest, RepairLeavesOneSlotPerMessageNumberedByPlace)
{
    struct Case {
        const char* what;
        int messages;
        std::vector<int> slots;
        std::vector<std::string> repaired;
    };
    // In the last case, with four messages and the slots 3, 3, 9, 0, the second 3 and the 9 go,
    // and 1 and 2 are added without an input. The 9 reads Oil, yet the new slot 1 shows "-": a
    // surplus slot is dropped, not renumbered to fill a gap.
    const std::vector<Case> cases{
        {"missing", 4, {0, 3}, {"0=Speed", "1=-", "2=-", "3=Fuel"}},
        {"none", 2, {}, {"0=-", "1=-"}},
        {"duplicated", 3, {0, 1, 1, 2}, {"0=Speed", "1=Oil", "2=Gear"}},
        {"out of order", 3, {2, 0, 1}, {"0=Speed", "1=Oil", "2=Gear"}},
        {"too many", 2, {0, 1, 2, 3, 4}, {"0=Speed", "1=Oil"}},
        {"no messages", 0, {0, 1}, {}},
        {"all at once", 4, {3, 3, 9, 0}, {"0=Speed", "1=-", "2=-", "3=Fuel"}},
    };
    for (const Case& c : cases) {
        openWith(c.messages, c.slots);
        inStep([&] { Traits::repairMessageSlots(*slots(), c.messages); });
        EXPECT_EQ(slotsOf(channelItem()), c.repaired) << c.what;
        // The history starts at 0, so dropping, adding and sorting together count as one step.
        EXPECT_EQ(history.position(), 1) << c.what;
        history.undo();
        std::vector<std::string> before;
        // The expected texts are built from the case's own slots in their given order, so the undo
        // has to bring back duplicates and wrong order too.
        for (const int number : c.slots)
            before.push_back(std::to_string(number) + "=" + kNotificationInputs[number % 4]);
        EXPECT_EQ(slotsOf(channelItem()), before) << c.what;
        TearDown();
        SetUp();
    }
    // Matching slots: nothing is written, so the step records nothing.
    openWith(3, {0, 1, 2});
    // The revision is compared besides the history, as it would also show a write that was never
    // recorded as a step.
    const uint64_t revision = model->proxy().revision();
    inStep([&] { Traits::repairMessageSlots(*slots(), 3); });
    EXPECT_EQ(model->proxy().revision(), revision);
    EXPECT_EQ(history.position(), 0);
}

TEST_F(NotificationMessageSlotsTest, TheOperationsNeedAnOpenUndoScope)
{
    // These slots give every operation something to change: 5 lies beyond a count of 3, and 2
    // stands before 0 and 1.
    openWith(3, {2, 0, 1, 5});
    const uint64_t revision = model->proxy().revision();
    const std::vector<std::function<void()>> operations{
        [&] { Traits::trimMessageSlots(*slots(), 3); },
        [&] { Traits::orderMessageSlots(*slots()); },
        [&] { Traits::repairMessageSlots(*slots(), 3); },
    };
    for (const auto& operation : operations) {
        try {
            operation();
            // Reached only if the operation did not throw. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << "no refusal";
        } catch (const zarn::InternalException& refused) {
            EXPECT_EQ(refused.message(), String(u"Active undo scope expected."));
        }
    }
    // The refusal has to come before the first write; an operation that stopped halfway would have
    // changed the revision or the slots.
    EXPECT_EQ(model->proxy().revision(), revision);
    EXPECT_EQ(slotsOf(channelItem()), (std::vector<std::string>{"2=Gear", "0=Speed", "1=Oil", "5=Oil"}));
    // Without an undo handler nothing records, so nothing needs a scope.
    model->setUndoHandler(nullptr);
    // The same call that was refused above now goes through without a scope: slot 5 is dropped and
    // the rest is sorted.
    Traits::repairMessageSlots(*slots(), 3);
    EXPECT_EQ(slotsOf(channelItem()), (std::vector<std::string>{"0=Speed", "1=Oil", "2=Gear"}));
}

TEST_F(NotificationMessageSlotsTest, TheGridsRemovalGoesToThePage)
{
    channels::WarningMsgModelProxy list;
    // The list has been given no channel and the selection is empty, so the answer depends only on
    // whether a callback is set.
    EXPECT_FALSE(list.removeRows(zarn::ModelSelection()));
    int removals = 0;
    list.setRemoveCallback([&] { ++removals; });
    EXPECT_TRUE(list.removeRows(zarn::ModelSelection()));
    EXPECT_EQ(removals, 1);
}

} // namespace
} // namespace channeltest
