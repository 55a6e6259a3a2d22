// The receive page's port section driven as a user would: the controls per
// display, the stored masks and status identifiers, M800 sets as one step
// each, the 2047 clamp, the mask question, OBD-II mode, and pictures in
// both themes.

#include "can/CanReceivePortSection.h"
#include "document/DocumentParts.h"

#include <can/import/MotecM800.h>
#include <can/records/CanPortSettings.h>
#include <can/records/CanSetupSignal.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/values/CanIdEdit.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using vantic::cantab::CanReceivePortSection;
using zarn::kCanIdExtended;

// Each case calls open() for a new setup with two ports, changes the section through its controls
// or handlers, and reads the result from the setup's items and from the undo history. The
// questions the section would ask are answered by the fixture, so a case can run without a person
// at a dialog.
class CanReceivePortSectionTest : public zarn::test::WxAppTest<::testing::Test> {
protected:
    // The frame goes first, while the setup and the history its section works with still exist.
    // The undo handler is detached last because the history belongs to the fixture, whereas the
    // setup is shared and could be held elsewhere.
    void TearDown() override
    {
        if (frame_)
            frame_->Destroy();
        frame_ = nullptr;
        // Destroying a top-level window only queues its deletion, so pending events are handled
        // before the setup is touched.
        zarn::test::drainEvents();
        if (setup)
            setup->setUndoHandler(nullptr);
    }

    // A setup of the display type with two CAN ports, and the section on port 1.
    CanReceivePortSection& open(uint16_t displayType = 8)
    {
        if (frame_)
            frame_->Destroy();
        zarn::test::drainEvents();
        setup = SetupModel::createNew(displayType);
        setup->setUndoHandler(&history);
        root = setup->rootItem();
        root->clearChildGroup(TID_CONNECTION);
        for (uint8_t code : {uint8_t{4}, uint8_t{2}})
            root->appendChild(TID_CONNECTION)->insertValueT<uint8_t>(VID_CONNECTION, code);
        // Whatever the building of the ports recorded is dropped here, so positions count from 0
        // and a case's first edit is step 1.
        history.clear();

        frame_ = new wxFrame(nullptr, wxID_ANY, "port modes", wxDefaultPosition, wxDefaultSize);
        section_ = new CanReceivePortSection(frame_);
        // Both questions note their text and return the current value of answer. The lambda reads
        // the member when it is called, so a case can change its reply after open().
        section_->setMaskQuestion([this](const zarn::String& text) {
            questions.push_back(zarn::toUtf8(text));
            return answer;
        });
        section_->setObdiiQuestion([this](const zarn::String& text) {
            questions.push_back(zarn::toUtf8(text));
            return answer;
        });
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(section_, 1, wxEXPAND | wxALL, 8);
        frame_->SetSizer(sizer);
        frame_->SetSize(wxRect(zarn::test::inputAreaFor(frame_->FromDIP(wxSize(420, 260))), frame_->FromDIP(wxSize(420, 260))));
        frame_->Show();
        section_->setPortText(u"Port 1");
        section_->setSetupModel(setup);
        section_->setPortIndex(0);
        frame_->Layout();
        return *section_;
    }
    // The index counts from 0 while the texts count from 1: port(0) is the item behind "Port 1".
    // The item is looked up anew on each call, so no case holds on to one across an undo.
    zarn::RCPtr<SetupItem> port(int n = 0) const { return root->item(TID_CONNECTION, n); }
    // Gives nothing both when the value is absent and when its stored size differs from T.
    // Comparing with a number therefore checks the width as well: a mask kept as 16 bits would not
    // pass as a uint32_t.
    template <class T>
    std::optional<T> stored(uint16_t vid, int n = 0) const
    {
        T value{};
        if (!port(n)->hasValue(vid) || port(n)->valueSize(vid) != sizeof value)
            return std::nullopt;
        port(n)->getValue(vid, &value, sizeof value);
        return value;
    }
    // The position counts the steps in effect, so the newest one is at position - 1. After an undo
    // this names the step before the one taken back, and at position 0 it gives an empty text.
    std::string lastStep() const
    {
        return history.position() > 0
                   ? zarn::toUtf8(history.entryCommand(static_cast<size_t>(history.position()) - 1)->text())
                   : std::string();
    }
    // Setting a radio button from code sends no event in wxWidgets, so the handler is called
    // explicitly after it. 0 chooses no data set. The button must be set first, to leave the
    // controls as a click would.
    void choose(int dataSet)
    {
        section_->m800Button(dataSet)->SetValue(true);
        section_->onM800Chosen(dataSet);
    }
    // As with the radio buttons, SetValue sends no event and the handler has to be called. With an
    // M800 set active the handler asks its question, so a case sets answer beforehand.
    void tickMask(bool on)
    {
        section_->maskBox()->SetValue(on);
        section_->onMaskToggled();
    }
    void paint()
    {
        frame_->Layout();
        frame_->Refresh();
        frame_->Update();
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*section_); }));
        // GTK eases a check or radio mark in; the picture waits for the end of it.
        const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        // The condition looks only at the clock, so the wait does not rely on the toolkit
        // reporting that its animation has ended.
        zarn::test::waitUntil([&] { return std::chrono::steady_clock::now() >= settled; });
        zarn::test::drainEvents();
    }

    // The program's channel models over the setup, so that its receive signals are listed.
    DocumentParts parts_;
    // Declared before setup and so destroyed after it, which keeps the handler's target alive for
    // as long as the fixture's own hold on the setup lasts.
    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> setup;
    zarn::RCPtr<SetupItem> root;
    wxFrame* frame_ = nullptr;
    CanReceivePortSection* section_ = nullptr;
    std::vector<std::string> questions;
    // No is the default, so a case that expects a removal has to allow it explicitly.
    bool answer = false;
};

