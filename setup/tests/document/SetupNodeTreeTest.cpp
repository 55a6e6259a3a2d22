/*
 * Checks that the tree of setup nodes stays a faithful mirror of the Opalite store below it,
 * through loading, writes, events, batches, undo and redo, and after the document has gone. The
 * tests edit through nodes and compare the result with the store itself, either handle by handle
 * or against a copy of the whole tree taken earlier. Event logs hold the name or group TID with
 * the flag sum, where Group is 1, Item 2, Inserted 4, Removed 8, Moved 16 and ValueChanged 32.
 * Logs and other listeners are plain pointers to locals, so tests on the shared fixture unregister
 * them before they go out of scope. Undo tests attach a command history first and wrap related
 * edits in a scope, which becomes one step when it closes.
 */
#include "SetupTestDocument.h"

#include <opalite/OpaliteError.h>
#include <opalite/ValueAccessors.h>
#include <setup/document/SetupUndoScope.h>

#include "zarn/base/Exception.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/domain/SetupFileException.h"
#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <stdexcept>
#include <vector>

using namespace setuptest;
using zarn::RCPtr;

namespace {

// Gives a test its own freshly written setup file, opened as a model, with the setup item and its
// channel group at hand. The tests rely on the file starting with three channels named a, b and c,
// and with two pages, the first holding two gauges.
class SetupNodeTreeTest : public zarn::test::TempDirTest {
protected:
    SetupNodeTreeTest() : TempDirTest("setup-nodes") {}

    void SetUp() override
    {
        // The model has to come first, because the setup item and the channel group are looked up
        // through it. A fatal assertion here keeps the test body from running on null nodes.
        model = SetupModel::create(writeSetupFile(*this));
        setup = model->rootItem();
        ASSERT_TRUE(setup);
        channels = setup->group(kChannelTid, 0);
        ASSERT_TRUE(channels);
    }

    // The names of the channel nodes, in mirror order, checked against the store.
    std::string channelNames() const
    {
        std::string names;
        for (int i = 0; i < channels->size(); ++i) {
            const RCPtr<SetupItem> item = channels->item(i);
            // Compares handles rather than names, so two channels swapped in the mirror would be
            // noticed even if both were unnamed. It is a non-fatal check because the fatal ones
            // cannot be used in a function that returns a value.
            EXPECT_EQ(item->storeItem(), OP5_getItem(setup->storeItem(), kChannelTid, i));
            // An unnamed channel counts as a dash, so it still shows in the result. Names are
            // joined without a separator: "-abc-" is five channels, while "newcB" is the three
            // channels new, c and B.
            names += utf8(*item).empty() ? "-" : utf8(*item);
        }
        return names;
    }

    // Declared before the nodes so that it is destroyed after them. Tests that want nodes to
    // outlive their document build their own model in an inner block instead.
    std::shared_ptr<SetupModel> model;
    RCPtr<SetupItem> setup;
    RCPtr<SetupGroup> channels;
};

// A CommandHistory attached for the test and detached before it goes.
class SetupNodeUndoTest : public SetupNodeTreeTest {
protected:
    // The base has to run first, since the handler is attached to the model it creates.
    void SetUp() override
    {
        SetupNodeTreeTest::SetUp();
        model->setUndoHandler(&history);
    }
    // The history is a member of the derived fixture and is destroyed before the model in the
    // base. Without this line the model would be left holding a pointer to a dead handler.
    void TearDown() override { model->setUndoHandler(nullptr); }

    zarn::CommandHistory history;
};

} // namespace

// --- the mirror ---

TEST_F(SetupNodeTreeTest, MirrorsTheSavedFile)
{
    // Compares the whole tree with the store; the checks after it pin down particular nodes, so an
    // empty file mirrored correctly would still fail.
    EXPECT_TRUE(mirrorsStore(*model->storeRootItem()));
    EXPECT_EQ(setup->tid(), kSetupTid);
    EXPECT_EQ(setup->parentItem(), model->storeRootItem());
    EXPECT_EQ(channelNames(), "abc");
    const RCPtr<SetupItem> page0 = setup->item(kPageTid, 0);
    ASSERT_TRUE(page0);
    EXPECT_EQ(page0->itemCount(kGaugeTid), 2);
    EXPECT_EQ(utf8(*page0->item(kGaugeTid, 1)), "g1");
    // The second page has nothing below it, and loading makes no empty group objects for it.
    EXPECT_EQ(setup->item(kPageTid, 1)->groupCount(), 0);
    // Groups sorted by TID.
    ASSERT_EQ(setup->groupCount(), 2);
    // The base node pointer returned by groupAt has to be cast before the TID can be read. Pages
    // come before channels because groups are ordered by TID, whatever the order in the file.
    EXPECT_EQ(static_cast<SetupGroup*>(setup->groupAt(0).get())->tid(), kPageTid);
    EXPECT_EQ(setup->groupAt(1), RCPtr<SetupGroup>(channels));
    EXPECT_EQ(model->storeRootItem()->itemCount(kNoteTid), 1);
}

TEST_F(SetupNodeTreeTest, GroupObjectsAreMadeOnlyWhenAskedAndStaySorted)
{
    // With 0 as the second argument a missing group gives null; with 1, as further down, the group
    // object is made. Counting or fetching items of a missing TID must not make it either, hence
    // the group count checked in between.
    EXPECT_FALSE(setup->group(150, 0));
    EXPECT_EQ(setup->groupCount(), 2);
    EXPECT_EQ(setup->itemCount(150), 0);
    EXPECT_FALSE(setup->item(150, 0));
    // Made in the order 300, 10, 106 so that the sorted insert has to place one at the end, one at
    // the front and one between the two existing groups.
    const RCPtr<SetupGroup> high = setup->group(300, 1);
    const RCPtr<SetupGroup> low = setup->group(10, 1);
    const RCPtr<SetupGroup> mid = setup->group(106, 1);
    // Asking again returns the same object, so listeners and held pointers on a group made on
    // demand stay with the one in the tree.
    EXPECT_EQ(setup->group(106, 1), mid);
    std::vector<uint16_t> order;
    for (int i = 0; i < setup->groupCount(); ++i)
        order.push_back(static_cast<SetupGroup*>(setup->groupAt(i).get())->tid());
    EXPECT_EQ(order, (std::vector<uint16_t>{10, kPageTid, 106, kChannelTid, 300}));
    // The store was not touched.
    EXPECT_EQ(OP5_getItemCount(setup->storeItem(), 300), 0u);
    // An index outside the range gives null here instead of throwing; the last valid one is the
    // group count minus one.
    EXPECT_FALSE(setup->groupAt(-1));
    EXPECT_FALSE(setup->groupAt(setup->groupCount()));
}

TEST_F(SetupNodeTreeTest, FindsNodesByHandleAndRefusesForeignOnes)
{
    // The gauge sits two levels below the setup item, so the lookup by handle has to cover the
    // whole tree and not just the top.
    const RCPtr<SetupItem> gauge = setup->item(kPageTid, 0)->item(kGaugeTid, 1);
    EXPECT_EQ(model->itemForHandle(gauge->storeItem()), gauge);
    EXPECT_EQ(model->itemForHandle(model->storeRoot()), model->storeRootItem());
    EXPECT_FALSE(model->itemForHandle(nullptr));
    Opalite5::LegacySession other;
    // Built with the same TIDs as a real channel but in another session. It must not be found,
    // which shows that the lookup goes by the handle and not by the item's place or type.
    OP5_ITEM foreign = append(append(other.root(), kSetupTid), kChannelTid);
    EXPECT_FALSE(model->itemForHandle(foreign));
    // The shallow search finds a channel directly below the setup item, while the plain search on
    // the next line has to descend through a page to reach the gauge.
    EXPECT_EQ(setup->findShallowUtf8(kChannelTid, kNameVid, "b"), channels->item(1));
    EXPECT_EQ(setup->findUtf8(kGaugeTid, kNameVid, "g0"), setup->item(kPageTid, 0)->item(kGaugeTid, 0));
    const uint16_t page = 1;
    EXPECT_EQ(setup->findLocalUInt16(kPageTid, 1029, page), setup->item(kPageTid, 1));
}

