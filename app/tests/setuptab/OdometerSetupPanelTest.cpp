// The Speed / Odometer page: each source is reference 1 of the display's own
// channel; every pick that changes something is one labelled step, the
// distance pick setting all three distance channels at once; a pick of the
// stored source makes none. The trip options show the editor page of each
// channel's kind, one page per kind; without trip channels the trip section
// is hidden.

#include "SetupTabTestSupport.h"

#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/TripChannelModel.h>
#include <channels/pages/ChannelEditorPageCounter.h>
#include <channels/pages/ChannelEditorPageMath.h>
#include <channels/pages/TimerEditor.h>
#include <channels/pickers/ChannelPicker.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/checks/SetupCheckPredefined.h>
#include <setup/displays/DisplayTypeInfo.h>

#include "settings/ThemeColours.h"
#include "setuptab/OdometerSetupPanel.h"
#include "setuptab/SetupTab.h"
#include "zarn/gui/wx/combo/ModelComboBox.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"

namespace {

using namespace setuptab_test;
using channels::ChannelPicker;
using vantic::setuptab::OdometerSetupPanel;
using channels::TripChannelModel;

// The source number under which the page's channels keep their input; the tests read it from the
// channel and not from the picker.
constexpr uint16_t kOdometerTestInput = 1;

// The first display type with an odometer whose new setup has (or lacks)
// the trip channels.
uint16_t odometerTestDisplay(bool trips)
{
    // CalibFactor stands in for the whole set of trip channels. Comparing its presence with the
    // argument serves both searches: true stops at the first odometer display that has it, false
    // at the first one without. Display 0 is never tried and means that none was found.
    for (uint16_t type = 1; type < 64; ++type) {
        DisplayTypeInfo info;
        info.setType(type);
        if (info.hasOdometer &&
            SetupModel::createNew(type)
                    ->findChannelAs(zarn::String(u"CalibFactor"), TripChannelModel::kTripChannelMask)
                    .isValid() == trips)
            return type;
    }
    return 0;
}

// The check for fixed channels is registered for the whole test, so setups made through
// odometerSetup() have their speed and odometer channels. Most tests then compare three things:
// the input stored in a channel, what the picker shows, and how many steps the history holds.
class OdometerSetupPanelTest : public SetupTabWindowTest {
protected:
    void SetUp() override
    {
        SetupTabWindowTest::SetUp();
        // Registered before the display is searched and the setup is made, as both create setups.
        SetupCheckPredefined::registerCheck();
        display_ = odometerTestDisplay(true);
        // A failure here ends SetUp with panel_ still null. TearDown runs all the same, which is
        // why it tests the pointer.
        ASSERT_NE(display_, 0);
        panel_ = place(new OdometerSetupPanel(frame_));
        setup_ = odometerSetup();
        panel_->setSetup(setup_);
    }
    void TearDown() override
    {
        if (panel_ != nullptr)
            panel_->setSetup(nullptr);
        setup_.reset();
        // Taken out again so that tests of other fixtures do not get the fixed channels unasked.
        SetupCheckModel::unregisterCheck(SetupCheck::Predefined);
        SetupTabWindowTest::TearDown();
    }

