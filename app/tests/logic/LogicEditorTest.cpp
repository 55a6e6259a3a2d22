// The logic editor in a frame: the page it shows for each kind of channel,
// renames typed into its name field, and the channel's sensor copied and
// pasted through the sensor clipboard with its refusals, in the format the
// channel editor copies and pastes too.

#include "LogicTestSupport.h"
#include "zarn/testing/MemoryClipboard.h"

#include <vector>

#include <wx/uiaction.h>

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/LogicChannelInfo.h>
#include <channels/model/LogicConditionList.h>
#include <channels/pages/ChannelEditor.h>
#include <channels/pages/LogicEditorPageChannel.h>
#include <channels/pages/LogicEditorPageNotification.h>

#include <setup/document/SetupNode.h>
#include <setup/sensors/SensorClipboard.h>

#include <opalite/ErrorMessage.h>

#include "frame/ActionTable.h"
#include "logic/LogicEditor.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/gui/wx/menu/MenuPopup.h"
#include "zarn/gui/wx/tabs/PageContainer.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"

namespace logictab_test {
namespace {

using vantic::logictab::LogicEditor;

// Puts one editor on the frame and binds it to the open setup, without a channel; each test
// chooses the channel. Channels made with add() leave no step behind, so the tests can expect
// exact step counts from zero.
class LogicEditorTest : public LogicWindowTest {
protected:
    void SetUp() override
    {
        LogicWindowTest::SetUp();
        open(kAlarmLedDisplay);
        editor_ = place(new LogicEditor(frame_));
        editor_->setSetup(setup_);
    }
    void TearDown() override
    {
        // The editor lets go of the setup before it is destroyed, and the events still pending run
        // while the base's frame and setup exist. Only then may the base tear those down.
        editor_->setSetup(nullptr);
        editor_->Destroy();
        zarn::test::drainEvents();
        LogicWindowTest::TearDown();
    }
    // Whether the name row, the "No Channel Selected" label and the pages show.
    std::vector<bool> shown() const
    {
        // The order is name label, name field, "No Channel Selected", pages. With no channel this
        // gives {false, false, true, false}, with any channel {true, true, false, true}. IsShown
        // asks each control for its own flag, so the page container can count as shown while
        // currentPage() is null.
        return {editor_->nameLabel()->IsShown(), editor_->nameEdit()->IsShown(), editor_->noChannelLabel()->IsShown(),
                editor_->pageContainer()->IsShown()};
    }

