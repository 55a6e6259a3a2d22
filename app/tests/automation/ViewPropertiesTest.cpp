// Window view properties read and set over the bus as a script would, on real
// windows beside the program's main frame: grid cells and finds, selections,
// tree expansion, tabs, toggles and the rows that leave other windows alone.
#include "automation/ComApplication.h"
#include "frame/AppMainFrame.h"
#include "../frame/ProgramResourcesTestSupport.h"
#include "platform/automation/LoopbackBus.h"
#include "zarn/gui/wx/button/BitmapToggleButton.h"
#include "zarn/gui/wx/combo/ComboBox.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/tabs/TabControl.h"
#include "zarn/gui/wx/tabs/TabItem.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/model/ModelSelection.h"
#include "zarn/testing/TableModel.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/testing/UiWait.h"
#include "zarn/thread/MessageDelegateServer.h"

#include <gtest/gtest.h>

#include <gio/gio.h>

#include <wx/frame.h>
#include <wx/panel.h>

#include <memory>
#include <string>

namespace {

namespace gw = zarn::gui::wx;
namespace pa = platform::automation;
using vantic::automation::ComApplication;

// The constructor serves the application object at this path, and both get() and set() call it
// there.
constexpr char kViewApp[] = "/ZarnVanticStudio/Application";
constexpr int kGridId = 6101;
constexpr int kTabsId = 6102;
constexpr int kFirstPageId = 6103;
constexpr int kSecondPageId = 6104;
constexpr int kComboId = 6105;
constexpr int kToggleId = 6106;
constexpr int kPlainId = 6107;

// Builds one window of each kind the properties deal with and talks to them only through bus calls
// that carry a window id. The tests then compare the reply with the state of the real control.
class ViewPropertiesTest : public zarn::test::WxAppTest<> {
protected:
    static void SetUpTestSuite()
    {
        zarn::test::WxAppTest<>::SetUpTestSuite();
        // The static runs the filing once per process; a repeated suite setup only checks the
        // stored result again.
        static const bool filed = frame_test::fileProgramResourcesAndHelp();
        ASSERT_TRUE(filed);
    }

    ViewPropertiesTest() : bus_(server_) { server_.add(kViewApp, std::make_shared<ComApplication>()); }

    void SetUp() override
    {
        main_ = new AppMainFrame;
        main_->Show();
        tools_ = new wxFrame(main_, wxID_ANY, "view properties", wxPoint(60, 60), wxSize(640, 480));
        auto* body = new wxPanel(tools_);
        // Three columns and four rows. The value 22 stands in column 1 of both row 1 and row 3,
        // which lets the find test tell where a search began.
        table_ = std::make_unique<zarn::test::TableModel>(
            3, std::vector<zarn::test::TableModel::Row>{{1, 2, 3}, {10, 22, 30}, {100, 200, 300}, {7, 22, 9}});
        grid_ = new gw::ModelGrid(body);
        grid_->SetId(kGridId);
        grid_->SetSize(0, 0, 400, 150);
        // The grid gets a plain pointer while table_ keeps the ownership, so the table has to live
        // as long as the grid uses it.
        grid_->setModel(table_.get());
        tabs_ = new gw::TabControl(body, gw::TabControl::kPlainBar | gw::TabControl::kFlat);
        tabs_->SetId(kTabsId);
        tabs_->SetSize(0, 160, 400, 120);
        // The pages carry ids of their own because current_tab_id names a page by its window id,
        // not by its position.
        auto* first = new wxPanel(body, kFirstPageId);
        auto* second = new wxPanel(body, kSecondPageId);
        tabs_->appendPage(first, gw::ClientTabInfo(zarn::String(u"First")));
        tabs_->appendPage(second, gw::ClientTabInfo(zarn::String(u"Second")));
        combo_ = new gw::ComboBox(body, wxCB_READONLY);
        combo_->SetId(kComboId);
        combo_->SetPosition(wxPoint(0, 290));
        combo_->appendItems({u"a", u"b", u"c"});
        toggle_ = new gw::BitmapToggleButton(body, kToggleId);
        toggle_->SetPosition(wxPoint(200, 290));
        // The two items have the values 0 and 1, the same numbers the "checked" test sends.
        toggle_->addItem(0, gw::Icon());
        toggle_->addItem(1, gw::Icon());
        // A window that is no grid, tab control, combo box or toggle button, for the cases where a
        // property does not apply. Its parent owns it, so no member is kept.
        new wxPanel(body, kPlainId, wxPoint(0, 330), wxSize(40, 40));
        tools_->Show();
        // Handles the pending show and size events, so the tests ask about windows that are
        // already laid out.
        wxYield();
    }
    void TearDown() override
    {
        tools_->Destroy();
        main_->Destroy();
        // Destroy() on a frame only schedules the deletion, which idle processing carries out.
        // Waiting until the main frame is gone keeps the next test from creating a second one
        // beside it.
        EXPECT_TRUE(zarn::test::waitUntil([] {
            wxTheApp->ProcessIdle();
            return theMainFrame() == nullptr;
        }));
        // The message queue and the last error belong to the process, not to the windows, so they
        // would otherwise carry over into the next test.
        zarn::MessageDelegateServer::instance().clearPending();
        zarn::gui::wx::msgbox::clearAutomationLastError();
    }

