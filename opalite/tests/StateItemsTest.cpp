/*
 * Covers saveStateItemsToBuffer and loadStateItemsFromBuffer, which carry the states of one item
 * to another through a byte buffer. Node and Group offer the node interface these two work on and
 * pass the calls straight to the store. Loading is a merge: states are matched by id and their
 * references by RID, matched items keep their identity, unmatched ones leave the target and new
 * ones are added. The tests therefore compare item handles as well as values, and input that
 * cannot be read must leave the target as it was.
 */
#include <opalite/OpaliteError.h>
#include <opalite/OpaliteLocation.h>
#include <opalite/StateItems.h>

#include <gtest/gtest.h>

#include <memory>

#include "StoreTestIds.h"

using namespace Opalite5;

namespace {

using storetestids::kNameVid;
constexpr uint16_t kLedTid = 150;
constexpr uint16_t kColourVid = 10000;
constexpr uint16_t kExtraVid = 6000;

// A stand-in for the document's node, straight over a store item.
class Node;
using NodePtr = std::shared_ptr<Node>;

// A live view and not a snapshot: size() and item() ask the store on each call, so indexes shift
// as soon as a child is removed.
struct Group {
    OP5_ITEM parent;
    uint16_t tid;
    int size() const { return static_cast<int>(OP5_getItemCount(parent, tid)); }
    NodePtr item(int index) const;
};

// A thin handle that does not own its item. Several nodes may wrap the same item, so identity has
// to be compared through the store handle and not through the shared pointer.
class Node {
public:
    explicit Node(OP5_ITEM item) : item_(item) {}
    // The flag is ignored: a group object comes back even when the item has no child of the type,
    // and its size is then 0.
    std::shared_ptr<Group> group(uint16_t tid, bool) const { return std::make_shared<Group>(Group{item_, tid}); }
    // The index is ignored too; the new item goes to the end of its group.
    NodePtr insertItem(uint16_t tid, int) const { return std::make_shared<Node>(appendItem(item_, tid)); }
    OP5_ITEM storeItem() const { return item_; }
    bool valueList(std::vector<uint16_t>& vids) const
    {
        getValueList(item_, vids);
        return true;
    }
    bool deleteValue(uint16_t vid) const { return OP5_deleteValue(item_, vid) == 0; }
    bool setValue(uint16_t vid, const void* bytes, uint32_t size) const
    {
        return OP5_setValue(item_, vid, bytes, size) == 0;
    }
    void remove() const { OP5_deleteItem(item_); }

private:
    OP5_ITEM item_;
};

// Defined down here because make_shared needs Node to be a complete type. An index without a child
// gives null.
NodePtr Group::item(int index) const
{
    OP5_ITEM child = OP5_getItem(parent, tid, index);
    return child ? std::make_shared<Node>(child) : nullptr;
}

std::vector<OP5_ITEM> children(OP5_ITEM parent, uint16_t tid)
{
    // The handles are collected into a copy, so a list taken before a load can still be compared
    // afterwards.
    std::vector<OP5_ITEM> out;
    ItemIterator it(parent, tid);
    while (OP5_ITEM child = it.next())
        out.push_back(child);
    return out;
}

template <class T>
void set(OP5_ITEM item, uint16_t vid, T value)
{
    // A failed ASSERT returns from this helper and not from the calling test. T fixes the number
    // of bytes written, so callers name it: set<uint16_t> writes two.
    ASSERT_EQ(OP5_setValue(item, vid, &value, sizeof value), 0u);
}

uint32_t colourOf(OP5_ITEM item)
{
    uint32_t colour = 0;
    OP5_getValue(item, kColourVid, &colour, sizeof colour);
    return colour;
}

class StateItemsTest : public ::testing::Test {
protected:
    OP5_ITEM led(const Session& session) { return appendItem(session.root(), kLedTid); }