    std::shared_ptr<SetupModel> odometerSetup()
    {
        // The setup's own start-up check gives it the speed and odometer channels.
        std::shared_ptr<SetupModel> setup = newSetup(display_);
        // Empties the history shared by the whole test, so a call in the middle of a test also
        // drops the steps made so far.
        history_.clear();
        return setup;
    }
    Channel& channel(const char16_t* name, uint32_t mask = TripChannelModel::kTripChannelMask) const
    {
        // Looks in the fixture's setup_ alone; a test with a second setup has to search that one
        // itself. The default mask suits the trip channels, while Speed Input and Odometer are
        // asked for with mask 1.
        const zarn::GuardedPtr<Channel> found = setup_->findChannelAs(zarn::String(name), mask);
        EXPECT_TRUE(found) << zarn::toUtf8(zarn::String(name));
        return *found;
    }
    static SetupItem* inputOf(const Channel& fixed)
    {
        const zarn::GuardedPtr<SetupChannel> input = fixed.source(kOdometerTestInput);
        // Null means that the channel has no input, which equals what an empty picker returns.
        return input ? input->item().get() : nullptr;
    }
    // An offered channel that is none of the inputs the channels have now.
    static zarn::GuardedPtr<Channel> otherSource(ChannelPicker& picker, const std::vector<const Channel*>& fixed,
                                                 int skip = 0)
    {
        // Without a model the loop does not run and the result is empty, which the callers assert
        // against.
        const auto& offered = picker.channelModel();
        for (int row = 0; offered && row < offered->rowCount(); ++row) {
            const zarn::GuardedPtr<Channel> candidate = offered->item(row);
            if (!candidate || !candidate->item())
                continue;
            bool used = false;
            // Leaves out the channels themselves as well as their inputs, so the odometer, say, is
            // never made its own source.
            for (const Channel* channel : fixed)
                used = used || inputOf(*channel) == candidate->item().get() || channel == candidate.get();
            // skip falls only for channels that would do: with skip 1 the first fit lowers it to 0
            // and the second is returned. An empty list of fixed channels rules out nothing.
            if (!used && skip-- == 0)
                return candidate;
        }
        return {};
    }
    void idleRefresh()
    {
        frame_->Show();
        // A fixed number of rounds in place of a wait with a time limit: if the page is still
        // behind after three, the caller's next comparison fails.
        for (int i = 0; i < 3; ++i) {
            wxTheApp->ProcessIdle();
            panel_->refreshIfDirty();
        }
    }
    void selectTrip(int row) { panel_->tripOptions()->setCurrentIndex(zarn::ModelIndex(row, 0)); }

