// The menu gauge's items editor in a window: its buttons add, remove and
// move rows through the item model, each change one undo step of the gauge.
#include "GaugeTestSetup.h"

#include <screens/gauges/GaugeFactory.h>
#include <screens/gauges/GaugePropertyEditors.h>
#include <screens/charts/MenuGauge.h>
#include <screens/charts/MenuGaugeItemsEditor.h>

#include <channels/model/CellEditorHooks.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/model/ModelSelection.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

using namespace gaugetest;

namespace {

// Each test starts with a new Menu gauge on page 1 and its editor in a shown frame. The editor
// works directly on the gauge's own items model, so a click on a button shows up in the gauge, its
// stored item and the history.
class MenuGaugeItemsEditorTest : public zarn::test::WxAppTest<GaugeSetupTest> {
protected:
    void SetUp() override
    {
        zarn::test::WxAppTest<GaugeSetupTest>::SetUp();
        page = loadPage(1);
        // Inserting the item and filling it in share one scope, closed before the tests read the
        // history, so their counts begin after the setup work.
        SetupUndoScope scope(*setup, zarn::String(u"Add"));
        const zarn::RCPtr<SetupItem> item = pageItem(1)->insertItem(TID_GAUGE, -1);
        gauge = std::dynamic_pointer_cast<MenuGauge>(GaugeFactory::createGauge(page.get(), item, MenuGauge::kTypeCode));
        ASSERT_NE(gauge, nullptr);
        gauge->create({10, 10, 120, 45});
        scope.close();
        frame = new wxFrame(nullptr, wxID_ANY, wxS("Menu items"));
        editor = new MenuGaugeItemsEditor(frame, &gauge->items());
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(editor, 1, wxEXPAND);
        frame->SetSizer(sizer);
        wxSize client = frame->FromDIP(wxSize(460, 240));
        // Raises each side that is smaller than the sizer's minimum, so a tall minimum of the
        // editor wins over the 240 asked for.
        client.IncTo(sizer->CalcMin());
        frame->SetClientSize(client);
        frame->Show();
        frame->Layout();
    }
    void TearDown() override
    {
        // The frame is still null when SetUp stopped at its assertion on the gauge.
        if (frame)
            frame->Destroy();
        frame = nullptr;
        zarn::test::WxAppTest<GaugeSetupTest>::TearDown();
    }
    // Counts the stored rows, to be compared with the model's row count.
    int groupItems() const { return gauge->item()->itemCount(TID_GROUP); }

    std::unique_ptr<GaugeModel> page;
    std::shared_ptr<MenuGauge> gauge;
    wxFrame* frame = nullptr;
    MenuGaugeItemsEditor* editor = nullptr;
};

TEST_F(MenuGaugeItemsEditorTest, ButtonsChangeTheRowsOneStepEach)
{
    // Later counts are relative to this one: three adds, one move and one removal make steps + 5.
    const std::size_t steps = history.entryCount();
    editor->addButton().clicked().emit();
    editor->addButton().clicked().emit();
    editor->addButton().clicked().emit();
    EXPECT_EQ(gauge->items().rowCount(), 3);
    EXPECT_EQ(groupItems(), 3);
    EXPECT_EQ(history.entryCount(), steps + 3);
    EXPECT_EQ(u8(lastStepText()), "Insert menu items");
    EXPECT_EQ(editor->grid().model(), &gauge->items());
    ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*editor); }));
    EXPECT_TRUE(zarn::test::saveControlPng(*editor, "MenuGaugeItemsEditor"));

    // The third row moves from index 2 to 1. Its text proves the move, since the row count stays
    // 3.
    editor->grid().select(zarn::ModelSelection(zarn::ModelIndex(2, 0)));
    editor->upButton().clicked().emit();
    EXPECT_EQ(u8(gauge->items().rows()[1]->text), "Menu Item 3");
    EXPECT_EQ(u8(lastStepText()), "Modify menu items");

    editor->grid().select(zarn::ModelSelection(zarn::ModelIndex(0, 0)));
    editor->removeButton().clicked().emit();
    EXPECT_EQ(groupItems(), 2);
    EXPECT_EQ(u8(lastStepText()), "Erase menu items");
    EXPECT_EQ(history.entryCount(), steps + 5);
    // Takes back the removal alone; the move and the three adds stay.
    history.undo();
    EXPECT_EQ(groupItems(), 3);
}