    // The id travels as a string inside an options dictionary, written as GVariant text: 6101
    // becomes <@a{sv} {'id': <'6101'>}>.
    static std::string on(int id) { return "<@a{sv} {'id': <'" + std::to_string(id) + "'>}>"; }
    // More holds further dictionary entries in GVariant text. With "'row': <2>, 'col': <1>" the
    // options for the grid become <@a{sv} {'id': <'6101'>, 'row': <2>, 'col': <1>}>.
    pa::Outcome get(int id, const std::string& key, const std::string& more = "")
    {
        const std::string options =
            more.empty() ? on(id) : "<@a{sv} {'id': <'" + std::to_string(id) + "'>, " + more + "}>";
        return bus_.call(":1.1", kViewApp, "GetProperty", "(" + options + ", '" + key + "')");
    }
    // The value is GVariant text too, so the caller decides its type: 1 is a number, true a
    // boolean, and 'b' with its quotes a string.
    pa::Outcome set(int id, const std::string& key, const std::string& value)
    {
        return bus_.call(":1.1", kViewApp, "SetProperty", "(" + on(id) + ", '" + key + "', <" + value + ">)");
    }
    static std::string printed(const pa::Outcome& outcome)
    {
        if (outcome.reply() == nullptr)
            return {};
        // Type annotation is off, yet GVariant still prints types inside a variant. That is why
        // the expected texts contain int64, and the comma before the bracket marks a tuple of one.
        gchar* text = g_variant_print(outcome.reply(), FALSE);
        std::string s(text);
        g_free(text);
        return s;
    }
    // The text of a one-string reply, without its GVariant quoting.
    static std::string replyText(const pa::Outcome& outcome)
    {
        GVariant* reply = outcome.reply();
        if (reply == nullptr)
            return {};
        GVariant* child = g_variant_get_child_value(reply, 0);
        // A property's value arrives as a variant within the reply tuple. The inner value is
        // fetched with a reference of its own before the wrapper is released.
        if (g_variant_is_of_type(child, G_VARIANT_TYPE_VARIANT)) {
            GVariant* inner = g_variant_get_variant(child);
            g_variant_unref(child);
            child = inner;
        }
        // Anything that is no string gives the same empty text as a missing reply, so a test that
        // expects text must first check that it is not empty.
        std::string s = g_variant_is_of_type(child, G_VARIANT_TYPE_STRING) ? g_variant_get_string(child, nullptr) : "";
        g_variant_unref(child);
        return s;
    }
    std::string gridSelection() const { return grid_->selection().toText(table_.get()); }

