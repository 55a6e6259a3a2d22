// The CAN tab's three pages and the CAN Request page in the program, on the
// channels demo (a display with CAN requests, transmission and the GPS
// receiver): exact page keys and the pages a display type hides; Add with
// the current row's interval, Delete and "Clear Port" one step each; the
// rows of the shown port only; the When choices, the bytes past the length;
// the start-up delay, enabled only with a start-up request and written as
// one named step; "Show in CAN tab" from the channels page; a request added
// and undone from the configure strip; and pictures of the page.

#include "CanPageProgramTest.h"

#include <can/records/CanRequestItem.h>
#include <can/records/CanSetupSignal.h>
#include <can/view/CanPortPanel.h>
#include <can/view/CanRequestModel.h>
#include <can/view/CanRespondToDialog.h>
#include <channels/lists/ChannelListPanel.h>
#include <channels/model/ChannelFilterModel.h>
#include <setup/channels/Channel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include <wx/combobox.h>
#include <wx/uiaction.h>

#include "can/CanReceiveTab.h"
#include "can/CanRequestTab.h"
#include "can/CanTransmitTab.h"
#include "channels/ChannelsTab.h"
#include "configure/ConfigPageSidebar.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/combo/ComboBox.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/menu/MenuPopup.h"
#include "zarn/gui/wx/tabs/TabBar.h"
#include "zarn/gui/wx/tabs/TabControl.h"
#include "zarn/gui/wx/text/IntEdit.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"

#include <functional>
#include <string>
#include <vector>