TEST_F(CanReceivePortSectionTest, ShowsTheBlocksTheDisplayHas)
{
    struct Case {
        uint16_t displayType;
        bool m800;
        bool mask;
    };
    // The two rows cover both outcomes. On the second display m800() is null, so code that uses
    // the object has to check it first; the other cases open the default display, where it exists.
    const Case cases[] = {{8, true, true}, {21, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.displayType);
        CanReceivePortSection& section = open(c.displayType);
        EXPECT_EQ(section.m800Heading()->IsShown(), c.m800);
        EXPECT_EQ(section.m800Button(1)->IsShown(), c.m800);
        EXPECT_EQ(section.m800() != nullptr, c.m800);
        EXPECT_EQ(section.maskBox()->IsShown(), c.mask);
        EXPECT_EQ(section.mask()->IsShown(), c.mask);
        // No model describes a status identifier yet.
        EXPECT_FALSE(section.statusLabel()->IsShown());
        EXPECT_FALSE(section.statusId()->IsShown());
        EXPECT_TRUE(section.modeHeading()->IsShown());
        EXPECT_EQ(section.modeText()->GetLabel(), "Normal Mode");
    }
    // Without a setup the blocks are hidden again, even when the section showed them before. The
    // last display opened has neither block, so this also covers clearing the model in that state.
    section_->setSetupModel(nullptr);
    EXPECT_FALSE(section_->m800Heading()->IsShown());
    EXPECT_FALSE(section_->maskBox()->IsShown());
}

