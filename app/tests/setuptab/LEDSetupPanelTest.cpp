// The LEDs page: the page and switch each LED layout gives, the switch as one
// step that moves only the enabled flags, brightness as the display has it,
// the levels of either LED setup, the shift-light defaults and calculation,
// the form of one or several selected LEDs, and the editing commands that
// reach only the rules page.

#include "SetupTabTestSupport.h"

#include <cmath>
#include <functional>
#include <optional>

#include <wx/textctrl.h>

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/LEDSetup.h>
#include <channels/pickers/ChannelPicker.h>

#include <leds/model/LEDModel.h>
#include <leds/view/LEDSwatches.h>

#include <setup/displays/DisplayTypeInfo.h>

#include "setuptab/LEDRulesSetup.h"
#include "setuptab/LEDSetupPanel.h"
#include "setuptab/SetupTab.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/combo/ModelComboBox.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/grid/AbstractTreeGrid.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/properties/PropertyForm.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/gui/wx/text/IntEdit.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/gui/wx/values/SpinBox.h"
#include "zarn/property/PropertyModel.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"

namespace {

using namespace setuptab_test;
using vantic::setuptab::LEDSetupPanel;

// Both LED setups, a brightness channel; only the plain one; only the rules.
constexpr uint16_t kBothSetupsDisplay = 21;
constexpr uint16_t kPlainLedsDisplay = 12;
constexpr uint16_t kRulesOnlyDisplay = 24;

// A number the table does not know need not be taken over: the layout test compares info.type with
// the number it asked for before it counts the result as a display.
DisplayTypeInfo infoOf(uint16_t type)
{
    DisplayTypeInfo info;
    info.setType(type);
    return info;
}

// The first display type with colour LEDs that passes the test.
std::optional<uint16_t> findDisplay(const std::function<bool(const DisplayTypeInfo&)>& test)
{
    // Numbers are tried upwards from 1 to 63, so the lowest match wins and repeated runs use the
    // same display.
    for (uint16_t type = 1; type < 64; ++type) {
        const DisplayTypeInfo info = infoOf(type);
        // The leds pointer is checked before the test runs, so a predicate handed to this function
        // may dereference i.leds without a check of its own.
        if (info.leds && !info.leds->monochrome && test(info))
            return type;
    }
    // No match is not a failure here. The caller decides: it asserts when the kind must exist and
    // skips its checks when it may be absent.
    return std::nullopt;
}

// Holds one panel inside the base class's frame and the setup currently attached to it. Tests call
// attach() to bring in a new setup, change it through the model or the controls, and compare the
// panel, the setup and history_. Changes made behind the panel's back, including undo, are
// followed by refreshNow() before the controls are read.
class LEDSetupPanelTest : public SetupTabWindowTest {
protected:
    void SetUp() override
    {
        SetupTabWindowTest::SetUp();
        // The LED editors are installed before the panel is built, so that the panel and its grid
        // find them from the start.
        leds::installLEDModelEditors();
        panel_ = place(new LEDSetupPanel(frame_));
    }
    void TearDown() override
    {
        // The panel lets go of the setup before the fixture drops its own pointer. The two hooks
        // reset below are set through free functions, so they would otherwise stay in place for
        // later tests.
        panel_->setSetup(nullptr);
        setup_.reset();
        leds::setLEDColourEditor({});
        leds::setLEDSwatchPainter({});
        SetupTabWindowTest::TearDown();
    }

