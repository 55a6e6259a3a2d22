/*
 * Checks item lists: runs of items that each begin with a two-byte count covering itself, closed
 * by a count of zero. The tests build such lists by hand as raw bytes and compare them with what
 * the Pidl class and the idList functions make of them. Much of the checking is about ownership:
 * which calls return a new list, which return a pointer into the given one, and who has to free
 * it. Null and the empty list are kept apart throughout.
 */
#include "zarn/os/Pidl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace zarn {
namespace {

// A raw list of items with the given byte counts (each count includes its own
// two bytes), filled with the item's index.
std::vector<uint8_t> rawList(const std::vector<uint16_t>& counts)
{
    // A count must be at least 2, because the copy below writes two bytes at the item's start. The
    // fill value is the index plus one, so the first item's data is not zero. rawList({6, 4})
    // gives 6 + 4 + 2 = 12 bytes.
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < counts.size(); ++i) {
        const size_t at = bytes.size();
        bytes.resize(at + counts[i], uint8_t(i + 1));
        std::memcpy(bytes.data() + at, &counts[i], 2);
    }
    // The terminator is a count of zero, and it is the whole list when there are no items.
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

TEST(PidlTest, AssignCopiesTheWholeListTerminatorIncluded)
{
    const std::vector<uint8_t> raw = rawList({20, 14});
    Pidl held;
    held.assign(raw.data());
    ASSERT_FALSE(held.isNull());
    EXPECT_NE(held.get(), raw.data());
    // The size covers the items and the terminator: 20 + 14 + 2 = 36. The view of the second item
    // leaves out its count field, so 14 becomes 12.
    EXPECT_EQ(held.size(), 36u);
    EXPECT_EQ(std::memcmp(held.get(), raw.data(), 36), 0);
    EXPECT_EQ(pidl::itemCount(held.get()), 2u);
    EXPECT_EQ(held.items()[1].size(), 12u);
}

TEST(PidlTest, AssigningNullFreesAndEmpties)
{
    const std::vector<uint8_t> raw = rawList({6});
    Pidl held(raw.data());
    held.assign(nullptr);
    EXPECT_TRUE(held.isNull());
    // A Pidl that holds nothing has size 0, while idListSize(nullptr) gives 2, the room an empty
    // list needs.
    EXPECT_EQ(held.size(), 0u);
}

TEST(PidlTest, SelfAssignmentKeepsTheList)
{
    Pidl held = Pidl::fromItems({"abc", "de"});
    const uint8_t* before = held.get();
    Pidl& same = held;
    held = same;
    // The argument is the very memory the object owns. Freeing the old list before copying would
    // read freed memory, and the unchanged pointer shows that neither happens.
    held.assign(held.get());
    EXPECT_EQ(held.get(), before);
    EXPECT_EQ(held.items(), (std::vector<std::string_view>{"abc", "de"}));
}

TEST(PidlTest, CopiesAreSeparateLists)
{
    Pidl a = Pidl::fromItems({"x"});
    Pidl b;
    b = a;
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a, b);
    // Freeing one list must leave the other readable, which would fail if the two shared memory.
    a.free();
    EXPECT_EQ(b.items(), (std::vector<std::string_view>{"x"}));
}

TEST(PidlTest, EmptyListAndNullDiffer)
{
    const Pidl empty = Pidl::fromItems({});
    EXPECT_EQ(empty.size(), 2u);
    // An empty list is a real two-byte list and does not equal null. withoutLast keeps the
    // difference: empty stays empty and null stays null.
    EXPECT_FALSE(empty == Pidl());
    EXPECT_EQ(empty.withoutLast(), empty);
    EXPECT_TRUE(Pidl().withoutLast().isNull());
    EXPECT_EQ(Pidl::fromItems({"a", "b"}).withoutLast(), Pidl::fromItems({"a"}));
    EXPECT_EQ(Pidl::fromItems({"a"}).withItem("b"), Pidl::fromItems({"a", "b"}));
}

