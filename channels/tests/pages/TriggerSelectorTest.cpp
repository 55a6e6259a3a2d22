// The trigger row, its dialog, the toggle and freeze pages and the channel
// event editor, under a display: what the row shows, clearing, the default
// reset trigger, the read-only row, the dialog's pages, OK, Cancel and a
// failed OK, and the pictures of the new windows in both themes.

#include "../events/TriggerDocument.h"

#include "../view/ProgramIcons.h"

#include <channels/events/ChannelEventProperty.h>
#include <channels/events/ChannelEventPropertyEditor.h>
#include <channels/events/TriggerSelectorDialog.h>
#include <channels/events/TriggerSelectorUI.h>
#include <channels/model/ChannelFilterModel.h>
#include <channels/model/UnifiedChannelModel.h>
#include <channels/pages/ChannelEditor.h>
#include <channels/pages/ChannelEditorPageFreeze.h>
#include <channels/pages/ChannelEditorPageToggle.h>
#include <channels/pages/ConversionPages.h>

#include <setup/channels/Channel.h>

#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

#include "zarn/gui/wx/button/BitmapButton.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/values/Hyperlink.h"
#include "zarn/gui/wx/values/ItemSelectorStrip.h"
#include "zarn/property/ShowExceptionMessage.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <memory>
#include <string>
#include <vector>

namespace channeltest {
namespace {

namespace gw = zarn::gui::wx;
using channels::TriggerSelectorDialog;
using channels::TriggerSelectorUI;

// A screens list whose selection the test sets, shown as a plain list.
class FakeScreensList final : public channels::TriggerScreensList {
public:
    wxSizer* create(wxWindow* host) override
    {
        // The list box is there for the pictures alone. It is not connected to the selection,
        // which tests change through select().
        auto* list = new wxListBox(host, wxID_ANY);
        for (const char* name : {"All Screens", "Screen 1", "Screen 2", "Screen 3"})
            list->Append(name);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(list, 1, wxEXPAND);
        return sizer;
    }
    std::vector<uint16_t> selectedPages() const override { return pages; }
    bool showUnused() const override { return unused; }
    void setShowUnused(bool on) override { unused = on; }
    void select(std::vector<uint16_t> chosen)
    {
        // The pages are stored before the signal goes out, because a listener that calls
        // selectedPages() from its handler must already get the new ones.
        pages = std::move(chosen);
        selectionChanged.emit();
    }

