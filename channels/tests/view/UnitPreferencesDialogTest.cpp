// The unit preferences dialog on a real document: its widgets and keys, the
// confirmation before auto-apply (answered by a posted call), the switch
// following undo, the unit editor in the grid, units typed into it through
// the X server, the preset menu and OK.

#include "../model/ChannelDocument.h"

#include <channels/view/UnitPreferencesDialog.h>

#include <setup/document/SetupUndoScope.h>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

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
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/GridInput.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/MessageBoxAnswers.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <functional>
#include <tuple>

using zarn::String;
using zarn::units::UnitID;

namespace {

using channeltest::FileBuilder;

// Answers the next modal confirmation as soon as it shows; records what it saw.
struct ConfirmAnswer {
    // Read when the posted call runs, so it has to be set before the box is toggled.
    bool accept = false;
    // Stays 0 when the posted call finds no modal task dialog, which is how a test shows that
    // nothing was asked.
    int shown = 0;
    // Left empty when the dialog has no such label; the same goes for the content.
    std::string instruction;
    std::string content;
    // The ids of its links and buttons, links first.
    std::vector<int> elements;
};

// Opens the dialog over the preferences of an empty document. The tests change units or the switch
// through the dialog or directly through preferences_, and compare the undo history before and
// after.
class UnitPreferencesDialogTest : public zarn::test::WxAppTest<channeltest::ChannelDocumentTest> {
protected:
    ::zarn::test::UiInputLock inputAreaLock_;

    static void SetUpTestSuite()
    {
        // The application has to exist first, since the icons are registered with its resource
        // provider.
        WxAppTest::SetUpTestSuite();
        wxInitAllImageHandlers();
        // The derived fixtures inherit this function and run it again for their own suites. The
        // flag keeps the icons from being registered twice in one process.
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
        // A fatal check, because the dialog and the helpers below use the pointer without testing
        // it.
        ASSERT_TRUE(preferences_);
        frame_ = new wxFrame(nullptr, wxID_ANY, "setup", zarn::test::inputAreaFor(wxSize(200, 100)), wxSize(200, 100));
        frame_->Show();
        dialog_ = new channels::UnitPreferencesDialog(frame_, preferences_);
        dialog_->Show();
        zarn::test::drainEvents();
    }
    void TearDown() override
    {
        // Null when a test has destroyed the dialog itself.
        if (dialog_)
            dialog_->Destroy();
        frame_->Destroy();
        // The windows are deleted while events are handled. This comes before the preferences are
        // released and the document closed, because the dialog still refers to them.
        zarn::test::drainEvents();
        preferences_.reset();
        ChannelDocumentTest::TearDown();
    }

