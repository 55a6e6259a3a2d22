// The program's way through a setup name: open a setup, type a name in the
// Setup tab and commit it, see the step and the modified title, undo and
// redo it from the frame, save and open the file again.

#include "MainFrameProgramTest.h"

#include <wx/uiaction.h>

#include "configure/ConfigureTab.h"
#include "files/SetupFileCommands.h"
#include "frame/AppMainFrame.h"
#include "setuptab/SetupNameSetupPanel.h"
#include "setuptab/SetupTab.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiInputLock.h"

namespace {

using namespace setuptab_test;
using vantic::setuptab::SetupTab;

class SetupNameProgramTest : public MainFrameProgramTest {
protected:
    // Opens the file and shows the configure tab's Setup page, which the
    // frame's setup signal has given the setup.
    void open(const zarn::String& path)
    {
        ASSERT_TRUE(mainFrame_->openSetupFile(path));
        ASSERT_NE(mainFrame_->configureTab(), nullptr);
        ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"setup"));
        tab_ = mainFrame_->configureTab()->setupTab();
        ASSERT_NE(tab_, nullptr);
        EXPECT_EQ(tab_->setup(), mainFrame_->setup());
    }
    // The action's shortcut is Ctrl and the key, pressed with the focus in the page.
    void pressShortcut(const char* key, int code)
    {
        const wxAcceleratorEntry& shortcut = action(key).accelerator();
        EXPECT_EQ(shortcut.GetFlags(), wxACCEL_CTRL) << key;
        EXPECT_EQ(shortcut.GetKeyCode(), code) << key;
        ASSERT_TRUE(zarn::test::focus(nameEdit()));
        wxUIActionSimulator sim;
        zarn::test::InputArrivals arrivals;
        ASSERT_TRUE(arrivals.type(sim, code, wxMOD_CONTROL));
        zarn::test::drainEvents();
    }
    zarn::gui::wx::TextEdit& nameEdit() const { return *tab_->setupNamePanel()->nameEdit(); }
    // Lets the idle pass refresh the page until the field shows the text.
    bool fieldShows(const wxString& text)
    {
        return zarn::test::waitUntil([&] {
            wxTheApp->ProcessIdle();
            return nameEdit().GetValue() == text;
        });
    }

    SetupTab* tab_ = nullptr;
};

TEST_F(SetupNameProgramTest, ATypedNameIsOneStepThatUndoRedoSaveAndReopenKeep)
{
    zarn::test::TempDir dir("setup-name-program");
    const zarn::String path = dir.at("race.ovkvx7.zvs");
    {
        const auto fixture = SetupModel::createNew(kNightModeDisplay);
        fixture->setSetupName("Enduro");
        ASSERT_TRUE(fixture->saveAs(path));
    }
    open(path);
    const zarn::CommandHistory& history = zarn::CommandHistory::instance();
    EXPECT_EQ(history.entryCount(), 0u);
    EXPECT_FALSE(action("actions/undo").isEnabled());
    ASSERT_TRUE(tab_->showPageByKey(u"setup_name"));
    ASSERT_TRUE(zarn::test::activate(*mainFrame_));
    ASSERT_TRUE(fieldShows("Enduro"));

    // Typed and committed with Enter.
    ASSERT_TRUE(zarn::test::focus(nameEdit()));
    nameEdit().SelectAll();
    {
        wxUIActionSimulator sim;
        sim.Text("Sprint");
        ASSERT_TRUE(zarn::test::waitUntil([&] { return nameEdit().GetValue() == "Sprint"; }));
        zarn::test::InputArrivals arrivals;
        ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
        zarn::test::drainEvents();
    }
    ASSERT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(history.entryCommand(0)->text(), zarn::String(u"Set setup name"));
    EXPECT_EQ(mainFrame_->setup()->setupName(), "Sprint");
    EXPECT_EQ(mainFrame_->GetTitle(), "*race.ovkvx7.zvs [Modified] - ZARN Vantic Studio");
    EXPECT_TRUE(action("actions/undo").isEnabled());
    EXPECT_FALSE(action("actions/redo").isEnabled());

    // Undo from the menu, redo with its shortcut.
    EXPECT_TRUE(trigger("actions/undo"));
    EXPECT_EQ(mainFrame_->setup()->setupName(), "Enduro");
    EXPECT_TRUE(fieldShows("Enduro"));
    EXPECT_EQ(mainFrame_->GetTitle(), "race.ovkvx7.zvs - ZARN Vantic Studio");
    EXPECT_TRUE(action("actions/redo").isEnabled());
    pressShortcut("actions/redo", 'Y');
    EXPECT_EQ(mainFrame_->setup()->setupName(), "Sprint");
    EXPECT_TRUE(fieldShows("Sprint"));
    EXPECT_EQ(history.entryCount(), 1u);
    // And the other way round: undo with its shortcut, redo from the menu.
    pressShortcut("actions/undo", 'Z');
    EXPECT_EQ(mainFrame_->setup()->setupName(), "Enduro");
    EXPECT_TRUE(trigger("actions/redo"));
    EXPECT_EQ(mainFrame_->setup()->setupName(), "Sprint");
    EXPECT_TRUE(fieldShows("Sprint"));

    // Saved in place and opened again.
    EXPECT_TRUE(trigger("actions/fileSave"));
    EXPECT_FALSE(mainFrame_->setup()->isModified());
    mainFrame_->refreshTitle();
    EXPECT_EQ(mainFrame_->GetTitle(), "race.ovkvx7.zvs - ZARN Vantic Studio");
    EXPECT_EQ(SetupModel::create(path)->setupName(), "Sprint");
    ASSERT_TRUE(mainFrame_->fileCommands().closeSetup());
    open(path);
    EXPECT_EQ(history.entryCount(), 0u);
    EXPECT_TRUE(fieldShows("Sprint"));
}

} // namespace
