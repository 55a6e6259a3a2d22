// The speed of a display with an odometer, taken from a CAN signal as a user
// takes it: File > New, the signals of a real database imported as the
// import window's OK imports them, the signal picked under "Speed Input" on
// the Speed / Odometer page. The setup check then says what its Refresh
// says, after every edit, File > Save As and File > Open; and the odometer's
// scaling step converts the signal's units into the odometer's km/s however
// the units change later.

#include "DocumentProgramTest.h"

#include <can/import/ImportDbc.h>
#include <can/import/ImportDbcModel.h>
#include <can/import/UserTask.h>
#include <can/records/CanSetupSignal.h>
#include <channels/model/UnifiedChannel.h>
#include <channels/model/UnifiedChannelModel.h>
#include <channels/pickers/ChannelPicker.h>
#include <setup/channels/InputModifierChain.h>
#include <setup/channels/SetupChannel.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/displays/DisplayTypeInfo.h>
#include <setup/document/SetupUndoScope.h>

#include "checks/SetupCheckView.h"
#include "configure/ConfigureTab.h"
#include "setuptab/OdometerSetupPanel.h"
#include "setuptab/SetupTab.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/testing/ControlEvents.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace document_test {
namespace {

// A real database: ACC_SET_SPEED_KMH in km/h, VEHICLE_SPEED in m/s.
const zarn::String kDatabase = zarn::fromUtf8(VANTIC_CAN_TEST_DATA "/opendbc/dbc__chrysler_cusw.dbc");

struct SpeedSignal {
    const char* name;
    const char* units;
    // The unit its channel is shown in, the speed preference of a new setup,
    // which the odometer reads; km/s per unit of it.
    const char* shown;
    double odometerFactor;
};

void PrintTo(const SpeedSignal& signal, std::ostream* out)
{
    *out << signal.name << " [" << signal.units << "]";
}

constexpr SpeedSignal kKilometresPerHour{"ACC_SET_SPEED_KMH", "km/h", "speed:km/h", 1.0 / 3600.0};
constexpr SpeedSignal kMetresPerSecond{"VEHICLE_SPEED", "m/s", "speed:km/h", 1.0 / 3600.0};

// A display File > New offers that has an odometer and a CAN port.
uint16_t odometerCanDisplay()
{
    for (const uint16_t type : offeredTypes()) {
        DisplayTypeInfo info;
        info.setType(type);
        if (info.hasOdometer && info.nCAN > 0)
            return type;
    }
    return 0;
}

class SpeedInputProgramTest : public DocumentProgramTest {
protected:
    void newOdometerSetupWithSignals()
    {
        const uint16_t display = odometerCanDisplay();
        ASSERT_NE(display, 0);
        ASSERT_NO_FATAL_FAILURE(newSetup(display));
        // What the import window's OK runs over the file's tree, every signal ticked.
        can::ImportDbcModel database;
        database.load(kDatabase);
        const can::UserTask task(zarn::String(u"Import CAN"), mainFrame_, mainFrame_->setup());
        can::ImportDbc import(database, 0, can::ImportDbc::ImportMode, task, {});
        import.run();
        zarn::test::drainEvents();
        for (const SpeedSignal& signal : {kKilometresPerHour, kMetresPerSecond})
            ASSERT_TRUE(channel(signal.name)) << signal.name;
    }

    channels::UnifiedChannel* channel(const char* name) const
    {
        auto& list = dynamic_cast<channels::UnifiedChannelModel&>(mainFrame_->setup()->channelModel());
        return list.findByName(zarn::fromUtf8(name));
    }

    // The Speed / Odometer page of the Setup tab, reached as the user does.
    vantic::setuptab::OdometerSetupPanel* odometerPage()
    {
        EXPECT_TRUE(mainFrame_->configureTab()->showPageByKey(u"setup"));
        vantic::setuptab::SetupTab* tab = mainFrame_->configureTab()->setupTab();
        EXPECT_NE(tab, nullptr);
        if (tab == nullptr || !tab->showPageByKey(u"odometer"))
            return nullptr;
        zarn::test::drainEvents();
        return tab->odometerPanel();
    }

    // Picks the channel in a picker of the page, as choosing it in its list does.
    void pick(channels::ChannelPicker* (vantic::setuptab::OdometerSetupPanel::*picker)() const, const char* name)
    {
        vantic::setuptab::OdometerSetupPanel* page = odometerPage();
        ASSERT_NE(page, nullptr);
        channels::UnifiedChannel* picked = channel(name);
        ASSERT_NE(picked, nullptr) << name;
        (page->*picker)()->setChannel(zarn::GuardedPtr<Channel>(picked));
        zarn::test::drainEvents();
    }

    // The Error rows of the check list.
    std::vector<std::string> errors() const
    {
        std::vector<std::string> texts;
        for (const auto& row : mainFrame_->setup()->setupCheckModel().rows())
            if (row->level() == 1)
                texts.push_back(zarn::toUtf8(row->text()));
        return texts;
    }