    channels::UnitPreferencesModel& prefs() const { return *preferences_->model(); }
    // Finds a row by the quantity part of its unit id, such as "temperature" in "temperature:F".
    // Gives -1 when no row has it, which callers check before using the row.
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
        // Setting the value from code sends no event, so the one a click would cause is built and
        // sent below.
        box->SetValue(on);
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetInt(on ? 1 : 0);
        event.SetEventObject(box);
        // Handled before the call returns. If the handler shows the confirmation, this line waits
        // until that is closed, so the answer has to be posted beforehand.
        box->ProcessWindowEvent(event);
    }
    // Posts the answer to the confirmation the next call shows: a click on
    // its Apply link or its Cancel button.
    void answerNextConfirmation(ConfirmAnswer& answer)
    {
        // The call is queued and runs once the confirmation's own event loop takes it. It holds a
        // reference to the answer, which has to live until then.
        frame_->CallAfter([&answer] {
            for (wxWindow* window : wxTopLevelWindows) {
                auto* confirm = dynamic_cast<zarn::gui::wx::TaskDialog*>(window);
                // The frame and the preferences dialog are top-level windows too; only a task
                // dialog in its modal state is the confirmation.
                if (!confirm || !confirm->IsModal())
                    continue;
                ++answer.shown;
                if (confirm->instructionLabel())
                    answer.instruction = zarn::toUtf8(confirm->instructionLabel()->unwrappedText());
                if (confirm->contentLabel())
                    answer.content = zarn::toUtf8(confirm->contentLabel()->unwrappedText());
                // The ids are recorded before the click, since the click ends the dialog.
                for (wxControl* element : confirm->elements())
                    answer.elements.push_back(element->GetId());
                const int id = answer.accept ? 5100 : 5101;
                for (wxControl* element : confirm->elements()) {
                    if (element->GetId() != id)
                        continue;
                    wxCommandEvent click(wxEVT_BUTTON, id);
                    click.SetEventObject(element);
                    element->ProcessWindowEvent(click);
                    // Leaves both loops at once, because the click may have changed the window
                    // list being walked.
                    return;
                }
                // Reached when no element has the wanted id. Ending the dialog here keeps the test
                // from waiting in the modal loop; the recorded elements then show what was
                // missing.
                confirm->EndModal(id);
                return;
            }
        });
    }
    // The units as text in row order, so a whole preset can be compared in one step.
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
    // The flags are a bit set, so the one bit is picked out and tested.
    EXPECT_FALSE(prefs().flags(zarn::ModelIndex(row, 0)) & zarn::ModelFlag::Editable);
    EXPECT_TRUE(prefs().flags(zarn::ModelIndex(row, 1)) & zarn::ModelFlag::Editable);
    EXPECT_EQ(dialog_->grid()->cellText(row, 0), prefs().item(row)->quantityText());
    // The two columns share the grid's width and carry their titles.
    EXPECT_TRUE(dialog_->grid()->ellipsize());
    EXPECT_EQ(dialog_->grid()->columnAxis().count(), 2);
    // The column widths add up to the visible width, so neither a gap nor a horizontal overflow is
    // left.
    EXPECT_EQ(dialog_->grid()->columnAxis().totalSize(), dialog_->grid()->viewport()->GetClientSize().x);
    ASSERT_TRUE(dialog_->header());
    // One window stands between the header and the grid, hence the grandparent.
    EXPECT_EQ(dialog_->header()->GetGrandParent(), dialog_->grid());
    zarn::test::saveControlPng(*dialog_, "UnitPreferencesDialog");
}

TEST_F(UnitPreferencesDialogTest, CancellingTheConfirmationLeavesTheSwitchOffAndWritesNothing)
{
    // A cancelled confirmation has to leave this position as it is: the switch is not written and
    // then undone, it is not written at all.
    const int position = history.position();
    ConfirmAnswer answer;
    // Posted before the toggle, which does not return while the confirmation is open.
    answerNextConfirmation(answer);
    toggleByUser(true);
    EXPECT_EQ(answer.shown, 1);
    EXPECT_EQ(answer.instruction, "Automatically apply units?");
    EXPECT_EQ(answer.content, "This will not update the scaling / range of any existing gauges\nand they may not "
                              "display as expected as a result.");
    EXPECT_EQ(answer.elements, (std::vector<int>{5100, 5101})) << "Apply is a command link, Cancel a button";
    // The box was ticked before the question was asked, so the dialog has to clear it again after
    // Cancel.
    EXPECT_FALSE(dialog_->autoApplyBox()->GetValue());
    EXPECT_FALSE(model->unitPreferencesAutomatic());
    EXPECT_EQ(history.position(), position);

    // A fresh record, so the count of 1 below belongs to the second confirmation alone.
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
    // No modal loop runs this time, so the posted call is still waiting. Draining runs it before
    // the count is read and while the record it refers to exists.
    zarn::test::drainEvents();
    EXPECT_EQ(none.shown, 0);
    EXPECT_FALSE(model->unitPreferencesAutomatic());
    EXPECT_EQ(lastStep(), "Auto-apply unit preferences: false");
}