    uint16_t display_ = 0;
    OdometerSetupPanel* panel_ = nullptr;
    std::shared_ptr<SetupModel> setup_;
};

TEST_F(OdometerSetupPanelTest, ShowsEverySectionWithItsKeysAndTheStoredSources)
{
    EXPECT_TRUE(panel_->tripSectionShown());
    EXPECT_EQ(panel_->tripModel().rowCount(zarn::ModelIndex::invalid()), 7);
    // The keys are written out in full because the help is looked up by them; a renamed key would
    // otherwise go unnoticed.
    const std::map<std::string, wxWindow*> keyed{
        {"OdometerSetupPanel/speedInput", panel_->speedPicker()},
        {"OdometerSetupPanel/odometerSpeed", panel_->odometerPicker()},
        {"OdometerSetupPanel/tripFuelInput", panel_->fuelPicker()},
        {"OdometerSetupPanel/tripDistanceInput", panel_->distancePicker()},
        {"OdometerSetupPanel/tripOption", panel_->tripOptions()},
    };
    for (const auto& [key, window] : keyed) {
        EXPECT_EQ(gw::queryHelpId(window), key);
    }
    for (ChannelPicker* picker :
         {panel_->speedPicker(), panel_->odometerPicker(), panel_->fuelPicker(), panel_->distancePicker()}) {
        ASSERT_TRUE(picker->channelModel());
        EXPECT_GT(picker->channelModel()->rowCount(), 0);
    }
    // Each picker shows the input its channel has.
    const std::pair<ChannelPicker*, const char16_t*> shown[] = {{panel_->speedPicker(), u"Speed Input"},
                                                               {panel_->odometerPicker(), u"Odometer"}};
    for (const auto& [picker, name] : shown) {
        const Channel& fixed = channel(name, 1);
        const zarn::RCPtr<SetupItem> picked = picker->getChannelItemRef();
        EXPECT_EQ(picked.get(), inputOf(fixed)) << zarn::toUtf8(zarn::String(name));
    }
    // Three channels share the distance picker and two the fuel picker. Each picker shows the
    // input of its first channel, here TotalTripRaw and FuelTotal.
    EXPECT_EQ(panel_->distancePicker()->getChannelItemRef().get(), inputOf(channel(u"TotalTripRaw")));
    EXPECT_EQ(panel_->fuelPicker()->getChannelItemRef().get(), inputOf(channel(u"FuelTotal")));
}

TEST_F(OdometerSetupPanelTest, WithoutTripChannelsOnlySpeedAndOdometerShow)
{
    // Goes through the model's own row table, so a trip channel added there later is removed here
    // too.
    for (const auto& row : TripChannelModel::kRows)
        channel(row.channelName).item()->remove();
    auto* fresh = place(new OdometerSetupPanel(frame_));
    fresh->setSetup(setup_);
    frame_->Layout();
    EXPECT_EQ(fresh->tripModel().rowCount(zarn::ModelIndex::invalid()), 0);
    EXPECT_FALSE(fresh->tripSectionShown());
    // IsShown() tells of the window's own state and not of its parents, so it can be asked
    // although the frame has not been shown.
    EXPECT_FALSE(fresh->fuelPicker()->IsShown());
    EXPECT_FALSE(fresh->distancePicker()->IsShown());
    EXPECT_TRUE(fresh->speedPicker()->IsShown());
    EXPECT_TRUE(fresh->odometerPicker()->IsShown());
    EXPECT_EQ(fresh->shownTripPage(), nullptr);
    // A setup with them shows the section again.
    fresh->setSetup(odometerSetup());
    // The same panel has to recover: hiding the section must not be final for the next setup.
    EXPECT_TRUE(fresh->tripSectionShown());
    EXPECT_TRUE(fresh->fuelPicker()->IsShown());
    fresh->setSetup(nullptr);
}

// One row of the table below. The picker is a pointer to a member function, so the table needs no
// panel. changed names the channels that one pick must set, and its first name is the one whose
// input the picker shows.
struct PickCase {
    const char* name;
    ChannelPicker* (OdometerSetupPanel::*picker)() const noexcept;
    std::vector<const char16_t*> changed;
    uint32_t mask;
    const char* step;
};

TEST_F(OdometerSetupPanelTest, EachPickIsOneLabelledStepThatUndoAndRedoTakeWhole)
{
    const PickCase cases[] = {
        {"speed", &OdometerSetupPanel::speedPicker, {u"Speed Input"}, 1, "Change speed setup"},
        {"odometer", &OdometerSetupPanel::odometerPicker, {u"Odometer"}, 1, "Change odometer setup"},
        {"fuel", &OdometerSetupPanel::fuelPicker, {u"FuelTotal", u"FuelInterval"}, 256, "Change fuel trip input"},
        {"distance", &OdometerSetupPanel::distancePicker, {u"TotalTripRaw", u"IntTripRaw", u"CDTripRaw"}, 256,
         "Change distance trip input"},
    };
    // The cases run on one setup, each starting from what the last one left, so the history is
    // cleared in every round.
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChannelPicker& picker = *(panel_->*c.picker)();
        std::vector<const Channel*> fixed;
        std::vector<SetupItem*> before;
        // The old input is kept per channel, because the channels of a group may differ before the
        // pick and undo must give each its own back.
        for (const char16_t* name : c.changed) {
            fixed.push_back(&channel(name, c.mask));
            before.push_back(inputOf(*fixed.back()));
        }
        // Differs from the inputs of all channels in the case, so the pick is a real change for
        // each of them.
        const zarn::GuardedPtr<Channel> source = otherSource(picker, fixed);
        ASSERT_TRUE(source);
        history_.clear();
        picker.setChannel(source);
        // One entry even where three channels are written, as for the distance.
        ASSERT_EQ(history_.entryCount(), 1u);
        EXPECT_EQ(zarn::toUtf8(entryText(0)), c.step);
        for (const Channel* one : fixed)
            EXPECT_EQ(inputOf(*one), source->item().get()) << zarn::toUtf8(one->name());
        history_.undo();
        for (std::size_t i = 0; i < fixed.size(); ++i)
            EXPECT_EQ(inputOf(*fixed[i]), before[i]) << zarn::toUtf8(fixed[i]->name());
        idleRefresh();
        // The picker follows the first channel of its group, hence the first of the old inputs.
        EXPECT_EQ(picker.getChannelItemRef().get(), before.front());
        history_.redo();
        for (const Channel* one : fixed)
            EXPECT_EQ(inputOf(*one), source->item().get());
        idleRefresh();
        EXPECT_EQ(picker.getChannelItemRef().get(), source->item().get());
        // Refilling the picker after undo and redo must not be taken for a pick. If it were, a
        // second entry would appear here, or the redo would have been lost.
        EXPECT_EQ(history_.entryCount(), 1u);
    }
}

