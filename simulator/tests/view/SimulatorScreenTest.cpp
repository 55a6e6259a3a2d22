// The simulator screen in a window: the host's frame drawn from shared
// memory, the buttons' hot areas with their names, the status texts, the
// frame rate and the zoom settings.

#include <gtest/gtest.h>

#include <unistd.h>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/tooltip.h>
#include <wx/uiaction.h>

#include "simulator/host/Simulator.h"
#include "simulator/testing/FakeHostScript.h"
#include "simulator/view/SimulatorScreen.h"
#include "simulator/view/SimulatorScreenScrolled.h"
#include "vantic/resources/FileResources.h"
#include "vantic/resources/iconResources.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/ScopedRuntimeFolder.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

namespace {

using simulator::Simulator;
using simulator::SimulatorScreen;
using simulator::SimulatorScreenScrolled;
using zarn::String;

// Shows the simulator screen inside its scrolling window and feeds it from a scripted host
// process. The run reads the host's messages when serviceIo() is called, so a test that waits for
// the host has to keep calling it; the screen attached to the run then takes up the hot areas and
// frames. Zoom settings come from the fixture's in-memory store, which must be in place before a
// scrolling window is made. The screen keeps using the run it is attached to, so the windows go
// first and the run after them.
class SimulatorScreenTest : public zarn::test::WxAppTest<testing::Test> {
protected:
    static void registerIcons()
    {
        wxInitAllImageHandlers();
        static bool registered = false;
        if (registered)
            return;
        registered = true;
        vantic::resources::fileResources(zarn::gui::wx::App::instance()->resourceProvider(),
                                         {vantic::resources::iconResources()});
    }
    void SetUp() override
    {
        ASSERT_NE(wxTheApp, nullptr) << "the toolkit did not start";
        registerIcons();
        // Set before remake(), because the scrolling window reads its zoom settings while it is
        // constructed. The source refers to this fixture, so TearDown has to take it back.
        zarn::setAppUserSettingsSource([this]() -> zarn::ISettings* { return &settings; });
        frame = new wxFrame(nullptr, wxID_ANY, "simulator", zarn::test::inputAreaFor(wxSize(520, 400)), wxSize(520, 400));
        remake();
        frame->Show();
    }
    // A new screen, in the colours of the theme in force.
    void remake()
    {
        // Null on the first call, from SetUp. Later calls replace the window, and the new screen
        // is attached to nothing until the test attaches it again.
        if (scrolled)
            scrolled->Destroy();
        scrolled = new SimulatorScreenScrolled(frame);
        frame->Layout();
        scrolled->SetSize(frame->GetClientSize());
    }
    // A picture of the screen as it paints itself.
    bool picture(const wxString& name)
    {
        return zarn::test::saveControlPng(screen(), name, [this](wxDC& dc) { screen().paint(dc); });
    }
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        // Deletes the frame and its screen for good before the run they may be attached to is
        // released.
        zarn::test::drainEvents();
        simulatorRun.reset();
        zarn::setAppUserSettingsSource(nullptr);
    }
    // Looked up on each call, since remake() replaces the screen; a reference kept across it would
    // dangle.
    SimulatorScreen& screen() { return *scrolled->screen(); }

    // A run whose fake host shows a 64 x 48 test pattern with two buttons.
    void startHost(const std::vector<std::string>& more = {})
    {
        // The process number keeps test processes running side by side from using one another's
        // shared memory.
        const std::string shm = "vxsim-screen-" + std::to_string(::getpid());
        std::vector<std::string> lines = {
            R"(deviceinfo {"layout":{"buttons":[{"name":"Up"},{"name":"Down"}]}})",
            "shm " + shm + " 64 48 3",
            "sharedmemory " + shm,
        };
        // Extra lines go after the frame has been announced and before the script's closing line.
        lines.insert(lines.end(), more.begin(), more.end());
        lines.push_back("waitcount 0 1");
        simulator::test::writeFakeHostScript(folder.file("host.script"), lines);
        simulatorRun = std::make_unique<Simulator>(nullptr);
        simulatorRun->setTempFolder(folder.root());
        simulatorRun->startHost(String(zarn::fromUtf8(SIMULATOR_FAKE_HOST)), folder.at("host.script"));
        // Attached before the wait, which looks at the screen's own hot areas and not just at the
        // run.
        screen().attach(simulatorRun.get());
        ASSERT_TRUE(zarn::test::waitUntil(
            [this] {
                // Nothing else reads the host's messages during the wait, so every poll does.
                // Three areas are awaited though the layout names two buttons: the host reports
                // one more.
                simulatorRun->serviceIo();
                return screen().hitAreas().size() == 3 && simulatorRun->isRunning();
            },
            std::chrono::seconds(20)));
    }

