// The group dialog: the screens text it stores, picking and removing screens
// as single steps, a cancelled pick, names refused when another group has
// them, the locked predefined group, and the picker's "Show Unused Screens"
// and three-state "Select All".
#include "LibraryViewTestSupport.h"
#include "ScreenLibrarySourcesTestSupport.h"

#include <leds/view/LEDRuleGroupDialog.h>

#include <screens/library/ScreenLibraryItem.h>
#include <screens/library/ScreenLibraryModel.h>

#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include <wx/frame.h>
#include <wx/weakref.h>

#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/grid/GenericModelEditor.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"

#include <limits>

namespace {

namespace gw = zarn::gui::wx;
using zarn::RCPtr;

// Runs the group dialog against an open setup document and compares the text stored in the group,
// the undo history and the rows the grids show. SetUp makes two groups and a parent frame. A test
// then opens the dialog with open() and presses its buttons through click(). Add runs the picker
// before click() returns, so answerPicker() has to be called first to leave it an answer.
// Document, history and the static picker hook are shared by these steps, and TearDown lets go of
// them in a fixed order.
class LEDRuleGroupDialogTest : public librarytest::LibrarySourcesTest {
protected:
    void SetUp() override
    {
        LibrarySourcesTest::SetUp();
        gw::CacheContext::setInstance(&cache());
        document = openSetup(makeSetup("groups", {1, 2, 3, 5}), {1, 2, 3, 5});
        all = addGroup("All Screens", "{pages:[0]}");
        all->setValueT<uint8_t>(VID_PREDEFINED, 1);
        // The quoted key and the descending ids differ from what the dialog writes, "{pages:
        // [1,3]}", so a test can tell untouched text from text stored again with the same screens.
        shift = addGroup("Shift", "{\"pages\":[3,1]}");
        document->flushNodeNotifications();
        // Attached only after the groups are in, so making them is no undo step and each test
        // starts at history position 0.
        document->setUndoHandler(&history);
        frame_ = new wxFrame(nullptr, wxID_ANY, "groups", zarn::test::inputAreaFor(wxSize(300, 200)), wxSize(300, 200));
        frame_->Show();
    }
    void TearDown() override
    {
        // The hook is static and would otherwise stay set for the next test.
        leds::LEDRuleGroupDialog::setPickerHook({});
        // The weak reference is null when a test has already closed the dialog, so nothing is
        // destroyed twice.
        if (dialog_)
            dialog_->Destroy();
        // wxWidgets deletes a destroyed top-level window later, from the event loop. Draining here
        // finishes the dialog before its parent frame goes.
        zarn::test::drainEvents();
        frame_->Destroy();
        zarn::test::drainEvents();
        // The document must let go of the history before both end, as the history is a plain
        // member of this fixture.
        document->setUndoHandler(nullptr);
        gw::CacheContext::setInstance(nullptr);
        document.reset();
        LibrarySourcesTest::TearDown();
    }
    RCPtr<SetupItem> addGroup(const char* name, const char* pages)
    {
        RCPtr<SetupItem> group = document->rootItem()->insertItem(TID_LED_GROUP, -1);
        group->setUtf8(VID_NAME, name);
        group->setUtf8(VID_CONNECTOR_JSON, pages);
        return group;
    }
    leds::LEDRuleGroupDialog& open(const RCPtr<SetupItem>& group)
    {
        // Shown modeless, so the test goes on while the dialog is open. The fixture follows one
        // dialog at a time: an earlier one has to be gone before dialog_ is set again.
        dialog_ = new leds::LEDRuleGroupDialog(frame_, zarn::String(u"Edit Group"), group);
        dialog_->Show();
        zarn::test::drainEvents();
        return *dialog_;
    }
    std::string stored(const RCPtr<SetupItem>& group) const
    {
        std::string text;
        group->getUtf8(VID_CONNECTOR_JSON, text);
        return text;
    }
    std::string lastStep() const
    {
        // The position counts the steps in effect, so the last one is at position - 1: at position
        // 2 it is entry 1. At position 0 there is no step and the text is empty.
        return history.position() > 0
                   ? zarn::toUtf8(history.entryCommand(static_cast<size_t>(history.position()) - 1)->text())
                   : std::string();
    }
    static void click(wxWindow* button)
    {
        // A failed ASSERT leaves only this function, and the calling test runs on.
        ASSERT_NE(button, nullptr);
        // The event goes straight to the button's handlers without the pointer, and they have
        // finished when click() returns. That is why tests can check the store on the next line.
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }
    // The column is the largest int and names no real column. A selection made of this index is
    // enough for Remove to take the row's screen.
    static zarn::ModelIndex row(int r) { return zarn::ModelIndex(r, std::numeric_limits<int>::max()); }
    // The page numbers the grid shows, in its order.
    static std::vector<int> shownPages(gw::AbstractModelGrid& grid, const ScreenLibraryModel& screens)
    {
        std::vector<int> pages;
        zarn::Model* shown = grid.model();
        for (int r = 0; r < shown->rowCount(zarn::ModelIndex::invalid()); ++r) {
            // The grid may sort or hide rows, so a shown row is not a row of the library model.
            // The index is mapped back first, and screens must be the model beneath the grid's
            // own.
            const zarn::ModelIndex source = shown->mapTo(zarn::ModelIndex(r, 0), &screens);
            pages.push_back(screens.item(source.row())->pageNumber());
        }
        return pages;
    }
    // While the picker runs: the rows of these pages are selected (by their
    // clicks' selection), then the button is pressed.
    void answerPicker(std::set<uint16_t> pages, bool ok)
    {
        // pages and ok are captured by value because the hook outlives this call. It stays set
        // until the next answerPicker() or TearDown replaces it.
        leds::LEDRuleGroupDialog::setPickerHook([pages, ok](leds::ScreensPickerDialog& picker) {
            // Queued rather than done at once: the answer is given when the picker's events are
            // handled, not while the hook is still being called.
            picker.CallAfter([&picker, pages, ok] {
                picker.setSelectedPages(pages);
                click(ok ? static_cast<wxWindow*>(picker.okButton()) : picker.cancelButton());
            });
        });
    }

