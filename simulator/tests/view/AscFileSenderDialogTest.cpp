// "Send ASC File" playing a recorded log through the tab's port proxy: the
// frames reach the simulator's input queue (and an adapter, when one is
// attached) from the playback thread, the line label follows, "Restart"
// plays again, and a proxy whose adapter died still feeds the simulator.

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/uiaction.h>

#include "platform/can/VirtualCanBus.h"
#include "platform/canports/PCanPort.h"
#include "simulator/device/SimCanInputQueue.h"
#include "simulator/device/SimCanPortProxy.h"
#include "simulator/view/AscFileSenderDialog.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

namespace {

using simulator::AscFileSenderDialog;
using simulator::SimCanInputQueue;
using simulator::SimCanPortProxy;

// The recorded log: six frames, one of them remote, on lines 7 to 12.
constexpr const char* kReplayAsc = SIMULATOR_TEST_DATA "/replay.asc";

// Counts what reaches it; reads report an empty queue.
class AscCountingPort : public zarn::CanPort {
public:
    bool isOpen() const override { return true; }
    uint64_t nearestBitRate(uint64_t rate) const override { return rate; }
    zarn::CanStatus open(uint64_t) override { return zarn::canstatus::kOk; }
    void close() override {}
    zarn::CanStatus reset() override { return zarn::canstatus::kOk; }
    zarn::CanStatus status() override { return zarn::canstatus::kOk; }
    zarn::CanStatus read(zarn::CanFrame*, uint64_t*, uint32_t) override { return zarn::canstatus::kReceiveEmpty; }
    zarn::CanStatus write(const zarn::CanFrame&) override
    {
        ++written;
        // Differs from the kOk a proxy gives without an adapter, so a test can tell whose answer
        // came back.
        return zarn::canstatus::kTransmitQueueFull;
    }
    void interruptRead() override {}
    // Atomic because the playback thread increments it while the test reads it from the GUI
    // thread.
    std::atomic<int> written{0};
};

// Virtual time: every wait passes at once, so a long trace plays in no time.
class AscInstantClock : public zarn::CanAscPlaybackClock {
public:
    uint64_t microseconds() override
    {
        std::lock_guard lock(mutex_);
        return now_;
    }
    // Moves the time on by the full amount and returns without consulting the callback. Since
    // nothing ever sleeps here, wake() has nobody to rouse.
    void wait(uint64_t us, const std::function<bool()>&) override
    {
        std::lock_guard lock(mutex_);
        now_ += us;
    }
    void wake() override {}

private:
    std::mutex mutex_;
    uint64_t now_ = 0;
};

class AscFileSenderDialogTest : public zarn::test::WxAppTest<testing::Test> {
protected:
    void SetUp() override
    {
        ASSERT_NE(wxTheApp, nullptr) << "the toolkit did not start";
        frame_ = new wxFrame(nullptr, wxID_ANY, "asc", zarn::test::inputAreaFor(wxSize(300, 200)), wxSize(300, 200));
        frame_->Show();
        // The queue discards frames until it accepts them, so this has to come before a playback
        // starts.
        queue_->setAccepting(true);
    }
    void TearDown() override
    {
        // A top-level window is deleted later, from the event loop, so the events are drained here
        // to finish it before the next test.
        frame_->Destroy();
        zarn::test::drainEvents();
        if (!written_.empty())
            std::filesystem::remove(written_);
    }
    // Builds the chain under test: file, proxy on port 0, dialog. The adapter may be empty, in
    // which case frames go to the simulator's queue alone. The dialog belongs to the frame as its
    // parent, and callers end it with Destroy(), not delete.
    AscFileSenderDialog* play(zarn::RefCountedGuardedPtr<zarn::CanPort> adapter, const std::string& path = kReplayAsc,
                              std::unique_ptr<zarn::CanAscPlaybackClock> clock = nullptr)
    {
        auto file = std::make_unique<zarn::CanAscFile>();
        file->open(zarn::fromUtf8(path));
        zarn::RefCountedGuardedPtr<zarn::CanPort> proxy(new SimCanPortProxy(queue_, std::move(adapter), 0));
        auto* dialog = new AscFileSenderDialog(frame_, std::move(file), std::move(proxy), std::move(clock));
        dialog->Show();
        return dialog;
    }
    // Frames the simulator would take, as the GUI thread drains them.
    size_t drained()
    {
        // Taking removes the frames from the queue, so the total is kept here. Repeated calls in a
        // wait loop therefore add up, and a second playback continues from the first one's count.
        taken_ += queue_->take(0).size();
        return taken_;
    }

