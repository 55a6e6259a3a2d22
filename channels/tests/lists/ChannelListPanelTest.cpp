// The shared channel list on a real document: binding with and without
// predefined channels, the buttons and the empty label, the selection after
// adding and removing, the refusal of predefined channels, the copied names,
// the context menu, the drag data, type-to-find and pictures in both themes.

#include "../model/ChannelDocument.h"

#include <channels/lists/ChannelListCopyData.h>
#include <channels/lists/ChannelListPanel.h>
#include <channels/view/ChannelNameEditor.h>

#include <opalite5/Identifiers.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include "vantic/resources/FileResources.h"
#include "vantic/resources/iconResources.h"
#include "zarn/gui/wx/bars/IconLabel.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/grid/HeaderView.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/MenuPopup.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/GridInput.h"
#include "zarn/testing/LayoutCheck.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

using zarn::String;

namespace {

namespace gw = zarn::gui::wx;
using channeltest::FileBuilder;
using channels::ChannelListPanel;
using Names = std::vector<std::string>;

// User outputs in store order, which the caseless sort keeps: Alpha, bravo,
// Charlie, Delta, a predefined one and one fed by a CAN input.
void listPanelDocument(FileBuilder& f)
{
    // AN1 feeds the four ordinary outputs and is itself no row of the list, which the selectItem
    // test relies on.
    f.append(f.setupItem, TID_SOURCE, "AN1");
    OP5_ITEM can = f.append(f.setupItem, TID_SOURCE, "CAN In");
    f.set(can, VID_CAN_OUTPUT, uint32_t{0x123});
    // The lower-case bravo makes the sort visible: by character code it would come after all the
    // capitalised names, ignoring case it stands second.
    for (const char* name : {"Alpha", "bravo", "Charlie", "Delta"}) {
        f.output(name);
        f.link(name, 1, "AN1");
    }
    f.output("Fixed");
    f.set("Fixed", VID_PREDEFINED, uint8_t{1});
    f.output("Rpm");
    f.link("Rpm", 1, "CAN In");
}

// Sends the click straight to the button's handlers, without pointer or focus. They have run by
// the time this returns, so a test can look at the result at once.
void clickButton(wxWindow& button)
{
    wxCommandEvent event(wxEVT_BUTTON, button.GetId());
    event.SetEventObject(&button);
    button.ProcessWindowEvent(event);
}

std::string copiedText()
{
    // The locker opens the clipboard and closes it again when the function ends; other programs
    // can't open it in between.
    wxClipboardLocker clipboard;
    wxTextDataObject data;
    return !!clipboard && wxTheClipboard->GetData(data) ? data.GetText().utf8_string() : "<none>";
}

// Builds a fresh frame and panel for each test. The panel starts without a setup, and a test binds
// one through openDocument or setSetup.
class ChannelListPanelTest : public zarn::test::WxAppTest<channeltest::ChannelDocumentTest> {
protected:
    ::zarn::test::UiInputLock inputAreaLock_;

    static void SetUpTestSuite()
    {
        WxAppTest::SetUpTestSuite();
        wxInitAllImageHandlers();
        channels::installChannelViews();
        // The static flag lasts for the whole process, so the icons are registered once even if
        // the suite is set up again.
        static bool registered = false;
        if (registered)
            return;
        registered = true;
        vantic::resources::fileResources(gw::App::instance()->resourceProvider(), {vantic::resources::iconResources()});
    }
    void SetUp() override
    {
        ChannelDocumentTest::SetUp();
        frame_ = new wxFrame(nullptr, wxID_ANY, "channels", zarn::test::inputAreaFor(wxSize(260, 360)), wxSize(260, 360));
        panel_ = new ChannelListPanel(frame_, 0);
        // Connected before a setup is bound, so boundModels_ holds the full sequence of bindings
        // from the first one on, with null for an unbinding.
        panel_->modelChanged.connect([this](zarn::GuardedPtr<channels::ChannelFilterModel> bound) {
            boundModels_.push_back(bound.get());
        });
        frame_->Show();
        zarn::test::drainEvents();
    }
    void TearDown() override
    {
        // Destroying a top-level window only queues its deletion. Draining the events lets frame
        // and panel go while the document they show still exists; only then does the base class
        // tear that down.
        frame_->Destroy();
        zarn::test::drainEvents();
        ChannelDocumentTest::TearDown();
    }

