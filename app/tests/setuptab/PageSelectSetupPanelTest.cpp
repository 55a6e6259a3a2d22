// The page select page: the sources follow from the stored values, each
// edit is one step "Change page select setup" that writes the identifier
// pairs byte for byte, a cleared identifier deletes its pair, the controls
// follow the display's capabilities, and a re-pick writes nothing.

#include "SetupTabTestSupport.h"

#include <wx/radiobut.h>

#include <opalite5/Identifiers.h>

#include <channels/model/ChannelFilterModel.h>
#include <channels/pickers/ChannelPicker.h>
#include <channels/pickers/ChannelSelectionDialog.h>

#include <setup/channels/CanIdPair.h>
#include <setup/channels/Channel.h>
#include <setup/displays/DisplayTypeInfo.h>
#include <setup/document/SetupNode.h>

#include "settings/ThemeColours.h"
#include "setuptab/PageSelectSetupPanel.h"
#include "zarn/domain/CanIdText.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/CanIdEdit.h"
#include "zarn/gui/wx/values/RadioButton.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"

#include <vector>

namespace {

using namespace setuptab_test;
using channels::ChannelPicker;
using vantic::setuptab::PageSelectSetupPanel;

// Analogue input, legacy CAN and CAN buttons; CAN and CAN buttons only.
constexpr uint16_t kEveryPageSource = 4;
constexpr uint16_t kCanPageSource = 5;
// Neither page select flag: the picker alone.
constexpr uint16_t kPickerOnly = kNightModeDisplay;
// Index of the event manager's reference that holds the picked channel; the tests compare its
// target with the picker's item.
constexpr uint16_t kPageSelectChannelInput = 4;
// The same channel is held a second time under this index. Both references are set together and
// dropped together, so the tests check the two as a pair.
constexpr uint16_t kPageSelectChannelMirror = 1;
constexpr uint32_t kExtended = canid::kExtendedFlag;
// An identifier and its form travel in one number: the flag marks it as extended, so 0x118 with
// the flag and plain 0x118 are different values and are stored under different VIDs.
constexpr uint32_t kNewSetupsPageSelectId = 0x118 | kExtended;

// Returns the raw stored bytes, so that a test can check byte order and length and not just the
// decoded number. A size of zero gives an empty vector and getValue is not called.
std::vector<uint8_t> storedBytes(const SetupItem& item, uint16_t vid)
{
    std::vector<uint8_t> bytes(item.valueSize(vid));
    if (!bytes.empty())
        item.getValue(vid, bytes.data(), static_cast<uint32_t>(bytes.size()));
    return bytes;
}

// Holds one panel, the setup it shows and that setup's event manager. Tests edit through the
// panel's controls and then read the event manager directly, so that a wrong write cannot hide
// behind a control that merely looks right.
class PageSelectSetupPanelTest : public SetupTabWindowTest {
protected:
    void TearDown() override
    {
        // The panel lets go of the setup before the fixture drops its own references, and the base
        // class tears down last. The pointer is still null if a test never called open().
        if (panel_ != nullptr)
            panel_->setSetup(nullptr);
        eventManager_.reset();
        setup_.reset();
        SetupTabWindowTest::TearDown();
    }

    void open(uint16_t display)
    {
        // A second open() in one test reuses the panel and gives it a new setup, which also
        // exercises switching setups on a live page.
        if (panel_ == nullptr)
            panel_ = place(new PageSelectSetupPanel(frame_));
        setup_ = newSetup(display);
        eventManager_ = setup_->findEventManagerOutput();
        ASSERT_TRUE(eventManager_);
        panel_->setSetup(setup_);
        // Cleared last, so that the step counts in a test start from zero once the setup is in
        // place.
        history_.clear();
    }