TEST_F(OdometerSetupPanelTest, PickingTheStoredSourceAgainMakesNoStep)
{
    // The picker tells nothing when its pick is unchanged, so the handlers
    // are reached as a drop of the shown channel would reach them.
    for (ChannelPicker* picker :
         {panel_->speedPicker(), panel_->odometerPicker(), panel_->fuelPicker(), panel_->distancePicker()}) {
        // Gives each picker a known channel first, so that there is a stored source to pick again.
        // With an empty list any offered channel with an item will do.
        const zarn::GuardedPtr<Channel> other = otherSource(*picker, {});
        ASSERT_TRUE(other);
        picker->setChannel(other);
    }
    history_.clear();
    // Watched beside the history, since a write outside an undo scope could change the setup
    // without making a step.
    const uint64_t changes = setup_->changeCount();
    for (ChannelPicker* picker :
         {panel_->speedPicker(), panel_->odometerPicker(), panel_->fuelPicker(), panel_->distancePicker()})
        picker->channelChanged.emit(picker->getChannel());
    EXPECT_EQ(history_.entryCount(), 0u);
    EXPECT_EQ(setup_->changeCount(), changes);
    // Filling the pickers from the store writes nothing either.
    panel_->refresh();
    EXPECT_EQ(history_.entryCount(), 0u);
}

TEST_F(OdometerSetupPanelTest, DistanceInputBringsTheOtherTwoChannelsAlong)
{
    // Interval and countdown on a source of their own: one pick aligns all three.
    ChannelPicker& picker = *panel_->distancePicker();
    const std::vector<const Channel*> distance{&channel(u"TotalTripRaw"), &channel(u"IntTripRaw"),
                                               &channel(u"CDTripRaw")};
    const zarn::GuardedPtr<Channel> first = otherSource(picker, distance);
    ASSERT_TRUE(first);
    {
        const SetupUndoScope scope = SetupModel::UndoScope(*setup_, "Apart");
        // The interval channel alone is moved ahead to the source that is picked next. The pick
        // must still count as a change, because the total and the countdown do not have that
        // source yet; a handler that looked at the interval alone would do nothing.
        channel(u"IntTripRaw").setSource(kOdometerTestInput, first);
    }
    // Drops the preparing step, so the count below is that of the pick.
    history_.clear();
    picker.setChannel(first);
    ASSERT_EQ(history_.entryCount(), 1u);
    EXPECT_EQ(zarn::toUtf8(entryText(0)), "Change distance trip input");
    for (const Channel* one : distance)
        EXPECT_EQ(inputOf(*one), first->item().get());
}