TEST_F(SetupNodeTreeTest, RefusesMisuse)
{
    // The neighbouring test finds a page by this same value with a 16-bit search. Searching with 8
    // bits is reported as an error, so a caller using the wrong width doesn't mistake it for a
    // page that isn't there.
    EXPECT_EQ(zarn::test::thrownText([&] { setup->findLocalUInt8(kPageTid, 1029, 1); }),
              "Invalid value size in SetupItemImpl::findLocalUInt8");
    std::vector<uint16_t> scratch;
    // Loading fills a node once. A second load into a node that already has its structure is
    // refused, as it would add the children again beside those present.
    EXPECT_EQ(zarn::test::thrownText([&] { static_cast<SetupItemImpl&>(*setup).load(scratch); }),
              "SetupItemImpl: Can't load into an existing structure.");
    // Caught by hand because the exception type matters here as well as the text. The failure
    // inside the block covers the case where nothing is thrown.
    try {
        setup->insertDataFromFile(u"x");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "notimpl");
    }
    EXPECT_EQ(zarn::test::thrownText([&] { SetupItemImpl(nullptr, nullptr); }),
              "SetupItemImpl must have a parent.");
    // A copy of another TID is refused before anything changes.
    Opalite5::LegacySession other;
    OP5_ITEM page = append(other.root(), kPageTid);
    // Taken before the refused call, so an item appended and then taken back would still show as a
    // changed revision even though the size is 3 again.
    const uint64_t revision = model->proxy().revision();
    EXPECT_EQ(zarn::test::thrownText([&] { channels->appendCopyOf(page); }),
              "Can't insert item of the wrong TID into a group.");
    EXPECT_EQ(channels->size(), 3);
    EXPECT_EQ(model->proxy().revision(), revision);
}

TEST_F(SetupNodeTreeTest, RemoveAtAndGroupAtCheckTheirIndex)
{
    // With three channels the valid indexes are 0 to 2, so 3 is the first one past the end.
    // Removing throws for a bad index, whereas item() below just returns null.
    for (int index : {-1, 3, 100})
        EXPECT_THROW(channels->removeAt(index), zarn::InternalException) << index;
    EXPECT_EQ(channelNames(), "abc");
    EXPECT_FALSE(channels->item(-1));
    EXPECT_FALSE(channels->item(3));
}

TEST(SetupModelOpenTest, AFileThatIsNoStoreIsRefusedWithItsPath)
{
    zarn::test::TempDir dir("setup-open");
    const zarn::String path = dir.put("broken.zvs", "not a store");
    try {
        SetupModel::create(path);
        FAIL() << "opened";
    } catch (const InvalidSetupFileException& e) {
        const std::string text = e.what();
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test. The path and the blank line are fixed; whatever detail follows them is left open.
        EXPECT_EQ(text.rfind("Could not open setup file\n" + zarn::toUtf8(path) + "\n\n", 0), 0u) << text;
    }
}

// --- writes and events ---

TEST_F(SetupNodeTreeTest, AValueWriteTellsTheItemAndEveryAncestor)
{
    // One log for each level the event climbs through: the item, its group, the setup item and the
    // store root.
    EventLog onItem, onGroup, onSetup, onRoot;
    const RCPtr<SetupItem> b = channels->item(1);
    b->addListener(&onItem);
    b->addListener(&onItem); // once only
    channels->addListener(&onGroup);
    setup->addListener(&onSetup);
    model->storeRootItem()->addListener(&onRoot);

    const uint32_t value = 42;
    EXPECT_TRUE(b->setValue(kLongVid, &value, sizeof value));
    // 34 is Item (2) plus ValueChanged (32). The higher levels receive the same event about b, not
    // one about themselves, which is why the four logs read alike. The single line here also shows
    // that registering twice did not deliver twice.
    EXPECT_EQ(onItem.lines, std::vector<std::string>{"b:34"});
    EXPECT_EQ(onGroup.lines, std::vector<std::string>{"b:34"});
    EXPECT_EQ(onSetup.lines, std::vector<std::string>{"b:34"});
    EXPECT_EQ(onRoot.lines, std::vector<std::string>{"b:34"});

    // The same value again is no change: no event.
    EXPECT_TRUE(b->setValue(kLongVid, &value, sizeof value));
    // The repeated write reports success although nothing was written, so callers cannot use the
    // return value to tell whether a value changed.
    EXPECT_EQ(onItem.lines.size(), 1u);
    uint32_t read = 0;
    EXPECT_TRUE(b->getValueTP(kLongVid, &read));
    EXPECT_EQ(read, 42u);

    // One removal is enough despite the two registrations above, as the second had no effect. The
    // logs die with this function while the nodes live on in the fixture, so each has to be taken
    // off.
    b->removeListener(&onItem);
    channels->removeListener(&onGroup);
    setup->removeListener(&onSetup);
    model->storeRootItem()->removeListener(&onRoot);
}

TEST_F(SetupNodeTreeTest, EveryKindOfWriteReachesTheStore)
{
    const RCPtr<SetupItem> a = channels->item(0);
    EXPECT_TRUE(a->setUtf8(kNameVid, "renamed"));
    EXPECT_TRUE(a->setUtf16(kWideVid, u"wide"));
    // Uses the VID after the name so that the raw text does not overwrite the name checked below.
    EXPECT_TRUE(a->setText(kNameVid + 1, "raw"));
    const uint8_t data[] = {1, 2, 3};
    EXPECT_TRUE(a->insertData(sizeof data, data));
    EXPECT_TRUE(a->insertValueT<uint16_t>(kShortVid, 7));
    // The results are read through the store handle and not through the node, so a write that only
    // reached the mirror would fail here. The plain data block is found under its own VID.
    OP5_ITEM h = a->storeItem();
    EXPECT_EQ(utf8(h), "renamed");
    EXPECT_EQ(Opalite5::getStringValue(h, kWideVid), zarn::String(u"wide"));
    EXPECT_EQ(Opalite5::getData(h, OP5_VID_DATA), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(a->deleteValue(kShortVid));
    EXPECT_FALSE(a->hasValue(kShortVid));
    EXPECT_FALSE(a->deleteValue(kShortVid)); // nothing to delete
}

TEST_F(SetupNodeTreeTest, InsertingTellsTheGroupOnceAndKeepsStoreOrder)
{
    EventLog onGroup, onSetup;
    channels->addListener(&onGroup);
    setup->addListener(&onSetup);

    // -1 means append. Channels a, b and c occupy 0 to 2, so the new one gets index 3.
    const RCPtr<SetupItem> last = channels->insertItem(-1);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->index(), 3);
    // 5 is Group (1) plus Inserted (4). An insertion is reported as a change of the group, and the
    // ancestors get that group event, too.
    EXPECT_EQ(onGroup.lines, std::vector<std::string>{"group 107:5"});
    EXPECT_EQ(onSetup.lines, std::vector<std::string>{"group 107:5"});

    // The same insertion made through the parent item and a TID. It must reach the existing
    // channel group, whose log grows to two lines.
    const RCPtr<SetupItem> first = setup->insertItem(kChannelTid, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->index(), 0);
    EXPECT_EQ(channelNames(), "-abc-");
    EXPECT_EQ(onGroup.lines.size(), 2u);
    EXPECT_TRUE(mirrorsStore(*model->storeRootItem()));

    // Beyond the end appends.
    EXPECT_EQ(channels->insertItem(99)->index(), 5);

    // A brand-new group: made on demand, the store item appears under the setup item.
    const RCPtr<SetupItem> fresh = setup->insertItem(150, -1);
    EXPECT_EQ(OP5_getItemCount(setup->storeItem(), 150), 1u);
    EXPECT_EQ(fresh->tid(), 150);
    EXPECT_TRUE(mirrorsStore(*model->storeRootItem()));
    channels->removeListener(&onGroup);
    setup->removeListener(&onSetup);
}