    ChannelPicker& picker() const { return *panel_->channelPicker(); }
    zarn::GuardedPtr<Channel> offered(int row) const { return picker().channelModel()->item(row); }
    // A user's click: the radio turns on and tells its handlers.
    static void click(gw::RadioButton* radio)
    {
        // In wxWidgets, setting a radio's value from code sends no wxEVT_RADIOBUTTON, so the event
        // is built here. HandleWindowEvent runs the handlers before it returns, and the store can
        // be checked straight after a click.
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
        event.SetEventObject(radio);
        event.SetInt(1);
        radio->HandleWindowEvent(event);
    }
    // The store's change shows at the next idle-time update.
    void idle()
    {
        frame_->Show();
        wxTheApp->ProcessIdle();
        // Called directly after the idle pass, so that the checks do not depend on that pass
        // having reached the panel.
        panel_->refreshIfDirty();
    }
    // Gives a bare pointer for comparing identity only; it is null when the reference has no
    // target.
    const SetupItem* channelTarget(uint16_t input) const { return eventManager_->getReference(input).get(); }
    // Reads both halves of the pair, the standard value and the extended one; found is false when
    // neither is stored.
    CanIdRead pageId() const { return readCanIdPair(*eventManager_, VID_CANCODE, VID_EXT_CAN_CODE); }
    CanIdRead buttonId() const
    {
        return readCanIdPair(*eventManager_, VID_EXTERNAL_BUTTONS, VID_EXT_EXTERNAL_BUTTONS);
    }
    // The count is the total since the history was last cleared, not the number of new steps. A
    // wrong count leaves the helper before the loop asks for entries that may not exist.
    void expectSteps(std::size_t count)
    {
        ASSERT_EQ(history_.entryCount(), count);
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_EQ(entryText(i), zarn::String(u"Change page select setup")) << i;
    }

    PageSelectSetupPanel* panel_ = nullptr;
    std::shared_ptr<SetupModel> setup_;
    zarn::RCPtr<SetupItem> eventManager_;
};

TEST_F(PageSelectSetupPanelTest, TheControlsFollowTheDisplaysCapabilities)
{
    struct Case {
        uint16_t display;
        bool analogue;
        bool channelRadio;
        bool canId;
        bool buttons;
        bool port;
    };
    // The last row is the special one: the picker stays visible although there is no channel
    // radio, because there is no other source to choose between.
    const Case cases[] = {
        {kEveryPageSource, true, true, true, true, true},
        {kCanPageSource, false, true, true, true, true},
        {kPickerOnly, false, false, false, false, false},
    };
    // One panel goes through all the rows, so the last row also proves that controls shown for an
    // earlier display are hidden again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        open(c.display);
        const DisplayTypeInfo& info = setup_->displayTypeInfo();
        // The display's own flags are checked first, so that a table row that no longer matches
        // the display type fails here and not as a layout error.
        ASSERT_EQ(info.hasPageSelectA2D, c.analogue);
        ASSERT_EQ(info.hasPageSelectLegacyCAN, c.canId);
        ASSERT_EQ(info.hasButtonSourceCAN, c.buttons);
        // IsShown reports the window's own flag, whatever the state of its parents, so the frame
        // need not be on screen.
        EXPECT_EQ(panel_->analogueRadio()->IsShown(), c.analogue);
        EXPECT_EQ(panel_->channelRadio()->IsShown(), c.channelRadio);
        EXPECT_EQ(panel_->canIdRadio()->IsShown(), c.canId);
        EXPECT_EQ(panel_->canIdEdit()->IsShown(), c.canId);
        EXPECT_TRUE(picker().IsShown());
        for (wxWindow* window : std::vector<wxWindow*>{panel_->buttonSourceDivider(), panel_->digitalInputRadio(),
                                                       panel_->buttonCanIdRadio(), panel_->buttonCanIdEdit()})
            EXPECT_EQ(window->IsShown(), c.buttons);
        for (wxWindow* window :
             std::vector<wxWindow*>{panel_->canPortDivider(), panel_->can1Radio(), panel_->can2Radio()})
            EXPECT_EQ(window->IsShown(), c.port);
    }
    EXPECT_EQ(gw::queryHelpId(panel_->canIdEdit()), "PageSelectSetupPanel/pageSelectCanID");
    EXPECT_EQ(gw::queryHelpId(panel_->can2Radio()), "PageSelectSetupPanel/useCan2");
}