TEST_F(OdometerSetupPanelTest, EachTripRowShowsThePageOfItsKindAndKindsSharePages)
{
    // The page type is held by reference because type_info cannot be copied; the objects typeid
    // refers to last until the program ends.
    struct Row {
        const char16_t* name;
        const std::type_info& page;
    };
    // The order must be that of the trip rows, as the index is used as the row number.
    const Row rows[] = {
        {u"CalibFactor", typeid(channels::ChannelEditorPageCalibrationFactor)},
        {u"TotalTripRaw", typeid(channels::ChannelEditorPageDistanceTrip)},
        {u"IntTripRaw", typeid(channels::ChannelEditorPageDistanceTrip)},
        {u"CDTripRaw", typeid(channels::ChannelEditorPageDistanceCountdown)},
        {u"FuelTotal", typeid(channels::ChannelEditorPageFuel)},
        {u"FuelInterval", typeid(channels::ChannelEditorPageFuel)},
        {u"CDTimer", typeid(channels::TimerEditor)},
    };
    std::map<std::string, channels::ChannelEditorPage*> byKind;
    history_.clear();
    for (int row = 0; row < 7; ++row) {
        SCOPED_TRACE(zarn::toUtf8(zarn::String(rows[row].name)));
        selectTrip(row);
        channels::ChannelEditorPage* page = panel_->shownTripPage();
        ASSERT_NE(page, nullptr);
        // typeid on the object gives its exact class, so a page of a derived class would fail
        // here.
        EXPECT_EQ(typeid(*page), rows[row].page);
        // Rows that share a page must still bind it anew: rows 1 and 2 show the same page object
        // with different channels.
        EXPECT_EQ(page->channel().get(), &channel(rows[row].name));
        EXPECT_TRUE(page->IsShown());
        // emplace leaves an existing entry alone, so known->second is the first page seen for the
        // kind. On a second row of that kind it must equal the page shown now.
        auto [known, added] = byKind.emplace(rows[row].page.name(), page);
        EXPECT_EQ(known->second, page) << "one page per kind";
    }
    // Seven rows, with the distance trip and the fuel page used twice each, leave five pages.
    EXPECT_EQ(byKind.size(), 5u);
    // Showing a page converts nothing: its channel is of its kind already.
    EXPECT_EQ(history_.entryCount(), 0u);
}

TEST_F(OdometerSetupPanelTest, AnotherSetupKeepsTheSelectedRowAndBindsItsChannel)
{
    // Counted from 0, row 4 is FuelTotal, the channel looked for in the other setup below.
    selectTrip(4);
    const std::shared_ptr<SetupModel> other = odometerSetup();
    panel_->setSetup(other);
    EXPECT_EQ(panel_->tripOptions()->currentIndex().row(), 4);
    channels::ChannelEditorPage* page = panel_->shownTripPage();
    ASSERT_NE(page, nullptr);
    // Searched in the other setup, since the channel() helper would find the one of setup_ and the
    // test would miss a page still bound to the old setup.
    EXPECT_EQ(page->channel().get(), other->findChannelAs(zarn::String(u"FuelTotal"), 256).get());
    // Without trip rows the row falls back to the first when they come again.
    panel_->setSetup(nullptr);
    EXPECT_EQ(panel_->tripModel().rowCount(zarn::ModelIndex::invalid()), 0);
    panel_->setSetup(setup_);
    // The selection is kept from one setup to the next but not across a state without rows, where
    // row 4 had nothing to stand for.
    EXPECT_EQ(panel_->tripOptions()->currentIndex().row(), 0);
}

TEST_F(OdometerSetupPanelTest, OwnsTheSpeedAndOdometerChannelsOnly)
{
    EXPECT_TRUE(panel_->ownsItem(channel(u"Speed Input", 1).item()));
    EXPECT_TRUE(panel_->ownsItem(channel(u"Odometer", 1).item()));
    // The page shows this channel's options and still does not own it, so a search for the page of
    // the item must not end here.
    EXPECT_FALSE(panel_->ownsItem(channel(u"TotalTripRaw").item()));
    EXPECT_FALSE(panel_->ownsItem(setup_->rootItem()));
    // Null has to be a plain no, because a caller may ask with an item it did not find.
    EXPECT_FALSE(panel_->ownsItem(nullptr));
}

