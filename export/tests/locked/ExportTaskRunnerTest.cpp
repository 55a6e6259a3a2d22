#include <export/locked/ExportTaskRunner.h>

#include "zarn/base/Exception.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>

namespace {

ExportTaskRunner::State waitForEnd(ExportTaskRunner& runner)
{
    while (runner.poll() == ExportTaskRunner::State::Running)
        std::this_thread::yield();
    return runner.state();
}

TEST(ExportTaskRunnerTest, ResultOfTheJob)
{
    ExportTaskRunner runner;
    EXPECT_EQ(runner.state(), ExportTaskRunner::State::Idle);
    runner.start([] { return 3; });
    EXPECT_EQ(waitForEnd(runner), ExportTaskRunner::State::Finished);
    EXPECT_EQ(runner.runState(), 3);
}

struct FailureCase {
    const char* name;
    std::function<int()> job;
    std::u16string text;
};

TEST(ExportTaskRunnerTest, AJobsExceptionBecomesItsFailureText)
{
    const FailureCase cases[] = {
        {"zarn exception", []() -> int { throw zarn::Exception(zarn::String(u"Export failed: disk")); },
         u"Export failed: disk"},
        {"standard exception in UTF-8", []() -> int { throw std::runtime_error("Gr\xC3\xBC\xC3\x9F" "e"); },
         u"Gr\u00fc\u00dfe"},
        {"anything else", []() -> int { throw 42; }, u"Unspecified Exception"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExportTaskRunner runner;
        runner.start(c.job);
        EXPECT_EQ(waitForEnd(runner), ExportTaskRunner::State::Failed);
        EXPECT_EQ(std::u16string(runner.failure()), c.text);
        EXPECT_NE(runner.runState(), ExportTaskRunner::kRunning);
    }
}

TEST(ExportTaskRunnerTest, StartingASecondJobDoesNotWaitForTheFirst)
{
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    ExportTaskRunner runner;
    std::atomic<bool> firstDone{false};
    runner.start([gate, &firstDone] {
        // Bounded, so that a runner that waits here fails instead of hanging.
        gate.wait_for(std::chrono::seconds(30));
        firstDone = true;
        return 7;
    });
    runner.start([] { return 3; });
    EXPECT_FALSE(firstDone.load());
    EXPECT_EQ(runner.retiredCount(), 1u);
    EXPECT_EQ(waitForEnd(runner), ExportTaskRunner::State::Finished);
    EXPECT_EQ(runner.runState(), 3);
    release.set_value();
}

} // namespace