TEST_F(PageSelectSetupPanelTest, TypedIdentifiersSelectTheirRadioAndStoreThePairBytes)
{
    open(kEveryPageSource);
    // A new setup's event manager comes with its identifier.
    EXPECT_TRUE(panel_->canIdRadio()->GetValue());
    EXPECT_EQ(panel_->canIdEdit()->getValue(), kNewSetupsPageSelectId);
    EXPECT_TRUE(panel_->digitalInputRadio()->GetValue());
    struct Case {
        uint32_t id;
        uint16_t kept;
        uint16_t gone;
        std::vector<uint8_t> bytes;
    };
    // A standard identifier takes two bytes, high byte first: 0x123 is 01 23. An extended one
    // takes four, with the low 16 bits first: 0x12345 splits into 0x2345 and 0x0001, giving 23 45
    // 00 01. The rows alternate between the forms, so each edit has to delete the value left by
    // the one before, starting with the new setup's extended identifier.
    const Case cases[] = {
        {0x123, VID_CANCODE, VID_EXT_CAN_CODE, {0x01, 0x23}},
        {0x12345 | kExtended, VID_EXT_CAN_CODE, VID_CANCODE, {0x23, 0x45, 0x00, 0x01}},
        {0x7FF, VID_CANCODE, VID_EXT_CAN_CODE, {0x07, 0xFF}},
    };
    std::size_t steps = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        panel_->canIdEdit()->setValueAndNotify(c.id);
        EXPECT_TRUE(panel_->canIdRadio()->GetValue());
        EXPECT_EQ(storedBytes(*eventManager_, c.kept), c.bytes);
        EXPECT_FALSE(eventManager_->hasValue(c.gone));
        expectSteps(++steps);
    }
    // The button identifier likewise, in its own values.
    panel_->buttonCanIdEdit()->setValueAndNotify(0x12345 | kExtended);
    EXPECT_TRUE(panel_->buttonCanIdRadio()->GetValue());
    EXPECT_FALSE(panel_->digitalInputRadio()->GetValue());
    EXPECT_EQ(storedBytes(*eventManager_, VID_EXT_EXTERNAL_BUTTONS), (std::vector<uint8_t>{0x23, 0x45, 0x00, 0x01}));
    // The page select identifier keeps the last row's value: the two pairs are independent.
    EXPECT_EQ(pageId().id, 0x7FFu);
    expectSteps(++steps);

    // Undo brings the identifiers back into the edits at idle.
    history_.undo();
    // Of the four steps, the first undo takes away the button identifier and this one turns 0x7FF
    // back into the extended 0x12345.
    history_.undo();
    idle();
    EXPECT_EQ(panel_->canIdEdit()->getValue(), 0x12345u | kExtended);
    EXPECT_TRUE(panel_->digitalInputRadio()->GetValue());
    EXPECT_FALSE(buttonId().found);
}

TEST_F(PageSelectSetupPanelTest, TypingIntoTheEditSelectsTheCanIdSourceAndErasingItStoresNone)
{
    open(kEveryPageSource);
    // The analogue source deletes the stored identifier but leaves the edit's text alone, which is
    // the starting point this test needs.
    click(panel_->analogueRadio());
    ASSERT_FALSE(pageId().found);
    history_.clear();
    // The text as the user leaves it in the edit.
    const auto type = [this](const char* text) {
        // Setting the text alone stands for typing; the signal emitted next stands for leaving the
        // field, which is when the edit is taken over.
        panel_->canIdEdit()->edit().setText(text);
        panel_->canIdEdit()->edit().editingFinished.emit(zarn::String(text));
    };
    // The edit still holds the new setup's extended identifier, and typing
    // keeps that form.
    type("0x2AB");
    EXPECT_TRUE(panel_->canIdRadio()->GetValue());
    // Stored as extended although 0x2AB would fit the standard form: low half 02 AB, then high
    // half 00 00.
    EXPECT_EQ(storedBytes(*eventManager_, VID_EXT_CAN_CODE), (std::vector<uint8_t>{0x02, 0xAB, 0x00, 0x00}));
    EXPECT_FALSE(eventManager_->hasValue(VID_CANCODE));
    expectSteps(1);
    type("");
    EXPECT_EQ(panel_->canIdEdit()->getValue(), zarn::kCanIdNone);
    EXPECT_FALSE(eventManager_->hasValue(VID_CANCODE));
    EXPECT_FALSE(eventManager_->hasValue(VID_EXT_CAN_CODE));
    expectSteps(2);
    idle();
    // With no identifier stored, the selected radio falls back to the analogue input, here checked
    // after the idle refresh.
    EXPECT_TRUE(panel_->analogueRadio()->GetValue());
    // From none, a short identifier is a standard one.
    type("0x2AB");
    EXPECT_TRUE(panel_->canIdRadio()->GetValue());
    EXPECT_EQ(storedBytes(*eventManager_, VID_CANCODE), (std::vector<uint8_t>{0x02, 0xAB}));
    EXPECT_FALSE(eventManager_->hasValue(VID_EXT_CAN_CODE));
    expectSteps(3);
}

