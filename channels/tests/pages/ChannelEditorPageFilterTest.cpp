// The filter page, the chain's panel, its dialog and picker, and the filter
// form, driven through their buttons as a user would: one labelled step per
// command, refusals shown and nothing changed, viewing writes nothing, and a
// picture of each window.

#include "ValuePageTestSupport.h"
#include "../view/ProgramHelpIds.h"

#include <channels/filters/ChannelFilterListDialog.h>
#include <channels/filters/ChannelFilterListPanel.h>
#include <channels/filters/ChannelFilterListPicker.h>
#include <channels/filters/ChannelFilterParamsForm.h>
#include <channels/filters/ChannelFilterPickerDialog.h>
#include <channels/pages/ChannelEditorPageFilter.h>

#include <setup/channels/InputModifierChain.h>


#include "zarn/gui/wx/button/Button.h"
#include "zarn/settings/ISettings.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/model/ModelSelection.h"

#include <string>
#include <vector>

using zarn::ModelIndex;
using zarn::ModelSelection;
using zarn::RCPtr;

namespace filterpanel_test {

using channeltest::FileBuilder;

// Speed reads Raw directly, so the chain at Speed's input starts without a filter and lists Speed
// alone; each filter added later stands ahead of that row.
void vehicle(FileBuilder& f)
{
    f.append(f.setupItem, TID_TIMEOUT_SSR, "Timeout");
    f.identityChannel("Raw", nullptr);
    f.identityChannel("Speed", "Raw");
}

// Each test gets a freshly opened vehicle, settings held in memory, and message boxes that are
// recorded instead of waiting for a user. Commands go through real button handlers, and results
// are read back from the list model, the undo history and the last recorded message.
class ChannelFilterListPanelTest : public valuepage_test::ValuePageTest {
protected:
    void SetUp() override
    {
        ValuePageTest::SetUp();
        // The windows tag their controls with the program's help ids.
        ASSERT_TRUE(channeltest::useProgramHelpIds());
        // The source hands out a pointer into this fixture, so TearDown has to clear it before the
        // fixture goes away.
        zarn::setAppUserSettingsSource([this] { return &settings_; });
        // This is a counter, not a flag: the increment must be matched by the decrement in
        // TearDown, or suppression would leak into later tests. The message is cleared as well, so
        // one left by an earlier test cannot satisfy lastMessage().
        ++zarn::gui::wx::msgbox::messageBoxSuppressCount();
        zarn::gui::wx::msgbox::clearAutomationLastError();
        open(vehicle);
    }
    void TearDown() override
    {
        // The settings source is cleared last, so whatever the base class tears down can still
        // reach the settings.
        --zarn::gui::wx::msgbox::messageBoxSuppressCount();
        ValuePageTest::TearDown();
        zarn::setAppUserSettingsSource({});
    }
    // Looked up by name on each call, so the tests keep no pointer of their own to the channel.
    RCPtr<SetupItem> speed() const { return model->findOutputNamed("Speed"); }
    ChannelFilter::Chain chain() const { return {speed(), 1}; }