    // The dialog grown to hold its note and drawn so on screen.
    static bool waitForNote(AscFileSenderDialog& dialog)
    {
        return zarn::test::waitUntil([&] {
            zarn::test::drainEvents();
            // The label must lie inside the dialog and have its full natural width; before the
            // dialog has grown, it is cut off or sticks out.
            const wxRect note = dialog.badLinesLabel()->GetScreenRect();
            if (!dialog.GetScreenRect().Contains(note) || note.width < dialog.badLinesLabel()->GetBestSize().x)
                return false;
            // A part the X server has not painted yet copies as black.
            const wxImage shot = zarn::test::controlBitmap(dialog).ConvertToImage();
            // Samples one pixel near the right edge at half height, and takes red and green both
            // at zero as not painted yet. The width test keeps the sampled column inside the
            // picture.
            return shot.IsOk() && shot.GetWidth() > 4 &&
                   (shot.GetRed(shot.GetWidth() - 3, shot.GetHeight() / 2) != 0 ||
                    shot.GetGreen(shot.GetWidth() - 3, shot.GetHeight() / 2) != 0) &&
                   zarn::test::showsText(*dialog.badLinesLabel());
        });
    }

    std::string write(const std::string& content)
    {
        // The process id keeps test processes running side by side from sharing a file. The path
        // is remembered for TearDown to remove.
        written_ = std::filesystem::temp_directory_path() / ("asc-sender-" + std::to_string(::getpid()) + ".asc");
        // The temporary stream closes at the end of this statement, so the content is written out
        // before a dialog opens the path.
        std::ofstream(written_, std::ios::binary) << content;
        return written_.string();
    }

    // First of the members, hence destroyed last among them: the input lock is held until the
    // others are gone.
    zarn::test::UiInputLock inputLock_;
    std::filesystem::path written_;
    wxFrame* frame_ = nullptr;
    // Shared with the proxies, whose frames arrive from the playback thread.
    std::shared_ptr<SimCanInputQueue> queue_ = std::make_shared<SimCanInputQueue>();
    size_t taken_ = 0;
};

TEST_F(AscFileSenderDialogTest, ThePlaybackFeedsTheSimulatorAndTheAdapterAndTheLabelFollows)
{
    zarn::RefCountedGuardedPtr<AscCountingPort> adapter(new AscCountingPort);
    AscFileSenderDialog* dialog = play(zarn::RefCountedGuardedPtr<zarn::CanPort>(adapter));
    EXPECT_EQ(dialog->GetTitle(), "Send ASC File");
    EXPECT_EQ(dialog->fileLabel()->GetLabel(), wxString("File: ") + kReplayAsc);
    ASSERT_TRUE(zarn::test::waitUntil([&] { return !dialog->playback().isRunning(); }, std::chrono::seconds(20)));
    // Counted once the playback has stopped, so no frame can still be on its way when the two
    // totals are compared.
    const size_t frames = drained();
    EXPECT_GT(frames, 0u);
    EXPECT_EQ(size_t(adapter->written.load()), frames) << "every frame also went to the adapter";
    // The playback finishes on its own thread and the label is updated by the GUI, so the shown
    // line may lag behind for a moment.
    ASSERT_TRUE(zarn::test::waitUntil([&] { return dialog->lineShown() == dialog->playback().currentLine(); }));
    EXPECT_EQ(dialog->lineNumberLabel()->GetLabel(), wxString::Format("%llu", (unsigned long long)dialog->lineShown()));
    EXPECT_NE(dialog->lineShown(), 0u);

    // "Restart" after the end plays the file again.
    wxUIActionSimulator sim;
    const wxRect button = dialog->restartButton()->GetScreenRect();
    ASSERT_TRUE(zarn::test::movePointer(sim, button.GetPosition() + wxPoint(button.width / 2, button.height / 2)));
    zarn::test::InputArrivals arrivals;
    ASSERT_TRUE(arrivals.press(sim) && arrivals.release(sim));
    // The running total includes the first playback, so twice the count means the second run
    // delivered the same number of frames.
    ASSERT_TRUE(zarn::test::waitUntil([&] { return drained() == 2 * frames; }, std::chrono::seconds(20)));
    dialog->Destroy();
}

// A logger's trace moved to 995-1003 s: the lines from 1000 s on start with
// their time, and every frame reaches the simulator; the one line that is
// no frame it can read is told once, under the line number, with its reason.
TEST_F(AscFileSenderDialogTest, ATraceCrossing1000SecondsPlaysWholeAndTellsItsBadLineOnce)
{
    std::string content = "date Fri Dec 18 10:00:00.000 am 2026\nbase hex  timestamps absolute\n"
                          "internal events logged\nBegin Triggerblock Fri Dec 18 10:00:00.000 am 2026\n";
    size_t frames = 0;
    // Steps in whole milliseconds so that no rounding builds up: (1003000 - 995000) / 20 + 1 gives
    // 401 frames.
    for (int ms = 995000; ms <= 1003000; ms += 20) {
        char line[128];
        // The width of 11 pads 995.000000 with a leading space, while 1000.000000 fills it and
        // starts in the first column. That change of layout is what this trace is about.
        std::snprintf(line, sizeof line, "%11.6f 1  %-15X Rx   d 2 %02X 00  Length = 0 BitCount = 0\n", ms / 1000.0,
                      unsigned(0x100 + frames % 4), unsigned(frames & 0xFF));
        content += line;
        ++frames;
        if (ms == 1001000)
            content += "1001.010000 1  200             Rx   d 8 01 02 03\n";
    }
    content += "End TriggerBlock\n";
    const std::string path = write(content);
    zarn::RefCountedGuardedPtr<AscCountingPort> adapter(new AscCountingPort);
    AscFileSenderDialog* dialog =
        play(zarn::RefCountedGuardedPtr<zarn::CanPort>(adapter), path, std::make_unique<AscInstantClock>());
    EXPECT_FALSE(dialog->badLinesLabel()->IsShown()) << "nothing to tell before a line fails";
    ASSERT_TRUE(zarn::test::waitUntil([&] { return !dialog->playback().isRunning(); }, std::chrono::seconds(20)));
    EXPECT_EQ(drained(), frames);
    EXPECT_EQ(size_t(adapter->written.load()), frames);
    const uint64_t lastLine = 4 + frames + 1;
    ASSERT_TRUE(zarn::test::waitUntil([&] { return dialog->lineShown() == lastLine; }));
    EXPECT_EQ(dialog->lineNumberLabel()->GetLabel(), wxString::Format("%llu", (unsigned long long)lastLine));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return dialog->badLinesLabel()->IsShown(); }));
    const uint64_t badLine = 4 + (1001000 - 995000) / 20 + 2;
    EXPECT_EQ(dialog->badLinesLabel()->GetLabel(),
              wxString::Format("1 line could not be read and was not sent: Line %llu: 8 data bytes expected, 3 found",
                               (unsigned long long)badLine));
    EXPECT_TRUE(dialog->badLinesLabel()->GetScreenRect().GetBottom() < dialog->restartButton()->GetScreenRect().GetTop())
        << "the note stands above the button, not over it";
    ASSERT_TRUE(waitForNote(*dialog));
    EXPECT_TRUE(zarn::test::saveControlPng(*dialog, "asc-sender-bad-line"));
    dialog->Destroy();
}

