/*
 * Drives the item tree through the OP5_ functions: children sit under a parent in groups by TID,
 * and both the groups and the items within a group keep an order. children() and expectIndexes()
 * give the tests their view of that order after appends, moves, detaches, restores, deletes and
 * changes of TID. Detaching hides an item with its subtree until it is restored, while deleting is
 * final, though the old handles can still be asked and answer as detached. Other tests cover
 * bookmarks, client data, the nesting limit and lists of many lengths, the last also through a
 * saved image.
 */
#include "opalite5/op5.h"

#include <gtest/gtest.h>

#include "StoreTestSupport.h"
#include "TestValueIds.h"

namespace {

using namespace op5test;

using op5test::kName;

// The result is a snapshot: it keeps the handles in the order they had at the call, and the tests
// use it later to name items after the tree has changed.
std::vector<OP5_ITEM> children(OP5_ITEM parent, uint16_t tid)
{
    std::vector<OP5_ITEM> out;
    for (uint32_t i = 0; i < OP5_getItemCount(parent, tid); ++i)
        out.push_back(OP5_getItem(parent, tid, static_cast<int32_t>(i)));
    return out;
}

void expectIndexes(OP5_ITEM parent, uint16_t tid)
{
    const auto items = children(parent, tid);
    for (size_t i = 0; i < items.size(); ++i) {
        // -5 is neither a valid index nor the -1 a detached item reports, so a call that leaves
        // the variable unwritten fails the comparison.
        int32_t index = -5;
        EXPECT_EQ(OP5_getTid(items[i], &index), tid);
        EXPECT_EQ(index, static_cast<int32_t>(i));
        EXPECT_EQ(OP5_getParent(items[i]), parent);
    }
}

TEST(Op5ItemTest, AppendedItemsComeLastAndGroupsKeepCreationOrder)
{
    Session s;
    EXPECT_EQ(OP5_appendItems(s.root(), 107, 3), OP5_OK);
    EXPECT_EQ(OP5_appendItems(s.root(), 100, 1), OP5_OK);
    EXPECT_EQ(OP5_appendItems(s.root(), 107, 2), OP5_OK);
    EXPECT_EQ(OP5_appendItems(s.root(), 105, 0), OP5_OK); // no group from nothing
    // The second batch joins the existing group, 3 + 2 = 5, and 107 keeps its place before 100 in
    // the type list.
    EXPECT_EQ(OP5_getItemCount(s.root(), 107), 5u);
    EXPECT_EQ(typeList(s.root()), (std::vector<uint16_t>{107, 100}));
    EXPECT_EQ(OP5_getTypeListItem(s.root(), 1), 100);
    EXPECT_EQ(OP5_getTypeListItem(s.root(), 2), 0);
    expectIndexes(s.root(), 107);
    EXPECT_EQ(OP5_getItem(s.root(), 107, 5), nullptr);
    EXPECT_EQ(OP5_getItem(s.root(), 107, -1), nullptr);
    EXPECT_EQ(OP5_getItem(s.root(), 999, 0), nullptr);

    uint16_t partial[1] = {};
    // The return value is the full number of groups, 2, even though the array has room for only
    // one, so a caller can tell that the list was cut.
    EXPECT_EQ(OP5_getTypeList(s.root(), partial, 1), 2u);
    EXPECT_EQ(partial[0], 107);
}

TEST(Op5ItemTest, MoveAndDeleteRenumber)
{
    Session s;
    OP5_appendItems(s.root(), 107, 4);
    auto items = children(s.root(), 107);
    // The index is the place the item has after the move, not a gap in the old order: with four
    // items, 3 makes it last and 4 is out of range.
    EXPECT_EQ(OP5_moveItem(items[0], 3), OP5_OK);
    EXPECT_EQ(children(s.root(), 107), (std::vector<OP5_ITEM>{items[1], items[2], items[3], items[0]}));
    EXPECT_EQ(OP5_moveItem(items[0], 1), OP5_OK);
    EXPECT_EQ(children(s.root(), 107), (std::vector<OP5_ITEM>{items[1], items[0], items[2], items[3]}));
    EXPECT_EQ(OP5_moveItem(items[0], 4), OP5_E_RANGE);
    EXPECT_EQ(OP5_moveItem(items[0], -1), OP5_E_RANGE);
    expectIndexes(s.root(), 107);

    EXPECT_EQ(OP5_deleteItem(items[2]), OP5_OK);
    EXPECT_EQ(children(s.root(), 107), (std::vector<OP5_ITEM>{items[1], items[0], items[3]}));
    expectIndexes(s.root(), 107);
    EXPECT_EQ(OP5_deleteItem(items[2]), OP5_E_DETACHED);
}

TEST(Op5ItemTest, DeletedHandlesStaySafeAndReadDetached)
{
    Session s;
    OP5_ITEM parent = append(s.root(), 107);
    OP5_ITEM child = append(parent, 112);
    setNumber<uint32_t>(child, 10000, 7);
    OP5_VALUE value = OP5_valueHandle(child, 10000);
    // The value handle and the bookmark are taken while the child is alive, so the checks below
    // show what they give once it is gone.
    const int32_t mark = OP5_createBookmark(child);
    ASSERT_GE(mark, 0);
    EXPECT_EQ(OP5_getBookmark(s.handle(), mark), child);

    // Only the parent is named in the call; the child goes with it and has to answer the same way
    // in the loop.
    EXPECT_EQ(OP5_deleteItem(parent), OP5_OK);
    for (OP5_ITEM gone : {parent, child}) {
        EXPECT_TRUE(OP5_isItemDetached(gone));
        // Any start value but -1 will do here, as -1 is the expected answer.
        int32_t index = 3;
        OP5_getTid(gone, &index);
        EXPECT_EQ(index, -1);
        EXPECT_EQ(OP5_getValueList(gone, nullptr, 0), 0u);
        EXPECT_EQ(OP5_setValue(gone, 10000, "abcd", 4), OP5_E_DETACHED);
        EXPECT_EQ(OP5_appendItems(gone, 100, 1), OP5_E_DETACHED);
    }
    EXPECT_EQ(OP5_getTid(child, nullptr), 112);
    EXPECT_EQ(OP5_getItemCount(parent, 112), 0u);
    EXPECT_EQ(OP5_getBookmark(s.handle(), mark), nullptr);
    uint32_t out = 0;
    EXPECT_EQ(OP5_readValue(s.handle(), value, 0, &out, 4), OP5_E_DETACHED);
    // The emptied group left the type list.
    EXPECT_TRUE(typeList(s.root()).empty());
}

TEST(Op5ItemTest, DeleteItemsEmptiesTheGroup)
{
    Session s;
    OP5_appendItems(s.root(), 107, 3);
    OP5_appendItems(s.root(), 100, 1);
    // The handles are collected before the delete, because afterwards the group has nothing left
    // to list them from.
    const auto items = children(s.root(), 107);
    EXPECT_EQ(OP5_deleteItems(s.root(), 107), OP5_OK);
    EXPECT_EQ(OP5_getItemCount(s.root(), 107), 0u);
    EXPECT_EQ(typeList(s.root()), (std::vector<uint16_t>{100}));
    for (OP5_ITEM item : items)
        EXPECT_TRUE(OP5_isItemDetached(item));
    EXPECT_EQ(OP5_deleteItems(s.root(), 555), OP5_OK);
    // Refilled, the group comes back at the end.
    OP5_appendItems(s.root(), 107, 1);
    EXPECT_EQ(typeList(s.root()), (std::vector<uint16_t>{100, 107}));
}

TEST(Op5ItemTest, DetachHidesAndRestoreAppends)
{
    Session s;
    OP5_appendItems(s.root(), 107, 3);
    OP5_ITEM lone = append(s.root(), 100);
    OP5_appendItems(s.root(), 108, 1);
    auto items = children(s.root(), 107);
    OP5_ITEM grandchild = append(items[0], 112);
    setNumber<uint16_t>(grandchild, 8000, 9);

    EXPECT_EQ(OP5_detachItem(items[0]), OP5_OK);
    EXPECT_TRUE(OP5_isItemDetached(items[0]));
    EXPECT_TRUE(OP5_isItemDetached(grandchild)); // by its ancestor
    EXPECT_EQ(children(s.root(), 107), (std::vector<OP5_ITEM>{items[1], items[2]}));
    expectIndexes(s.root(), 107);
    // A detached item still knows its parent, which is where OP5_restoreItem puts it back.
    EXPECT_EQ(OP5_getParent(items[0]), s.root());
    EXPECT_EQ(number<uint16_t>(grandchild, 8000), 9); // subtree kept

    EXPECT_EQ(OP5_restoreItem(items[0]), OP5_OK);
    EXPECT_FALSE(OP5_isItemDetached(grandchild));
    // Restoring appends, so the old place is lost, and OP5_moveItem has to bring the item back to
    // index 0.
    EXPECT_EQ(children(s.root(), 107), (std::vector<OP5_ITEM>{items[1], items[2], items[0]}));
    EXPECT_EQ(OP5_moveItem(items[0], 0), OP5_OK);
    EXPECT_EQ(children(s.root(), 107), items);

    // The only item of a group: its group leaves the order and comes back last,
    // and moveGroupIndex puts it back.
    OP5_GROUP group = OP5_itemParentGroup(lone);
    EXPECT_EQ(OP5_groupIndex(group), 1);
    EXPECT_EQ(OP5_detachItem(lone), OP5_OK);
    EXPECT_EQ(typeList(s.root()), (std::vector<uint16_t>{107, 108}));
    EXPECT_EQ(OP5_groupIndex(group), -1);
    // The empty group keeps its handle although it is out of the type list, but it has no index
    // then, and moving it is refused until an item is back.
    EXPECT_EQ(OP5_getGroup(s.root(), 100), group);
    EXPECT_EQ(OP5_moveGroupIndex(group, 0), OP5_E_NOT_ALLOWED);
    EXPECT_EQ(OP5_restoreItem(lone), OP5_OK);
    EXPECT_EQ(typeList(s.root()), (std::vector<uint16_t>{107, 108, 100}));
    EXPECT_EQ(OP5_moveGroupIndex(group, 1), OP5_OK);
    EXPECT_EQ(typeList(s.root()), (std::vector<uint16_t>{107, 100, 108}));
    // Three groups have the places 0 to 2.
    EXPECT_EQ(OP5_moveGroupIndex(group, 3), OP5_E_RANGE);

    EXPECT_EQ(OP5_detachItem(s.root()), OP5_E_NOT_ALLOWED);
    // A detached item may still be deleted for good.
    EXPECT_EQ(OP5_detachItem(items[1]), OP5_OK);
    EXPECT_EQ(OP5_deleteItem(items[1]), OP5_OK);
    EXPECT_EQ(OP5_restoreItem(items[1]), OP5_E_DETACHED);
}

TEST(Op5ItemTest, GroupHandlesWalkTheirItems)
{
    Session s;
    OP5_appendItems(s.root(), 107, 2);
    OP5_GROUP group = OP5_getGroup(s.root(), 107);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(OP5_groupItemCount(group), 2u);
    EXPECT_EQ(OP5_groupItem(group, 1), OP5_getItem(s.root(), 107, 1));
    EXPECT_EQ(OP5_groupItem(group, 2), nullptr);
    EXPECT_EQ(OP5_itemParentGroup(OP5_groupItem(group, 0)), group);
    EXPECT_EQ(OP5_itemParentGroup(s.root()), nullptr);
    EXPECT_EQ(OP5_getGroup(s.root(), 100), nullptr);
}

TEST(Op5ItemTest, ChangeTidOfALoneItemKeepsTheGroupPlace)
{
    Session s;
    OP5_appendItems(s.root(), 101, 1);
    OP5_ITEM lone = append(s.root(), 102);
    OP5_appendItems(s.root(), 103, 1);
    // As the only item of its group, it passes its place in the order on to the new TID, so 120
    // stands where 102 stood.
    EXPECT_EQ(OP5_changeTid(lone, 120), OP5_OK);
    EXPECT_EQ(typeList(s.root()), (std::vector<uint16_t>{101, 120, 103}));
    EXPECT_EQ(OP5_getTid(lone, nullptr), 120);
    EXPECT_EQ(OP5_getItem(s.root(), 120, 0), lone);
    EXPECT_EQ(OP5_getItemCount(s.root(), 102), 0u);

    // Into an existing group: it moves to that group's end.
    OP5_appendItems(s.root(), 101, 1);
    // 101 already holds two items, so this one arrives at index 2, and the group it leaves drops
    // out of the list.
    EXPECT_EQ(OP5_changeTid(lone, 101), OP5_OK);
    EXPECT_EQ(typeList(s.root()), (std::vector<uint16_t>{101, 103}));
    int32_t index = -1;
    OP5_getTid(lone, &index);
    EXPECT_EQ(index, 2);

    // One of several: it leaves its group for the new one, appended last.
    EXPECT_EQ(OP5_changeTid(lone, 130), OP5_OK);
    // Group 101 still has two items and keeps its place, so the new group can't take it over and
    // goes last.
    EXPECT_EQ(typeList(s.root()), (std::vector<uint16_t>{101, 103, 130}));
    EXPECT_EQ(OP5_getItemCount(s.root(), 101), 2u);

    // Lone again, into a TID whose emptied group still exists.
    OP5_deleteItems(s.root(), 103);
    EXPECT_EQ(OP5_changeTid(lone, 103), OP5_OK);
    EXPECT_EQ(typeList(s.root()), (std::vector<uint16_t>{101, 103}));

    EXPECT_EQ(OP5_changeTid(lone, 0), OP5_E_NOT_ALLOWED);
    EXPECT_EQ(OP5_changeTid(s.root(), 5), OP5_E_NOT_ALLOWED);
    EXPECT_EQ(OP5_changeTid(lone, 103), OP5_OK);
}

TEST(Op5ItemTest, ChangeTidOfADetachedItemRestoresUnderTheNewTid)
{
    Session s;
    OP5_appendItems(s.root(), 101, 2);
    OP5_ITEM item = OP5_getItem(s.root(), 101, 0);
    OP5_detachItem(item);
    // While detached the item is not listed in a group; the new TID shows at the restore, which
    // places it in group 140 and leaves 101 with one item.
    EXPECT_EQ(OP5_changeTid(item, 140), OP5_OK);
    EXPECT_EQ(OP5_restoreItem(item), OP5_OK);
    EXPECT_EQ(OP5_getItem(s.root(), 140, 0), item);
    EXPECT_EQ(OP5_getItemCount(s.root(), 101), 1u);
}

TEST(Op5ItemTest, NestingIsLimited)
{
    Session s;
    OP5_ITEM item = s.root();
    // The loop makes 1024 levels below the root, the deepest that is allowed, so item ends as the
    // lowest one and the next append under it must fail.
    for (int depth = 0; depth < 1024; ++depth) {
        ASSERT_EQ(OP5_appendItems(item, 100, 1), OP5_OK);
        item = OP5_getItem(item, 100, 0);
    }
    EXPECT_EQ(OP5_appendItems(item, 100, 1), OP5_E_NOT_ALLOWED);
    // Deep trees are walked without recursion.
    EXPECT_EQ(OP5_deleteItem(OP5_getItem(s.root(), 100, 0)), OP5_OK);
    // The item checked here is 1023 levels below the one that was deleted.
    EXPECT_TRUE(OP5_isItemDetached(item));
}

TEST(Op5ItemTest, ClientPointerAndBookmarks)
{
    Session s;
    OP5_ITEM item = append(s.root(), 107);
    int node = 0;
    OP5_setClientPtr(item, &node);
    EXPECT_EQ(OP5_getClientPtr(item), &node);

    OP5_appendItems(s.root(), 107, 2);
    const int32_t first = OP5_createBookmark(item);
    const int32_t second = OP5_createBookmark(OP5_getItem(s.root(), 107, 2));
    EXPECT_NE(first, second);
    // Moves the bookmarked item from index 0 to 2; the bookmark follows the item and not its
    // position.
    OP5_moveItem(item, 2);
    EXPECT_EQ(OP5_getBookmark(s.handle(), first), item); // whatever moved
    EXPECT_EQ(OP5_removeBookmark(s.handle(), first), OP5_OK);
    EXPECT_EQ(OP5_getBookmark(s.handle(), first), nullptr);
    EXPECT_EQ(OP5_getBookmark(s.handle(), -1), nullptr);
    EXPECT_EQ(OP5_removeBookmark(s.handle(), 99), OP5_E_RANGE);
    EXPECT_EQ(OP5_createBookmark(nullptr), -1);
    EXPECT_GT(OP5_createBookmark(item), second); // numbers are not reused
}

// The client's byte stays on the item it was set on and nowhere else: a
// copy, a loaded document and the saved bytes know nothing of it.
TEST(Op5ItemTest, AnItemsMarkIsTheClientsAlone)
{
    Session s;
    OP5_ITEM item = append(s.root(), 107);
    OP5_ITEM other = append(s.root(), 107);
    setNumber<uint16_t>(item, 8000, 7);
    // The reference image is taken before a mark is set. Further down the copy is deleted and the
    // item moved back to index 0, because the images can only be equal byte for byte if the tree
    // is the same again.
    const std::vector<uint8_t> unmarked = image(s.handle());
    EXPECT_EQ(OP5_getItemMark(item), 0);
    OP5_setItemMark(item, 3);
    EXPECT_EQ(OP5_getItemMark(item), 3);
    EXPECT_EQ(OP5_getItemMark(other), 0);
    EXPECT_EQ(OP5_getItemMark(nullptr), 0);
    OP5_setItemMark(nullptr, 1);
    OP5_ITEM copy = OP5_copyItem(item, s.root());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(OP5_getItemMark(copy), 0);
    ASSERT_EQ(OP5_moveItem(item, 1), OP5_OK);
    EXPECT_EQ(OP5_getItemMark(item), 3);
    ASSERT_EQ(OP5_moveItem(item, 0), OP5_OK);
    EXPECT_EQ(OP5_deleteItem(copy), OP5_OK);
    EXPECT_EQ(image(s.handle()), unmarked);
    Session loaded;
    ASSERT_EQ(openImage(loaded.handle(), unmarked), OP5_OK);
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_EQ(OP5_getItemMark(OP5_getItem(loaded.root(), 107, i)), 0) << i;
}

TEST(Op5ItemTest, NamedChildrenStayFoundAfterMoves)
{
    Session s;
    for (const char* name : {"a", "b", "c"})
        OP5_setUtf8(append(s.root(), 107), kName, name);
    // Moving the last child to the front gives c, a, b, so b is now at index 2.
    OP5_moveItem(OP5_getItem(s.root(), 107, 2), 0);
    EXPECT_EQ(utf8(OP5_getItem(s.root(), 107, 0), kName), "c");
    EXPECT_EQ(utf8(OP5_getItem(s.root(), 107, 2), kName), "b");
}

// An edited item's lists start in runs the session keeps and move to the heap
// when they outgrow them: every size around those steps keeps its entries, in
// the session and through a saved image.
TEST(Op5ItemTest, ListsOfEveryLengthKeepTheirEntries)
{
    // count serves three times at once: as the number of groups, of children in each group and of
    // values on the parent, so 70 makes 70 groups with 4900 children.
    struct Case {
        uint32_t count;
        bool batch; // the children appended in one call, not one by one
    };
    for (const Case c : {Case{1, false}, Case{4, false}, Case{5, false}, Case{9, false}, Case{64, true},
                         Case{65, true}, Case{3, true}, Case{70, false}}) {
        SCOPED_TRACE(testing::Message() << c.count << (c.batch ? " in one batch" : " one by one"));
        Session s;
        OP5_ITEM parent = append(s.root(), 107);
        std::vector<uint16_t> tids;
        for (uint32_t g = 0; g < c.count; ++g) {
            const auto tid = static_cast<uint16_t>(200 + g);
            if (c.batch) {
                ASSERT_EQ(OP5_appendItems(parent, tid, c.count), OP5_OK);
            } else {
                for (uint32_t i = 0; i < c.count; ++i)
                    append(parent, tid);
            }
            tids.push_back(tid);
        }
        for (uint32_t v = 0; v < c.count; ++v)
            setNumber<uint32_t>(parent, static_cast<uint16_t>(3000 + v), v);
        // Each child's number tells its group and index apart from the others: TID 203 at index 2
        // holds 203002. The index stays below 1000, so two children can't share a number.
        for (uint16_t tid : tids)
            for (uint32_t i = 0; i < c.count; ++i)
                setNumber<uint32_t>(OP5_getItem(parent, tid, static_cast<int32_t>(i)), 3000, tid * 1000 + i);

        // An ASSERT in the lambda returns from the lambda only, so the check of the reopened
        // document still runs if the first one stops early.
        auto check = [&](OP5_ITEM item) {
            EXPECT_EQ(typeList(item), tids);
            ASSERT_EQ(valueList(item).size(), c.count);
            for (uint32_t v = 0; v < c.count; ++v)
                EXPECT_EQ(number<uint32_t>(item, static_cast<uint16_t>(3000 + v)), v);
            for (uint16_t tid : tids) {
                ASSERT_EQ(OP5_getItemCount(item, tid), c.count);
                expectIndexes(item, tid);
                for (uint32_t i = 0; i < c.count; ++i)
                    EXPECT_EQ(number<uint32_t>(OP5_getItem(item, tid, static_cast<int32_t>(i)), 3000),
                              tid * 1000 + i);
            }
        };
        check(parent);
        Session reopened;
        ASSERT_EQ(openImage(reopened.handle(), image(s.handle())), OP5_OK);
        check(OP5_getItem(reopened.root(), 107, 0));
    }
}

// A group emptied and filled again joins the order at its end, holding only
// its new items.
TEST(Op5ItemTest, AGroupEmptiedAndRefilledTakesItsItemsAgain)
{
    Session s;
    OP5_ITEM parent = append(s.root(), 107);
    OP5_appendItems(parent, 201, 3);
    OP5_appendItems(parent, 202, 2);
    EXPECT_EQ(OP5_deleteItems(parent, 201), OP5_OK);
    EXPECT_EQ(typeList(parent), (std::vector<uint16_t>{202}));
    EXPECT_EQ(OP5_appendItems(parent, 201, 6), OP5_OK);
    EXPECT_EQ(typeList(parent), (std::vector<uint16_t>{202, 201}));
    // Six and not nine: the three deleted items don't come back with the group.
    EXPECT_EQ(OP5_getItemCount(parent, 201), 6u);
    expectIndexes(parent, 201);
    expectIndexes(parent, 202);
}

} // namespace
