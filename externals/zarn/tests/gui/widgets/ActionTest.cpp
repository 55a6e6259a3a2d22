#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/settings.h>

#include "zarn/testing/WxTestApp.h"
#include "zarn/gui/wx/widgets/Action.h"
#include "zarn/gui/wx/icons/IconSourceFixed.h"

namespace zarn {
namespace {

namespace gw = gui::wx;

struct LabelCase {
    const char16_t* label;
    int flags;
    int keyCode;
    const char16_t* expected;
};

class ActionLabelTest : public test::WxAppTest<::testing::TestWithParam<LabelCase>> {};

TEST_P(ActionLabelTest, LabelWithShortcut)
{
    const LabelCase& c = GetParam();
    gw::Action action(wxID_SAVE, c.label);
    if (c.keyCode != 0)
        action.setShortcut(c.flags, c.keyCode);
    EXPECT_EQ(action.labelWithShortcut(), String(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Table, ActionLabelTest,
                         ::testing::Values(LabelCase{u"Save\tCtrl+S", 0, 0, u"Save (Ctrl+S)"},
                                           LabelCase{u"Save", 0, 0, u"Save"},
                                           LabelCase{u"Save", wxACCEL_CTRL, 'S', u"Save (Ctrl+S)"},
                                           LabelCase{u"", wxACCEL_CTRL, 'S', u""},
                                           LabelCase{u"\tCtrl+S", 0, 0, u""},
                                           LabelCase{u"Save\tno key", 0, 0, u"Save"},
                                           LabelCase{u"Find\tCtrl+Shift+F", 0, 0, u"Find (Ctrl+Shift+F)"}));

class ActionTest : public test::WxAppTest<> {};

TEST_F(ActionTest, ShortcutText)
{
    gw::Action action(1, u"Open\tCtrl+O");
    EXPECT_EQ(action.shortcutText(), u"Ctrl+O");
    EXPECT_EQ(action.shortcut().GetCommand(), 1);
    EXPECT_EQ(action.displayLabel(), u"Open");
    EXPECT_TRUE(gw::Action(2, u"Plain").shortcutText().empty());
}

TEST_F(ActionTest, CacheFollowsTheSettersOnly)
{
    gw::Action action(1, u"Save\tCtrl+S");
    EXPECT_EQ(action.labelWithShortcut(), u"Save (Ctrl+S)");
    action.setShortcut(wxACCEL_CTRL | wxACCEL_SHIFT, 'S');
    EXPECT_EQ(action.labelWithShortcut(), u"Save (Ctrl+Shift+S)");
    action.shortcutEntry().Set(wxACCEL_ALT, 'X', 1);
    EXPECT_EQ(action.labelWithShortcut(), u"Save (Ctrl+Shift+S)");
    action.setLabel(u"Keep");
    EXPECT_EQ(action.labelWithShortcut(), u"Keep (Alt+X)");
}

TEST_F(ActionTest, AssignedIconsComeWithTheirDisabledFormAndRefreshTheBoundItems)
{
    wxImage image(8, 8);
    image.SetRGB(wxRect(0, 0, 8, 8), 200, 0, 0);
    // Recolouring keeps coverage, so the picture needs some: a bitmap without
    // alpha or mask is shown as it is.
    image.InitAlpha();
    const gw::Icon icon(std::make_shared<gw::IconSourceFixed>(wxBitmap(image)));
    gw::Action action(1, u"Red");
    action.clearChanged();
    int refreshed = 0;
    const gw::Action* seen = nullptr;
    const auto connection = gw::ActionHandler::instance().actionRefreshed.connect([&](const gw::Action& a) {
        ++refreshed;
        seen = &a;
    });

    action.assignIcon(icon);
    EXPECT_EQ(action.flags() & 0x30, 0x30);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(seen, &action);
    EXPECT_EQ(action.icon().source(), icon.source());
    ASSERT_FALSE(action.disabledIcon().isEmpty());
    const wxImage grey = action.disabledIcon().source()->bitmap(100).ConvertToImage();
    const wxColour greyText = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    EXPECT_EQ(grey.GetRed(4, 4), greyText.Red());
    EXPECT_EQ(grey.GetGreen(4, 4), greyText.Green());

    action.assignIcon(gw::Icon());
    EXPECT_TRUE(action.disabledIcon().isEmpty());
    EXPECT_EQ(refreshed, 2);
    gw::ActionHandler::instance().actionRefreshed.disconnect(connection);
}

TEST_F(ActionTest, TipAndStatusMarkChangesOnlyWhenTheyDiffer)
{
    gw::Action action(1, u"A");
    action.setTooltipText(u"tip");
    action.clearChanged();
    action.setTooltipText(u"tip");
    EXPECT_EQ(action.flags() & 0x30, 0);
    action.setStatusText(u"status");
    EXPECT_EQ(action.flags() & 0x30, 0x30);
}

} // namespace
} // namespace zarn
