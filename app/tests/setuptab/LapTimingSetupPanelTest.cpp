// The "Lap Timing / GPS" page: each edit writes the whole page as one step
// "Change lap timing setup", showing the stored values writes nothing, GPS
// greys the beacon type, a display without lap timing shows the defaults and
// writes nothing, and a page disabled without a setup comes back with one.

#include "SetupTabTestSupport.h"

#include <opalite5/Identifiers.h>

#include <channels/model/ChannelFilterModel.h>
#include <channels/pickers/ChannelPicker.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupNode.h>
#include <setup/predefined/LapTimingSetup.h>

#include "settings/ThemeColours.h"
#include "setuptab/LapTimingSetupPanel.h"
#include "setuptab/SetupTab.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/values/RadioButton.h"
#include "zarn/gui/wx/values/SpinBox.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"

namespace {

using namespace setuptab_test;
using channels::ChannelPicker;
using vantic::setuptab::LapTimingSetupPanel;

// Type 8 times laps and has an event manager; type 4 does not time laps.
constexpr uint16_t kLapPanelDisplay = 8;
constexpr uint16_t kNoLapPanelDisplay = 4;

// Reads a value that may be missing: a null item, an absent value and a failed typed read all give
// the fallback. A test picks a fallback that differs from what it expects when it has to prove
// that the value is really stored, such as 9 for a beacon flag expected to be 0.
template <typename T>
T storedValue(const zarn::RCPtr<SetupItem>& item, uint16_t vid, T fallback)
{
    T value = fallback;
    // A failed read returns the fallback itself, so whatever the read left in value is not used.
    return item && item->hasValue(vid) && item->getValueTP(vid, &value) ? value : fallback;
}

class LapTimingSetupPanelTest : public SetupTabWindowTest {
protected:
    void SetUp() override
    {
        SetupTabWindowTest::SetUp();
        panel_ = place(new LapTimingSetupPanel(frame_));
        attach(kLapPanelDisplay);
    }
    void TearDown() override
    {
        // The panel is detached while the model and the window still exist. Only then does the
        // fixture give up its share of the model, and the base class tears down last.
        panel_->setSetup(nullptr);
        setup_.reset();
        SetupTabWindowTest::TearDown();
    }
    // Puts the page on a fresh setup of the given display type. The panel leaves the old setup
    // before setup_ is replaced, and the history is cleared last, so entry counts start at 0
    // whatever making or attaching the setup recorded.
    void attach(uint16_t display)
    {
        panel_->setSetup(nullptr);
        setup_ = newSetup(display);
        panel_->setSetup(setup_);
        history_.clear();
    }
    // Searches the current setup by type and name on each call, so it sees an item added or
    // removed since. The result is null on a display without lap timing, and one test relies on
    // that.
    zarn::RCPtr<SetupItem> collator() const
    {
        return setup_->displayItem()->findShallowUtf8(TID_OUTPUT, VID_NAME, "_LTM_DATA_COLLATOR_");
    }
    zarn::RCPtr<SetupItem> output(const char* name) const
    {
        return setup_->displayItem()->findShallowUtf8(TID_OUTPUT, VID_NAME, name);
    }
    // A user's click: the button takes the value, then the toolkit tells its parents.
    static void click(zarn::gui::wx::RadioButton* button)
    {
        // In wxWidgets, setting a radio button from code sends no event, so the event a real click
        // would cause is built by hand. ProcessEvent runs the handlers before it returns, so the
        // tests can count the step right after the click, without an idle pass.
        button->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, button->GetId());
        event.SetEventObject(button);
        event.SetInt(1);
        button->GetEventHandler()->ProcessEvent(event);
    }
    // The idle pass refreshes the page once it heard of a change.
    void idle()
    {
        frame_->Show();
        wxTheApp->ProcessIdle();
        zarn::test::drainEvents();
        // The second pass picks up what the events drained after the first one marked as changed.
        wxTheApp->ProcessIdle();
    }
    // Looks the name up in the picker's own filtered model, so a channel that this picker does not
    // offer is not found. Callers check the guard before they rely on it.
    static zarn::GuardedPtr<Channel> offeredNamed(ChannelPicker& picker, const char* name)
    {
        return zarn::GuardedPtr<Channel>(picker.channelModel()->findByName(zarn::fromUtf8(name)));
    }
    // Here 0 means that no mode is stored, because the page writes 1 for beacon and 3 for GPS.
    uint8_t storedMode() const { return storedValue<uint8_t>(collator(), VID_LAP_PREDICT_MODE, 0); }

    LapTimingSetupPanel* panel_ = nullptr;
    std::shared_ptr<SetupModel> setup_;
};

