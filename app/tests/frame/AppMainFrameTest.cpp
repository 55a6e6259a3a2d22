// The main frame as it is made: its title and look, its first geometry, the
// menus in their order and the status bar's fields, in both themes.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <wx/aui/auibar.h>
#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/gauge.h>
#include <wx/menu.h>

#include "AppMainFrameTestSupport.h"
#include "checks/SetupCheckStatusPanel.h"
#include "frame/AttachedDisplayPanel.h"
#include "frame/StatusBar.h"
#include "platform/desktop/DesktopAppearance.h"
#include "zarn/gui/wx/bars/IconLabel.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/icons/ImageWidget.h"
#include "zarn/gui/wx/menu/MainStatusText.h"
#include "zarn/gui/wx/menu/MenuBar.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include <devices/detect/DeviceModel.h>
#include <devices/factories/FakeDriverFactory.h>

namespace {

namespace gw = zarn::gui::wx;
using vantic::frame::ActionTable;
using frame_test::AppMainFrameTest;

TEST_F(AppMainFrameTest, TitleNameAndStyle)
{
    EXPECT_EQ(frame_->GetTitle(), "ZARN Vantic Studio");
    EXPECT_EQ(frame_->GetName(), "ZarnVanticStudio");
    EXPECT_TRUE(frame_->HasFlag(wxWANTS_CHARS));
    EXPECT_TRUE(frame_->HasFlag(wxRESIZE_BORDER));
    // The fixture's frame is the process's main frame, because it was the first one made and no
    // other exists yet.
    EXPECT_EQ(theMainFrame(), frame_);
    EXPECT_EQ(frame_->GetMinSize(), wxSize(200, 200));
}

// The frame keeps its default look between paintings; it is the toolkit's
// own, and a change of the theme's variant is read afresh.
TEST_F(AppMainFrameTest, TheDefaultLookIsTheToolkitsAndFollowsTheTheme)
{
    // wxVisualAttributes has no equality operator, so the font and both colours are compared one
    // by one.
    const auto same = [](const wxVisualAttributes& a, const wxVisualAttributes& b) {
        return a.font == b.font && a.colFg == b.colFg && a.colBg == b.colBg;
    };
    const wxVisualAttributes light = frame_->GetDefaultAttributes();
    // The qualified call skips the frame's own override and asks the toolkit directly, which gives
    // the value to compare with.
    EXPECT_TRUE(same(light, frame_->wxFrame::GetDefaultAttributes()));
    EXPECT_TRUE(same(frame_->GetDefaultAttributes(), light));
    const auto desktop = zarn::makeGtkDesktopAppearance({"none", 500});
    ASSERT_TRUE(desktop->useDarkVariant(true));
    zarn::test::drainEvents();
    const wxVisualAttributes dark = frame_->GetDefaultAttributes();
    // Compared while the dark variant is still on, since the toolkit's own answer changes with the
    // switch back below. The result is held and reported once the light variant has returned.
    const bool darkIsTheToolkits = same(dark, frame_->wxFrame::GetDefaultAttributes());
    ASSERT_TRUE(desktop->useDarkVariant(false));
    zarn::test::drainEvents();
    EXPECT_TRUE(darkIsTheToolkits);
    EXPECT_NE(dark.colBg, light.colBg) << "the dark variant's window colour";
    EXPECT_TRUE(same(frame_->GetDefaultAttributes(), light));
}

// One display's client area and the rectangle the frame should take in it, both in screen
// coordinates.
struct FirstGeometryCase {
    wxRect area;
    wxRect expected;
};

// Needs no application or window, as initialGeometry is a static calculation on a rectangle. That
// lets displays be tested that the machine doesn't have.
class MainFrameGeometryTest : public testing::TestWithParam<FirstGeometryCase> {};

TEST_P(MainFrameGeometryTest, FirstGeometryFromTheClientArea)
{
    EXPECT_EQ(AppMainFrame::initialGeometry(GetParam().area), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, MainFrameGeometryTest,
    testing::Values(FirstGeometryCase{{0, 0, 1280, 1024}, {60, 102, 1159, 820}},
                    // 871 wide would be narrower than 1024: the whole area.
                    FirstGeometryCase{{0, 0, 1024, 768}, {0, 0, 1024, 768}},
                    FirstGeometryCase{{0, 0, 1920, 1080}, {349, 108, 1221, 864}},
                    // A panel on the left moves the area, and the frame with it.
                    FirstGeometryCase{{64, 0, 1856, 1080}, {381, 108, 1221, 864}},
                    // Wider than the area: the whole area.
                    FirstGeometryCase{{0, 0, 1200, 1080}, {0, 0, 1200, 1080}}));

TEST_F(AppMainFrameTest, FirstGeometryOnThisDisplay)
{
    const wxRect expected = AppMainFrame::initialGeometry(wxDisplay(0u).GetClientArea());
    // The window manager applies a size some time after Show, so the test waits for it. Only the
    // size is compared, because the window manager may place the window elsewhere.
    EXPECT_TRUE(zarn::test::waitUntil([&] { return frame_->GetSize() == expected.GetSize(); }))
        << frame_->GetSize().x << " x " << frame_->GetSize().y;
}

TEST_F(AppMainFrameTest, StatusTextGoesToFieldZero)
{
    vantic::frame::StatusBar* bar = frame_->statusBar();
    ASSERT_NE(bar, nullptr);
    // The typed accessor and the toolkit's own must give the same object, or texts set through
    // wxFrame would land in another bar.
    EXPECT_EQ(frame_->GetStatusBar(), bar);
    EXPECT_EQ(bar->GetFieldsCount(), 4);
    EXPECT_EQ(bar->GetStatusText(0), "Ready");
    // The text is held twice, in the bar's field 0 and in the label that lies over it. Both are
    // checked after a change, as one could move without the other.
    EXPECT_EQ(bar->statusLabel()->GetLabelText(), "Ready");
    // The free function reaches the frame without being given it; further down the frame's own
    // setter must end in the same label.
    gw::setMainStatusText(u"Reading the track database");
    EXPECT_EQ(bar->GetStatusText(0), "Reading the track database");
    EXPECT_EQ(bar->statusLabel()->GetLabelText(), "Reading the track database");
    frame_->setStatusText(u"Ready");
    EXPECT_EQ(bar->statusLabel()->GetLabelText(), "Ready");
    EXPECT_FALSE(bar->progressGauge()->IsShown());
    EXPECT_EQ(bar->progressGauge()->GetName(), "gauge");
}

TEST_F(AppMainFrameTest, StatusTextWithoutAFrameGoesNowhere)
{
    frame_->Destroy();
    // Destroy only queues a top-level window for deletion. Idle processing carries it out, so each
    // poll runs it by hand.
    ASSERT_TRUE(zarn::test::waitUntil([] {
        wxTheApp->ProcessIdle();
        return theMainFrame() == nullptr;
    }));
    // The pointer is dangling by now; null tells TearDown that there is no frame left to destroy.
    frame_ = nullptr;
    // There is nothing to compare here: the test passes if the call returns with no main frame to
    // receive the text.
    gw::setMainStatusText(u"nobody listens");
}

TEST_F(AppMainFrameTest, FieldWindowsStayInTheirFieldsOnResize)
{
    vantic::frame::StatusBar* bar = frame_->statusBar();
    ASSERT_NE(bar, nullptr);
    const int offset = gw::scaleByDpi(bar, 5);
    // Reads every rectangle afresh at each call, because the bar may lay its windows out later
    // than the frame takes its new size.
    const auto placed = [&] {
        wxRect field[4];
        for (int index = 0; index < 4; ++index)
            if (!bar->GetFieldRect(index, field[index]))
                return false;
        const wxRect label = bar->statusLabel()->GetRect();
        const wxRect gauge = bar->progressGauge()->GetRect();
        const wxRect display = bar->attachedDisplayPanel()->GetRect();
        const wxRect check = bar->setupCheckPanel()->GetRect();
        // The label is moved right by the offset but keeps the field's full width, and so does the
        // display panel. The check panel is inset by 3 at the sides and 1 at top and bottom, so a
        // field of 100 x 20 gives 94 x 18. Deflate changes its rectangle in place, hence the copy:
        // the last test needs the right edge of field 3 as it was.
        return label == wxRect(field[0].x + offset, field[0].y, field[0].width, field[0].height) &&
               gauge.GetPosition() == field[1].GetPosition() + wxPoint(3, 1) &&
               display == wxRect(field[2].x + offset, field[2].y, field[2].width, field[2].height) &&
               check == wxRect(field[3]).Deflate(3, 1) && field[3].GetRight() < bar->GetClientSize().x + 1;
    };
    // The sizes grow and then shrink below the first, so windows that only follow the bar outwards
    // would be caught.
    for (const wxSize size : {wxSize(800, 600), wxSize(1400, 900), wxSize(500, 430)}) {
        frame_->SetSize(size);
        EXPECT_TRUE(zarn::test::waitUntil([&] { return frame_->GetSize() == size && placed(); }))
            << size.x << " x " << size.y;
    }
    zarn::test::saveControlPng(*bar, "AppMainFrame-StatusBar");
}

// In a window 1024 wide a status text longer than its field keeps to the
// field: it ends in an ellipsis, whole in the label's tip, and runs under
// neither the attached display's field nor the setup check's.
TEST_F(AppMainFrameTest, ALongStatusTextKeepsToItsField)
{
    vantic::frame::StatusBar* bar = frame_->statusBar();
    ASSERT_NE(bar, nullptr);
    frame_->SetSize(wxSize(1024, 700));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return frame_->GetSize() == wxSize(1024, 700); }));
    std::string text = "Reading the track database in \"/home/driver/.local/share/ZARN/VanticStudio/Tracks";
    // The opening text has 81 characters and each round adds 25, so nine rounds give 306 and the
    // closing quote makes 307.
    while (text.size() < 300)
        text += "/Autodromo Internazionale";
    text += "\"";
    frame_->setStatusText(zarn::fromUtf8(text));
    zarn::test::drainEvents();
    const gw::Label& label = *bar->statusLabel();
    const wxRect shown = label.GetRect();
    EXPECT_FALSE(shown.Intersects(bar->attachedDisplayPanel()->GetRect()));
    EXPECT_FALSE(shown.Intersects(bar->setupCheckPanel()->GetRect()));
    // Measures the shortened text itself; the label's rectangle alone would not show that the
    // words fit in it.
    EXPECT_LE(label.GetTextExtent(label.GetLabelText()).x, shown.width);
    EXPECT_TRUE(label.GetLabelText().EndsWith(wxString::FromUTF8("\u2026"))) << label.GetLabelText();
    EXPECT_EQ(label.GetToolTipText().utf8_string(), text);
    // Only the label shortens its text. Field 0 keeps it whole, so code that reads the bar is not
    // given the ellipsis.
    EXPECT_EQ(bar->GetStatusText(0).utf8_string(), text);
    // A short one again shows whole, without a tip.
    frame_->setStatusText(u"Ready");
    EXPECT_EQ(label.GetLabelText(), "Ready");
    // The tip has to be removed, not left behind with the long text.
    EXPECT_EQ(label.GetToolTip(), nullptr);
}