    // What the list says after the step, as errors and the status field's
    // text, and the errors once the Setup Check view's Refresh ran.
    struct Said {
        std::vector<std::string> errors;
        std::string status;
        std::vector<std::string> refreshed;
    };
    Said said()
    {
        Said now{errors(), zarn::toUtf8(setupCheckText()), {}};
        vantic::checks::SetupCheckFrame* frame = mainFrame_->showSetupCheck();
        EXPECT_NE(frame, nullptr);
        if (frame != nullptr) {
            zarn::test::press(*frame->view()->refreshButton());
            zarn::test::drainEvents();
        }
        now.refreshed = errors();
        return now;
    }

    // The odometer's scaling step: its input units and its factor.
    struct Scaling {
        std::string from;
        double factor = 0;
    };
    std::optional<Scaling> odometerScaling() const
    {
        channels::UnifiedChannel* odometer = channel("Odometer");
        if (odometer == nullptr || !odometer->primaryChannel())
            return std::nullopt;
        const zarn::RCPtr<SetupItem> modifier =
            InputModifierChain(odometer->primaryChannel()->item(), ChannelRid::Source).scalingModifier();
        const zarn::RCPtr<SetupItem> scalar = modifier ? modifier->getReference(ChannelRid::Sensor) : nullptr;
        if (!scalar)
            return std::nullopt;
        Scaling scaling;
        modifier->getUtf8(VID_INPUT_UNITS, scaling.from);
        scalar->getValueTP(VID_MULTIPLIER, &scaling.factor);
        return scaling;
    }
    void expectOdometerScaling(const std::string& from, double factor) const
    {
        const std::optional<Scaling> scaling = odometerScaling();
        ASSERT_TRUE(scaling) << "no scaling step in front of the odometer";
        EXPECT_EQ(scaling->from, from);
        EXPECT_NEAR(scaling->factor, factor, factor * 1e-6);
    }
};

class SpeedSignalCheckTest : public SpeedInputProgramTest, public ::testing::WithParamInterface<SpeedSignal> {};

TEST_P(SpeedSignalCheckTest, TheCheckSaysWhatRefreshSaysAfterEveryEditSaveAndOpen)
{
    const SpeedSignal& signal = GetParam();
    ASSERT_NO_FATAL_FAILURE(newOdometerSetupWithSignals());
    const auto expectNoErrors = [&](const char* step) {
        SCOPED_TRACE(step);
        const Said now = said();
        EXPECT_EQ(now.errors, std::vector<std::string>{});
        EXPECT_EQ(now.errors, now.refreshed) << "Refresh says otherwise";
        EXPECT_EQ(now.status.find("Error"), std::string::npos) << now.status;
    };

    ASSERT_NO_FATAL_FAILURE(pick(&vantic::setuptab::OdometerSetupPanel::speedPicker, signal.name));
    // The channel of the name, the one showing the preferred unit where that differs.
    ASSERT_EQ(odometerPage()->speedPicker()->getChannelItemRef(), channel(signal.name)->partChannel()->item());
    expectNoErrors("the speed input picked");
    const std::vector<std::string> messages = checkMessages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Odometer input 'Speed Input' does not have an input"), 0);

    // Any other edit runs the checks again: the other signal's factor on the CAN page.
    const SpeedSignal& other = signal.name == kKilometresPerHour.name ? kMetresPerSecond : kKilometresPerHour;
    can::CanSetupSignal(*channel(other.name)).setMultiplier(2.0);
    zarn::test::drainEvents();
    expectNoErrors("another edit");

    const zarn::String path = dir_.at(std::string("speed-") + signal.name + "." +
                                      zarn::toUtf8(mainFrame_->setup()->displayExtension()));
    ASSERT_NO_FATAL_FAILURE(saveSetupAs(path));
    expectNoErrors("saved");
    ASSERT_NO_FATAL_FAILURE(openSetup(path));
    expectNoErrors("opened");
    expectOdometerScaling(signal.shown, signal.odometerFactor);
}

INSTANTIATE_TEST_SUITE_P(Units, SpeedSignalCheckTest, ::testing::Values(kKilometresPerHour, kMetresPerSecond),
                         [](const ::testing::TestParamInfo<SpeedSignal>& info) {
                             return std::string(info.param.units) == "km/h" ? "KilometresPerHour"
                                                                            : "MetresPerSecond";
                         });

// The speed input picked on the page, then its signal's units changed on the
// CAN page and in the channel editor: the odometer's scaling step follows
// each change, and File > Save As and Open keep what it was.
TEST_F(SpeedInputProgramTest, TheOdometerScalingFollowsTheSpeedInputsUnits)
{
    ASSERT_NO_FATAL_FAILURE(newOdometerSetupWithSignals());
    // Shown in the units their signals have, not the speed preference's.
    for (const SpeedSignal& signal : {kKilometresPerHour, kMetresPerSecond}) {
        const SetupUndoScope scope = SetupModel::UndoScope(*mainFrame_->setup(), "match output");
        channel(signal.name)->setUnitsMode(3);
    }
    zarn::test::drainEvents();
    ASSERT_NO_FATAL_FAILURE(pick(&vantic::setuptab::OdometerSetupPanel::speedPicker, kKilometresPerHour.name));
    expectOdometerScaling("speed:km/h", 1.0 / 3600.0);

    channels::UnifiedChannel* speed = channel(kKilometresPerHour.name);
    ASSERT_NE(speed, nullptr);
    // The CAN page's units cell of the signal.
    can::CanSetupSignal(*speed).setUnits(zarn::units::UnitID(zarn::String(u"m/s")));
    zarn::test::drainEvents();
    expectOdometerScaling("m/s", 0.001);

    // The channel editor's output units, then its display units.
    const auto edit = [&](const char* label, const std::function<void()>& change) {
        const SetupUndoScope scope = SetupModel::UndoScope(*mainFrame_->setup(), label);
        change();
    };
    edit("units", [&] { speed->setUnits(zarn::units::UnitID(zarn::String(u"speed:km/h"))); });
    zarn::test::drainEvents();
    expectOdometerScaling("speed:km/h", 1.0 / 3600.0);
    edit("display units", [&] { speed->setUnitsIfAny(zarn::units::UnitID(zarn::String(u"speed:mph"))); });
    zarn::test::drainEvents();
    expectOdometerScaling("speed:mph", 0.001 / 2.23693629);

    // Another signal, in other units.
    ASSERT_NO_FATAL_FAILURE(pick(&vantic::setuptab::OdometerSetupPanel::speedPicker, kMetresPerSecond.name));
    expectOdometerScaling("speed:m/s", 0.001);

    const zarn::String path = dir_.at("speed." + zarn::toUtf8(mainFrame_->setup()->displayExtension()));
    ASSERT_NO_FATAL_FAILURE(saveSetupAs(path));
    ASSERT_NO_FATAL_FAILURE(openSetup(path));
    expectOdometerScaling("speed:m/s", 0.001);
}

// The speed input's source shown in km/s, the odometer's own units, in the
// channel editor: the scaling step goes with its scalar, so that the setup
// check has nothing to clear away, and neither comes back once the setup is
// saved and opened again.
TEST_F(SpeedInputProgramTest, AScalingStepNoLongerNeededGoesWithItsScalar)
{
    ASSERT_NO_FATAL_FAILURE(newOdometerSetupWithSignals());
    ASSERT_NO_FATAL_FAILURE(pick(&vantic::setuptab::OdometerSetupPanel::speedPicker, kKilometresPerHour.name));
    expectOdometerScaling("speed:km/h", 1.0 / 3600.0);
    channels::UnifiedChannel* odometer = channel("Odometer");
    ASSERT_TRUE(odometer && odometer->primaryChannel());
    const zarn::RCPtr<SetupItem> step =
        InputModifierChain(odometer->primaryChannel()->item(), ChannelRid::Source).scalingModifier();
    ASSERT_TRUE(step);
    const zarn::RCPtr<SetupItem> scalar = step->getReference(ChannelRid::Sensor);
    ASSERT_TRUE(scalar);
    std::string name;
    ASSERT_TRUE(scalar->getUtf8(VID_NAME, name));

    {
        const SetupUndoScope scope = SetupModel::UndoScope(*mainFrame_->setup(), "display units");
        channel(kKilometresPerHour.name)->setUnitsIfAny(zarn::units::UnitID(zarn::String(u"speed:km/s")));
    }
    zarn::test::drainEvents();
    EXPECT_FALSE(odometerScaling()) << "a scaling step from km/s to km/s";
    EXPECT_FALSE(step->isValid());
    EXPECT_FALSE(scalar->isValid()) << name << " stays, read by nothing";
    const auto left = [&] {
        return mainFrame_->setup()->rootItem()->findShallowUtf8(TID_SCALAR, VID_NAME, name.c_str());
    };
    EXPECT_FALSE(left());
    // Nothing was left for the setup check to clear away.
    for (const auto& row : mainFrame_->setup()->setupCheckModel().rows())
        EXPECT_EQ(zarn::toUtf8(row->text()).find("Removed unreferenced auto sensor"), std::string::npos)
            << zarn::toUtf8(row->text());

    const zarn::String path = dir_.at("speed-km-s." + zarn::toUtf8(mainFrame_->setup()->displayExtension()));
    ASSERT_NO_FATAL_FAILURE(saveSetupAs(path));
    ASSERT_NO_FATAL_FAILURE(openSetup(path));
    EXPECT_FALSE(odometerScaling());
    EXPECT_FALSE(left()) << name << " saved and opened again";
}

} // namespace
} // namespace document_test
