// The port panel driven as a user would: the shown controls per display, the
// bit rate, termination and data rate changes as one labelled step each, the
// OBD-II question, and pictures in both themes.

#include <can/view/CanPortPanel.h>

#include "ProgramIcons.h"

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/testing/ControlEvents.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/MessageBoxAnswers.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using can::CanPortPanel;

// Each test calls open() to get a fresh setup with two ports, an empty undo history and a panel on
// a real frame. The helpers then act on the panel's controls, and the tests read the result back
// from three places: the setup's stored values, the history's last label and the reported texts.
class CanPortPanelTest : public zarn::test::WxAppTest<::testing::Test> {
protected:
    static void SetUpTestSuite()
    {
        WxAppTest::SetUpTestSuite();
        channeltest::useProgramIcons();
    }
    void TearDown() override
    {
        // A test may end without having called open(), so both the frame and the setup may still
        // be null here.
        if (frame_)
            frame_->Destroy();
        frame_ = nullptr;
        zarn::test::drainEvents();
        // The setup holds a plain pointer to the history of this fixture. Detaching it keeps a
        // setup that is still shared elsewhere from reaching a history that is gone.
        if (setup)
            setup->setUndoHandler(nullptr);
    }

    // A setup of the display type with two connection items (500k and 1M), and the panel on it.
    CanPortPanel& open(uint16_t displayType)
    {
        // Tests call open() several times in a row. The old frame is destroyed and the events
        // drained first, so the old panel is gone before its setup is replaced.
        if (frame_)
            frame_->Destroy();
        zarn::test::drainEvents();
        setup = SetupModel::createNew(displayType);
        setup->setUndoHandler(&history);
        root = setup->rootItem();
        // Drops the connections a new setup comes with, so exactly two ports remain whatever the
        // display type. Code 4 is shown as "500 kbit/s" and becomes port 0; code 2 is shown as "1
        // Mbit/s" and becomes port 1.
        root->clearChildGroup(TID_CONNECTION);
        for (uint8_t code : {uint8_t{4}, uint8_t{2}})
            root->appendChild(TID_CONNECTION)->insertValueT<uint8_t>(VID_CONNECTION, code);
        // Building the setup must not count as user steps, so position() starts from 0 for the
        // test.
        history.clear();

        frame_ = new wxFrame(nullptr, wxID_ANY, "port", wxDefaultPosition, wxDefaultSize);
        panel_ = new CanPortPanel(frame_);
        // Set before the panel gets its setup, so a text reported while it first fills its
        // controls would be caught as well.
        panel_->setReport([this](const zarn::String& text) { reports.push_back(zarn::toUtf8(text)); });
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel_, 1, wxEXPAND);
        frame_->SetSizer(sizer);
        frame_->SetSize(wxRect(zarn::test::inputAreaFor(frame_->FromDIP(wxSize(640, 140))), frame_->FromDIP(wxSize(640, 140))));
        frame_->Show();
        panel_->setSetupModel(setup);
        frame_->Layout();
        return *panel_;
    }
    zarn::RCPtr<SetupItem> port(int n) const { return root->item(TID_CONNECTION, n); }
    template <class T>
    T stored(int n, uint16_t vid) const
    {
        // Starts at zero, so the result is defined even if nothing is written to it. A stored 0
        // and a missing value then look alike; where the difference matters, the tests ask
        // hasValue().
        T value{};
        port(n)->getValue(vid, &value, sizeof value);
        return value;
    }
    std::string lastStep() const
    {
        // position() counts the steps in force, so the latest one is at position() - 1. With
        // nothing done, or everything undone, the label is empty.
        return history.position() > 0
                   ? zarn::toUtf8(history.entryCommand(static_cast<size_t>(history.position()) - 1)->text())
                   : std::string();
    }
    void pickBitRate(const char* text)
    {
        // wxWidgets sends no selection event for a choice made from code, so the panel's handler
        // is called by hand afterwards. The order matters, because the handler reads the selected
        // text.
        panel_->bitRateSelector()->SetStringSelection(text);
        panel_->onBitRatePicked();
    }
    void typeDataRate(const char* text)
    {
        panel_->dataBitRateSelector()->SetValue(wxString::FromUTF8(text));
        panel_->onDataBitRateEntered();
    }
    // A click on the unticked box, as the user ticks it.
    void tickTermination()
    {
        // A click toggles the box, so on a ticked one it would switch the termination off. The
        // assertion leaves this helper alone, not the test that called it.
        ASSERT_FALSE(panel_->terminationBox()->GetValue());
        zarn::test::clickBox(*panel_->terminationBox());
    }

    // Declared before the setup and therefore destroyed after it, so the undo handler outlives the
    // setup that points to it.
    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> setup;
    zarn::RCPtr<SetupItem> root;
    wxFrame* frame_ = nullptr;
    CanPortPanel* panel_ = nullptr;
    std::vector<std::string> reports;
};