    void attach(uint16_t type)
    {
        // The old setup is detached first, so the panel is never attached to one while setup_
        // moves on to the next. This matters to tests that attach several displays in a row.
        panel_->setSetup(nullptr);
        history_.clear();
        setup_ = newSetup(type);
        panel_->setSetup(setup_);
        // Cleared a second time, so that a test counts only the entries it makes after this call.
        history_.clear();
    }
    // The cast is to a reference: a setup whose LED part is of another class throws std::bad_cast
    // instead of yielding null.
    channels::LEDSetup& ledSetup() const { return dynamic_cast<channels::LEDSetup&>(setup_->ledSetup()); }
    // The result can be null when the setup has no item of that kind, so tests assert it before
    // use; enabledOf() accepts null.
    zarn::RCPtr<SetupItem> gauge(uint16_t kind) const { return ledSetup().setupTypeItem(kind); }
    // Returns the stored flag, or -1 when the item is null or holds no flag. A missing flag
    // therefore never passes for a switched-off gauge, which reads 0.
    static int enabledOf(const zarn::RCPtr<SetupItem>& item)
    {
        uint8_t enabled = 0;
        return item && item->getValueTP<uint8_t>(VID_ENABLED, &enabled) ? enabled : -1;
    }
    // The item's values and groups, the enabled flag left out.
    static std::string shapeOf(const zarn::RCPtr<SetupItem>& item)
    {
        std::vector<uint16_t> vids;
        item->valueList(vids);
        // The text is the group count, then one id=hash pair for each value, as in
        // "2:7=123,9=456,". Two equal texts mean that no value was added, removed, reordered or
        // changed. Groups are only counted, not looked into. The item must not be null.
        std::string shape = std::to_string(item->groupCount()) + ":";
        for (const uint16_t vid : vids)
            if (vid != VID_ENABLED)
                shape += std::to_string(vid) + "=" + std::to_string(item->valueHash(vid)) + ",";
        return shape;
    }
    // Ticks or unticks the box as a click does.
    void click(bool ticked)
    {
        // Setting a wx check box from code sends no wxEVT_CHECKBOX, so the event is built and sent
        // by hand. The box is set first, so a handler that reads the box and one that reads the
        // event see the same state.
        gw::CheckBox& box = *panel_->ruleBasedCheckBox();
        box.SetValue(ticked);
        wxCommandEvent event(wxEVT_CHECKBOX, box.GetId());
        event.SetEventObject(&box);
        event.SetInt(ticked ? 1 : 0);
        box.ProcessWindowEvent(event);
    }
    // Both ends are included: (0, 0) selects one LED and (0, 1) selects two.
    void selectRows(int first, int last)
    {
        panel_->grid()->setBaseSelection(zarn::ModelSelection(zarn::ModelIndex(first, 0), zarn::ModelIndex(last, 0)));
    }
    void refreshNow()
    {
        // The second call does not depend on the dirty mark, so the controls are read again in
        // either case.
        panel_->refreshIfDirty();
        panel_->refresh();
    }

