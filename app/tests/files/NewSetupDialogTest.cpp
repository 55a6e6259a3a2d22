/*
 * Tests the dialog that offers display types for a new or converted setup: its rows, its OK
 * button, the ways to accept, the conversion options and the remembered layout. Most checks work
 * on a dialog that is never shown. Those about accepting run the modal loop, with the step queued
 * beforehand and a cancel as the way out. Settings are kept in memory, so a layout saved by one
 * dialog can be read by the next within a test.
 */
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include <functional>

#include "files/NewSetupDialog.h"
#include "setup/document/SetupFileTypes.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/HeaderView.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/model/ModelSelection.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/WxTestApp.h"

using vantic::files::NewSetupDialog;
using zarn::String;

namespace {

// Supplies a parent frame and an in-memory settings store. The store is installed before a test
// makes its first dialog, because dialogs save and restore their layout through it.
class NewSetupDialogTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        zarn::setAppUserSettingsSource([this] { return &settings_; });
        frame_ = new wxFrame(nullptr, wxID_ANY, "main");
        frame_->Show();
    }
    void TearDown() override
    {
        frame_->Destroy();
        // The source hands out a pointer to a member of this fixture, so it is taken back before
        // the fixture goes.
        zarn::setAppUserSettingsSource(nullptr);
    }

    // Shows the dialog modally and runs step inside its loop; a dialog that
    // is still open after the step is cancelled.
    static int runWith(NewSetupDialog& dialog, std::function<void()> step)
    {
        // Queued before ShowModal, which does not return until the dialog ends; the step then runs
        // from inside that loop.
        wxTheApp->CallAfter([&dialog, step] {
            step();
            // Without this a step that rightly leaves the dialog open would block the test for
            // good. It also makes wxID_CANCEL mean "the step did not accept".
            if (!dialog.hasEnded())
                dialog.endDialog(wxID_CANCEL);
        });
        return dialog.ShowModal();
    }

    // A key pressed in the grid, as the toolkit delivers it.
    static void pressKey(NewSetupDialog& dialog, int key)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = key;
        // The event goes straight to the viewport's handlers, so the test needs neither keyboard
        // focus nor an active window.
        event.SetEventObject(dialog.grid()->viewport());
        dialog.grid()->viewport()->GetEventHandler()->ProcessEvent(event);
    }

    // Reads the dialog's own model, not the sorted one the grid shows, so the result is in the
    // order the types were offered.
    std::vector<uint16_t> rowTypes(const NewSetupDialog& dialog)
    {
        std::vector<uint16_t> types;
        for (const NewSetupItem& row : dialog.model().rows())
            types.push_back(row.displayType);
        return types;
    }

    zarn::MemorySettings settings_;
    wxFrame* frame_ = nullptr;
};

TEST_F(NewSetupDialogTest, RowsFollowTheOfferedTypesTheTableKnows)
{
    NewSetupDialog offered(frame_, u"New Setup");
    EXPECT_EQ(rowTypes(offered), offeredDisplayTypes());
    EXPECT_EQ(offered.GetTitle(), "New Setup");

    // 7 and 14 have no row in the display-type table.
    NewSetupDialog dialog(frame_, u"New Setup", {4, 7, 9, 14, 3});
    EXPECT_EQ(rowTypes(dialog), (std::vector<uint16_t>{4, 9, 3}));
    EXPECT_EQ(dialog.grid()->model()->rowCount(zarn::ModelIndex::invalid()), 3);

    // The header names the columns and sorts through the proxy.
    ASSERT_NE(dialog.header(), nullptr);
    ASSERT_EQ(dialog.header()->GetItemCount(), 3);
    ZarnWxHeaderItem item;
    item.mask = ZARNWX_HEADER_MASK_TEXT;
    ASSERT_TRUE(dialog.header()->GetItem(1, item));
    EXPECT_EQ(item.text, L"Resolution");
    dialog.header()->setSortIndicator(1, zarn::ModelSortMode::Ascending);
    // Sorting happens in the model between list and grid. The grid's first row now maps to source
    // row 2, which is type 3, while the list still reads 4, 9, 3.
    EXPECT_EQ(rowTypes(dialog), (std::vector<uint16_t>{4, 9, 3})) << "the list itself keeps its order";
    EXPECT_EQ(dialog.grid()->model()->mapToSource(dialog.grid()->model()->index(0, 0, zarn::ModelIndex::invalid())).row(), 2)
        << "PQT4 (480x272) first";
}

