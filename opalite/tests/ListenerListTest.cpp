/*
 * Checks that a listener list calls its listeners in the order they were added, and what happens
 * when a listener adds or removes others, or itself, during a pass. callOrder() runs one pass and
 * returns the ids as they were called, while the onCall hooks of the probes change the list from
 * inside. The parameterized tests repeat this for four list lengths, and further tests go through
 * the steps of a list with one entry. followAPlainList() compares the list with a vector after
 * long runs of pseudo-random changes.
 */
#include <opalite/ListenerList.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <utility>
#include <vector>

namespace {

// The tests register probes by address, so a probe has to stay where it is while the list may call
// it. An empty onCall means that the call is just recorded.
struct Probe {
    int id = 0;
    std::function<void(Probe&)> onCall;
};

using List = Opalite5::ListenerList<Probe>;

std::vector<int> callOrder(List& list)
{
    std::vector<int> order;
    list.forEach([&](Probe& p) {
        // Recorded before the hook runs, so a probe that leaves during its own call still appears.
        // A nested callOrder() fills its own vector.
        order.push_back(p.id);
        if (p.onCall)
            p.onCall(p);
    });
    return order;
}

// The probe's call does `act` in its first call alone. It keeps a flag rather
// than clearing its own onCall, which would destroy what it still uses.
void actOnce(Probe& probe, std::function<void(Probe&)> act)
{
    // The flag is set before act runs. A probe that adds itself again is called once more in the
    // same pass, and that second call must do nothing or the pass would never end.
    probe.onCall = [act = std::move(act), acted = false](Probe& self) mutable {
        if (!std::exchange(acted, true))
            act(self);
    };
}

// The end is excluded: idsFrom(1, 4) gives {1, 2, 3}, and equal bounds give an empty vector.
std::vector<int> idsFrom(int first, int last)
{
    std::vector<int> ids;
    for (int i = first; i < last; ++i)
        ids.push_back(i);
    return ids;
}

// Short lists are scanned, long ones looked up: both behave alike.
class ListenerListTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        // Sized once, before any address is handed out, since growing the vector later would leave
        // the list with dangling pointers. The four extra probes stay unregistered for tests that
        // need a newcomer or a stranger.
        probes_.resize(size_t(GetParam()) + 4);
        for (size_t i = 0; i < probes_.size(); ++i)
            probes_[i].id = int(i);
        for (int i = 0; i < GetParam(); ++i)
            list_.add(&probes_[size_t(i)]);
    }

    Probe& probe(int i) { return probes_[size_t(i)]; }

    std::vector<Probe> probes_;
    List list_;
};

TEST_P(ListenerListTest, CallsInRegistrationOrderOnceEach)
{
    // Adding a listener that is already there, or null, changes neither the order nor the number
    // of calls.
    list_.add(&probe(0));
    list_.add(&probe(GetParam() - 1));
    list_.add(nullptr);
    EXPECT_EQ(callOrder(list_), idsFrom(0, GetParam()));
}

TEST_P(ListenerListTest, RemovedAtRestIsGoneAndComesBackLast)
{
    // With three listeners the order goes from {0, 1, 2} to {0, 2}, and to {0, 2, 1} once probe 1
    // is back.
    list_.remove(&probe(1));
    list_.remove(&probe(GetParam() + 2)); // never added
    std::vector<int> expected = idsFrom(0, GetParam());
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(callOrder(list_), expected);
    list_.add(&probe(1));
    expected.push_back(1);
    EXPECT_EQ(callOrder(list_), expected);
}

TEST_P(ListenerListTest, RemovedDuringACallIsSkippedAtOnce)
{
    const int last = GetParam() - 1;
    probe(0).onCall = [&](Probe&) { list_.remove(&probe(last)); };
    std::vector<int> expected = idsFrom(0, last);
    EXPECT_EQ(callOrder(list_), expected);
    // The second pass runs without the hook, so it shows that the removal lasts and was not just a
    // skip in the first pass.
    probe(0).onCall = nullptr;
    EXPECT_EQ(callOrder(list_), expected);
}

TEST_P(ListenerListTest, ListenerLeavingItselfAndComingBackIsCalledAgainAtTheEnd)
{
    actOnce(probe(0), [&](Probe& self) {
        list_.remove(&self);
        list_.add(&self);
    });
    // With three listeners this pass is {0, 1, 2, 0} and the next one {1, 2, 0}: coming back means
    // a new place at the end.
    std::vector<int> expected = idsFrom(0, GetParam());
    expected.push_back(0);
    EXPECT_EQ(callOrder(list_), expected);
    expected.erase(expected.begin());
    EXPECT_EQ(callOrder(list_), expected);
}

TEST_P(ListenerListTest, AddedDuringACallIsCalledInTheSamePass)
{
    const int added = GetParam();
    actOnce(probe(0), [&](Probe&) {
        list_.add(&probe(added));
        list_.add(&probe(1)); // already there: stays in its place
    });
    EXPECT_EQ(callOrder(list_), idsFrom(0, added + 1));
}

