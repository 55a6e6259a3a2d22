// The pop-up menus of the main window's own parts and of the windows its
// commands open, in the program, in both themes: the status bar's setup
// check field, the File Info page's texts, the unique fonts list and the
// unit preferences' presets, each opened as a person does, with no
// complaint of the toolkit.

#include "MainFrameProgramTest.h"
#include "PopupMenusInThemes.h"

#include <filesystem>
#include <string>
#include <vector>

#include <channels/view/UnitPreferencesDialog.h>
#include <export/locked/LockedSetup.h>

#include "checks/SetupCheckStatusPanel.h"
#include "configure/ConfigureTab.h"
#include "export/FileInfoTab.h"
#include "fonts/UniqueFontsDialog.h"
#include "frame/AppMainFrame.h"
#include "frame/StatusBar.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/text/LabelSelectable.h"
#include "zarn/testing/GridInput.h"
#include "zarn/testing/TestSupport.h"

namespace setuptab_test {
namespace {

using zarn::test::PopupMenuEntry;

// A top-level window of the type that is shown; null when none is.
template <class Window>
Window* shownWindow()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* found = dynamic_cast<Window*>(window); found != nullptr && found->IsShown())
            return found;
    return nullptr;
}

class FramePopupMenusProgramTest : public SettingsProgramTest, public zarn::test::PopupMenusInThemes {
protected:
    // The design demo, whose gauges use fonts, open in the frame.
    void open()
    {
        const zarn::String path = dir_.at("design-demo.zvs");
        std::filesystem::copy_file(std::filesystem::path(VANTIC_APP_TEST_DATA) / "design-demo.zvs",
                                   zarn::toUtf8(path));
        ASSERT_TRUE(mainFrame_->openSetupFile(path));
        ASSERT_TRUE(zarn::test::activate(*mainFrame_));
        zarn::test::drainEvents();
    }
    // The window the frame's command opens, shown and laid out.
    template <class Window>
    Window* openedBy(const char* key)
    {
        EXPECT_TRUE(trigger(key)) << key;
        Window* window = nullptr;
        EXPECT_TRUE(zarn::test::waitUntil([&] { return (window = shownWindow<Window>()) != nullptr; })) << key;
        if (window != nullptr) {
            EXPECT_TRUE(zarn::test::activate(*window));
            window->Layout();
            zarn::test::drainEvents();
        }
        return window;
    }

    zarn::test::TempDir dir_{"frame-popup-menus"};
};

TEST_P(FramePopupMenusProgramTest, TheSetupCheckFieldOffersRefresh)
{
    open();
    vantic::checks::SetupCheckStatusPanel& field = *mainFrame_->statusBar()->setupCheckPanel();
    ASSERT_TRUE(field.IsShownOnScreen());
    const std::vector<PopupMenuEntry> shown =
        rightClickMenu("FramePopupMenus-setupCheck", zarn::test::bareSpotOf(field));
    EXPECT_EQ(zarn::test::popupMenuLabels(shown), std::vector<std::string>{"Refresh"});
}

// A locked setup shows what its file holds on the File Info page.
TEST_P(FramePopupMenusProgramTest, TheFileInfoPagesTextsOfferToCopy)
{
    const zarn::String path = dir_.at("race.zvsp");
    {
        LockedSetup locked = LockedSetup::create();
        locked.setDisplayType(8);
        locked.setSetupBinary(std::vector<uint8_t>(100, 3));
        locked.setSetupName("Race");
        ASSERT_EQ(locked.save(path), 0u);
    }
    ASSERT_TRUE(mainFrame_->openSetupFile(path));
    ASSERT_TRUE(zarn::test::activate(*mainFrame_));
    ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"file_info"));
    auto* page = dynamic_cast<vantic::exporting::FileInfoTab*>(mainFrame_->configureTab()->currentPage());
    ASSERT_NE(page, nullptr);
    mainFrame_->Layout();
    zarn::test::drainEvents();
    zarn::gui::wx::LabelSelectable& text = *page->setupNameText();
    ASSERT_EQ(text.text(), zarn::String(u"Race"));
    const wxRect rect = text.GetScreenRect();
    const std::vector<PopupMenuEntry> shown =
        rightClickMenu("FramePopupMenus-fileInfo", rect.GetPosition() + wxPoint(4, rect.height / 2));
    EXPECT_EQ(zarn::test::popupMenuLabels(shown), (std::vector<std::string>{"Copy", "Copy All"}));
}

TEST_P(FramePopupMenusProgramTest, AUniqueFontOffersItsGauges)
{
    open();
    auto* dialog = openedBy<vantic::fonts::UniqueFontsDialog>("actions/uniqueFonts");
    ASSERT_NE(dialog, nullptr);
    zarn::gui::wx::ModelGridAuto& grid = *dialog->grid();
    ASSERT_GT(grid.rowAxis().count(), 0) << "the demo's gauges use fonts";
    const std::vector<PopupMenuEntry> shown =
        rightClickMenu("FramePopupMenus-uniqueFonts", zarn::test::cellOnScreen(grid, 0, 0));
    EXPECT_EQ(zarn::test::popupMenuLabels(shown),
              (std::vector<std::string>{"List associated gauges", "Delete all associated gauges"}));
    dialog->Close(true);
}

TEST_P(FramePopupMenusProgramTest, TheUnitPreferencesPresetsButtonOffersBothSystems)
{
    open();
    auto* dialog = openedBy<channels::UnitPreferencesDialog>("actions/unitPreferences");
    ASSERT_NE(dialog, nullptr);
    const std::vector<PopupMenuEntry> shown = clickMenu("FramePopupMenus-unitPresets", *dialog->presetButton());
    EXPECT_EQ(zarn::test::popupMenuLabels(shown), (std::vector<std::string>{"SI Units", "US Units"}));
    dialog->Close(true);
}

INSTANTIATE_TEST_SUITE_P(Themes, FramePopupMenusProgramTest, ::testing::Bool(), zarn::test::themeName);

} // namespace
} // namespace setuptab_test