// An identifier is stored at the top of its word: 29 bits are shifted left by 3 in the 32-bit form
// and 11 bits by 5 in the 16-bit form. So 0xFFFFFFF8 >> 3 shows as 0x1FFFFFFF and 0xFFE0 >> 5 as
// 0x7FF. With neither form stored, the field shows a default and the box stays clear.
TEST_F(CanReceivePortSectionTest, StoredMasksShowAsIdentifiers)
{
    struct Case {
        std::optional<uint32_t> wide;
        std::optional<uint16_t> narrow;
        zarn::CanId shown;
        bool ticked;
    };
    const Case cases[] = {
        {0xFFFFFFF8u, std::nullopt, kCanIdExtended | 0x1FFFFFFF, true},
        {std::nullopt, 0xFFE0, 0x7FF, true},
        {std::nullopt, std::nullopt, kCanIdExtended | 0x1FFFF800, false},
        {0x00000008u, std::nullopt, kCanIdExtended | 0x1, true},
        {std::nullopt, 0x0020, 0x1, true},
    };
    for (const Case& c : cases) {
        open();
        if (c.wide)
            port()->insertValueT<uint32_t>(VID_ADDRESS_MASK_32, *c.wide);
        if (c.narrow)
            port()->insertValueT<uint16_t>(VID_ADDRESS_MASK_16, *c.narrow);
        // The values were put into the port directly, past the section's handlers, so the controls
        // are told to read them again.
        section_->refreshPortSection();
        EXPECT_EQ(section_->mask()->getValue(), c.shown) << std::hex << c.shown;
        EXPECT_EQ(section_->maskBox()->GetValue(), c.ticked);
        EXPECT_EQ(section_->mask()->IsEnabled(), c.ticked) << "the field follows the box";
        EXPECT_EQ(section_->m800Button(1)->IsEnabled(), !c.ticked) << "M800 is off while masking";
    }
}

TEST_F(CanReceivePortSectionTest, MaskWritesAreOneStepEachAndKeepOneForm)
{
    open();
    tickMask(true);
    // The default in the field is the extended 0x1FFFF800, and shifted left by 3 it gives
    // 0xFFFFC000. Ticking the box is enough to store it; no edit of the field is needed.
    EXPECT_EQ(stored<uint32_t>(VID_ADDRESS_MASK_32), 0xFFFFC000u) << "the shown default is written";
    EXPECT_EQ(stored<uint16_t>(VID_ADDRESS_MASK_16), std::nullopt);
    EXPECT_EQ(lastStep(), "Change CAN Address Mask on Port 1");
    EXPECT_EQ(history.position(), 1);

    struct Case {
        zarn::CanId typed;
        std::optional<uint32_t> wide;
        std::optional<uint16_t> narrow;
    };
    // The rows switch between the two widths on purpose. Typing 0x7F0 stores 0x7F0 << 5 = 0xFE00
    // and must remove the 32-bit mask left by the tick; the extended row does the reverse. A port
    // holding both forms would have two masks.
    const Case cases[] = {
        {0x7F0, std::nullopt, 0xFE00},
        {kCanIdExtended | 0x1FFFFFFF, 0xFFFFFFF8u, std::nullopt},
        {0x7FF, std::nullopt, 0xFFE0},
    };
    int steps = 1;
    for (const Case& c : cases) {
        section_->mask()->setValueAndNotify(c.typed);
        EXPECT_EQ(stored<uint32_t>(VID_ADDRESS_MASK_32), c.wide) << std::hex << c.typed;
        EXPECT_EQ(stored<uint16_t>(VID_ADDRESS_MASK_16), c.narrow) << std::hex << c.typed;
        // Writing one form and removing the other has to be a single step, otherwise one undo
        // would leave the port between the two masks.
        EXPECT_EQ(history.position(), ++steps);
        EXPECT_EQ(lastStep(), "Change CAN Address Mask on Port 1");
    }

    tickMask(false);
    EXPECT_FALSE(port()->hasValue(VID_ADDRESS_MASK_16));
    EXPECT_FALSE(port()->hasValue(VID_ADDRESS_MASK_32));
    EXPECT_EQ(history.position(), ++steps);
    EXPECT_FALSE(section_->mask()->IsEnabled());
    EXPECT_TRUE(section_->m800Button(1)->IsEnabled());
    EXPECT_TRUE(questions.empty()) << "no M800 set, no question";

    // Undo brings back the last mask typed, 0xFFE0, which reads as 0x7FF, and not the default that
    // the first tick wrote.
    history.undo();
    section_->refreshPortSection();
    EXPECT_TRUE(section_->maskBox()->GetValue());
    EXPECT_EQ(section_->mask()->getValue(), 0x7FFu);
}