    // Created by SetUp() as a child of the frame, which owns it as wx parents do; the fixture
    // never deletes it.
    LEDSetupPanel* panel_ = nullptr;
    std::shared_ptr<SetupModel> setup_;
};

TEST_F(LEDSetupPanelTest, EachLayoutGivesItsPageAndSwitch)
{
    struct Case {
        uint16_t display;
        bool switchShown;
        // Where the switch is shown this is also an input: it picks the gauge type that is made
        // active before the checks. Where it is hidden it is only the expected state.
        bool ticked;
        bool rulesPage;
    };
    // A new setup of both kinds starts with the rules gauge's own flag.
    const Case cases[] = {
        {kBothSetupsDisplay, true, false, false},
        {kBothSetupsDisplay, true, true, true},
        {kPlainLedsDisplay, false, false, false},
        {kRulesOnlyDisplay, false, true, true},
    };
    for (const Case& c : cases) {
        attach(c.display);
        // Displays without the switch go straight to the checks, so for them attaching alone must
        // choose the right page and tick.
        if (c.switchShown) {
            ledSetup().changeSetupType(c.ticked ? ledSetup().description().rulesGaugeType
                                                : ledSetup().description().ledGaugeType);
            // Drops the step made by changing the type, so the count checked at the end of the
            // pass covers the refresh and not this preparation.
            history_.clear();
            refreshNow();
        }
        EXPECT_EQ(panel_->ruleBasedCheckBox()->IsShown(), c.switchShown) << c.display;
        EXPECT_EQ(panel_->ruleBasedCheckBox()->GetValue(), c.ticked) << c.display;
        // The two pages are of different classes, and the cast gives both arms of the conditional
        // a common pointer type.
        EXPECT_EQ(panel_->currentPage(), c.rulesPage ? static_cast<wxWindow*>(panel_->rulesPage()) : panel_->listPage())
            << c.display;
        ASSERT_TRUE(panel_->ledModel()) << c.display;
        // The grid is as high as its LEDs and two more rows.
        const int rows = panel_->ledModel()->rowCount(zarn::ModelIndex::invalid());
        // With 10 LEDs and a default row size of 20, for example, the minimum height must be (10 +
        // 2) * 20 = 240.
        EXPECT_EQ(panel_->grid()->GetMinSize().y,
                  (rows + 2) * static_cast<int>(panel_->grid()->rowAxis().defaultSize()))
            << c.display;
        // Attaching made no step.
        EXPECT_EQ(history_.entryCount(), 0u) << c.display;
    }
    // The Setup tab gives the page every setup: one without an LED bar too.
    bool withoutLeds = false;
    // Stops at the first display found without LEDs. Comparing info.type with the number leaves
    // out numbers that name no display, since those have no LEDs either.
    for (uint16_t type = 1; type < 64 && !withoutLeds; ++type)
        if (const DisplayTypeInfo info = infoOf(type); !info.leds && info.type == type) {
            withoutLeds = true;
            setup_ = newSetup(type);
            EXPECT_TRUE(panel_->attachSetup(setup_)) << type;
            // The model must exist even without LEDs and simply have no rows; code that asks the
            // panel for its model then needs no special case for such displays.
            ASSERT_TRUE(panel_->ledModel()) << type;
            EXPECT_EQ(panel_->ledModel()->rowCount(zarn::ModelIndex::invalid()), 0) << type;
        }
    EXPECT_TRUE(withoutLeds);
    EXPECT_EQ(gw::queryHelpId(panel_->grid()), "LEDSetupPanel/ledsGrid");
    EXPECT_EQ(gw::queryHelpId(panel_->rulesPage()), "LEDSetupPanel/ledRulesSetup");
    EXPECT_EQ(gw::queryHelpId(panel_->brightnessPicker()), "LEDSetupPanel/brightnessChannel");
}

// Follows the flags of both gauges through two clicks and two undos. The shape texts taken
// beforehand leave out the enabled flag, so they must come out equal however often the switch is
// moved.
TEST_F(LEDSetupPanelTest, TheSwitchIsOneStepThatMovesOnlyTheEnabledFlags)
{
    attach(kBothSetupsDisplay);
    const LEDLayout& layout = ledSetup().description();
    const zarn::RCPtr<SetupItem> plain = gauge(layout.ledGaugeType);
    const zarn::RCPtr<SetupItem> rules = gauge(layout.rulesGaugeType);
    ASSERT_TRUE(plain);
    ASSERT_TRUE(rules);
    const std::string plainShape = shapeOf(plain);
    const std::string rulesShape = shapeOf(rules);
    // Starts from the plain gauge, so that the first click is a real change and has a step to
    // record.
    ledSetup().changeSetupType(layout.ledGaugeType);
    refreshNow();
    history_.clear();
    // The starting flags are recorded instead of assumed: a gauge without a flag gives -1, and the
    // last undo must bring back exactly that.
    const int plainBefore = enabledOf(plain);
    const int rulesBefore = enabledOf(rules);

    click(true);
    EXPECT_EQ(enabledOf(rules), 1);
    EXPECT_EQ(enabledOf(plain), 0);
    EXPECT_EQ(panel_->currentPage(), panel_->rulesPage());
    // Two flags changed but there is one entry, so a single undo takes both back together.
    ASSERT_EQ(history_.entryCount(), 1u);
    EXPECT_EQ(entryText(0), zarn::String(u"Use Rule Based LED Setup"));

    click(false);
    EXPECT_EQ(enabledOf(rules), 0);
    EXPECT_EQ(enabledOf(plain), 1);
    EXPECT_EQ(panel_->currentPage(), panel_->listPage());
    ASSERT_EQ(history_.entryCount(), 2u);
    EXPECT_EQ(entryText(1), zarn::String(u"Use Non-Rule Based LED Setup"));
    // Both setups keep what they hold.
    EXPECT_EQ(shapeOf(plain), plainShape);
    EXPECT_EQ(shapeOf(rules), rulesShape);

    // Undo runs backwards: the first call reverts the second click and leaves the rules gauge on,
    // the second reverts the first click.
    history_.undo();
    EXPECT_EQ(enabledOf(rules), 1);
    EXPECT_EQ(enabledOf(plain), 0);
    history_.undo();
    EXPECT_EQ(enabledOf(rules), rulesBefore);
    EXPECT_EQ(enabledOf(plain), plainBefore);
    // The flags are already back in the setup; the box and the page are checked after the panel
    // has read them again.
    refreshNow();
    EXPECT_FALSE(panel_->ruleBasedCheckBox()->GetValue());
    EXPECT_EQ(panel_->currentPage(), panel_->listPage());
}

TEST_F(LEDSetupPanelTest, BrightnessIsShownAsTheDisplayHasIt)
{
    struct Case {
        const char* what;
        // Chooses the display by its properties, so the test is not tied to particular type
        // numbers.
        std::function<bool(const DisplayTypeInfo&)> pick;
        bool channel;
        bool levels;
        bool enabled;
    };
    const Case cases[] = {
        {"a brightness channel", [](const DisplayTypeInfo& i) { return i.usesBrightnessChannel(); }, true, false, true},
        {"fixed levels with night mode",
         [](const DisplayTypeInfo& i) { return i.variableLEDBrightnessRID == 0 && i.hasNightMode; }, false, true, false},
        {"neither", [](const DisplayTypeInfo& i) { return i.variableLEDBrightnessRID == 0 && !i.hasNightMode; }, false,
         false, false},
    };
    for (const Case& c : cases) {
        // findDisplay() passes only displays with colour LEDs, so a kind that exists solely on
        // monochrome displays counts as not found.
        const std::optional<uint16_t> display = findDisplay(c.pick);
        if (!display) {
            // Not every kind has a display model; the others must.
            EXPECT_STRNE(c.what, "a brightness channel");
            // Comparing the name with itself is how the failure is raised: a missing display of
            // either named kind fails the test, while the night-mode kind is skipped quietly.
            EXPECT_STRNE(c.what, "neither");
            continue;
        }
        attach(*display);
        EXPECT_EQ(panel_->brightnessChannelLabel()->IsShown(), c.channel) << c.what;
        EXPECT_EQ(panel_->brightnessChannelLabel()->GetLabel(), "Channel [%]") << c.what;
        EXPECT_EQ(panel_->brightnessPicker()->IsShown(), c.channel) << c.what;
        EXPECT_EQ(panel_->minimumSpinBox()->IsShown(), c.levels) << c.what;
        EXPECT_EQ(panel_->maximumLabel()->IsShown(), c.levels) << c.what;
        // The divider belongs to whichever brightness controls are there, so it disappears only
        // when both the channel and the levels are hidden.
        EXPECT_EQ(panel_->brightnessDivider()->IsShown(), c.channel || c.levels) << c.what;
        EXPECT_EQ(panel_->brightnessPicker()->IsEnabled(), c.enabled) << c.what;
        // Shown and enabled are separate states: in the night-mode case the levels are visible but
        // cannot be edited.
        EXPECT_EQ(panel_->maximumSpinBox()->IsEnabled(), c.enabled) << c.what;
    }
}

TEST_F(LEDSetupPanelTest, LevelsAreThoseOfTheSetupInUseAndWrittenToBoth)
{
    attach(kBothSetupsDisplay);
    const LEDLayout& layout = ledSetup().description();
    const zarn::RCPtr<SetupItem> plain = gauge(layout.ledGaugeType);
    const zarn::RCPtr<SetupItem> rules = gauge(layout.rulesGaugeType);
    ASSERT_TRUE(plain && rules);
    ledSetup().changeSetupType(layout.ledGaugeType);
    {
        // The scope ends with this block, so the edits are closed before the panel is refreshed.
        const SetupUndoScope scope = SetupModel::UndoScope(*setup_, "Levels");
        plain->setValueT<double>(VID_MAX, 5.0);
        plain->setValueT<double>(VID_MIN, 2.0);
        // The two gauges get different levels, so that the spin boxes reveal which one they read.
        // 40.7 lies above the limit of 11, and the deleted minimum covers a value that is absent.
        rules->setValueT<double>(VID_MAX, 40.7);
        rules->deleteValue(VID_MIN);
    }
    refreshNow();
    EXPECT_EQ(panel_->maximumSpinBox()->value(), 5);
    EXPECT_EQ(panel_->minimumSpinBox()->value(), 2);
    // No refresh is called here: the click itself must load the levels of the gauge it switches
    // to.
    click(true);
    // The rules gauge's levels, clamped; a missing one reads 0.
    EXPECT_EQ(panel_->maximumSpinBox()->value(), 11);
    EXPECT_EQ(panel_->minimumSpinBox()->value(), 0);

    history_.clear();
    // The rules gauge is the active one now, yet the new maximum must reach the plain gauge too,
    // and both writes must share one entry.
    panel_->maximumSpinBox()->setValue(9);
    double plainMax = 0.0;
    double rulesMax = 0.0;
    ASSERT_TRUE(plain->getValueTP<double>(VID_MAX, &plainMax));
    ASSERT_TRUE(rules->getValueTP<double>(VID_MAX, &rulesMax));
    EXPECT_EQ(plainMax, 9.0);
    EXPECT_EQ(rulesMax, 9.0);
    ASSERT_EQ(history_.entryCount(), 1u);
    EXPECT_EQ(entryText(0), zarn::String(u"Set Brightness Max"));
    history_.undo();
    ASSERT_TRUE(rules->getValueTP<double>(VID_MAX, &rulesMax));
    // Undo returns 40.7 and not 11. Clamping applies to what the spin box shows, so merely
    // displaying the level has not overwritten the stored value.
    EXPECT_DOUBLE_EQ(rulesMax, 40.7);
}

TEST_F(LEDSetupPanelTest, ABrightnessChannelIsOneStepAndARefusedOneLeavesNone)
{
    attach(kBothSetupsDisplay);
    const uint16_t reference = setup_->displayTypeInfo().variableLEDBrightnessRID;
    // Zero means that the display has no brightness channel, and there would be no reference to
    // look for.
    ASSERT_NE(reference, 0);
    const zarn::RCPtr<SetupItem> manager = setup_->findEventManagerOutput();
    ASSERT_TRUE(manager);
    channels::ChannelPicker& picker = *panel_->brightnessPicker();
    ASSERT_TRUE(picker.channelModel());
    // Two channels are needed: one that is accepted and one that is refused.
    ASSERT_GT(picker.channelModel()->rowCount(), 1);

    const zarn::GuardedPtr<Channel> first = picker.channelModel()->item(0);
    picker.setChannel(first);
    ASSERT_TRUE(manager->getReference(reference));
    // Compares item addresses, so the reference must lead to the very item the picker shows and
    // not to an equal one.
    EXPECT_EQ(manager->getReference(reference).get(), picker.getChannelItemRef().get());
    ASSERT_EQ(history_.entryCount(), 1u);
    EXPECT_EQ(entryText(0), zarn::String(u"Set Brightness Channel"));

    // A channel whose name cannot key a reference: nothing stays of the step.
    const zarn::GuardedPtr<Channel> second = picker.channelModel()->item(1);
    const zarn::RCPtr<SetupItem> keyless = second->item();
    ASSERT_TRUE(keyless);
    {
        const SetupUndoScope scope = SetupModel::UndoScope(*setup_, "Nameless");
        keyless->deleteValue(VID_NAME);
    }
    history_.clear();
    // Taken after the name was deleted, so the comparison below covers only the refused pick.
    const uint64_t changes = setup_->changeCount();
    // Keeps the error from opening a message box that would wait for a user. The text is read from
    // the automation error instead, which is cleared first so that an older message cannot satisfy
    // the check. The count is lowered again right after the pick.
    ++gw::messageBoxSuppressCount();
    gw::msgbox::clearAutomationLastError();
    picker.setChannel(second);
    --gw::messageBoxSuppressCount();
    EXPECT_EQ(zarn::toUtf8(gw::msgbox::automationLastError()), zarn::toUtf8(zarn::String(zarn::translate(u"Could not create reference"))));
    EXPECT_EQ(history_.entryCount(), 0u);
    EXPECT_EQ(setup_->changeCount(), changes);
    // Both sides must fall back to the first channel: the reference held by the manager and the
    // picker's own display.
    EXPECT_EQ(manager->getReference(reference).get(), first->item().get());
    EXPECT_EQ(picker.getChannelItemRef().get(), first->item().get());
}

TEST_F(LEDSetupPanelTest, ShiftLightsStartAtTheDefaultsAndCalculateInOneStep)
{
    // Two shift lights are the least that can show an increment, as the test reads the limits of
    // the first and the second.
    const std::optional<uint16_t> display =
        findDisplay([](const DisplayTypeInfo& i) { return i.leds->shiftLights.size() >= 2 && i.leds->locked == 0; });
    ASSERT_TRUE(display);
    attach(*display);
    leds::LEDModel& model = *panel_->ledModel();
    ASSERT_TRUE(model.canCalculateShiftLights());
    EXPECT_TRUE(panel_->calculateButton()->IsShown());
    EXPECT_EQ(panel_->startEdit()->getValue(), 8000.0);
    EXPECT_EQ(panel_->incrementEdit()->getValue(), 100.0);

    // The thresholds are kept on the shift lights' channel.
    channels::ChannelPicker& source = *panel_->shiftLightPicker();
    ASSERT_TRUE(source.channelModel());
    ASSERT_GT(source.channelModel()->rowCount(), 0);
    // A channel is picked only if none is set. That pick can add a step of its own, which is why
    // the history is cleared before the calculation.
    if (!source.getChannel())
        source.setChannel(source.channelModel()->item(0));
    ASSERT_TRUE(model.shiftLightSource());
    history_.clear();
    panel_->startEdit()->setValue(6000.0);
    panel_->incrementEdit()->setValue(250.0);
    wxCommandEvent event(wxEVT_BUTTON, panel_->calculateButton()->GetId());
    event.SetEventObject(panel_->calculateButton());
    panel_->calculateButton()->ProcessWindowEvent(event);
    ASSERT_EQ(history_.entryCount(), 1u);
    EXPECT_EQ(entryText(0), zarn::String(u"Calculate shift lights"));
    const std::vector<uint8_t>& shift = ledSetup().description().shiftLights;
    // The first shift light gets the start value and the next one start plus increment: 6000, then
    // 6000 + 250 = 6250. The layout's list supplies the LED numbers, which need not begin at 0.
    EXPECT_EQ(model.shiftLightLimit(shift[0]), 6000.0);
    EXPECT_EQ(model.shiftLightLimit(shift[1]), 6250.0);

    // After a refresh the edits show layout LED 0's threshold and the step
    // to LED 1's, where they are numbers; otherwise they keep what they show.
    panel_->startEdit()->setValue(1.0);
    panel_->incrementEdit()->setValue(2.0);
    refreshNow();
    const double first = model.firstShiftLightLimit();
    const double step = model.shiftLightStep();
    // NaN stands for a limit that is not a number. It never compares equal, not even to itself, so
    // it is tested with isnan and the expected value becomes what the field showed before.
    EXPECT_EQ(panel_->startEdit()->getValue(), std::isnan(first) ? 1.0 : first);
    EXPECT_EQ(panel_->incrementEdit()->getValue(), std::isnan(step) ? 2.0 : step);
}

TEST_F(LEDSetupPanelTest, TheFlashRateShowsWhereTheLayoutKeepsOne)
{
    const std::optional<uint16_t> flashing = findDisplay([](const DisplayTypeInfo& i) { return i.leds->flashRateVid != 0; });
    const std::optional<uint16_t> steady = findDisplay([](const DisplayTypeInfo& i) { return i.leds->flashRateVid == 0; });
    ASSERT_TRUE(flashing);
    // A layout without a flash rate is optional here, while one with a rate is required above.
    if (steady) {
        attach(*steady);
        EXPECT_FALSE(panel_->flashRateEdit()->IsShown());
        EXPECT_FALSE(panel_->flashDivider()->IsShown());
    }
    attach(*flashing);
    EXPECT_TRUE(panel_->flashRateEdit()->IsShown());
    EXPECT_TRUE(panel_->flashDivider()->IsShown());
    EXPECT_EQ(panel_->flashRateEdit()->getValue(), panel_->ledModel()->flashRate());
    // A committed rate is one step; a refresh shows the stored one.
    panel_->flashRateEdit()->valueChanged.emit(750);
    EXPECT_EQ(panel_->ledModel()->flashRate(), 750);
    EXPECT_EQ(history_.entryCount(), 1u);
    history_.undo();
    refreshNow();
    EXPECT_EQ(panel_->flashRateEdit()->getValue(), panel_->ledModel()->flashRate());
    // Makes sure that the undo really moved the rate away from 750; otherwise the comparison above
    // could hold with nothing restored.
    EXPECT_NE(panel_->ledModel()->flashRate(), 750);
}

TEST_F(LEDSetupPanelTest, OneLedShowsItsFormAndSeveralShareOne)
{
    attach(kBothSetupsDisplay);
    leds::LEDModel& model = *panel_->ledModel();
    ASSERT_GE(model.rowCount(zarn::ModelIndex::invalid()), 2);
    EXPECT_EQ(panel_->form()->model(), nullptr);

    selectRows(0, 0);
    // The addresses are compared: for a single LED the form works on the model's own properties,
    // not on a copy.
    EXPECT_EQ(panel_->form()->model(), &model.defineProperties(model.item(0)));
    EXPECT_EQ(panel_->mergedProperties(), nullptr);
    const zarn::Property* page = model.defineProperties(model.item(0)).findByKey(u"led_properties");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->label(), u"LED Properties");
    // The LED's own name is shown in the form, not an empty row.
    zarn::test::drainEvents();
    const wxString name = zarn::gui::wx::toWx(model.item(0).label);
    // The lambda calls itself to walk down the child windows, so it needs a named std::function
    // captured by reference. It stops at the first text control that holds the name.
    std::function<bool(wxWindow*)> shows = [&](wxWindow* window) {
        if (auto* text = dynamic_cast<wxTextCtrl*>(window); text && text->GetValue() == name)
            return true;
        for (wxWindow* child : window->GetChildren())
            if (shows(child))
                return true;
        return false;
    };
    EXPECT_TRUE(shows(panel_->form())) << name;