TEST_P(ListenerListTest, RemovalInANestedCallHoldsUntilTheOutermostEnds)
{
    const int last = GetParam() - 1;
    actOnce(probe(1), [&](Probe&) {
        list_.remove(&probe(0));
        // The inner pass skips what was removed; the outer one goes on where it was.
        EXPECT_EQ(callOrder(list_), idsFrom(1, last + 1));
        list_.remove(&probe(last));
    });
    // With three listeners the outer pass gives {0, 1}, as probe 0 was called before it was
    // removed and probe 2 was removed before its turn; the pass after it gives {1}.
    EXPECT_EQ(callOrder(list_), idsFrom(0, last));
    EXPECT_EQ(callOrder(list_), idsFrom(1, last));
}

TEST_P(ListenerListTest, EmptyOnceEveryListenerLeft)
{
    EXPECT_FALSE(list_.empty());
    probe(0).onCall = [&](Probe&) {
        for (int i = 0; i < GetParam(); ++i)
            list_.remove(&probe(i));
        // empty() has to tell the truth while the pass is still running, not just after it.
        EXPECT_TRUE(list_.empty());
    };
    EXPECT_EQ(callOrder(list_), std::vector<int>{0});
    EXPECT_TRUE(list_.empty());
    list_.add(&probe(2));
    EXPECT_FALSE(list_.empty());
    EXPECT_EQ(callOrder(list_), std::vector<int>{2});
}

// Many adds and removes in any order leave the order a plain list would have.
void followAPlainList(List& list, std::vector<Probe>& probes, std::vector<int> plain, uint32_t seed, int checkEvery)
{
    std::mt19937 random{seed};
    std::uniform_int_distribution<int> pick(0, int(probes.size()) - 1);
    for (int step = 0; step < 2000; ++step) {
        const int id = pick(random);
        const auto at = std::find(plain.begin(), plain.end(), id);
        // Every third step adds, even an id that is present, which must keep its place. Other
        // steps remove a present id and add an absent one.
        if (step % 3 == 0 || at == plain.end()) {
            list.add(&probes[size_t(id)]);
            if (at == plain.end())
                plain.push_back(id);
        } else {
            list.remove(&probes[size_t(id)]);
            plain.erase(at);
        }
        // A large checkEvery lets many changes pile up between two passes, while 1 runs a pass
        // after each change. empty() is compared at every step.
        if (step % checkEvery == 0) {
            ASSERT_EQ(callOrder(list), plain) << "after step " << step;
        }
        ASSERT_EQ(list.empty(), plain.empty());
    }
    EXPECT_EQ(callOrder(list), plain);
}

TEST_P(ListenerListTest, KeepsTheOrderOfAPlainListThroughManyChanges)
{
    followAPlainList(list_, probes_, idsFrom(0, GetParam()), uint32_t(GetParam()), 97);
}

// Three is the smallest length at which the first, second and last probe used by the tests are
// different ones.
INSTANTIATE_TEST_SUITE_P(Sizes, ListenerListTest, ::testing::Values(3, 16, 17, 200));

// A list of one keeps it inline: what it does when that one leaves, comes
// back or brings another during its own call is what a longer list does.
TEST(ListenerListOfOneTest, OneLeavingItselfAndComingBackDuringItsCallIsCalledAgain)
{
    Probe only{0, {}};
    List list;
    list.add(&only);
    actOnce(only, [&](Probe& self) {
        list.remove(&self);
        EXPECT_TRUE(list.empty());
        list.add(&self);
    });
    EXPECT_EQ(callOrder(list), (std::vector<int>{0, 0}));
    EXPECT_EQ(callOrder(list), std::vector<int>{0});
}

TEST(ListenerListOfOneTest, AddedDuringTheCallOfTheOnlyOneIsCalledInTheSamePass)
{
    Probe first{0, {}};
    Probe second{1, {}};
    List list;
    list.add(&first);
    actOnce(first, [&](Probe& self) {
        list.add(&second);
        // The probe is still registered, so adding it again has no effect and it is not called a
        // second time.
        list.add(&self);
    });
    EXPECT_EQ(callOrder(list), (std::vector<int>{0, 1}));
    list.remove(&first);
    EXPECT_EQ(callOrder(list), std::vector<int>{1});
    list.add(&first);
    EXPECT_EQ(callOrder(list), (std::vector<int>{1, 0}));
}

TEST(ListenerListOfOneTest, OneThatLeftDuringItsCallIsFollowedInThatPassByWhatItAdded)
{
    Probe first{0, {}};
    Probe later{1, {}};
    List list;
    list.add(&first);
    actOnce(first, [&](Probe& self) {
        list.remove(&self);
        // The nested pass finds nobody, since the one listener has just left. The listener added
        // after it is still reached by the outer pass.
        EXPECT_TRUE(callOrder(list).empty());
        list.add(&later);
    });
    EXPECT_EQ(callOrder(list), (std::vector<int>{0, 1}));
    EXPECT_EQ(callOrder(list), std::vector<int>{1});
    list.remove(&later);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(callOrder(list).empty());
}

// Two probes: the list goes between none, one inline and two at every few steps.
TEST(ListenerListOfOneTest, KeepsTheOrderOfAPlainListGoingBetweenNoneOneAndTwo)
{
    std::vector<Probe> probes{{0, {}}, {1, {}}};
    List list;
    followAPlainList(list, probes, {}, 7u, 1);
}

} // namespace
