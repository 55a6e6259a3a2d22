// The Channels page's pop-up menus in the program, in both themes: the
// channel list's and the editor's context menus, the maths page's constant
// and function tools and the function table's context menu, each opened as
// a person does, with no complaint of the toolkit.

#include "../can/CanPageProgramTest.h"
#include "PopupMenusInThemes.h"

#include <channels/lists/ChannelListPanel.h>
#include <channels/pages/ChannelEditor.h>
#include <channels/pages/ChannelEditorPageMath.h>
#include <channels/pages/ChannelEditorPageNonLinear.h>
#include <channels/tables/FunctionTableEditorPanel.h>

#include "channels/ChannelsTab.h"
#include "configure/ConfigureTab.h"
#include "frame/AppMainFrame.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/GenericModelEditor.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/menu/AuiToolBar.h"
#include "zarn/testing/GridInput.h"

#include <algorithm>
#include <string>
#include <vector>

namespace channeltab_test {
namespace {

using vantic::channeltab::ChannelsTab;
using zarn::test::PopupMenuEntry;

// The CAN page's fixture opens the same demo; the cases go on to the Channels page.
class ChannelsPopupMenusProgramTest : public cantab_program_test::CanPageProgramTest,
                                      public zarn::test::PopupMenusInThemes {
protected:
    // Set in the constructor because gtest runs SetUp after it, so the size is in place before any
    // set-up code can read it.
    ChannelsPopupMenusProgramTest() { frameSize_ = wxSize(1100, 700); }

    // Each case calls this first, since tab_ is null until it has run.
    void open()
    {
        openCanPage();
        // A fatal assertion inside openCanPage returns from that method alone, so its failure has
        // to be looked for here before going on to the next page.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"channels"));
        tab_ = dynamic_cast<ChannelsTab*>(mainFrame_->configureTab()->currentPage());
        ASSERT_NE(tab_, nullptr);
        zarn::test::drainEvents();
    }
    // The channel's page shown in the editor.
    template <class Page>
    Page* show(const char16_t* name)
    {
        // Selecting the channel in the list makes the editor change its page. The first drain lets
        // that happen, Layout then gives the new page its place, and the second drain handles what
        // the layout raised; the cases take click positions from these controls afterwards.
        channels::ChannelListPanel& list = *tab_->channelList();
        list.selectChannels({zarn::GuardedPtr<Channel>(list.model()->findByName(zarn::String(name)))});
        zarn::test::drainEvents();
        mainFrame_->Layout();
        zarn::test::drainEvents();
        // Null when the editor shows a page of another type, so callers assert the result before
        // using it.
        return dynamic_cast<Page*>(tab_->channelEditor()->currentPage());
    }

    ChannelsTab* tab_ = nullptr;
};

TEST_P(ChannelsPopupMenusProgramTest, TheChannelListsContextMenuOpensOverARow)
{
    open();
    zarn::gui::wx::ModelGridAuto& grid = *tab_->channelList()->grid();
    ASSERT_GT(grid.rowAxis().count(), 0);
    const std::vector<PopupMenuEntry> shown =
        rightClickMenu("ChannelsPopupMenus-list", zarn::test::cellOnScreen(grid, 0, 0));
    // Fatal, because front() on an empty vector is undefined.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front().label, "Copy Names");
}

TEST_P(ChannelsPopupMenusProgramTest, TheEditorsContextMenuOffersCopyAndPaste)
{
    open();
    // The base page type is enough here: the menu under test is the editor's, whichever conversion
    // is shown.
    ASSERT_NE(show<channels::ChannelEditorPage>(kLinearDemo), nullptr);
    channels::ChannelEditor& editor = *tab_->channelEditor();
    const std::vector<PopupMenuEntry> shown =
        rightClickMenu("ChannelsPopupMenus-editor", zarn::test::bareSpotOf(editor));
    // The whole list is compared, so an added entry or a changed order fails as well.
    EXPECT_EQ(zarn::test::popupMenuLabels(shown), (std::vector<std::string>{"Copy", "Paste"}));
}

TEST_P(ChannelsPopupMenusProgramTest, TheMathsPagesConstantAndFunctionToolsOpenTheirMenus)
{
    open();
    auto* page = show<channels::ChannelEditorPageMath>(kMathsDemo);
    ASSERT_NE(page, nullptr);
    using Kind = channels::ChannelEditorPageMath::ToolKind;
    for (const auto& [kind, name] : {std::pair{Kind::Constant, "constants"}, std::pair{Kind::Function, "functions"}}) {
        // Found by kind, so the tools may change places on the bar. The kind is captured by an
        // initialiser because C++17 does not let a lambda capture a structured binding directly.
        const auto tool = std::find_if(page->tools().begin(), page->tools().end(),
                                       [kind = kind](const auto& t) { return t.kind == kind; });
        ASSERT_NE(tool, page->tools().end()) << name;
        const wxRect rect = page->toolBar()->GetToolRect(tool->id);
        const std::vector<PopupMenuEntry> shown =
            openPopupMenu(std::string("ChannelsPopupMenus-maths-") + name, [&](zarn::test::PopupMenuWatch& watch) {
                // The tool's rectangle is relative to the toolbar, while the click needs screen
                // coordinates. A tool at (40, 2) sized 24 by 24 is clicked at (52, 14) of the bar.
                return watch.click(page->toolBar()->ClientToScreen(rect.GetPosition() + rect.GetSize() / 2));
            });
        EXPECT_FALSE(shown.empty()) << name;
    }
}

TEST_P(ChannelsPopupMenusProgramTest, TheFunctionTablesContextMenuOpensOverAPoint)
{
    open();
    auto* page = show<channels::ChannelEditorPageNonLinear>(kFunctionDemo);
    ASSERT_NE(page, nullptr);
    zarn::gui::wx::AbstractModelGrid& grid = *page->tableEditor()->gridEditor().grid();
    // The click goes to row 0, which must exist; the builder gives this channel five points.
    ASSERT_GT(grid.rowAxis().count(), 0) << "the demo's table has points";
    const std::vector<PopupMenuEntry> shown =
        rightClickMenu("ChannelsPopupMenus-table", zarn::test::cellOnScreen(grid, 0, 0));
    EXPECT_EQ(zarn::test::popupMenuLabels(shown),
              (std::vector<std::string>{"Insert", "Delete", "-", "Copy (excel friendly)", "Paste"}));
    // The comparison above does not stop the case when it fails, so the size is asserted before
    // indexing. The separator counts as an entry: Insert is 0, Delete 1, "-" 2, Copy 3 and Paste
    // 4.
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_TRUE(shown[1].enabled) << "over a point, Delete removes it";
}

// Bool() yields false and true, so each case above runs twice, once per theme, with themeName
// supplying the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Themes, ChannelsPopupMenusProgramTest, ::testing::Bool(), zarn::test::themeName);

} // namespace
} // namespace channeltab_test
