/*
 * Checks the order in which a RunnableThread runs, delegates and deletes what is posted to it.
 * Note writes its run and its destruction into a shared Journal, and PrefixDelegate writes there
 * when it executes a Note in place of run(). Each test posts notes, lets the worker drain or drops
 * the queue, and compares the whole journal, so a missing, repeated or misplaced step shows up.
 */
#include "zarn/thread/RunnableThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using zarn::Runnable;
using zarn::RunnableDelegate;
using zarn::RunnableThread;

class Journal {
public:
    void add(std::string entry)
    {
        // The worker thread adds entries while the test thread may read them, so both sides lock,
        // and entries() hands out a copy.
        std::lock_guard lock(mutex_);
        entries_.push_back(std::move(entry));
    }
    std::vector<std::string> entries() const
    {
        std::lock_guard lock(mutex_);
        return entries_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> entries_;
};

class Note : public Runnable {
public:
    Note(Journal& journal, std::string name, RunnableDelegate* delegate = nullptr)
        : Runnable(delegate), journal_(journal), name_(std::move(name))
    {
    }
    // Journalling the destruction makes ownership visible. The journal is held by reference and
    // must outlive every note.
    ~Note() override { journal_.add("delete " + name_); }
    void run() override { journal_.add("run " + name_); }
    const std::string& name() const { return name_; }

private:
    Journal& journal_;
    std::string name_;
};

class PrefixDelegate : public RunnableDelegate {
public:
    explicit PrefixDelegate(Journal& journal) : journal_(journal) {}
    bool accepts(const Runnable& runnable) const override
    {
        // The cast holds because only Note objects are given this delegate.
        return static_cast<const Note&>(runnable).name().starts_with("d");
    }
    void execute(Runnable& runnable) override { journal_.add("delegate " + static_cast<Note&>(runnable).name()); }

private:
    Journal& journal_;
};

TEST(RunnableThreadTest, RunsRunnablesInOrderAndDeletesTheOwnedOnes)
{
    Journal journal;
    Note kept(journal, "kept");
    {
        RunnableThread worker;
        worker.start();
        worker.post(std::make_unique<Note>(journal, "a"));
        worker.post(kept);
        worker.post(std::make_unique<Note>(journal, "b"));
        worker.waitUntilEmpty();
        // Each owned note is deleted before the next one runs, and "delete b" is already there
        // when waitUntilEmpty() returns. "kept" was posted by reference, so the worker does not
        // delete it.
        EXPECT_EQ(journal.entries(), (std::vector<std::string>{"run a", "delete a", "run kept", "run b", "delete b"}));
    }
}

TEST(RunnableThreadTest, ADelegateThatAcceptsExecutesInsteadOfRun)
{
    Journal journal;
    PrefixDelegate delegate(journal);
    RunnableThread worker;
    worker.start();
    worker.post(std::make_unique<Note>(journal, "delegated", &delegate));
    // "x" does not start with "d", so accepts() returns false and the note's own run() is used.
    worker.post(std::make_unique<Note>(journal, "x", &delegate));
    worker.waitUntilEmpty();
    EXPECT_EQ(journal.entries(),
              (std::vector<std::string>{"delegate delegated", "delete delegated", "run x", "delete x"}));
}

TEST(RunnableThreadTest, DestroyingDropsPendingRunnablesWithoutRunningThem)
{
    Journal journal;
    {
        RunnableThread worker;
        // The worker is never started, so the note is still queued when the destructor runs.
        worker.post(std::make_unique<Note>(journal, "never"));
        EXPECT_EQ(worker.pendingCount(), 1u);
    }
    EXPECT_EQ(journal.entries(), (std::vector<std::string>{"delete never"}));
}

TEST(RunnableThreadTest, StopEndsTheLoopAndStartRunsItAgain)
{
    Journal journal;
    RunnableThread worker;
    worker.start();
    worker.stop();
    EXPECT_FALSE(worker.isRunning());
    // A note posted after stop() stays queued until the next start() picks it up.
    worker.post(std::make_unique<Note>(journal, "later"));
    EXPECT_EQ(worker.pendingCount(), 1u);
    worker.start();
    worker.waitUntilEmpty();
    EXPECT_EQ(journal.entries(), (std::vector<std::string>{"run later", "delete later"}));
}

TEST(RunnableThreadTest, ClearDropsWhatHasNotStarted)
{
    Journal journal;
    RunnableThread worker;
    worker.post(std::make_unique<Note>(journal, "one"));
    worker.post(std::make_unique<Note>(journal, "two"));
    worker.clear();
    EXPECT_EQ(worker.pendingCount(), 0u);
    EXPECT_EQ(journal.entries(), (std::vector<std::string>{"delete one", "delete two"}));
}

} // namespace
