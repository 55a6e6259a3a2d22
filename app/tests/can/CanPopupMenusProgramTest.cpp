// The CAN page's pop-up menus in the program, in both themes: the import
// button's menu of actions and the signals grid's context menu, each opened
// as a person does, GTK showing every item (an action's with its picture)
// and no complaint of the toolkit.

#include "CanPageProgramTest.h"
#include "PopupMenusInThemes.h"

#include "can/CanReceiveTab.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/testing/GridInput.h"

#include <string>
#include <vector>

namespace cantab_program_test {
namespace {

using zarn::test::PopupMenuEntry;

class CanPopupMenusProgramTest : public CanPageProgramTest, public zarn::test::PopupMenusInThemes {
protected:
    void open()
    {
        openCanPage();
        ASSERT_FALSE(HasFatalFailure());
        receive_ = tab_->receiveTab();
        ASSERT_NE(receive_, nullptr);
    }

    vantic::cantab::CanReceiveTab* receive_ = nullptr;
};

TEST_P(CanPopupMenusProgramTest, TheImportButtonOpensItsActionsWithTheirPictures)
{
    open();
    const std::vector<PopupMenuEntry> shown = clickMenu("CanPopupMenus-import", *receive_->importButton());
    // Import and Replace, and the OBD-II imports where the display has them.
    ASSERT_TRUE(shown.size() == 2 || shown.size() == 4) << shown.size();
    for (size_t i = 0; i < shown.size(); ++i) {
        const zarn::gui::wx::Action& action = *receive_->importAction(static_cast<int>(i));
        EXPECT_EQ(shown[i].label, zarn::toUtf8(action.displayLabel()));
        EXPECT_EQ(shown[i].enabled, action.isEnabled()) << shown[i].label;
        EXPECT_TRUE(shown[i].picture) << shown[i].label << " shows its icon";
    }
}

TEST_P(CanPopupMenusProgramTest, TheSignalsGridsContextMenuOpens)
{
    open();
    zarn::gui::wx::AbstractModelGrid& grid = *receive_->signalsGrid();
    ASSERT_NE(grid.model(), nullptr);
    ASSERT_GT(grid.model()->rowCount(), 0) << "the demo's port has signals";
    const std::vector<PopupMenuEntry> shown =
        rightClickMenu("CanPopupMenus-signals", zarn::test::cellOnScreen(grid, 0, 0));
    EXPECT_EQ(zarn::test::popupMenuLabels(shown), std::vector<std::string>{"Show in Channels Tab"});
}

INSTANTIATE_TEST_SUITE_P(Themes, CanPopupMenusProgramTest, ::testing::Bool(), zarn::test::themeName);

} // namespace
} // namespace cantab_program_test