// The File menu's items in the order the layout gives them.
void expectMenuFollowsLayout(wxMenu& menu, const std::vector<std::string>& entries, ActionTable& table)
{
    // Equal counts make every index below valid for the menu. A failed ASSERT leaves only this
    // helper, so the caller goes on with its next menu.
    ASSERT_EQ(menu.GetMenuItemCount(), entries.size());
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const std::string& entry = entries[index];
        const wxMenuItem* item = menu.FindItemByPosition(index);
        SCOPED_TRACE(entry);
        if (entry == vantic::frame::kMenuSeparator) {
            EXPECT_TRUE(item->IsSeparator());
        } else if (entry == vantic::frame::kRecentFilesSubmenu) {
            EXPECT_EQ(item->GetItemLabelText(), "Recent Files");
            EXPECT_EQ(item->GetHelp(), "Select from recently opened or saved setup files.");
            ASSERT_NE(item->GetSubMenu(), nullptr);
            // The submenu is there even with no recent files to list.
            EXPECT_EQ(item->GetSubMenu()->GetMenuItemCount(), 0u);
        } else if (entry == vantic::frame::kExportRawSubmenu) {
            EXPECT_EQ(item->GetItemLabelText(), "Export Raw");
            ASSERT_NE(item->GetSubMenu(), nullptr);
            // The submenu has an entry list of its own and is checked by the same rules, one level
            // down.
            expectMenuFollowsLayout(*item->GetSubMenu(), vantic::frame::exportRawEntries(), table);
        } else {
            // Any other entry is an action's key. The item is matched by the action's id and not
            // by its label, which ties the menu to the command it sends.
            ASSERT_NE(table.find(entry), nullptr);
            EXPECT_EQ(item->GetId(), table.find(entry)->id());
        }
    }
}