    zarn::MemorySettings settings;
    zarn::test::ScopedRuntimeFolder runtime;
    zarn::test::TempDir folder{"simscreen"};
    zarn::test::ScopedMemoryLogger log;
    wxFrame* frame = nullptr;
    SimulatorScreenScrolled* scrolled = nullptr;
    std::unique_ptr<Simulator> simulatorRun;
};

TEST_F(SimulatorScreenTest, WithoutAHostItSaysSoAndAfterAFailureShowsTheReport)
{
    EXPECT_EQ(zarn::toUtf8(screen().statusText()), "Simulator is not running");
    EXPECT_FALSE(screen().statusIsWarning());
    Simulator stopped(nullptr);
    // Reports an exit without any process having been started. The code 101 is 65 in hexadecimal,
    // hence 0x00000065 in the text checked below.
    stopped.onHostExit(101, zarn::ProcessStatus::Crashed);
    for (bool dark : {false, true}) {
        zarn::test::ScopedTheme theme(dark);
        remake();
        EXPECT_TRUE(picture(dark ? wxS("SimulatorScreen-not-running-dark") : wxS("SimulatorScreen-not-running")));
        // The second picture of each round shows the failure. The last round leaves the dark
        // screen attached to the stopped run, and the checks after the loop look at that one.
        screen().attach(&stopped);
        EXPECT_TRUE(picture(dark ? wxS("SimulatorScreen-host-log-dark") : wxS("SimulatorScreen-host-log")));
    }
    EXPECT_TRUE(screen().statusIsWarning());
    EXPECT_EQ(zarn::toUtf8(screen().statusText()), "Simulator host exited unexpectedly\nError code 0x00000065\n");
    // The red report is drawn: some pixel is red.
    const wxImage picture = zarn::test::controlBitmap(screen(), [this](wxDC& dc) { screen().paint(dc); }).ConvertToImage();
    bool red = false;
    // Strong red with little green and blue, so grey or white text does not count. Both loops end
    // at the first such pixel.
    for (int y = 0; y < picture.GetHeight() && !red; ++y)
        for (int x = 0; x < picture.GetWidth() && !red; ++x)
            red = picture.GetRed(x, y) > 200 && picture.GetGreen(x, y) < 60 && picture.GetBlue(x, y) < 60;
    EXPECT_TRUE(red);
    // Detached before the local run goes out of scope, as the screen lives on until TearDown.
    screen().attach(nullptr);
    EXPECT_EQ(zarn::toUtf8(screen().statusText()), "Simulator is not running");
}

TEST_F(SimulatorScreenTest, TheHostsFrameIsDrawnWithItsHitAreas)
{
    startHost();
    EXPECT_EQ(screen().displaySize(), wxSize(64, 48));
    EXPECT_EQ(scrolled->contentSize(), wxSize(64, 48));
    ASSERT_EQ(screen().hitAreas().size(), 3u);
    EXPECT_EQ(zarn::toUtf8(screen().hitAreas()[0].name), "Up");
    EXPECT_EQ(zarn::toUtf8(screen().hitAreas()[1].name), "Down");
    EXPECT_EQ(zarn::toUtf8(screen().hitAreas()[2].name), "Button") << "beyond the layout's buttons";
    // Hot areas may lie outside the frame: this one starts at 70 while the display is 64 wide.
    EXPECT_EQ(screen().hitAreas()[1].x, 70);
    EXPECT_TRUE(screen().subscribedToAnimation());

    // Fetches the frame into the bitmap read below and returns true only for a frame not copied
    // before.
    EXPECT_TRUE(screen().copyFrame());
    EXPECT_FALSE(screen().copyFrame()) << "the same frame is not copied again";
    const wxImage frameImage = screen().frameBitmap().ConvertToImage();
    ASSERT_EQ(frameImage.GetWidth(), 64);
    // The host's pattern gives each colour its own formula, so swapped colours or axes show up:
    // pixel 63,47 has red 110, green 47 and blue 63, and pixel 5,7 has 12, 7 and 5.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{5, 7}, std::pair{63, 47}}) {
        EXPECT_EQ(frameImage.GetRed(x, y), (x + y) & 255) << x << "," << y;
        EXPECT_EQ(frameImage.GetGreen(x, y), y);
        EXPECT_EQ(frameImage.GetBlue(x, y), x);
    }
    EXPECT_TRUE(screen().statusText().empty());
    scrolled->setZoom(4.0);
    EXPECT_TRUE(picture(wxS("SimulatorScreen-frame")));
    // A screen made in the dark theme, attached to the running host.
    zarn::test::ScopedTheme dark(true);
    remake();
    // The host announced its layout long ago. The new screen must take the areas from the run at
    // once, without another serviceIo().
    screen().attach(simulatorRun.get());
    EXPECT_EQ(screen().hitAreas().size(), 3u);
    scrolled->setZoom(4.0);
    EXPECT_TRUE(picture(wxS("SimulatorScreen-frame-dark")));
    EXPECT_TRUE(screen().frameBitmap().IsOk()) << "the paint copied the frame";
    // Painting for the picture already fetched the current frame, so nothing new is left. The
    // check depends on coming after picture().
    EXPECT_FALSE(screen().copyFrame());
}