namespace cantab_program_test {
namespace {

namespace gw = zarn::gui::wx;
using can::CanRequestItem;
using can::CanRequestModelTraits;
using vantic::cantab::CanRequestTab;
using vantic::cantab::CanTab;

// kNoColumn stands in for the column of a ModelIndex, so that an index built with it means the
// whole row and not one cell. The cast is there because the index takes its column as an int.
constexpr int kRequestWholeRow = static_cast<int>(zarn::ModelIndex::kNoColumn);

// The CAN tab on the demo's setup and on others.
class CanTabPagesTest : public CanPageCommandTest {
protected:
    // The order matters here: the tab is taken off the case's own setup, that setup is let go, and
    // the base class's clean-up runs last. With own_ null the tab was not left on a setup of the
    // case, so nothing has to be switched.
    void TearDown() override
    {
        // The tab goes back to the program's setup before the frame closes.
        if (tab_ != nullptr && own_)
            tab_->setSetup(mainFrame_->setup());
        own_.reset();
        CanPageCommandTest::TearDown();
    }
    // Looks the page up by its window, so the answer does not depend on the text keys that
    // showPageByKey takes.
    bool hidden(wxWindow* page) const { return tab_->tabs()->isPageHidden(gw::TabKey::window(page)); }
    // A setup the case made itself, shared with the tab while it is shown. It stays null in cases
    // that use the program's setup alone.
    std::shared_ptr<SetupModel> own_;
};

// A key must match letter for letter. Other case, a prefix, a trailing space and the empty text
// are all refused, and a refused key must leave the shown page as it was.
TEST_F(CanTabPagesTest, KeysCompareExactlyAndFollowEveryPageChange)
{
    openCanPage();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(setup().displayTypeInfo().hasCanRequest);
    ASSERT_TRUE(setup().displayTypeInfo().hasCanTransmit);
    EXPECT_EQ(zarn::toUtf8(tab_->currentPageKey()), "can_rx");
    // What showPageByKey returns for the key, and the key of the page shown after the call.
    struct Case {
        const char16_t* key;
        bool shown;
        const char* current;
    };
    // The order of the entries counts, since the page carries over from one to the next. "can_rx"
    // is the last key that is accepted, which is why the refused keys after it all expect "can_rx"
    // to be still current.
    const Case cases[] = {
        {u"can_request", true, "can_request"}, {u"can_tx", true, "can_tx"},   {u"can_rx", true, "can_rx"},
        {u"CAN_RX", false, "can_rx"},          {u"can_r", false, "can_rx"},   {u"can_request ", false, "can_rx"},
        {u"", false, "can_rx"},                {u"Can_Tx", false, "can_rx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(zarn::toUtf8(zarn::String(c.key)));
        EXPECT_EQ(tab_->showPageByKey(zarn::String(c.key)), c.shown);
        zarn::test::drainEvents();
        EXPECT_EQ(zarn::toUtf8(tab_->currentPageKey()), c.current);
    }
    // The tab control's own page change is followed too.
    tab_->tabs()->selectPage(tab_->transmitTab());
    // Here the page changes without showPageByKey, so the key has to come from the page really
    // shown and not from the last key asked for.
    EXPECT_EQ(zarn::toUtf8(tab_->currentPageKey()), "can_tx");
}

// The expected visibility is read from the display type's own flags and not written out for each
// type number, so the case checks that the tab follows the type table, whatever the table says.
TEST_F(CanTabPagesTest, TheDisplayTypeHidesThePagesItCannotUse)
{
    openCanPage();
    ASSERT_FALSE(HasFatalFailure());
    struct Case {
        uint16_t type;
    };
    // Types without requests, without transmission, and with both.
    const Case cases[] = {{6}, {22}, {21}, {8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The pass before ended with setSetup(nullptr), so the tab no longer shows the setup that
        // is replaced here.
        own_ = SetupModel::createNew(c.type);
        ASSERT_TRUE(own_);
        const DisplayTypeInfo& display = own_->displayTypeInfo();
        // Starts from the receive page, which no type hides. Losing the page that is being shown
        // is a case of its own, tried after the loop.
        ASSERT_TRUE(tab_->showPageByKey(u"can_rx"));
        tab_->setSetup(own_);
        zarn::test::drainEvents();
        EXPECT_EQ(hidden(tab_->requestTab()), !display.hasCanRequest);
        EXPECT_EQ(hidden(tab_->transmitTab()), !display.hasCanTransmit);
        EXPECT_FALSE(hidden(tab_->receiveTab()));
        // A hidden page must also refuse its key, otherwise a caller could bring up a page the
        // display cannot use.
        EXPECT_EQ(tab_->showPageByKey(u"can_request"), display.hasCanRequest);
        EXPECT_EQ(tab_->showPageByKey(u"can_tx"), display.hasCanTransmit);
        // An empty setup keeps what the last one allowed.
        tab_->setSetup(nullptr);
        EXPECT_EQ(hidden(tab_->requestTab()), !display.hasCanRequest);
        EXPECT_EQ(hidden(tab_->transmitTab()), !display.hasCanTransmit);
    }
    // The loop compares the tab with the type's flags, so it would pass even if no type lacked
    // requests. This makes sure that type 6 really lacks them, and the steps below depend on that.
    ASSERT_FALSE(SetupModel::createNew(6)->displayTypeInfo().hasCanRequest) << "the table has a type without requests";

    // The shown request page going away leaves the receive page shown.
    tab_->setSetup(mainFrame_->setup());
    // The request page has to be the shown one before the setup changes, or its removal would
    // prove nothing about which page comes next.
    ASSERT_TRUE(tab_->showPageByKey(u"can_request"));
    // At this point the tab shows the program's setup, so own_ can be replaced before the tab is
    // given the new one.
    own_ = SetupModel::createNew(6);
    tab_->setSetup(own_);
    zarn::test::drainEvents();
    EXPECT_EQ(zarn::toUtf8(tab_->currentPageKey()), "can_rx");
    EXPECT_FALSE(tab_->showPageByKey(u"can_request"));
}

// A tab that has had no setup yet starts with the request page hidden and the transmit page
// available. The second CanTab is built beside the program's own, so no earlier setup can have
// changed its pages.
TEST_F(CanTabPagesTest, ANewTabHidesTheRequestPageUntilASetupAllowsIt)
{
    openCanPage();
    ASSERT_FALSE(HasFatalFailure());
    auto* fresh = new CanTab(mainFrame_);
    EXPECT_TRUE(fresh->tabs()->isPageHidden(gw::TabKey::window(fresh->requestTab())));
    EXPECT_FALSE(fresh->tabs()->isPageHidden(gw::TabKey::window(fresh->transmitTab())));
    EXPECT_FALSE(fresh->showPageByKey(u"can_request"));
    fresh->setSetup(mainFrame_->setup());
    EXPECT_TRUE(fresh->showPageByKey(u"can_request"));
    EXPECT_EQ(zarn::toUtf8(fresh->currentPageKey()), "can_request");
    // The program's setup is taken from the extra tab before the tab is destroyed, and the events
    // still waiting are handled before the case ends.
    fresh->setSetup(nullptr);
    fresh->Destroy();
    zarn::test::drainEvents();
}

TEST_F(CanTabPagesTest, RevealAsksThePagesInOrderAndTheRequestPageNeverAnswers)
{
    openCanPage();
    ASSERT_FALSE(HasFatalFailure());
    // Made on port index 0 directly in the setup and not with the page's button, so navigateTo is
    // what has to bring it up.
    const can::CanSetupSignal signal = can::CanSetupSignal::createNamed(setup(), 0, zarn::String(u"Reveal Me"));
    setup().flushChannelChanges();
    zarn::test::drainEvents();
    ASSERT_TRUE(tab_->showPageByKey(u"can_request"));
    const CanRequestItem request = CanRequestItem::create(setup(), {}, 0);
    zarn::test::drainEvents();
    ASSERT_TRUE(request.isValid());

    // The request page declines even an item of the kind it lists. The whole tab then declines as
    // well, and the page shown must not change on the way.
    EXPECT_FALSE(tab_->requestTab()->navigateTo(request.item()));
    EXPECT_FALSE(tab_->navigateTo(request.item())) << "no page shows a request from elsewhere";
    EXPECT_EQ(zarn::toUtf8(tab_->currentPageKey()), "can_request");
    // The same call with a channel item succeeds and moves from the request page to the receive
    // page, so the refusals above are not just navigateTo doing nothing.
    ASSERT_TRUE(tab_->navigateTo(signal.channelItem()));
    zarn::test::drainEvents();
    EXPECT_EQ(zarn::toUtf8(tab_->currentPageKey()), "can_rx") << "the receive page shows its signal";
}

// The request page itself.
class CanRequestTabTest : public CanPageCommandTest {
protected:
    // An ASSERT leaves only the function it stands in, so a failure inside openCanPage has to be
    // picked up with HasFatalFailure before its results are used. Cases that call open() start on
    // an empty Port 1.
    void open()
    {
        openCanPage();
        ASSERT_FALSE(HasFatalFailure());
        req_ = tab_->requestTab();
        ASSERT_NE(req_, nullptr);
        ASSERT_TRUE(tab_->showPageByKey(u"can_request"));
        zarn::test::drainEvents();
        clearAll();
    }
    // The demo's own requests go, outside the steps the case counts.
    void clearAll()
    {
        // Port 2 comes first so that the loop ends with Port 1 shown, the port the cases begin on.
        // Clear is pressed only when the port has rows.
        for (const char* port : {"Port 2", "Port 1"}) {
            pick(*req_->portPanel()->portSelector(), port);
            if (rows() > 0)
                press(*req_->clearButton());
        }
        ASSERT_EQ(req_->portPanel()->portIndex(), 0);
        ASSERT_EQ(rows(), 0);
    }
    // Counts the requests of the port being shown, not those of the whole setup.
    int rows() const { return req_->requestsModel().rowCount(); }
    // A copy: the setters are not const.
    CanRequestItem row(int index) const { return req_->requestsModel().rows()[size_t(index)]; }
    // Reads the model's rows directly, so the names come in the model's own order, whatever order
    // the grid shows them in.
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const CanRequestItem& request : req_->requestsModel().rows())
            found.push_back(zarn::toUtf8(request.name()));
        return found;
    }
    // Takes rows of the base model, not rows as the grid shows them. An empty list sets an empty
    // selection, which is how a case gets to have no current row.
    void selectRows(const std::vector<int>& baseRows)
    {
        zarn::ModelSelection selection;
        for (const int base : baseRows)
            selection.add(zarn::ModelIndex(base, kRequestWholeRow));
        req_->requestsGrid()->setBaseSelection(selection);
        zarn::test::drainEvents();
    }
    // Returns whatever request is current after the click. That is the new one because Add makes
    // its row current, so cases check isValid() before they rely on it.
    CanRequestItem add()
    {
        press(*req_->addButton());
        return req_->currentRequest();
    }
    // The grid's column of the identifier; -1 without one.
    int column(int id) const
    {
        // Searches by the column's identifier, so the cases keep working if the columns are put in
        // another order.
        const auto& columns = req_->requestsModel().traits().columns;
        for (size_t c = 0; c < columns.size(); ++c)
            if (columns[c].columnId == id)
                return int(c);
        return -1;
    }
    std::string cell(int base, int id) const
    {
        // cellText counts rows as the grid shows them, while the cases name base rows, so the row
        // is mapped first. The result is the text shown to the user, not the stored value.
        gw::AbstractModelGrid* grid = req_->requestsGrid();
        const int viewRow = grid->model()->mapFromBase(zarn::ModelIndex(base, 0)).row();
        return zarn::toUtf8(grid->cellText(viewRow, column(id)));
    }
    // Opens the cell's editor as a double click does; null when the cell has none.
    wxWindow* editCell(int base, int id)
    {
        gw::AbstractModelGrid* grid = req_->requestsGrid();
        const int viewRow = grid->model()->mapFromBase(zarn::ModelIndex(base, 0)).row();
        wxWindow* editor = grid->editCell(viewRow, column(id), true);
        zarn::test::drainEvents();
        return editor;
    }
    // Picks the entry of that text in the open When editor and commits it.
    // The hook runs just before the pick (to answer a question it opens).
    void chooseWhen(int base, const char* text, const std::function<void()>& beforePick = {})
    {
        wxWindow* editor = editCell(base, CanRequestModelTraits::kWhen);
        ASSERT_NE(editor, nullptr);
        auto* box = dynamic_cast<gw::ComboBox*>(editor);
        ASSERT_NE(box, nullptr) << "the When editor offers its choices";
        int index = -1;
        for (int i = 0; i < box->count(); ++i)
            if (zarn::toUtf8(box->itemText(i)) == text)
                index = i;
        ASSERT_GE(index, 0) << text;
        // The hook has to come before setSelection: the pick itself can open a question, and the
        // answer must already be waiting by then.
        if (beforePick)
            beforePick();
        // As the user's pick in the list reports it.
        box->setSelection(index);
        zarn::test::drainEvents();
        req_->requestsGrid()->closeEditor(zarn::CloseEditorAction::Commit);
        zarn::test::drainEvents();
    }
    // Once the respond-to question shows, types the identifier into it and
    // ends it with the button of the id.
    void answerRespondTo(zarn::CanId id, int endId)
    {
        wxTheApp->CallAfter([id, endId] {
            can::CanRespondToDialog* dialog = nullptr;
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* found = dynamic_cast<can::CanRespondToDialog*>(window); found && found->IsShown())
                    dialog = found;
            ASSERT_NE(dialog, nullptr) << "the question showed";
            // The focus may be on the edit itself or on a window inside it, and either counts as
            // the identifier having the focus.
            EXPECT_TRUE(dialog->idEdit()->HasFocus() || wxWindow::FindFocus() == dialog->idEdit() ||
                        dialog->idEdit()->IsDescendant(wxWindow::FindFocus()))
                << "the identifier has the focus";
            dialog->idEdit()->setValueAndNotify(id);
            wxWindow* button = dialog->FindWindow(endId);
            ASSERT_NE(button, nullptr);
            // The click is sent straight to the button's handler, so it needs neither the mouse
            // nor the button's place on the screen.
            wxCommandEvent click(wxEVT_BUTTON, endId);
            click.SetEventObject(button);
            button->GetEventHandler()->ProcessEvent(click);
        });
    }
    // Takes a copy because the setter is not const. The copy still refers to the same stored
    // request, so the change shows in row() and in the grid. Cases that count steps read the
    // history after this call.
    void setInterval(CanRequestItem request, uint16_t interval)
    {
        request.setInterval(interval);
        zarn::test::drainEvents();
    }
    // Replaces the delay field's text by typing, then Enter, through the X server.
    void typeDelay(const char* text)
    {
        gw::UIntEdit& edit = *req_->delayEdit();
        ASSERT_TRUE(edit.IsEnabled());
        ASSERT_TRUE(zarn::test::focus(edit));
        edit.SelectAll();
        wxUIActionSimulator sim;
        sim.Text(text);
        zarn::test::InputArrivals arrivals;
        ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
        zarn::test::drainEvents();
    }
    // Reads the delay from the shown port's item in the setup and not from the field, so the two
    // can be checked against each other.
    uint16_t storedDelay() const { return CanRequestItem::transmitDelay(req_->portPanel()->portItem().get()); }

