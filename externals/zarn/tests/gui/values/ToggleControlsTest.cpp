#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/hyperlink.h>
#include <wx/panel.h>
#include <wx/tglbtn.h>
#include <wx/uiaction.h>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/text/ButtonEdit.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/gui/wx/values/Hyperlink.h"
#include "zarn/gui/wx/values/RadioButton.h"
#include "zarn/gui/wx/values/ToggleButton.h"

#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

class ToggleControlsTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "toggles", test::inputAreaFor(wxSize(360, 260)), wxSize(360, 260));
        panel_ = new wxPanel(frame_);
    }
    void TearDown() override
    {
        frame_->Destroy();
        App::instance()->setDarkTheme(0);
        wxTheApp->ProcessIdle();
    }

    void show() { ASSERT_TRUE(test::activate(*frame_)); }
    // A left click in the middle of the window, waited for until it arrived.
    void click(wxWindow& window)
    {
        wxUIActionSimulator sim;
        const wxRect rect = window.GetScreenRect();
        ASSERT_TRUE(test::movePointer(sim, wxPoint(rect.x + 8, rect.y + rect.height / 2)));
        test::InputArrivals arrivals;
        sim.MouseDown();
        ASSERT_TRUE(arrivals.release(sim));
        test::drainEvents();
    }
    void record(const std::string& what) { events_.push_back(what); }
    std::vector<std::string> take() { return std::exchange(events_, {}); }
    using Events = std::vector<std::string>;

    test::UiInputLock inputLock_;
    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    Events events_;
};

std::string yesNo(bool on)
{
    return on ? "true" : "false";
}

TEST_F(ToggleControlsTest, CheckBoxProgramChangesAnnounceOnlyRealChanges)
{
    auto* box = new CheckBox(panel_, u"Three", wxCHK_3STATE);
    EXPECT_EQ(box->GetName(), "check");
    box->clicked.connect([this](bool on) { record("clicked " + yesNo(on)); });
    box->changed.connect([this](bool on) { record("changed " + yesNo(on)); });
    struct Case {
        wxCheckBoxState state;
        Events expected;
    };
    const Case cases[] = {
        {wxCHK_UNCHECKED, {}},
        {wxCHK_CHECKED, {"changed true"}},
        {wxCHK_CHECKED, {}},
        {wxCHK_UNDETERMINED, {"changed false"}},
        {wxCHK_UNDETERMINED, {}},
        {wxCHK_UNCHECKED, {"changed false"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.state));
        box->Set3StateValue(c.state);
        EXPECT_EQ(box->Get3StateValue(), c.state);
        EXPECT_EQ(take(), c.expected);
    }
    box->SetValue(true);
    EXPECT_EQ(take(), Events{"changed true"});
    box->SetValue(true);
    EXPECT_TRUE(take().empty());
}

TEST_F(ToggleControlsTest, CheckBoxUserClickIsClickedOnly)
{
    auto* box = new CheckBox(panel_, u"Click me");
    box->SetSize(wxRect(20, 20, 160, 30));
    box->clicked.connect([this](bool on) { record("clicked " + yesNo(on)); });
    box->changed.connect([this](bool on) { record("changed " + yesNo(on)); });
    show();
    click(*box);
    ASSERT_TRUE(test::waitUntil([&] { return !events_.empty(); }));
    EXPECT_EQ(take(), Events{"clicked true"});
    EXPECT_TRUE(box->GetValue());
    EXPECT_TRUE(test::saveControlPng(*box, "check-box-checked"));

    // A three-state box the user may set to the third state cycles through it.
    auto* three = new CheckBox(panel_, u"Three states", wxCHK_3STATE | wxCHK_ALLOW_3RD_STATE_FOR_USER);
    three->SetSize(wxRect(20, 70, 160, 30));
    three->clicked.connect([this](bool on) { record("three clicked " + yesNo(on)); });
    three->changed.connect([this](bool on) { record("three changed " + yesNo(on)); });
    test::drainEvents();
    click(*three);
    ASSERT_TRUE(test::waitUntil([&] { return !events_.empty(); }));
    EXPECT_EQ(take(), Events{"three clicked true"});
    EXPECT_EQ(three->Get3StateValue(), wxCHK_CHECKED);
}