TEST_F(UnitPreferencesDialogTest, TheSwitchFollowsChangesFromElsewhere)
{
    // Set on the preferences and not through the box, so no confirmation comes up and the dialog
    // learns of the change as it would of an undo.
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
    // The cast doubles as a check that the unit column opens a unit selector and not a plain text
    // field.
    auto* selector = dynamic_cast<qmr::UnitSelector*>(grid.editCell(row, 1, true));
    ASSERT_TRUE(selector);
    EXPECT_EQ(selector->quantityFilter(), String(u"temperature"));
    EXPECT_EQ(selector->selection(), prefs().item(row)->units());
    zarn::test::drainEvents();
    zarn::test::saveControlPng(*dialog_, "UnitPreferencesDialog-editing");

    const int position = history.position();
    // Resolved against the document first, because the row is compared with this id for equality
    // and may hold a fuller form than the text given here.
    const UnitID fahrenheit = channels::resolvedUnitId(*model, UnitID(String(u"temperature:F")));
    selector->changeUnits(fahrenheit);
    EXPECT_EQ(prefs().item(row)->units(), fahrenheit);
    EXPECT_EQ(history.position(), position + 1);
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // beginning of the text. The unit's name follows it.
    EXPECT_EQ(lastStep().rfind("Change unit preference: ", 0), 0u) << lastStep();
    EXPECT_EQ(grid.editor(), selector) << "the editor the pick came from stays";
    // The mark has to be down again after the pick. The undo below counts as a change from
    // elsewhere and has to reach the editor.
    EXPECT_FALSE(prefs().traits().editing);

    // A change from elsewhere opens the editor again on the same cell.
    history.undo();
    // Taken from the grid again, since the undo may have replaced the editor and left the earlier
    // pointer stale.
    auto* reopened = dynamic_cast<qmr::UnitSelector*>(grid.editor());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->selection(), prefs().item(row)->units());
    EXPECT_NE(reopened->selection(), fahrenheit);
    EXPECT_EQ(grid.currentRow(), row);
    EXPECT_EQ(grid.currentColumn(), 1);
}

TEST_F(UnitPreferencesDialogTest, ThePresetMenuAppliesOnePresetAsOneStep)
{
    // The menu is made without being popped up, so its items can be chosen without a modal menu
    // loop.
    const std::unique_ptr<wxMenu> menu = dialog_->makePresetMenu();
    ASSERT_EQ(menu->GetMenuItemCount(), 2u);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabelText(), "SI Units");
    EXPECT_EQ(menu->FindItemByPosition(1)->GetItemLabelText(), "US Units");
    const std::vector<std::string> before = texts();
    const int position = history.position();
    // Sends the command a click on "US Units" would send, by the item's id.
    menu->SendEvent(menu->FindItemByPosition(1)->GetId());
    EXPECT_NE(texts(), before);
    // Row 1 is the temperature, one of the rows the preset changes.
    EXPECT_EQ(texts()[1], zarn::toUtf8(channels::resolvedUnitId(*model, UnitID(String(u"temperature:F"))).toString()));
    // A preset may change several rows, but they share one step, so one undo takes the whole
    // preset back.
    EXPECT_EQ(history.position(), position + 1);
    EXPECT_EQ(lastStep(), "Set units preset (US)");
    menu->SendEvent(menu->FindItemByPosition(0)->GetId());
    // A new document starts with the SI units, so choosing that preset leads back to the first
    // list.
    EXPECT_EQ(texts(), before);
}