    // Set by open(), or by the case itself when it reaches the page another way. The helpers above
    // use it without a check, so it must be set before they are called.
    CanRequestTab* req_ = nullptr;
};

TEST_F(CanRequestTabTest, AddTakesTheCurrentRowsIntervalAndBecomesCurrent)
{
    open();
    // The row to copy from, the interval written into it beforehand, and the interval and name
    // expected of the request that Add makes.
    struct Case {
        int templateRow; // -1: no current row
        uint16_t templateInterval;
        uint16_t expected;
        const char* name;
    };
    // Each pass adds a row that later passes build on. The first, with no row, gives 100. Row 0 is
    // then set to 500 and next to 20, and the new request takes each in turn. Last, row 1 is set
    // to 0 and the new request gets 0, so a start-up interval is copied and not replaced by the
    // default of 100.
    const Case cases[] = {
        {-1, 0, 100, "CAN Request P1-1"},
        {0, 500, 500, "CAN Request P1-2"},
        {0, 20, 20, "CAN Request P1-3"},
        {1, 0, 0, "CAN Request P1-4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.templateRow >= 0) {
            setInterval(row(c.templateRow), c.templateInterval);
            selectRows({c.templateRow});
        } else {
            selectRows({});
        }
        // Read after setInterval and the selection, so the difference counts the Add alone.
        const size_t before = history().entryCount();
        const CanRequestItem made = add();
        EXPECT_EQ(history().entryCount(), before + 1);
        EXPECT_EQ(lastStep(), "Create CAN request item");
        ASSERT_TRUE(made.isValid()) << "the new request is the current row";
        EXPECT_EQ(zarn::toUtf8(made.name()), c.name);
        EXPECT_EQ(made.interval(), c.expected);
        EXPECT_EQ(made.canId(), 0x100u);
        EXPECT_EQ(made.readItemCanDlc(), 8);
        EXPECT_EQ(made.port(), 0);
    }
}

TEST_F(CanRequestTabTest, DeleteAndClearPortAreOneStepEachAndThePortShowsItsOwn)
{
    open();
    for (int i = 0; i < 4; ++i)
        add();
    pick(*req_->portPanel()->portSelector(), "Port 2");
    EXPECT_EQ(rows(), 0) << "the other port's requests are not listed";
    // The first request on Port 2 is named P2-1 although Port 1 already has four, so the numbers
    // run separately for each port.
    add();
    EXPECT_EQ(names(), (std::vector<std::string>{"CAN Request P2-1"}));
    pick(*req_->portPanel()->portSelector(), "Port 1");
    ASSERT_EQ(names(), (std::vector<std::string>{"CAN Request P1-1", "CAN Request P1-2", "CAN Request P1-3",
                                                 "CAN Request P1-4"}));

    // Base rows 1 and 2 are P1-2 and P1-3. Once they are gone P1-4 has moved up to row 1, and it
    // is the current request.
    selectRows({1, 2});
    size_t before = history().entryCount();
    press(*req_->removeButton());
    EXPECT_EQ(history().entryCount(), before + 1);
    EXPECT_EQ(lastStep(), "Delete CAN items");
    EXPECT_EQ(names(), (std::vector<std::string>{"CAN Request P1-1", "CAN Request P1-4"}));
    ASSERT_TRUE(req_->currentRequest().isValid());
    EXPECT_EQ(zarn::toUtf8(req_->currentRequest().name()), "CAN Request P1-4") << "the cursor's row stays";

    before = history().entryCount();
    press(*req_->clearButton());
    EXPECT_EQ(history().entryCount(), before + 1);
    EXPECT_EQ(lastStep(), "Delete all CAN Request items on Port 1");
    EXPECT_EQ(rows(), 0);
    // The first undo takes back the clearing, giving two rows, and the second the deletion, giving
    // four. Two redos lead back through two rows to none. Changing the port in between does not
    // count as a step.
    undo();
    EXPECT_EQ(names(), (std::vector<std::string>{"CAN Request P1-1", "CAN Request P1-4"}));
    undo();
    EXPECT_EQ(rows(), 4) << "one undo brings the deleted pair back";
    redo();
    redo();
    EXPECT_EQ(rows(), 0);
    pick(*req_->portPanel()->portSelector(), "Port 2");
    EXPECT_EQ(names(), (std::vector<std::string>{"CAN Request P2-1"})) << "the other port kept its own";

    // Nothing to clear: no step.
    pick(*req_->portPanel()->portSelector(), "Port 1");
    // Port 1 is empty here, so the click must leave the history alone and not record a step that
    // changes nothing.
    before = history().entryCount();
    press(*req_->clearButton());
    EXPECT_EQ(history().entryCount(), before);
}

TEST_F(CanRequestTabTest, TheWhenChoicesSetTheIntervalOrTheIdentifierToAnswer)
{
    open();
    CanRequestItem request = add();
    ASSERT_TRUE(request.isValid());
    {
        // The request begins as one that answers an identifier, so the first interval picked below
        // has to end the answering as well as set the time.
        SetupUndoScope scope(setup(), zarn::String(u"answer"));
        request.setRespondToId(0x7E8);
    }
    zarn::test::drainEvents();
    EXPECT_EQ(cell(0, CanRequestModelTraits::kWhen), "Rsp: 0x7E8");

    struct Case {
        const char* choice;
        uint16_t interval;
        const char* text;
    };
    // Each interval differs from the one before, so each pick is a real change and must make
    // exactly one step. The list ends with 1000, the value the cancelled question below must leave
    // in place.
    const Case cases[] = {
        {"Every 20ms", 20, "Every 20ms"},   {"Startup Only", 0, "Startup Only"},
        {"Every 50ms", 50, "Every 50ms"},   {"Every 100ms", 100, "Every 100ms"},
        {"Every 500ms", 500, "Every 500ms"}, {"Every 1000ms", 1000, "Every 1000ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        const size_t before = history().entryCount();
        chooseWhen(0, c.choice);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(history().entryCount(), before + 1);
        EXPECT_EQ(row(0).interval(), c.interval);
        EXPECT_FALSE(row(0).hasRespondToId()) << "an interval ends the answering";
        EXPECT_EQ(cell(0, CanRequestModelTraits::kWhen), c.text);
    }

    // "Respond To...": Cancel writes nothing, OK the identifier typed.
    for (const int endId : {wxID_CANCEL, wxID_OK}) {
        SCOPED_TRACE(endId);
        const size_t before = history().entryCount();
        // Cancel is tried first, while the interval is still 1000 and no identifier is set, so
        // anything it wrote would show. The identifier needs the extended flag because it is
        // larger than 0x7FF, the highest one of 11 bits.
        chooseWhen(0, "Respond To...", [&] { answerRespondTo(0x18DAF110 | zarn::kCanIdExtended, endId); });
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(req_->requestsGrid()->editor(), nullptr) << "the choice is done with";
        if (endId == wxID_CANCEL) {
            EXPECT_EQ(history().entryCount(), before);
            EXPECT_FALSE(row(0).hasRespondToId());
            EXPECT_EQ(row(0).interval(), 1000);
        } else {
            EXPECT_EQ(history().entryCount(), before + 1);
            // The stored identifier carries the extended flag, while the cell shows the number
            // without it.
            EXPECT_EQ(row(0).respondToId(), 0x18DAF110 | zarn::kCanIdExtended);
            EXPECT_EQ(cell(0, CanRequestModelTraits::kWhen), "Rsp: 0x18DAF110");
        }
    }

    // Decimal identifiers follow the program's setting, here and in the ID column.
    {
        // 0x7E8 is 2024 in decimal, and the new request's own identifier 0x100 is 256. These are
        // the two texts expected once the hex box is off.
        SetupUndoScope scope(setup(), zarn::String(u"answer"));
        row(0).setRespondToId(0x7E8);
    }
    zarn::test::drainEvents();
    clickBox(*req_->hexBox());
    ASSERT_FALSE(req_->hexBox()->GetValue());
    EXPECT_EQ(cell(0, CanRequestModelTraits::kWhen), "Rsp: 2024");
    EXPECT_EQ(cell(0, CanRequestModelTraits::kId), "256");
    EXPECT_FALSE(tab_->transmitTab()->hexBox()->GetValue()) << "every page follows the setting";
    // The second click shows that the texts follow in the other direction too, and puts the
    // program's setting back as it was.
    clickBox(*req_->hexBox());
    EXPECT_EQ(cell(0, CanRequestModelTraits::kId), "0x100");
}

TEST_F(CanRequestTabTest, BytesPastTheLengthAreEmptyNotEditableAndKept)
{
    open();
    CanRequestItem request = add();
    {
        SetupUndoScope scope(setup(), zarn::String(u"bytes"));
        // The lowest byte of the value is byte 0, so the columns read 0x11, 0x22, 0x33 and so on
        // up to 0x88 in byte 7. With a length of 3 the first three are shown.
        request.setValue(0x8877665544332211ull);
        request.setDlc(3);
    }
    zarn::test::drainEvents();
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // The identifiers of the byte columns follow one another, so byte i is found at kByte0 +
        // i.
        const int id = CanRequestModelTraits::kByte0 + i;
        if (i < 3) {
            const char* texts[] = {"0x11", "0x22", "0x33"};
            EXPECT_EQ(cell(0, id), texts[i]);
            EXPECT_NE(editCell(0, id), nullptr) << "within the length";
            // The editor is cancelled so that it is closed, with nothing written, before the next
            // cell is tried.
            req_->requestsGrid()->closeEditor(zarn::CloseEditorAction::Cancel);
        } else {
            EXPECT_EQ(cell(0, id), "");
            EXPECT_EQ(editCell(0, id), nullptr) << "past the length";
        }
    }
    EXPECT_EQ(row(0).readItemRawValue64(), 0x8877665544332211ull) << "the bytes past the length stay stored";
    {
        SetupUndoScope scope(setup(), zarn::String(u"length"));
        // Making the request longer again must bring back the old top byte, 0x88, which shows that
        // shortening it had not cut the value.
        row(0).setDlc(8);
    }
    zarn::test::drainEvents();
    EXPECT_EQ(cell(0, CanRequestModelTraits::kByte0 + 7), "0x88");
}

TEST_F(CanRequestTabTest, TheDelayIsForStartUpRequestsAndOneNamedStep)
{
    // Held from before the page opens until the case ends, because typeDelay sends real key
    // presses that another test's window could otherwise receive or disturb.
    const zarn::test::UiInputLock lock;
    open();
    EXPECT_FALSE(req_->delayLabel()->IsEnabled()) << "no request at all";
    EXPECT_FALSE(req_->delayEdit()->IsEnabled());
    CanRequestItem request = add();
    EXPECT_EQ(request.interval(), 100);
    EXPECT_FALSE(req_->delayEdit()->IsEnabled()) << "a periodic request only";
    // An interval of 0 is what makes a request a start-up request, and one of them on the port is
    // enough to enable the field.
    setInterval(request, 0);
    EXPECT_TRUE(req_->delayLabel()->IsEnabled()) << "a start-up request";
    EXPECT_TRUE(req_->delayEdit()->IsEnabled());

    const size_t before = history().entryCount();
    // The key press and the Enter together must make one step. The checks that follow go both
    // ways: from the field to the setup, and after undo and redo from the setup back to the field.
    typeDelay("5");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(storedDelay(), 5) << "stored as typed";
    EXPECT_EQ(history().entryCount(), before + 1);
    EXPECT_EQ(lastStep(), "Set CAN Transmit Delay");
    undo();
    EXPECT_EQ(storedDelay(), 0);
    EXPECT_EQ(req_->delayEdit()->getValue(), 0u) << "the field follows the undo";
    redo();
    EXPECT_EQ(req_->delayEdit()->getValue(), 5u);

    // The other port has its own delay, and no start-up request.
    pick(*req_->portPanel()->portSelector(), "Port 2");
    // The field shows the delay of the port being viewed even while it is disabled, so 0 appears
    // here and 5 returns with Port 1.
    EXPECT_EQ(req_->delayEdit()->getValue(), 0u);
    EXPECT_FALSE(req_->delayEdit()->IsEnabled());
    pick(*req_->portPanel()->portSelector(), "Port 1");
    EXPECT_EQ(req_->delayEdit()->getValue(), 5u);
    setInterval(row(0), 50);
    EXPECT_FALSE(req_->delayEdit()->IsEnabled()) << "no start-up request left";
}

// "Show in CAN tab" on the channels page shows the signal on the CAN page.
TEST_F(CanRequestTabTest, ShowInCanTabReachesTheReceivePage)
{
    // This case does not go through open(), so req_ stays null and the demo's requests are left in
    // place. It works on the receive page and the channels page only.
    openCanPage();
    ASSERT_FALSE(HasFatalFailure());
    // Port index 1 is Port 2. The check on portIndex at the end shows that the receive page
    // followed the signal to its port.
    const can::CanSetupSignal signal = can::CanSetupSignal::createNamed(setup(), 1, zarn::String(u"Shown Signal"));
    setup().flushChannelChanges();
    zarn::test::drainEvents();
    // Leaves the CAN tab on the transmit page, so that ending on "can_rx" proves the menu entry
    // changed the page.
    ASSERT_TRUE(tab_->showPageByKey(u"can_tx"));
    vantic::configure::ConfigureTab* configure = mainFrame_->configureTab();
    ASSERT_TRUE(configure->showPageByKey(u"channels"));
    auto* channelsTab = dynamic_cast<vantic::channeltab::ChannelsTab*>(configure->currentPage());
    ASSERT_NE(channelsTab, nullptr);
    zarn::test::drainEvents();
    channels::ChannelListPanel* list = channelsTab->channelList();
    int found = -1;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        if (list->model()->get(r)->name() == u"Shown Signal")
            found = r;
    ASSERT_GE(found, 0);
    // The menu is built but never popped up. The entry is found by its label, and its event is
    // handed to the menu directly, so no mouse input is needed.
    std::unique_ptr<gw::MenuPopup> menu = list->createContextMenu(zarn::ModelIndex(found, 0));
    wxMenuItem* show = nullptr;
    for (size_t i = 0; i < menu->GetMenuItemCount(); ++i)
        if (menu->FindItemByPosition(i)->GetItemLabelText() == "Show in CAN tab")
            show = menu->FindItemByPosition(i);
    ASSERT_NE(show, nullptr);
    wxCommandEvent event(wxEVT_MENU, show->GetId());
    menu->ProcessEvent(event);
    zarn::test::drainEvents();
    EXPECT_EQ(zarn::toUtf8(configure->currentPageKey()), "can");
    EXPECT_EQ(zarn::toUtf8(tab_->currentPageKey()), "can_rx");
    EXPECT_EQ(tab_->receiveTab()->portPanel()->portIndex(), 1) << "the signal's port";
    EXPECT_EQ(tab_->receiveTab()->currentSignal().channelItem(), signal.channelItem());
}

// The program: Configure's strip, the "CAN Request" tab clicked, a request
// added with the page's button and undone and redone from the main window.
TEST_F(CanRequestTabTest, TheProgramAddsARequestAndUndoesIt)
{
    const zarn::test::UiInputLock lock;
    openCanPageFromStrip();
    ASSERT_FALSE(HasFatalFailure());
    // Set by hand because this case comes in through the strip and not through open(). clearAll()
    // below needs it, and the page has to be shown first.
    req_ = tab_->requestTab();
    clickPageTab(req_);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(zarn::toUtf8(tab_->currentPageKey()), "can_request");
    clearAll();

    // Read after clearAll(), so the steps made by clearing the demo's requests are not counted.
    const size_t start = history().entryCount();
    const CanRequestItem made = add();
    ASSERT_TRUE(made.isValid());
    EXPECT_EQ(history().entryCount(), start + 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"CAN Request P1-1"}));
    undo();
    EXPECT_EQ(rows(), 0) << "the request went";
    // Looks in the setup itself, so the undo must have removed the stored item and not just its
    // row in the list.
    EXPECT_FALSE(setup().findItemNamed(TID_OUTPUT, zarn::String(u"CAN Request P1-1")));
    redo();
    EXPECT_EQ(names(), (std::vector<std::string>{"CAN Request P1-1"}));
    EXPECT_EQ(row(0).interval(), 100);
}