TEST_F(NewSetupDialogTest, SelectionDrivesTheOkButton)
{
    NewSetupDialog dialog(frame_, u"New Setup", {4, 3, 9});
    EXPECT_FALSE(dialog.hasSelection());
    // 0 stands for no selection.
    EXPECT_EQ(dialog.selectedType(), 0);
    EXPECT_FALSE(dialog.okButton()->IsEnabled());
    EXPECT_EQ(dialog.okButton()->GetId(), 5100);

    dialog.selectType(9);
    EXPECT_EQ(dialog.selectedType(), 9);
    EXPECT_TRUE(dialog.okButton()->IsEnabled());
    dialog.selectType(7);
    EXPECT_EQ(dialog.selectedType(), 9) << "an unknown type leaves the current row";

    // The button is updated by an explicit call here, so this checks the rule itself and not
    // whether clearing the selection triggers it.
    dialog.grid()->clearSelection();
    dialog.updateOkButton();
    EXPECT_FALSE(dialog.okButton()->IsEnabled());
    dialog.selectType(3);
    EXPECT_TRUE(dialog.okButton()->IsEnabled());
    EXPECT_EQ(dialog.selectedType(), 3);
}

TEST_F(NewSetupDialogTest, EnterKeysAndActivationAcceptOnlyWithARow)
{
    // Keys 13 and 370 accept, but only with a row selected. For the others the dialog stays open
    // and runWith cancels it, which is the wxID_CANCEL expected here.
    const struct {
        int key;
        bool selected;
        int result;
    } cases[] = {
        {13, false, wxID_CANCEL}, {370, false, wxID_CANCEL}, {13, true, wxID_OK},
        {370, true, wxID_OK},     {'A', true, wxID_CANCEL},  {WXK_TAB, true, wxID_CANCEL},
    };
    for (const auto& c : cases) {
        // A new dialog for each case, so that neither a selection nor an ended state carries over.
        NewSetupDialog dialog(frame_, u"New Setup", {4, 3, 9});
        if (c.selected)
            dialog.selectType(3);
        EXPECT_EQ(runWith(dialog, [&] { pressKey(dialog, c.key); }), c.result) << c.key << " " << c.selected;
    }

    NewSetupDialog idle(frame_, u"New Setup", {4, 3});
    // Neither call may end a dialog without a selected row, so the cancel from runWith is what
    // returns.
    EXPECT_EQ(runWith(idle,
                      [&] {
                          idle.onRowActivated();
                          idle.onAffirmative();  // the OK button without a row
                      }),
              wxID_CANCEL);

    NewSetupDialog dialog(frame_, u"New Setup", {4, 3});
    dialog.selectType(4);
    EXPECT_EQ(runWith(dialog, [&] { dialog.onRowActivated(); }), wxID_OK);
    EXPECT_EQ(dialog.selectedType(), 4);
}

TEST_F(NewSetupDialogTest, ConversionShowsInformationAndResizeOption)
{
    NewSetupDialog dialog(frame_, u"Convert VX34 Setup To", {4, 3, 9});
    EXPECT_FALSE(dialog.information()->IsShown());
    EXPECT_FALSE(dialog.resizeCheckBox()->IsShown());
    // The option is on by default, even while its check box is hidden.
    EXPECT_TRUE(dialog.resizeGaugesAndFonts());
    dialog.showConversionOptions();
    dialog.setInformation(u"Gauges outside the new screen are moved.");
    EXPECT_TRUE(dialog.information()->IsShown());
    EXPECT_TRUE(dialog.resizeCheckBox()->IsShown());
    EXPECT_EQ(dialog.resizeCheckBox()->GetLabel(), "Resize Gauges and Fonts");
    dialog.resizeCheckBox()->SetValue(false);
    EXPECT_FALSE(dialog.resizeGaugesAndFonts());
    dialog.selectType(9);
    dialog.Show();
    dialog.Update();
    // Lets pending paint events run before the picture is taken.
    for (int i = 0; i < 5; ++i)
        wxTheApp->Yield();
    EXPECT_TRUE(zarn::test::saveControlPng(dialog, "new-setup-convert"));
    dialog.Hide();
}

TEST_F(NewSetupDialogTest, SizeAndColumnsReturn)
{
    {
        // The inner block ends the dialog's life before the settings are read, so whatever it
        // saves while being destroyed is there too.
        NewSetupDialog dialog(frame_, u"New Setup");
        dialog.SetSize(wxSize(520, 430));
    }
    EXPECT_FALSE(settings_.valueForKey(u"NewSetupDialog/geometry", zarn::Variant()).toString().empty());
    EXPECT_FALSE(settings_.valueForKey(u"NewSetupDialog/columns", zarn::Variant()).toString().empty());
    NewSetupDialog again(frame_, u"New Setup");
    // The new size comes from the stored geometry: nothing here sets it on the second dialog.
    EXPECT_EQ(again.GetSize(), wxSize(520, 430));
}

} // namespace