    selectRows(0, 1);
    ASSERT_NE(panel_->mergedProperties(), nullptr);
    EXPECT_EQ(panel_->form()->model(), panel_->mergedProperties());
    // One edit of the shared form colours both LEDs.
    ASSERT_TRUE(model.isColourEditable(model.item(0)) && model.isColourEditable(model.item(1)));
    // The merged set exists only while several LEDs are selected, so the property is looked up
    // after the selection and used before the next one.
    zarn::Property* colour = panel_->mergedProperties()->findByKey(u"colour");
    ASSERT_NE(colour, nullptr);
    const uint16_t red = 1;
    // The property takes the colour by its name, so the name is fetched from the colour list
    // through the row that belongs to this colour number.
    colour->setValueText(model.colourModel()->item(model.colourRow(red).row()).name);
    EXPECT_EQ(model.colour(model.item(0)), red);
    EXPECT_EQ(model.colour(model.item(1)), red);

    selectRows(1, 1);
    EXPECT_EQ(panel_->form()->model(), &model.defineProperties(model.item(1)));
    // Going back to one LED must also drop the merged set, not merely stop showing it.
    EXPECT_EQ(panel_->mergedProperties(), nullptr);

    panel_->grid()->clearSelection();
    // Called directly, so the check does not depend on when the grid reports the cleared
    // selection.
    panel_->updatePropertyForm();
    EXPECT_EQ(panel_->form()->model(), nullptr);
}