    // The event is handed straight to the button's handlers and is processed before this returns,
    // so a test can check the history on its next line. An event built by hand carries no source
    // object, hence SetEventObject.
    static void click(zarn::gui::wx::Button* button)
    {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }
    static void click(ChannelFilterListPanel& panel, zarn::gui::wx::GenericModelEditor::Role role)
    {
        click(panel.editor().button(role));
    }
    // Reads column 0 of the grid's model, not the painted cells. A grid without a model gives an
    // empty vector, which is how a cleared chain appears.
    static std::vector<std::string> shown(ChannelFilterListPanel& panel)
    {
        std::vector<std::string> rows;
        const zarn::Model* list = panel.grid()->model();
        for (int row = 0; list && row < list->rowCount(ModelIndex::invalid()); ++row)
            rows.push_back(zarn::toUtf8(list->text(ModelIndex(row, 0), zarn::kDisplayRole)));
        return rows;
    }
    zarn::MemorySettings settings_;
    static std::string lastMessage() { return zarn::toUtf8(zarn::gui::wx::msgbox::automationLastError()); }
};

using Role = zarn::gui::wx::GenericModelEditor::Role;

TEST_F(ChannelFilterListPanelTest, ThePageTurnsTheChannelIntoAFilterAndShowsItsChain)
{
    auto* page = new channels::ChannelEditorPageFilter(frame_);
    // Laid out in the frame, as the editor lays out its page: at its first
    // size the page squeezed the form's fields below what GTK draws.
    page->SetSize(frame_->GetClientSize());
    page->setChannel(channel(u"Speed"));
    // Reference 65 is where the tests read a filter's kind. Here it sits on Speed itself: the page
    // makes the channel a filter, whereas the panel tests below put separate filters ahead of it.
    EXPECT_EQ(speed()->referenceVidRef(65), TID_AVERAGE);
    // The filter channel's own row is its filter, edited in the form.
    EXPECT_EQ(shown(*page->panel()), (std::vector<std::string>{"Average Since Reset"}));
    EXPECT_TRUE(page->panel()->form()->IsEnabled());
    // A channel that is a filter already keeps its kind.
    const int steps = history.position();
    page->setChannel(channel(u"Speed"));
    EXPECT_EQ(history.position(), steps);
    // An empty channel must clear the list, so that no rows of the previous channel stay on
    // screen.
    page->setChannel({});
    EXPECT_TRUE(shown(*page->panel()).empty());
    pictures("ChannelEditorPageFilter", wxSize(520, 360), [this](wxWindow* parent) {
        auto* made = new channels::ChannelEditorPageFilter(parent);
        made->setChannel(channel(u"Speed"));
        // Adds a filter besides the channel's own, so the picture shows a chain and not a single
        // row.
        made->panel()->onAdd();
        return made;
    });
}

TEST_F(ChannelFilterListPanelTest, AddRemoveAndMoveThroughTheButtons)
{
    // The frame is the parent and owns the panel, so the test does not delete it.
    auto* panel = new ChannelFilterListPanel(frame_, 0);
    panel->setChain(chain());
    int changes = 0;
    panel->changed.connect(panel, [&] { ++changes; });

    const int start = history.position();
    // With no kind set, Add makes an average filter. It goes in front of the channel's row, which
    // has to stay last, and becomes the selected row.
    click(*panel, Role::Add);
    EXPECT_EQ(history.position(), start + 1);
    EXPECT_EQ(lastStep(), "Add Filter");
    EXPECT_EQ(shown(*panel), (std::vector<std::string>{"Average Since Reset", "Speed"}));
    EXPECT_EQ(panel->grid()->selection().uniqueRows(), std::vector<int>{0});
    EXPECT_TRUE(panel->form()->IsEnabled());
    EXPECT_EQ(panel->form()->selectedType()->name, u"Average Since Reset");
    EXPECT_GT(changes, 0);
    // Showing the new filter wrote nothing more.
    EXPECT_EQ(history.position(), start + 1);

    // The kind is read when Add is pressed, so setting it now affects only the next filter. That
    // one lands at row 1, after the selected row 0 and still ahead of Speed.
    panel->defaultKind = TID_TIMEOUT_SSR;
    click(*panel, Role::Add);
    EXPECT_EQ(shown(*panel), (std::vector<std::string>{"Average Since Reset", "Timeout: 2000ms => 0", "Speed"}));
    EXPECT_EQ(panel->grid()->selection().uniqueRows(), std::vector<int>{1});

    // The channel's own row: refused before anything goes.
    const int before = history.position();
    // Rows 0 to 2 cover two removable filters and the channel's own row. The refusal is for the
    // whole selection: removing the two filters first and then failing would leave one row instead
    // of three.
    panel->grid()->setBaseSelection(ModelSelection(ModelIndex(0, 0), ModelIndex(2, 0)));
    click(*panel, Role::Remove);
    EXPECT_EQ(lastMessage(), "Can't remove the last item in a channel filter chain");
    EXPECT_EQ(history.position(), before);
    EXPECT_EQ(shown(*panel).size(), 3u);

    // Down onto the channel's row is refused and the selection stays.
    zarn::gui::wx::msgbox::clearAutomationLastError();
    // Row 1 is the last real filter, so moving it down would put it at index 2, the channel's
    // place. The recorded message was emptied just before, so the text checked next can only come
    // from this move.
    panel->grid()->setBaseSelection(ModelSelection(ModelIndex(1, 0)));
    click(*panel, Role::Down);
    EXPECT_EQ(lastMessage(), "Can't move the last item in a channel filter chain");
    EXPECT_EQ(panel->grid()->selection().uniqueRows(), std::vector<int>{1});
    EXPECT_EQ(history.position(), before);

    // Up swaps the two filters; the selection follows the moved one.
    click(*panel, Role::Up);
    EXPECT_EQ(lastStep(), "Change Filter Order");
    EXPECT_EQ(shown(*panel), (std::vector<std::string>{"Timeout: 2000ms => 0", "Average Since Reset", "Speed"}));
    EXPECT_EQ(panel->grid()->selection().uniqueRows(), std::vector<int>{0});

    // The selection followed the timeout filter to row 0, so that is the one removed.
    click(*panel, Role::Remove);
    EXPECT_EQ(lastStep(), "Remove Filter");
    EXPECT_EQ(shown(*panel), (std::vector<std::string>{"Average Since Reset", "Speed"}));
    history.undo();
    EXPECT_EQ(shown(*panel).size(), 3u) << "undo rebuilds the list";

    // A chain without an owner leaves no list model at all, not an empty one; code that reads
    // listModel() must allow for null.
    panel->setChain({nullptr, 1});
    EXPECT_TRUE(shown(*panel).empty());
    EXPECT_EQ(panel->listModel(), nullptr);
}

TEST_F(ChannelFilterListPanelTest, PickingATypeIsOneStepAndReloadsWriteNothing)
{
    // The filter is added through a list model of its own, without a panel, so its step is already
    // in the history before any start position is taken.
    ChannelFilter::ListModel list(chain());
    list.addFilter(TID_AVERAGE);
    // Row 0 is the added filter and row 1 the channel. Holding a counted reference keeps the item
    // alive across both passes and their undos.
    const RCPtr<SetupItem> filter = list.rows()[0]->filter();
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        auto* form = new ChannelFilter::ParamsForm(frame_, mode);
        const int start = history.position();
        form->setParams(filter);
        EXPECT_EQ(history.position(), start) << "viewing writes nothing";
        EXPECT_GT(form->typeModel().rowCount(ModelIndex::invalid()), 0) << "filled for the filter's display";
        // Picking "Rate Reject".
        const int rate = 4;
        // The mode decides whether the form offers the kinds in a grid or in a combo box, and
        // typeGrid() is null in the second case. Either way one pick must give exactly one step.
        if (form->typeGrid())
            form->typeGrid()->setBaseSelection(ModelSelection(ModelIndex(rate, 0)));
        else
            form->typeCombo()->setCurrentIndex(ModelIndex(rate, 0));
        EXPECT_EQ(history.position(), start + 1);
        EXPECT_EQ(filter->referenceVidRef(65), TID_RATE_FILTER);
        // rfind with position 0 tests for a prefix: it gives 0 on a match and npos otherwise. The
        // channel name after the quote is left open.
        EXPECT_EQ(lastStep().rfind("Configure \"Rate Reject\" filter on channel \"", 0), 0u) << lastStep();
        // Undo comes back to the form as a reload, which writes nothing.
        history.undo();
        // If the form took the reload for a user's pick, it would record a step of its own and the
        // position would not be back at start.
        EXPECT_EQ(filter->referenceVidRef(65), TID_AVERAGE);
        EXPECT_EQ(history.position(), start);
        EXPECT_EQ(form->params().item, filter);
        // The form goes before the next pass, so only one form at a time follows the filter. The
        // undo has left the kind at average, so both passes start alike.
        form->Destroy();
    }
}