    // The frame is the parent and owns the editor; this pointer is valid from SetUp until TearDown
    // destroys it.
    LogicEditor* editor_ = nullptr;
};

TEST_F(LogicEditorTest, WithoutAChannelOnlyNoChannelSelectedShows)
{
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(editor_->noChannelLabel()->GetLabel(), "No Channel Selected");
    EXPECT_TRUE(editor_->noChannelLabel()->GetFont().GetWeight() >= wxFONTWEIGHT_BOLD);
    EXPECT_EQ(editor_->currentPage(), nullptr);
    EXPECT_FALSE(editor_->nameEdit()->IsEnabled());
    EXPECT_FALSE(editor_->canPaste());
    EXPECT_EQ(editor_->nameLabel()->GetLabel(), "Channel Name");
    // The field must have room for 33 wide letters and 8 pixels more, measured in the editor's
    // font, so the limit follows the font in use.
    EXPECT_GE(editor_->nameEdit()->GetMinSize().x, editor_->GetTextExtent(wxString(33, 'A')).GetWidth() + 8);
}

TEST_F(LogicEditorTest, EachKindOfChannelShowsItsPage)
{
    struct Case {
        int kind;
        const char16_t* name;
        int page;
    };
    // A page of -1 means that the kind has no page: expected then stays null, yet the name row
    // still shows. One editor goes through all the cases, so each one after the first also checks
    // the change from the kind before it.
    const Case cases[] = {
        {kLogicKind, u"Brake Warning", LogicEditor::kLogicPage},
        {kNotificationKind, u"Pit Message", LogicEditor::kNotificationPage},
        {kLinearKind, u"Oil Pressure", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(zarn::toUtf8(zarn::String(c.name)));
        const zarn::GuardedPtr<Channel> made = add(c.kind, c.name);
        ASSERT_TRUE(made);
        editor_->setChannel(made);
        EXPECT_EQ(shown(), (std::vector<bool>{true, true, false, true}));
        EXPECT_EQ(editor_->nameEdit()->GetValue(), zarn::gui::wx::toWx(zarn::String(c.name)));
        EXPECT_TRUE(editor_->nameEdit()->IsEnabled());
        channels::ChannelEditorPage* expected = nullptr;
        if (c.page == LogicEditor::kLogicPage)
            expected = editor_->logicPage();
        else if (c.page == LogicEditor::kNotificationPage)
            expected = editor_->notificationPage();
        EXPECT_EQ(editor_->currentPage(), expected);
        // The other page is bound to nothing.
        EXPECT_EQ(editor_->logicPage()->channel().get(), c.page == LogicEditor::kLogicPage ? made.get() : nullptr);
        // Both bindings are checked in every case, as a page left on its former channel would not
        // be seen from currentPage().
        EXPECT_EQ(editor_->notificationPage()->channel().get(),
                  c.page == LogicEditor::kNotificationPage ? made.get() : nullptr);
        // Showing a channel records nothing.
        EXPECT_EQ(steps(), 0);
    }
    editor_->setChannel({});
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(editor_->logicPage()->channel().get(), nullptr);
}

TEST_F(LogicEditorTest, WithoutASetupTheEditorFollowsTheChannels)
{
    // SetUp has bound a setup already, so it is taken away first; the one found afterwards can
    // only have come from the channel.
    editor_->setSetup(nullptr);
    const zarn::GuardedPtr<Channel> logic = add(kLogicKind, u"Logic 1");
    editor_->setChannel(logic);
    EXPECT_EQ(editor_->setup().get(), setup_.get());
    // Its batches reach the editor: a rename elsewhere shows.
    logic->setName(zarn::String(u"Over Rev"));
    EXPECT_EQ(editor_->nameEdit()->GetValue(), "Over Rev");
}

// Types with real key presses, which go to whatever window has the focus. That is why these tests
// hold an input lock and the others call onNameEdited directly.
class LogicEditorTypingTest : public LogicEditorTest {
protected:
    // Activates the frame, focuses the field, replaces its whole text and commits with Return. It
    // returns void because the ASSERT macros need that.
    void type(const wxString& text)
    {
        ASSERT_TRUE(zarn::test::activate(*frame_));
        zarn::gui::wx::TextEdit& edit = *editor_->nameEdit();
        ASSERT_TRUE(zarn::test::focus(edit));
        edit.SelectAll();
        wxUIActionSimulator sim;
        sim.Text(text.utf8_str());
        // Simulated keys reach the field through the event queue, so it is polled for the text
        // before Return is sent; otherwise a half-typed name could be committed.
        ASSERT_TRUE(zarn::test::waitUntil([&] { return edit.GetValue() == text; }));
        zarn::test::InputArrivals arrivals;
        ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
        zarn::test::drainEvents();
    }

    // A member rather than a local in type(), so it is held from before SetUp until after
    // TearDown.
    zarn::test::UiInputLock inputLock_;
};

TEST_F(LogicEditorTypingTest, TypingTheSameNameDoesNotRenameANewOneDoes)
{
    const zarn::GuardedPtr<Channel> logic = add(kLogicKind, u"Logic 1");
    editor_->setChannel(logic);
    type("Logic 1");
    // Return on an unchanged name is no edit: a step here would give the user an Undo that does
    // nothing visible.
    EXPECT_EQ(steps(), 0);
    type("Oil Warning");
    ASSERT_EQ(steps(), 1);
    EXPECT_EQ(logic->name(), zarn::String(u"Oil Warning"));
    history_.undo();
    EXPECT_EQ(logic->name(), zarn::String(u"Logic 1"));
    // The undo goes through the history, not the editor, so this shows that the field follows the
    // channel back.
    EXPECT_EQ(editor_->nameEdit()->GetValue(), "Logic 1");
}

TEST_F(LogicEditorTest, ARefusedNameIsReportedAndNothingChanges)
{
    const zarn::GuardedPtr<Channel> logic = add(kLogicKind, u"Logic 1");
    add(kLogicKind, u"Logic 2");
    editor_->setChannel(logic);
    std::vector<std::string> shownErrors;
    // The reporter writes into a local vector by reference, so it has to be removed before the
    // test ends. That happens right after the one call it is meant for.
    setErrorMessageReporter([&](const zarn::String& text) { shownErrors.push_back(zarn::toUtf8(text)); });
    editor_->onNameEdited(zarn::String(u"Logic 2"));
    setErrorMessageReporter({});
    EXPECT_EQ(shownErrors, std::vector<std::string>{"A channel already exists called \"Logic 2\""});
    EXPECT_EQ(logic->name(), zarn::String(u"Logic 1"));
    EXPECT_EQ(steps(), 0);
}

// Adds the action table that the context menu tests need, and helpers that read the menu and copy
// a sensor.
class LogicEditorPasteTest : public LogicEditorTest {
protected:
    void SetUp() override
    {
        LogicEditorTest::SetUp();
        actions_.build(nullptr, zarn::gui::wx::HelpIdRegistry::instance(), {});
        // Stops the test here if instance() gives some other table, since a fatal failure in SetUp
        // keeps the test body from running.
        ASSERT_EQ(vantic::frame::ActionTable::instance(), &actions_);
    }
    // The enabled state of the menu's copy and paste items.
    std::vector<bool> menuState()
    {
        // A new menu for each call, so the states reflect the channel and clipboard of that
        // moment. It isn't shown, and the pointer frees it on return. {true, false} means that
        // copy is offered and paste is not.
        const std::unique_ptr<zarn::gui::wx::MenuPopup> menu = editor_->createContextMenu();
        std::vector<bool> state;
        for (wxMenuItem* item : menu->GetMenuItems())
            state.push_back(item->IsEnabled());
        return state;
    }
    // The sensor's item text, as copying it leaves it on the clipboard.
    zarn::String copiedSensorOf(const zarn::GuardedPtr<Channel>& from)
    {
        // The filler doesn't start with "<", so the check below can't pass on markup left by an
        // earlier copy.
        putClipboardText(zarn::String(u"nothing yet"));
        // The editor stays on this channel afterwards. A test that pastes elsewhere must select
        // its target after calling this.
        editor_->setChannel(from);
        EXPECT_TRUE(editor_->copyItems());
        const zarn::String text = clipboardText();
        EXPECT_EQ(text.substr(0, 1), zarn::String(u"<"));
        return text;
    }

    // TearDown destroys the editor before the fixture's members go, so the table outlives it.
    vantic::frame::ActionTable actions_;
};

TEST_F(LogicEditorPasteTest, TextThatIsNoSensorIsRefusedWithItsMessage)
{
    const zarn::GuardedPtr<Channel> logic = add(kLogicKind, u"Logic 1");
    editor_->setChannel(logic);
    struct Case {
        const char16_t* text;
        const char* message;
    };
    // The first three texts can't be read as an item at all: cut-off markup, an unknown type,
    // plain text. The last two can be read but hold no sensor a channel could take, and so get the
    // other message.
    const Case cases[] = {
        {u"<opalite><alarm", "Clipboard does not appear to contain valid sensor data."},
        {u"<opalite><no_such_type/></opalite>", "Clipboard does not appear to contain valid sensor data."},
        {u"Speed\nRpm\n", "Clipboard does not appear to contain valid sensor data."},
        {u"<opalite/>", "Can't paste sensor of this type."},
        {u"<opalite><group/></opalite>", "Can't paste sensor of this type."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(zarn::toUtf8(zarn::String(c.text)));
        putClipboardText(zarn::String(c.text));
        // New in each pass, so last() can't return the message of the case before.
        const SuppressedMessages messages;
        editor_->checkPaste();
        EXPECT_EQ(messages.last(), c.message);
        EXPECT_EQ(steps(), 0);
        // A new logic channel has one condition, so 1 means that its own sensor is untouched.
        EXPECT_EQ(conditions(logic), 1);
        EXPECT_TRUE(logic->kindFlags() & ChannelKind::Alarm);
    }
}

TEST_F(LogicEditorPasteTest, ACopiedLogicSensorPastesOntoAnotherLogicChannelInOneStep)
{
    const zarn::GuardedPtr<Channel> source = add(kLogicKind, u"Logic 1");
    const zarn::GuardedPtr<Channel> target = add(kLogicKind, u"Logic 2");
    // Three conditions on the source, one on the target.
    channels::LogicConditionList rows{channels::LogicChannelInfo(source)};
    // One condition from the start and two added make three; the limit goes to index 2, the third.
    // A paste that kept only the target's own single condition would lack it.
    rows.add();
    rows.add();
    rows.setLimitValue(2, 42.5);
    // Building the source recorded steps of its own. They are dropped so that the paste can be
    // expected as entry 0.
    history_.clear();
    ASSERT_EQ(conditions(source), 3);
    const zarn::String text = copiedSensorOf(source);
    EXPECT_EQ(steps(), 0) << "copying records nothing";

    // Needed because copying left the editor on the source.
    editor_->setChannel(target);
    const SuppressedMessages messages;
    editor_->checkPaste();
    EXPECT_EQ(messages.last(), "");
    ASSERT_EQ(steps(), 1);
    EXPECT_EQ(zarn::toUtf8(entryText(0)), "Paste sensor on channel Logic 2");
    EXPECT_EQ(conditions(target), 3);
    EXPECT_EQ(channels::LogicConditionList(channels::LogicChannelInfo(target)).limitValue(2), 42.5);
    EXPECT_EQ(conditions(source), 3);
    // With a shared sensor the counts above would match as well, but a later edit of one channel
    // would change both.
    EXPECT_NE(target->sensor().get(), source->sensor().get()) << "a copy, not a shared sensor";
    EXPECT_EQ(editor_->currentPage(), editor_->logicPage());
    history_.undo();
    // Back to the target's single condition: one undo takes back the whole paste.
    EXPECT_EQ(conditions(target), 1);
}

TEST_F(LogicEditorPasteTest, ALinearConversionChangesTheChannelsKindAndThePageFollows)
{
    const zarn::GuardedPtr<Channel> linear = add(kLinearKind, u"Oil Pressure");
    const zarn::GuardedPtr<Channel> logic = add(kLogicKind, u"Logic 1");
    copiedSensorOf(linear);
    editor_->setChannel(logic);
    ASSERT_EQ(editor_->currentPage(), editor_->logicPage());
    const SuppressedMessages messages;
    editor_->checkPaste();
    EXPECT_EQ(messages.last(), "");
    ASSERT_EQ(steps(), 1);
    // The paste replaces the sensor with one of another type, so the channel stops being an alarm
    // and its logic page no longer fits. The editor keeps the channel and its name row but has no
    // page for it, until the undo restores both.
    EXPECT_EQ(logic->sensor()->tid(), TID_SCALAR);
    EXPECT_FALSE(logic->kindFlags() & ChannelKind::Alarm);
    EXPECT_EQ(editor_->currentPage(), nullptr);
    EXPECT_TRUE(editor_->nameEdit()->IsShown());
    history_.undo();
    EXPECT_EQ(logic->sensor()->tid(), TID_ALARM);
    EXPECT_EQ(editor_->currentPage(), editor_->logicPage());
}

TEST_F(LogicEditorPasteTest, APredefinedChannelRefusesThePasteAndTheMenuSaysSo)
{
    const zarn::GuardedPtr<Channel> logic = add(kLogicKind, u"Logic 1");
    const zarn::GuardedPtr<Channel> fixed = predefined();
    ASSERT_TRUE(fixed);
    // Puts a good sensor on the clipboard first, so that the refusal below can only be due to the
    // channel.
    const zarn::String text = copiedSensorOf(logic);
    const zarn::RCPtr<SetupItem> before = fixed->sensor();
    // Zero stands for no sensor, so one comparison covers a predefined channel with a sensor and
    // one without.
    const uint16_t tid = before ? before->tid() : 0;

    editor_->setChannel(fixed);
    EXPECT_FALSE(editor_->canPaste());
    EXPECT_EQ(menuState(), (std::vector<bool>{true, false}));
    const SuppressedMessages messages;
    editor_->checkPaste();
    EXPECT_EQ(messages.last(), "") << "refused silently";
    EXPECT_EQ(steps(), 0);
    EXPECT_EQ(fixed->sensor() ? fixed->sensor()->tid() : 0, tid);

    // A channel of the user's offers both, while the clipboard holds item text.
    editor_->setChannel(logic);
    EXPECT_EQ(menuState(), (std::vector<bool>{true, true}));
    putClipboardText(zarn::String(u"Speed"));
    // Paste depends on the clipboard as well as the channel, while copy depends on the channel
    // alone: plain text turns off just the second item.
    EXPECT_EQ(menuState(), (std::vector<bool>{true, false}));
    editor_->setChannel({});
    EXPECT_EQ(menuState(), (std::vector<bool>{false, false}));
}

TEST_F(LogicEditorPasteTest, TheChannelEditorCopiesAndPastesTheSameFormat)
{
    // From here both editors work on a clipboard in memory, whose text and busy cursor depth the
    // test can read.
    zarn::test::MemoryClipboard clipboard;
    const zarn::GuardedPtr<Channel> oil = add(kLinearKind, u"Oil Pressure");
    const zarn::GuardedPtr<Channel> water = add(kLinearKind, u"Water Temp");
    const zarn::GuardedPtr<Channel> logic = add(kLogicKind, u"Logic 1");
    channels::LogicConditionList rows{channels::LogicChannelInfo(logic)};
    rows.add();
    history_.clear();
    auto* channelEditor = new channels::ChannelEditor(frame_, 0);
    place(channelEditor);
    channelEditor->setChannelModel(unified_->getFilterModel(0x3));
    channelEditor->setSetup(setup_);
    // Answers whether the channel editor really took the channel, so a failed selection stops the
    // test instead of copying from the wrong channel.
    const auto show = [&](const zarn::GuardedPtr<Channel>& channel) {
        channelEditor->selectChannel(channel);
        return channelEditor->channel().get() == channel.get();
    };
    const SuppressedMessages messages;

    // Both copy a channel's conversion to the same text.
    editor_->setChannel(oil);
    ASSERT_TRUE(editor_->copyItems());
    ASSERT_TRUE(clipboard.text());
    const zarn::String fromLogicEditor = *clipboard.text();
    // Emptied so that the comparison below can't pass on the logic editor's text if the second
    // copy writes nothing.
    clipboard.empty();
    ASSERT_TRUE(show(oil));
    ASSERT_TRUE(channelEditor->copySensor());
    EXPECT_EQ(clipboard.text(), fromLogicEditor);

    // The logic editor's copy pastes in the channel editor.
    ASSERT_TRUE(show(water));
    EXPECT_TRUE(channelEditor->canPasteSensor());
    ASSERT_TRUE(channelEditor->pasteSensor());
    ASSERT_EQ(steps(), 1);
    EXPECT_EQ(zarn::toUtf8(entryText(0)), "Paste sensor on channel Water Temp");
    // Brings the count back to zero, so the next paste can again be expected as step 1 and entry
    // 0. The clipboard still holds the channel editor's copy of the oil conversion.
    history_.undo();

    // And the channel editor's in the logic editor: the logic channel takes the conversion.
    editor_->setChannel(logic);
    EXPECT_EQ(menuState(), (std::vector<bool>{true, true}));
    editor_->checkPaste();
    EXPECT_EQ(messages.last(), "");
    ASSERT_EQ(steps(), 1);
    EXPECT_EQ(zarn::toUtf8(entryText(0)), "Paste sensor on channel Logic 1");
    EXPECT_EQ(logic->sensor()->tid(), TID_SCALAR);
    EXPECT_EQ(editor_->currentPage(), nullptr);
    history_.undo();
    EXPECT_EQ(logic->sensor()->tid(), TID_ALARM);
    // One condition at creation and one added above: the undo returns the logic sensor with its
    // rows, which the copy that follows needs.
    EXPECT_EQ(conditions(logic), 2);

    // A logic sensor is no conversion: the channel editor reads it and refuses it.
    ASSERT_TRUE(editor_->copyItems());
    ASSERT_TRUE(show(water));
    // The same target accepted a paste earlier, so the refusal comes from the kind of sensor on
    // the clipboard.
    EXPECT_FALSE(channelEditor->canPasteSensor());
    EXPECT_FALSE(channelEditor->pasteSensor());
    EXPECT_EQ(steps(), 0);
    EXPECT_EQ(water->sensor()->tid(), TID_SCALAR);
    EXPECT_EQ(clipboard.depth, 0);
    // Removed by hand, as the fixture's TearDown knows only the logic editor.
    channelEditor->Destroy();
}

TEST_F(LogicEditorPasteTest, ACopyTheClipboardCannotTakeAnswersFalseAndWritesNothing)
{
    using Writes = zarn::test::MemoryClipboard::Writes;
    const zarn::GuardedPtr<Channel> logic = add(kLogicKind, u"Logic 1");
    editor_->setChannel(logic);
    // A write can fail by being turned down or by throwing. Both must end as a plain false, with
    // the old text kept and the busy cursor depth back at zero.
    for (const Writes writes : {Writes::Refused, Writes::Thrown}) {
        zarn::test::MemoryClipboard clipboard;
        clipboard.setText(zarn::String(u"kept"));
        // Set after "kept" is in place, so it is the copy that meets the failing write.
        clipboard.writes = writes;
        EXPECT_FALSE(editor_->copyItems());
        EXPECT_EQ(clipboard.text(), zarn::String(u"kept"));
        EXPECT_EQ(clipboard.depth, 0) << "the busy cursor ended";
    }
    {
        zarn::test::MemoryClipboard clipboard;
        // Takes away even the clipboard just made, leaving the copy nothing to write to. The block
        // ends that clipboard before the next one is created.
        zarn::Clipboard::install(nullptr);
        EXPECT_FALSE(editor_->copyItems()) << "no clipboard at all";
    }
    zarn::test::MemoryClipboard clipboard;
    // The counterpart on a working clipboard: the channel could be copied all along, so the false
    // answers came from the clipboard.
    EXPECT_TRUE(editor_->copyItems());
    ASSERT_TRUE(clipboard.text());
    EXPECT_EQ(clipboard.text()->substr(0, 1), zarn::String(u"<"));
    EXPECT_EQ(steps(), 0);
}

TEST_F(LogicEditorPasteTest, WhatThePasteSaysAndTheMenuOffersForEachClipboard)
{
    const zarn::GuardedPtr<Channel> logic = add(kLogicKind, u"Logic 1");
    editor_->setChannel(logic);
    struct Case {
        const char* what;
        std::optional<zarn::String> text;
        const char* message;
        bool offered;
    };
    // The menu and the paste judge differently: "<opalite><alarm" is offered though the paste then
    // refuses it, while "Speed" isn't even offered. An absent or empty text is refused without a
    // message.
    const Case cases[] = {
        {"no text", std::nullopt, "", false},
        {"empty text", zarn::String(), "", false},
        {"plain text", zarn::String(u"Speed"), "Clipboard does not appear to contain valid sensor data.", false},
        {"broken markup", zarn::String(u"<opalite><alarm"), "Clipboard does not appear to contain valid sensor data.",
         true},
        {"no channel type", zarn::String(u"<opalite><group/></opalite>"), "Can't paste sensor of this type.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zarn::test::MemoryClipboard clipboard;
        clipboard.setText(c.text);
        EXPECT_EQ(menuState(), (std::vector<bool>{true, c.offered}));
        const SuppressedMessages messages;
        editor_->checkPaste();
        EXPECT_EQ(messages.last(), c.message);
        EXPECT_EQ(steps(), 0);
        EXPECT_EQ(conditions(logic), 1);
        // Compared as an optional, so a clipboard without text must still have none, not an empty
        // one.
        EXPECT_EQ(clipboard.text(), c.text);
        EXPECT_EQ(clipboard.depth, 0);
    }
}

TEST_F(LogicEditorPasteTest, WithoutAChannelCopyAndPasteDoNothing)
{
    putClipboardText(zarn::String(u"kept"));
    EXPECT_FALSE(editor_->copyItems());
    EXPECT_EQ(clipboardText(), zarn::String(u"kept"));
    const SuppressedMessages messages;
    editor_->checkPaste();
    // With a channel, plain text brings a message, as in the test above. Here there is none, so a
    // missing channel ends the paste before the text is judged.
    EXPECT_EQ(messages.last(), "");
    EXPECT_EQ(steps(), 0);
}

} // namespace
} // namespace logictab_test