TEST_F(CanReceivePortSectionTest, StatusIdentifiersAreStoredInTheirWordForm)
{
    struct Case {
        zarn::CanId typed;
        std::optional<uint32_t> word;
    };
    // Unlike a mask, the identifier is not shifted. An extended one is marked by bit 31:
    // 0x18DAF110 becomes 0x98DAF110, while 0x123 stays as it is. Having no identifier removes the
    // value instead of storing a zero.
    const Case cases[] = {
        {0x123, 0x00000123u},
        {kCanIdExtended | 0x18DAF110, 0x98DAF110u},
        {zarn::kCanIdNone, std::nullopt},
        {0x7FF, 0x000007FFu},
    };
    open();
    int steps = 0;
    for (const Case& c : cases) {
        section_->statusId()->setValueAndNotify(c.typed);
        EXPECT_EQ(stored<uint32_t>(VID_CAN_STATUS_TX_ID), c.word) << std::hex << c.typed;
        EXPECT_EQ(history.position(), ++steps);
        EXPECT_EQ(lastStep(), "Change CAN status Tx ID on Port 1");
        section_->refreshPortSection();
        EXPECT_EQ(section_->statusId()->getValue(), c.typed) << "read back as written";
    }
    // An edit that changes nothing records nothing: the same id again, or a
    // clear with no id stored.
    section_->onStatusIdEdited(0x7FF);
    // The loop leaves 0x7FF stored, so entering it again adds no step. The first clear then
    // removes it as one step, and the second clear finds nothing to remove.
    EXPECT_EQ(history.position(), steps);
    section_->onStatusIdEdited(zarn::kCanIdNone);
    EXPECT_EQ(history.position(), ++steps);
    section_->onStatusIdEdited(zarn::kCanIdNone);
    EXPECT_EQ(history.position(), steps);
    // The other port is untouched.
    EXPECT_FALSE(port(1)->hasValue(VID_CAN_STATUS_TX_ID));
}

TEST_F(CanReceivePortSectionTest, M800SetsAreOneStepEachFromTheirDefaultIdentifier)
{
    open();
    // The reference is kept through the whole case, so the readings after each choice and undo
    // come from the same object and must follow the setup.
    can::MotecM800& m800 = *section_->m800();
    EXPECT_EQ(m800.dataSet(), 0);
    EXPECT_FALSE(section_->m800Id()->IsShown()) << "no id while off";

    choose(1);
    EXPECT_EQ(m800.dataSet(), 1);
    EXPECT_EQ(m800.baseId(), 1520);
    EXPECT_EQ(lastStep(), "Change to M800 Data Set 1 on Port 1");
    EXPECT_EQ(history.position(), 1);
    EXPECT_TRUE(section_->m800Id()->IsShown());
    EXPECT_EQ(section_->m800Id()->getValue(), 1520u);

    // An identifier of its own, different from the default 1520, lets the end of the case tell a
    // restored set from one newly applied.
    section_->m800Id()->setValueAndNotify(0x300);
    EXPECT_EQ(m800.baseId(), 0x300);
    EXPECT_EQ(lastStep(), "Change M800 CAN ID on Port 1");
    EXPECT_EQ(history.position(), 2);

    // Set 3 replaces Set 1 in one step and starts from its own identifier.
    choose(3);
    EXPECT_EQ(m800.dataSet(), 3);
    EXPECT_EQ(m800.baseId(), 232);
    EXPECT_EQ(section_->m800Id()->getValue(), 232u);
    EXPECT_EQ(lastStep(), "Change to M800 Data Set 3 on Port 1");
    EXPECT_EQ(history.position(), 3);

    // The active set again records nothing.
    choose(3);
    EXPECT_EQ(history.position(), 3);

    choose(0);
    EXPECT_EQ(m800.dataSet(), 0);
    EXPECT_EQ(lastStep(), "Remove M800 Data Set 3 from Port 1");
    EXPECT_EQ(history.position(), 4);
    EXPECT_FALSE(section_->m800Id()->IsShown());

    history.undo();
    section_->refreshPortSection();
    EXPECT_EQ(m800.dataSet(), 3);
    EXPECT_TRUE(section_->m800Button(3)->GetValue());
    // The steps were Set 1, identifier 0x300, Set 3 and removal. The first undo brought back Set
    // 3; this one returns to Set 1 with 0x300, so replacing a set must also remember the
    // identifier it had.
    history.undo();
    section_->refreshPortSection();
    EXPECT_EQ(m800.dataSet(), 1) << "one undo takes Set 3 back to Set 1";
    EXPECT_EQ(m800.baseId(), 0x300);
    EXPECT_TRUE(section_->m800Button(1)->GetValue());
}