TEST_F(SimulatorScreenTest, PointingShowsTheNameAndPressingPressesTheButton)
{
    startHost();
    std::vector<std::pair<size_t, bool>> presses;
    screen().buttonChanged.connect([&](size_t button, bool down) { presses.emplace_back(button, down); });
    const zarn::test::UiInputLock lock;
    ASSERT_TRUE(zarn::test::activate(*frame));
    scrolled->setZoom(2.0);
    zarn::test::drainEvents();
    // Areas are kept in unscaled content coordinates. The conversion accounts for the zoom of 2,
    // and a point 10 pixels in from the corner is well inside the enlarged area.
    const wxRect down = scrolled->contentToWindow(wxRect(70, 20, 50, 30));
    const wxPoint inside = screen().ClientToScreen(down.GetPosition() + wxPoint(10, 10));
    wxUIActionSimulator sim;
    ASSERT_TRUE(zarn::test::movePointer(sim, inside));
    ASSERT_TRUE(zarn::test::waitUntil([this] { return screen().hovered() != nullptr; }));
    EXPECT_EQ(zarn::toUtf8(screen().hovered()->name), "Down");
    ASSERT_NE(screen().GetToolTip(), nullptr);
    EXPECT_EQ(screen().GetToolTip()->GetTip(), wxS("Down"));
    sim.MouseDown();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return presses.size() == 1; }));
    // The signal carries the position in the list of areas, counted from 0, so "Down" is 1.
    EXPECT_EQ(presses[0], std::make_pair(size_t(1), true));
    sim.MouseUp();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return presses.size() == 2; }));
    EXPECT_EQ(presses[1], std::make_pair(size_t(1), false));

    // Away from every area the name goes.
    ASSERT_TRUE(zarn::test::movePointer(sim, screen().ClientToScreen(wxPoint(500, 350))));
    ASSERT_TRUE(zarn::test::waitUntil([this] { return screen().hovered() == nullptr; }));
    EXPECT_EQ(screen().GetToolTip(), nullptr);
    zarn::test::parkPointer();
}

TEST_F(SimulatorScreenTest, TheFrameRateIsShown)
{
    startHost();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(zarn::test::waitUntil(
        [&] {
            simulatorRun->serviceIo();
            // Refresh() just marks the window as dirty; Update() paints it there and then, so
            // every poll draws a frame that can be counted.
            screen().Refresh(false);
            screen().Update();
            return screen().frameRate() > 0;
        },
        std::chrono::seconds(10)));
    // The rate must not appear before 0.9 seconds have passed, so one worked out from the first
    // few frames would fail.
    EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
}

TEST_F(SimulatorScreenTest, ZoomSettingsAreRestoredAndStored)
{
    settings.setValueForKey(SimulatorScreenScrolled::kScaleKey, zarn::Variant(2.5));
    settings.setValueForKey(SimulatorScreenScrolled::kAutofitKey, zarn::Variant(true));
    // A second scrolling window beside the fixture's own, which was made before these settings
    // were written.
    auto* restored = new SimulatorScreenScrolled(frame);
    EXPECT_DOUBLE_EQ(restored->requested().scale, 2.5);
    EXPECT_TRUE(restored->fitToWindow());
    restored->setFitToWindow(false);
    restored->setZoom(1.5);
    // The store is read after the window has gone, so it does not matter whether the values are
    // written on each change or on closing.
    restored->Destroy();
    zarn::test::drainEvents();
    EXPECT_DOUBLE_EQ(settings.valueForKey(SimulatorScreenScrolled::kScaleKey, zarn::Variant()).toDouble(), 1.5);
    EXPECT_EQ(settings.valueForKey(SimulatorScreenScrolled::kAutofitKey, zarn::Variant()).toBool(), false);

    // The fit flag only from a boolean; the scale only from a number.
    settings.setValueForKey(SimulatorScreenScrolled::kScaleKey, zarn::Variant(String(u"big")));
    // A loose conversion would read the number 1 as true, so the false expected below shows that
    // the type is checked. The text "big" likewise leaves the scale at 1.0.
    settings.setValueForKey(SimulatorScreenScrolled::kAutofitKey, zarn::Variant(1));
    auto* odd = new SimulatorScreenScrolled(frame);
    EXPECT_DOUBLE_EQ(odd->requested().scale, 1.0);
    EXPECT_FALSE(odd->fitToWindow());
    odd->Destroy();
}

} // namespace
