#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "zarncom/calibration/MetaObjectListener.h"

namespace zarncom {
namespace {

struct Counter {
    int fired = 0;
    static void count(void* context, MetaObject*) { ++static_cast<Counter*>(context)->fired; }
};

struct Node {
    Counter counter;
    zarn::RefCountedGuardedPtr<MetaObjectListener> listener{new MetaObjectListener()};
    Node() { listener->setCallback(&Counter::count, &counter); }
};

TEST(MetaObjectListener, FiresDependentsDepthFirst)
{
    Node a, b, c;
    b.listener->dependOn(*a.listener);
    c.listener->dependOn(*b.listener);
    a.listener->fire();
    EXPECT_EQ(a.counter.fired, 1);
    EXPECT_EQ(b.counter.fired, 1);
    EXPECT_EQ(c.counter.fired, 1);
}

TEST(MetaObjectListener, ACycleFiresEachNodeOnce)
{
    Node a, b, c;
    b.listener->dependOn(*a.listener);
    c.listener->dependOn(*b.listener);
    a.listener->dependOn(*c.listener);
    a.listener->dependOn(*a.listener);
    a.listener->fire();
    EXPECT_EQ(a.counter.fired, 1);
    EXPECT_EQ(b.counter.fired, 1);
    EXPECT_EQ(c.counter.fired, 1);
}

TEST(MetaObjectListener, ADestroyedDependentIsSkippedAndUnlinked)
{
    Node a, b;
    auto gone = std::make_unique<Node>();
    gone->listener->dependOn(*a.listener);
    b.listener->dependOn(*a.listener);
    EXPECT_EQ(a.listener->dependentCount(), 2u);
    gone.reset();
    EXPECT_EQ(a.listener->dependentCount(), 1u);
    a.listener->fire();
    EXPECT_EQ(b.counter.fired, 1);
}

TEST(MetaObjectListener, DestroyingLeavesItsSourcesWithoutIt)
{
    Node a, b;
    auto c = std::make_unique<Node>();
    c->listener->dependOn(*a.listener);
    c->listener->dependOn(*b.listener);
    c.reset();
    EXPECT_EQ(a.listener->dependentCount(), 0u);
    EXPECT_EQ(b.listener->dependentCount(), 0u);
}

TEST(MetaObjectListener, WithoutTargetOrCallbackItOnlyPassesOn)
{
    zarn::RefCountedGuardedPtr<MetaObjectListener> bare(new MetaObjectListener());
    Node b;
    b.listener->dependOn(*bare);
    bare->fire();
    EXPECT_EQ(b.counter.fired, 1);
}

TEST(MetaObjectListener, ChangesThatTouchItsRangesFireOnce)
{
    Node a;
    a.listener->ranges().insert({0x100, 4, 0});
    const std::vector<ChangeDetail> changes = {DataRef(0x10, 1), DataRef(0x104, 1), DataRef(0x101, 1),
                                               DataRef(0x102, 2)};
    a.listener->onChanges(changes);
    EXPECT_EQ(a.counter.fired, 1);
    a.listener->onChanges({DataRef(0x100, 1, 1)});
    EXPECT_EQ(a.counter.fired, 1) << "another address space";
}

} // namespace
} // namespace zarncom