TEST_F(CanPortPanelTest, ShowsTheControlsTheDisplayHas)
{
    struct Case {
        uint16_t displayType;
        bool portSelector;
        bool dataRate;
        int ports;
    };
    // Display type 21 has two ports and a data rate, 8 has two ports without a data rate, and 20
    // has one port. With one port the selector is hidden but still holds its single entry.
    for (const Case& c : {Case{21, true, true, 2}, Case{8, true, false, 2}, Case{20, false, false, 1}}) {
        SCOPED_TRACE(c.displayType);
        CanPortPanel& panel = open(c.displayType);
        EXPECT_EQ(panel.GetName(), "CanPortPanel");
        EXPECT_EQ(panel.portSelector()->IsShown(), c.portSelector);
        EXPECT_EQ(panel.dataBitRateSelector()->IsShown(), c.dataRate);
        EXPECT_EQ(static_cast<int>(panel.portSelector()->GetCount()), c.ports);
        EXPECT_EQ(panel.portIndex(), 0);
        EXPECT_EQ(zarn::toUtf8(panel.portText()), "Port 1");
        EXPECT_EQ(panel.bitRateSelector()->GetValue(), "500 kbit/s");
        // Compares addresses: the panel must hand out the very item of the setup, not an equal
        // one.
        EXPECT_EQ(panel.portItem().get(), port(0).get());
        EXPECT_EQ(history.position(), 0) << "showing writes nothing";
    }
}

TEST_F(CanPortPanelTest, BitRateAndTerminationAreOneStepEach)
{
    open(21);
    std::vector<int> changed;
    // Owns the connection made below. The lambda refers to a local vector, while the panel lives
    // until TearDown(), so the connection is cut at the end of the test before the locals go.
    struct Receiver : zarn::GuardedObject {
    } receiver;
    panel_->portChanged.connect(&receiver, [&](int index) { changed.push_back(index); });
    // Index 1 is the port labelled "Port 2", the one set to 1 Mbit/s. The selection made from code
    // is followed by the handler call, as in pickBitRate().
    panel_->portSelector()->SetSelection(1);
    panel_->onPortPicked();
    EXPECT_EQ(changed, std::vector<int>{1});
    EXPECT_EQ(panel_->bitRateSelector()->GetValue(), "1 Mbit/s");

    pickBitRate("250 kbit/s");
    // The connection value is a code, not a rate: 250 kbit/s is stored as 6.
    EXPECT_EQ(stored<uint8_t>(1, VID_CONNECTION), 6);
    EXPECT_EQ(lastStep(), "Set baud rate to 250 kbit/s on Port 2");
    EXPECT_EQ(history.position(), 1);

    tickTermination();
    EXPECT_EQ(stored<uint8_t>(1, VID_CAN_LOAD_ENABLED), 1);
    EXPECT_EQ(lastStep(), "Set termination resistor = true on Port 2");
    EXPECT_EQ(history.position(), 2);

    // Undo runs backwards, so the termination goes first and the bit rate second. refresh() is
    // called after each one to bring the controls up to date before they are read.
    history.undo();
    zarn::test::drainEvents();
    panel_->refresh();
    EXPECT_FALSE(panel_->terminationBox()->GetValue());
    history.undo();
    panel_->refresh();
    EXPECT_EQ(panel_->bitRateSelector()->GetValue(), "1 Mbit/s");
    EXPECT_EQ(stored<uint8_t>(0, VID_CONNECTION), 4) << "the other port is untouched";
    panel_->portChanged.disconnectReceiver(&receiver);
}