TEST_F(ChannelFilterListPanelTest, TheConfigureDialogWritesOnOkOnly)
{
    ChannelFilter::ListModel list(chain());
    list.addFilter(TID_AVERAGE);
    const RCPtr<SetupItem> filter = list.rows()[0]->filter();
    auto* dialog = new ChannelFilter::PickerDialog(frame_, filter);
    EXPECT_GT(dialog->typeModel().rowCount(ModelIndex::invalid()), 0);
    EXPECT_EQ(dialog->selectedType()->name, u"Average Since Reset");
    const int start = history.position();
    // Row 3 is the limit filter, as the check after OK shows; until then the choice lives in the
    // dialog alone.
    dialog->typeGrid()->setBaseSelection(ModelSelection(ModelIndex(3, 0)));
    EXPECT_EQ(history.position(), start) << "picking in the dialog waits for OK";
    // Shown modeless, because a modal loop would not return to the test until the dialog closed.
    dialog->Show();
    zarn::test::drainEvents();
    EXPECT_TRUE(zarn::test::saveControlPng(*dialog, wxS("ChannelFilterPickerDialog")));
    // Its buttons lie whole inside it, beside a list as wide as its longest kind.
    const wxRect client(dialog->ClientToScreen(wxPoint(0, 0)), dialog->GetClientSize());
    for (const int id : {wxID_OK, wxID_CANCEL}) {
        wxWindow* button = dialog->FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_TRUE(client.Contains(button->GetScreenRect())) << id;
    }
    EXPECT_GE(dialog->typeGrid()->GetClientSize().x, dialog->typeGrid()->GetTextExtent(wxS("Input Timeout Fallback")).x);
    dialog->onAffirmative();
    EXPECT_EQ(history.position(), start + 1);
    EXPECT_EQ(filter->referenceVidRef(65), TID_LIMIT_FILTER);
    dialog->Destroy();
}

