// The unit preferences dialog on a real document: its widgets and keys, the
// confirmation before auto-apply (answered by a posted call), the switch
// following undo, the unit editor in the grid and the preset menu.

#include "../model/ChannelDocument.h"

#include <channels/view/UnitPreferencesDialog.h>

#include <setup/document/SetupUndoScope.h>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/stattext.h>

#include "qmr/units/UnitSelector.h"
#include "vantic/resources/FileResources.h"
#include "vantic/resources/iconResources.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/HeaderView.h"
#include "zarn/gui/wx/dialog/TaskDialog.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/resource/ResourceIndex.h"
#include "zarn/settings/ISettings.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <functional>

using zarn::String;
using zarn::units::UnitID;

namespace {

using channeltest::FileBuilder;

// Answers the next modal confirmation as soon as it shows; records what it saw.
struct ConfirmAnswer {
    bool accept = false;
    int shown = 0;
    std::string instruction;
    std::string content;
    // The ids of its links and buttons, links first.
    std::vector<int> elements;
};

class UnitPreferencesDialogTest : public zarn::test::WxAppTest<channeltest::ChannelDocumentTest> {
protected:
    ::zarn::test::UiInputLock inputAreaLock_;

    static void SetUpTestSuite()
    {
        WxAppTest::SetUpTestSuite();
        wxInitAllImageHandlers();
        static bool registered = false;
        if (registered)
            return;
        registered = true;
        vantic::resources::fileResources(zarn::gui::wx::App::instance()->resourceProvider(), {vantic::resources::iconResources()});
    }
    void SetUp() override
    {
        ChannelDocumentTest::SetUp();
        open([](FileBuilder&) {});
        preferences_ = std::dynamic_pointer_cast<channels::UnitPreferences>(model->unitPreferences());
        ASSERT_TRUE(preferences_);
        frame_ = new wxFrame(nullptr, wxID_ANY, "setup", zarn::test::inputAreaFor(wxSize(200, 100)), wxSize(200, 100));
        frame_->Show();
        dialog_ = new channels::UnitPreferencesDialog(frame_, preferences_);
        dialog_->Show();
        zarn::test::drainEvents();
    }
    void TearDown() override
    {
        if (dialog_)
            dialog_->Destroy();
        frame_->Destroy();
        zarn::test::drainEvents();
        preferences_.reset();
        ChannelDocumentTest::TearDown();
    }

    channels::UnitPreferencesModel& prefs() const { return *preferences_->model(); }
    int rowOf(const char16_t* quantity) const
    {
        for (int row = 0; row < prefs().rowCount(); ++row)
            if (prefs().item(row)->units().prefix == String(quantity))
                return row;
        return -1;
    }
    // As the user ticks or clears the box.
    void toggleByUser(bool on)
    {
        wxCheckBox* box = dialog_->autoApplyBox();
        box->SetValue(on);
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetInt(on ? 1 : 0);
        event.SetEventObject(box);
        box->ProcessWindowEvent(event);
    }
    // Posts the answer to the confirmation the next call shows: a click on
    // its Apply link or its Cancel button.
    void answerNextConfirmation(ConfirmAnswer& answer)
    {
        frame_->CallAfter([&answer] {
            for (wxWindow* window : wxTopLevelWindows) {
                auto* confirm = dynamic_cast<zarn::gui::wx::TaskDialog*>(window);
                if (!confirm || !confirm->IsModal())
                    continue;
                ++answer.shown;
                if (confirm->instructionLabel())
                    answer.instruction = zarn::toUtf8(confirm->instructionLabel()->unwrappedText());
                if (confirm->contentLabel())
                    answer.content = zarn::toUtf8(confirm->contentLabel()->unwrappedText());
                for (wxControl* element : confirm->elements())
                    answer.elements.push_back(element->GetId());
                const int id = answer.accept ? 5100 : 5101;
                for (wxControl* element : confirm->elements()) {
                    if (element->GetId() != id)
                        continue;
                    wxCommandEvent click(wxEVT_BUTTON, id);
                    click.SetEventObject(element);
                    element->ProcessWindowEvent(click);
                    return;
                }
                confirm->EndModal(id);
                return;
            }
        });
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const auto& row : prefs().rows())
            out.push_back(zarn::toUtf8(row->units().toString()));
        return out;
    }