TEST_F(CanPortPanelTest, TypedDataRatesCountAndWordsAreRefused)
{
    struct Case {
        const char* typed;
        uint32_t written;
        bool refused;
    };
    // A bare number is taken as bit/s, "2.5 mbit/s" becomes 2500000, and "Disable CAN-FD" writes
    // 0. Words, negative numbers and 1e20, which is above 4294967295, are refused. Each accepted
    // row differs from the rate before it, so it always makes a new step.
    const Case cases[] = {{"2.5 mbit/s", 2500000, false}, {"800 kbit/s", 800000, false},
                          {"750000 bit/s", 750000, false}, {"1234", 1234, false},
                          {"2 Mbit/s", 2000000, false},    {"Disable CAN-FD", 0, false},
                          {"fast", 0, true},               {"-5", 0, true},
                          {"1e20", 0, true}};
    open(21);
    // Differs from the first typed rate, so that the first row is a real change too.
    port(0)->insertValueT<uint32_t>(VID_CANFD_DATA_BIT_RATE, 4000000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        reports.clear();
        // Taken before typing, so a refusal can be shown to leave both the history and the stored
        // rate as they were.
        const auto before = history.position();
        const uint32_t previous = stored<uint32_t>(0, VID_CANFD_DATA_BIT_RATE);
        typeDataRate(c.typed);
        if (c.refused) {
            EXPECT_EQ(reports, std::vector<std::string>{
                                   "The data bit rate must be a number of bit/s from 0 to 4294967295."});
            EXPECT_EQ(history.position(), before);
            EXPECT_EQ(stored<uint32_t>(0, VID_CANFD_DATA_BIT_RATE), previous);
        } else {
            EXPECT_TRUE(reports.empty());
            EXPECT_EQ(stored<uint32_t>(0, VID_CANFD_DATA_BIT_RATE), c.written);
            // The label repeats the text as typed, not the number it was read as.
            EXPECT_EQ(lastStep(), std::string("Set data bit rate to ") + c.typed + " on Port 1");
        }
    }
}

TEST_F(CanPortPanelTest, WarningAndKindFollowTheRates)
{
    struct Case {
        uint16_t displayType;
        uint8_t code;
        uint32_t data;
        bool obdii;
        bool warning;
        can::CanPortKind kind;
    };
    // The warning shows when a data rate above 0 is lower than the bit rate: 500000 warns at 1
    // Mbit/s but not at 500 kbit/s, where they are equal. Code 255 gives no warning even at 1000.
    // Display type 8 stays classic although a data rate is stored, and OBD-II wins over FD.
    const Case cases[] = {
        {21, 2, 500000, false, true, can::kCanPortFd},   {21, 4, 500000, false, false, can::kCanPortFd},
        {21, 2, 0, false, false, can::kCanPortClassic},  {21, 4, 2000000, false, false, can::kCanPortFd},
        {8, 4, 2000000, false, false, can::kCanPortClassic}, {21, 4, 2000000, true, false, can::kCanPortObdii},
        {21, 255, 1000, false, false, can::kCanPortFd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.displayType) + " " + std::to_string(c.code) + " " + std::to_string(c.data));
        open(c.displayType);
        port(0)->insertValueT<uint8_t>(VID_CONNECTION, c.code);
        port(0)->insertValueT<uint32_t>(VID_CANFD_DATA_BIT_RATE, c.data);
        // The presence of the value makes the port an OBD-II one; the 0 stored in it does not
        // matter.
        if (c.obdii)
            port(0)->insertValueT<uint8_t>(VID_OBDII_PID, 0);
        // The panel follows the setup on its next idle update.
        wxUpdateUIEvent update(panel_->GetId());
        update.SetEventObject(panel_);
        // Sends the idle update by hand, so the check does not depend on when the event loop next
        // falls idle.
        panel_->GetEventHandler()->ProcessEvent(update);
        EXPECT_EQ(panel_->warningIcon()->IsShown(), c.warning);
        EXPECT_EQ(panel_->portKind(), c.kind);
    }
}