TEST_F(ToggleControlsTest, RadioButtonsKeepUserAndProgramApart)
{
    auto* first = new RadioButton(panel_, u"First", wxRB_GROUP);
    auto* second = new RadioButton(panel_, u"Second");
    EXPECT_EQ(first->GetName(), "radioButton");
    first->SetSize(wxRect(20, 20, 160, 30));
    second->SetSize(wxRect(20, 60, 160, 30));
    second->clicked.connect([this] { record("clicked"); });
    second->toggled.connect([this](bool on) { record("toggled " + yesNo(on)); });
    second->changed.connect([this](bool on) { record("changed " + yesNo(on)); });

    second->SetValue(false);
    EXPECT_TRUE(take().empty());
    second->SetValue(true);
    EXPECT_EQ(take(), Events{"changed true"});
    first->SetValue(true);
    EXPECT_FALSE(second->GetValue());
    take();

    show();
    click(*second);
    ASSERT_TRUE(test::waitUntil([&] { return events_.size() >= 2; }));
    EXPECT_EQ(take(), (Events{"clicked", "toggled true"}));
    EXPECT_TRUE(second->Enable(false));
    EXPECT_FALSE(second->Enable(false));
    EXPECT_TRUE(test::saveControlPng(*panel_, "radio-buttons"));
}

// The theme's button text holds in every state under GTK: a disabled radio
// button greys its label, itself or under a disabled parent, in both themes,
// and takes the theme's text back once enabled.
TEST_F(ToggleControlsTest, ADisabledRadioButtonGreysItsLabel)
{
    for (const bool dark : {false, true}) {
        const test::ScopedTheme theme(dark);
        auto* holder = new wxPanel(panel_);
        auto* radio = new RadioButton(holder, u"Count Down");
        const wxColour text = radio->GetForegroundColour();
        const wxColour grey = systemColour(SystemColour::GreyText);
        ASSERT_NE(text, grey);
        radio->Enable(false);
        EXPECT_EQ(radio->GetForegroundColour(), grey) << (dark ? "dark" : "light");
        radio->Enable(true);
        EXPECT_EQ(radio->GetForegroundColour(), text);
        holder->Enable(false);
        EXPECT_FALSE(radio->IsEnabled());
        EXPECT_EQ(radio->GetForegroundColour(), grey) << "under a disabled parent";
        holder->Enable(true);
        EXPECT_EQ(radio->GetForegroundColour(), text);
        holder->Destroy();
    }
}

TEST_F(ToggleControlsTest, ToggleButtonClickAnnouncesValueThenEventThenClick)
{
    auto* button = new ToggleButton(panel_, wxID_ANY, u"Toggle");
    button->SetSize(wxRect(20, 20, 120, 36));
    button->valueChanged.connect([this](bool on) { record("valueChanged " + yesNo(on)); });
    button->toggled.connect([this](bool on) { record("toggled " + yesNo(on)); });
    panel_->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent& e) { record("event " + std::to_string(e.GetInt())); });
    int plainButtonEvents = 0;
    panel_->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++plainButtonEvents; });
    show();
    click(*button);
    ASSERT_TRUE(test::waitUntil([&] { return events_.size() >= 3; }));
    EXPECT_EQ(take(), (Events{"valueChanged true", "event 1", "toggled true"}));
    EXPECT_TRUE(button->GetValue());
    EXPECT_TRUE(button->isPushed());
    EXPECT_EQ(plainButtonEvents, 0);
    EXPECT_TRUE(test::saveControlPng(*button, "toggle-button-on"));
    click(*button);
    ASSERT_TRUE(test::waitUntil([&] { return events_.size() >= 3; }));
    EXPECT_EQ(take(), (Events{"valueChanged false", "event 0", "toggled false"}));
}

TEST_F(ToggleControlsTest, ToggleButtonProgramChangesAnnounceValueOnly)
{
    auto* button = new ToggleButton(panel_, wxID_ANY, u"Toggle");
    button->valueChanged.connect([this](bool on) { record("valueChanged " + yesNo(on)); });
    button->toggled.connect([this](bool on) { record("toggled " + yesNo(on)); });
    button->SetValue(true);
    EXPECT_EQ(take(), Events{"valueChanged true"});
    button->SetValue(true);
    EXPECT_TRUE(take().empty());

    // A command event from the program carries the value in its integer.
    wxCommandEvent command(wxEVT_TOGGLEBUTTON, button->GetId());
    command.SetEventObject(button);
    command.SetInt(0);
    button->Command(command);
    EXPECT_FALSE(button->GetValue());
    EXPECT_EQ(take(), Events{"valueChanged false"});

    // So does an update-UI handler that sets the check state.
    button->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Check(true); });
    button->UpdateWindowUI();
    EXPECT_TRUE(button->GetValue());
    EXPECT_EQ(take(), Events{"valueChanged true"});
}

