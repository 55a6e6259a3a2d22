// Files dropped on the frame or handed to it: what opens, what is refused
// and what the user is told.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include <wx/dialog.h>

#include <gtk/gtk.h>

#include <setup/document/SetupModel.h>

#include "AppMainFrameTestSupport.h"
#include "drop/AppDropTarget.h"
#include "frame/StatusBar.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiWait.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace {

namespace gw = zarn::gui::wx;
using frame_test::AppMainFrameTest;
using frame_test::MainFrameSuppressedBoxes;

TEST_F(AppMainFrameTest, DropsOfOtherTypesAreRefused)
{
    auto* target = dynamic_cast<AppDropTarget*>(frame_->GetDropTarget());
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->OnDragOver(5, 5, wxDragCopy), wxDragLink);

    const MainFrameSuppressedBoxes suppressed;
    const auto drop = [&](std::initializer_list<const char*> names) {
        gw::msgbox::clearAutomationLastError();
        wxArrayString files;
        for (const char* name : names)
            files.Add(name);
        EXPECT_TRUE(target->OnDropFiles(5, 5, files));
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
        return gw::msgbox::automationLastError();
    };
    // Only the first file counts.
    EXPECT_EQ(drop({"/tmp/notes.txt", "/tmp/race.zvs"}), u"You can't drop files of type '.txt' onto ZARN Vantic Studio");
    EXPECT_EQ(drop({"/tmp/pack.ZVSSCREEN"}), u"You can't drop files of type '.ZVSSCREEN' onto ZARN Vantic Studio");
    EXPECT_EQ(drop({"/tmp/README"}), u"");
    // A link is followed first: its target's type decides, and a link to
    // nothing says so.
    const zarn::test::TempDir dir("frame-drops");
    dir.put("notes.txt");
    std::filesystem::create_symlink("notes.txt", dir.dir() / "notes");
    std::filesystem::create_symlink("gone", dir.dir() / "broken");
    EXPECT_EQ(drop({dir.file("notes").c_str()}), u"You can't drop files of type '.txt' onto ZARN Vantic Studio");
    EXPECT_EQ(drop({dir.file("broken").c_str()}),
              u"\"" + dir.at("broken") + u"\" cannot be opened: the file it links to, \"gone\", does not exist.");
    // A setup opens through the setup commands: a missing one is reported.
    EXPECT_NE(drop({"/tmp/no-such-race.zvs", "/tmp/notes.txt"}), u"");
    gw::msgbox::clearAutomationLastError();
    frame_->onDropFiles(0, 0, {});
    EXPECT_EQ(gw::msgbox::automationLastError(), u"");
}

// A CAN database dropped while no setup is open is not imported, and says
// why. A file that was not dropped (named on the command line, handed over
// by a second start) and that the program does not open is told what the
// program opens, not that it cannot be dropped.
TEST_F(AppMainFrameTest, ACanDatabaseNeedsASetupAndAHandedFileLearnsWhatOpens)
{
    const MainFrameSuppressedBoxes suppressed;
    const auto told = [](const std::function<void()>& give) {
        gw::msgbox::clearAutomationLastError();
        give();
        return gw::msgbox::automationLastError();
    };
    EXPECT_EQ(told([&] { frame_->onDropFiles(1, 1, {u"/tmp/car.dbc"}); }),
              u"\"car.dbc\" was not imported: no setup is open.");
    for (const char16_t* handed : {u"/tmp/log.itlog", u"/tmp/README"})
        EXPECT_EQ(told([&] { frame_->openHandedFile(handed); }),
                  u"ZARN Vantic Studio cannot open \"" + zarn::String(handed) +
                      u"\": it opens setups (.zvs, .hmr and .zvsp files), screen files (.zvsscreen) and CAN "
                      u"databases (.dbc).");
}

TEST_F(AppMainFrameTest, NestedHandlingRefusesDragsAndDrops)
{
    auto* target = dynamic_cast<AppDropTarget*>(frame_->GetDropTarget());
    ASSERT_NE(target, nullptr);
    const MainFrameSuppressedBoxes suppressed;
    const int outerId = wxWindow::NewControlId();
    const int innerId = wxWindow::NewControlId();
    std::vector<std::pair<int, wxDragResult>> seen;
    const auto look = [&] {
        seen.emplace_back(frame_->windowProcDepth(), target->OnDragOver(1, 1, wxDragCopy));
        frame_->onDropFiles(1, 1, {u"/tmp/notes.txt"});
    };
    frame_->Bind(wxEVT_MENU, [&](wxCommandEvent&) {
        look();
        wxCommandEvent nested(wxEVT_MENU, innerId);
        frame_->ProcessEvent(nested);
    }, outerId);
    frame_->Bind(wxEVT_MENU, [&](wxCommandEvent&) { look(); }, innerId);
    wxCommandEvent outer(wxEVT_MENU, outerId);
    frame_->ProcessEvent(outer);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(1, wxDragLink));
    EXPECT_EQ(seen[1], std::make_pair(2, wxDragNone));
    EXPECT_EQ(frame_->windowProcDepth(), 0);
    // Only the drop at the first level was told off.
    EXPECT_EQ(gw::msgbox::automationLastError(), u"You can't drop files of type '.txt' onto ZARN Vantic Studio");
}