TEST_F(LapTimingSetupPanelTest, ControlsCarryTheirKeysAndThePageOwnsTheCollator)
{
    const std::pair<wxWindow*, const char*> keyed[] = {
        {panel_->beaconMode(), "LapTimingSetupPanel/modeBeacon"},
        {panel_->gpsMode(), "LapTimingSetupPanel/modeGps"},
        {panel_->beaconTypeBox(), "LapTimingSetupPanel/beaconTypeBox"},
        {panel_->standardBeacon(), "LapTimingSetupPanel/beaconTypeStandard"},
        {panel_->aimBeacon(), "LapTimingSetupPanel/beaconTypeAIM"},
        {panel_->speedPicker(), "LapTimingSetupPanel/channelSpeed"},
        {panel_->longitudePicker(), "LapTimingSetupPanel/channelGpsLongitude"},
        {panel_->latitudePicker(), "LapTimingSetupPanel/channelGpsLatitude"},
        {panel_->coursePicker(), "LapTimingSetupPanel/channelGpsCourse"},
        {panel_->trackWidthBox(), "LapTimingSetupPanel/editTrackWidth"},
    };
    for (const auto& [window, key] : keyed)
        EXPECT_EQ(zarn::gui::wx::queryHelpId(window), key);
    EXPECT_EQ(panel_->beaconMode()->GetLabel(), "Beacon");
    EXPECT_EQ(panel_->gpsMode()->GetLabel(), "GPS");
    EXPECT_EQ(panel_->aimBeacon()->GetLabel(), "AIM");
    EXPECT_EQ(panel_->trackWidthBox()->minimum(), 1);
    EXPECT_EQ(panel_->trackWidthBox()->maximum(), 10000);
    ASSERT_TRUE(collator());
    // The page claims the collator but not another output of the same display, so being an output
    // is not enough to belong to this page.
    EXPECT_TRUE(panel_->ownsItem(collator()));
    EXPECT_FALSE(panel_->ownsItem(output("Predicted Lap Time")));
    EXPECT_EQ(history_.entryCount(), 0u);
}

TEST_F(LapTimingSetupPanelTest, AnUnsetSetupShowsBeaconStandardAndTenMetresWithoutAStep)
{
    EXPECT_TRUE(panel_->IsEnabled());
    EXPECT_TRUE(panel_->beaconMode()->GetValue());
    EXPECT_FALSE(panel_->gpsMode()->GetValue());
    EXPECT_TRUE(panel_->standardBeacon()->GetValue());
    EXPECT_EQ(panel_->trackWidthBox()->value(), 10);
    EXPECT_TRUE(panel_->beaconTypeBox()->IsEnabled());
    // The items are compared by address: the picker has to show the very item that the lap-timing
    // setup gives for its speed input, not merely one with the same name.
    EXPECT_EQ(panel_->speedPicker()->getChannelItemRef().get(),
              panel_->lapTiming().input(LapTimingSetup::SpeedInput).get());
    // Filling the controls from the setup must not be taken for user edits. Otherwise a refresh
    // would write the defaults into a setup that has none stored, and the count below would no
    // longer be 0.
    panel_->updateControls();
    idle();
    EXPECT_EQ(history_.entryCount(), 0u);
}

TEST_F(LapTimingSetupPanelTest, GpsGreysTheBeaconTypeAndBeaconBringsItBack)
{
    click(panel_->gpsMode());
    ASSERT_EQ(history_.entryCount(), 1u);
    EXPECT_EQ(entryText(0), zarn::String(u"Change lap timing setup"));
    // The stored mode goes from absent to 3 with GPS, then to 1 with the click on Beacon below,
    // and the undo brings back 3.
    EXPECT_EQ(storedMode(), 3);
    idle();
    EXPECT_FALSE(panel_->beaconTypeBox()->IsEnabled());
    EXPECT_FALSE(panel_->standardBeacon()->IsEnabled());
    EXPECT_FALSE(panel_->aimBeacon()->IsEnabled());
    // The area around the controls stays enabled, so the greying comes from the beacon type box
    // and not from a disabled page.
    EXPECT_TRUE(panel_->innerArea()->IsEnabled());

    click(panel_->beaconMode());
    ASSERT_EQ(history_.entryCount(), 2u);
    EXPECT_EQ(storedMode(), 1);
    idle();
    EXPECT_TRUE(panel_->beaconTypeBox()->IsEnabled());
    EXPECT_TRUE(panel_->aimBeacon()->IsEnabled());

    // Undo shows GPS again at the next idle pass, and makes no step of its own.
    history_.undo();
    idle();
    EXPECT_TRUE(panel_->gpsMode()->GetValue());
    EXPECT_FALSE(panel_->aimBeacon()->IsEnabled());
    // The undone entry stays in the history for redo, so the count is still 2. A count of 3 would
    // mean that the refresh had written the page back as a new edit.
    EXPECT_EQ(history_.entryCount(), 2u);
}