    // Empty means that nothing is selected, which the dialog treats as page 0.
    std::vector<uint16_t> pages;
    bool unused = false;
};

// Points to the list of the dialog opened last, without owning it. It may be used only while that
// dialog is open.
FakeScreensList* lastList = nullptr;

// Places one trigger row in a frame, next to the caption it controls. Tests fill the document,
// call show() to bind the row to a channel and openDialog() for its dialog. Most rows are read
// again by another show(), since nothing around this bare row refreshes it.
class TriggerSelectorTest : public zarn::test::WxAppTest<TriggerDocumentTest> {
protected:
    static void SetUpTestSuite()
    {
        WxAppTest::SetUpTestSuite();
        useProgramIcons();
    }
    void SetUp() override
    {
        TriggerDocumentTest::SetUp();
        zarn::setExceptionMessageHandler([this](const zarn::String& text) { messages.push_back(zarn::toUtf8(text)); });
        // The maker is static and serves every dialog opened during the test, so TearDown() has to
        // take it out again.
        TriggerSelectorDialog::setScreensListMaker([](const std::shared_ptr<::Setup>&) {
            auto list = std::make_unique<FakeScreensList>();
            // The address has to be taken before the move, which leaves the local pointer empty.
            lastList = list.get();
            return std::unique_ptr<channels::TriggerScreensList>(std::move(list));
        });
        frame_ = new wxFrame(nullptr, wxID_ANY, "trigger", zarn::test::inputAreaFor(wxSize(520, 200)), wxSize(520, 200));
        panel_ = new gw::Panel(frame_);
        caption_ = new gw::Label(panel_, u"Reset");
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        sizer->Add(caption_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
        // The row gets the caption so that it can hide and show it together with its own controls.
        sizer->Add(selector_.create(panel_, kEffect, caption_, zarn::String()), 1, wxEXPAND);
        panel_->SetSizer(sizer);
        frame_->Show();
    }
    void TearDown() override
    {
        // The dialog is closed while the row and its frame still exist. The frame is deleted when
        // the events are drained, which must happen before the document goes.
        selector_.closeDialog();
        frame_->Destroy();
        zarn::test::drainEvents();
        lastList = nullptr;
        TriggerSelectorDialog::setScreensListMaker({});
        zarn::setExceptionMessageHandler({});
        TriggerDocumentTest::TearDown();
    }

    zarn::GuardedPtr<Channel> channel(const char16_t* name) const
    {
        return zarn::GuardedPtr<Channel>(&unified(name));
    }
    void show(const char16_t* name = u"Fuel") { selector_.setTrigger(channel(name)); }
    std::string linkText() const { return selector_.link()->GetLabel().utf8_string(); }
    TriggerSelectorDialog& openDialog()
    {
        // The dialog opens through the same handler as a click on the link. A missing dialog
        // throws, because ASSERT macros cannot be used in a function that returns a value; the
        // test framework reports the exception as a failure.
        selector_.onConfigureLink();
        TriggerSelectorDialog* dialog = selector_.dialog();
        if (!dialog)
            throw std::runtime_error("no dialog");
        return *dialog;
    }
    static std::vector<std::string> shownActions(TriggerSelectorDialog& dialog)
    {
        // Buttons come first as "key:action", then the names of the trigger channels. Button 1
        // with a click plus the alarm Hot gives {"1:0", "Hot"}. A channel that no longer exists
        // appears as "(gone)" instead of being accessed.
        std::vector<std::string> shown;
        for (const channels::TriggerButtonSelectorUI& row : dialog.buttonRows())
            for (const uint8_t action : row.selectedActions())
                shown.push_back(std::to_string(row.key) + ":" + std::to_string(action));
        for (const zarn::GuardedPtr<Channel>& listed : dialog.channelList().rows())
            shown.push_back(listed ? zarn::toUtf8(listed->name()) : "(gone)");
        return shown;
    }
    // As the user's click on the strip's item of the action.
    static void pick(TriggerSelectorDialog& dialog, uint8_t key, uint8_t action)
    {
        // Picking toggles, so a second pick of the same action switches it off. The key must have
        // a row in the dialog, while an action that the strip does not offer changes nothing.
        gw::ItemSelectorStrip* strip = dialog.rowForKey(key)->strip;
        for (int i = 0; i < strip->itemCount(); ++i)
            if (strip->itemAt(i)->value.toInt() == action)
                strip->toggle(i);
    }
    static void press(TriggerSelectorDialog& dialog, int id)
    {
        // The click goes straight to the dialog's handler. OK and Cancel make the dialog destroy
        // itself, and draining the events completes that, so the caller's reference must not be
        // used afterwards.
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(dialog.FindWindow(id));
        dialog.GetEventHandler()->ProcessEvent(click);
        zarn::test::drainEvents();
    }

    wxFrame* frame_ = nullptr;
    gw::Panel* panel_ = nullptr;
    gw::Label* caption_ = nullptr;
    // A plain member and not a window: its controls belong to the panel, and the object itself
    // outlives the frame.
    TriggerSelectorUI selector_;
    std::vector<std::string> messages;
};

// --- the row ---

TEST_F(TriggerSelectorTest, TheRowShowsConfigureOrTheSummaryWithItsDetails)
{
    struct Case {
        const char* name;
        // Runs after openTrigger(), because the helpers it calls write into the open document.
        std::function<void()> arrange;
        const char* link;
        const char* tooltip;
    };
    const Case cases[] = {
        {"empty", [] {}, "configure...", ""},
        {"one page",
         [this] {
             // The arguments are page, button and action: button 1 is Reset, action 0 a click and
             // action 2 a hold. Two actions of one button are joined in a single pair of brackets.
             button(0, 1, 0);
             button(0, 1, 2);
         },
         "Screen 0: Reset Button [Click, Hold]", "Screen 0:\nReset Button [Click, Hold]"},
        {"an alarm on two pages",
         [this] {
             // The same alarm on both pages gives one common summary behind "Multiple Screens".
             // The tooltip still lists the pages one by one.
             alarmOnPage(1, "Hot");
             alarmOnPage(2, "Hot");
         },
         "Multiple Screens: Hot: Oil > 120", "Screen 1:\n\nHot:\nOil > 120\n\nScreen 2:\n\nHot:\nOil > 120"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openTrigger();
        c.arrange();
        show();
        EXPECT_EQ(linkText(), c.link);
        EXPECT_EQ(selector_.link()->GetToolTipText().utf8_string(), c.tooltip);
        // An empty tooltip in the table marks the case without a trigger, which also decides
        // whether the clear button is shown.
        EXPECT_EQ(selector_.isEmpty(), std::string(c.tooltip).empty());
        EXPECT_EQ(selector_.clearButton()->IsShown(), !selector_.isEmpty());
        EXPECT_FALSE(selector_.descriptionLabel()->IsShown());
        EXPECT_EQ(zarn::toUtf8(selector_.title()), "Reset");
        // Unbinding must reset the text, and it also frees the row from the channel before the
        // document closes.
        selector_.setTrigger({});
        EXPECT_EQ(linkText(), "configure...");
        closeTrigger();
    }
}

TEST_F(TriggerSelectorTest, TheCrossClearsAsOneStepAndTheDefaultResetTriggerFillsTheResetButton)
{
    openTrigger();
    button(0, 1, 0);
    button(1, 2, 0);
    show();
    // Clearing affects page 0 only. The click on page 1 remains, so the summary shrinks from
    // several screens to one.
    selector_.clearTrigger();
    EXPECT_EQ(lastStep(), "Reset Timer Trigger");
    show();
    EXPECT_EQ(linkText(), "Screen 1: Select Button [Click]") << "other pages' buttons stay";

    selector_.setDefaultResetTrigger();
    EXPECT_EQ(lastStep(), "Set Timer Trigger Key");
    show();
    // Page 0 now has three actions on Reset while page 1 has a click on Select. As the pages
    // differ, the link cannot name one common setting.
    EXPECT_EQ(linkText(), "Multiple Screens: { Mixed Configurations }");
    // One entry for each of the three events the default adds to button 1 of page 0: click, long
    // click and hold.
    EXPECT_EQ(priorities(0, 1), "10 10 10");

    // Without an owner both do nothing.
    selector_.setTrigger({});
    // Unbound, the row must neither write a step nor open a dialog, although its methods can still
    // be called.
    const int before = history.position();
    selector_.clearTrigger();
    selector_.setDefaultResetTrigger();
    selector_.onConfigureLink();
    EXPECT_EQ(history.position(), before);
    EXPECT_EQ(selector_.dialog(), nullptr);
}

TEST_F(TriggerSelectorTest, PredefinedChannelsOfTheDisplayWithoutPerScreenTriggersAreReadOnly)
{
    openTrigger("ovkvx7", [](FileBuilder& f) {
        f.output("Lap Timer");
        // Two things together make the row read-only: this flag and the display type. The check
        // with Fuel at the end keeps the display and drops the flag.
        f.set("Lap Timer", VID_PREDEFINED, uint8_t{1});
    });
    show(u"Lap Timer");
    EXPECT_FALSE(selector_.isRowShown()) << "nothing to show: the row and caption go";
    EXPECT_FALSE(caption_->IsShown());

    // With a trigger present the row returns, but as an italic description in place of the link
    // and the clear button.
    addEvent(0, 1, kEffect, 0, channelItem("Lap Timer"));
    show(u"Lap Timer");
    EXPECT_TRUE(selector_.isRowShown());
    EXPECT_TRUE(selector_.descriptionLabel()->IsShown());
    EXPECT_EQ(selector_.descriptionLabel()->GetLabel().utf8_string(), "Screen 0: Reset Button [Click]");
    EXPECT_TRUE(selector_.descriptionLabel()->GetFont().GetStyle() == wxFONTSTYLE_ITALIC);
    EXPECT_FALSE(selector_.link()->IsShown());
    EXPECT_FALSE(selector_.clearButton()->IsShown());

    // The user's own channels stay editable there.
    show();
    EXPECT_TRUE(selector_.link()->IsShown());
}

// --- the dialog ---

TEST_F(TriggerSelectorTest, TheDialogIsModelessAndOkWritesOneStepWhileCancelWritesNothing)
{
    // Both rounds make the same edits and differ only in the button pressed. They must end with
    // the same keys on page 0, after an undo for OK and straight away for Cancel.
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        openTrigger();
        button(0, 1, 0);
        show();
        TriggerSelectorDialog& dialog = openDialog();
        EXPECT_EQ(dialog.GetTitle().utf8_string(), "Select Reset Trigger");
        EXPECT_FALSE(dialog.IsModal());
        EXPECT_EQ(shownActions(dialog), (std::vector<std::string>{"1:0"}));
        pick(dialog, 1, 2);
        pick(dialog, 2, 1);
        // Hot is added twice on purpose, and the list has to keep a single row for it.
        dialog.addTriggerChannels({channel(u"Hot"), channel(u"Hot")});
        EXPECT_EQ(shownActions(dialog), (std::vector<std::string>{"1:0", "1:2", "2:1", "Hot"}));
        const int before = history.position();
        press(dialog, ok ? wxID_OK : wxID_CANCEL);
        EXPECT_EQ(selector_.dialog(), nullptr) << "the dialog destroys itself";
        // The three picks and the added channel make one step on OK. The dialog held them until
        // then, so Cancel leaves the history as it was.
        EXPECT_EQ(history.position(), before + (ok ? 1 : 0));
        if (ok) {
            EXPECT_EQ(lastStep(), "Set Trigger");
            // The trigger channel is stored next to the buttons under key 100, the first of the
            // keys that channels use.
            EXPECT_EQ(keysOnPage(0), "1:0 1:2 2:1 100:3");
            history.undo();
        }
        EXPECT_EQ(keysOnPage(0), "1:0");
        closeTrigger();
    }
}

TEST_F(TriggerSelectorTest, SeveralPagesShowTheirSettingsWhenTheyAgreeAndOkWritesWhatIsShown)
{
    openTrigger();
    // Pages 1 and 2 get the same click on button 1 and page 3 a hold on button 2, so {1, 2} agree
    // while {2, 3} do not.
    button(1, 1, 0);
    button(2, 1, 0);
    button(3, 2, 2);
    show();
    TriggerSelectorDialog& dialog = openDialog();
    ASSERT_NE(lastList, nullptr);
    EXPECT_EQ(shownActions(dialog), std::vector<std::string>{}) << "page 0 when nothing is selected";

    lastList->select({1, 2});
    EXPECT_FALSE(dialog.showsMixedPages());
    EXPECT_EQ(shownActions(dialog), (std::vector<std::string>{"1:0"}));

    lastList->select({2, 3});
    EXPECT_TRUE(dialog.showsMixedPages());
    EXPECT_EQ(shownActions(dialog), std::vector<std::string>{}) << "pages that differ show nothing";
    // Untouched, they keep their own settings.
    lastList->select({3});
    EXPECT_EQ(shownActions(dialog), (std::vector<std::string>{"2:2"}));

    lastList->select({1, 3});
    // The first edit ends the mixed state: from here on the shown setting stands for both selected
    // pages. On OK it replaces "1:0" on page 1 and "2:2" on page 3, while page 2 keeps its "1:0".
    pick(dialog, 4, 1);
    EXPECT_FALSE(dialog.showsMixedPages());
    press(dialog, wxID_OK);
    EXPECT_EQ(lastStep(), "Set Trigger");
    EXPECT_EQ(keysOnPage(1), "4:1");
    EXPECT_EQ(keysOnPage(2), "1:0");
    EXPECT_EQ(keysOnPage(3), "4:1");
}

TEST_F(TriggerSelectorTest, AFailedOkIsTakenBackWholeAndTold)
{
    openTrigger();
    // Fills the keys 100 to 254, all 155 that a trigger channel could take, so that adding Hot has
    // to fail.
    for (int key = 100; key <= 254; ++key)
        addGauge(0, key, nullptr, 3);
    show();
    TriggerSelectorDialog& dialog = openDialog();
    // The button on its own could be written. Together with the channel it must be rolled back
    // too, which the empty result for page 0 confirms.
    pick(dialog, 1, 0);
    dialog.addTriggerChannels({channel(u"Hot")});
    const int before = history.position();
    press(dialog, wxID_OK);
    EXPECT_EQ(history.position(), before);
    EXPECT_EQ(keysOnPage(0), "");
    // The error reaches the user through the exception message handler, which the fixture replaced
    // with one that collects the texts.
    EXPECT_EQ(messages, (std::vector<std::string>{"No more event slots available"}));
}

TEST_F(TriggerSelectorTest, OnTheDisplayWithoutPerScreenTriggersThereIsNoScreensList)
{
    openTrigger("ovkvx7");
    show();
    TriggerSelectorDialog& dialog = openDialog();
    // Without a list there is no selection to read, so the dialog works on page 0 alone.
    EXPECT_EQ(dialog.screensList(), nullptr);
    EXPECT_EQ(dialog.selectedPages(), std::vector<uint16_t>{0});
}

TEST_F(TriggerSelectorTest, TheDialogClosesWhenTheOwnerChangesOrTheRowHides)
{
    openTrigger();
    show();
    // The dialog edits the trigger of the channel that was bound when it opened. Binding Water
    // must close it, otherwise its OK would be aimed at a channel the row no longer shows.
    openDialog();
    show(u"Water");
    EXPECT_EQ(selector_.dialog(), nullptr);
    openDialog();
    // Hiding the row closes the dialog as well and takes the caption along.
    selector_.setRowShown(false);
    EXPECT_EQ(selector_.dialog(), nullptr);
    EXPECT_FALSE(caption_->IsShown());
    selector_.setRowShown(true);
    EXPECT_TRUE(selector_.isRowShown());
}

TEST_F(TriggerSelectorTest, TriggerDialogPictures)
{
    for (const char* type : {"vx24", "ovkvx7"}) {
        for (const bool dark : {false, true}) {
            // The theme is set before any window of this round is opened and goes back when the
            // round ends.
            const zarn::test::ScopedTheme theme(dark);
            openTrigger(type);
            button(0, 1, 0);
            alarmOnPage(0, "Hot");
            show();
            TriggerSelectorDialog& dialog = openDialog();
            dialog.Refresh();
            dialog.Update();
            ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(dialog); }));
            zarn::test::drainEvents();
            const std::string name = std::string("TriggerSelectorDialog-") + (std::string(type) == "vx24" ? "screens" : "single");
            EXPECT_TRUE(zarn::test::saveControlPng(dialog, wxString::FromUTF8(name + (dark ? "-dark" : "-light"))));
            // The dialog is closed and its deletion carried out before the document it edits is
            // closed.
            selector_.closeDialog();
            zarn::test::drainEvents();
            closeTrigger();
        }
    }
}