    // A state with an id (or none when id < 0), a colour and references by RID.
    OP5_ITEM addState(OP5_ITEM owner, int id, uint32_t colour, std::vector<uint16_t> rids = {})
    {
        OP5_ITEM state = appendItem(owner, TID_STATE);
        if (id >= 0)
            set<uint16_t>(state, VID_IDNUM, static_cast<uint16_t>(id));
        set<uint32_t>(state, kColourVid, colour);
        for (uint16_t rid : rids) {
            OP5_ITEM reference = appendItem(state, TID_REFERENCE);
            set<uint16_t>(reference, VID_RID, rid);
            // The colour is derived from both numbers so that a merged reference shows where it
            // came from: state colour 0x100 and RID 2 give 0x102.
            set<uint32_t>(reference, kColourVid, colour + rid);
        }
        return state;
    }

    Session source;
    Session target;
};

TEST_F(StateItemsTest, LoadingIntoTheSourceChangesNothing)
{
    OP5_ITEM item = led(source);
    addState(item, 1, 0xff0000, {1, 2});
    addState(item, 2, 0x00ff00);
    addState(item, -1, 0x0000ff, {7});  // no id: counts as 0
    OP5_setUtf8(children(item, TID_STATE)[1], kNameVid, "Shift");
    Session before;
    // Keeps the old values in a separate session that the load cannot reach; the handles are
    // remembered in the two lists below.
    OP5_copyItem(item, before.root());
    const std::vector<OP5_ITEM> states = children(item, TID_STATE);
    const std::vector<OP5_ITEM> references = children(states[0], TID_REFERENCE);

    const auto node = std::make_shared<Node>(item);
    const zarn::Variant buffer = saveStateItemsToBuffer(node);
    EXPECT_EQ(buffer.type(), zarn::Variant::TypeBytes);
    loadStateItemsFromBuffer(node, buffer);

    EXPECT_EQ(children(item, TID_STATE), states);
    EXPECT_EQ(children(states[0], TID_REFERENCE), references);
    // Values of every state and reference as before.
    EXPECT_TRUE(itemsEqual(item, OP5_getItem(before.root(), kLedTid, 0)));
}

TEST_F(StateItemsTest, StatesMergeByIdAndKeepTheirItems)
{
    OP5_ITEM from = led(source);
    addState(from, 3, 0x333333);
    addState(from, 1, 0x111111);
    addState(from, 4, 0x444444);

    OP5_ITEM to = led(target);
    OP5_ITEM one = addState(to, 1, 0xaaaaaa);
    set<uint8_t>(one, kExtraVid, 9);  // not in the buffer's state: removed
    OP5_ITEM two = addState(to, 2, 0xbbbbbb);
    OP5_ITEM three = addState(to, 3, 0xcccccc);
    // An item elsewhere that refers to state 1 keeps finding the same item.
    OP5_ITEM user = appendItem(target.root(), 160);
    // The link is made through the id, so the merge has to keep both the id and the item of state
    // 1 for it to resolve.
    ASSERT_NE(OP5_createReference(user, 5, VID_IDNUM, one), nullptr);

    loadStateItemsFromBuffer(std::make_shared<Node>(to), saveStateItemsToBuffer(std::make_shared<Node>(from)));

    const std::vector<OP5_ITEM> states = children(to, TID_STATE);
    ASSERT_EQ(states.size(), 3u);
    // The target's order holds: the buffer lists 3, 1, 4, but 1 and 3 stay in the order they had,
    // 2 leaves, and the new 4 goes to the end.
    EXPECT_EQ(states[0], one);
    EXPECT_EQ(states[1], three);
    EXPECT_TRUE(OP5_isItemDetached(two));
    EXPECT_EQ(colourOf(one), 0x111111u);
    EXPECT_EQ(colourOf(three), 0x333333u);
    EXPECT_EQ(colourOf(states[2]), 0x444444u);
    EXPECT_EQ(valueList(one), (std::vector<uint16_t>{VID_IDNUM, kColourVid}));
    EXPECT_EQ(OP5_getReference(user, 5), one);
}

TEST_F(StateItemsTest, ReferencesMergeByRid)
{
    OP5_ITEM from = led(source);
    addState(from, 1, 0x100, {2, 3});
    OP5_ITEM to = led(target);
    OP5_ITEM state = addState(to, 1, 0x200, {1, 2});
    // Taken before the load, because the reference with RID 1 can no longer be listed afterwards.
    const std::vector<OP5_ITEM> before = children(state, TID_REFERENCE);

    loadStateItemsFromBuffer(std::make_shared<Node>(to), saveStateItemsToBuffer(std::make_shared<Node>(from)));

    const std::vector<OP5_ITEM> references = children(state, TID_REFERENCE);
    ASSERT_EQ(references.size(), 2u);
    EXPECT_TRUE(OP5_isItemDetached(before[0]));  // RID 1
    EXPECT_EQ(references[0], before[1]);         // RID 2 kept its item
    // 0x102 is the source's 0x100 + 2; the target's own value was 0x200 + 2 = 0x202.
    EXPECT_EQ(colourOf(references[0]), 0x102u);
    EXPECT_EQ(colourOf(references[1]), 0x103u);
}

TEST_F(StateItemsTest, SharedIdsUpdateOneStateAndTheLaterWins)
{
    OP5_ITEM from = led(source);
    addState(from, 5, 0x1);
    addState(from, 5, 0x2);
    addState(from, -1, 0x3);
    addState(from, 0, 0x4);  // id 0 and no id are the same state
    OP5_ITEM to = led(target);
    OP5_ITEM noId = addState(to, -1, 0x9);

    loadStateItemsFromBuffer(std::make_shared<Node>(to), saveStateItemsToBuffer(std::make_shared<Node>(from)));

    const std::vector<OP5_ITEM> states = children(to, TID_STATE);
    // Four states in the buffer carry two distinct ids, 5 and 0, so two states remain.
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0], noId);
    // The state without an id matched id 0, was first set to 0x3 and then to 0x4 by the later
    // entry.
    EXPECT_EQ(colourOf(noId), 0x4u);
    EXPECT_EQ(colourOf(states[1]), 0x2u);
}