TEST_F(PageSelectSetupPanelTest, AClearedIdentifierDeletesItsPairInsteadOfStoringOne)
{
    open(kEveryPageSource);
    // One identifier is extended and the other standard, so the undo at the end has to restore
    // both forms.
    panel_->canIdEdit()->setValueAndNotify(0x12345 | kExtended);
    panel_->buttonCanIdEdit()->setValueAndNotify(0x321);
    ASSERT_TRUE(pageId().found);
    ASSERT_TRUE(buttonId().found);
    history_.clear();

    // The "none" value must never reach the store as a number; both halves of the pair have to be
    // gone.
    panel_->canIdEdit()->setValueAndNotify(zarn::kCanIdNone);
    EXPECT_FALSE(eventManager_->hasValue(VID_CANCODE));
    EXPECT_FALSE(eventManager_->hasValue(VID_EXT_CAN_CODE));
    panel_->buttonCanIdEdit()->setValueAndNotify(zarn::kCanIdNone);
    EXPECT_FALSE(eventManager_->hasValue(VID_EXTERNAL_BUTTONS));
    EXPECT_FALSE(eventManager_->hasValue(VID_EXT_EXTERNAL_BUTTONS));
    expectSteps(2);
    // Nothing stored: the page shows the analogue input and the digital inputs.
    idle();
    EXPECT_TRUE(panel_->analogueRadio()->GetValue());
    EXPECT_TRUE(panel_->digitalInputRadio()->GetValue());
    history_.undo();
    history_.undo();
    // The undo steps run backwards, the button identifier first and then this one.
    EXPECT_EQ(pageId().id, 0x12345u | kExtended);
    EXPECT_EQ(buttonId().id, 0x321u);
}

TEST_F(PageSelectSetupPanelTest, TheChannelIsKeptTwiceAndOnlyWhileItsRadioIsSelected)
{
    open(kEveryPageSource);
    picker().setChannel(offered(0));
    // Holding the item keeps it alive through the undo and redo below, so comparing pointers stays
    // meaningful.
    const zarn::RCPtr<SetupItem> picked = picker().getChannelItemRef();
    ASSERT_TRUE(picked);
    EXPECT_TRUE(panel_->channelRadio()->GetValue());
    EXPECT_EQ(channelTarget(kPageSelectChannelInput), picked.get());
    EXPECT_EQ(channelTarget(kPageSelectChannelMirror), picked.get());
    EXPECT_EQ(eventManager_->getReferenceVid(kPageSelectChannelInput), VID_NAME);
    expectSteps(1);

    // Clicking the selected radio again writes nothing.
    const uint64_t changes = setup_->changeCount();
    click(panel_->channelRadio());
    EXPECT_EQ(setup_->changeCount(), changes);
    expectSteps(1);

    // The CAN ID source drops both references though the picker still shows the channel.
    panel_->canIdEdit()->setValueAndNotify(0x100);
    EXPECT_EQ(picker().getChannel(), offered(0));
    EXPECT_EQ(channelTarget(kPageSelectChannelInput), nullptr);
    EXPECT_EQ(channelTarget(kPageSelectChannelMirror), nullptr);
    // The analogue input drops the identifier.
    click(panel_->analogueRadio());
    EXPECT_FALSE(pageId().found);
    // The three steps are the pick, the identifier and the analogue input.
    expectSteps(3);

    // The first undo brings back identifier 0x100 and the second the channel with both its
    // references. The redo then applies the identifier step again, which drops the references once
    // more.
    history_.undo();
    idle();
    EXPECT_TRUE(panel_->canIdRadio()->GetValue());
    history_.undo();
    idle();
    EXPECT_TRUE(panel_->channelRadio()->GetValue());
    EXPECT_EQ(picker().getChannelItemRef().get(), picked.get());
    history_.redo();
    EXPECT_EQ(channelTarget(kPageSelectChannelInput), nullptr);
    EXPECT_EQ(pageId().id, 0x100u);
}

