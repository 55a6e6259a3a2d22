/*
 * Puts a task progress page into a shown frame, feeds it text, messages, progress values and jobs,
 * and reads back its log, bar and polling state. Some tests call the page directly; the
 * parameterized one hands it a job that the test ends in a chosen state, so a signal from the job
 * must write the result line, stop the polling and fill the bar. The fixture builds a new frame
 * and page for each test, so the log starts empty and can be compared as a whole.
 */
#include "devices/gui/TaskProgressPage.h"

#include <gtest/gtest.h>

#include <memory>

#include <wx/frame.h>

#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

namespace {

// A job the test ends by hand.
class TaskProgressPageJob : public Job {
public:
    double progress() const override { return progress_; }
    // No work runs behind this job, so cancelling has nothing to stop and the waits return at
    // once.
    void cancel() override {}
    zarn::String errorText() const override { return {}; }
    bool wait() override { return true; }
    bool cancelAndWait() override { return true; }

    void end(int32_t state)
    {
        // The state is set before the signal, so a listener that reads it while handling finished
        // sees the final one.
        setState(state);
        finished.emit();
    }
    // A quarter done: on the bar's scale, where 0.5 reads 500, a tick shows this as 250.
    double progress_ = 0.25;
};

class TaskProgressPageTest : public zarn::test::WxAppTest<testing::Test> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "progress", wxDefaultPosition, wxSize(480, 360));
        page_ = new TaskProgressPage(frame_);
        frame_->Show();
        frame_->Layout();
    }
    // The page is a child of the frame, so wx deletes it along with the frame and it needs no
    // delete of its own.
    void TearDown() override { frame_->Destroy(); }

    wxString logText() { return page_->log().GetValue(); }

    wxFrame* frame_ = nullptr;
    TaskProgressPage* page_ = nullptr;
};

TEST_F(TaskProgressPageTest, HeadingIsFramedByEmptyLinesInDarkBlueBoldAtFiveQuarters)
{
    page_->appendText(u"first");
    page_->appendHeading(u"Uploading setup");
    // Three line breaks in a row show as two empty lines above the heading; the two after it leave
    // one empty line before whatever comes next.
    EXPECT_EQ(logText(), wxS("first\n\n\nUploading setup\n\n"));

    const long at = logText().Find(wxS("Uploading"));
    wxRichTextAttr style;
    ASSERT_TRUE(page_->log().GetStyle(at, style));
    EXPECT_EQ(style.GetTextColour(), wxColour(0, 68, 170));
    EXPECT_EQ(style.GetFontWeight(), wxFONTWEIGHT_BOLD);
    // Multiplied before dividing, in whole points: a 9 point font gives 45 / 4 = 11.
    EXPECT_EQ(style.GetFontSize(), page_->log().GetFont().GetPointSize() * 5 / 4);
}

TEST_F(TaskProgressPageTest, ErrorsAreRedAndOtherLevelsPlain)
{
    page_->onMessage(zarn::logging::Level::Info, u"Opening display driver");
    page_->onMessage(zarn::logging::Level::Error, u"Driver is not open");
    wxRichTextAttr plain;
    wxRichTextAttr error;
    ASSERT_TRUE(page_->log().GetStyle(0, plain));
    ASSERT_TRUE(page_->log().GetStyle(logText().Find(wxS("Driver")), error));
    // The plain colour is not pinned to a value, just ruled out as red.
    EXPECT_NE(plain.GetTextColour(), *wxRED);
    EXPECT_EQ(error.GetTextColour(), *wxRED);
    EXPECT_EQ(error.GetFontWeight(), wxFONTWEIGHT_BOLD);
}

TEST_F(TaskProgressPageTest, MessagesHandedToTheDelegateReachTheLog)
{
    // Called through the interface, as a sender that does not know the page would.
    Display::TaskMsgDelegate& delegate = *page_;
    delegate.taskMessage(zarn::logging::Level::Warning, u"Exported to /tmp/a.bin");
    delegate.taskMessage(zarn::logging::Level::Error, u"Export failed: no screens");
    EXPECT_EQ(logText(), wxS("Exported to /tmp/a.bin\nExport failed: no screens\n"));
    wxRichTextAttr error;
    ASSERT_TRUE(page_->log().GetStyle(logText().Find(wxS("Export failed")), error));
    EXPECT_EQ(error.GetTextColour(), *wxRED);
}