    void openDocument()
    {
        // Opening the document doesn't reach the panel by itself; setSetup binds it, and the
        // drained events let the grid catch up.
        open(listPanelDocument);
        panel_->setSetup(model);
        zarn::test::drainEvents();
    }
    // The grid's rows as shown, top to bottom.
    Names shownRows()
    {
        Names names;
        // Reads through the sort proxy, so the names come in display order and without filtered
        // rows, not in the order of the store.
        zarn::ModelProxySort& view = panel_->sortProxy();
        for (int row = 0; row < view.rowCount(); ++row)
            names.push_back(zarn::toUtf8(view.text(zarn::ModelIndex(row, 0), zarn::kDisplayRole)));
        return names;
    }
    Names selectedNames()
    {
        Names names;
        // A handle whose channel has died appears as "(dead)", so a stale selection shows up in
        // the comparison instead of crashing the test.
        for (const auto& channel : panel_->selectedChannels())
            names.push_back(channel ? zarn::toUtf8(channel->name()) : "(dead)");
        return names;
    }
    // Returns guarded handles, which turn null when their channel is deleted; the removal tests
    // look at exactly that.
    std::vector<zarn::GuardedPtr<Channel>> handles(std::initializer_list<const char16_t*> names)
    {
        std::vector<zarn::GuardedPtr<Channel>> found;
        for (const char16_t* name : names)
            found.emplace_back(&unified(name));
        return found;
    }

