/*
 * Checks a frame's styles and colours, the way it hands shortcut keys to actions, and its look
 * with a menu bar. The shortcut tests share one setup: an action on 'Q' that counts its runs and
 * accepts or declines the key, beside a text control that would otherwise type it. Keys reach the
 * frame either as char hook events passed in directly or as real input from the simulator. Each
 * test creates the frame itself and leaves a live one behind, since the teardown unbinds and
 * destroys it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/dialog/Frame.h"
#include "zarn/gui/wx/menu/MenuBar.h"
#include "zarn/gui/wx/menu/MenuPopup.h"

namespace zarn {
namespace {

namespace gw = gui::wx;
using gw::SystemColour;


class FrameTest : public test::WxAppTest<> {
protected:
    void TearDown() override
    {
        // The action handler is a single instance that outlives the test, so it has to let go of
        // the frame before the frame is destroyed.
        gw::ActionHandler::instance().unbindWindow(frame_);
        frame_->Destroy();
        zarn::test::processPendingEvents();
    }
    // A frame that hosts actions, with a shortcut 'Q' that a text control
    // would otherwise type.
    void makeFrameWithShortcut()
    {
        frame_ = new gw::Frame(nullptr, "keys", wxDEFAULT_FRAME_STYLE);
        gw::ActionHandler::instance().addWindow(frame_);
        text_ = new wxTextCtrl(frame_, wxID_ANY);
        action_.set(frame_, u"Quick");
        action_.setAccelerator(wxACCEL_NORMAL, 'Q');
        // A run is counted whether or not it is accepted, so a test can tell a declined action
        // from one that never ran.
        action_.triggered().connect([this](bool, gw::ActionEventArgs& args) {
            ++runs_;
            args.handled = accept_;
        });
        gw::ActionHandler::instance().refresh();
        zarn::test::processPendingEvents();
    }

    gw::Frame* frame_ = nullptr;
    wxTextCtrl* text_ = nullptr;
    gw::Action action_;
    int runs_ = 0;
    // Reported back as the action's handled flag; false lets the key go on to the focused control.
    bool accept_ = true;
};

TEST_F(FrameTest, ConstructorsSetStyleNameAndColours)
{
    frame_ = new gw::Frame(nullptr, "tool", wxSize(200, 100));
    EXPECT_TRUE(frame_->HasFlag(wxFRAME_TOOL_WINDOW));
    EXPECT_TRUE(frame_->HasFlag(wxFRAME_FLOAT_ON_PARENT));
    EXPECT_TRUE(frame_->HasFlag(wxCAPTION));
    EXPECT_TRUE(frame_->GetName().empty());
    EXPECT_EQ(frame_->GetBackgroundColour(), gw::systemColour(SystemColour::ButtonFace));
    EXPECT_EQ(frame_->GetForegroundColour(), gw::systemColour(SystemColour::ButtonText));
    EXPECT_TRUE(frame_->hideMenuBarLine);
    // Destroy only schedules a top-level window for deletion, so the pointer can be reused at
    // once. The third frame is left to the teardown.
    frame_->Destroy();

    frame_ = new gw::Frame(nullptr, "note", wxPoint(10, 20), wxSize(120, 60), "note");
    EXPECT_TRUE(frame_->HasFlag(wxBORDER_NONE));
    EXPECT_TRUE(frame_->HasFlag(wxFRAME_NO_TASKBAR));
    EXPECT_FALSE(frame_->HasFlag(wxCAPTION));
    EXPECT_EQ(frame_->GetName(), "note");
    frame_->Destroy();

    frame_ = new gw::Frame(nullptr, "main", wxDEFAULT_FRAME_STYLE);
    EXPECT_EQ(frame_->GetName(), "frame");
    EXPECT_FALSE(frame_->HasFlag(wxFRAME_TOOL_WINDOW));
    EXPECT_EQ(frame_->GetBackgroundColour(), gw::systemColour(SystemColour::ButtonFace));
}

TEST_F(FrameTest, AShortcutKeyRunsItsActionAndStopsThere)
{
    makeFrameWithShortcut();
    // Preset to another value, so that the last check proves this key press wrote the action's id.
    gw::ActionHandler::instance().lastTriggeredId = 12345;
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = 'Q';
    key.SetEventObject(text_);
    frame_->ProcessWindowEvent(key);
    EXPECT_EQ(runs_, 1);
    // A char hook event that is not skipped ends there: wx does not pass the key on to the
    // control.
    EXPECT_FALSE(key.GetSkipped());
    EXPECT_TRUE(gw::ActionHandler::instance().lastHandled);
    EXPECT_EQ(gw::ActionHandler::instance().lastTriggeredId, action_.id());
}

TEST_F(FrameTest, ADeclinedOrUnknownKeyGoesOnAndIsNotRunTwice)
{
    makeFrameWithShortcut();
    accept_ = false;
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = 'Q';
    frame_->ProcessWindowEvent(key);
    EXPECT_EQ(runs_, 1);
    EXPECT_TRUE(key.GetSkipped());
    EXPECT_FALSE(gw::ActionHandler::instance().lastHandled);
    // GTK's own accelerator pass within the same key press finds nothing more to run.
    wxCommandEvent again(wxEVT_MENU, action_.id());
    // The command carries the id of the action that just declined the key, and it is refused until
    // pending events have run. Processing events before this line would lift that and make the
    // action run again.
    EXPECT_FALSE(frame_->ProcessWindowEvent(again));
    EXPECT_EQ(runs_, 1);
    // After the key press, the command works again.
    zarn::test::processPendingEvents();
    // The action still declines, so only the count is checked: it goes from 1 to 2.
    frame_->ProcessWindowEvent(again);
    EXPECT_EQ(runs_, 2);

    wxKeyEvent other(wxEVT_CHAR_HOOK);
    other.m_keyCode = 'W';
    // A key without an action resets the last id, here from 777 to -1, and leaves the run count
    // alone.
    gw::ActionHandler::instance().lastTriggeredId = 777;
    frame_->ProcessWindowEvent(other);
    EXPECT_TRUE(other.GetSkipped());
    EXPECT_EQ(gw::ActionHandler::instance().lastTriggeredId, -1);
    EXPECT_EQ(runs_, 2);
}

TEST_F(FrameTest, TypedShortcutsReachTheActionOrTheFocusedControl)
{
    test::UiInputLock lock;
    test::InputArrivals arrivals;
    makeFrameWithShortcut();
    frame_->Move(test::inputAreaFor(frame_->GetSize()));
    ASSERT_TRUE(test::activate(*frame_));
    ASSERT_TRUE(test::focus(*text_));
    wxUIActionSimulator sim;
    ASSERT_TRUE(test::movePointer(sim, text_->GetScreenRect().GetPosition() + wxPoint(5, 5)));
    ASSERT_TRUE(arrivals.type(sim, 'q'));
    EXPECT_TRUE(test::waitUntil([&] { return runs_ > 0; }));
    // Draining after the first run gives a second run or a late character the chance to show up
    // before the counts are checked.
    test::drainEvents();
    EXPECT_EQ(runs_, 1);
    EXPECT_TRUE(text_->GetValue().empty());

    accept_ = false;
    ASSERT_TRUE(arrivals.type(sim, 'q'));
    // Waits for the text rather than the count, because the action runs before the declined key
    // reaches the control.
    EXPECT_TRUE(test::waitUntil([&] { return !text_->GetValue().empty(); }));
    test::drainEvents();
    EXPECT_EQ(runs_, 2);
    EXPECT_EQ(text_->GetValue(), "q");
    EXPECT_TRUE(test::movePointer(sim, zarn::test::parkingPoint()));
}

TEST_F(FrameTest, PictureOfAFrameWithAMenuBar)
{
    frame_ = new gw::Frame(nullptr, "Frame with menus", wxDEFAULT_FRAME_STYLE);
    frame_->SetSize(wxSize(360, 200));
    auto* bar = new gw::MenuBar;
    auto* file = new gw::MenuPopup;
    file->appendItem("&Open");
    file->appendSeparator();
    file->appendItem("&Quit");
    bar->Append(file, "&File");
    bar->Append(new gw::MenuPopup, "&View");
    frame_->SetMenuBar(bar);
    new wxTextCtrl(frame_, wxID_ANY, "content");
    frame_->Show();
    // Bounded, so that a frame that never appears cannot hang the test.
    for (int i = 0; i < 20 && !frame_->IsShownOnScreen(); ++i)
        wxYield();
    frame_->Update();
    wxYield();
    const wxRect rect = frame_->GetScreenRect();
    wxBitmap picture(rect.width, rect.height);
    {
        // The pixels come from the screen itself, so anything lying over the frame is in the
        // picture too. The inner scope ends the memory DC, which releases the bitmap before it is
        // saved.
        wxMemoryDC memory(picture);
        wxScreenDC screen;
        memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    }
    std::filesystem::create_directories(ZARN_TEST_PICTURE_DIR);
    const std::string path = std::string(ZARN_TEST_PICTURE_DIR) + "/frame-with-menu-bar.png";
    // Without the image handlers registered, saving as PNG would fail.
    wxInitAllImageHandlers();
    EXPECT_TRUE(picture.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
    EXPECT_EQ(bar->findTopIndex(file->FindItemByPosition(0)->GetId()), 0);
}

} // namespace
} // namespace zarn