// --- the pages ---

template <class Page>
Page* bindPage(wxWindow* parent, const zarn::GuardedPtr<Channel>& channel)
{
    // The parent owns the page. It is sized by hand because no sizer manages it at this point, and
    // bound last, when its controls exist.
    auto* page = new Page(parent);
    page->SetSize(parent->GetClientSize());
    page->setChannel(channel);
    return page;
}

TEST_F(TriggerSelectorTest, TheTogglePageEditsTheInitialStateAndShowsItsTrigger)
{
    openTrigger();
    auto* page = bindPage<channels::ChannelEditorPageToggle>(frame_, channel(u"Flag"));
    EXPECT_EQ(unified(u"Flag").sensor()->tid(), TID_TOGGLE_SSR);
    // The document stores no state for Flag, so the check covers the default and not a stored
    // value.
    EXPECT_EQ(page->initialState()->value(), true) << "no stored state reads true";
    EXPECT_TRUE(page->triggersHeading()->IsShown());
    EXPECT_EQ(page->triggerSelector().effect(), 17);
    EXPECT_EQ(zarn::toUtf8(page->triggerSelector().title()), "Toggle");

    const int before = history.position();
    page->initialState()->setValue(false);
    EXPECT_EQ(history.position(), before + 1);
    EXPECT_EQ(lastStep(), "Change initial state on Flag");
    // Starts at 1, so that a read that delivers nothing cannot pass for the expected 0.
    uint8_t stored = 1;
    EXPECT_TRUE(channelItem("Flag")->getValue(VID_BOOL, &stored, 1));
    EXPECT_EQ(stored, 0);
    history.undo();
    // The page stands alone here, with no channel editor around it to pass on changes, so the test
    // reloads it after the undo.
    page->reload();
    EXPECT_EQ(page->initialState()->value(), true);

    // Page 0, button 5, effect 17 (the toggle) and action 1 read as "Screen 0: Up Button [Long
    // Click]".
    addEvent(0, 5, 17, 1, channelItem("Flag"));
    page->reload();
    EXPECT_EQ(page->triggerSelector().link()->GetLabel().utf8_string(), "Screen 0: Up Button [Long Click]");

    // An empty channel must also empty the trigger row, not merely disable the page around it.
    page->setChannel({});
    EXPECT_FALSE(page->IsEnabled());
    EXPECT_FALSE(page->triggersHeading()->IsShown());
    EXPECT_TRUE(page->triggerSelector().isEmpty());
    page->Destroy();
}