    std::shared_ptr<SetupModel> document;
    zarn::CommandHistory history;
    RCPtr<SetupItem> all, shift;
    wxFrame* frame_ = nullptr;
    wxWeakRef<leds::LEDRuleGroupDialog> dialog_;
};

TEST(LEDRuleGroupScreensText, IdsInAscendingOrderWithoutBlanksBetween)
{
    // The set does the sorting, so {12, 3, 5} comes out as 3,5,12. The edges are no screen at all,
    // which still gives a list, and 65535, the largest id a uint16_t holds.
    const struct {
        std::set<uint16_t> pages;
        const char* text;
    } cases[] = {{{12, 3, 5}, "{pages: [3,5,12]}"}, {{}, "{pages: []}"}, {{0}, "{pages: [0]}"}, {{65535}, "{pages: [65535]}"}};
    for (const auto& c : cases)
        EXPECT_EQ(leds::LEDRuleGroupDialog::screensJson(c.pages), c.text);
}

TEST_F(LEDRuleGroupDialogTest, PickedScreensAreStoredSortedAndACancelledPickChangesNothing)
{
    leds::LEDRuleGroupDialog& dialog = open(shift);
    EXPECT_EQ(zarn::toUtf8(dialog.nameEdit()->text()), "Shift");
    // Stored as 3,1 but shown as 1,3: the grid has its own order.
    EXPECT_EQ(shownPages(*dialog.screensEditor().grid(), dialog.groupScreens()), (std::vector<int>{1, 3}));
    EXPECT_EQ(history.position(), 0u) << "showing the screens writes nothing";

    answerPicker({5, 2, 3}, false);
    click(dialog.screensEditor().button(gw::GenericModelEditor::Add));
    EXPECT_EQ(stored(shift), "{\"pages\":[3,1]}");
    EXPECT_EQ(history.position(), 0u);

    answerPicker({5, 2, 3}, true);
    click(dialog.screensEditor().button(gw::GenericModelEditor::Add));
    // The pick replaces the group's screens and is not added to them: page 1 was in the group, was
    // not picked, and is gone.
    EXPECT_EQ(stored(shift), "{pages: [2,3,5]}");
    EXPECT_EQ(lastStep(), "Set LED Group Screens");
    EXPECT_EQ(shownPages(*dialog.screensEditor().grid(), dialog.groupScreens()), (std::vector<int>{2, 3, 5}));

    // The same pick again writes nothing.
    const size_t steps = history.position();
    answerPicker({2, 3, 5}, true);
    click(dialog.screensEditor().button(gw::GenericModelEditor::Add));
    EXPECT_EQ(history.position(), steps);
}

TEST_F(LEDRuleGroupDialogTest, RemovingTheSelectedScreensStoresWhatIsLeftAndUndoShowsIt)
{
    leds::LEDRuleGroupDialog& dialog = open(shift);
    gw::AbstractModelGrid* grid = dialog.screensEditor().grid();
    // Row 0 is page 1 in the grid, although the stored text starts with 3. What is left is 3, so
    // Remove goes by the row shown and not by the place in the text.
    grid->select(zarn::ModelSelection(row(0)));
    click(dialog.screensEditor().button(gw::GenericModelEditor::Remove));
    EXPECT_EQ(stored(shift), "{pages: [3]}");
    // Page 3 has moved up to row 0 after the first removal.
    grid->select(zarn::ModelSelection(row(0)));
    click(dialog.screensEditor().button(gw::GenericModelEditor::Remove));
    EXPECT_EQ(stored(shift), "{pages: []}");
    EXPECT_EQ(lastStep(), "Set LED Group Screens");
    EXPECT_TRUE(shownPages(*grid, dialog.groupScreens()).empty());
    // Undo shows the store again.
    history.undo();
    // Undo changes the store, and the flush delivers the change to the dialog. One undo brings
    // back only page 3, since each removal was a step of its own.
    document->flushNodeNotifications();
    EXPECT_EQ(stored(shift), "{pages: [3]}");
    EXPECT_EQ(shownPages(*grid, dialog.groupScreens()), (std::vector<int>{3}));
}

TEST_F(LEDRuleGroupDialogTest, NamesOfOtherGroupsAreRefusedWithTheMessage)
{
    leds::LEDRuleGroupDialog& dialog = open(shift);
    // While the count is above zero the refusal opens no box that would wait for a person; its
    // text is read from automationLastError() instead. The decrement at the end has to match.
    ++gw::messageBoxSuppressCount();
    const struct {
        const char* typed;
        const char* stored;
        const char* message;
    } cases[] = {{"All Screens", "Shift", "A group with the name 'All Screens' already exists."},
                 {"Pit", "Pit", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Cleared per case, or the empty message expected for "Pit" would still find the text of
        // the refusal before it.
        gw::msgbox::clearAutomationLastError();
        gw::TextEdit* edit = dialog.nameEdit();
        edit->SetFocus();
        edit->SetValue(wxString::FromUTF8(c.typed));
        // SetValue only fills the field. The Enter event is what makes the dialog take the name or
        // refuse it.
        wxCommandEvent enter(wxEVT_TEXT_ENTER, edit->GetId());
        enter.SetEventObject(edit);
        edit->ProcessWindowEvent(enter);
        std::string name;
        shift->getUtf8(VID_NAME, name);
        EXPECT_EQ(name, c.stored);
        EXPECT_EQ(zarn::toUtf8(gw::msgbox::automationLastError()), c.message);
    }
    EXPECT_EQ(lastStep(), "Set LED Group Name");
    --gw::messageBoxSuppressCount();
}

TEST_F(LEDRuleGroupDialogTest, OkAndCancelCloseForGood)
{
    for (const bool ok : {true, false}) {
        leds::LEDRuleGroupDialog& dialog = open(shift);
        click(ok ? static_cast<wxWindow*>(dialog.okButton()) : dialog.cancelButton());
        zarn::test::drainEvents();
        // The weak reference turns null only when the dialog is really deleted, so merely hiding
        // it would fail here. The local reference must not be used after this point.
        EXPECT_FALSE(dialog_) << ok;
    }
}

TEST_F(LEDRuleGroupDialogTest, ThePredefinedGroupIsLockedAndListsAllScreens)
{
    leds::LEDRuleGroupDialog& dialog = open(all);
    EXPECT_FALSE(dialog.nameEdit()->IsEnabled());
    EXPECT_FALSE(dialog.screensEditor().button(gw::GenericModelEditor::Add)->IsEnabled());
    EXPECT_FALSE(dialog.screensEditor().button(gw::GenericModelEditor::Remove)->IsEnabled());
    // A single row for page 0, as stored, and not one row for each of the pages 1, 2, 3 and 5.
    EXPECT_EQ(shownPages(*dialog.screensEditor().grid(), dialog.groupScreens()), (std::vector<int>{0}));
}

TEST_F(LEDRuleGroupDialogTest, ThePickerHidesUnusedScreensAndSelectsAllInThreeStates)
{
    edit(*document, [&] {
        dynamic_cast<Screen&>(document->screen()).page(2)->item()->setValueT<uint8_t>(VID_ITEM_IN_USE, 0);
    });
    leds::LEDRuleGroupDialog& dialog = open(shift);
    auto* picker = new leds::ScreensPickerDialog(&dialog, dialog.allScreens());
    EXPECT_EQ(picker->GetTitle(), wxS("Select Screens"));
    const ScreenLibraryModel& screens = *dialog.allScreens();
    EXPECT_EQ(shownPages(*picker->grid(), screens), (std::vector<int>{1, 3, 5}));
    picker->showUnusedBox()->SetValue(true);
    // Setting a check box from code sends no event in wxWidgets, so the signal is emitted by hand.
    picker->showUnusedBox()->clicked.emit(true);
    EXPECT_EQ(shownPages(*picker->grid(), screens), (std::vector<int>{1, 2, 3, 5}));

    picker->setSelectedPages({3, 5});
    // Two of the four rows shown are selected, hence the middle state.
    EXPECT_EQ(picker->selectAllBox()->Get3StateValue(), wxCHK_UNDETERMINED);
    EXPECT_EQ(picker->selectedPages(), (std::set<uint16_t>{3, 5}));
    // Some selected: Select All clears; none: it selects every row shown.
    picker->selectAllBox()->clicked.emit(true);
    EXPECT_TRUE(picker->selectedPages().empty());
    EXPECT_EQ(picker->selectAllBox()->Get3StateValue(), wxCHK_UNCHECKED);
    // The signal carries true as it did before, yet now it selects: the picker decides by the
    // current selection and not by the value passed.
    picker->selectAllBox()->clicked.emit(true);
    EXPECT_EQ(picker->selectedPages(), (std::set<uint16_t>{1, 2, 3, 5}));
    EXPECT_EQ(picker->selectAllBox()->Get3StateValue(), wxCHK_CHECKED);

    // Hiding again keeps the box in step with what is shown and selected.
    picker->showUnusedBox()->SetValue(false);
    picker->showUnusedBox()->clicked.emit(false);
    EXPECT_EQ(shownPages(*picker->grid(), screens), (std::vector<int>{1, 3, 5}));
    picker->Destroy();
}

TEST_F(LEDRuleGroupDialogTest, PicturesInBothThemes)
{
    librarytest::fileProgramIcons();
    for (const bool dark : {false, true}) {
        // Lasts for one pass, so dialog and picker are built, painted and deleted under the same
        // theme.
        const zarn::test::ScopedTheme theme(dark);
        librarytest::fileLibraryColours(dark);
        leds::LEDRuleGroupDialog& dialog = open(shift);
        settle();
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(dialog); }));
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(dialog, dark ? "LEDRuleGroupDialog-dark" : "LEDRuleGroupDialog-light"));
        auto* picker = new leds::ScreensPickerDialog(&dialog, dialog.allScreens());
        picker->setSelectedPages({1, 3});
        picker->Show();
        settle();
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*picker); }));
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(*picker, dark ? "ScreensPickerDialog-dark" : "ScreensPickerDialog-light"));
        picker->Destroy();
        dialog_->Destroy();
        // The dialog is already on its way out, and TearDown must not destroy it again.
        dialog_ = nullptr;
        zarn::test::drainEvents();
    }
}

} // namespace