TEST_F(SetupNodeTreeTest, RemovingTellsTheItemFirstThenTheGroupAndAncestors)
{
    EventLog onItem, onGroup, onSetup;
    const RCPtr<SetupItem> b = channels->item(1);
    b->addListener(&onItem);
    channels->addListener(&onGroup);
    setup->addListener(&onSetup);
    // Both listeners write into this one vector, because separate logs could not show which of the
    // two was told first.
    std::vector<std::string> order;
    struct Order : SetupNodeListener {
        std::vector<std::string>& order;
        std::string tag;
        Order(std::vector<std::string>& o, std::string t) : order(o), tag(std::move(t)) {}
        void onSetupNodeEvent(const SetupNodeEvent& e) override { order.push_back(tag + std::to_string(e.flags())); }
    } itemOrder(order, "item"), groupOrder(order, "group");
    b->addListener(&itemOrder);
    channels->addListener(&groupOrder);

    // The item hears 10, Item (2) plus Removed (8), before its group hears 9, Group (1) plus
    // Removed (8). The item's own event stays with the item: the group and the setup item log only
    // the group event.
    b->remove();
    EXPECT_EQ(order, (std::vector<std::string>{"item10", "group9"}));
    // Logged as "item" and not as "b", because the name can no longer be read when the removal is
    // told.
    EXPECT_EQ(onItem.lines, std::vector<std::string>{"item:10"});
    EXPECT_EQ(onGroup.lines, std::vector<std::string>{"group 107:9"});
    EXPECT_EQ(onSetup.lines, std::vector<std::string>{"group 107:9"});
    EXPECT_EQ(channelNames(), "ac");
    EXPECT_TRUE(mirrorsStore(*model->storeRootItem()));

    // The node still held reads as absent.
    EXPECT_FALSE(b->isValid());
    EXPECT_EQ(b->index(), -1);
    EXPECT_FALSE(b->hasValue(kNameVid));
    char buffer[4];
    EXPECT_FALSE(b->getValue(kNameVid, buffer, sizeof buffer));
    EXPECT_FALSE(b->setUtf8(kNameVid, "x"));
    // Simple reads and writes on a removed node give a neutral answer: false, -1 or 0. Copying
    // into it, in either form below, throws instead, since a copy that silently went nowhere would
    // look like success.
    EXPECT_EQ(b->valueHash(kNameVid), 0);
    // Starts with an entry so that the check below proves the list is emptied on failure and not
    // merely left alone.
    std::vector<uint16_t> vids{1};
    EXPECT_FALSE(b->valueList(vids));
    EXPECT_TRUE(vids.empty());
    EXPECT_THROW(b->copyFrom(*channels->item(0)), zarn::ObjectExpiredException);
    EXPECT_THROW(b->appendCopyOf(channels->item(0)->storeItem()), zarn::ObjectExpiredException);
    // Unregistering still works on a node that has been removed, so clean-up code need not ask
    // whether it is valid.
    b->removeListener(&onItem);
    b->removeListener(&itemOrder);
    channels->removeListener(&onGroup);
    channels->removeListener(&groupOrder);
    setup->removeListener(&onSetup);
}

TEST_F(SetupNodeTreeTest, RemovingAPageDetachesItsWholeSubtree)
{
    const RCPtr<SetupItem> page = setup->item(kPageTid, 0);
    // Held separately from its page, because removing the page must also invalidate nodes further
    // down, not just the node that was removed.
    const RCPtr<SetupItem> gauge = page->item(kGaugeTid, 1);
    page->remove();
    EXPECT_FALSE(page->isValid());
    EXPECT_FALSE(gauge->isValid());
    EXPECT_EQ(setup->itemCount(kPageTid), 1);
    EXPECT_TRUE(mirrorsStore(*model->storeRootItem()));
}

TEST_F(SetupNodeTreeTest, ClearingDetachesEveryItem)
{
    EventLog onGroup;
    channels->addListener(&onGroup);
    // These pointers keep the nodes alive after the group lets go of them, so their state can
    // still be asked for.
    std::vector<RCPtr<SetupItem>> held{channels->item(0), channels->item(1), channels->item(2)};
    channels->clear();
    EXPECT_EQ(channels->size(), 0);
    EXPECT_EQ(OP5_getItemCount(setup->storeItem(), kChannelTid), 0u);
    for (const auto& item : held)
        EXPECT_FALSE(item->isValid());
    // Three items went but the group is told once, with 9 for Group plus Removed. Clearing the
    // empty group afterwards adds no second line.
    EXPECT_EQ(onGroup.lines, std::vector<std::string>{"group 107:9"});
    channels->clear(); // nothing left: nothing happens
    EXPECT_EQ(onGroup.lines.size(), 1u);
    channels->removeListener(&onGroup);
}

TEST_F(SetupNodeTreeTest, MovingKeepsMirrorAndStoreInOrder)
{
    EventLog onGroup;
    channels->addListener(&onGroup);
    const uint64_t revision = model->proxy().revision();
    // Moving an item to where it already is succeeds without touching the store: the revision
    // stays the same and no event is sent.
    EXPECT_TRUE(channels->item(1)->moveTo(1));
    EXPECT_EQ(model->proxy().revision(), revision);
    EXPECT_TRUE(onGroup.lines.empty());

    // The index is the position the item has after the move. Taking a from 0 to 2 turns abc into
    // bca, and the next move, from 2 to 0, brings abc back.
    EXPECT_TRUE(channels->item(0)->moveTo(2));
    EXPECT_EQ(channelNames(), "bca");
    EXPECT_TRUE(channels->item(2)->moveTo(0));
    EXPECT_EQ(channelNames(), "abc");
    EXPECT_EQ(onGroup.lines, (std::vector<std::string>{"group 107:17", "group 107:17"}));
    // Only 0 to 2 are accepted for three channels. Unlike insertItem, a move neither cuts a large
    // index back nor takes -1 for the end; it returns false and changes nothing.
    EXPECT_FALSE(channels->item(0)->moveTo(3));
    EXPECT_FALSE(channels->item(0)->moveTo(-1));
    EXPECT_EQ(channelNames(), "abc");
    channels->removeListener(&onGroup);
}

TEST_F(SetupNodeTreeTest, CopiesItemsDeeplyThroughTheDocument)
{
    const RCPtr<SetupItem> page0 = setup->item(kPageTid, 0);
    const RCPtr<SetupItem> page1 = setup->item(kPageTid, 1);
    // Replaces the contents of an existing page, sub-items included: it had no gauges and has two
    // afterwards, while keeping its own place in the group.
    page1->copyFrom(*page0);
    EXPECT_TRUE(page1->isEqual(*page0));
    EXPECT_EQ(page1->itemCount(kGaugeTid), 2);

    Opalite5::LegacySession other;
    // The source lives in another session, so the copy has to carry over the values and sub-items
    // themselves and cannot just refer to the source item.
    OP5_ITEM source = append(other.root(), kChannelTid);
    ASSERT_EQ(OP5_setUtf8(source, kNameVid, "copied"), 0u);
    OP5_appendItems(source, kGaugeTid, 2);
    const RCPtr<SetupItem> copy = channels->appendCopyOf(source);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->index(), 3);
    EXPECT_EQ(utf8(*copy), "copied");
    EXPECT_EQ(copy->itemCount(kGaugeTid), 2);

    const RCPtr<SetupItem> target = channels->insertItem(-1);
    // The other route to the same result: an empty item is added first and then filled from the
    // store item. Both must end up equal.
    target->copyFromStoreItem(source);
    EXPECT_TRUE(target->isEqual(*copy));
    EXPECT_TRUE(mirrorsStore(*model->storeRootItem()));
}