    // The bus is built on the server, so the server has to be declared first; it is then also
    // destroyed last.
    pa::AutomationServer server_;
    pa::testing::LoopbackBus bus_;
    AppMainFrame* main_ = nullptr;
    wxFrame* tools_ = nullptr;
    std::unique_ptr<zarn::test::TableModel> table_;
    gw::ModelGrid* grid_ = nullptr;
    gw::TabControl* tabs_ = nullptr;
    gw::ComboBox* combo_ = nullptr;
    gw::BitmapToggleButton* toggle_ = nullptr;
};

TEST_F(ViewPropertiesTest, GridCellsAreInTheGridWindowsCoordinatesWithTheHeadersAdded)
{
    wxRect cell = grid_->cellRect(2, 1);
    // cellRect() counts from the viewport's corner. Adding the viewport's position within the grid
    // accounts for the headers and gives the coordinates the property reports.
    cell.Offset(grid_->viewport()->GetPosition());
    EXPECT_EQ(printed(get(kGridId, "cell_x", "'row': <2>, 'col': <1>")), "(<int64 " + std::to_string(cell.x) + ">,)");
    EXPECT_EQ(printed(get(kGridId, "cell_y", "'row': <2>, 'col': <1>")), "(<int64 " + std::to_string(cell.y) + ">,)");
    EXPECT_EQ(printed(get(kGridId, "cell_w", "'row': <2>, 'col': <1>")),
              "(<int64 " + std::to_string(cell.width) + ">,)");
    // No row or column: the first cell.
    wxRect first = grid_->cellRect(0, 0);
    first.Offset(grid_->viewport()->GetPosition());
    EXPECT_EQ(printed(get(kGridId, "cell_h")), "(<int64 " + std::to_string(first.height) + ">,)");
}

TEST_F(ViewPropertiesTest, AFoundCellsSelectionTextSelectsIt)
{
    // The first match at or after the row, in the column.
    const std::string found = replyText(get(kGridId, "gridFindText", "'text': <'22'>, 'row': <2>, 'col': <1>"));
    // A failed call would also give an empty text, which must not go on to the selection below.
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(replyText(get(kGridId, "gridFindText", "'text': <'404'>, 'col': <1>")), "");

    // The found text goes back unchanged, only wrapped in single quotes to make it a GVariant
    // string.
    const pa::Outcome selected = set(kGridId, "selection", "'" + found + "'");
    ASSERT_TRUE(selected.ok()) << selected.message();
    ASSERT_EQ(grid_->selection().size(), 1u);
    // Column 1 reads 2, 22, 200, 22 from the top. The search began at row 2, so it passes over the
    // match in row 1 and ends at row 3.
    EXPECT_EQ(grid_->selection().first().row(), 3);
    EXPECT_EQ(grid_->selection().first().column(), 1);
}

TEST_F(ViewPropertiesTest, ANumberSelectsAWholeRowAndUnreadableTextKeepsTheSelection)
{
    ASSERT_TRUE(set(kGridId, "selection", "2").ok());
    // Row 2 counts from zero, and its three columns make three selected cells.
    ASSERT_EQ(grid_->selection().size(), 3u);
    for (const zarn::ModelIndex& index : grid_->selection())
        EXPECT_EQ(index.row(), 2);
    const std::string before = gridSelection();
    // The text breaks off inside its list, so it cannot be read; the error must leave the earlier
    // selection as it was.
    EXPECT_EQ(set(kGridId, "selection", "'{\"range\": ['").errorName(), "ZarnVanticStudio.Error.InvalidArg");
    EXPECT_EQ(gridSelection(), before);

    ASSERT_TRUE(set(kComboId, "selection", "1").ok());
    EXPECT_EQ(combo_->selection(), 1);
    // A combo box takes the index only. The text of an item is refused even though "b" is in the
    // list.
    EXPECT_EQ(set(kComboId, "selection", "'b'").errorName(), "ZarnVanticStudio.Error.InvalidArg");
    EXPECT_EQ(combo_->selection(), 1);
    EXPECT_EQ(set(kPlainId, "selection", "1").errorName(), "ZarnVanticStudio.Error.InvalidArg");
}

TEST_F(ViewPropertiesTest, ATabIdShowsItsPageAndOtherWindowsAreLeftAlone)
{
    ASSERT_TRUE(set(kTabsId, "current_tab_id", std::to_string(kSecondPageId)).ok());
    EXPECT_EQ(tabs_->currentPageKey().asWindow()->GetId(), kSecondPageId);
    // No page has this id, so the call fails and the second page stays in front.
    EXPECT_EQ(set(kTabsId, "current_tab_id", "4242").errorName(), "ZarnVanticStudio.Error.InvalidArg");
    EXPECT_EQ(tabs_->currentPageKey().asWindow()->GetId(), kSecondPageId);

    // Rows whose other windows answer success without an effect.
    for (const char* key : {"current_tab_id", "preferences_page_id", "expand_all", "name_filter", "path"})
        EXPECT_TRUE(set(kPlainId, key, "'1'").ok()) << key;
}

TEST_F(ViewPropertiesTest, CheckedSetsAToggleButtonsState)
{
    ASSERT_TRUE(set(kToggleId, "checked", "1").ok());
    EXPECT_EQ(toggle_->getValue(), 1);
    ASSERT_TRUE(set(kToggleId, "checked", "0").ok());
    EXPECT_EQ(toggle_->getValue(), 0);
    // Unlike the rows that answer success on any other window, "checked" and "pinned" report an
    // error on a plain panel.
    EXPECT_EQ(set(kPlainId, "checked", "true").errorName(), "ZarnVanticStudio.Error.InvalidArg");
    EXPECT_EQ(set(kPlainId, "pinned", "true").errorName(), "ZarnVanticStudio.Error.InvalidArg");
}

} // namespace