    std::shared_ptr<channels::UnitPreferences> preferences_;
    wxFrame* frame_ = nullptr;
    channels::UnitPreferencesDialog* dialog_ = nullptr;
};

TEST_F(UnitPreferencesDialogTest, ShowsThePreferencesWithItsKeys)
{
    EXPECT_EQ(dialog_->GetName(), "UnitPreferencesDialog");
    EXPECT_EQ(dialog_->GetTitle(), "Unit Preferences");
    EXPECT_EQ(dialog_->grid()->model(), &prefs());
    EXPECT_EQ(dialog_->grid()->model()->rowCount(), 6);
    EXPECT_EQ(dialog_->autoApplyBox()->GetLabel(), "Auto Apply to Channels");
    EXPECT_FALSE(dialog_->autoApplyBox()->GetValue());
    EXPECT_EQ(zarn::gui::wx::queryHelpId(dialog_->grid()), "UnitPreferencesDialog/grid");
    EXPECT_EQ(zarn::gui::wx::queryHelpId(dialog_->autoApplyBox()), "UnitPreferencesDialog/autoApply");
    EXPECT_EQ(zarn::gui::wx::queryHelpId(dialog_->presetButton()), "UnitPreferencesDialog/preset");
    // The unit column edits, the quantity column does not.
    const int row = rowOf(u"temperature");
    ASSERT_GE(row, 0);
    EXPECT_FALSE(prefs().flags(zarn::ModelIndex(row, 0)) & zarn::ModelFlag::Editable);
    EXPECT_TRUE(prefs().flags(zarn::ModelIndex(row, 1)) & zarn::ModelFlag::Editable);
    EXPECT_EQ(dialog_->grid()->cellText(row, 0), prefs().item(row)->quantityText());
    // The two columns share the grid's width and carry their titles.
    EXPECT_TRUE(dialog_->grid()->ellipsize());
    EXPECT_EQ(dialog_->grid()->columnAxis().count(), 2);
    EXPECT_EQ(dialog_->grid()->columnAxis().totalSize(), dialog_->grid()->viewport()->GetClientSize().x);
    ASSERT_TRUE(dialog_->header());
    EXPECT_EQ(dialog_->header()->GetGrandParent(), dialog_->grid());
    zarn::test::saveControlPng(*dialog_, "UnitPreferencesDialog");
}

TEST_F(UnitPreferencesDialogTest, CancellingTheConfirmationLeavesTheSwitchOffAndWritesNothing)
{
    const int position = history.position();
    ConfirmAnswer answer;
    answerNextConfirmation(answer);
    toggleByUser(true);
    EXPECT_EQ(answer.shown, 1);
    EXPECT_EQ(answer.instruction, "Automatically apply units?");
    EXPECT_EQ(answer.content, "This will not update the scaling / range of any existing gauges\nand they may not "
                              "display as expected as a result.");
    EXPECT_EQ(answer.elements, (std::vector<int>{5100, 5101})) << "Apply is a command link, Cancel a button";
    EXPECT_FALSE(dialog_->autoApplyBox()->GetValue());
    EXPECT_FALSE(model->unitPreferencesAutomatic());
    EXPECT_EQ(history.position(), position);

    ConfirmAnswer yes;
    yes.accept = true;
    answerNextConfirmation(yes);
    toggleByUser(true);
    EXPECT_EQ(yes.shown, 1);
    EXPECT_TRUE(dialog_->autoApplyBox()->GetValue());
    EXPECT_TRUE(model->unitPreferencesAutomatic());
    EXPECT_EQ(lastStep(), "Auto-apply unit preferences: true");

    // Switching off asks nothing.
    ConfirmAnswer none;
    answerNextConfirmation(none);
    toggleByUser(false);
    zarn::test::drainEvents();
    EXPECT_EQ(none.shown, 0);
    EXPECT_FALSE(model->unitPreferencesAutomatic());
    EXPECT_EQ(lastStep(), "Auto-apply unit preferences: false");
}