// --- batches ---

TEST_F(SetupNodeTreeTest, ABatchMergesEventsPerNode)
{
    EventLog onItem, onGroup;
    const RCPtr<SetupItem> a = channels->item(0);
    a->addListener(&onItem);
    channels->addListener(&onGroup);

    model->beginInsert();
    EXPECT_TRUE(a->insertValueT<uint32_t>(kLongVid, 1));
    EXPECT_TRUE(a->insertValueT<uint32_t>(kLongVid, 2));
    const RCPtr<SetupItem> added = channels->insertItem(-1);
    EXPECT_TRUE(added->moveTo(0));
    EXPECT_TRUE(onItem.lines.empty());
    EXPECT_TRUE(onGroup.lines.empty());
    // Four changes are waiting, but on two nodes only: the channel a with its two writes, and the
    // group with an insertion and a move.
    EXPECT_EQ(model->pendingNodeEvents().size(), 2u);
    // Delivery happens here, in the order the nodes were first queued. The group therefore hears
    // a's climbing event first and then its own, 21, which is Group (1) plus Inserted (4) plus
    // Moved (16).
    model->endInsert();

    EXPECT_EQ(onItem.lines, std::vector<std::string>{"a:34"});
    EXPECT_EQ(onGroup.lines, (std::vector<std::string>{"a:34", "group 107:21"}));
    // Every begin needs exactly one end. The batch is already closed, so one more end throws
    // instead of taking the nesting count below zero.
    EXPECT_THROW(model->endInsert(), zarn::InternalException);
    a->removeListener(&onItem);
    channels->removeListener(&onGroup);
}

TEST_F(SetupNodeTreeTest, ARemovedItemInABatchIsDeliveredAsRemoved)
{
    EventLog onItem;
    const RCPtr<SetupItem> c = channels->item(2);
    c->addListener(&onItem);
    model->beginInsert();
    // Queues a value change for the same node, so that the removal below has a pending event to
    // meet.
    EXPECT_TRUE(c->setUtf8(kNameVid, "z"));
    EXPECT_TRUE(model->pendingNodeEvents().events().size() == 1);
    c->remove();
    EXPECT_TRUE(model->pendingNodeEvents().hasItemRemoval());
    model->endInsert();
    // Adding the two events up would give 42, with ValueChanged (32) still in it. The listener
    // gets only 10, Item plus Removed, and so isn't told of a new value that it could no longer
    // read.
    EXPECT_EQ(onItem.lines, std::vector<std::string>{"item:10"});
    c->removeListener(&onItem);
}

TEST_F(SetupNodeTreeTest, UpdateListenersHearTheOutermostBatch)
{
    struct Updates : SetupUpdateListener {
        std::vector<std::string> lines;
        SetupModel* model = nullptr;
        void updateBegun() override { lines.push_back("begun"); }
        void updateEnded() override
        {
            lines.push_back("ended");
            // Leaves from inside the callback, which the model has to allow while it is going
            // through its listeners.
            model->removeUpdateListener(this);
        }
    } updates;
    updates.model = model.get();
    model->addUpdateListener(&updates);
    // A second registration has no effect; otherwise both lines would be logged twice.
    model->addUpdateListener(&updates);
    model->beginInsert();
    // The nested pair is silent: only the outermost begin and end are told. The separate batch
    // that follows goes unheard because the listener has already left, so two lines remain in all.
    model->beginInsert();
    model->endInsert();
    model->endInsert();
    model->beginInsert();
    model->endInsert();
    EXPECT_EQ(updates.lines, (std::vector<std::string>{"begun", "ended"}));
}

// --- listeners ---

TEST_F(SetupNodeTreeTest, AListenerMayLeaveWhileItIsCalled)
{
    struct Leaver : SetupNodeListener {
        RCPtr<SetupItem> item;
        int calls = 0;
        void onSetupNodeEvent(const SetupNodeEvent&) override
        {
            ++calls;
            item->removeListener(this);
        }
    } leaver;
    // Registered after the one that leaves. If removing an entry during delivery shifted the list,
    // this listener would be skipped for the first write and would log only "y:34".
    EventLog after;
    leaver.item = channels->item(0);
    leaver.item->addListener(&leaver);
    leaver.item->addListener(&after);
    EXPECT_TRUE(leaver.item->setUtf8(kNameVid, "x"));
    EXPECT_TRUE(leaver.item->setUtf8(kNameVid, "y"));
    EXPECT_EQ(leaver.calls, 1);
    EXPECT_EQ(after.lines, (std::vector<std::string>{"x:34", "y:34"}));
    leaver.item->removeListener(&after);
}

// Nodes are counted: one removed while the removal of another is being told
// stays whole for everyone still holding it, the event being delivered
// included, and goes with the last holder.
TEST_F(SetupNodeTreeTest, AnItemRemovedWhileARemovalIsToldStaysWholeForItsHolders)
{
    // Records what it can read from the removed item and then removes another one from inside the
    // callback, so that one removal is being told while the next takes place.
    struct Remover : SetupNodeListener {
        RCPtr<SetupGroup> group;
        std::vector<std::string> seen;
        void onSetupNodeEvent(const SetupNodeEvent& event) override
        {
            const RCPtr<SetupItem> item = event.item();
            if (!item)
                return;
            // Unregisters before anything else, so that this node cannot call the listener a
            // second time during the nested removal.
            item->removeListener(this);
            seen.push_back(utf8(*item) + (item->isValid() ? " valid " : " gone ") + std::to_string(item->index()));
            // The first of the group goes while the removal of the middle one is told.
            if (group->size() == 2)
                group->item(0)->remove();
        }
    };
    // Runs the same steps with immediate and with queued delivery. Each round opens a new file,
    // since the first leaves only one channel behind.
    for (const bool batched : {false, true}) {
        SCOPED_TRACE(batched ? "in a batch" : "at once");
        model = SetupModel::create(writeSetupFile(*this, batched ? "batched.zvs" : "once.zvs"));
        setup = model->rootItem();
        channels = setup->group(kChannelTid, 0);
        ASSERT_TRUE(channels);
        Remover remover;
        remover.group = channels;
        const RCPtr<SetupItem> first = channels->item(0);
        first->addListener(&remover);
        // Only the group holds the middle item.
        channels->item(1)->addListener(&remover);
        if (batched)
            model->beginInsert();
        // The temporary pointer ends with this statement and the group drops its own, so during
        // delivery the node is kept alive by the removal and its event. Three channels become two,
        // which sets off the nested removal; that leaves one, so the size test stops it from going
        // any further.
        channels->item(1)->remove();
        if (batched)
            model->endInsert();
        // A removed node reads as absent, its name included.
        EXPECT_EQ(remover.seen, (std::vector<std::string>{" gone -1", " gone -1"})) << "both told";
        EXPECT_EQ(channelNames(), "c");
        EXPECT_TRUE(mirrorsStore(*model->storeRootItem()));
        // The fixture of this test still holds the first channel. Although it was removed from
        // inside a callback, it answers like any other removed node.
        EXPECT_FALSE(first->isValid());
        EXPECT_EQ(first->index(), -1);
        EXPECT_FALSE(first->setUtf8(kNameVid, "x"));
    }
}

TEST_F(SetupNodeTreeTest, EventsOfADetachedItemStillClimbToItsGroup)
{
    EventLog onItem, onGroup;
    const RCPtr<SetupItem> b = channels->item(1);
    b->addListener(&onItem);
    channels->addListener(&onGroup);
    // Detached directly through the implementation, without the removal that would normally go
    // with it, so the node still has its link to the group.
    static_cast<SetupItemImpl&>(*b).detach();
    // The event is made by hand. The detached item doesn't tell its own listeners, but it passes
    // the event upwards; the group logs it as "item:34" because the name cannot be read any more.
    b->notify(SetupNodeEvent(b, SetupNodeEvent::ValueChanged));
    EXPECT_TRUE(onItem.lines.empty());
    EXPECT_EQ(onGroup.lines, std::vector<std::string>{"item:34"});
    b->removeListener(&onItem);
    channels->removeListener(&onGroup);
}