TEST_F(TriggerSelectorTest, TheFreezePageShowsStartAndStopAndLeadsToTheEventsPage)
{
    openTrigger();
    auto* page = bindPage<channels::ChannelEditorPageFreeze>(frame_, {});
    EXPECT_FALSE(page->IsEnabled());
    EXPECT_FALSE(page->triggersHeading()->IsShown());
    page->eventsLink()->clicked.emit();  // no opener: nothing happens

    int opened = 0;
    // The opener is static and captures a local counter by reference, so it has to be removed
    // before the test returns.
    channels::ChannelEditorPageFreeze::setEventsPageOpener([&] { ++opened; });
    // Effects 0 and 1 are start and stop. Both sit on the same button with different actions,
    // click and hold, so a selector reading the wrong effect would show the wrong word.
    addEvent(0, 2, 0, 0, channelItem("Hold"));
    addEvent(0, 2, 1, 2, channelItem("Hold"));
    page->setChannel(channel(u"Hold"));
    EXPECT_EQ(unified(u"Hold").sensor()->tid(), TID_FREEZE);
    EXPECT_TRUE(page->IsEnabled());
    EXPECT_TRUE(page->triggersHeading()->IsShown());
    EXPECT_EQ(page->startSelector().link()->GetLabel().utf8_string(), "Screen 0: Select Button [Click]");
    EXPECT_EQ(page->stopSelector().link()->GetLabel().utf8_string(), "Screen 0: Select Button [Hold]");
    page->eventsLink()->clicked.emit();
    EXPECT_EQ(opened, 1);
    channels::ChannelEditorPageFreeze::setEventsPageOpener({});
    page->Destroy();
}