    // Plain pointers without ownership: wx deletes the frame once destroyed, and the panel along
    // with its parent.
    wxFrame* frame_ = nullptr;
    ChannelListPanel* panel_ = nullptr;
    // Kept for comparing addresses only. A model in here may have been replaced since, so the
    // entries must not be dereferenced.
    std::vector<channels::ChannelFilterModel*> boundModels_;
};

TEST_F(ChannelListPanelTest, WithoutSetupNothingCanBeDoneAndTheEmptyLabelShows)
{
    EXPECT_EQ(panel_->filterFlags(), 16u);
    // This is the kind before a setup is bound; afterwards it follows the setup's display type, as
    // the sort test checks.
    EXPECT_EQ(panel_->newChannelKind(), 7);
    EXPECT_EQ(panel_->model(), nullptr);
    EXPECT_FALSE(panel_->addButton()->IsEnabled());
    EXPECT_FALSE(panel_->removeButton()->IsEnabled());
    EXPECT_TRUE(panel_->emptyLabel()->IsShown());
    EXPECT_EQ(panel_->emptyLabel()->label()->GetLabel(), "No Channels");
    EXPECT_EQ(panel_->showPredefinedBox()->GetLabel(), "Show Predefined");
    // With nothing selected the single-channel getter answers null, and the list getter an empty
    // list.
    EXPECT_TRUE(!panel_->getSelectedChannel());
    EXPECT_TRUE(panel_->selectedChannels().empty());
    const std::pair<wxWindow*, const char*> keys[] = {
        {panel_->grid(), "ChannelList/grid"},
        {panel_->showPredefinedBox(), "ChannelList/showPredefined"},
        {panel_->addButton(), "ChannelList/addButton"},
        {panel_->removeButton(), "ChannelList/removeButton"},
        {panel_->header(), "ChannelList/gridHeader"},
    };
    for (const auto& [window, key] : keys) {
        // Stops at a missing window, since the help id is asked from it in the next line.
        ASSERT_NE(window, nullptr) << key;
        EXPECT_EQ(gw::queryHelpId(window), key);
    }
    panel_->setEmptyText(u"No Timers");
    EXPECT_EQ(panel_->emptyLabel()->label()->GetLabel(), "No Timers");

    // A setup that goes again unbinds the panel.
    openDocument();
    EXPECT_FALSE(panel_->emptyLabel()->IsShown());
    panel_->setSetup(nullptr);
    EXPECT_EQ(panel_->model(), nullptr);
    EXPECT_TRUE(panel_->emptyLabel()->IsShown());
    EXPECT_FALSE(panel_->addButton()->IsEnabled());
    // The proxy must show no rows either, rather than keep those of the model that was unbound.
    EXPECT_EQ(shownRows(), Names{});
    // Exactly two signals: one with a model when the setup came, one with null when it went.
    ASSERT_EQ(boundModels_.size(), 2u);
    EXPECT_NE(boundModels_[0], nullptr);
    EXPECT_EQ(boundModels_[1], nullptr);
}

TEST_F(ChannelListPanelTest, RowsSortIgnoringCaseAndHidingPredefinedKeepsTheSelection)
{
    openDocument();
    ASSERT_NE(panel_->model(), nullptr);
    EXPECT_EQ(panel_->model()->filterFlags(), 16u);
    EXPECT_EQ(panel_->newChannelKind(), static_cast<int>(model->displayTypeInfo().channelListOption));
    EXPECT_EQ(shownRows(), (Names{"Alpha", "bravo", "Charlie", "Delta", "Fixed", "Rpm"}));
    EXPECT_EQ(panel_->header()->GetSortIndicator(0), ZARNWX_HEADER_SORT_ASCENDING);

    // Fixed is named first but comes back second, since the selection is read in row order.
    panel_->selectChannels(handles({u"Fixed", u"bravo"}));
    EXPECT_EQ(selectedNames(), (Names{"bravo", "Fixed"}));
    // The single-channel getter answers only when exactly one channel is selected, so two give
    // null just as none does.
    EXPECT_TRUE(!panel_->getSelectedChannel());
    // The box is only set here; rebind is what reads it and builds the list anew.
    panel_->showPredefinedBox()->SetValue(false);
    panel_->rebind();
    ASSERT_NE(panel_->model(), nullptr);
    // Hiding predefined channels adds bit 8 to the flags the panel already had: 16 | 8 is 24.
    EXPECT_EQ(panel_->model()->filterFlags(), 16u | 8u);
    EXPECT_EQ(shownRows(), (Names{"Alpha", "bravo", "Charlie", "Delta", "Rpm"}));
    // Fixed leaves the selection with its row while bravo stays. That makes it a selection of one,
    // so the single getter answers again.
    EXPECT_EQ(selectedNames(), Names{"bravo"});
    EXPECT_EQ(panel_->getSelectedChannel().get(), &unified(u"bravo"));
    EXPECT_EQ(boundModels_.back(), panel_->model());

    panel_->showPredefinedBox()->SetValue(true);
    panel_->rebind();
    EXPECT_EQ(panel_->model()->filterFlags(), 16u);
    // Fixed is back as a row but not in the selection; a rebind keeps what is still selected and
    // does not remember what was lost.
    EXPECT_EQ(selectedNames(), Names{"bravo"});

    // Descending by the header, still ignoring case.
    panel_->sortProxy().setSort(0, zarn::ModelSortMode::Descending);
    EXPECT_EQ(shownRows(), (Names{"Rpm", "Fixed", "Delta", "Charlie", "bravo", "Alpha"}));

    // An item is matched through the channel's primary channel. AN1's item below feeds several
    // rows but belongs to none of them, so it is refused.
    EXPECT_TRUE(panel_->selectItem(unified(u"Delta").primaryChannel()->item()));
    EXPECT_EQ(selectedNames(), Names{"Delta"});
    EXPECT_FALSE(panel_->selectItem(setupChannel(u"AN1")->item()));
}

TEST_F(ChannelListPanelTest, ButtonsFollowTheModelAndTheSelection)
{
    openDocument();
    std::vector<size_t> selections;
    // Keeps just the size from each signal, enough to tell a selection made from one cleared.
    panel_->selectionChanged.connect([&](const zarn::ModelSelection& selection) { selections.push_back(selection.size()); });
    EXPECT_TRUE(panel_->addButton()->IsEnabled());
    EXPECT_FALSE(panel_->removeButton()->IsEnabled());
    panel_->selectChannels(handles({u"Charlie"}));
    EXPECT_TRUE(panel_->removeButton()->IsEnabled());
    ASSERT_FALSE(selections.empty());
    EXPECT_EQ(selections.back(), 1u);
    // Rows count from 0 in sorted order: Alpha 0, bravo 1, Charlie 2.
    EXPECT_EQ(panel_->selection().first().row(), 2);
    panel_->selectChannels({});
    EXPECT_FALSE(panel_->removeButton()->IsEnabled());
    // Clearing the selection has to be signalled too, or the last entry would still be 1.
    EXPECT_EQ(selections.back(), 0u);
}

TEST_F(ChannelListPanelTest, AddSelectsTheNewChannel)
{
    openDocument();
    // The name is asked for before the click, because the new channel uses it up.
    const String expected = channels->defaultName(panel_->newChannelKind());
    clickButton(*panel_->addButton());
    const zarn::GuardedPtr<Channel> made = panel_->getSelectedChannel();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name(), expected);
    // Adding is one step in the history, which stood at 0 after opening.
    EXPECT_EQ(history.position(), 1);
    EXPECT_EQ(shownRows().size(), 7u);

