// The Events page in a window: the screens with "All Screens" first, the
// actions, the add dialog, each edit one undo step, undo shown at once, a
// failed add taken back whole, and pictures in both themes.

#include "LogicTestSupport.h"

#include <set>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <channels/events/KeypadEvents.h>
#include <channels/events/UserEvents.h>

#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include <screens/library/ScreenLibraryItem.h>
#include <screens/library/ScreenLibraryModel.h>

#include "events/AddEffectDialog.h"
#include "events/EventsTab.h"
#include "settings/ThemeColours.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/testing/DarkTheme.h"

namespace events_test {
namespace {

using vantic::events::AddEffectDialog;
using vantic::events::EventsTab;

// The channel kind the Timers page adds: a stopwatch, which offers effects.
constexpr int kTimerKind = 13;

// Answers the next "Add Effect" dialog: the rows whose texts are given are
// selected, then OK (or Cancel when told so); a picture of it is saved.
class AddEffectAnswerer : public wxModalDialogHook {
public:
    // Registering here makes the hook live for exactly as long as the object, so a test builds one
    // in a block around the press that opens the dialog. An empty list of texts leaves nothing
    // selected, and an empty picture name saves no picture.
    AddEffectAnswerer(std::vector<std::string> texts, bool ok, std::string picture = {})
        : texts_(std::move(texts)), ok_(ok), picture_(std::move(picture))
    {
        Register();
    }
    // Ends the answering with the block, so a dialog opened later in the test is left alone.
    ~AddEffectAnswerer() override { Unregister(); }
    // Counts the "Add Effect" dialogs alone. A test that expects nothing to be added still checks
    // for 1 here, which proves that the press did open the dialog.
    int shown = 0;
    // Starts true, so a test expecting false also fails when the queued answer never ran.
    bool okEnabledBefore = true;

protected:
    // wxWidgets calls this before the dialog's modal loop starts. Returning wxID_NONE lets the
    // dialog show as usual, while any other value would become the result of ShowModal with no
    // dialog shown. The rows cannot be picked from here, so the work is queued with CallAfter and
    // runs inside the modal loop.
    int Enter(wxDialog* dialog) override
    {
        auto* add = dynamic_cast<AddEffectDialog*>(dialog);
        if (add == nullptr)
            return wxID_NONE;
        ++shown;
        // The dialog can be gone by the time the queued call runs. The weak reference then reads
        // as null, and neither the raw pointer nor this object is touched.
        wxWeakRef<wxDialog> weak(add);
        wxTheApp->CallAfter([this, weak, add] {
            if (!weak)
                return;
            // Read before any row is selected, so it tells the state the dialog opens in.
            okEnabledBefore = add->okButton()->IsEnabled();
            // Rows are matched by the exact display text of column 0. A text found in no row adds
            // nothing, and one found in two rows selects both.
            zarn::ModelSelection selection;
            const zarn::Model& rows = *add->grid()->model();
            for (const std::string& text : texts_)
                for (int row = 0; row < rows.rowCount(); ++row)
                    if (zarn::toUtf8(rows.text(zarn::ModelIndex(row, 0), zarn::kDisplayRole)) == text)
                        selection.add(zarn::ModelIndex(row, 0));
            add->grid()->select(std::move(selection));
            zarn::test::drainEvents();
            if (!picture_.empty()) {
                add->Refresh();
                add->Update();
                zarn::test::drainEvents();
                // Saved after the selection has been painted, so the picture shows the chosen
                // rows, and before EndModal takes the dialog away.
                pictureSaved = zarn::test::saveControlPng(*add, wxString::FromUTF8(picture_));
            }
            // Ends the modal loop directly, without going through the OK button. A case can
            // therefore answer OK with nothing selected although the button is disabled.
            add->EndModal(ok_ ? wxID_OK : wxID_CANCEL);
        });
        return wxID_NONE;
    }
    // The base class declares this pure virtual, so it needs a body even with nothing to do when a
    // dialog closes.
    void Exit(wxDialog*) override {}

public:
    // Stays false when no picture name was given or the dialog never came up.
    bool pictureSaved = false;

private:
    std::vector<std::string> texts_;
    bool ok_;
    std::string picture_;
};

// Holds the tab in a real frame together with the setup it edits. The helpers work through the
// tab's own grids and buttons and drain the event queue before they return, so an expectation that
// follows sees the lists already brought up to date.
class EventsTabTest : public logictab_test::LogicWindowTest {
protected:
    // tab_ is still null when a test stopped before makeTab placed it, hence the check. The tab
    // goes before the base fixture takes down its own part.
    void TearDown() override
    {
        if (tab_ != nullptr)
            tab_->Destroy();
        tab_ = nullptr;
        LogicWindowTest::TearDown();
    }
    // Each test calls this before using any other helper, since they all rely on tab_ and setup_.
    // The channels are added before setSetup, so the tab finds both of them in the setup when it
    // attaches.
    void makeTab(uint16_t display = logictab_test::kNoAlarmLedDisplay)
    {
        // The screen tiles paint with the program's preference colours, as after start-up.
        vantic::settings::defineThemeColours();
        open(display);
        add(logictab_test::kLogicKind, u"Oil Warning");
        add(kTimerKind, u"Lap Timer");
        tab_ = place(new EventsTab(frame_));
        frame_->Show();
        // A fixed frame size, so the saved pictures do not depend on a default window size.
        frame_->SetSize(wxRect(zarn::test::inputAreaFor(wxSize(960, 520)), wxSize(960, 520)));
        frame_->Layout();
        tab_->setSetup(setup_);
        // The tests count undo steps from here. Without the clear, steps recorded while the two
        // channels were added would be in the counts.
        history_.clear();
        zarn::test::drainEvents();
    }
    // Gives column 0 in row order, so comparing the result with a list checks the order of the
    // rows as well as their content.
    static std::vector<std::string> texts(const zarn::Model& rows)
    {
        std::vector<std::string> out;
        for (int row = 0; row < rows.rowCount(); ++row)
            out.push_back(zarn::toUtf8(rows.text(zarn::ModelIndex(row, 0), zarn::kDisplayRole)));
        return out;
    }
    // Returns the first row whose text is exactly the label, or -1 when there is none.
    int actionRow(const std::string& label) const
    {
        const std::vector<std::string> rows = texts(tab_->actionModel());
        const auto at = std::find(rows.begin(), rows.end(), label);
        return at == rows.end() ? -1 : static_cast<int>(at - rows.begin());
    }
    // An unknown label fails the test here and leaves the helper before an index with row -1 is
    // handed to the grid.
    void selectAction(const std::string& label)
    {
        const int row = actionRow(label);
        ASSERT_GE(row, 0) << label;
        tab_->actionsGrid()->select(zarn::ModelSelection(zarn::ModelIndex(row, 0)));
        zarn::test::drainEvents();
    }
    // Counts the rows as the grid shows them. While unused screens are hidden, a row here need not
    // be the same row in the screen library.
    void selectScreenRow(int row)
    {
        tab_->screensGrid()->select(zarn::ModelSelection(zarn::ModelIndex(row, 0)));
        zarn::test::drainEvents();
    }
    // Builds the whole selection first and hands it over in one call, which replaces what was
    // selected before.
    void selectEffects(const std::vector<int>& rows)
    {
        zarn::ModelSelection selection;
        for (int row : rows)
            selection.add(zarn::ModelIndex(row, 0));
        tab_->effectsEditor().grid()->select(std::move(selection));
        zarn::test::drainEvents();
    }
    // Sends the click to the button's own handlers instead of moving the mouse. ProcessWindowEvent
    // runs them at once, so a press of Add returns only after the modal dialog has been answered,
    // and an AddEffectAnswerer must already exist by then.
    void press(zarn::gui::wx::GenericModelEditor::Role role)
    {
        wxWindow& button = *tab_->effectsEditor().button(role);
        wxCommandEvent event(wxEVT_BUTTON, button.GetId());
        // Handlers that ask the event which control sent it get the real button, as with a true
        // click.
        event.SetEventObject(&button);
        button.ProcessWindowEvent(event);
        zarn::test::drainEvents();
    }
    // The first offered effects, by their texts.
    std::vector<std::string> offered(size_t count) const
    {
        // Which effects are offered can depend on the selected action, so call this after
        // selectAction. The size is capped, so a shorter list comes back short and is not padded
        // with empty texts; callers that need three check the size.
        std::vector<std::string> rows = texts(tab_->effectModel());
        rows.resize(std::min(count, rows.size()));
        return rows;
    }
    // Reads the page in the setup and not the tab's list, so what was stored can be checked apart
    // from what is shown.
    size_t storedEvents(uint16_t pageId) const
    {
        return channels::keypadEventsOf(setup_->pageItem(pageId)).size();
    }
    // With 2 steps the newest entry has index 1. With none the result is empty, and the check
    // keeps 0 - 1 from wrapping to a huge size_t.
    std::string lastStep() const
    {
        return steps() > 0 ? zarn::toUtf8(entryText(static_cast<size_t>(steps()) - 1)) : std::string();
    }
    // Refresh only marks the tab as needing paint. Update paints it now, so the picture does not
    // show an older state.
    bool picture(const std::string& name)
    {
        tab_->Refresh();
        tab_->Update();
        zarn::test::drainEvents();
        return zarn::test::saveControlPng(*tab_, wxString::FromUTF8(name));
    }