TEST_F(TriggerSelectorTest, InTheChannelEditorTheTriggerRowFollowsEditsAndUndoAtOnce)
{
    openTrigger();
    // The editor can create the toggle page for Flipper only once the pages are registered, so
    // this comes before the selection is set.
    channels::registerConversionPages();
    auto* editor = new channels::ChannelEditor(frame_, 0);
    const zarn::RefCountedGuardedPtr<channels::ChannelFilterModel> list = channels->getFilterModel(0x400);
    editor->setChannelModel(list);
    editor->setSetup(model);
    // The selection is a position in the filtered list, which is why the channel is looked up in
    // that same list.
    editor->setSelection(zarn::ModelSelection(list->indexOf(channel(u"Flipper"))));
    auto* page = dynamic_cast<channels::ChannelEditorPageToggle*>(editor->currentPage());
    ASSERT_NE(page, nullptr);
    // The reference is kept across the edit, undo and redo, so the page must be refreshed in place
    // and not replaced by a new one.
    TriggerSelectorUI& row = page->triggerSelector();
    EXPECT_TRUE(row.isEmpty());
    // No reload() follows here or after undo() and redo(). The surrounding editor has to refresh
    // the row by itself before the next line runs.
    row.setDefaultResetTrigger();
    EXPECT_EQ(row.link()->GetLabel().utf8_string(), "Screen 0: Reset Button [Click, Long Click, Hold]");
    history.undo();
    EXPECT_TRUE(row.isEmpty());
    history.redo();
    EXPECT_FALSE(row.isEmpty());
    editor->Destroy();
}