    // The next one too, once the rows have settled with the first selected.
    zarn::test::drainEvents();
    clickButton(*panel_->addButton());
    zarn::test::drainEvents();
    const zarn::GuardedPtr<Channel> next = panel_->getSelectedChannel();
    ASSERT_TRUE(next);
    // The second click must move the selection on to another new channel, not leave it on the
    // first.
    EXPECT_NE(next.get(), made.get());
    EXPECT_EQ(shownRows().size(), 8u);
}

TEST_F(ChannelListPanelTest, RemoveSelectsTheRowThatTookThePlace)
{
    struct Case {
        const char* name;
        std::vector<const char16_t*> removed;
        Names selectedAfter;
    };
    // Charlie's row 2 is taken by Delta. Without bravo (1) and Delta (3), Charlie moves up to row
    // 1, the first place freed. Rpm was the last row, 5, so nothing moves up and the selection
    // falls back to Fixed in row 4.
    const Case cases[] = {
        {"middle row", {u"Charlie"}, {"Delta"}},
        {"two rows", {u"bravo", u"Delta"}, {"Charlie"}},
        {"last row", {u"Rpm"}, {"Fixed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already set up once, so each case tears that down before building its
        // own document. The last SetUp is matched by the framework's own TearDown.
        TearDown();
        SetUp();
        openDocument();
        std::vector<zarn::GuardedPtr<Channel>> doomed;
        for (const char16_t* name : c.removed)
            doomed.emplace_back(&unified(name));
        panel_->selectChannels(doomed);
        // The position is noted before the click, since removing two channels must still count as
        // a single step to undo.
        const int steps = history.position();
        clickButton(*panel_->removeButton());
        EXPECT_EQ(selectedNames(), c.selectedAfter);
        EXPECT_EQ(history.position(), steps + 1);
        // The handles were taken before the removal, so a null one here shows that the channel
        // itself is gone and not merely its row.
        for (const auto& channel : doomed)
            EXPECT_FALSE(channel);
    }
    // The last channel of a list leaves nothing to select.
    TearDown();
    SetUp();
    // A document with one output, so that its removal empties the list while the setup stays
    // bound.
    open([](FileBuilder& f) { f.output("Only"); });
    panel_->setSetup(model);
    panel_->selectChannels(handles({u"Only"}));
    clickButton(*panel_->removeButton());
    EXPECT_TRUE(panel_->selectedChannels().empty());
    EXPECT_TRUE(panel_->emptyLabel()->IsShown());
    EXPECT_FALSE(panel_->removeButton()->IsEnabled());
}

TEST_F(ChannelListPanelTest, RemovingAPredefinedChannelIsRefusedAndShown)
{
    openDocument();
    // One removable and one predefined channel together: the refusal must hold for the whole
    // selection, so Alpha stays as well.
    panel_->selectChannels(handles({u"Alpha", u"Fixed"}));
    const Names before = shownRows();
    // While this count is above zero the message is recorded instead of waiting for somebody to
    // close the box. It must go down again after the click, or later tests would lose their boxes.
    ++gw::messageBoxSuppressCount();
    // Cleared first, so that a message left by an earlier test can't pass for this one.
    gw::msgbox::clearAutomationLastError();
    clickButton(*panel_->removeButton());
    --gw::messageBoxSuppressCount();
    EXPECT_EQ(zarn::toUtf8(gw::msgbox::automationLastError()), "Can't delete predefined channel \"Fixed\"");
    EXPECT_EQ(shownRows(), before);
    // A refused removal leaves no step behind to undo.
    EXPECT_EQ(history.position(), 0);
    EXPECT_EQ(selectedNames(), (Names{"Alpha", "Fixed"}));
}

TEST_F(ChannelListPanelTest, CopyNamesPutsOneNameALineOnTheClipboard)
{
    openDocument();
    // Selected out of order; the copied text follows the rows, Alpha, Delta, Rpm.
    panel_->selectChannels(handles({u"Delta", u"Alpha", u"Rpm"}));
    panel_->copyNames();
    EXPECT_EQ(copiedText(), "Alpha\nDelta\nRpm\n");

    // The menu's item does the same.
    panel_->selectChannels(handles({u"bravo"}));
    // Row 1 is bravo in the sorted list. The menu is only built, never popped up, so no input is
    // needed to close it.
    std::unique_ptr<gw::MenuPopup> menu = panel_->createContextMenu(zarn::ModelIndex(1, 0));
    ASSERT_EQ(menu->GetMenuItemCount(), 1u);
    wxMenuItem* copy = menu->FindItemByPosition(0);
    EXPECT_EQ(copy->GetItemLabelText(), "Copy Names");
    // The item is chosen by sending its id to the menu, as wx does when a user picks it.
    wxCommandEvent event(wxEVT_MENU, copy->GetId());
    menu->ProcessEvent(event);
    EXPECT_EQ(copiedText(), "bravo\n");
}

TEST_F(ChannelListPanelTest, ShowInCanTabOnlyForChannelsFromReceivedCanMessages)
{
    openDocument();
    // Checks the document first: if Rpm weren't seen as received from CAN, the menu checks below
    // would fail for a reason other than the menu.
    ASSERT_NE(unified(u"Rpm").kindFlags() & ChannelKind::CanReceived, 0u);
    std::vector<zarn::RCPtr<SetupItem>> asked;
    panel_->showInCanTabRequested.connect([&](const zarn::RCPtr<SetupItem>& item) { asked.push_back(item); });
    // The same number serves as model row and as menu index. That works because this document's
    // store order and the sorted order agree; a name added out of order would pair a channel with
    // another row's menu.
    for (int row = 0; row < panel_->model()->rowCount(); ++row) {
        Channel* channel = panel_->model()->get(row);
        SCOPED_TRACE(zarn::toUtf8(channel->name()));
        const bool can = channel == &unified(u"Rpm");
        std::unique_ptr<gw::MenuPopup> menu = panel_->createContextMenu(zarn::ModelIndex(row, 0));
        // Three entries are Copy Names, a separator and the CAN item; the other channels get Copy
        // Names alone.
        ASSERT_EQ(menu->GetMenuItemCount(), can ? 3u : 1u);
        if (!can)
            continue;
        EXPECT_TRUE(menu->FindItemByPosition(1)->IsSeparator());
        wxMenuItem* show = menu->FindItemByPosition(2);
        EXPECT_EQ(show->GetItemLabelText(), "Show in CAN tab");
        wxCommandEvent event(wxEVT_MENU, show->GetId());
        menu->ProcessEvent(event);
    }
    // Only Rpm's menu was used, so one request must have come, carrying the item behind its
    // primary channel.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], unified(u"Rpm").primaryChannel()->item());
}

TEST_F(ChannelListPanelTest, DragDataCarriesTheSelectedChannels)
{
    openDocument();
    // Charlie is selected before Alpha, yet the drag data lists Alpha first, because it follows
    // the rows.
    panel_->selectChannels(handles({u"Charlie", u"Alpha"}));
    std::unique_ptr<wxDataObject> data = panel_->createDragData();
    ASSERT_TRUE(channels::ChannelListCopyData::isSupported(*data));
    const wxDataFormat format = channels::ChannelListCopyData::channelListFormat();
    std::string bytes(data->GetDataSize(format), '\0');
    ASSERT_TRUE(data->GetDataHere(format, bytes.data()));
    // Plays the drop target: a second object on the same model reads the bytes back, so the
    // channels can be compared by address.
    channels::ChannelListCopyData dropped(model.get());
    ASSERT_TRUE(dropped.SetData(format, bytes.size(), bytes.data()));
    ASSERT_EQ(dropped.channels().size(), 2u);
    EXPECT_EQ(dropped.channels()[0].get(), &unified(u"Alpha"));
    EXPECT_EQ(dropped.channels()[1].get(), &unified(u"Charlie"));
}

TEST_F(ChannelListPanelTest, TypingSelectsTheNextMatchingRow)
{
    openDocument();
    gw::GridKbdFindController& find = panel_->findController();
    // The second argument is the time of the key press, given by the test so that no real waiting
    // is needed. The presses lie 4000 apart, long enough that each starts afresh; typed in quick
    // succession, C and B would count as one search text.
    EXPECT_TRUE(find.handleKey('C', 1000));
    EXPECT_EQ(selectedNames(), Names{"Charlie"});
    // Case is ignored as in the sort; a pause starts a new search.
    EXPECT_TRUE(find.handleKey('B', 5000));
    EXPECT_EQ(selectedNames(), Names{"bravo"});
    EXPECT_TRUE(find.handleKey('R', 9000));
    EXPECT_EQ(selectedNames(), Names{"Rpm"});
}

// Tab walks from the list to the box under it and on to both buttons, the
// way a keyboard user leaves the list.
TEST_F(ChannelListPanelTest, TabGoesFromTheListToShowPredefinedAndTheButtons)
{
    openDocument();
    panel_->selectChannels(handles({u"Charlie"}));
    zarn::test::drainEvents();
    // Tab passes over disabled windows, so without a selected row the third press could not land
    // on the remove button.
    ASSERT_TRUE(panel_->removeButton()->IsEnabled());
    // Simulated keys go to whichever window is in front, so the frame has to be active before the
    // first one is sent.
    ASSERT_TRUE(zarn::test::activate(*frame_));
    // The grid's viewport holds the keyboard, not the grid window around it.
    panel_->grid()->viewport()->SetFocus();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return wxWindow::FindFocus() == panel_->grid()->viewport(); }));
    wxUIActionSimulator sim;
    zarn::test::InputArrivals arrivals;
    std::vector<wxWindow*> reached;
    for (int press = 0; press < 3; ++press) {
        ASSERT_TRUE(arrivals.type(sim, WXK_TAB));
        zarn::test::drainEvents();
        // The focus is noted after the events have been drained, when the move caused by the key
        // is complete.
        reached.push_back(wxWindow::FindFocus());
    }
    const std::vector<wxWindow*> expected = {panel_->showPredefinedBox(), panel_->addButton(), panel_->removeButton()};
    // The text is put together only if the comparison fails; it names the windows that Tab really
    // reached.
    EXPECT_EQ(reached, expected) << [&] {
        std::string text;
        for (wxWindow* w : reached)
            text += (w != nullptr ? zarn::test::describeWindow(*w) : std::string("nothing")) + "; ";
        return text;
    }();
}