TEST_F(UnitPreferencesDialogTest, GeometryAndColumnsAreKeptInTheUserSettings)
{
    zarn::MemorySettings settings;
    // The source hands out a pointer to a local object, so it is cleared at the end of the test,
    // before that object goes.
    zarn::setAppUserSettingsSource([&] { return &settings; });
    // The fixture's dialog was made before this source was set. It is taken away so that the
    // dialogs below are the ones using the settings, and the null pointer stops TearDown from
    // destroying it again.
    dialog_->Destroy();
    dialog_ = nullptr;
    {
        // Lives on the stack, so it is gone at the end of the block, and by then its geometry and
        // columns have to be in the settings.
        channels::UnitPreferencesDialog first(frame_, preferences_);
        first.grid()->setColWidth(0, 150);
    }
    EXPECT_TRUE(settings.contains(u"UnitPreferencesDialog/geometry"));
    ASSERT_TRUE(settings.contains(u"UnitPreferencesDialog/grid/columns"));
    {
        channels::UnitPreferencesDialog second(frame_, preferences_);
        // A new dialog has nothing from the first but the settings, so the width of 150 must have
        // come from there.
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

// Every change is made as it is chosen: OK closes the window, as Escape and
// the close box do, and takes nothing back.
TEST_F(UnitPreferencesDialogTest, OkClosesTheWindowAndKeepsTheChanges)
{
    ASSERT_TRUE(dialog_->okButton());
    EXPECT_EQ(dialog_->okButton()->GetId(), wxID_OK);
    EXPECT_EQ(wxGetTopLevelParent(dialog_->okButton()), dialog_);
    // Both ways of closing use the same dialog: OK first with mph, then Escape with kt. The unit
    // differs so that the second pass cannot succeed on what the first one left.
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Escape" : "OK");
        // Real key presses and clicks go to the active window, so the dialog has to be active
        // before they are sent.
        ASSERT_TRUE(zarn::test::activate(*dialog_));
        const zarn::gui::wx::ModelGridAuto& grid = *dialog_->grid();
        // The button has to lie within the dialog's right edge and below the grid, or the click
        // further down could miss it.
        EXPECT_LE(dialog_->okButton()->GetScreenRect().GetRight(), dialog_->GetScreenRect().GetRight());
        EXPECT_GE(dialog_->okButton()->GetScreenRect().GetTop(), grid.GetScreenRect().GetBottom());
        prefs().findByQuantity(String(u"speed"))->setUnits(UnitID(String(byKey ? u"speed:kt" : u"speed:mph")));
        // Taken after the unit was changed. An equal position afterwards means that closing
        // neither undid the change nor added a step.
        const int position = history.position();
        // The window goes on the press: its release reaches no window of ours.
        wxUIActionSimulator sim;
        if (byKey)
            sim.Char(WXK_ESCAPE);
        else
            zarn::test::clickWindow(*dialog_->okButton());
        // The dialog is hidden and not destroyed, which lets it be shown again for the next pass.
        EXPECT_TRUE(zarn::test::waitUntil([&] { return !dialog_->IsShown(); }));
        EXPECT_EQ(history.position(), position);
        EXPECT_EQ(zarn::toUtf8(prefs().findByQuantity(String(u"speed"))->units().toString()),
                  byKey ? "speed:kt" : "speed:mph");
        dialog_->Show();
        zarn::test::drainEvents();
    }
}

// How a person ends a unit typed into the grid's unit editor.
enum class Ending { Return, Tab, ClickAway };

// Builds names such as "Tab_psi". The array is indexed by the enum's value, so its order has to
// follow that of Ending.
std::string endingName(const ::testing::TestParamInfo<std::tuple<Ending, const char*>>& info)
{
    static const char* const names[] = {"Return", "Tab", "ClickAway"};
    return std::string(names[static_cast<int>(std::get<0>(info.param))]) + "_" + std::get<1>(info.param);
}

// Adds real mouse and key input to the dialog fixture, together with a look at the exceptions that
// reached the application while it was handled.
class UnitPreferencesTypingTest : public UnitPreferencesDialogTest {
protected:
    // The report box of an exception that escaped a handler is recorded here.
    zarn::test::WxTestApp& reporter() const
    {
        // The cast is unchecked and relies on the test application being the one that runs.
        return static_cast<zarn::test::WxTestApp&>(*zarn::gui::wx::App::instance());
    }
    // The unit cell clicked, its editor opened by key, the text there
    // replaced by what is typed, key by key, and the edit ended.
    void typeUnit(int row, const std::string& text, Ending ending)
    {
        zarn::gui::wx::AbstractModelGrid& grid = *dialog_->grid();
        // A click makes the cell current, and F2 then opens its editor.
        zarn::test::clickCell(grid, row, channels::UnitPreferenceTraits::unitColumn);
        zarn::test::pressKey(WXK_F2);
        auto* selector = dynamic_cast<qmr::UnitSelector*>(grid.editor());
        ASSERT_TRUE(selector);
        // Keys go to whichever window has the focus, so typing waits until the selector's text
        // field has it.
        ASSERT_TRUE(zarn::test::waitUntil([&] { return wxWindow::FindFocus() == &selector->edit(); }));
        // Selects the old unit's text, so the first key typed replaces it.
        zarn::test::pressKey('a', wxMOD_CONTROL);
        zarn::test::typeKeys(text);
        switch (ending) {
        case Ending::Return:
            zarn::test::pressKey(WXK_RETURN);
            break;
        case Ending::Tab:
            zarn::test::pressKey(WXK_TAB);
            break;
        case Ending::ClickAway:
            // Row 0, or row 1 when row 0 is being edited, so the click lands on another row. The
            // quantity column is not editable, so no second editor opens.
            zarn::test::clickCell(grid, row == 0 ? 1 : 0, channels::UnitPreferenceTraits::quantityColumn);
            break;
        }
        zarn::test::drainEvents();
    }
    std::string unitsOf(const char16_t* quantity) const
    {
        return zarn::toUtf8(prefs().findByQuantity(String(quantity))->units().toString());
    }
    void SetUp() override
    {
        UnitPreferencesDialogTest::SetUp();
        // The application is shared by the tests, so reports left by an earlier one are dropped
        // first.
        reporter().titles.clear();
        reporter().texts.clear();
        ASSERT_TRUE(zarn::test::activate(*dialog_));
    }
};

// The unit cell's editor opened by F2 stands a little in from the cell's
// left edge: beside it the cell shows the grid's background, neither the
// old unit's text nor the current cell's highlight.
TEST_F(UnitPreferencesTypingTest, TheOpenEditorLeavesNothingOfTheOldTextBesideIt)
{
    const int row = rowOf(u"pressure_gauge");
    ASSERT_GE(row, 0);
    zarn::gui::wx::AbstractModelGrid& grid = *dialog_->grid();
    zarn::test::clickCell(grid, row, channels::UnitPreferenceTraits::unitColumn);
    zarn::test::pressKey(WXK_F2);
    auto* selector = dynamic_cast<qmr::UnitSelector*>(grid.editor());
    ASSERT_TRUE(selector);
    ASSERT_TRUE(zarn::test::waitUntil([&] { return wxWindow::FindFocus() == &selector->edit(); }));
    wxWindow& viewport = *grid.viewport();
    const wxRect cell = grid.cellRect(row, channels::UnitPreferenceTraits::unitColumn);
    const wxRect editor = selector->GetRect();
    // Makes sure there is a strip to look at. Without one the count below would be 0 whatever the
    // cell showed.
    ASSERT_GT(editor.x, cell.x + 1) << "the editor stands in from the cell's edge";
    const wxColour background = grid.look().background.colour();
    // The strip between the cell's edge and the editor, but for the grid line.
    const auto strayPixels = [&] {
        const wxImage shown = zarn::test::controlBitmap(viewport).ConvertToImage();
        int stray = 0;
        // With the cell at x = 100 and the editor at x = 104, columns 101 to 103 are looked at;
        // 100 is the grid line.
        for (int x = cell.x + 1; x < editor.x; ++x)
            for (int y = cell.y + 1; y < cell.GetBottom(); ++y)
                if (wxColour(shown.GetRed(x, y), shown.GetGreen(x, y), shown.GetBlue(x, y)) != background)
                    ++stray;
        return stray;
    };
    // Drawing may lag behind the focus, so a new picture is taken until the strip is clear or the
    // wait runs out.
    EXPECT_TRUE(zarn::test::waitUntil([&] { return strayPixels() == 0; })) << strayPixels() << " pixels of the cell show";
    zarn::test::saveControlPng(*dialog_, "UnitPreferencesDialog-editor-edge");
    // Closed, the cell shows its unit again.
    zarn::test::pressKey(WXK_ESCAPE);
    ASSERT_TRUE(zarn::test::waitUntil([&] { return grid.editor() == nullptr; }));
    // The same count has to rise once the editor is closed, which also shows that it can tell a
    // drawn cell from the background.
    EXPECT_TRUE(zarn::test::waitUntil([&] { return strayPixels() > 0; })) << "the unit's highlight shows again";
}

// Joins the typing fixture with a parameter of two parts: how the edit ends, and the unit typed.
class UnitPreferencesTypedUnitTest : public UnitPreferencesTypingTest,
                                     public ::testing::WithParamInterface<std::tuple<Ending, const char*>> {};

// "bar" or "psi" typed in Pressure (Gauge) is that quantity's bar or psi,
// however the edit ends; nothing reaches the exception box, and the window
// stays to take the next one.
TEST_P(UnitPreferencesTypedUnitTest, TheRowsQuantitysUnitIsTaken)
{
    const auto [ending, typed] = GetParam();
    const int row = rowOf(u"pressure_gauge");
    ASSERT_GE(row, 0);
    const int position = history.position();
    typeUnit(row, typed, ending);
    // Compared with an empty list, so a failure prints the titles, and the first report's text is
    // added when there is one.
    EXPECT_EQ(reporter().titles, std::vector<String>{}) << (reporter().texts.empty() ? "" : zarn::toUtf8(reporter().texts[0]));
    // Typing "bar" has to give "pressure_gauge:bar(g)". The row's quantity decides the unit, and
    // the typed text need not carry the "(g)".
    EXPECT_EQ(unitsOf(u"pressure_gauge"), std::string("pressure_gauge:") + typed + "(g)");
    EXPECT_EQ(history.position(), position + 1);
    // Looks the unit up by symbol and quantity, because the undo text and the cell show its name
    // and not its id.
    const zarn::units::Unit* unit =
        model->unitSystem()->active().findUnit(UnitID(zarn::fromUtf8(std::string(typed) + "(g)"), u"pressure_gauge"));
    ASSERT_TRUE(unit);
    EXPECT_EQ(lastStep(), "Change unit preference: " + zarn::toUtf8(unit->name));
    // The absolute pressure has a bar and a psi as well, so its row would show a match made
    // without regard to the quantity.
    EXPECT_EQ(unitsOf(u"pressure"), zarn::toUtf8(channels::resolvedUnitId(*model, UnitID(String(u"pressure:kPa"))).toString()))
        << "the absolute pressure's row keeps its unit";
    EXPECT_TRUE(dialog_->IsShownOnScreen());
    EXPECT_EQ(zarn::toUtf8(dialog_->grid()->cellText(row, channels::UnitPreferenceTraits::unitColumn)),
              zarn::toUtf8(unit->name));
}

// Three endings with two units make six tests.
INSTANTIATE_TEST_SUITE_P(Endings, UnitPreferencesTypedUnitTest,
                         ::testing::Combine(::testing::Values(Ending::Return, Ending::Tab, Ending::ClickAway),
                                            ::testing::Values("bar", "psi")),
                         endingName);

// The parameter is the theme: true for dark.
class UnitPreferencesRefusalTest : public UnitPreferencesTypingTest, public ::testing::WithParamInterface<bool> {};

// A unit of another quantity is refused with a word, in a box that really
// shows in the dark theme; the row keeps its unit, and the window is still
// shown and takes the next unit typed.
TEST_P(UnitPreferencesRefusalTest, AUnitOfAnotherQuantityIsRefusedAndTheWindowStays)
{
    // Set after the dialog was opened, so the window goes through a theme change, and kept until
    // the test ends.
    const zarn::test::ScopedTheme theme(GetParam());
    const int row = rowOf(u"pressure_gauge");
    ASSERT_GE(row, 0);
    const std::string before = unitsOf(u"pressure_gauge");
    const int position = history.position();
    {
        // Answers the refusal with OK and records its text. The block ends before the second unit
        // is typed, which has to go through without a box.
        zarn::test::MessageBoxAnswers answers({wxID_OK});
        typeUnit(row, "km/h", Ending::Return);
        // The box may come up after the key press has been handled, so the count is waited for.
        ASSERT_TRUE(zarn::test::waitUntil([&] { return answers.shown() == 1u; }));
        zarn::test::drainEvents();
        EXPECT_EQ(answers.texts, std::vector<std::string>{"\"km/h\" names no unit of Pressure (Gauge). The unit stays "
                                                          "Kilopascal (gauge) [kPa(g)]."});
    }
    EXPECT_EQ(reporter().titles, std::vector<String>{});
    EXPECT_EQ(unitsOf(u"pressure_gauge"), before);
    // A refusal adds no undo step, in line with the unchanged unit.
    EXPECT_EQ(history.position(), position);
    EXPECT_TRUE(dialog_->IsShownOnScreen());
    // The keyboard returns to the dialog some time after the box closes. Without the wait the next
    // keys could go elsewhere.
    EXPECT_TRUE(zarn::test::waitUntil([&] { return dialog_->IsActive(); })) << "the window has the keyboard again";
    // The same row takes a valid unit right away, so the refusal left no half-open edit behind.
    typeUnit(row, "psi", Ending::Return);
    EXPECT_EQ(unitsOf(u"pressure_gauge"), "pressure_gauge:psi(g)");
    EXPECT_EQ(reporter().titles, std::vector<String>{});
}

// Bool gives false and then true, so the light theme runs first.
INSTANTIATE_TEST_SUITE_P(Themes, UnitPreferencesRefusalTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });

} // namespace
