// The window tests' GLib log writer (zarn/testing/GlibLogWatch.h): a critical
// or a warning that GTK logs fails the running test with its text and the
// calls that led to it, also one logged on another thread, which fails the
// test it came in and no later one; a test program whose test provokes one
// ends in failure, and a child program's output is read for the same faults.

#include <gtk/gtk.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "zarn/testing/GlibLogWatch.h"
#include "zarn/testing/GtkCriticalCounter.h"
#include "zarn/testing/ToolkitPlacement.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

extern char** environ;

namespace {

class GlibLogWatchTest : public zarn::test::WxAppTest<> {};

// A check box squeezed below the room its box and text need, as a sizer of
// ours once gave it: GTK refuses the allocation with a critical.
void squeezeACheckBox()
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("squeezed"), wxDefaultPosition, wxSize(300, 200));
    auto* box = new wxCheckBox(frame, wxID_ANY, wxS("Termination Resistor"));
    frame->Show();
    zarn::test::drainEvents();
    box->SetSize(0, 0, box->GetBestSize().x / 3, box->GetBestSize().y);
    zarn::test::waitUntil([box] { return box->IsShownOnScreen(); });
    // GTK allocates on its frame clock: the next layout pass gives the box
    // its squeezed size.
    if (!zarn::test::waitForToolkitLayout(*box))
        ADD_FAILURE() << "GTK ran no layout pass over the squeezed box";
    frame->Destroy();
    zarn::test::drainEvents();
}

// A field squeezed below the room its frame and padding take: GTK draws it
// all the same, and warns.
void squeezeAField()
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("squeezed"), wxDefaultPosition, wxSize(300, 200));
    auto* field = new wxTextCtrl(frame, wxID_ANY, wxS("Oil Temp"));
    frame->Show();
    zarn::test::drainEvents();
    field->SetSize(0, 0, 4, field->GetBestSize().y);
    zarn::test::waitUntil([field] { return field->IsShownOnScreen(); });
    if (!zarn::test::waitForToolkitLayout(*field))
        ADD_FAILURE() << "GTK ran no layout pass over the squeezed field";
    frame->Destroy();
    zarn::test::drainEvents();
}

TEST_F(GlibLogWatchTest, ACriticalFailsTheRunningTestWithItsTextAndCalls)
{
    EXPECT_NONFATAL_FAILURE(gtk_widget_get_scale_factor(nullptr),
                            "Gtk-CRITICAL: gtk_widget_get_scale_factor: assertion 'GTK_IS_WIDGET (widget)' failed");
    // The calls are the program's own, out to the test runner, by name.
    EXPECT_NONFATAL_FAILURE(gtk_widget_get_scale_factor(nullptr), "(testing::Test::Run()+");
    EXPECT_NONFATAL_FAILURE(squeezeACheckBox(), "assertion 'size >= 0' failed");
}

// GTK making do with a call it was wrongly given fails the test as its
// refusal does.
TEST_F(GlibLogWatchTest, AWarningFailsTheRunningTestAsACriticalDoes)
{
    EXPECT_NONFATAL_FAILURE(squeezeAField(), "Gtk-WARNING: Negative content width");
    EXPECT_NONFATAL_FAILURE(squeezeAField(), "(node entry, owner GtkEntry)");
    // GObject's warning of a cast that does not hold.
    GtkWidget* label = gtk_label_new("not a button");
    g_object_ref_sink(label);
    EXPECT_NONFATAL_FAILURE(G_TYPE_CHECK_INSTANCE_CAST(label, GTK_TYPE_BUTTON, GtkButton),
                            "GLib-GObject-WARNING: invalid cast from 'GtkLabel' to 'GtkButton'");
    g_object_unref(label);
}