TEST_F(CanReceivePortSectionTest, ARefusedSetIsReportedAndChangesNothing)
{
    open();
    std::vector<std::string> reports;
    section_->setReport([&reports](const zarn::String& text) { reports.push_back(zarn::toUtf8(text)); });
    // An item of the user's own under a name Set 3 makes.
    root->appendChild(TID_OUTPUT)->setUtf8(VID_NAME, "Fuel Used_M800_P1");
    // Taken after the conflicting item is added, so only what the refused choice itself records
    // would show as a difference.
    const int before = history.position();
    wxRadioButton* set3 = section_->m800Button(3);
    set3->SetValue(true);
    // Here the event goes through the button's own handler rather than a direct call, so the case
    // also covers the binding between the button and the section. ProcessEvent returns after the
    // handlers have run, and the report can be checked at once.
    wxCommandEvent click(wxEVT_RADIOBUTTON, set3->GetId());
    click.SetEventObject(set3);
    click.SetInt(1);
    set3->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(reports, std::vector<std::string>{"The M800 data set was not applied: the setup already holds an "
                                                "item named Fuel Used_M800_P1."});
    EXPECT_EQ(section_->m800()->dataSet(), 0);
    EXPECT_EQ(history.position(), before);
    EXPECT_TRUE(section_->m800Button(0)->GetValue()) << "the controls show the store again";
    EXPECT_FALSE(section_->m800Id()->IsShown());
}

TEST_F(CanReceivePortSectionTest, AnM800IdentifierPastElevenBitsIsClampedTo2047)
{
    struct Case {
        zarn::CanId typed;
        int stored;
    };
    // 2047 is the largest 11-bit identifier, so 2048 is the first value clamped. The extended row
    // shows that the flag is dropped too: 0x5000 with the flag ends as plain 2047.
    const Case cases[] = {{2047, 2047}, {2048, 2047}, {0x1FFFFFFF, 2047}, {kCanIdExtended | 0x5000, 2047}, {5, 5}};
    open();
    choose(1);
    for (const Case& c : cases) {
        // What the user typed is in the field when the edit reports it.
        section_->m800Id()->setValue(c.typed);
        section_->onM800IdEdited(c.typed);
        EXPECT_EQ(section_->m800()->baseId(), c.stored) << std::hex << c.typed;
        EXPECT_EQ(section_->m800Id()->getValue(), static_cast<zarn::CanId>(c.stored)) << "the field shows it";
        EXPECT_EQ(lastStep(), "Change M800 CAN ID on Port 1");
    }
}