TEST(SetupNodeEventTest, RefusesWrongFlagsAndForeignMerges)
{
    zarn::test::TempDir dir("setup-events");
    auto model = SetupModel::create(writeSetupFile(dir));
    const RCPtr<SetupItem> setup = model->rootItem();
    // The kind flag has to fit the node: Group is refused for an item here, and Item is refused
    // for a group below.
    EXPECT_EQ(zarn::test::thrownText([&] { SetupNodeEvent(setup, SetupNodeEvent::Group); }),
              "SetupNodeEvent: Invalid flags");
    EXPECT_EQ(zarn::test::thrownText([&] { SetupNodeEvent(setup->group(kPageTid, 0), SetupNodeEvent::Item); }),
              "SetupNodeEvent: Invalid flags");
    // Only the kind of change is passed in. The constructor adds the Item flag itself, so 32
    // becomes 34.
    SetupNodeEvent a(setup, SetupNodeEvent::ValueChanged);
    EXPECT_EQ(a.flags(), 34u);
    EXPECT_EQ(a.tid(), kSetupTid);
    EXPECT_TRUE(a.item());
    EXPECT_FALSE(a.group());
    EXPECT_EQ(zarn::test::thrownText([&] {
                  // Events can be merged only if they are about the same node; the store root is
                  // also an item, but a different one.
                  a.combineWith(SetupNodeEvent(model->storeRootItem(), SetupNodeEvent::ValueChanged));
              }),
              "SetupNodeEvent::combineWith not allowed");
    a.combineWith(SetupNodeEvent(setup, SetupNodeEvent::Removed));
    EXPECT_TRUE(a.isItemRemoved());
}

TEST(SetupNodeEventTest, TheQueueKeepsOneEventPerNodeInTheOrderNodesCame)
{
    zarn::test::TempDir dir("setup-event-queue");
    auto model = SetupModel::create(writeSetupFile(dir));
    const RCPtr<SetupItem> setup = model->rootItem();
    const RCPtr<SetupItem> store = model->storeRootItem();
    SetupNodeEventQueue queue;
    queue.add(SetupNodeEvent(setup, SetupNodeEvent::ValueChanged));
    queue.add(SetupNodeEvent(store, SetupNodeEvent::ValueChanged));
    // Merged into the first entry, which keeps its place ahead of the store root: 34 plus Moved
    // (16) gives 50.
    queue.add(SetupNodeEvent(setup, SetupNodeEvent::Moved));
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue.events()[0].node().get(), setup.get());
    EXPECT_EQ(queue.events()[0].flags(), 50u);
    EXPECT_EQ(queue.events()[1].node().get(), store.get());
    queue.flush();
    EXPECT_TRUE(queue.empty());
    // A node flushed before is queued afresh.
    queue.add(SetupNodeEvent(setup, SetupNodeEvent::ValueChanged));
    queue.add(SetupNodeEvent(store, SetupNodeEvent::ValueChanged));
    ASSERT_EQ(queue.size(), 2u);
    // 34 and not 50: the Moved flag from before the flush must not come back with the node.
    EXPECT_EQ(queue.events()[0].flags(), 34u);
}

// A batch of thousands of nodes, as a big insert queues: one event per node
// in the order the nodes came, later events merged into it, and after a flush
// every node starts afresh.
TEST(SetupNodeEventTest, ABigQueueKeepsItsOrderAndStartsAfreshAfterAFlush)
{
    constexpr int kCount = 3000;
    zarn::test::TempDir dir("setup-event-queue-big");
    auto model = SetupModel::create(writeSetupFile(dir));
    const RCPtr<SetupItem> setup = model->rootItem();
    std::vector<RCPtr<SetupItem>> items;
    {
        // Puts the 3000 insertions under one undo scope, closed before the queue is tested with
        // events made by hand.
        SetupUndoScope scope(*model, zarn::String(u"Items"));
        for (int i = 0; i < kCount; ++i)
            items.push_back(setup->insertItem(kChannelTid, -1));
        scope.close();
    }
    SetupNodeEventQueue queue;
    for (int round = 0; round < 2; ++round) {
        // The second round merges a different flag, so a Moved left over from the first round
        // would show up in the flags instead of being hidden by an equal one.
        const uint32_t later = round == 0 ? uint32_t(SetupNodeEvent::Moved) : uint32_t(SetupNodeEvent::Inserted);
        for (const RCPtr<SetupItem>& item : items)
            queue.add(SetupNodeEvent(item, SetupNodeEvent::ValueChanged));
        // Backwards, every third node again: merged, never appended.
        for (int i = kCount - 1; i >= 0; i -= 3)
            queue.add(SetupNodeEvent(items[size_t(i)], later));
        ASSERT_EQ(queue.size(), size_t(kCount)) << round;
        for (int i = 0; i < kCount; ++i) {
            const SetupNodeEvent& event = queue.events()[size_t(i)];
            ASSERT_EQ(event.node().get(), items[size_t(i)].get()) << round << " " << i;
            // Picks out the same nodes as the backward loop: for 2996 the distance from the end is
            // 3, so the flag is expected; for 2998 it is 1, so it is not. Merged nodes thus read
            // 50 in the first round and 38 in the second, the others 34.
            const uint32_t again = (kCount - 1 - i) % 3 == 0 ? later : 0u;
            ASSERT_EQ(event.flags(), SetupNodeEvent::Item | SetupNodeEvent::ValueChanged | again) << round << " " << i;
        }
        queue.flush();
        EXPECT_TRUE(queue.empty());
    }
    // Two queues holding the same nodes: each still keeps one event per node.
    SetupNodeEventQueue other;
    for (int i = 0; i < 10; ++i)
        queue.add(SetupNodeEvent(items[size_t(i)], SetupNodeEvent::ValueChanged));
    // Queues items 9 down to 5 in a second queue while the first still holds them. Neither may
    // take an entry of the other for its own.
    for (int i = 9; i >= 5; --i)
        other.add(SetupNodeEvent(items[size_t(i)], SetupNodeEvent::Moved));
    // Returns to the first queue after the second has touched half of its nodes. These must still
    // merge, giving 38 for each, and the size must stay at 10.
    for (int i = 0; i < 10; ++i)
        queue.add(SetupNodeEvent(items[size_t(i)], SetupNodeEvent::Inserted));
    other.add(SetupNodeEvent(items[7], SetupNodeEvent::Inserted));
    ASSERT_EQ(queue.size(), 10u);
    ASSERT_EQ(other.size(), 5u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(queue.events()[size_t(i)].node().get(), items[size_t(i)].get()) << i;
        EXPECT_EQ(queue.events()[size_t(i)].flags(),
                  uint32_t(SetupNodeEvent::Item | SetupNodeEvent::ValueChanged | SetupNodeEvent::Inserted)) << i;
    }
    EXPECT_EQ(other.events()[0].node().get(), items[9].get());
    // The second queue holds 9, 8, 7, 6, 5, so slot 2 is item 7. Its flags are Item (2), Moved
    // (16) and Inserted (4), without the ValueChanged that only the first queue was given.
    EXPECT_EQ(other.events()[2].flags(), uint32_t(SetupNodeEvent::Item | SetupNodeEvent::Moved | SetupNodeEvent::Inserted));
    other.flush();
    queue.flush();
}

