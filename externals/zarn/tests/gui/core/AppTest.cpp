/*
 * Exercises the application object as a whole: signals posted from other threads, event filters,
 * focus reports, border styles, the stored version marker, the handling of exceptions and the
 * startup log. Posted signals wait in a queue until the main thread processes its events, so the
 * tests post first and then drain. Exceptions that reach the main loop become a message box, which
 * the test applications answer by recording the text. The version tests build their own App on an
 * in-memory platform.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "zarn/base/Exception.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/AppPlatform.h"
#include "zarn/gui/wx/core/CircularReferenceError.h"
#include "zarn/os/DesktopAppearance.h"

#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

class AppTest : public zarn::test::WxAppTest<> {
protected:
    // Dereferenced unchecked, so it is valid only while an App exists.
    App& app() { return *App::instance(); }
    // Runs pending events until the queue is quiet.
    static void drain()
    {
        // One round may queue further events, so several are run. Nothing here waits, so other
        // threads must have finished posting before the call.
        for (int i = 0; i < 5; ++i)
            wxTheApp->ProcessPendingEvents();
    }
};

// The filters are plain functions registered with a null data pointer, so they count their calls
// in a global that each test resets.
int gFilterCalls = 0;
int stopFilter(void*, wxEvent&)
{
    ++gFilterCalls;
    // Any answer other than -1 ends the filtering, and 0 tells the toolkit to ignore the event.
    return 0;
}
int passFilter(void*, wxEvent&)
{
    ++gFilterCalls;
    // -1 passes the event on to the next filter and, after the last one, to normal handling.
    return -1;
}

} // namespace

TEST_F(AppTest, SignalsFromThreadsArriveInPostingOrder)
{
    ASSERT_NE(App::instance(), nullptr);
    std::vector<int> order;
    std::vector<Signal0> signals(4);
    for (int i = 0; i < 4; ++i)
        signals[static_cast<size_t>(i)].connect([&order, i] { order.push_back(i); });
    // The slots run later, in drain on the test's own thread, so the order list needs no lock.
    std::thread worker([&] {
        for (int round = 0; round < 50; ++round)
            for (auto& s : signals)
                postToMainThread(s);
    });
    worker.join();
    // The pool refills as it empties: 200 posts go through a pool of 64.
    drain();
    ASSERT_EQ(order.size(), 200u);
    // Each round posts the signals 0 to 3, so position i has to hold i % 4. Any reordering or loss
    // across the pool refills would break the pattern.
    for (size_t i = 0; i < order.size(); ++i)
        ASSERT_EQ(order[i], static_cast<int>(i % 4));
    // Once the queue is empty the pool has to be back at its full size at least.
    EXPECT_GE(app().spareNodeCount(), App::kSparePoolSize);
}

TEST_F(AppTest, ASignalPostedTwiceRunsTwiceAndADeadOneNotAtAll)
{
    int runs = 0;
    Signal0 twice;
    twice.connect([&] { ++runs; });
    auto dead = std::make_unique<Signal0>();
    int deadRuns = 0;
    dead->connect([&] { ++deadRuns; });
    postToMainThread(twice);
    postToMainThread(*dead);
    postToMainThread(twice);
    // Destroyed while its post is still queued. The queued entry has to notice this and be skipped
    // without holding up the post behind it.
    dead.reset();
    drain();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(deadRuns, 0);
}

TEST_F(AppTest, QueuedSignalsRunInsideAModalLoop)
{
    // A modal dialog may take the display's keyboard focus from a test driving input.
    test::UiInputLock inputLock;
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "owner");
    std::vector<int> order;
    Signal0 opener, second, closer;
    wxDialog* dialog = new wxDialog(frame, wxID_ANY, "modal");
    opener.connect([&] {
        order.push_back(1);
        // Blocks inside the first signal's handler while two more are queued. They have to run in
        // the dialog's own loop, because the third one is what closes the dialog. If the queue
        // waited for this handler to return, the test would hang.
        dialog->ShowModal();
        order.push_back(4);
    });
    second.connect([&] { order.push_back(2); });
    closer.connect([&] {
        order.push_back(3);
        dialog->EndModal(wxID_OK);
    });
    postToMainThread(opener);
    postToMainThread(second);
    postToMainThread(closer);
    drain();
    // The 4 comes last because ShowModal returns only after the closing signal has run.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    dialog->Destroy();
    frame->Destroy();
}

TEST_F(AppTest, FiltersRunInOrderAndTheFirstAnswerWins)
{
    wxCommandEvent event(wxEVT_BUTTON);
    gFilterCalls = 0;
    app().addEventFilter(nullptr, passFilter);
    app().addEventFilter(nullptr, stopFilter);
    // The list is now stop, pass. Had the repeated filter kept its first place, it would have run
    // before the stopping one and two calls would be counted.
    app().addEventFilter(nullptr, passFilter); // moves to the end
    EXPECT_EQ(app().FilterEvent(event), 0);
    EXPECT_EQ(gFilterCalls, 1);
    app().removeEventFilter(nullptr, stopFilter);
    gFilterCalls = 0;
    EXPECT_EQ(app().FilterEvent(event), -1);
    // A single call also shows that adding the same filter twice left one entry and not two.
    EXPECT_EQ(gFilterCalls, 1);
    app().removeEventFilter(nullptr, passFilter);
}

TEST_F(AppTest, FocusChangesArePublished)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "focus");
    wxWindow* a = new wxWindow(frame, wxID_ANY);
    wxWindow* b = new wxWindow(frame, wxID_ANY);
    std::vector<std::pair<wxWindow*, wxWindow*>> seen;
    auto connection = app().focusChanged().connect([&](wxWindow* p, wxWindow* c) { seen.emplace_back(p, c); });
    wxFocusEvent gain(wxEVT_SET_FOCUS);
    // In a focus-gain event the event object is the window receiving the focus and SetWindow names
    // the one losing it. The published pair is therefore previous, then current.
    gain.SetEventObject(b);
    gain.SetWindow(a);
    app().FilterEvent(gain);
    app().FilterEvent(gain); // unchanged: no second emission
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(a, b));
    // The slot refers to a local list, and destroying the frame may move the focus again, so it is
    // disconnected first.
    app().focusChanged().disconnect(connection);
    frame->Destroy();
}

TEST_F(AppTest, DarkBorderRule)
{
    app().setDarkTheme(0);
    EXPECT_EQ(adjustWindowBorder(wxBORDER_THEME), wxBORDER_THEME);
    EXPECT_EQ(adjustControlBorder(0), 0);
    app().setDarkTheme(1);
    // Only the border part of the style is replaced. Other bits such as wxTAB_TRAVERSAL have to
    // survive.
    EXPECT_EQ(adjustWindowBorder(wxBORDER_THEME | wxTAB_TRAVERSAL), wxBORDER_SIMPLE | wxTAB_TRAVERSAL);
    EXPECT_EQ(adjustWindowBorder(wxBORDER_SUNKEN), wxBORDER_SUNKEN);
    EXPECT_EQ(adjustControlBorder(wxBORDER_SUNKEN), wxBORDER_SUNKEN);
    // A control without any border style also gets the simple border in the dark theme, whereas in
    // the light theme 0 stays 0.
    EXPECT_EQ(adjustControlBorder(0), wxBORDER_SIMPLE);
    EXPECT_EQ(adjustControlBorder(wxBORDER_THEME), wxBORDER_SIMPLE);
    // The theme is a setting of the App and not of this test, so the light one is put back.
    app().setDarkTheme(0);
}

namespace {

// Answers the exception report instead of a user.
class ReportingApp : public App {
public:
    int showMessage(const String& title, const String& text, long) override
    {
        titles.push_back(title);
        texts.push_back(text);
        return wxID_CANCEL; // Ignore
    }
    std::vector<String> titles, texts;
};

} // namespace

namespace {

// Keeps the marker in memory and counts the writes.
class MemoryAppPlatform : public AppPlatform {
public:
    String stored;
    int writes = 0;

    String storedVersion() override { return stored; }
    void storeVersion(const String& version) override
    {
        stored = version;
        ++writes;
    }
    std::unique_ptr<DesktopAppearance> makeDesktopAppearance() override { return nullptr; }
};

// One test's platform; the one before comes back after it.
class InstalledPlatform {
public:
    // The earlier platform is saved in the initialiser list, before the body replaces it. Saving
    // it later would keep the new one and restore nothing.
    explicit InstalledPlatform(std::shared_ptr<AppPlatform> platform) : previous_(appPlatform())
    {
        installAppPlatform(std::move(platform));
    }
    ~InstalledPlatform() { installAppPlatform(previous_); }

private:
    std::shared_ptr<AppPlatform> previous_;
};

} // namespace

TEST(AppVersionMarkerTest, FirstRunWritesTheVersionAndAnUnchangedOneIsNotWritten)
{
    const auto platform = std::make_shared<MemoryAppPlatform>();
    const InstalledPlatform installed(platform);
    String running;
    {
        // The App takes the stored version from the platform installed at this moment, so the
        // platform has to be installed before it is constructed.
        ReportingApp first;
        EXPECT_EQ(first.storedVersion(), u"");
        running = first.runningVersion();
        EXPECT_FALSE(running.empty());
    }
    EXPECT_EQ(platform->stored, running);
    EXPECT_EQ(platform->writes, 1);
    // Set directly and not through storeVersion, so the write count stays at 1.
    platform->stored = u"9.9.9.9";
    {
        ReportingApp second;
        // The App goes on reporting the version it found at its start, even though the platform
        // ends up holding the running one.
        EXPECT_EQ(second.storedVersion(), u"9.9.9.9");
    }
    EXPECT_EQ(platform->stored, running);
    EXPECT_EQ(platform->writes, 2);
    {
        ReportingApp third;
        EXPECT_EQ(third.storedVersion(), running);
    }
    // The marker already matched the running version, so the third run adds no write.
    EXPECT_EQ(platform->writes, 2);
}

TEST(AppVersionMarkerTest, WithoutAPlatformNothingIsRememberedAndTheDesktopAnswersNothing)
{
    const InstalledPlatform none(nullptr);
    ReportingApp app;
    EXPECT_EQ(app.storedVersion(), u"");
    // Even without a platform there is an object to ask. It states no preference and refuses the
    // dark variant, so callers need no null check.
    EXPECT_FALSE(app.desktopAppearance().prefersDark().has_value());
    EXPECT_FALSE(app.desktopAppearance().useDarkVariant(true));
}

TEST_F(AppTest, AFailingHandlerIsReportedAndTheLoopGoesOn)
{
    App* main = App::instance();
    {
        // The cast relies on the fixture's App being a WxTestApp, which records its messages.
        auto& reporter = static_cast<zarn::test::WxTestApp&>(*main);
        reporter.titles.clear();
        reporter.texts.clear();
        try {
            throw CircularReferenceError(String(u"SmartColour: Circular reference detected."));
        } catch (...) {
            // Called inside the catch block because the handler works on the exception currently
            // being handled. True tells the toolkit to keep the main loop running.
            EXPECT_TRUE(reporter.OnExceptionInMainLoop());
        }
        try {
            throw std::runtime_error("boom");
        } catch (...) {
            EXPECT_TRUE(reporter.OnExceptionInMainLoop());
        }
        try {
            throw std::bad_alloc();
        } catch (...) {
            // Running out of memory is not reported but thrown again, and so is the int below,
            // which is no standard exception.
            EXPECT_THROW(reporter.OnExceptionInMainLoop(), std::bad_alloc);
        }
        try {
            throw 42;
        } catch (...) {
            EXPECT_THROW(reporter.OnExceptionInMainLoop(), int);
        }
        // Four exceptions were handled but only two boxes shown: the two that were thrown again
        // leave no report.
        ASSERT_EQ(reporter.titles.size(), 2u);
        EXPECT_EQ(reporter.titles[0], u"Error");
        // This error shows its bare message under a plain title, while the unexpected one also
        // names its C++ type.
        EXPECT_EQ(reporter.texts[0], u"SmartColour: Circular reference detected.");
        EXPECT_EQ(reporter.titles[1], u"Unhandled exception");
        EXPECT_NE(reporter.texts[1].find(u"boom"), String::npos);
        EXPECT_NE(reporter.texts[1].find(u"std::runtime_error"), String::npos);
    }
    EXPECT_EQ(App::instance(), main);
}

// An internal error that leaves an event handler reaches the report box,
// and the log says what it was and which handler it left: an internal
// error writes no line of its own.
TEST_F(AppTest, AnErrorLeavingAHandlerIsLoggedWithItsPlace)
{
    auto& reporter = static_cast<zarn::test::WxTestApp&>(*App::instance());
    reporter.titles.clear();
    reporter.texts.clear();
    // The window names given here and to the text field are what the log uses to describe the
    // place.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "owner", wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE,
                              "OwnerFrame");
    auto* field = new wxTextCtrl(frame, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER, wxDefaultValidator,
                                 "typedField");
    field->Bind(wxEVT_TEXT_ENTER, [](wxCommandEvent&) {
        throw InternalException(String(u"Widget::onEnter: a broken rule"));
    });
    zarn::test::ScopedMemoryLogger log(3);
    wxCommandEvent enter(wxEVT_TEXT_ENTER, field->GetId());
    enter.SetEventObject(field);
    // SafelyProcessEvent catches what the handler throws and hands it to the application, so
    // nothing escapes into the test and the event counts as unprocessed.
    EXPECT_FALSE(field->GetEventHandler()->SafelyProcessEvent(enter));
    ASSERT_EQ(reporter.titles.size(), 1u);
    EXPECT_EQ(reporter.titles[0], u"Unhandled exception");
    const std::vector<std::string> lines = log.lines();
    // Searches all lines, since others may have been logged as well. The text stops before the
    // event type, whose value is not fixed, and the window part after it is checked separately.
    const auto reported = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("App::handleCurrentException: unhandled zarn::InternalException: Widget::onEnter: a "
                         "broken rule (leaving wxCommandEvent ") != std::string::npos;
    });
    ASSERT_NE(reported, lines.end()) << ::testing::PrintToString(lines);
    EXPECT_NE(reported->find(" in wxTextCtrl \"typedField\" of \"OwnerFrame\")"), std::string::npos) << *reported;

    // One that left no handler says so by saying no place.
    try {
        throw InternalException(String(u"Other::run: broken too"));
    } catch (...) {
        EXPECT_TRUE(reporter.OnExceptionInMainLoop());
    }
    const std::vector<std::string> later = log.lines();
    ASSERT_FALSE(later.empty());
    EXPECT_NE(later.back().find("unhandled zarn::InternalException: Other::run: broken too"), std::string::npos);
    // The place noted for the first error must not stick to a later one that left no handler.
    EXPECT_EQ(later.back().find("leaving"), std::string::npos) << later.back();
    frame->Destroy();
}

TEST_F(AppTest, HooksOfTheProgramsApplicationClassHaveSafeDefaults)
{
    // By default images come from the same provider as the other resources. Comparing addresses
    // proves that it is the same object.
    EXPECT_EQ(&app().imageResources(), &app().resourceProvider());
    EXPECT_FALSE(app().startedAsServer());
    app().setStartedAsServer(true);
    EXPECT_TRUE(app().startedAsServer());
    app().setStartedAsServer(false);

    try {
        app().tempFileName(String(u".tmp"));
        // Reached only if no exception was thrown. Without it a call that returned normally would
        // pass unnoticed.
        ADD_FAILURE() << "a temporary name without the program's application class";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), String(u"App::tempFileName not implemented"));
    }
    // Whether user settings exist depends on the App in use, so both outcomes are covered:
    // settings() either is the user settings or throws.
    if (app().hasUserSettings())
        EXPECT_EQ(&app().settings(), &app().userSettings());
    else
        EXPECT_THROW(app().settings(), Exception);
}

TEST_F(AppTest, StartupLinesNameTheVersionTheSystemAndTheProcessorFeatures)
{
    std::vector<std::string> lines;
    {
        zarn::test::ScopedMemoryLogger log(3);
        app().logStartupInfo();
        lines = log.lines();
        // One flush per line, so the startup lines are written out even if the program ends
        // abruptly soon after.
        EXPECT_EQ(log.flushes(), 5);
    }
    ASSERT_EQ(lines.size(), 5u);
    // An empty version appears in the log as 0.0.0.0.
    const std::string version =
        app().runningVersion().empty() ? std::string("0.0.0.0") : toUtf8(app().runningVersion());
    const auto text = [&](size_t i) {
        const std::string& line = lines[i];
        const size_t tag = line.find("<Info> :");
        EXPECT_NE(tag, std::string::npos) << line;
        // The tag is 8 characters long, so the text starts 8 after its position. Without a tag the
        // whole line is kept, because npos + 8 would wrap round to 7 and cut the line at a wrong
        // place.
        std::string rest = tag == std::string::npos ? line : line.substr(tag + 8);
        while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r'))
            rest.pop_back();
        return rest;
    };
    EXPECT_EQ(text(0), "ZARN Vantic Studio Version: " + version + " (64 Bit)");
    EXPECT_NE(text(1).find('.'), std::string::npos);
    EXPECT_FALSE(text(2).empty());
    EXPECT_TRUE(text(3) == "SSE Supported: Yes" || text(3) == "SSE Supported: No") << text(3);
    EXPECT_TRUE(text(4) == "SSE2 Supported: Yes" || text(4) == "SSE2 Supported: No") << text(4);

    // Info lines are flushed only under a threshold of Info or above.
    zarn::test::ScopedMemoryLogger quiet(2);
    app().logStartupInfo();
    // The lower threshold affects only the flushing, and all five lines still arrive.
    EXPECT_EQ(quiet.lines().size(), 5u);
    EXPECT_EQ(quiet.flushes(), 0);
}