TEST_F(ChannelFilterListPanelTest, ThePickerSummarisesAndKeepsOneDialog)
{
    // This list and the picker work on the same chain through separate objects, so the test calls
    // refreshText() after each change made here.
    ChannelFilter::ListModel list(chain());
    auto* picker = new ChannelFilterListPicker(frame_, chain(), 0x10000000);
    frame_->Layout();
    zarn::test::drainEvents();
    // The summary has three forms: empty without filters, the filter's own text for one, and a
    // fixed phrase from two on. The channel's own row does not count.
    picker->refreshText();
    EXPECT_EQ(picker->textBox()->text(), u"");
    list.addFilter(TID_TIMEOUT_SSR);
    picker->refreshText();
    EXPECT_EQ(picker->textBox()->text(), u"Timeout: 2000ms => 0");
    list.addFilter(TID_AVERAGE);
    picker->refreshText();
    EXPECT_EQ(picker->textBox()->text(), u"Multiple Filters");

    int changes = 0;
    picker->changed.connect(picker, [&] { ++changes; });
    click(picker->button());
    ChannelFilterListDialog* dialog = picker->dialog();
    // An ASSERT, since the lines below dereference the dialog.
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->GetTitle(), wxS("Input Filter"));
    click(picker->button());
    EXPECT_EQ(picker->dialog(), dialog) << "one dialog";
    EXPECT_EQ(shown(*dialog->panel()), (std::vector<std::string>{"Timeout: 2000ms => 0", "Average Since Reset", "Speed"}));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*dialog); }));
    // The header and the form's rows are made once the dialog is idle.
    zarn::test::drainEvents();
    EXPECT_TRUE(zarn::test::saveControlPng(*dialog, wxS("ChannelFilterListDialog")));
    dialog->panel()->onAdd();
    EXPECT_GT(changes, 0) << "the dialog's edits reach the picker's owner";

    // Hidden with its page: the dialog closes at the next idle time.
    picker->Hide();
    // The close is deferred, so the test waits for it. The picker must then report null and not a
    // pointer to the closed dialog.
    ASSERT_TRUE(zarn::test::waitUntil([&] { return picker->dialog() == nullptr; }));
}

} // namespace filterpanel_test