    // Created by makeTab and destroyed in TearDown; null outside that span.
    EventsTab* tab_ = nullptr;
};

TEST_F(EventsTabTest, AttachingSelectsAllScreensAndListsTheDisplaysActions)
{
    makeTab();
    EXPECT_EQ(tab_->GetName(), "EventsTab");
    ASSERT_NE(tab_->screens(), nullptr);
    const std::vector<int> selected = tab_->screensGrid()->selection().uniqueRows();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected.front(), 0);
    EXPECT_EQ(zarn::toUtf8(tab_->screensProxy().text(zarn::ModelIndex(0, 0), zarn::kDisplayRole)), "All Screens");
    EXPECT_EQ(tab_->selectedModel().page(), 0);
    EXPECT_EQ(tab_->actionModel().page(), 0);

    // One row per button and press kind of the display, then the trigger channels.
    const DisplayTypeInfo& type = setup_->displayTypeInfo();
    // The button rows come first, so their number is also the index of the first channel row. With
    // 4 buttons and 2 press kinds, rows 0 to 7 are buttons and row 8 is "Oil Warning".
    const size_t buttons = type.eventButtons.size() * type.eventPressKinds.size();
    const std::vector<std::string> actions = texts(tab_->actionModel());
    ASSERT_GT(actions.size(), buttons);
    EXPECT_EQ(actions.front(), "Reset click");
    EXPECT_EQ(actions[buttons], "Oil Warning");
    EXPECT_EQ(tab_->actionModel().action(static_cast<int>(buttons)).code(), 1023);
    EXPECT_TRUE(picture("EventsTab"));