TEST_F(AppMainFrameTest, SevenMenusInOrderWithTheirEntries)
{
    wxMenuBar* bar = frame_->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    const auto layout = vantic::frame::mainMenuLayout(false, false);
    // Must hold before the loop, which uses the layout's indexes on the menu bar.
    ASSERT_EQ(bar->GetMenuCount(), layout.size());
    for (std::size_t index = 0; index < layout.size(); ++index) {
        EXPECT_EQ(bar->GetMenuLabel(index), gw::toWx(layout[index].title));
        expectMenuFollowsLayout(*bar->GetMenu(index), layout[index].entries, frame_->actions());
    }
}

TEST_F(AppMainFrameTest, HelpGenerationFileMenuHasNoStoreEditor)
{
    AppMainFrame::Options options;
    options.helpGenerationMode = true;
    options.updateTestingAddressSet = true;
    // A second frame beside the fixture's, since the options are taken when a frame is made.
    auto* other = new AppMainFrame(options);
    wxMenuBar* bar = other->GetMenuBar();
    const int editor = other->actions().find("actions/editOpalite")->id();
    EXPECT_EQ(bar->GetMenu(0)->FindItem(editor), nullptr);
    // The counterpart: the ordinary frame does have the item, so its absence above comes from the
    // options. Each frame is asked with the id from its own action table.
    EXPECT_NE(frame_->GetMenuBar()->GetMenu(0)->FindItem(frame_->actions().find("actions/editOpalite")->id()),
              nullptr);
    EXPECT_NE(bar->GetMenu(6)->FindItem(other->actions().find("actions/checkForUpdateTest")->id()), nullptr);
    // The first frame stays the process's one, also for the status text.
    EXPECT_EQ(theMainFrame(), frame_);
    // The process's main frame is still the first one, so mainFrameGone would wait in vain here.
    // The guarded pointer turns null when this very frame is deleted.
    const zarn::GuardedPtr<AppMainFrame> watched(other);
    other->Destroy();
    ASSERT_TRUE(zarn::test::waitUntil([&] {
        wxTheApp->ProcessIdle();
        return !watched;
    }));
    gw::setMainStatusText(u"Still the first frame's");
    EXPECT_EQ(frame_->statusBar()->GetStatusText(0), "Still the first frame's");
}