TEST_F(CanReceivePortSectionTest, MaskingAsksBeforeItRemovesTheM800Set)
{
    struct Case {
        const char* what;
        bool answer;
        int dataSet;
        bool masked;
        std::vector<std::string> steps;
    };
    // Accepting gives two steps in a fixed order, first the removal of the set and then the mask,
    // so a single undo takes back only the mask. Declining gives no step and the handler clears
    // the box again.
    const std::vector<Case> cases{
        {"declined", false, 1, false, {}},
        {"accepted", true, 0, true, {"Remove M800 Data Set on Port 1", "Change CAN Address Mask on Port 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        choose(1);
        // The list belongs to the fixture and open() does not empty it, so without this the second
        // row would still hold the first row's question.
        questions.clear();
        answer = c.answer;
        const int before = history.position();
        tickMask(true);
        EXPECT_EQ(section_->m800()->dataSet(), c.dataSet);
        EXPECT_EQ(section_->maskBox()->GetValue(), c.masked);
        EXPECT_EQ(port()->hasValue(VID_ADDRESS_MASK_32), c.masked);
        EXPECT_FALSE(port()->hasValue(VID_ADDRESS_MASK_16));
        std::vector<std::string> steps;
        // Walks the entries recorded since the tick, oldest first: entry number before is the
        // first one after that position.
        for (int at = before; at < history.position(); ++at)
            steps.push_back(zarn::toUtf8(history.entryCommand(static_cast<size_t>(at))->text()));
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(section_->m800Button(1)->IsEnabled(), !c.masked);
        EXPECT_EQ(section_->mask()->IsEnabled(), c.masked);
        EXPECT_EQ(questions, std::vector<std::string>{"Enabling address masking will remove Motec M800 support.\n"
                                                          "Continue?"});
    }
}

TEST_F(CanReceivePortSectionTest, SuppressedBoxesAnswerNo)
{
    open();
    // A second section without the fixture's questions, so that its built-in ones are used. The
    // frame is its parent and deletes it.
    CanReceivePortSection& section = *new CanReceivePortSection(frame_);
    section.setPortText(u"Port 1");
    section.setSetupModel(setup);
    section.setPortIndex(0);
    SetupUndoStep::run(*setup, zarn::String(u"M800"), [&](SetupUndoScope&) { section.m800()->setDataSet(1, 1520); });
    section.refreshPortSection();
    // The count is shared by the whole program, so it has to be lowered again before the case
    // ends. The answer of the second question is kept in a variable and checked afterwards.
    ++zarn::gui::wx::messageBoxSuppressCount();
    section.maskBox()->SetValue(true);
    section.onMaskToggled();
    const bool confirmed = section.confirmObdiiRemoval();
    --zarn::gui::wx::messageBoxSuppressCount();
    EXPECT_FALSE(section.maskBox()->GetValue());
    EXPECT_EQ(section.m800()->dataSet(), 1);
    EXPECT_FALSE(port()->hasValue(VID_ADDRESS_MASK_32));
    EXPECT_FALSE(confirmed);
}

TEST_F(CanReceivePortSectionTest, ObdiiModeDisablesM800AndMaskAndIsUnsetInOneStep)
{
    open();
    port()->insertValueT<uint32_t>(VID_ADDRESS_MASK_32, 0xFFFFFFF8u);
    // The presence of this value puts the port in OBDII mode; its content may be 0, as here.
    port()->insertValueT<uint8_t>(VID_OBDII_PID, 0);
    // Receive signals come in through the ports' equipment items.
    const zarn::RCPtr<SetupItem> store = setup->storeRootItem();
    // Adds only what the new setup lacks, so that there is one equipment item for each of the two
    // ports before signals are created on them.
    while (store->itemCount(EQUIP_QL97) < 2)
        store->appendChild(EQUIP_QL97);
    SetupUndoStep::run(*setup, zarn::String(u"signals"), [&](SetupUndoScope&) {
        can::CanSetupSignal::createNamed(*setup, 0, u"Engine Speed");
        can::CanSetupSignal::createNamed(*setup, 1, u"Other Port");
    });
    // The signals were made in a step of their own, so it is dropped here to let the removal below
    // count as step 1.
    history.clear();
    section_->refreshPortSection();
    EXPECT_TRUE(section_->isObdiiMode());
    EXPECT_EQ(section_->modeText()->GetLabel(), "OBDII Mode");
    EXPECT_TRUE(section_->maskBox()->GetValue());
    for (wxWindow* window : std::initializer_list<wxWindow*>{
             section_->m800Heading(), section_->m800Button(0), section_->m800Button(1), section_->m800Button(3),
             section_->m800Id(), section_->maskHeading(), section_->maskBox(), section_->maskLabel(),
             section_->mask()})
        EXPECT_FALSE(window->IsEnabled()) << window->GetName();

    // Asking and removing are separate calls. The confirmation only returns the answer: the signal
    // is still there after a yes, and the caller has to call unsetObdiiMode() itself.
    answer = false;
    EXPECT_FALSE(section_->confirmObdiiRemoval());
    EXPECT_EQ(questions, std::vector<std::string>{"This will remove all OBDII channels from this CAN port.\n\n"
                                                  "Continue?"});
    answer = true;
    EXPECT_TRUE(section_->confirmObdiiRemoval());

    ASSERT_EQ(can::CanPortSettings(port()).signals().size(), 1u);
    ASSERT_TRUE(root->findShallowUtf8(TID_OUTPUT, VID_NAME, "Engine Speed"));
    // One step takes away the mode value, this port's signals and the output made for them. The
    // stored mask stays, which is why its field becomes usable again while the M800 buttons remain
    // off.
    EXPECT_TRUE(section_->unsetObdiiMode());
    EXPECT_FALSE(root->findShallowUtf8(TID_OUTPUT, VID_NAME, "Engine Speed"));
    EXPECT_FALSE(section_->isObdiiMode());
    EXPECT_TRUE(can::CanPortSettings(port()).signals().empty());
    EXPECT_EQ(can::CanPortSettings(port(1)).signals().size(), 1u) << "the other port keeps its signals";
    EXPECT_EQ(history.position(), 1);
    EXPECT_EQ(lastStep(), "Unset OBDII mode on Port 1");
    EXPECT_EQ(section_->modeText()->GetLabel(), "Normal Mode");
    EXPECT_TRUE(section_->mask()->IsEnabled());
    EXPECT_FALSE(section_->m800Button(1)->IsEnabled()) << "masking still excludes M800";

    history.undo();
    // Idle handlers and pending events run first, so that work put off until then is done before
    // the controls and the channel are checked.
    wxTheApp->ProcessIdle();
    zarn::test::drainEvents();
    section_->refreshPortSection();
    EXPECT_TRUE(section_->isObdiiMode());
    EXPECT_TRUE(root->findShallowUtf8(TID_OUTPUT, VID_NAME, "Engine Speed")) << "the signal's channel is back";

    // Without a setup nothing is written.
    section_->setSetupModel(nullptr);
    EXPECT_FALSE(section_->isObdiiMode());
    EXPECT_FALSE(section_->unsetObdiiMode());
    section_->onStatusIdEdited(0x123);
    // The undo above brought the position back to 0, so a write from either call without a setup
    // would show here.
    EXPECT_EQ(history.position(), 0);
}

TEST_F(CanReceivePortSectionTest, PicturesInBothThemes)
{
    struct State {
        const char* name;
        std::function<void()> set;
    };
    // The functions look up section_ when they run, not when the list is built, so each must be
    // called after open() has made the section for that pass.
    const std::vector<State> states{
        {"m800", [this] { choose(3); }},
        {"mask", [this] { tickMask(true); }},
        {"obdii",
         [this] {
             port()->insertValueT<uint8_t>(VID_OBDII_PID, 0);
             section_->refreshPortSection();
         }},
    };
    for (const bool dark : {false, true})
        for (const State& state : states) {
            // The theme comes before open() so that the frame and its controls are created in it,
            // and it lasts for one pass of the loop.
            const zarn::test::ScopedTheme theme(dark);
            open();
            state.set();
            paint();
            const std::string name =
                std::string("CanReceivePortSection-") + state.name + (dark ? "-dark" : "-light");
            EXPECT_TRUE(zarn::test::saveControlPng(*section_, name.c_str()));
        }
}

} // namespace
