// The program's way through the Events page: the page listed for a new
// setup, an effect added to a button's action with the page's Add button and
// the dialog, and the frame's undo taking it back at once.

#include "MainFrameProgramTest.h"

#include <string>
#include <vector>

#include <wx/modalhook.h>

#include <channels/events/KeypadEvents.h>

#include "configure/ConfigureTab.h"
#include "events/AddEffectDialog.h"
#include "events/EventsTab.h"
#include "frame/AppMainFrame.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/testing/MemorySettings.h"

namespace events_test {
namespace {

using vantic::events::AddEffectDialog;
using vantic::events::EventsTab;

// A display whose events can be set up (the channels demo's cannot).
constexpr uint16_t kEventsDisplay = 1;

// Chooses the first offered effect in the next "Add Effect" dialog.
class FirstEffectChooser : public wxModalDialogHook {
public:
    // The hook sees modal dialogs from here until the chooser is destroyed, so its scope must
    // cover the click that opens the dialog.
    FirstEffectChooser() { Register(); }
    ~FirstEffectChooser() override { Unregister(); }
    std::string chosen;

protected:
    // Runs before the dialog is shown. Returning wxID_NONE lets it open as usual; another value
    // would become the result of ShowModal without showing it.
    int Enter(wxDialog* dialog) override
    {
        auto* add = dynamic_cast<AddEffectDialog*>(dialog);
        if (add == nullptr)
            return wxID_NONE;
        // The queued call may run after the dialog is destroyed; the weak reference is then null
        // and the raw pointer is left alone.
        wxWeakRef<wxDialog> weak(add);
        // EndModal needs a running modal loop, which has not started yet, so the choice is queued
        // for that loop to run. The lambda also uses this chooser, which must still exist then.
        wxTheApp->CallAfter([this, weak, add] {
            if (!weak)
                return;
            add->grid()->select(zarn::ModelSelection(zarn::ModelIndex(0, 0)));
            chosen = zarn::toUtf8(add->grid()->model()->text(zarn::ModelIndex(0, 0), zarn::kDisplayRole));
            add->EndModal(wxID_OK);
        });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

class EventsProgramTest : public setuptab_test::SettingsProgramTest {
protected:
    zarn::test::TempDir dir_{"events-program"};
};

TEST_F(EventsProgramTest, AnEffectAddedOnTheEventsPageIsOneStepTheFramesUndoTakesBack)
{
    const zarn::String path = dir_.at("events.vx24.zvs");
    ASSERT_TRUE(SetupModel::createNew(kEventsDisplay)->saveAs(path));
    ASSERT_TRUE(mainFrame_->openSetupFile(path));
    ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"events"));
    auto* tab = dynamic_cast<EventsTab*>(mainFrame_->configureTab()->currentPage());
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(zarn::test::activate(*mainFrame_));
    zarn::test::drainEvents();
    ASSERT_GT(tab->actionModel().rowCount(), 0);
    ASSERT_GT(tab->effectModel().rowCount(), 0);

    tab->actionsGrid()->select(zarn::ModelSelection(zarn::ModelIndex(0, 0)));
    zarn::test::drainEvents();
    // Looks the page item up anew at each use, so the counts are taken from the setup as it is at
    // that moment.
    const auto page = [&] { return mainFrame_->setup()->screenPageItem(0); };
    const size_t before = channels::keypadEventsOf(page()).size();
    // The history is shared by the whole process and may already hold steps, so later checks
    // compare with this position.
    const int steps = zarn::CommandHistory::instance().position();
    {
        FirstEffectChooser chooser;
        wxWindow& add = *tab->effectsEditor().button(zarn::gui::wx::GenericModelEditor::Add);
        wxCommandEvent click(wxEVT_BUTTON, add.GetId());
        click.SetEventObject(&add);
        add.ProcessWindowEvent(click);
        zarn::test::drainEvents();
        // Stays empty if no AddEffectDialog came up, which ends the test before the rows are
        // compared.
        ASSERT_FALSE(chooser.chosen.empty());
        ASSERT_EQ(tab->selectedModel().rowCount(), 1);
        EXPECT_EQ(zarn::toUtf8(tab->selectedModel().effectText(0)), chooser.chosen);
    }
    // Adding one effect must be a single step: from position 4, say, it goes to 5, and one undo
    // returns it to 4.
    EXPECT_EQ(zarn::CommandHistory::instance().position(), steps + 1);
    EXPECT_EQ(channels::keypadEventsOf(page()).size(), before + 1);

    mainFrame_->refreshActionStates();
    EXPECT_TRUE(trigger("actions/undo"));
    zarn::test::drainEvents();
    EXPECT_EQ(zarn::CommandHistory::instance().position(), steps);
    EXPECT_EQ(channels::keypadEventsOf(page()).size(), before);
    // Nothing is selected again after the undo, so the tab has to update its list by itself.
    EXPECT_EQ(tab->selectedModel().rowCount(), 0) << "undo shows at once";
}

} // namespace
} // namespace events_test
