// Files dropped on the frame or handed to it: what opens, what is refused
// and what the user is told.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "AppMainFrameTestSupport.h"
#include "drop/AppDropTarget.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/testing/TestSupport.h"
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

} // namespace