// A colour picked in a row's cell editor is one step, and undo gives the old one back.
TEST_F(LEDSetupPanelTest, AColourPickedInTheGridIsOneStepThatUndoes)
{
    attach(kBothSetupsDisplay);
    leds::LEDModel& model = *panel_->ledModel();
    // The column is found by its translated heading, so the test survives a new column order. It
    // stays -1 if no heading matches, and the assertion then stops the test.
    int colourColumn = -1;
    for (int c = 0; c < model.columnCount(zarn::ModelIndex::invalid()); ++c)
        if (model.columnHeaderText(c, zarn::ModelIndex::invalid()) == zarn::translate(u"Colour").str())
            colourColumn = c;
    ASSERT_GE(colourColumn, 0);
    // Takes the first LED whose colour may be edited, as a fixed one would not open an editor.
    int row = -1;
    for (int r = 0; r < model.rowCount(zarn::ModelIndex::invalid()) && row < 0; ++r)
        if (model.isColourEditable(model.item(r)))
            row = r;
    ASSERT_GE(row, 0);
    const DisplayLED led = model.item(row);
    const uint16_t before = model.colour(led);
    const uint16_t red = 1;
    // If the LED already had this colour, picking it would change nothing and there would be no
    // step to count.
    ASSERT_NE(before, red);
    zarn::test::drainEvents();
    auto* combo = dynamic_cast<zarn::gui::wx::ModelComboBox*>(panel_->grid()->editCell(row, colourColumn, true));
    ASSERT_NE(combo, nullptr) << "the colour cell opens its list of colours";
    EXPECT_EQ(history_.entryCount(), 0u) << "opening the editor writes nothing";
    // Choosing an entry writes the colour at once, while the editor is still open.
    combo->setCurrentIndex(model.colourRow(red));
    EXPECT_EQ(model.colour(led), red);
    ASSERT_EQ(history_.entryCount(), 1u);
    // The editor is closed before the undo, so that it is no longer open over the cell when the
    // colour goes back. Cancelling comes after the colour was written and is not what restores it.
    panel_->grid()->closeEditor(zarn::CloseEditorAction::Cancel);
    zarn::test::drainEvents();
    history_.undo();
    EXPECT_EQ(model.colour(led), before);
    EXPECT_EQ(zarn::gui::wx::toWx(model.text(model.index(row, colourColumn, zarn::ModelIndex::invalid()),
                                             zarn::kDisplayRole)),
              zarn::gui::wx::toWx(model.colourName(led)))
        << "the row shows the colour it has again";
}

