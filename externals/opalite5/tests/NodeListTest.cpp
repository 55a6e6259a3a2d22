// The lists of items and groups live in the session's runs: room a list
// leaves when it grows or goes is taken again, so editing for hours does not
// make the session hold more and more.

#include "NodeList.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace {

using op5::NodeList;
using op5::RunPool;

void* entry(uintptr_t n)
{
    return reinterpret_cast<void*>(n);
}

// Fills the lists one entry at a time, in turn, then checks and empties them.
void growAndGo(RunPool& runs, std::vector<NodeList<void*>>& lists, uintptr_t entries)
{
    for (uintptr_t n = 0; n < entries; ++n)
        for (NodeList<void*>& list : lists)
            list.push_back(runs, entry(n + 1));
    for (NodeList<void*>& list : lists) {
        ASSERT_EQ(list.size(), entries);
        for (uintptr_t n = 0; n < entries; ++n)
            ASSERT_EQ(list[n], entry(n + 1)) << "entry " << n;
        list.reset(runs);
    }
}

TEST(Op5NodeListTest, RoomGivenBackIsTakenAgainByTheNextLists)
{
    struct Case {
        size_t lists;
        uintptr_t entries;
    };
    for (const Case c : {Case{1, 1}, Case{1, 200}, Case{3, 70}, Case{16, 5000}}) {
        SCOPED_TRACE(testing::Message() << c.lists << " lists of " << c.entries);
        RunPool runs;
        std::vector<NodeList<void*>> lists(c.lists);
        growAndGo(runs, lists, c.entries);
        growAndGo(runs, lists, c.entries);
        const size_t held = runs.held();
        for (int round = 0; round < 2000 && !HasFatalFailure(); ++round)
            growAndGo(runs, lists, c.entries);
        EXPECT_EQ(runs.held(), held);
    }
}

TEST(Op5NodeListTest, RoomAskedOfAnyCountIsTakenAgain)
{
    // Pasting and undoing a block of rows asks for room of its own count.
    RunPool runs;
    std::vector<NodeList<void*>> lists(2);
    size_t held = 0;
    for (int round = 0; round < 2000; ++round) {
        for (size_t i = 0; i < lists.size(); ++i) {
            const size_t count = 100 + round % 7 + 20 * i;
            lists[i].reserve(runs, count);
            ASSERT_GE(lists[i].capacity(), count);
            lists[i].assign(runs, count, entry(i + 1));
        }
        for (size_t i = 0; i < lists.size(); ++i) {
            ASSERT_EQ(lists[i].back(), entry(i + 1));
            lists[i].reset(runs);
        }
        if (round == 0)
            held = runs.held();
    }
    EXPECT_EQ(runs.held(), held);
}

TEST(Op5NodeListTest, ARunTakenAgainIsLargeEnoughForWhatIsAsked)
{
    RunPool runs;
    NodeList<void*> big;
    big.reserve(runs, 1000); // its room goes back in the class of 8,000 bytes
    big.push_back(runs, entry(1));
    big.reset(runs);
    // Asks of the classes around it: each gets room for all it writes.
    for (const size_t entries : {size_t(1), size_t(500), size_t(511), size_t(512), size_t(1000), size_t(1024)}) {
        NodeList<void*> list;
        list.reserve(runs, entries);
        ASSERT_GE(list.capacity(), entries);
        for (uintptr_t n = 0; n < entries; ++n)
            list.push_back(runs, entry(n + 1));
        NodeList<void*> other;
        other.assign(runs, entries, entry(7));
        for (uintptr_t n = 0; n < entries; ++n)
            ASSERT_EQ(list[n], entry(n + 1)) << entries << " entries, entry " << n;
        list.reset(runs);
        other.reset(runs);
    }
}

} // namespace