TEST_F(MenuGaugeItemsEditorTest, NeverLessThanEightGridRowsHighWithAlternatingRows)
{
    const int rowHeight = static_cast<int>(editor->grid().rowAxis().defaultSize());
    // With a height of 0 the comparisons below would hold for an editor of no height at all.
    ASSERT_GT(rowHeight, 0);
    EXPECT_TRUE(editor->grid().alternateRows());
    // -1 is the toolkit's default coordinate: the editor fixes its height and leaves the width to
    // the layout.
    EXPECT_EQ(editor->GetMinSize().x, -1);
    EXPECT_GE(editor->GetMinSize().y, MenuGaugeItemsEditor::kMinimumRows * rowHeight);
    // A layout at its smallest still gives the grid its eight rows.
    EXPECT_GE(frame->GetSizer()->CalcMin().y, MenuGaugeItemsEditor::kMinimumRows * rowHeight);
    frame->SetClientSize(frame->GetSizer()->CalcMin());
    frame->Layout();
    EXPECT_GE(editor->grid().GetSize().y, MenuGaugeItemsEditor::kMinimumRows * rowHeight);
}

TEST_F(MenuGaugeItemsEditorTest, ThePropertyGridFindsTheEditorForTheItemsRow)
{
    // Must come before createEditor, which relies on the registered editors.
    registerGaugePropertyEditors();
    zarn::PropertyPtr items;
    for (const auto& row : gauge->properties().flatList().rows())
        if (row->property && u8(row->property->key()) == "gauge/Menu/items")
            items = row->property;
    ASSERT_TRUE(items);
    wxWindow* built = items->createEditor(nullptr, frame);
    ASSERT_NE(dynamic_cast<MenuGaugeItemsEditor*>(built), nullptr);
    built->Destroy();
}

} // namespace

namespace {

// The cells' editors come from the editors the view side installs; what
// they commit is one step of the gauge.
TEST_F(MenuGaugeItemsEditorTest, CellEditorsCommitThroughTheModel)
{
    // Two appended rows, "Menu Item 1" with page 1 and "Menu Item 2" with page 2; the second is
    // edited below.
    gauge->items().addItem(-1);
    gauge->items().addItem(-1);
    channels::TextEditorRequest text;
    channels::UnsignedEditorRequest number;
    // The hook keeps a copy of the request and returns a plain panel, so the test can call
    // committed itself, as a real editor would after the user's input.
    channels::setTextCellEditor([&](const channels::TextEditorRequest& r) -> wxWindow* {
        text = r;
        return new wxPanel(r.parent);
    });
    channels::setUnsignedCellEditor([&](const channels::UnsignedEditorRequest& r) -> wxWindow* {
        number = r;
        return new wxPanel(r.parent);
    });
    zarn::FieldTraitsEditorParams params;
    params.factory = &gauge->items();
    params.parent = frame;
    params.index = zarn::ModelIndex(1, 0);
    MenuGaugeItemPtr row = gauge->items().rows()[1];
    wxWindow* made = MenuGaugeItemTraits::stringEditorFactory(row, params);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(u8(text.current), "Menu Item 2");
    const std::size_t steps = history.entryCount();
    text.committed(zarn::String(u"Lap"));
    EXPECT_EQ(history.entryCount(), steps + 1);
    EXPECT_EQ(u8(lastStepText()), "Modify menu items");
    made->Destroy();
    made = MenuGaugeItemTraits::uint32EditorFactory(row, params);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(number.current, 2u);
    // The largest value that fits the 16-bit page.
    EXPECT_EQ(number.maximum, 65535u);
    number.committed(9);
    made->Destroy();
    // A second gauge on the same stored item reads both values afresh, which shows that the
    // commits reached the store and not just the row object.
    const auto reloaded = std::make_shared<MenuGauge>(page.get(), gauge->item());
    reloaded->load();
    EXPECT_EQ(u8(reloaded->items().rows()[1]->text), "Lap");
    EXPECT_EQ(reloaded->items().rows()[1]->page, 9);
    // The installed hooks refer to this test's local variables, so they are replaced by empty ones
    // before those go.
    channels::setTextCellEditor({});
    channels::setUnsignedCellEditor({});
}

} // namespace