TEST_F(GlibLogWatchTest, ACounterSeesTheCriticalsOfItsLifetime)
{
    const zarn::test::GtkCriticalCounter outer;
    EXPECT_NONFATAL_FAILURE(gtk_widget_get_scale_factor(nullptr), "GTK_IS_WIDGET");
    ASSERT_EQ(outer.count(), 1u);
    EXPECT_NE(outer.messages()[0].find("GTK_IS_WIDGET"), std::string::npos) << outer.text();
    {
        // Each counter counts from its own start; the older one sees both.
        const zarn::test::GtkCriticalCounter inner;
        EXPECT_NONFATAL_FAILURE(gtk_widget_get_scale_factor(nullptr), "GTK_IS_WIDGET");
        EXPECT_EQ(inner.count(), 1u);
    }
    EXPECT_EQ(outer.count(), 2u);
}

// Only run by the test below, in a process of its own: nothing here expects
// the critical.
TEST_F(GlibLogWatchTest, DISABLED_ProvokesACritical)
{
    squeezeACheckBox();
}

// As the one above, with a warning.
TEST_F(GlibLogWatchTest, DISABLED_ProvokesAWarning)
{
    squeezeAField();
}

void logACriticalOnAnotherThread()
{
    std::thread worker([] { gtk_widget_get_scale_factor(nullptr); });
    worker.join();
}

// A critical of a thread the test started fails the test, on the test's
// thread, saying where it came from.
TEST_F(GlibLogWatchTest, ACriticalOfAnotherThreadFailsTheTestItCameIn)
{
    EXPECT_NONFATAL_FAILURE(
        {
            logACriticalOnAnotherThread();
            zarn::test::reportOtherThreadsGlibFaults();
        },
        "Gtk-CRITICAL: gtk_widget_get_scale_factor: assertion 'GTK_IS_WIDGET (widget)' failed\n"
        "  logged on a thread other than the test's");
}

// A thread that logs a critical as its test ends: GLib's writer is held on
// that thread, inside the critical, until the test's own code has returned.
struct LateCritical {
    std::promise<void> inTheWriter;
    std::promise<void> testReturned;
    std::shared_future<void> returned = testReturned.get_future().share();
    std::thread worker;
    std::size_t listener = 0;
};

LateCritical& lateCritical()
{
    static LateCritical late;
    return late;
}

thread_local bool heldInTheWriter = false;

// Only run by the test further below, with the next one, in a process of
// their own: the critical must fail this test.
TEST_F(GlibLogWatchTest, DISABLED_AThreadLogsACriticalAsTheTestEnds)
{
    LateCritical& late = lateCritical();
    late.listener = zarn::test::addGlibLogListener([&late](const zarn::test::GlibMessage&) {
        if (!heldInTheWriter)
            return;
        heldInTheWriter = false;
        late.inTheWriter.set_value();
        late.returned.wait();
    });
    late.worker = std::thread([] {
        heldInTheWriter = true;
        gtk_widget_get_scale_factor(nullptr);
    });
    late.inTheWriter.get_future().wait();
    late.testReturned.set_value();
}

// Takes in the thread of the test before; its critical is not this test's.
TEST_F(GlibLogWatchTest, DISABLED_TheTestAfterItPasses)
{
    LateCritical& late = lateCritical();
    if (late.worker.joinable())
        late.worker.join();
    zarn::test::removeGlibLogListener(late.listener);
}

struct ChildRun {
    int status = -1;
    std::string output;
};

ChildRun runThisProgram(const std::vector<std::string>& arguments)
{
    std::vector<std::string> args{"/proc/self/exe"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    ChildRun run;
    int fds[2];
    if (pipe(fds) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned == 0) {
        char buffer[4096];
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            run.output.append(buffer, size_t(n));
        }
    }
    close(fds[0]);
    if (spawned != 0)
        return run;
    while (waitpid(pid, &run.status, 0) < 0 && errno == EINTR) {
    }
    return run;
}