TEST_F(StateItemsTest, AnImageWithoutStatesRemovesEveryState)
{
    OP5_ITEM to = led(target);
    addState(to, 1, 0x1, {1});
    addState(to, 2, 0x2);
    // A buffer saved from an item with no states is valid input and empties the target, unlike the
    // unreadable input in the next test.
    loadStateItemsFromBuffer(std::make_shared<Node>(to), saveStateItemsToBuffer(std::make_shared<Node>(led(source))));
    EXPECT_EQ(OP5_getItemCount(to, TID_STATE), 0u);
}

TEST_F(StateItemsTest, BytesThatAreNoImageAreRejectedAndChangeNothing)
{
    OP5_ITEM to = led(target);
    addState(to, 1, 0x1);
    const auto node = std::make_shared<Node>(to);
    // Bytes that form no image, no bytes at all, a text, and a variant holding nothing.
    const zarn::Variant values[] = {
        zarn::Variant(zarn::Variant::Bytes{'O', 'P', 'A', 'L', 'I', 'T', 'E', 0, 1, 2}),
        zarn::Variant(zarn::Variant::Bytes{}),
        zarn::Variant(u"not bytes"),
        zarn::Variant(),
    };
    for (const zarn::Variant& value : values) {
        EXPECT_THROW(loadStateItemsFromBuffer(node, value), OpaliteError);
        EXPECT_EQ(OP5_getItemCount(to, TID_STATE), 1u);
    }
    try {
        // The loop above has already shown that this value throws, so this block just inspects the
        // error.
        loadStateItemsFromBuffer(node, values[0]);
    } catch (const OpaliteError& e) {
        // Searching backwards from position 0 can match nowhere else, which makes this a test for
        // the prefix.
        EXPECT_EQ(std::string(e.what()).rfind("Could not read state items: ", 0), 0u) << e.what();
        EXPECT_NE(e.code(), 0);
    }
}

} // namespace