TEST_F(LEDSetupPanelTest, EditingCommandsReachOnlyTheRulesPage)
{
    attach(kBothSetupsDisplay);
    // Keyboard focus needs a window that is shown and active, and the editing commands depend on
    // where the focus is.
    frame_->Show();
    ASSERT_TRUE(zarn::test::activate(*frame_));
    panel_->grid()->SetFocus();
    zarn::test::drainEvents();
    // With the focus in the LED grid each command must be refused, and deleteSelection() reports
    // with false that it did nothing.
    EXPECT_FALSE(panel_->canCopy());
    EXPECT_FALSE(panel_->canPaste());
    EXPECT_FALSE(panel_->canSelectAll());
    EXPECT_FALSE(panel_->deleteSelection());

    // In the rules tree the rules page answers, and Select All selects there.
    click(true);
    zarn::test::drainEvents();
    panel_->rulesPage()->tree()->SetFocus();
    zarn::test::drainEvents();
    ASSERT_TRUE(panel_->rulesPage()->isFocusInTree());
    EXPECT_EQ(panel_->canSelectAll(), panel_->rulesPage()->canSelectAll());
    // Rules out that the two answers above agree only because both are false.
    ASSERT_TRUE(panel_->canSelectAll());
    panel_->selectAll();
    EXPECT_EQ(panel_->canCopy(), panel_->rulesPage()->canCopy());
    // Copying becomes possible once Select All has selected something in the tree.
    EXPECT_TRUE(panel_->canCopy());
}