// The panel's own question in a real box, answered with the button pressed.
TEST_F(CanPortPanelTest, TerminationOnAnObdiiPortAsksFirst)
{
    const std::string question =
        "It is not recommended to enable the termination resistor on OBDII connections. Enable anyway?";
    struct Case {
        const char* what;
        bool dark;
        std::vector<int> answers;  // empty: boxes are suppressed
        bool written;
    };
    // In every case the box is ticked once. Suppressed boxes end like a No: nothing is written and
    // the tick is taken back.
    for (const Case& c : {Case{"No", false, {wxID_NO}, false}, Case{"Yes", false, {wxID_YES}, true},
                          Case{"Yes, dark", true, {wxID_YES}, true}, Case{"No, dark", true, {wxID_NO}, false},
                          Case{"suppressed", false, {}, false}}) {
        SCOPED_TRACE(c.what);
        const zarn::test::ScopedTheme theme(c.dark);
        open(21);
        port(0)->insertValueT<uint8_t>(VID_OBDII_PID, 0);
        const auto before = history.position();
        const bool suppressed = c.answers.empty();
        {
            zarn::test::MessageBoxAnswers boxes(c.answers);
            // The suppression is a counter shared by the whole program, so it must be lowered
            // again, or later cases would see no boxes either. A failed assertion in
            // tickTermination() still comes back here, so the pair stays balanced.
            if (suppressed)
                ++zarn::gui::wx::messageBoxSuppressCount();
            tickTermination();
            if (suppressed)
                --zarn::gui::wx::messageBoxSuppressCount();
            if (suppressed)
                EXPECT_EQ(zarn::toUtf8(zarn::gui::wx::msgbox::automationLastError()), question);
            else
                EXPECT_EQ(boxes.texts, std::vector<std::string>{question});
        }
        EXPECT_EQ(panel_->terminationBox()->GetValue(), c.written);
        // After a No the value must be absent, not stored as 0.
        EXPECT_EQ(port(0)->hasValue(VID_CAN_LOAD_ENABLED), c.written);
        if (c.written) {
            EXPECT_EQ(stored<uint8_t>(0, VID_CAN_LOAD_ENABLED), 1);
        }
        EXPECT_EQ(history.position(), before + (c.written ? 1 : 0));
    }
    // Not in OBD-II mode: no question.
    open(21);
    {
        zarn::test::MessageBoxAnswers none({});
        tickTermination();
    }
    EXPECT_EQ(stored<uint8_t>(0, VID_CAN_LOAD_ENABLED), 1);
}

TEST_F(CanPortPanelTest, PicturesInBothThemes)
{
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        open(21);
        // 250 kbit/s lies below port 0's bit rate of 500 kbit/s, so the warning icon is part of
        // the picture.
        port(0)->insertValueT<uint32_t>(VID_CANFD_DATA_BIT_RATE, 250000);
        panel_->refresh();
        frame_->Layout();
        frame_->Refresh();
        frame_->Update();
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*panel_); }));
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(*panel_, dark ? "CanPortPanel-dark" : "CanPortPanel-light"));
    }
}

} // namespace