TEST(SetupModelLifetimeTest, NodesThatOutliveTheDocumentReadAsDetached)
{
    zarn::test::TempDir dir("setup-life");
    RCPtr<SetupItem> setup;
    RCPtr<SetupGroup> channels;
    {
        // The model is local to this block and goes at its end, while the two nodes outside stay
        // held. Holding a node therefore does not keep the document open.
        auto model = SetupModel::create(writeSetupFile(dir));
        setup = model->rootItem();
        channels = setup->group(kChannelTid, 0);
    }
    EXPECT_FALSE(setup->isValid());
    // The group still lists its items after the document has gone, but they are all detached.
    EXPECT_FALSE(channels->item(0)->isValid());
    EXPECT_FALSE(setup->setUtf8(kNameVid, "x"));
    // Reading and writing answer quietly, but asking for the setup itself throws, as there is no
    // neutral value to return.
    EXPECT_EQ(zarn::test::thrownText([&] { channels->setup(); }), "Invalid setup pointer");
}

// The close walks the whole tree once: nodes held anywhere in it, the last of
// a long group, below a channel, an empty group, all read as detached after.
TEST(SetupModelLifetimeTest, HeldNodesAnywhereInALargeTreeReadAsDetached)
{
    constexpr int kCount = 500;
    zarn::test::TempDir dir("setup-life-tree");
    std::vector<RCPtr<SetupItem>> items;
    std::vector<RCPtr<SetupGroup>> groups;
    {
        auto model = SetupModel::create(writeSetupFile(dir));
        const RCPtr<SetupItem> setup = model->rootItem();
        SetupUndoScope scope(*model, zarn::String(u"Items"));
        for (int i = 0; i < kCount; ++i) {
            RCPtr<SetupItem> item = setup->insertItem(kChannelTid, -1);
            // Chosen are 0, 97, 194, 291, 388, 485 and the last one, 499. These seven channels get
            // a sub-item, so 507 items and 14 groups are held in the end.
            if (i % 97 == 0 || i + 1 == kCount) {
                items.push_back(item->insertItem(kChannelTid, -1));
                groups.push_back(item->group(kChannelTid, 0));
                groups.push_back(items.back()->group(kNoteTid, 1)); // made, left empty
            }
            // Moved from only here, after the block above has used the pointer to add the
            // sub-item.
            items.push_back(std::move(item));
        }
        scope.close();
        // Confirms that the nodes were valid while the document lived; without this the checks
        // after the block could pass for nodes that never worked.
        for (const RCPtr<SetupItem>& item : items)
            ASSERT_TRUE(item->isValid());
    }
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_FALSE(items[i]->isValid()) << i;
        EXPECT_FALSE(items[i]->setUtf8(kNameVid, "x")) << i;
    }
    for (size_t i = 0; i < groups.size(); ++i)
        EXPECT_EQ(zarn::test::thrownText([&] { groups[i]->setup(); }), "Invalid setup pointer") << i;
}

// Held alone, with nothing above it held, a node outlives the items and
// groups it hung from: it answers as detached without reaching them.
TEST(SetupModelLifetimeTest, ANodeHeldAloneAnswersAsDetachedOnceWhatItHungFromIsGone)
{
    zarn::test::TempDir dir("setup-life-alone");
    RCPtr<SetupItem> channel;   // the second channel, with a sub-item
    RCPtr<SetupGroup> subItems; // the third channel's sub-items
    {
        auto model = SetupModel::create(writeSetupFile(dir));
        // Local on purpose: after this block nothing holds the channel group, the setup item or
        // the third channel, only the two nodes declared outside.
        const RCPtr<SetupGroup> channels = model->rootItem()->group(kChannelTid, 0);
        SetupUndoScope scope(*model, zarn::String(u"Sub-items"));
        ASSERT_TRUE(channels->item(1)->insertItem(kChannelTid, -1)->setUtf8(kNameVid, "b1"));
        ASSERT_TRUE(channels->item(2)->insertItem(kChannelTid, -1)->setUtf8(kNameVid, "c1"));
        scope.close();
        channel = channels->item(1);
        subItems = channels->item(2)->group(kChannelTid, 0);
    }
    EXPECT_FALSE(channel->isValid());
    EXPECT_EQ(zarn::test::thrownText([&] { channel->setup(); }), "Invalid setup pointer");
    // The links upwards read as null once the parent has gone, even though the node itself is
    // still there.
    EXPECT_EQ(channel->parentItem(), nullptr);
    EXPECT_EQ(channel->parentGroup(), nullptr);
    // The TID still answers without a document, while the index becomes -1 because there is no
    // group left to look it up in.
    EXPECT_EQ(channel->tid(), kChannelTid);
    EXPECT_EQ(channel->index(), -1);
    EXPECT_FALSE(channel->moveTo(0));
    // Removing a node that is already detached does nothing and must not throw.
    channel->remove();
    // What hangs below it stays, detached.
    const RCPtr<SetupGroup> below = channel->group(kChannelTid, 0);
    ASSERT_NE(below, nullptr);
    ASSERT_EQ(below->size(), 1);
    ASSERT_NE(below->item(0), nullptr);
    EXPECT_FALSE(below->item(0)->isValid());
    // The link upwards still works here because the parent channel is held by this test. Parents
    // keep their children alive, not the other way round, which is why the group below finds no
    // parent: nobody holds the third channel.
    EXPECT_EQ(below->item(0)->parentItem(), channel);

    EXPECT_EQ(subItems->parentItem(), nullptr);
    EXPECT_EQ(zarn::test::thrownText([&] { subItems->setup(); }), "Invalid setup pointer");
    // Inserting into a detached group throws, in contrast to moveTo() on a detached item, which
    // returns false.
    EXPECT_EQ(zarn::test::thrownText([&] { subItems->insertItem(-1); }), "Invalid setup pointer");
    ASSERT_EQ(subItems->size(), 1);
    ASSERT_NE(subItems->item(0), nullptr);
    EXPECT_FALSE(subItems->item(0)->isValid());
    EXPECT_EQ(subItems->item(0)->tid(), kChannelTid);
}

// The same while the document lives: an item removed while only its
// sub-item is held.
TEST(SetupModelLifetimeTest, ASubItemHeldPastItsRemovedItemAnswersAsDetached)
{
    zarn::test::TempDir dir("setup-life-removed");
    auto model = SetupModel::create(writeSetupFile(dir));
    const RCPtr<SetupGroup> channels = model->rootItem()->group(kChannelTid, 0);
    RCPtr<SetupItem> sub;
    {
        SetupUndoScope scope(*model, zarn::String(u"Sub-item"));
        // Only the sub-item is kept. The channel above it is held by its group alone, so the
        // removal below also ends the channel's own life.
        sub = channels->item(1)->insertItem(kChannelTid, -1);
        ASSERT_TRUE(sub->setUtf8(kNameVid, "b1"));
    }
    {
        SetupUndoScope scope(*model, zarn::String(u"Remove"));
        channels->item(1)->remove();
    }
    ASSERT_EQ(channels->size(), 2);
    EXPECT_FALSE(sub->isValid());
    // The document is still open, yet the parent reads as null, since the removed channel has gone
    // and only the sub-item is left of that branch.
    EXPECT_EQ(sub->parentItem(), nullptr);
    EXPECT_EQ(zarn::test::thrownText([&] { sub->setup(); }), "Invalid setup pointer");
    EXPECT_EQ(sub->tid(), kChannelTid);
    EXPECT_EQ(sub->index(), -1);
}

// --- undo and redo through the tree ---