TEST_F(OdometerSetupPanelTest, AMissingFixedChannelIsReportedByName)
{
    channel(u"Odometer", 1).item()->remove();
    auto* fresh = place(new OdometerSetupPanel(frame_));
    // The same lack is told in two ways: attachSetup() returns false and sets the failed state,
    // while setSetup() throws.
    EXPECT_FALSE(fresh->attachSetup(setup_));
    EXPECT_TRUE(fresh->failed());
    // Attached all the same, the page answers for the channel it still has
    // and throws nothing at a tab looking for the page of an item.
    EXPECT_THROW(fresh->setSetup(setup_), zarn::InternalException);
    // The setup stays attached in spite of the exception, which is what lets the page answer the
    // next two questions.
    ASSERT_EQ(fresh->setup(), setup_);
    EXPECT_NO_THROW(EXPECT_TRUE(fresh->ownsItem(channel(u"Speed Input", 1).item())));
    EXPECT_NO_THROW(EXPECT_FALSE(fresh->ownsItem(channel(u"TotalTripRaw").item())));
    try {
        fresh->odometerChannel();
        // Reached only if nothing was thrown. The try block takes the place of EXPECT_THROW
        // because the message is compared too.
        ADD_FAILURE() << "no exception";
    } catch (const zarn::InternalException& error) {
        EXPECT_EQ(zarn::toUtf8(zarn::String(error.message())), "Expected Odometer channel to already exist");
    }
    fresh->setSetup(nullptr);
}

TEST_F(OdometerSetupPanelTest, TheTabLooksPastThePageOfASetupWithoutTheFixedChannels)
{
    // Made without the start-up check: the trip channels but neither fixed one.
    auto* tab = place(new vantic::setuptab::SetupTab(frame_));
    // Off just while the bare setup is made, then on again, so the rest of the test runs under the
    // fixture's usual conditions.
    SetupCheckModel::unregisterCheck(SetupCheck::Predefined);
    const std::shared_ptr<SetupModel> bare = newSetup(display_);
    SetupCheckPredefined::registerCheck();
    tab->setSetup(bare);
    // The tab itself takes the setup without throwing and leaves the lack to be read from the
    // page.
    EXPECT_TRUE(tab->odometerPanel()->failed());
    const zarn::GuardedPtr<Channel> trip = bare->findChannelAs(zarn::String(u"TotalTripRaw"), 256);
    ASSERT_TRUE(trip);
    // Starts as true so that the later check proves a returned false, and not a value left over
    // from a call that threw.
    bool found = true;
    EXPECT_NO_THROW(found = tab->navigateTo(trip->item()));
    EXPECT_FALSE(found);
    tab->setSetup(nullptr);
}

TEST_F(OdometerSetupPanelTest, ThePageInBothThemes)
{
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        vantic::settings::defineThemeColours();
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Speed / Odometer", wxDefaultPosition, wxSize(640, 620));
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        auto* panel = new OdometerSetupPanel(frame);
        frame->GetSizer()->Add(panel, 1, wxEXPAND);
        const std::shared_ptr<SetupModel> setup = odometerSetup();
        panel->setSetup(setup);
        // Row 1 is TotalTripRaw, so the picture includes the distance trip page.
        panel->tripOptions()->setCurrentIndex(zarn::ModelIndex(1, 0));
        frame->Layout();
        frame->Show();
        ASSERT_TRUE(zarn::test::activate(*frame));
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(*panel, dark ? "OdometerSetupPanel-dark" : "OdometerSetupPanel-light"));
        // The panel lets go of the setup before its frame is queued for deletion, and the drained
        // events then carry the deletion out.
        panel->setSetup(nullptr);
        frame->Destroy();
        zarn::test::drainEvents();
    }
    // No ScopedTheme is alive any more, so the colours are defined once again; otherwise those of
    // the dark pass would stay for the tests that follow.
    vantic::settings::defineThemeColours();
}

} // namespace