TEST_F(TaskProgressPageTest, DeviceTaskIsNamedByItsTitle)
{
    Display::TaskArgs args;
    args.info.title = u"Erase Log";
    auto task = std::make_shared<Display::Task>(std::move(args));
    // No name is passed here, unlike in the job test below, so the page has to take it from the
    // task.
    page_->setJob(task);
    EXPECT_TRUE(page_->isPolling());
    // Not a success, so the task's title goes into the failure line.
    page_->onFinished();
    EXPECT_TRUE(logText().EndsWith(wxS("Erase Log failed\n")));
}

TEST_F(TaskProgressPageTest, ProgressFillsTheBarAndBelowZeroPulses)
{
    page_->setProgress(0.5);
    EXPECT_EQ(page_->bar().GetValue(), 500);
    EXPECT_FALSE(page_->isPulsing());
    page_->setProgress(0.9999);
    // The value is cut, not rounded: 0.9999 gives 999.9 and shows 999, so the bar does not look
    // full before the end.
    EXPECT_EQ(page_->bar().GetValue(), 999);
    // A value below zero has no place on the bar, so the page pulses instead.
    page_->setProgress(-1);
    EXPECT_TRUE(page_->isPulsing());
}

TEST_F(TaskProgressPageTest, LongLogFollowsNewLinesOnlyWhileItsEndIsShown)
{
    ASSERT_TRUE(zarn::test::activate(*frame_));
    // Far more lines than a frame 360 pixels high can show, so the start and the end of the log
    // are never in view together.
    for (int line = 0; line < 200; ++line)
        page_->appendText(u"line");
    zarn::test::drainEvents();
    EXPECT_TRUE(page_->log().IsPositionVisible(page_->log().GetLastPosition()));

    page_->log().ShowPosition(0);
    zarn::test::drainEvents();
    // The rest depends on this: with the end still in view, the page would be right to follow the
    // new line.
    ASSERT_FALSE(page_->log().IsPositionVisible(page_->log().GetLastPosition()));
    page_->appendText(u"more");
    zarn::test::drainEvents();
    EXPECT_TRUE(page_->log().IsPositionVisible(0));
    EXPECT_FALSE(page_->log().IsPositionVisible(page_->log().GetLastPosition()));
}

// One way for a job to end: the state it ends in, the whole log expected afterwards and the look
// of the bar.
struct TaskProgressPageEnd {
    int32_t state;
    const char* line;
    TaskProgressPage::BarState bar;
};

class TaskProgressPageEndTest : public TaskProgressPageTest,
                                public testing::WithParamInterface<TaskProgressPageEnd> {};

TEST_P(TaskProgressPageEndTest, JobEndWritesTheResultLineAndFillsTheBar)
{
    auto job = std::make_shared<TaskProgressPageJob>();
    page_->setJob(job, u"Upload Setup");
    EXPECT_TRUE(page_->isPolling());
    // The tick is run by hand, so the progress is read here without waiting for a timer.
    page_->onTick();
    EXPECT_EQ(page_->bar().GetValue(), 250);
    job->message.emit(zarn::logging::Level::Info, u"Erasing log");

    // The signal is handled within this call, so the checks below need no event loop.
    job->end(GetParam().state);
    EXPECT_FALSE(page_->isPolling());
    // The bar goes from 250 to full for a failed or aborted job too; the difference shows in its
    // state, not its length.
    EXPECT_EQ(page_->bar().GetValue(), TaskProgressPage::kRange);
    EXPECT_EQ(page_->barState(), GetParam().bar);
    EXPECT_EQ(page_->bar().state(), static_cast<int>(GetParam().bar));
    EXPECT_EQ(page_->bar().widgetHasStyleClass("error"), GetParam().bar == TaskProgressPage::BarState::Error)
        << "a failed task's bar shows the error";
    EXPECT_EQ(logText(), wxString::FromUTF8(GetParam().line));
    ASSERT_TRUE(zarn::test::activate(*frame_));
    frame_->Layout();
    zarn::test::drainEvents();
    EXPECT_TRUE(zarn::test::saveControlPng(*page_, wxString::Format("TaskProgressPage-%d", GetParam().state)));
}

// Failed and aborted jobs share the error bar and are told apart by the log line alone.
INSTANTIATE_TEST_SUITE_P(
    States, TaskProgressPageEndTest,
    testing::Values(
        TaskProgressPageEnd{Job::Succeeded, "Erasing log\nUpload Setup completed successfully\n",
                            TaskProgressPage::BarState::Normal},
        TaskProgressPageEnd{Job::Failed, "Erasing log\nUpload Setup failed\n", TaskProgressPage::BarState::Error},
        TaskProgressPageEnd{Job::Aborted, "Erasing log\nUpload Setup aborted\n", TaskProgressPage::BarState::Error}));

} // namespace
