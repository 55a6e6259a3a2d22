/*
 * Pins how TaskProgressHandler registers records, stores progress in whole thousandths and counts
 * changes, all read back through snapshots. Both counters start at 1: listChanges rises with each
 * create and each remove of a record, progressChanges with progress written to one. Steps form a
 * chain through their parent pointers, and rollUp works out one step's value and carries it up to
 * the outermost step, which holds the record. Tests with a handler of their own can expect exact
 * counts, while the one on the process-wide handler compares differences.
 */
#include "qmr/limits/TaskProgress.h"

#include <gtest/gtest.h>

#include <barrier>
#include <thread>

namespace qmr {
namespace {

TEST(TaskProgressTest, RecordsAreNumberedFromZeroAndStartUnknown)
{
    TaskProgressHandler handler;
    const TaskProgressHandler::Snapshot before = handler.snapshot();
    EXPECT_TRUE(before.records.empty());
    EXPECT_EQ(before.listChanges, 1);
    EXPECT_EQ(before.progressChanges, 1);

    const TaskProgressInfo::Ptr first = handler.create(u"Calculate Limits: Speed");
    const TaskProgressInfo::Ptr second = handler.create(u"Calculate Limits: RPM");
    EXPECT_EQ(first->id(), 0);
    EXPECT_EQ(second->id(), 1);
    EXPECT_EQ(first->name(), u"Calculate Limits: Speed");
    EXPECT_EQ(first->progress(), TaskProgressInfo::kUnknown);
    EXPECT_EQ(first->progress(), -1);

    const TaskProgressHandler::Snapshot after = handler.snapshot();
    ASSERT_EQ(after.records.size(), 2u);
    EXPECT_EQ(after.records[0], first);
    EXPECT_EQ(after.records[1], second);
    // The starting 1 plus two creates. Registering a record leaves the progress count alone, since
    // its progress is still unknown.
    EXPECT_EQ(after.listChanges, 3);
    EXPECT_EQ(after.progressChanges, 1);
}

struct ProgressCase {
    double fraction;
    int32_t stored;
};

class TaskProgressSetTest : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<ProgressCase>& cases();
    static const ProgressCase& row() { return cases()[GetParam()]; }
};

TEST_P(TaskProgressSetTest, StoresThousandthsOrUnknown)
{
    TaskProgressHandler handler;
    TaskProgressStep step;
    step.info = handler.create(u"task");
    handler.setProgress(step, row().fraction);
    EXPECT_EQ(step.info->progress(), row().stored);
    // The row with -0.1 stores the -1 that was there already and still counts, so setProgress
    // counts each call, whereas rollUp counts only a changed value.
    EXPECT_EQ(handler.snapshot().progressChanges, 2);
}

const std::vector<ProgressCase>& TaskProgressSetTest::cases()
{
    // Thousandths are cut, not rounded: 0.0019 is 1.9 thousandths and stores 1. A negative
    // fraction stores -1 for unknown, while 0.0 stores a real 0. The table is built on the first
    // call, so it is filled whether registration or a test asks first.
    static const std::vector<ProgressCase> cases{
        ProgressCase{0.5, 500},
        ProgressCase{1.0, 1000},
        ProgressCase{-0.1, -1},
        ProgressCase{0.0, 0},
        ProgressCase{0.0019, 1}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Fractions, TaskProgressSetTest,
                         ::testing::Range<std::size_t>(0, TaskProgressSetTest::cases().size()));

TEST(TaskProgressTest, RollUpOnTheOutermostStepReportsOnlyChanges)
{
    TaskProgressHandler handler;
    TaskProgressStep step;
    step.info = handler.create(u"task");
    // One of four steps done and half of the next: 1 * 1000 / 4 + 500 * 1000 / (4 * 1000) = 250 +
    // 125.
    handler.rollUp(step, 1, 4, 500, 1000);
    EXPECT_EQ(step.perMille, 375);
    EXPECT_EQ(step.info->progress(), 375);
    EXPECT_EQ(handler.snapshot().progressChanges, 2);

    handler.rollUp(step, 1, 4, 500, 1000);
    EXPECT_EQ(handler.snapshot().progressChanges, 2);
}

TEST(TaskProgressTest, RollUpWithoutStepsOrScaleIsZero)
{
    TaskProgressHandler handler;
    TaskProgressStep step;
    step.info = handler.create(u"task");
    // The step starts away from 0, so the 0 expected below has to come from the call. A step count
    // of 0 and a scale of 0 would both be divisors, and each gives 0 instead.
    step.perMille = 200;
    handler.rollUp(step, 1, 0, 500, 1000);
    EXPECT_EQ(step.info->progress(), 0);
    handler.setProgress(step, 0.7);
    step.perMille = 700;
    handler.rollUp(step, 1, 4, 500, 0);
    EXPECT_EQ(step.perMille, 0);
    EXPECT_EQ(step.info->progress(), 0);
}

TEST(TaskProgressTest, RollUpCarriesNestedStepsToTheOutermost)
{
    TaskProgressHandler handler;
    TaskProgressStep outer;
    outer.info = handler.create(u"task");
    // The inner step is the third of four of the outer one.
    TaskProgressStep inner;
    inner.parent = &outer;
    inner.stepIndex = 2;
    inner.stepCount = 4;
    // Half of the inner step's second of two parts: inner 500 + 250; one
    // level up the scale grows by the inner step's part count:
    // 750 * 1000 / (4 * 2000) + 2 * 1000 / 4.
    handler.rollUp(inner, 1, 2, 500, 1000);
    EXPECT_EQ(inner.perMille, 750);
    // In whole numbers 750000 / 8000 is 93, the remainder dropped, and 93 + 500 gives 593.
    EXPECT_EQ(outer.perMille, 593);
    EXPECT_EQ(outer.info->progress(), 593);
    // Only the outermost step needs a record; rolling up must neither require nor create one on an
    // inner step.
    EXPECT_EQ(inner.info, nullptr);
}

TEST(TaskProgressTest, RemoveDropsEveryEntryOfTheRecordAndCounts)
{
    TaskProgressHandler handler;
    const TaskProgressInfo::Ptr a = handler.create(u"a");
    const TaskProgressInfo::Ptr b = handler.create(u"b");
    const TaskProgressInfo::Ptr c = handler.create(u"c");
    handler.remove(b);
    TaskProgressHandler::Snapshot s = handler.snapshot();
    ASSERT_EQ(s.records.size(), 2u);
    EXPECT_EQ(s.records[0], a);
    EXPECT_EQ(s.records[1], c);
    // The starting 1, three creates and one remove.
    EXPECT_EQ(s.listChanges, 5);

    // A null record is ignored and, unlike an unregistered one, not counted.
    handler.remove(TaskProgressInfo::Ptr());
    EXPECT_EQ(handler.snapshot().listChanges, 5);

    // Not registered here: the list stays, the change still counts.
    TaskProgressHandler other;
    const TaskProgressInfo::Ptr stranger = other.create(u"elsewhere");
    handler.remove(stranger);
    s = handler.snapshot();
    EXPECT_EQ(s.records.size(), 2u);
    EXPECT_EQ(s.listChanges, 6);
}

TEST(TaskProgressTest, TheProcessHandlerServesTheRecordsAndSteps)
{
    TaskProgressHandler& handler = TaskProgressHandler::instance();
    const int32_t listChanges = handler.snapshot().listChanges;
    TaskProgressStep step;
    step.info = TaskProgressInfo::create(u"Calculate Limits: Speed");
    const TaskProgressInfo::Ptr next = TaskProgressInfo::create(u"next");
    // The process-wide handler may have given out ids before this test, so only the distance
    // between two ids is fixed.
    EXPECT_EQ(next->id(), step.info->id() + 1);
    step.setProgress(0.25);
    EXPECT_EQ(step.info->progress(), 250);
    step.rollUp(3, 4, 0, 1);
    EXPECT_EQ(step.info->progress(), 750);
    TaskProgressInfo::remove(step.info);
    TaskProgressInfo::remove(next);
    const TaskProgressHandler::Snapshot s = handler.snapshot();
    // This holds as long as whatever else in the process uses the shared handler removes the
    // records it registers.
    EXPECT_TRUE(s.records.empty());
    EXPECT_NE(s.listChanges, 0);
    // Two creates and two removes make 4. The subtraction is unsigned because wrapping is defined
    // there, while a signed one could overflow near the end of the range.
    EXPECT_EQ(int32_t(uint32_t(s.listChanges) - uint32_t(listChanges)), 4);
}

TEST(TaskProgressTest, ThreadsRegisterAndRemoveWithoutLosingCounts)
{
    TaskProgressHandler handler;
    constexpr int kPerThread = 200;
    // The barrier lets both threads enter their loops together, so that their calls overlap.
    std::barrier start(2);
    auto work = [&] {
        start.arrive_and_wait();
        for (int i = 0; i < kPerThread; ++i) {
            TaskProgressStep step;
            step.info = handler.create(u"t");
            handler.setProgress(step, 0.5);
            handler.remove(step.info);
        }
    };
    std::thread one(work);
    std::thread two(work);
    one.join();
    two.join();
    const TaskProgressHandler::Snapshot s = handler.snapshot();
    EXPECT_TRUE(s.records.empty());
    // Each of the 2 * 200 rounds changes the list twice, by create and remove, and the progress
    // once. A lost update would leave a count short.
    EXPECT_EQ(s.listChanges, 1 + 4 * kPerThread);
    EXPECT_EQ(s.progressChanges, 1 + 2 * kPerThread);
}

} // namespace
} // namespace qmr