TEST_F(SetupNodeUndoTest, EachEditIsOneStepAndUndoRestoresStoreAndTree)
{
    OP5_ITEM root = model->storeRoot();
    // A copy in a session of its own, so later edits to the document cannot reach it.
    Opalite5::LegacySession before;
    ASSERT_TRUE(OP5_copyItem(root, before.root()));

    const RCPtr<SetupItem> b = channels->item(1);
    {
        // Starting from abc, renaming gives aBc and inserting gives new, a, B, c. Moving index 3
        // to 1 gives new, c, a, B, and removing index 2 leaves new, c, B. The indexes in this
        // block depend on that order.
        SetupUndoScope scope(*model, u"Edit channels");
        EXPECT_TRUE(b->setUtf8(kNameVid, "B"));
        const RCPtr<SetupItem> added = channels->insertItem(0);
        EXPECT_TRUE(added->setUtf8(kNameVid, "new"));
        EXPECT_TRUE(channels->item(3)->moveTo(1)); // c
        channels->item(2)->remove();              // a
        setup->item(kPageTid, 0)->item(kGaugeTid, 0)->remove();
    }
    EXPECT_EQ(channelNames(), "newcB");
    // Seven edits, one of them on a gauge outside the group, make a single entry once the scope
    // has closed.
    ASSERT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(history.entryCommand(0)->text(), zarn::String(u"Edit channels"));
    Opalite5::LegacySession after;
    ASSERT_TRUE(OP5_copyItem(root, after.root()));

    EventLog onGroup;
    channels->addListener(&onGroup);
    // Undoing brings a back, moves c and takes the new channel away, so the group's flags add up
    // to 1 + 4 + 8 + 16 = 29. Steps are undone last to first, so b's rename, made first, is queued
    // after the group's changes and arrives second.
    history.undo();
    EXPECT_EQ(channelNames(), "abc");
    EXPECT_TRUE(Opalite5::itemsEqual(root, before.root()));
    EXPECT_TRUE(mirrorsStore(*model->storeRootItem()));
    EXPECT_EQ(utf8(*b), "b");
    EXPECT_EQ(b, channels->item(1)); // the same node followed its item
    EXPECT_EQ(history.entryCount(), 1u); // nothing recorded during undo
    // One merged event for the group; the new item's removal stays with it.
    EXPECT_EQ(onGroup.lines, (std::vector<std::string>{"group 107:29", "b:34"}));

    history.redo();
    EXPECT_EQ(channelNames(), "newcB");
    EXPECT_TRUE(Opalite5::itemsEqual(root, after.root()));
    EXPECT_TRUE(mirrorsStore(*model->storeRootItem()));
    EXPECT_EQ(history.entryCount(), 1u);
    channels->removeListener(&onGroup);
}

TEST_F(SetupNodeUndoTest, UndoOfEachOperationFollowsTheStore)
{
    OP5_ITEM root = model->storeRoot();
    Opalite5::LegacySession other;
    OP5_ITEM source = append(other.root(), kChannelTid);
    OP5_setUtf8(source, kNameVid, "copy");
    // One entry for each kind of edit, with a name that also labels its undo step. The lambdas
    // fetch their items when they run, so they act on the nodes present after the previous round's
    // undo.
    const std::vector<std::pair<const char*, std::function<void()>>> edits{
        {"value", [&] { channels->item(0)->insertValueT<uint32_t>(kLongVid, 5); }},
        {"utf8", [&] { channels->item(0)->setUtf8(kNameVid, "x"); }},
        {"utf16", [&] { channels->item(0)->setUtf16(kWideVid, u"x"); }},
        {"raw", [&] { channels->item(0)->setText(kNameVid, "r"); }},
        {"data", [&] { channels->item(0)->insertData(2, "ab"); }},
        {"delete value", [&] { channels->item(0)->deleteValue(kNameVid); }},
        {"insert", [&] { channels->insertItem(1); }},
        {"append copy", [&] { channels->appendCopyOf(source); }},
        {"move", [&] { channels->item(2)->moveTo(0); }},
        {"remove", [&] { channels->removeAt(1); }},
        {"clear", [&] { channels->clear(); }},
    };
    for (const auto& [name, edit] : edits) {
        Opalite5::LegacySession before;
        ASSERT_TRUE(OP5_copyItem(root, before.root()));
        // Read before the scope opens: each edit must move the index by exactly one, even clear(),
        // which removes three items.
        const uint32_t index = model->undoIndex();
        const uint64_t changes = model->changeCount();
        {
            SetupUndoScope scope(*model, zarn::fromUtf8(name));
            edit();
        }
        EXPECT_EQ(model->undoIndex(), index + 1) << name;
        EXPECT_NE(model->changeCount(), changes) << name;
        Opalite5::LegacySession after;
        ASSERT_TRUE(OP5_copyItem(root, after.root()));
        history.undo();
        EXPECT_TRUE(Opalite5::itemsEqual(root, before.root())) << name;
        EXPECT_TRUE(mirrorsStore(*model->storeRootItem())) << name;
        // Undo brings the change count back to its earlier value, so a document undone to its
        // starting point counts as unchanged.
        EXPECT_EQ(model->changeCount(), changes) << name;
        history.redo();
        EXPECT_TRUE(Opalite5::itemsEqual(root, after.root())) << name;
        EXPECT_TRUE(mirrorsStore(*model->storeRootItem())) << name;
        // Returns to the starting state so that the next edit finds a, b and c again, and drops
        // the redo entry it leaves behind.
        history.undo();
        history.discardRedo();
    }
}

// The node's value list, short or longer than one store call's buffer,
// follows writes, deletes, undo and redo of a loaded item.
TEST_F(SetupNodeUndoTest, ValueListsFollowEveryChange)
{
    const RCPtr<SetupItem> a = channels->item(0);
    // Reads the list straight from the store each time, as the reference for what the node
    // reports.
    auto storeList = [&] { return Opalite5::valueList(a->storeItem()); };
    // Longer than the real list and filled with a dummy value, so leftovers beyond the new end
    // would show up in the comparison.
    std::vector<uint16_t> list(100, 7); // a walk's reused list, with room to spare
    ASSERT_TRUE(a->valueList(list));
    EXPECT_EQ(list, storeList());
    const std::vector<uint16_t> loaded = list;

    constexpr int kMany = 40;
    {
        SetupUndoScope scope(*model, u"Many values");
        for (int i = 0; i < kMany; ++i)
            a->insertValueT<uint32_t>(static_cast<uint16_t>(kLongVid + i), static_cast<uint32_t>(i));
    }
    std::vector<uint16_t> fresh;
    ASSERT_TRUE(a->valueList(fresh));
    EXPECT_EQ(fresh.size(), loaded.size() + kMany);
    EXPECT_EQ(fresh, storeList());
    // The new VIDs run from kLongVid to kLongVid + 39, and the last one written is at the end of
    // the list.
    EXPECT_EQ(fresh.back(), kLongVid + kMany - 1);
    {
        SetupUndoScope scope(*model, u"Delete one");
        // Taken from the middle of the new values, so that undo has to put it back between its
        // neighbours and not at the end.
        EXPECT_TRUE(a->deleteValue(kLongVid + 3));
    }
    ASSERT_TRUE(a->valueList(list));
    EXPECT_EQ(list.size(), loaded.size() + kMany - 1);
    EXPECT_EQ(list, storeList());
    history.undo();
    ASSERT_TRUE(a->valueList(list));
    EXPECT_EQ(list, storeList());
    // The restored value is back in its place.
    EXPECT_EQ(list, fresh);
    // The second undo takes back all forty values at once. The single redo after it restores those
    // forty but not the later deletion, hence the full list again.
    history.undo();
    ASSERT_TRUE(a->valueList(list));
    EXPECT_EQ(list, loaded);
    history.redo();
    ASSERT_TRUE(a->valueList(list));
    EXPECT_EQ(list, fresh);
    EXPECT_EQ(list, storeList());

    channels->removeAt(0);
    EXPECT_FALSE(a->valueList(list));
    EXPECT_TRUE(list.empty());
}

TEST_F(SetupNodeUndoTest, AnUnchangedValueAddsNoStep)
{
    const RCPtr<SetupItem> a = channels->item(0);
    {
        SetupUndoScope scope(*model, u"Same");
        // The name is already "a". The write succeeds without changing anything, and the scope,
        // having nothing to record, leaves no entry.
        EXPECT_TRUE(a->setUtf8(kNameVid, "a"));
    }
    EXPECT_EQ(history.entryCount(), 0u);
}