TEST_F(LapTimingSetupPanelTest, OneEditWritesTheWholePageAndAnUnchangedPageNoStep)
{
    const zarn::RCPtr<SetupItem> eventManager = setup_->findEventManagerOutput();
    ASSERT_TRUE(eventManager);
    // No mode is stored yet, so the mode found after the width edit can only come from writing the
    // whole page.
    ASSERT_FALSE(collator()->hasValue(VID_LAP_PREDICT_MODE));
    panel_->trackWidthBox()->setValue(25);
    ASSERT_EQ(history_.entryCount(), 1u);
    EXPECT_EQ(entryText(0), zarn::String(u"Change lap timing setup"));
    EXPECT_EQ(storedValue<int32_t>(collator(), VID_TRACK_WIDTH_M, 0), 25);
    EXPECT_EQ(storedMode(), 1);
    // The fallback of 9 tells a stored 0 from a missing value: the width edit has written the
    // standard beacon type too.
    EXPECT_EQ(storedValue<uint8_t>(eventManager, VID_USE_AIM_BEACON, 9), 0);

    // The page as it stands, applied again, writes nothing.
    const uint64_t changes = setup_->changeCount();
    panel_->applyChanges();
    // The change count would also show a write that left no entry in the history.
    EXPECT_EQ(setup_->changeCount(), changes);
    EXPECT_EQ(history_.entryCount(), 1u);

    click(panel_->aimBeacon());
    ASSERT_EQ(history_.entryCount(), 2u);
    EXPECT_EQ(storedValue<uint8_t>(eventManager, VID_USE_AIM_BEACON, 0), 1);
    // The beacon click writes the width again from the box, so the 25 of the first edit has to
    // survive.
    EXPECT_EQ(storedValue<int32_t>(collator(), VID_TRACK_WIDTH_M, 0), 25);
}

TEST_F(LapTimingSetupPanelTest, AStoredModeTwoShowsAsBeaconAndTheNextEditWritesOne)
{
    collator()->insertValueT<uint8_t>(VID_LAP_PREDICT_MODE, 2);
    // The mode was inserted directly into the item, past the page, so the setup is set again to
    // make the page read it.
    panel_->setSetup(setup_);
    EXPECT_TRUE(panel_->beaconMode()->GetValue());
    EXPECT_TRUE(panel_->beaconTypeBox()->IsEnabled());
    // Drops anything the direct insert may have recorded, so the one entry counted below belongs
    // to the width edit.
    history_.clear();
    panel_->trackWidthBox()->setValue(12);
    EXPECT_EQ(storedMode(), 1);
    EXPECT_EQ(history_.entryCount(), 1u);
}

TEST_F(LapTimingSetupPanelTest, PickingAndClearingInputsEditTheCollatorsReferences)
{
    ChannelPicker& speed = *panel_->speedPicker();
    ASSERT_TRUE(speed.channelModel());
    const zarn::GuardedPtr<Channel> pick = offeredNamed(speed, "Predicted Last Delta");
    ASSERT_TRUE(pick.get());
    speed.setChannel(pick);
    ASSERT_EQ(history_.entryCount(), 1u);
    EXPECT_EQ(collator()->getReference(LapTimingSetup::SpeedInput).get(), speed.getChannelItemRef().get());

    speed.clearChannel();
    ASSERT_EQ(history_.entryCount(), 2u);
    // Clearing takes the reference away altogether, rather than leaving one that points to
    // nothing.
    EXPECT_FALSE(collator()->hasReference(LapTimingSetup::SpeedInput));

    ChannelPicker& course = *panel_->coursePicker();
    course.setChannel(offeredNamed(course, "Predicted Lap Time"));
    ASSERT_EQ(history_.entryCount(), 3u);
    EXPECT_EQ(collator()->getReference(LapTimingSetup::CourseInput).get(), output("Predicted Lap Time").get());
    history_.undo();
    idle();
    // The course input may have had a reference before the pick, so the picker is compared with
    // what the collator holds after the undo instead of with an empty value.
    EXPECT_EQ(course.getChannelItemRef().get(), collator()->getReference(LapTimingSetup::CourseInput).get());
}

TEST_F(LapTimingSetupPanelTest, ADisplayWithoutLapTimingShowsTheDefaultsAndWritesNothing)
{
    attach(kNoLapPanelDisplay);
    ASSERT_FALSE(setup_->displayTypeInfo().hasLapTime);
    EXPECT_TRUE(panel_->beaconMode()->GetValue());
    EXPECT_TRUE(panel_->standardBeacon()->GetValue());
    EXPECT_EQ(panel_->trackWidthBox()->value(), 10);
    const uint64_t changes = setup_->changeCount();
    click(panel_->gpsMode());
    panel_->trackWidthBox()->setValue(40);
    // Both kinds of control were edited, a radio button and the spin box, and neither reached the
    // setup. The null collator below shows that the edits did not create the missing item either.
    EXPECT_EQ(setup_->changeCount(), changes);
    EXPECT_EQ(history_.entryCount(), 0u);
    EXPECT_FALSE(collator());
}