TEST_F(ToggleControlsTest, HyperlinkWithoutSlotsLetsTheLinkOpen)
{
    auto* link = new Hyperlink(panel_, u"Open the page");
    EXPECT_EQ(link->GetName(), "hyperlink");
    EXPECT_EQ(link->GetId(), 0);
    EXPECT_EQ(link->GetNormalColour(), wxColour(0, 74, 255));
    EXPECT_EQ(link->GetHoverColour(), wxColour(0, 74, 255));
    EXPECT_EQ(link->GetVisitedColour(), wxColour(170, 0, 0));
    link->SetPosition(wxPoint(20, 20));
    int reachedParent = 0;
    // The toolkit opens the URL when nobody handles the event; the panel
    // stands in for that default here.
    panel_->Bind(wxEVT_HYPERLINK, [&](wxHyperlinkEvent&) { ++reachedParent; });
    show();
    click(*link);
    ASSERT_TRUE(test::waitUntil([&] { return reachedParent > 0; }));
    EXPECT_TRUE(test::saveControlPng(*link, "hyperlink"));

    // Another link, so that the second click is no double click of the first.
    auto* handled = new Hyperlink(panel_, u"Handled here");
    handled->SetPosition(wxPoint(20, 80));
    int clicks = 0;
    handled->clicked.connect([&] { ++clicks; });
    test::drainEvents();
    click(*handled);
    ASSERT_TRUE(test::waitUntil([&] { return clicks > 0; }));
    EXPECT_EQ(reachedParent, 1);
}

TEST_F(ToggleControlsTest, HyperlinkTakesLighterColoursInTheDarkTheme)
{
    const test::ScopedTheme dark(true);
    ASSERT_TRUE(isDarkTheme());
    auto* link = new Hyperlink(panel_, u"Dark");
    EXPECT_EQ(link->GetNormalColour(), wxColour(122, 192, 255));
    EXPECT_EQ(link->GetHoverColour(), wxColour(122, 192, 255));
    EXPECT_EQ(link->GetVisitedColour(), wxColour(241, 241, 241));
}

// Each control goes with its parent: its guard turns invalid and its signals
// let go of every slot, with whatever the slots hold.
TEST_F(ToggleControlsTest, DestroyedControlsReleaseTheirGuardAndSlots)
{
    struct Case {
        const char* name;
        std::function<GuardedObject*(wxWindow*, const std::shared_ptr<int>&)> make;
    };
    const Case cases[] = {
        {"check box",
         [](wxWindow* parent, const std::shared_ptr<int>& held) {
             auto* box = new CheckBox(parent, u"box");
             box->clicked.connect([held](bool) {});
             box->changed.connect([held](bool) {});
             return static_cast<GuardedObject*>(box);
         }},
        {"radio button",
         [](wxWindow* parent, const std::shared_ptr<int>& held) {
             auto* radio = new RadioButton(parent, u"radio");
             radio->clicked.connect([held] {});
             radio->toggled.connect([held](bool) {});
             radio->changed.connect([held](bool) {});
             return static_cast<GuardedObject*>(radio);
         }},
        {"toggle button",
         [](wxWindow* parent, const std::shared_ptr<int>& held) {
             auto* toggle = new ToggleButton(parent, wxID_ANY, u"toggle");
             toggle->toggled.connect([held](bool) {});
             toggle->valueChanged.connect([held](bool) {});
             return static_cast<GuardedObject*>(toggle);
         }},
        {"hyperlink",
         [](wxWindow* parent, const std::shared_ptr<int>& held) {
             auto* link = new Hyperlink(parent, u"link");
             link->clicked.connect([held] {});
             return static_cast<GuardedObject*>(link);
         }},
        {"button edit",
         [](wxWindow* parent, const std::shared_ptr<int>&) {
             return static_cast<GuardedObject*>(new ButtonEdit(parent, u"text", u"..."));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* parent = new wxPanel(panel_);
        auto held = std::make_shared<int>(0);
        GuardedPtr<GuardedObject> control(c.make(parent, held));
        EXPECT_TRUE(control.isValid());
        parent->Destroy();
        EXPECT_FALSE(control.isValid());
        EXPECT_EQ(held.use_count(), 1) << "every slot is gone";
    }
}

} // namespace
