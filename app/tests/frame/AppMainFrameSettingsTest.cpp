// The frame's user settings: the geometry, the option states and the user's
// keyboard shortcuts, written and read back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <wx/display.h>

#include "AppMainFrameTestSupport.h"
#include "actions/ActionGroupModel.h"
#include "settings/UserSettings.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/settings/ISettings.h"
#include "zarn/settings/Settings.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/TestSupport.h"

namespace {

namespace gw = zarn::gui::wx;
using frame_test::AppMainFrameTest;
using frame_test::MainFrameSuppressedBoxes;
using frame_test::MainFrameStartupCommands;
using frame_test::mainFrameGone;

// Stores the frame's rectangle, gives the frame another one, then applies the same settings and
// expects the first rectangle back.
TEST_F(AppMainFrameTest, GeometryReturnsFromTheSettings)
{
    zarn::Settings settings;
    frame_->SetSize(wxRect(frame_->FromDIP(wxPoint(60, 50)), frame_->FromDIP(wxSize(900, 640))));
    wxTheApp->ProcessIdle();
    // Read back from the frame after the idle pass, not taken from the numbers asked for, since
    // the window manager may have settled on something else.
    const wxRect saved = frame_->GetRect();
    frame_->storeSettings(settings);
    // The fallback is an empty string, so a text that is not empty proves the key was written.
    EXPECT_FALSE(settings.valueForKey(u"geometry/main", zarn::Variant(zarn::String())).toString().empty());
    EXPECT_TRUE(settings.contains(u"display_index"));

    // A clearly different rectangle; otherwise the comparisons below would pass even if
    // applySettings() did nothing.
    frame_->SetSize(wxRect(10, 10, 500, 400));
    wxTheApp->ProcessIdle();
    frame_->applySettings(settings);
    wxTheApp->ProcessIdle();
    EXPECT_EQ(frame_->GetSize(), saved.GetSize());
    EXPECT_EQ(frame_->GetPosition(), saved.GetPosition());
}

// Puts a rectangle that hangs over the right and bottom edges into the settings and expects the
// frame to end up wholly on the screen.
TEST_F(AppMainFrameTest, AGeometrySavedOnALargerScreenComesBackInsideThisOne)
{
    const wxRect area = wxDisplay(0u).GetClientArea();
    zarn::Settings settings;
    // A full set of settings is stored first, so that only the geometry text differs from what the
    // frame itself writes.
    frame_->storeSettings(settings);
    // The text starts with x, y, width and height and ends with the DPI percentage. For a work
    // area of 1920x1080 at 0,0 and 100 percent it reads "40,30,2027,1180,0,0,0,-1,100": the right
    // edge lies 147 pixels beyond the area and the bottom edge 130.
    const zarn::String larger = zarn::format(zarn::String(u"%0,%1,%2,%3,0,0,0,-1,%4"))
                                    .arg(area.x + 40)
                                    .arg(area.y + 30)
                                    .arg(area.width + 107)
                                    .arg(area.height + 100)
                                    .arg(zarn::gui::wx::dpiPercent(frame_))
                                    .str();
    settings.setValueForKey(u"geometry/main", zarn::Variant(larger));
    frame_->applySettings(settings);
    wxTheApp->ProcessIdle();
    const wxRect rect = frame_->GetRect();
    EXPECT_TRUE(area.Contains(rect)) << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
}

// Two options take the stored value, one off and one on.
TEST_F(AppMainFrameTest, OptionStatesComeFromTheSettings)
{
    zarn::Settings settings;
    settings.setValueForKey(u"open_last_file_at_startup", zarn::Variant(false));
    settings.setValueForKey(u"update_use_beta_channel", zarn::Variant(true));
    frame_->applySettings(settings);
    EXPECT_FALSE(action("actions/openLastSetupAtStartup").isChecked());
    EXPECT_TRUE(action("actions/updateUseBetaChannel").isChecked());
    // No value is stored for this option, so its check is what the frame gives it without a
    // setting.
    EXPECT_TRUE(action("actions/hexCanIDs").isChecked());
}

// The user's shortcuts come back at the start; a broken file is told and
// the defaults stay; the close writes them again.
TEST_F(AppMainFrameTest, TheUsersShortcutsAreBackAfterARestartAndABrokenFileKeepsTheDefaults)
{
    zarn::test::TempDir dir("frame-shortcuts");
    // Set before userActionsPath() is asked and kept for the whole test, so that each start and
    // the save below see the same configuration folder.
    const zarn::test::ScopedEnv config("XDG_CONFIG_HOME", zarn::toUtf8(dir.at("")).c_str());
    const zarn::String path = userActionsPath();
    // An output stream does not create folders; without this the shortcut file could not be
    // written.
    std::filesystem::create_directories(std::filesystem::path(zarn::toUtf8(path)).parent_path());
    // A copy, because the frame that owns the action is destroyed in the loop.
    const wxAcceleratorEntry before = action("actions/undo").accelerator();
    struct Case {
        const char* text;
        bool broken;
    };
    // The first text is a valid scheme that moves Undo to Ctrl+Shift+Z, the second breaks off
    // inside a tag. Opening the file for writing empties it, so nothing of the first case is left
    // for the second.
    for (const Case& c : {Case{"<actions><group name=\"Edit\"><action name=\"actions/undo\" accel=\"Ctrl+Shift+Z\"/>"
                               "</group></actions>",
                               false},
                          Case{"<actions><group name=", true}}) {
        SCOPED_TRACE(c.text);
        {
            // The inner block closes the stream, so the whole text is on disk before the new frame
            // starts.
            std::ofstream out(std::filesystem::path(zarn::toUtf8(path)), std::ios::binary);
            out << c.text;
        }
        // wxWidgets deletes a top-level window later, in idle time, so the test waits for the old
        // frame to go before it makes the next one. From then on frame_ is the new frame, and
        // references to the old one's actions must not be used.
        frame_->Destroy();
        ASSERT_TRUE(mainFrameGone());
        frame_ = new AppMainFrame;
        frame_->Show();
        auto commands = std::make_shared<MainFrameStartupCommands>();
        frame_->setSetupFileCommands(commands);
        // Stays alive to the end of the pass: a message box would otherwise wait for a person
        // during startup().
        const MainFrameSuppressedBoxes held;
        frame_->startup({});
        EXPECT_TRUE(frame_->startupFinished());
        const wxAcceleratorEntry now = action("actions/undo").accelerator();
        if (c.broken) {
            // What the file is, that the defaults are used, and why.
            const zarn::String told = gw::msgbox::automationLastError();
            // rfind() with position 0 can only match at the start, so the result 0 means "begins
            // with". The parser's own details after the colon are left open.
            EXPECT_EQ(told.rfind(u"Your keyboard shortcuts could not be read from \"" + path +
                                     u"\"; the default shortcuts are used.\n\nCorrupted XML Archive:",
                                 0),
                      0u)
                << zarn::toUtf8(told);
            EXPECT_EQ(now.GetKeyCode(), before.GetKeyCode());
            EXPECT_EQ(now.GetFlags(), before.GetFlags());
        } else {
            EXPECT_TRUE(gw::msgbox::automationLastError().empty()) << zarn::toUtf8(gw::msgbox::automationLastError());
            EXPECT_EQ(now.GetKeyCode(), 'Z');
            EXPECT_EQ(now.GetFlags(), wxACCEL_CTRL | wxACCEL_SHIFT);
            // The close writes them back.
            std::filesystem::remove(std::filesystem::path(zarn::toUtf8(path)));
            // The file was removed just above, so the text read below can only come from this
            // save.
            EXPECT_TRUE(frame_->saveUserActionScheme());
            std::ifstream in(std::filesystem::path(zarn::toUtf8(path)), std::ios::binary);
            // The empty braces make the end iterator, so the whole file is read.
            const std::string written((std::istreambuf_iterator<char>(in)), {});
            EXPECT_NE(written.find("Ctrl+Shift+Z"), std::string::npos) << written;
        }
    }
}

TEST_F(AppMainFrameTest, OptionCommandsWriteTheirSettings)
{
    zarn::MemorySettings settings;
    // The option commands now write to the local settings object instead of the user's own
    // settings.
    zarn::setAppUserSettingsSource([&settings]() -> zarn::ISettings* { return &settings; });
    for (const auto& [key, setting] : {std::pair{"actions/openLastSetupAtStartup", u"open_last_file_at_startup"},
                                       std::pair{"actions/updateUseBetaChannel", u"update_use_beta_channel"}}) {
        SCOPED_TRACE(key);
        gw::Action& option = action(key);
        for (const bool on : {true, false}) {
            option.setChecked(on);
            gw::ActionEventArgs args(&option);
            option.trigger(args);
            // Compared with the option's state after the trigger, not with the value set before
            // it, so the check holds whether or not the trigger itself flips the option.
            EXPECT_EQ(settings.valueForKey(setting, zarn::Variant(!on)).toBool(), option.isChecked());
        }
    }
    // The source holds a reference to the local settings, so it must be taken out before they go.
    zarn::setAppUserSettingsSource(nullptr);
}

} // namespace
