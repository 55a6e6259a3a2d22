// The LED rules page's pop-up menu in the program, in both themes: a right
// click on a rule, as a person asks to duplicate it, opens its menu with no
// complaint of the toolkit.

#include "MainFrameProgramTest.h"
#include "PopupMenusInThemes.h"

#include <string>
#include <vector>

#include <opalite5/Identifiers.h>

#include "configure/ConfigureTab.h"
#include "frame/AppMainFrame.h"
#include "setuptab/LEDRulesSetup.h"
#include "setuptab/LEDSetupPanel.h"
#include "setuptab/SetupTab.h"
#include "zarn/gui/wx/grid/AbstractTreeGrid.h"
#include "zarn/testing/GridInput.h"
#include "zarn/testing/TestSupport.h"

namespace setuptab_test {
namespace {

// A display whose LEDs are set up by rules only.
constexpr uint16_t kRulesOnlyDisplay = 24;

class LEDRulesPopupMenuProgramTest : public SettingsProgramTest, public zarn::test::PopupMenusInThemes {
protected:
    zarn::test::TempDir dir_{"led-rules-popup-menu"};
};

TEST_P(LEDRulesPopupMenuProgramTest, ARuleOffersToDuplicateIt)
{
    // A new setup with one rule in the group for all screens, opened on its LEDs page.
    const std::shared_ptr<SetupModel> created = SetupModel::createNew(kRulesOnlyDisplay);
    const zarn::RCPtr<SetupGroup> groups = created->rootItem()->group(TID_LED_GROUP, 1);
    ASSERT_TRUE(groups && groups->size() > 0);
    groups->item(0)->appendChild(TID_LED_RULE)->setUtf8(VID_NAME, "Rev");
    const zarn::String path = dir_.at("rules." + zarn::toUtf8(created->displayExtension()));
    ASSERT_TRUE(created->saveAs(path));
    ASSERT_TRUE(mainFrame_->openSetupFile(path));
    ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"setup"));
    SetupTab* tab = mainFrame_->configureTab()->setupTab();
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(tab->showPageByKey(u"leds"));
    ASSERT_TRUE(zarn::test::activate(*mainFrame_));
    LEDSetupPanel& leds = *tab->ledPanel();
    ASSERT_EQ(leds.currentPage(), leds.rulesPage());
    zarn::gui::wx::TreeGrid& tree = *leds.rulesPage()->tree();
    tree.expandAll(true);
    zarn::test::drainEvents();
    int ruleRow = -1;
    for (int row = 0; row < tree.rowAxis().count(); ++row)
        if (tree.cellText(row, 0) == u"Rev")
            ruleRow = row;
    ASSERT_GE(ruleRow, 0) << "the tree shows the rule";

    const std::vector<zarn::test::PopupMenuEntry> shown =
        rightClickMenu("LEDRulesPopupMenu-rule", zarn::test::cellOnScreen(tree, ruleRow, 0));
    EXPECT_EQ(zarn::test::popupMenuLabels(shown), std::vector<std::string>{"Duplicate"});
}

INSTANTIATE_TEST_SUITE_P(Themes, LEDRulesPopupMenuProgramTest, ::testing::Bool(), zarn::test::themeName);

} // namespace
} // namespace setuptab_test