    // Closing the setup empties every list.
    tab_->setSetup(nullptr);
    zarn::test::drainEvents();
    EXPECT_EQ(tab_->screens(), nullptr);
    EXPECT_EQ(tab_->actionModel().rowCount(), 0);
    EXPECT_EQ(tab_->selectedModel().rowCount(), 0);
}

TEST_F(EventsTabTest, ShowUnusedScreensShowsThePagesHoldingOnlyTheirDefaultText)
{
    makeTab();
    const ScreenLibraryModel& screens = *tab_->screens();
    int unused = 0;
    // Row 0 is the "All Screens" entry, which the box never hides, so the count starts at 1.
    for (int row = 1; row < screens.rowCount(); ++row)
        if (screens.item(row) && screens.item(row)->isDefaultContent())
            ++unused;
    struct Case {
        bool checked;
        int rows;
    };
    // The third case repeats the first after the box was ticked, which proves that clearing it
    // hides the pages again. With 10 rows of which 7 are unused, the grid shows 3, then 10, then
    // 3.
    const Case cases[] = {{false, screens.rowCount() - unused}, {true, screens.rowCount()}, {false, screens.rowCount() - unused}};
    for (const Case& c : cases) {
        tab_->showUnusedBox()->SetValue(c.checked);
        // The handler is called directly, so the case does not rest on a click reaching the box.
        tab_->onShowScreensToggled();
        EXPECT_EQ(tab_->screensProxy().rowCount(), c.rows) << c.checked;
        EXPECT_FALSE(tab_->isScreenHidden(0));
    }
    // Without an unused page the three cases would expect the same number of rows and would pass
    // with nothing ever hidden.
    EXPECT_GT(unused, 0) << "a new setup has unused pages";
}

TEST_F(EventsTabTest, ThreeEffectsChosenInTheDialogAreOneStepThatUndoTakesBackAtOnce)
{
    makeTab();
    selectAction("Select long click");
    const std::vector<std::string> chosen = offered(3);
    ASSERT_EQ(chosen.size(), 3u);
    {
        // The answerer looks for the same texts that were read from the tab, so the dialog must
        // offer them under the same names. It has to exist before the press, which blocks until
        // the dialog is closed.
        AddEffectAnswerer answer(chosen, true, "AddEffectDialog");
        press(zarn::gui::wx::GenericModelEditor::Add);
        EXPECT_EQ(answer.shown, 1);
        EXPECT_FALSE(answer.okEnabledBefore) << "OK waits for a selection";
        EXPECT_TRUE(answer.pictureSaved);
    }
    // Three effects were written, yet a single step may appear: they belong to one answer of the
    // dialog.
    EXPECT_EQ(steps(), 1);
    EXPECT_EQ(lastStep(), "Add event effect");
    EXPECT_EQ(storedEvents(0), 3u);
    EXPECT_EQ(texts(tab_->selectedModel()), chosen);
    // An action that has effects on the shown screen carries this icon. After the undo below it
    // must be empty again, so the actions list is checked along with the effects list.
    EXPECT_EQ(tab_->actionModel().icon(actionRow("Select long click")).toString(), zarn::String(u"events.png"));
    EXPECT_TRUE(picture("EventsTab-effects"));

    // Undo goes through the history and not through the tab, so the tab has to notice the change
    // in the setup by itself.
    history_.undo();
    zarn::test::drainEvents();
    EXPECT_EQ(tab_->selectedModel().rowCount(), 0);
    EXPECT_TRUE(tab_->actionModel().icon(actionRow("Select long click")).isEmpty());
    history_.redo();
    zarn::test::drainEvents();
    EXPECT_EQ(texts(tab_->selectedModel()), chosen);
}

// The chosen effects are listed by ascending priority, whatever order the
// page holds them in.
TEST_F(EventsTabTest, TheChosenEffectsAreListedByAscendingPriority)
{
    makeTab();
    selectAction("Select long click");
    const std::vector<std::string> chosen = offered(3);
    ASSERT_EQ(chosen.size(), 3u);
    {
        AddEffectAnswerer answer(chosen, true);
        press(zarn::gui::wx::GenericModelEditor::Add);
    }
    ASSERT_EQ(texts(tab_->selectedModel()), chosen);
    // The cases rely on stored[i] being the effect listed as chosen[i], which is why the list is
    // first checked to be in the chosen order.
    const std::vector<zarn::RCPtr<SetupItem>> stored = channels::keypadEventsOf(setup_->pageItem(0));
    ASSERT_EQ(stored.size(), 3u);
    const struct Case {
        std::vector<uint16_t> priorities;
        std::vector<size_t> listed;
    } cases[] = {
        {{3, 1, 2}, {1, 2, 0}},
        {{3, 0, 1}, {1, 2, 0}},
        {{0, 2, 1}, {0, 2, 1}},
        {{9, 5, 7}, {1, 2, 0}},
    };
    // For the priorities 3, 1, 2 the effect at index 1 has the lowest value, then index 2, then
    // index 0, so the list reads 1, 2, 0. A priority of 0 sorts as the lowest number and not as a
    // missing one: 3, 0, 1 gives the same order.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.priorities));
        // Only the priorities change; the items stay in place on the page. The tab is not told, so
        // the new order shows that it follows changes made elsewhere.
        SetupUndoStep::run(*setup_, zarn::String(u"Priorities"), [&](SetupUndoScope&) {
            for (size_t i = 0; i < stored.size(); ++i)
                stored[i]->setValueT<uint16_t>(VID_PRIORITY, c.priorities[i]);
        });
        zarn::test::drainEvents();
        std::vector<std::string> expected;
        for (const size_t i : c.listed)
            expected.push_back(chosen[i]);
        EXPECT_EQ(texts(tab_->selectedModel()), expected);
    }
}

