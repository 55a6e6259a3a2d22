// The bit gauge's items editor on screen: the item model's rows, never fewer
// than eight rows high, and its picture.
#include "GaugeTestSetup.h"

#include <screens/tachos/BitGauge.h>
#include <screens/tachos/BitGaugeItemsEditor.h>
#include <screens/gauges/GaugeFactory.h>

#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include <wx/frame.h>
#include <wx/sizer.h>

#include <cmath>

#include "zarn/gui/wx/grid/AbstractGrid.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

namespace {

using namespace gaugetest;
namespace gw = zarn::gui::wx;

// Shows a real editor in a real frame over a gauge taken from page 1. The editor works on the
// gauge's own item model, so a change made through either side reaches the other without a reload.
class BitGaugeItemsEditorTest : public zarn::test::WxAppTest<GaugeSetupTest> {
protected:
    void SetUp() override
    {
        zarn::test::WxAppTest<GaugeSetupTest>::SetUp();
        ASSERT_NE(wxTheApp, nullptr) << "the toolkit did not start";
        page = loadPage(1);
        // Inserting the item and creating the gauge on it share one undo scope, closed before any
        // window exists.
        SetupUndoScope scope(*setup, zarn::String(u"Add"));
        const zarn::RCPtr<SetupItem> item = pageItem(1)->insertItem(TID_GAUGE, -1);
        gauge = std::dynamic_pointer_cast<BitGauge>(GaugeFactory::createGauge(page.get(), item, BitGauge::kTypeCode));
        ASSERT_NE(gauge, nullptr);
        gauge->create({10, 10, 100, 20});
        scope.close();
        frame = new wxFrame(nullptr, wxID_ANY, wxS("bit items"), wxPoint(100, 100), wxSize(240, 60));
        editor = new BitGaugeItemsEditor(frame);
        // The editor gets a pointer into the gauge, so the gauge has to outlive the window.
        editor->setModel(&gauge->items());
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(editor, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        // Fit takes the frame's size from the sizer, and so from the editor's minimum, in place of
        // the 60 pixels given above.
        frame->Fit();
        frame->Layout();
    }
    void TearDown() override
    {
        // Still null when an assertion ended SetUp early, since TearDown runs even then.
        if (frame)
            frame->Destroy();
        // Destroy only queues a top-level window for deletion; idle processing deletes it here,
        // while the gauge and its items still exist.
        wxTheApp->ProcessIdle();
        zarn::test::WxAppTest<GaugeSetupTest>::TearDown();
    }

    // Declared before the gauge so that it is destroyed after it.
    std::unique_ptr<GaugeModel> page;
    std::shared_ptr<BitGauge> gauge;
    // The frame deletes its child editor, so neither raw pointer is deleted by hand.
    wxFrame* frame = nullptr;
    BitGaugeItemsEditor* editor = nullptr;
};

TEST_F(BitGaugeItemsEditorTest, NeverShorterThanEightRows)
{
    const int row = gw::standardControlHeight(editor);
    EXPECT_GE(editor->GetMinSize().GetHeight(), BitGaugeItemsEditor::kMinimumRows * row);
    EXPECT_GE(editor->GetSize().GetHeight(), BitGaugeItemsEditor::kMinimumRows * row);
    // Fewer elements keep the height.
    gauge->setBitCount(2);
    frame->Fit();
    EXPECT_GE(editor->GetSize().GetHeight(), BitGaugeItemsEditor::kMinimumRows * row);
    EXPECT_EQ(editor->GetName(), wxS("panel"));
}

// Eight rows as the grid itself draws them, whatever height its rows take,
// for any number of elements.
TEST_F(BitGaugeItemsEditorTest, NeverShorterThanEightGridRows)
{
    gw::AbstractGrid* grid = editor->grid().grid();
    ASSERT_NE(grid, nullptr);
    const float rowHeight = grid->rowAxis().size();
    ASSERT_GT(rowHeight, 0.0f);
    // Row heights can be fractional, so the total is rounded up: 20.3 pixels a row gives 162.4,
    // hence 163.
    const int eightRows = static_cast<int>(std::ceil(BitGaugeItemsEditor::kMinimumRows * rowHeight));
    // Counts below, at and above the minimum of eight.
    for (const int count : {1, 2, 8, 16}) {
        SCOPED_TRACE(count);
        gauge->setBitCount(count);
        frame->Fit();
        frame->Layout();
        zarn::test::drainEvents();
        EXPECT_GE(editor->GetMinSize().GetHeight(), eightRows);
        EXPECT_GE(editor->GetEffectiveMinSize().GetHeight(), eightRows);
        EXPECT_GE(editor->GetSize().GetHeight(), eightRows);
    }
}

TEST_F(BitGaugeItemsEditorTest, ShowsTheElementsOfItsGauge)
{
    ASSERT_NE(editor->grid().grid(), nullptr);
    EXPECT_EQ(editor->grid().grid()->model()->rowCount(zarn::ModelIndex::invalid()), 8);
    // The text is a bit number, not a mask: 7 stores 1 << 7 = 128 in element 1, which held 2.
    gauge->items().setText(zarn::ModelIndex(1, 1), zarn::kDisplayRole, zarn::String(u"7"));
    EXPECT_EQ(gauge->mask(1), 128u);
    // SetSize includes the frame's decorations, so extra height is added to the editor's minimum.
    frame->SetSize(wxSize(260, editor->GetMinSize().GetHeight() + 60));
    frame->Layout();
    zarn::test::drainEvents();
    editor->Refresh();
    // Update paints at once what Refresh only marked, so the picture shows the edit.
    editor->Update();
    EXPECT_TRUE(zarn::test::saveControlPng(*editor, "BitGaugeItemsEditor"));
}

} // namespace