TEST_F(LEDSetupPanelTest, ThePageInBothThemes)
{
    for (const bool dark : {false, true}) {
        // The theme lasts for one pass, and the frame is built and destroyed within it, so the
        // controls never live across a change of theme. That is why the fixture's own panel is not
        // used here.
        const zarn::test::ScopedTheme theme(dark);
        auto* frame = new wxFrame(nullptr, wxID_ANY, "LEDs", wxDefaultPosition, wxSize(640, 520));
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        auto* panel = new LEDSetupPanel(frame);
        frame->GetSizer()->Add(panel, 1, wxEXPAND);
        // The plain setup, so that the picture shows the LED list page.
        const std::shared_ptr<SetupModel> setup = newSetup(kBothSetupsDisplay);
        auto& leds = dynamic_cast<channels::LEDSetup&>(setup->ledSetup());
        leds.changeSetupType(leds.description().ledGaugeType);
        panel->setSetup(setup);
        // Selecting the first LED fills the property form, so the picture includes it.
        panel->grid()->setBaseSelection(zarn::ModelSelection(zarn::ModelIndex(0, 0)));
        frame->Layout();
        frame->Show();
        ASSERT_TRUE(zarn::test::activate(*frame));
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(*panel, dark ? "LEDSetupPanel-dark" : "LEDSetupPanel-light"));
        panel->setSetup(nullptr);
        // Destroying a frame in wx only queues its deletion; draining the events lets it happen
        // before the next pass.
        frame->Destroy();
        zarn::test::drainEvents();
    }
}

TEST_F(LEDSetupPanelTest, TheSetupTabOffersThePageAsItsSecondRow)
{
    // A separate tab with its own LED page is tested here; panel_ stays without a setup.
    auto* tab = place(new vantic::setuptab::SetupTab(frame_));
    const std::shared_ptr<SetupModel> setup = newSetup(kBothSetupsDisplay);
    tab->setSetup(setup);
    ASSERT_TRUE(tab->showPageByKey(u"leds"));
    EXPECT_EQ(tab->currentPanel(), tab->ledPanel());
    // Rows count from zero, so index 1 is the second row.
    EXPECT_EQ(tab->pageModel().item(1).key, zarn::String(u"leds"));
    ASSERT_TRUE(tab->ledPanel()->ledModel());
    // TearDown() detaches only panel_, so the tab has to release its setup here.
    tab->setSetup(nullptr);
}

} // namespace