TEST_F(EventsTabTest, CancelOrNothingChosenAddsNothing)
{
    makeTab();
    selectAction("Reset click");
    struct Case {
        std::vector<std::string> texts;
        bool ok;
    };
    // The first case selects two effects and cancels. The second answers OK with no row selected,
    // so the tab must also cope with an OK that brings no effects.
    const Case cases[] = {{offered(2), false}, {{}, true}};
    for (const Case& c : cases) {
        AddEffectAnswerer answer(c.texts, c.ok);
        press(zarn::gui::wx::GenericModelEditor::Add);
        EXPECT_EQ(answer.shown, 1);
    }
    EXPECT_EQ(steps(), 0);
    EXPECT_EQ(storedEvents(0), 0u);
}

TEST_F(EventsTabTest, RemoveUpAndDownAreOneStepEachAndStopAtTheEdges)
{
    makeTab();
    selectAction("Down hold");
    const std::vector<std::string> chosen = offered(3);
    // Adds the effects without the dialog, as this test is about the buttons beside the list. The
    // clear that follows takes the step of this add out of the history.
    tab_->addEffects([&] {
        std::vector<channels::EventEffect> effects;
        for (int row = 0; row < 3; ++row)
            effects.push_back(*tab_->effectModel().effectAt(row));
        return effects;
    }());
    history_.clear();
    const std::string a = chosen[0], b = chosen[1], c = chosen[2];
    struct Case {
        std::vector<int> selected;
        zarn::gui::wx::GenericModelEditor::Role button;
        std::vector<std::string> order;
        // Null means that the press must not record a step.
        const char* step;
        // Left empty, the selection after the press is not checked.
        std::vector<int> selectedAfter;
    };
    using Editor = zarn::gui::wx::GenericModelEditor;
    // Each case starts from the order the one before it left. From a, b, c the first two presses
    // push against an edge and change nothing. Row 0 moved down gives b, a, c; rows 1 and 2 moved
    // up together give a, c, b; removing row 1 takes out c and leaves a, b.
    const Case cases[] = {
        {{2}, Editor::Down, {a, b, c}, nullptr, {2}},
        {{0}, Editor::Up, {a, b, c}, nullptr, {0}},
        {{0}, Editor::Down, {b, a, c}, "Re-order event effect", {1}},
        {{1, 2}, Editor::Up, {a, c, b}, "Re-order event effect", {0, 1}},
        {{1}, Editor::Remove, {a, b}, "Remove event effect", {}},
    };
    for (const Case& test : cases) {
        const int before = steps();
        selectEffects(test.selected);
        press(test.button);
        EXPECT_EQ(texts(tab_->selectedModel()), test.order);
        EXPECT_EQ(steps(), before + (test.step ? 1 : 0));
        if (test.step) {
            EXPECT_EQ(lastStep(), test.step);
        }
        if (!test.selectedAfter.empty()) {
            EXPECT_EQ(tab_->effectsEditor().grid()->selection().uniqueRows(), test.selectedAfter);
        }
    }
    EXPECT_EQ(storedEvents(0), 2u);
}