TEST_F(AppMainFrameTest, PicturesInBothThemes)
{
    for (const bool dark : {false, true}) {
        // Set before the frame is made and restored at the end of each round, so the whole frame
        // is built and drawn in one theme.
        const zarn::test::ScopedTheme theme(dark);
        auto* frame = new AppMainFrame;
        frame->Show();
        frame->SetSize(1000, 640);
        ASSERT_TRUE(zarn::test::waitUntil([&] { return frame->GetSize() == wxSize(1000, 640); }));
        // Layout places the children for the new size and Update paints at once what is still
        // waiting, so that the pictures show the finished state.
        frame->Layout();
        frame->Update();
        const wxString suffix = dark ? "-dark" : "-light";
        EXPECT_TRUE(zarn::test::saveControlPng(*frame, "AppMainFrame" + suffix));
        EXPECT_TRUE(zarn::test::saveControlPng(*frame->toolBar(), "AppMainFrame-ToolBar" + suffix));
        EXPECT_TRUE(zarn::test::saveControlPng(*frame->statusBar(), "AppMainFrame-StatusBar" + suffix));
        frame->Destroy();
    }
}

TEST_F(AppMainFrameTest, StatusBarFieldsOneToThreeShareTheSampleWidth)
{
    vantic::frame::StatusBar* bar = frame_->statusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetName(), "statusBar");
    ASSERT_EQ(bar->GetFieldsCount(), 4);
    wxScreenDC screen;
    screen.SetFont(bar->GetFont());
    // The width is measured in the bar's own font: sixteen digits and 6 pixels more. If the digits
    // took 112 pixels, each of the three fields would be 118 wide.
    const int width = screen.GetTextExtent("8888888888888888").x + 6;
    // A negative width marks a variable field in wxWidgets, so field 0 takes whatever the three
    // fixed ones leave.
    EXPECT_EQ(bar->GetStatusWidth(0), -1);
    for (int field = 1; field < 4; ++field)
        EXPECT_EQ(bar->GetStatusWidth(field), width) << field;
    EXPECT_FALSE(bar->progressGauge()->IsShown());
    EXPECT_EQ(bar->progressGauge()->GetRange(), 100);
    EXPECT_TRUE(bar->progressGauge()->HasFlag(wxGA_SMOOTH));
    EXPECT_EQ(bar->GetBackgroundStyle(), wxBG_STYLE_PAINT);
}

