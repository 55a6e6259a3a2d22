// The tab bar's own pop-up menus opened for real, in both themes: the window
// list and the group menu, each by the click on its button a person gives,
// with no complaint of the toolkit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/frame.h>

#include "../menu/PopupMenusInThemes.h"
#include "zarn/gui/wx/tabs/TabBar.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

// Named: the unity build puts this file beside others with helpers of their own.
namespace tabbarpopupmenustest {

namespace gw = zarn::gui::wx;
namespace test = zarn::test;
using test::PopupMenuEntry;

class TabBarPopupMenusTest : public test::WxAppTest<>, public test::PopupMenusInThemes {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "tab bar", test::inputAreaFor(wxSize(600, 80)), wxSize(600, 80));
        bar_ = new gw::TabBar(frame_);
        bar_->SetSize(0, 0, 500, bar_->GetMinSize().y);
        for (int n = 1; n <= 2; ++n)
            bar_->insertTab(gw::TabKey{false, reinterpret_cast<const void*>(uintptr_t(0x1000 + n))},
                            gw::ClientTabInfo(zarn::String(u"Tab") + zarn::String(std::to_string(n))), -1);
        frame_->Show();
        ASSERT_TRUE(test::activate(*frame_));
        ASSERT_TRUE(test::waitUntil([this] {
            bar_->Refresh();
            bar_->Update();
            return bar_->painted() && !bar_->animating();
        })) << "the bar was never drawn whole";
    }
    void TearDown() override { delete frame_; }

    // A click on the middle of the bar's button.
    std::vector<PopupMenuEntry> clickButton(const std::string& name, gw::TabBar::Button button)
    {
        const wxRect rect = bar_->tabRect(bar_->button(button));
        return openPopupMenu(name, [&](test::PopupMenuWatch& watch) {
            return watch.click(bar_->ClientToScreen(rect.GetPosition() + rect.GetSize() / 2));
        });
    }

    test::UiInputLock inputLock_;
    wxFrame* frame_ = nullptr;
    gw::TabBar* bar_ = nullptr;
};

TEST_P(TabBarPopupMenusTest, TheWindowListButtonListsTheTabs)
{
    const std::vector<PopupMenuEntry> shown = clickButton("TabBarPopupMenus-windows", gw::TabBar::Button::WindowList);
    ASSERT_GE(shown.size(), 4u) << "a heading, a separator and the tabs";
    EXPECT_NE(test::findPopupMenuEntry(shown, "Tab1"), nullptr);
    EXPECT_NE(test::findPopupMenuEntry(shown, "Tab2"), nullptr);
}

TEST_P(TabBarPopupMenusTest, TheGroupButtonListsTheGroupsWithTheCurrentTicked)
{
    const std::vector<PopupMenuEntry> shown = clickButton("TabBarPopupMenus-groups", gw::TabBar::Button::Group);
    EXPECT_EQ(test::popupMenuLabels(shown), (std::vector<std::string>{"New Group...", "Manage...", "-", "Ungrouped"}));
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_TRUE(shown[3].checkable);
    EXPECT_TRUE(shown[3].checked);
}

INSTANTIATE_TEST_SUITE_P(Themes, TabBarPopupMenusTest, ::testing::Bool(), test::themeName);

} // namespace tabbarpopupmenustest