TEST_F(EventsTabTest, DoubleClickingAPageAsksForItButAllScreensDoesNothing)
{
    makeTab();
    // With the unused screens shown the grid lists every row of the library, so row 1 of the grid
    // and item 1 of the library are the same page.
    tab_->showUnusedBox()->SetValue(true);
    tab_->onShowScreensToggled();
    std::vector<uint16_t> requested;
    tab_->pageOpenRequested.connect([&](uint16_t page) { requested.push_back(page); });
    tab_->onScreenActivated(zarn::ModelIndex(0, 0));
    EXPECT_TRUE(requested.empty());
    ASSERT_GT(tab_->screensProxy().rowCount(), 1);
    tab_->onScreenActivated(zarn::ModelIndex(1, 0));
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested.front(), tab_->screens()->item(1)->pageNumber());
}

TEST_F(EventsTabTest, AnotherScreenShowsItsOwnEffects)
{
    makeTab();
    tab_->showUnusedBox()->SetValue(true);
    tab_->onShowScreensToggled();
    selectAction("Reset click");
    // Goes to page 0, because "All Screens" has been selected since the tab was attached.
    tab_->addEffects({*tab_->effectModel().effectAt(0)});
    EXPECT_EQ(tab_->selectedModel().rowCount(), 1);
    selectScreenRow(1);
    EXPECT_EQ(tab_->selectedModel().page(), tab_->screens()->item(1)->pageNumber());
    // The effect just added belongs to "All Screens" and must not appear in the list of a single
    // page.
    EXPECT_EQ(tab_->selectedModel().rowCount(), 0);
    // The action stays selected: changing screens keeps the rows.
    EXPECT_EQ(tab_->actionsGrid()->selection().uniqueRows(), std::vector<int>{actionRow("Reset click")});
    // Going back proves that the effect was only out of view and is still stored.
    selectScreenRow(0);
    EXPECT_EQ(tab_->selectedModel().rowCount(), 1);
}