TEST_F(AscFileSenderDialogTest, AProxyWhoseAdapterDiedStillFeedsTheSimulator)
{
    zarn::RefCountedGuardedPtr<AscCountingPort> adapter(new AscCountingPort);
    zarn::RefCountedGuardedPtr<zarn::CanPort> proxy(new SimCanPortProxy(queue_, zarn::RefCountedGuardedPtr<zarn::CanPort>(adapter), 1));
    // The cast gives access to adapter(), which the general port interface does not offer.
    auto* shown = dynamic_cast<SimCanPortProxy*>(proxy.get());
    ASSERT_NE(shown, nullptr);
    zarn::CanFrame frame;
    frame.identifier = 0x123;
    EXPECT_EQ(proxy->write(frame), zarn::canstatus::kTransmitQueueFull) << "the adapter's answer";
    // Destroys the port while guarded pointers still refer to it, as when an adapter vanishes
    // during use; the proxy's pointer then reads null.
    delete adapter.get();
    EXPECT_EQ(shown->adapter(), nullptr);
    EXPECT_EQ(proxy->write(frame), zarn::canstatus::kOk);
    // Both writes are queued under port 1, the one made with the adapter and the one made after
    // its end.
    EXPECT_EQ(queue_->size(1), 2u);
    EXPECT_TRUE(proxy->isOpen());
    EXPECT_EQ(proxy->open(500000), zarn::canstatus::kOk);
    EXPECT_EQ(proxy->nearestBitRate(250000), 250000u);
    // Null pointers will do here, since without an adapter there is no frame to fill in.
    EXPECT_EQ(proxy->read(nullptr, nullptr, 0), zarn::canstatus::kReceiveEmpty);
    // Without a running simulator the queue takes nothing, and the port still answers.
    queue_->setAccepting(false);
    EXPECT_EQ(proxy->write(frame), zarn::canstatus::kOk);
    // The size drops from 2 to 0: the new frame was refused and the two that were waiting are gone
    // as well.
    EXPECT_EQ(queue_->size(1), 0u);
}

TEST_F(AscFileSenderDialogTest, PicturesInBothThemes)
{
    for (const bool dark : {false, true}) {
        // Set before the dialog is built and kept until the end of the round, so the dialog lives
        // entirely in one theme.
        zarn::test::ScopedTheme theme(dark);
        AscFileSenderDialog* dialog = play({});
        ASSERT_TRUE(zarn::test::waitUntil([&] { return !dialog->playback().isRunning(); }, std::chrono::seconds(20)));
        ASSERT_TRUE(zarn::test::waitUntil([&] { return dialog->lineShown() == dialog->playback().currentLine(); }));
        // The file's two bad lines bring the note; the picture waits for it on screen.
        ASSERT_TRUE(zarn::test::waitUntil([&] { return dialog->badLinesLabel()->IsShown(); }));
        ASSERT_TRUE(waitForNote(*dialog));
        EXPECT_TRUE(zarn::test::saveControlPng(*dialog, dark ? "asc-sender-dark" : "asc-sender-light"));
        dialog->Destroy();
        // Finishes the deferred deletion while this round's theme is still in force, so the next
        // picture starts without the old dialog.
        zarn::test::drainEvents();
    }
}

} // namespace