TEST_F(UnitPreferencesDialogTest, TheSwitchFollowsChangesFromElsewhere)
{
    preferences_->setAutoApply(true);
    EXPECT_TRUE(dialog_->autoApplyBox()->GetValue());
    history.undo();
    EXPECT_FALSE(dialog_->autoApplyBox()->GetValue());
    history.redo();
    EXPECT_TRUE(dialog_->autoApplyBox()->GetValue());
}

TEST_F(UnitPreferencesDialogTest, APickInTheUnitEditorIsOneStepAndKeepsTheEditorOpen)
{
    const int row = rowOf(u"temperature");
    ASSERT_GE(row, 0);
    zarn::gui::wx::AbstractModelGrid& grid = *dialog_->grid();
    auto* selector = dynamic_cast<qmr::UnitSelector*>(grid.editCell(row, 1, true));
    ASSERT_TRUE(selector);
    EXPECT_EQ(selector->quantityFilter(), String(u"temperature"));
    EXPECT_EQ(selector->selection(), prefs().item(row)->units());
    zarn::test::drainEvents();
    zarn::test::saveControlPng(*dialog_, "UnitPreferencesDialog-editing");

    const int position = history.position();
    const UnitID fahrenheit = channels::resolvedUnitId(*model, UnitID(String(u"temperature:F")));
    selector->changeUnits(fahrenheit);
    EXPECT_EQ(prefs().item(row)->units(), fahrenheit);
    EXPECT_EQ(history.position(), position + 1);
    EXPECT_EQ(lastStep().rfind("Change unit preference: ", 0), 0u) << lastStep();
    EXPECT_EQ(grid.editor(), selector) << "the editor the pick came from stays";
    EXPECT_FALSE(prefs().traits().editing);

    // A change from elsewhere opens the editor again on the same cell.
    history.undo();
    auto* reopened = dynamic_cast<qmr::UnitSelector*>(grid.editor());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->selection(), prefs().item(row)->units());
    EXPECT_NE(reopened->selection(), fahrenheit);
    EXPECT_EQ(grid.currentRow(), row);
    EXPECT_EQ(grid.currentColumn(), 1);
}

TEST_F(UnitPreferencesDialogTest, ThePresetMenuAppliesOnePresetAsOneStep)
{
    const std::unique_ptr<wxMenu> menu = dialog_->makePresetMenu();
    ASSERT_EQ(menu->GetMenuItemCount(), 2u);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabelText(), "SI Units");
    EXPECT_EQ(menu->FindItemByPosition(1)->GetItemLabelText(), "US Units");
    const std::vector<std::string> before = texts();
    const int position = history.position();
    menu->SendEvent(menu->FindItemByPosition(1)->GetId());
    EXPECT_NE(texts(), before);
    EXPECT_EQ(texts()[1], zarn::toUtf8(channels::resolvedUnitId(*model, UnitID(String(u"temperature:F"))).toString()));
    EXPECT_EQ(history.position(), position + 1);
    EXPECT_EQ(lastStep(), "Set units preset (US)");
    menu->SendEvent(menu->FindItemByPosition(0)->GetId());
    EXPECT_EQ(texts(), before);
}

TEST_F(UnitPreferencesDialogTest, GeometryAndColumnsAreKeptInTheUserSettings)
{
    zarn::MemorySettings settings;
    zarn::setAppUserSettingsSource([&] { return &settings; });
    dialog_->Destroy();
    dialog_ = nullptr;
    {
        channels::UnitPreferencesDialog first(frame_, preferences_);
        first.grid()->setColWidth(0, 150);
    }
    EXPECT_TRUE(settings.contains(u"UnitPreferencesDialog/geometry"));
    ASSERT_TRUE(settings.contains(u"UnitPreferencesDialog/grid/columns"));
    {
        channels::UnitPreferencesDialog second(frame_, preferences_);
        EXPECT_EQ(static_cast<int>(second.grid()->columnAxis().itemSize(0)), 150);
    }
    // A damaged layout text is ignored.
    settings.setValueForKey(u"UnitPreferencesDialog/grid/columns", zarn::Variant(String(u"99999999999,x")));
    {
        channels::UnitPreferencesDialog third(frame_, preferences_);
        EXPECT_LT(third.grid()->columnAxis().itemSize(0), 10000.f);
    }
    zarn::setAppUserSettingsSource({});
}

} // namespace