TEST_F(EventsTabTest, AFailedAddIsTakenBackWholeAndTold)
{
    makeTab();
    // Every event slot of page 0 taken but by nothing the trigger channel has.
    channels::UserEvents events(setup_.get());
    {
        // The scope ends with the block, so the filling is finished as a step of its own before
        // the history is cleared.
        SetupUndoScope scope(*setup_, zarn::String(u"fill"));
        // The last slot is included. The int counter lets the loop end even if that key were the
        // largest uint8_t value.
        for (int key = events.firstSlotKey(); key <= channels::UserEvents::kLastSlotKey; ++key)
            events.ensureEventGauge(0, static_cast<uint8_t>(key), zarn::String(u"taken"));
    }
    history_.clear();
    const logictab_test::SuppressedMessages messages;
    selectAction("Oil Warning");
    tab_->addEffects({*tab_->effectModel().effectAt(0), *tab_->effectModel().effectAt(1)});
    EXPECT_EQ(messages.last(), "No more event slots available");
    // A failed add must leave no entry behind, since undoing it would do nothing the user could
    // see.
    EXPECT_EQ(steps(), 0);
    // The gauges that fill the slots do not count as keypad events, so 0 means that neither of the
    // two effects was kept.
    EXPECT_EQ(storedEvents(0), 0u);
    EXPECT_EQ(tab_->selectedModel().rowCount(), 0);
}

TEST_F(EventsTabTest, PicturesInTheDarkTheme)
{
    // Must come before makeTab, which defines the tile colours and builds the tab under the theme
    // in force.
    const zarn::test::ScopedTheme dark(true);
    makeTab();
    selectAction("Reset click");
    {
        AddEffectAnswerer answer(offered(2), true, "AddEffectDialog-dark");
        press(zarn::gui::wx::GenericModelEditor::Add);
        EXPECT_TRUE(answer.pictureSaved);
    }
    EXPECT_EQ(tab_->selectedModel().rowCount(), 2);
    EXPECT_TRUE(picture("EventsTab-dark"));
}

} // namespace
} // namespace events_test