TEST(PidlTest, ListFunctionsOnNullAndEmptyLists)
{
    const std::vector<uint8_t> empty = rawList({});
    EXPECT_EQ(idListSize(nullptr), 2u);
    EXPECT_EQ(idListSize(empty.data()), 2u);
    EXPECT_EQ(idListCount(nullptr), 0u);
    EXPECT_EQ(idListCount(empty.data()), 0u);
    EXPECT_FALSE(idListHasParent(nullptr));
    EXPECT_FALSE(idListHasParent(empty.data()));
    EXPECT_EQ(idListLast(nullptr), nullptr);
    // In an empty list the terminator stands in for the last item. idListNext does not step past
    // it either, so a walk cannot run off the end; idListNextOrNull tells the end by null instead.
    EXPECT_EQ(idListLast(empty.data()), empty.data());
    EXPECT_EQ(idListNext(empty.data()), empty.data());
    EXPECT_EQ(idListNextOrNull(empty.data()), nullptr);
    EXPECT_EQ(idListClone(nullptr), nullptr);
    EXPECT_EQ(idListParent(nullptr), nullptr);
    idListFree(nullptr);

    // Even the parent of an empty list is a newly allocated list, which the caller has to free.
    uint8_t* parent = idListParent(empty.data());
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(idListSize(parent), 2u);
    idListFree(parent);
}

TEST(PidlTest, ListFunctionsWalkCountAndCopy)
{
    // The items start at offsets 0, 6 and 10 and the terminator at 20, so the size is 22. The
    // pointer checks below use these offsets.
    const std::vector<uint8_t> raw = rawList({6, 4, 10});
    EXPECT_EQ(idListSize(raw.data()), 22u);
    EXPECT_EQ(idListCount(raw.data()), 3u);
    EXPECT_TRUE(idListHasParent(raw.data()));
    // A single item has no parent. The temporary list lives until the end of the statement, long
    // enough for the call.
    EXPECT_FALSE(idListHasParent(rawList({6}).data()));
    EXPECT_EQ(idListLast(raw.data()), raw.data() + 10);
    EXPECT_EQ(idListNext(raw.data()), raw.data() + 6);
    EXPECT_EQ(idListNextOrNull(raw.data() + 6), raw.data() + 10);
    // The step from the last item lands on the terminator at offset 20, where the OrNull form
    // gives null.
    EXPECT_EQ(idListNext(raw.data() + 10), raw.data() + 20);
    EXPECT_EQ(idListNextOrNull(raw.data() + 10), nullptr);

    // The clone is a new allocation. Adopting it hands it to the Pidl, so no idListFree follows
    // here.
    Pidl clone = Pidl::adopt(idListClone(raw.data()));
    ASSERT_FALSE(clone.isNull());
    EXPECT_NE(clone.get(), raw.data());
    EXPECT_EQ(clone, Pidl(raw.data()));

    Pidl parent = Pidl::adopt(idListParent(raw.data()));
    EXPECT_EQ(parent, Pidl(rawList({6, 4}).data()));
    EXPECT_EQ(idListSize(parent.get()), 12u);

    uint8_t* zeroed = idListAlloc(8);
    ASSERT_NE(zeroed, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(zeroed, zeroed + 8), std::vector<uint8_t>(8, 0));
    idListFree(zeroed);
}

TEST(PidlTest, CombineJoinsTheFirstWithoutItsTerminator)
{
    const std::vector<uint8_t> a = rawList({6}), b = rawList({4, 8}), empty = rawList({});
    struct Case {
        const uint8_t* first;
        const uint8_t* second;
        std::vector<uint8_t> expected;
    };
    // The expected bytes are the items of a without their terminator, then all of b: 6 + 14 = 20
    // bytes. A terminator left in the middle would hide b from anyone walking the list.
    const std::vector<uint8_t> ab = [&] {
        std::vector<uint8_t> bytes(a.begin(), a.end() - 2);
        bytes.insert(bytes.end(), b.begin(), b.end());
        return bytes;
    }();
    const Case cases[] = {
        {a.data(), b.data(), ab},
        {nullptr, b.data(), b},
        {empty.data(), b.data(), b},
        {a.data(), empty.data(), a},
        {a.data(), nullptr, a},
    };
    for (const Case& c : cases) {
        Pidl combined = Pidl::adopt(idListCombine(c.first, c.second));
        ASSERT_FALSE(combined.isNull());
        EXPECT_EQ(std::vector<uint8_t>(combined.get(), combined.get() + combined.size()), c.expected);
    }
    // Two nulls give null, whereas one null beside a list gives a copy of that list.
    EXPECT_EQ(idListCombine(nullptr, nullptr), nullptr);
}

TEST(PidlTest, ReleaseHandsTheListOver)
{
    Pidl held = Pidl::fromItems({"a"});
    const uint8_t* before = held.get();
    // The object lets go without freeing or copying, so the pointer is the same as before and the
    // caller must now free it.
    uint8_t* list = held.release();
    EXPECT_TRUE(held.isNull());
    EXPECT_EQ(list, before);
    idListFree(list);
}

} // namespace
} // namespace zarn