// Pictures: the page with a start-up request, a periodic one of three bytes
// and one that answers a frame.
class CanRequestTabPictureTest : public CanRequestTabTest, public testing::WithParamInterface<bool> {
protected:
    // The theme and the frame size are set in the constructor, which googletest runs before SetUp,
    // so both are in place before the page is opened.
    CanRequestTabPictureTest() : dark_(GetParam()) { frameSize_ = wxSize(1300, 600); }
    zarn::test::ScopedTheme dark_;
};

TEST_P(CanRequestTabPictureTest, EachState)
{
    open();
    // The suffix keeps the pictures of the two themes apart, so that one run does not overwrite
    // the other's.
    const std::string theme = GetParam() ? "-dark" : "";
    settle();
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "CanRequestTab-empty" + theme));

    // All three are added before any is changed. Add copies the current row's interval, so each
    // starts at 100 and none picks up the 0 or the 500 set below.
    CanRequestItem startup = add();
    CanRequestItem periodic = add();
    CanRequestItem answer = add();
    {
        SetupUndoScope scope(setup(), zarn::String(u"rows"));
        startup.setInterval(0);
        startup.setValue(0x0102030405060708ull);
        periodic.setInterval(500);
        periodic.setDlc(3);
        // With a length of 3 the bytes read 0xCC, 0xBB, 0xAA, lowest first, and the other five
        // cells of the row are empty in the picture.
        periodic.setValue(0xAABBCC);
        periodic.setCanId(0x18DAF110 | zarn::kCanIdExtended);
        answer.setRespondToId(0x7E8);
        answer.setDlc(5);
    }
    zarn::test::drainEvents();
    // Selects the periodic request, so that the second picture also shows a selected row.
    selectRows({1});
    settle();
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "CanRequestTab-requests" + theme));
}

// false is the light theme, whose pictures have no suffix, and true the one whose names end in
// "-dark".
INSTANTIATE_TEST_SUITE_P(Themes, CanRequestTabPictureTest, testing::Values(false, true));

} // namespace
} // namespace cantab_program_test