// A file handed over by a second start while a dialog of the program waits
// for an answer waits too, and the status bar names it meanwhile (the status
// texts the program sets do not cover it); a second one is counted. Once
// the dialog is closed each opens in turn and the notice goes.
TEST_F(AppMainFrameTest, AHandedFileThatWaitsIsNamedInTheStatusBarUntilItOpens)
{
    const MainFrameSuppressedBoxes suppressed;
    const zarn::test::TempDir dir("frame-handed-files");
    const zarn::String first = dir.at("race_1.ovkvx7.zvs");
    const zarn::String second = dir.at("race 2.ovkvx7.zvs");
    for (const zarn::String& path : {first, second})
        ASSERT_TRUE(SetupModel::createNew(8)->saveAs(path));
    ASSERT_TRUE(zarn::test::activate(*frame_));
    // A dialog that waits for an answer, modal as GTK has it.
    auto* dialog = new wxDialog(frame_, wxID_ANY, "Waiting for an answer");
    dialog->Show();
    gtk_window_set_modal(GTK_WINDOW(dialog->m_widget), TRUE);
    zarn::test::drainEvents();
    vantic::frame::StatusBar& bar = *frame_->statusBar();
    const auto shown = [&bar] {
        const wxString label = bar.statusLabel()->GetLabelText();
        const wxString tip = bar.statusLabel()->GetToolTipText();
        return (tip.empty() ? label : tip).utf8_string();
    };
    int taken = 0;
    frame_->takeHandedFile(first, [&] { ++taken; });
    const std::string one = "\"race_1.ovkvx7.zvs\" waits to open: close the dialog, message or menu.";
    EXPECT_TRUE(zarn::test::waitUntil([&] { return shown() == one; })) << shown();
    frame_->takeHandedFile(second, [&] { ++taken; });
    const std::string two = "\"race_1.ovkvx7.zvs\" and 1 more wait: close the dialog, message or menu.";
    EXPECT_TRUE(zarn::test::waitUntil([&] { return shown() == two; })) << shown();
    frame_->setStatusText(u"Ready");
    zarn::test::drainEvents();
    EXPECT_EQ(shown(), two);
    EXPECT_EQ(taken, 0);
    EXPECT_TRUE(frame_->setup() == nullptr || frame_->setup()->path() != first);

    dialog->Destroy();
    EXPECT_TRUE(zarn::test::waitUntil([&] { return frame_->setup() && frame_->setup()->path() == second; }));
    EXPECT_EQ(taken, 2);
    EXPECT_TRUE(bar.notice().empty());
    EXPECT_EQ(shown(), "Ready");
}

// On a frame of 1024 by 700 the notice shows whole in the bar while the
// dialog waits: the frame is disabled then, so the tip of a shortened notice
// cannot be seen, and what was cut was the reason the file waits.
TEST_F(AppMainFrameTest, TheNoticeOfAWaitingFileShowsWholeAt1024By700)
{
    const MainFrameSuppressedBoxes suppressed;
    const zarn::test::TempDir dir("frame-handed-notice");
    const zarn::String first = dir.at("gauges-demo-final.ovkvx7.zvs");
    const zarn::String second = dir.at("channels-demo.ovkvx7.zvs");
    for (const zarn::String& path : {first, second})
        ASSERT_TRUE(SetupModel::createNew(8)->saveAs(path));
    frame_->SetSize(1024, 700);
    ASSERT_TRUE(zarn::test::activate(*frame_));
    auto* dialog = new wxDialog(frame_, wxID_ANY, "Waiting for an answer");
    dialog->Show();
    gtk_window_set_modal(GTK_WINDOW(dialog->m_widget), TRUE);
    zarn::test::drainEvents();
    vantic::frame::StatusBar& bar = *frame_->statusBar();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return bar.GetSize().x <= 1024; }));
    frame_->takeHandedFile(first, [] {});
    EXPECT_TRUE(zarn::test::waitUntil([&] { return !bar.notice().empty(); }));
    EXPECT_EQ(bar.statusLabel()->GetLabelText().utf8_string(), zarn::toUtf8(bar.notice()));
    EXPECT_EQ(zarn::toUtf8(bar.notice()).rfind("\"gauges-demo-final.ovkvx7.zvs\" waits to open", 0), 0u);
    frame_->takeHandedFile(second, [] {});
    EXPECT_TRUE(zarn::test::waitUntil([&] { return bar.notice().find(u"1 more") != zarn::String::npos; }));
    EXPECT_EQ(bar.statusLabel()->GetLabelText().utf8_string(), zarn::toUtf8(bar.notice()));
    dialog->Destroy();
    EXPECT_TRUE(zarn::test::waitUntil([&] { return frame_->setup() && frame_->setup()->path() == second; }));
    EXPECT_TRUE(bar.notice().empty());
}

} // namespace