TEST_F(PageSelectSetupPanelTest, TheChannelRadioWithNothingPickedOpensTheChooser)
{
    open(kEveryPageSource);
    // A new setup starts on the CAN ID source, so the test first moves to a source with neither
    // identifier nor channel.
    click(panel_->analogueRadio());
    ASSERT_FALSE(pageId().found);
    history_.clear();
    ASSERT_FALSE(picker().getChannel());
    click(panel_->channelRadio());
    channels::ChannelSelectionDialog* dialog = picker().selectionDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    // Opening the chooser is not an edit; a step appears only once a channel has been accepted.
    EXPECT_EQ(history_.entryCount(), 0u);
    // What the chooser picks comes in through the picker and is one step.
    dialog->selectChannel(offered(1));
    dialog->onAffirmative();
    zarn::test::drainEvents();
    ASSERT_EQ(picker().getChannel(), offered(1));
    EXPECT_TRUE(panel_->channelRadio()->GetValue());
    EXPECT_EQ(channelTarget(kPageSelectChannelInput), picker().getChannelItemRef().get());
    expectSteps(1);
    // With a channel picked the radio opens nothing.
    click(panel_->analogueRadio());
    click(panel_->channelRadio());
    // Also shows that the first dialog is gone after it was accepted.
    EXPECT_EQ(picker().selectionDialog(), nullptr);
}

TEST_F(PageSelectSetupPanelTest, TheCanPortReadsAsCan1WhenMissingAndIsWrittenOnlyWhenShown)
{
    open(kEveryPageSource);
    ASSERT_FALSE(eventManager_->hasValue(VID_CAN_PORT));
    EXPECT_TRUE(panel_->can1Radio()->GetValue());
    click(panel_->can2Radio());
    // The port is a single byte holding the port's number, 2 here and 1 after the click back. A
    // missing value reads as CAN 1, but choosing CAN 1 explicitly still stores it.
    EXPECT_EQ(storedBytes(*eventManager_, VID_CAN_PORT), std::vector<uint8_t>{2});
    expectSteps(1);
    click(panel_->can1Radio());
    EXPECT_EQ(storedBytes(*eventManager_, VID_CAN_PORT), std::vector<uint8_t>{1});
    expectSteps(2);

    // Without the port section a pick writes the channel and never the port.
    open(kPickerOnly);
    // The setup is new and the history empty again, so the count restarts at one.
    picker().setChannel(offered(0));
    EXPECT_EQ(channelTarget(kPageSelectChannelInput), picker().getChannelItemRef().get());
    EXPECT_FALSE(eventManager_->hasValue(VID_CAN_PORT));
    expectSteps(1);
    // Clearing the picker empties both references in one step.
    picker().clearChannel();
    EXPECT_EQ(channelTarget(kPageSelectChannelInput), nullptr);
    EXPECT_EQ(channelTarget(kPageSelectChannelMirror), nullptr);
    expectSteps(2);
}

TEST_F(PageSelectSetupPanelTest, WithoutTheEventManagerNothingIsWritten)
{
    open(kEveryPageSource);
    // The fixture still holds the item, but it no longer belongs to the setup. The history is
    // cleared and the change count read only after the removal, so that the removal itself is not
    // counted.
    eventManager_->remove();
    history_.clear();
    const uint64_t changes = setup_->changeCount();
    // Tries three ways into the store: a typed identifier, a radio click and a channel pick.
    panel_->canIdEdit()->setValueAndNotify(0x55);
    click(panel_->can2Radio());
    picker().setChannel(offered(0));
    EXPECT_EQ(setup_->changeCount(), changes);
    EXPECT_EQ(history_.entryCount(), 0u);
    EXPECT_FALSE(panel_->eventManagerItem());
}

TEST_F(PageSelectSetupPanelTest, ThePageInBothThemes)
{
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        // The colours are defined after the theme is switched and before the panel is built, so
        // that the controls are created with the colours of this pass.
        vantic::settings::defineThemeColours();
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Page Select", wxDefaultPosition, wxSize(560, 420));
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        auto* panel = new PageSelectSetupPanel(frame);
        frame->GetSizer()->Add(panel, 1, wxEXPAND);
        const std::shared_ptr<SetupModel> setup = newSetup(kEveryPageSource);
        panel->setSetup(setup);
        panel->channelPicker()->setChannel(panel->channelPicker()->channelModel()->item(0));
        panel->buttonCanIdEdit()->setValueAndNotify(0x12345 | kExtended);
        panel->refreshIfDirty();
        frame->Layout();
        frame->Show();
        ASSERT_TRUE(zarn::test::activate(*frame));
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(*panel, dark ? "PageSelectSetupPanel-dark" : "PageSelectSetupPanel-light"));
        // The panel drops the setup while both still exist, as in TearDown.
        panel->setSetup(nullptr);
        // wxWidgets deletes a top-level window later, from the event loop; draining the events
        // lets that happen before the next pass changes the theme.
        frame->Destroy();
        zarn::test::drainEvents();
    }
}

} // namespace