// The selected row reads in both themes, however it is drawn: with the list
// holding the keyboard, with the keyboard elsewhere, and with the pointer
// over it. Its text on its background, as drawn on the screen, has a
// contrast of at least 4.5:1.
TEST_F(ChannelListPanelTest, TheSelectedRowsTextReadsOnItsBackgroundInBothThemes)
{
    open(listPanelDocument);
    // The frame from SetUp was made under the current theme. It goes, and the loop makes a new one
    // for each theme after switching.
    frame_->Destroy();
    zarn::test::drainEvents();
    // The row's colours as drawn: the most common one is the background, the
    // one furthest from it in contrast the text's.
    const auto drawnContrast = [](const wxImage& shown, const wxRect& row, wxColour& background, wxColour& text) {
        // Counts pixels by colour packed as 0xRRGGBB, so red 255, green 128 and blue 0 become
        // 0xff8000.
        std::map<unsigned long, int> counts;
        // GetBottom and GetRight are the last pixels inside the rectangle, hence the comparison
        // with <=.
        for (int y = row.GetTop(); y <= row.GetBottom(); ++y)
            for (int x = row.GetLeft(); x <= row.GetRight(); ++x)
                ++counts[(unsigned long)shown.GetRed(x, y) << 16 | shown.GetGreen(x, y) << 8 | shown.GetBlue(x, y)];
        const auto most = std::max_element(counts.begin(), counts.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        background = wxColour((most->first >> 16) & 0xff, (most->first >> 8) & 0xff, most->first & 0xff);
        // 1 is the ratio of a colour with itself, the lowest there is. A row painted in one colour
        // returns 1 and leaves text unset, which fails the 4.5 check.
        double best = 1;
        for (const auto& [rgb, count] : counts) {
            const wxColour colour((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
            // Smoothed glyph edges mix text and background and so have less contrast than the full
            // strokes; taking the largest ratio finds the strokes.
            if (const double ratio = gw::contrastRatio(colour, background); ratio > best) {
                best = ratio;
                text = colour;
            }
        }
        return best;
    };
    const auto hex = [](const wxColour& c) { return c.GetAsString(wxC2S_HTML_SYNTAX).utf8_string(); };
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // Set before the frame is made, so the windows are created in this theme, and undone at
        // the end of the round.
        const zarn::test::ScopedTheme theme(dark);
        frame_ = new wxFrame(nullptr, wxID_ANY, "channels", zarn::test::inputAreaFor(wxSize(260, 360)), wxSize(260, 360));
        panel_ = new ChannelListPanel(frame_, 0);
        panel_->setSetup(model);
        panel_->selectChannels(handles({u"Charlie"}));
        // Laid out in the frame's room before it shows, as the pages that hold it lay it out.
        panel_->SetSize(frame_->GetClientSize());
        ASSERT_TRUE(zarn::test::activate(*frame_));
        gw::ModelGridAuto& grid = *panel_->grid();
        // The colours are read from what is drawn, so reading must wait until the viewport has
        // really been painted.
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*grid.viewport()); }));
        const Names rows = shownRows();
        // The row is looked up by name rather than fixed. If Charlie were missing, find would give
        // the end, row would equal the size, and the next check would stop the test.
        const int row = int(std::find(rows.begin(), rows.end(), "Charlie") - rows.begin());
        ASSERT_LT(row, int(rows.size()));
        struct State {
            const char* what;
            std::function<void()> make;
        };
        wxUIActionSimulator sim;
        const State states[] = {
            {"the list holds the keyboard", [&] { ASSERT_TRUE(zarn::test::focus(*grid.viewport())); }},
            {"the keyboard is elsewhere", [&] { ASSERT_TRUE(zarn::test::focus(*panel_->showPredefinedBox())); }},
            {"the pointer is over it", [&] {
                 // The keyboard stays on the box, so the pointer over the row is the only
                 // difference from the state before.
                 ASSERT_TRUE(zarn::test::focus(*panel_->showPredefinedBox()));
                 ASSERT_TRUE(zarn::test::movePointer(sim, zarn::test::cellOnScreen(grid, row, 0)));
             }},
        };
        for (const State& state : states) {
            SCOPED_TRACE(state.what);
            state.make();
            // A failed ASSERT inside the lambda leaves just the lambda. Without this check the
            // test would go on and measure a state that was never reached.
            ASSERT_FALSE(HasFatalFailure());
            zarn::test::drainEvents();
            const wxImage shown = zarn::test::controlBitmap(*grid.viewport()).ConvertToImage();
            ASSERT_TRUE(shown.IsOk());
            // The wxImage pixel getters must not be asked for points outside the picture, so a row
            // that is partly scrolled out is cut to the visible part.
            wxRect rect = grid.cellRect(row, 0).Intersect(wxRect(wxPoint(0, 0), shown.GetSize()));
            wxColour background;
            wxColour text;
            const double contrast = drawnContrast(shown, rect, background, text);
            EXPECT_GE(contrast, 4.5) << hex(text) << " on " << hex(background);
            // An unselected row would pass the contrast check easily; a background unlike the
            // plain window colour shows that the selection was drawn.
            EXPECT_NE(background, gw::systemColour(gw::SystemColour::Window)) << "the row is drawn selected";
        }
        // Taken after the last state, with the pointer still over the selected row.
        EXPECT_TRUE(zarn::test::saveControlPng(*panel_, dark ? "ChannelListPanel-hovered-selection-dark"
                                                               : "ChannelListPanel-hovered-selection-light"));
        // Moves the pointer away, so that it doesn't hover over the next frame, which opens in the
        // same place.
        ASSERT_TRUE(zarn::test::parkPointer());
        // Only the light round's frame is destroyed here. The dark one is left to TearDown, which
        // destroys whatever frame_ points to and so needs it alive.
        if (!dark) {
            frame_->Destroy();
            zarn::test::drainEvents();
        }
    }
}