TEST_F(SetupNodeUndoTest, AWriteOutsideAnyMacroIsWarnedAboutAndStillRecorded)
{
    // Captures the log from here on, so it has to exist before the write that causes the warning.
    zarn::test::ScopedMemoryLogger log;
    EXPECT_TRUE(channels->item(0)->setUtf8(kNameVid, "x"));
    const auto lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("Active undo macro expected") != std::string::npos; }));
    EXPECT_EQ(history.entryCount(), 1u);
}

TEST_F(SetupNodeUndoTest, RecordingRules)
{
    // Suspended: made, counted, not recorded.
    const uint64_t revision = model->proxy().revision();
    {
        // Suspends recording until the end of the block. The write still raises the revision by
        // one, although the history stays empty.
        SetupUndoSuspension off(*model);
        EXPECT_TRUE(model->isUndoExecuting());
        EXPECT_TRUE(channels->item(0)->setUtf8(kNameVid, "x"));
    }
    EXPECT_FALSE(model->isUndoExecuting());
    EXPECT_EQ(history.entryCount(), 0u);
    EXPECT_EQ(model->proxy().revision(), revision + 1);

    // Macros cannot begin or end while undo runs.
    model->suspendRecording();
    EXPECT_EQ(zarn::test::thrownText([&] { model->beginUndoMacro(u"x"); }),
              "Undo is currently executing commands - cannot begin an undo macro");
    EXPECT_EQ(zarn::test::thrownText([&] { model->reopenUndoMacro(); }),
              "Undo is currently executing commands - cannot begin an undo macro");
    model->resumeRecording();
    model->resumeRecording(); // unmatched: no effect
    EXPECT_FALSE(model->isUndoExecuting());

    // Index moves and combining.
    for (const char* value : {"1", "2", "3"}) {
        SetupUndoScope scope(*model, zarn::fromUtf8(value));
        channels->item(0)->setUtf8(kNameVid, value);
    }
    EXPECT_EQ(model->undoIndex(), 3u);
    // Setting the index it already has, or -1, changes nothing: all three entries are still there.
    model->setUndoIndex(3);
    model->setUndoIndex(-1);
    EXPECT_EQ(history.entryCount(), 3u);
    // Goes back to the state after the first step, so the name is "1". Entries two and three are
    // dropped rather than kept for redo.
    model->setUndoIndex(1);
    EXPECT_EQ(utf8(*channels->item(0)), "1");
    EXPECT_EQ(history.entryCount(), 1u); // the redo part is gone
    {
        SetupUndoScope scope(*model, u"4");
        channels->item(0)->setUtf8(kNameVid, "4");
    }
    // The history now holds the steps "1" and "4". Combining at 0 joins the first with the one
    // after it under the new text.
    model->combineUndo(0, u"Both");
    ASSERT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(history.entryCommand(0)->text(), zarn::String(u"Both"));

    model->setUndoHandler(nullptr);
    // Without a handler there is no index; the value returned is the largest 32-bit number, which
    // is -1 when read as signed.
    EXPECT_EQ(model->undoIndex(), 0xFFFFFFFFu);
    model->setUndoHandler(&history);
}

TEST_F(SetupNodeUndoTest, ClearingAHistoryOfOneEntryLabelsTheAutomaticFixes)
{
    {
        SetupUndoScope scope(*model, u"Fix");
        channels->item(0)->setUtf8(kNameVid, "x");
    }
    // Called with exactly one entry in the history. That step can no longer be undone afterwards,
    // and the base row carries the label that tells of it.
    model->clearUndoHistory();
    EXPECT_EQ(history.entryCount(), 0u);
    EXPECT_TRUE(model->automaticFixesApplied());
    EXPECT_EQ(history.baseRowText(), zarn::String(u"Automatic Fixes Applied"));
}

TEST_F(SetupNodeUndoTest, ListenersCannotOpenMacrosWhileEventsAreDelivered)
{
    struct Opener : SetupNodeListener {
        SetupModel* model = nullptr;
        std::string failure;
        void onSetupNodeEvent(const SetupNodeEvent&) override
        {
            // The exception is caught inside the callback and only its text is kept, so it does
            // not travel out through the delivery of the event.
            failure = zarn::test::thrownText([&] { model->beginUndoMacro(u"inner"); });
        }
    } opener;
    opener.model = model.get();
    // Listening on the group is enough, since the item's value change climbs to it.
    channels->addListener(&opener);
    {
        SetupUndoScope scope(*model, u"Edit");
        channels->item(0)->setUtf8(kNameVid, "x");
    }
    EXPECT_EQ(opener.failure, "Undo is currently executing commands - cannot begin an undo macro");
    channels->removeListener(&opener);
}

TEST_F(SetupNodeUndoTest, AnAdjustmentIsOneStepNamedAfterItsFirstEdit)
{
    model->beginAdjustValue();
    for (int step = 0; step < 3; ++step) {
        SetupUndoScope scope = SetupModel::UndoScope(*model, "Set width");
        // Only the first scope opens the step and gives it its name. The later ones find the
        // adjustment already under way and stay inactive, so their writes join the same step.
        EXPECT_EQ(scope.isActive(), step == 0);
        channels->item(0)->insertValueT<uint32_t>(kLongVid, static_cast<uint32_t>(step));
    }
    model->endAdjustValue();
    ASSERT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(history.entryCommand(0)->text(), zarn::String(u"Set width"));
    history.undo();
    // One undo removes the value altogether instead of going from 2 back to 1, which shows that
    // the three writes are a single step.
    EXPECT_FALSE(channels->item(0)->hasValue(kLongVid));

    // An adjustment that changed nothing leaves no step.
    model->beginAdjustValue();
    model->endAdjustValue();
    EXPECT_EQ(history.entryCount(), 1u);
}

TEST(SetupModelDepthTest, TheDeepestFileTheStoreTakesLoadsAndGoes)
{
    zarn::test::TempDir dir("setup-deep");
    Opalite5::LegacySession session;
    OP5_ITEM item = session.root();
    int depth = 0;
    // Goes one level deeper until the store refuses, so the depth follows the store's own limit
    // and is not fixed here.
    while (OP5_appendItems(item, kGaugeTid, 1) == 0) {
        item = OP5_getItem(item, kGaugeTid, 0);
        ++depth;
    }
    // Guards the purpose of the test: with a shallow limit, code that recurses once per level
    // would never be put under strain.
    ASSERT_GT(depth, 500);
    // A document needs its setup item beside the chain.
    ASSERT_EQ(OP5_appendItems(session.root(), kSetupTid, 1), 0u);
    OP5_ITEM setup = OP5_getItem(session.root(), kSetupTid, 0);
    const uint16_t displayType = 1;
    const uint32_t compatibility = 1;
    // The sizes passed have to match the variables, two and four bytes.
    ASSERT_EQ(OP5_setValue(setup, 8017, &displayType, sizeof displayType), 0u);
    ASSERT_EQ(OP5_setValue(setup, 10057, &compatibility, sizeof compatibility), 0u);
    const zarn::String path = dir.at("deep.zvs");
    ASSERT_EQ(session.saveToFile(path), 0u);
    auto model = SetupModel::create(path);
    RCPtr<SetupItem> node = model->storeRootItem();
    int levels = 0;
    // Walks down through the mirror until no child is left. Only the current node is held here;
    // those above it are kept alive by the model.
    while (RCPtr<SetupItem> child = node->item(kGaugeTid, 0)) {
        node = child;
        ++levels;
    }
    // The mirror must have as many levels as were written, so nothing was cut off on saving or
    // loading. When the test ends the model goes too, and the whole chain has to be taken down at
    // this depth.
    EXPECT_EQ(levels, depth);
    EXPECT_EQ(model->itemForHandle(node->storeItem()), node);
}