TEST_F(TriggerSelectorTest, TogglePageAndFreezePagePictures)
{
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        openTrigger();
        addEvent(0, 1, 17, 0, channelItem("Flag"));
        addEvent(0, 2, 0, 1, channelItem("Hold"));
        for (const char* name : {"ChannelEditorPageToggle", "ChannelEditorPageFreeze"}) {
            auto* frame = new wxFrame(nullptr, wxID_ANY, name, zarn::test::inputAreaFor(wxSize(420, 200)), wxSize(420, 200));
            frame->SetClientSize(frame->FromDIP(wxSize(420, 200)));
            // The two page types have no pointer conversion between them, so one branch is cast to
            // wxWindow* to give the conditional a common type.
            wxWindow* page = std::string(name) == "ChannelEditorPageToggle"
                                 ? static_cast<wxWindow*>(bindPage<channels::ChannelEditorPageToggle>(frame, channel(u"Flag")))
                                 : bindPage<channels::ChannelEditorPageFreeze>(frame, channel(u"Hold"));
            auto* sizer = new wxBoxSizer(wxVERTICAL);
            sizer->Add(page, 1, wxEXPAND);
            frame->SetSizer(sizer);
            frame->Show();
            frame->Layout();
            page->Refresh();
            page->Update();
            ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*page); }));
            zarn::test::drainEvents();
            EXPECT_TRUE(zarn::test::saveControlPng(*page, wxString::FromUTF8(std::string(name) + (dark ? "-dark" : "-light"))));
            // Each page has its own frame, and the page goes with it. Draining the events
            // completes the deletion before the document closes.
            frame->Destroy();
            zarn::test::drainEvents();
        }
        closeTrigger();
    }
}