TEST_F(LapTimingSetupPanelTest, APageDisabledWithoutASetupIsEnabledWhenOneComes)
{
    panel_->setSetup(nullptr);
    // The event marks the page as changed and refreshIfDirty runs the refresh at once, with no
    // idle pass. This takes the page through a refresh while it has no setup, which leaves it
    // disabled.
    panel_->onSetupNodeEvent(SetupNodeEvent(setup_->rootItem(), SetupNodeEvent::ValueChanged));
    panel_->refreshIfDirty();
    EXPECT_FALSE(panel_->IsEnabled());
    panel_->setSetup(setup_);
    EXPECT_TRUE(panel_->IsEnabled());
    // wxWidgets reports a child as enabled only if its parents are enabled too, so this also
    // covers the containers between the button and the page.
    EXPECT_TRUE(panel_->beaconMode()->IsEnabled());
    EXPECT_TRUE(panel_->innerArea()->IsEnabled());
    // Later refreshes keep it so.
    panel_->onSetupNodeEvent(SetupNodeEvent(setup_->rootItem(), SetupNodeEvent::ValueChanged));
    panel_->refreshIfDirty();
    EXPECT_TRUE(panel_->IsEnabled());
}

TEST_F(LapTimingSetupPanelTest, TheSetupTabOffersThePageAfterTheOdometer)
{
    auto* tab = place(new vantic::setuptab::SetupTab(frame_));
    tab->setSetup(setup_);
    ASSERT_NE(tab->lapTimingPanel(), nullptr);
    // Stays -1 if no page has the key, which the check after the loop turns into a failure.
    int row = -1;
    for (int i = 0; i < tab->pageModel().rowCount(zarn::ModelIndex::invalid()); ++i)
        if (tab->pageModel().item(i).key == zarn::String(u"lap_timing"))
            row = i;
    ASSERT_GE(row, 0);
    EXPECT_EQ(tab->pageModel().item(row).label, zarn::String(u"Lap Timing / GPS"));
    EXPECT_EQ(tab->pageModel().item(row - 1).key, zarn::String(u"odometer"));
    EXPECT_FALSE(tab->pageModel().item(row).icon.isEmpty());
    EXPECT_EQ(tab->pageModel().item(row).icon.source()->name(), zarn::String(u"lap-timing.png"));
    EXPECT_TRUE(tab->showPageByKey(u"lap_timing"));
    EXPECT_EQ(tab->currentPanel(), tab->lapTimingPanel());
    // The collator belongs to the lap-timing page, so the tab can find its way to it from the item
    // alone.
    EXPECT_TRUE(tab->navigateTo(collator()));
    tab->setSetup(nullptr);
}

TEST_F(LapTimingSetupPanelTest, ThePageInBothThemes)
{
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        // The colours are defined after the theme is switched, and before the panel is made, so
        // that the panel is built with those of this theme.
        vantic::settings::defineThemeColours();
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Lap Timing", wxDefaultPosition, wxSize(560, 480));
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        auto* panel = new LapTimingSetupPanel(frame);
        frame->GetSizer()->Add(panel, 1, wxEXPAND);
        const std::shared_ptr<SetupModel> setup = newSetup(kLapPanelDisplay);
        panel->setSetup(setup);
        // GPS, so that the picture shows the greyed beacon type.
        click(panel->gpsMode());
        // Refreshes this panel directly, since idle() would show the fixture's frame as well.
        panel->refreshIfDirty();
        EXPECT_FALSE(panel->aimBeacon()->IsEnabled());
        frame->Layout();
        frame->Show();
        ASSERT_TRUE(zarn::test::activate(*frame));
        // A shown window is not painted yet, so the picture has to wait until the panel's pixels
        // are on the screen.
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*panel); }));
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(*panel, dark ? "LapTimingSetupPanel-dark" : "LapTimingSetupPanel-light"));
        // The setup is local to this pass of the loop, so the panel lets go of it first. Destroy
        // only schedules the deletion of a frame, and the drain after it lets that happen before
        // the theme is switched back.
        panel->setSetup(nullptr);
        frame->Destroy();
        zarn::test::drainEvents();
    }
    // The last ScopedTheme has ended here, so this defines the colours again for the theme that
    // later tests run with.
    vantic::settings::defineThemeColours();
}

} // namespace