TEST_F(AppMainFrameTest, StatusBarLabelTakesTheStatusTextColourInEitherTheme)
{
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        // A new bar for each theme, as the fixture's was made before this theme was set.
        auto* bar = new vantic::frame::StatusBar(frame_);
        const wxColour text = gw::SmartColour(zarn::String(u"Preferences/StatusText")).colour();
        EXPECT_EQ(bar->statusLabel()->GetForegroundColour(), text) << dark;
        EXPECT_TRUE(bar->statusLabel()->hasRenderCache());
        if (dark) {
            EXPECT_EQ(bar->GetBackgroundColour(), gw::SmartColour(zarn::String(u"Preferences/StatusBar")).colour());
            EXPECT_EQ(bar->GetForegroundColour(), text);
        } else {
            // The default theme keeps the colours any status bar gets.
            auto* plain = new wxStatusBar(frame_, wxID_ANY);
            EXPECT_EQ(bar->GetBackgroundColour(), plain->GetBackgroundColour());
            EXPECT_EQ(bar->GetForegroundColour(), plain->GetForegroundColour());
            plain->Destroy();
        }
        bar->Destroy();
    }
}

TEST_F(AppMainFrameTest, TheDisplayIndicatorFollowsOneModelAtATime)
{
    vantic::frame::AttachedDisplayPanel* indicator = frame_->statusBar()->attachedDisplayPanel();
    ASSERT_NE(indicator, nullptr);
    // Both helpers read the panel again at each call, so every check sees its present state.
    const auto shown = [&] { return gw::fromWx(indicator->label()->GetLabel()); };
    const auto iconName = [&] { return indicator->icon()->icon().name(); };
    EXPECT_EQ(shown(), zarn::String(u"Disconnected"));
    EXPECT_EQ(iconName(), zarn::String(u"disconnect.png"));
    frame_->SetSize(wxSize(1000, 640));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return frame_->IsShownOnScreen() && frame_->GetSize() == wxSize(1000, 640); }));
    frame_->Layout();
    frame_->Update();
    EXPECT_TRUE(zarn::test::saveControlPng(*frame_->statusBar(), "StatusBar-Disconnected"));

    // The models end with the test body, before TearDown destroys the frame. The bar's source
    // therefore has to be null again by then.
    Display::DeviceModel first;
    Display::DeviceModel second;
    auto display = std::make_shared<Display::FakeDriverFactory>(nullptr);
    // The device is chosen before the bar knows the model, so the name can only appear if
    // setDeviceSource reads the present selection and does not wait for a change.
    first.setCurrentDevice(display);
    frame_->statusBar()->setDeviceSource(&first);
    EXPECT_EQ(shown(), zarn::String(u"Fake Display")) << "the selection shows at once";
    EXPECT_EQ(iconName(), zarn::String(u"connect.png"));
    frame_->Update();
    EXPECT_TRUE(zarn::test::saveControlPng(*frame_->statusBar(), "StatusBar-AttachedDisplay"));
    first.setCurrentDevice(nullptr);
    EXPECT_EQ(shown(), zarn::String(u"Disconnected"));

    frame_->statusBar()->setDeviceSource(&second);
    // Choosing a device in the model just left shows whether the bar still listens to it; the
    // second model has none, so the text must stay.
    first.setCurrentDevice(display);
    EXPECT_EQ(shown(), zarn::String(u"Disconnected")) << "the first model is no longer followed";
    second.setCurrentDevice(display);
    EXPECT_EQ(shown(), display->displayName());
    frame_->statusBar()->setDeviceSource(nullptr);
    EXPECT_EQ(shown(), zarn::String(u"Disconnected"));
    EXPECT_EQ(iconName(), zarn::String(u"disconnect.png"));
    // Cleared first, so that choosing the same device again is a real change, which a bar still
    // listening would show.
    second.setCurrentDevice(nullptr);
    second.setCurrentDevice(display);
    EXPECT_EQ(shown(), zarn::String(u"Disconnected"));
}

} // namespace