// --- the channel event editor ---

TEST_F(TriggerSelectorTest, TheChannelEventEditorReloadsAtOnceAndOnceMoreAfterABurst)
{
    openTrigger();
    zarn::Properties properties;
    const zarn::PropertyPtr property =
        channels::addChannelEventProperty(
            properties, channel(u"Water"), 22,
            std::make_shared<zarn::PropInfo>("menuUp", zarn::String(u"Menu Up"), zarn::String(), zarn::String(u"Events"),
                                             zarn::String(u"events")));
    ASSERT_TRUE(property);
    // The property cannot be edited as text and shows the channel's name. Changes go through the
    // trigger row inside its editor.
    EXPECT_FALSE(property->isEditable());
    EXPECT_EQ(property->stringValue(), u"Water");
    // The property grid asks the registry for the editor of the property.
    channels::registerChannelEventPropertyEditor();
    // The editor comes back as a plain window, and the cast checks that the registry chose the
    // right class. Title and effect 22 must have travelled from the property into the row.
    wxWindow* built = property->createEditor(nullptr, frame_);
    auto* editor = dynamic_cast<channels::ChannelEventPropertyEditor*>(built);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(zarn::toUtf8(editor->selector().title()), "Menu Up");
    EXPECT_EQ(editor->selector().effect(), 22);
    EXPECT_TRUE(editor->selector().isEmpty());
    ASSERT_TRUE(editor->node());

    addEvent(0, 4, 22, 0, channelItem("Water"));
    // A burst: every event reloads, one reload waits for the end.
    channelItem("Water")->setUtf8(VID_COMMENT, "a");
    channelItem("Water")->setUtf8(VID_COMMENT, "b");
    // The label is already right while a reload is still pending, so the immediate reload did the
    // work. The pending one is run by draining the events, and it must not queue another.
    EXPECT_TRUE(editor->refreshPending());
    EXPECT_EQ(editor->selector().link()->GetLabel().utf8_string(), "Screen 0: Down Button [Click]");
    zarn::test::drainEvents();
    EXPECT_FALSE(editor->refreshPending());

    // The channel gone before the deferred reload: it only clears the mark.
    channelItem("Water")->setUtf8(VID_COMMENT, "c");
    EXPECT_TRUE(editor->refreshPending());
    // Removes the channel between the request and the deferred reload, which then has to notice
    // that its channel is gone.
    unified(u"Water").remove();
    zarn::test::drainEvents();
    EXPECT_FALSE(editor->refreshPending());
    editor->Destroy();
}

TEST_F(TriggerSelectorTest, ChannelEventEditorPictures)
{
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        openTrigger();
        addEvent(0, 4, 22, 0, channelItem("Water"));
        auto* frame = new wxFrame(nullptr, wxID_ANY, "event", zarn::test::inputAreaFor(wxSize(360, 60)), wxSize(360, 60));
        // The editor is created directly, without a property or the registry, since only its look
        // matters here.
        auto* editor = new channels::ChannelEventPropertyEditor(frame, 22, channel(u"Water"), u"Menu Up");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(editor, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*editor); }));
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(*editor, wxString::FromUTF8(std::string("ChannelEventPropertyEditor") +
                                                                              (dark ? "-dark" : "-light"))));
        frame->Destroy();
        zarn::test::drainEvents();
        closeTrigger();
    }
}

} // namespace
} // namespace channeltest