// The program's own way: a test that passes its checks but made GTK
// complain fails, and so does the program.
void expectTheTestAndTheProgramFail(const std::string& test, const std::string& report)
{
    const ChildRun run = runThisProgram({"--gtest_filter=" + test, "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(WIFEXITED(run.status)) << run.status << "\n" << run.output;
    EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.output;
    EXPECT_NE(run.output.find(report), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("[  FAILED  ] " + test), std::string::npos) << run.output;
}

TEST(GlibLogWatchProgramTest, ATestThatProvokesACriticalFailsAndSoDoesTheProgram)
{
    expectTheTestAndTheProgramFail(
        "GlibLogWatchTest.DISABLED_ProvokesACritical",
        "GLib reported: Gtk-CRITICAL: gtk_box_gadget_distribute: assertion 'size >= 0' failed");
}

TEST(GlibLogWatchProgramTest, ATestThatProvokesAWarningFailsAndSoDoesTheProgram)
{
    expectTheTestAndTheProgramFail("GlibLogWatchTest.DISABLED_ProvokesAWarning",
                                   "GLib reported: Gtk-WARNING: Negative content width");
}

// A critical another thread logs fails the test it came in, even when
// GLib's writer is still at it as the test's code returns; not the test
// after it.
TEST(GlibLogWatchProgramTest, AThreadsCriticalFailsItsOwnTestAndNotTheNext)
{
    const std::string first = "GlibLogWatchTest.DISABLED_AThreadLogsACriticalAsTheTestEnds";
    const std::string next = "GlibLogWatchTest.DISABLED_TheTestAfterItPasses";
    const ChildRun run =
        runThisProgram({"--gtest_filter=" + first + ":" + next, "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(WIFEXITED(run.status)) << run.status << "\n" << run.output;
    EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.output;
    const std::size_t report = run.output.find(
        "GLib reported: Gtk-CRITICAL: gtk_widget_get_scale_factor: assertion 'GTK_IS_WIDGET (widget)' failed\n"
        "  logged on a thread other than the test's");
    const std::size_t failed = run.output.find("[  FAILED  ] " + first + " (");
    const std::size_t nextStarts = run.output.find("[ RUN      ] " + next);
    ASSERT_NE(report, std::string::npos) << run.output;
    ASSERT_NE(failed, std::string::npos) << run.output;
    ASSERT_NE(nextStarts, std::string::npos) << run.output;
    EXPECT_LT(report, failed) << run.output;
    EXPECT_LT(failed, nextStarts) << run.output;
    EXPECT_NE(run.output.find("[       OK ] " + next), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(" 1 FAILED TEST"), std::string::npos) << run.output;
}

TEST(GlibFaultLines, ReadsTheFaultsOutOfAProgramsOutput)
{
    const std::string output =
        "tour: PASS File\n"
        "(VanticStudio:4242): Gtk-CRITICAL **: 10:20:30.400: gtk_box_gadget_distribute: assertion 'size >= 0' "
        "failed\n"
        "(VanticStudio:4242): Gtk-WARNING **: 10:20:30.500: Negative content width -3 (allocation 1, extents 2x2) "
        "while allocating gadget (node scrollbar, owner GtkScrollbar)\n"
        "(VanticStudio:4242): GLib-GObject-WARNING **: 10:20:30.600: ../gobject/gsignal.c:2617: runtime check "
        "failed: (node != NULL)\n"
        "(VanticStudio:4242): CRITICAL **: 10:20:30.700: a critical without a domain\n"
        "a line that speaks of a CRITICAL matter\n";
    const std::vector<std::string> faults = zarn::test::glibFaultLines(output);
    ASSERT_EQ(faults.size(), 4u) << output;
    EXPECT_NE(faults[0].find("gtk_box_gadget_distribute"), std::string::npos);
    EXPECT_NE(faults[1].find("Negative content width"), std::string::npos);
    EXPECT_NE(faults[2].find("runtime check failed"), std::string::npos);
    EXPECT_NE(faults[3].find("without a domain"), std::string::npos);
    EXPECT_TRUE(zarn::test::glibFaultLines("tour: DONE\n").empty());
}

} // namespace