TEST_F(ChannelListPanelTest, PicturesInBothThemes)
{
    open(listPanelDocument);
    // As in the contrast test, the frame made by SetUp gives way to one built under each theme.
    frame_->Destroy();
    zarn::test::drainEvents();
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        frame_ = new wxFrame(nullptr, wxID_ANY, "channels", zarn::test::inputAreaFor(wxSize(260, 360)), wxSize(260, 360));
        panel_ = new ChannelListPanel(frame_, 0);
        panel_->setSetup(model);
        panel_->selectChannels(handles({u"Charlie"}));
        // The size is given in device-independent pixels and converted, so the layout keeps its
        // proportions on a scaled display.
        frame_->SetClientSize(frame_->FromDIP(wxSize(240, 320)));
        frame_->Show();
        gw::HeaderView* header = panel_->header();
        // The header gets its one column and that column's width after the frame is shown; a
        // picture taken earlier could miss it.
        ASSERT_TRUE(zarn::test::waitUntil([&] { return header->GetItemCount() == 1 && header->GetItemWidth(0) > 0; }));
        // Asks for another paint now that the column has its width; the wait below holds until the
        // header's text can be seen.
        header->Refresh();
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*panel_) && zarn::test::showsText(*header); }));
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(*panel_, dark ? "ChannelListPanel-dark" : "ChannelListPanel-light"));
        // The frame of the dark round stays for TearDown to destroy.
        if (!dark) {
            frame_->Destroy();
            zarn::test::drainEvents();
        }
    }
}

} // namespace
