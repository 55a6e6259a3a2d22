// The Logger page's rate menu in the program, in both themes: a right click
// on a channel's row opens the rates GTK shows, with no complaint of the
// toolkit.

#include "LoggerPageTest.h"
#include "PopupMenusInThemes.h"

#include "zarn/testing/GridInput.h"

namespace logger_test {
namespace {

class LoggerPopupMenuProgramTest : public LoggerPageTest, public zarn::test::PopupMenusInThemes {
protected:
    // The demo on the Logger page, whose menus pop up as the program's do.
    void openPage()
    {
        open();
        ASSERT_FALSE(HasFatalFailure());
        tab_->setMenuRunner([](wxWindow& window, gw::MenuPopup& menu, const wxPoint& point) {
            window.PopupMenu(&menu, point);
        });
    }
};

TEST_P(LoggerPopupMenuProgramTest, ARightClickOnAChannelOpensTheRates)
{
    openPage();
    int row = -1;
    for (int at = 0; at < model().rowCount() && row < 0; ++at)
        if (model().item(at).canLog())
            row = at;
    ASSERT_GE(row, 0) << "the demo has a loggable channel";
    grid().setBaseSelection(zarn::ModelSelection(zarn::ModelIndex(row, 0)));
    const std::vector<zarn::test::PopupMenuEntry> shown =
        rightClickMenu("LoggerPopupMenu-rates", zarn::test::cellOnScreen(grid(), row, 0));
    std::vector<std::string> rates;
    for (const auto& choice : channels::LoggerChannelModel::rateChoices().choices)
        rates.push_back(zarn::toUtf8(choice.text));
    EXPECT_EQ(zarn::test::popupMenuLabels(shown), rates);
}

INSTANTIATE_TEST_SUITE_P(Themes, LoggerPopupMenuProgramTest, ::testing::Bool(), zarn::test::themeName);

} // namespace
} // namespace logger_test
