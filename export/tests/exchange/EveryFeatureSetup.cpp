/*
 * Builds a complete display setup by driving the program's models step by step: inputs, the
 * channels that read them, CAN signals with a database import, pictures and gauges, then the
 * logger and the LEDs. Later steps bind to what earlier ones made, by reference or by name, so the
 * order matters, and flushChannelChanges runs between steps ahead of the lookups. Parts that
 * differ between displays are guarded by the display's type information or supportsSensorType.
 * What the build cannot do without goes through require, which throws and ends the build.
 */
#include "EveryFeatureSetup.h"

#include "ExchangeFixtureSetups.h"
#include "RoundTripOracle.h"

#include <can/import/ImportDbc.h>
#include <can/import/ImportDbcModel.h>
#include <can/import/UserTask.h>
#include <can/records/CanPortSettings.h>
#include <can/records/CanRequestItem.h>
#include <can/records/CanSetupSignal.h>
#include <can/records/CanTransmitMsg.h>
#include <can/records/PduConfig.h>
#include <channels/logger/LoggerChannel.h>
#include <channels/logger/LoggerSetup.h>
#include <channels/model/LEDSetup.h>
#include <channels/model/UnitPreferences.h>
#include <channels/model/UnifiedChannelModel.h>
#include <leds/model/LEDModel.h>
#include <leds/rules/LEDRuleConditionsModel.h>
#include <leds/rules/LEDStatesModel.h>
#include <screens/gauges/Gauge.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/TextBaseGauge.h>
#include <screens/graphics/GraphicModel.h>
#include <screens/graphics/GraphicSource.h>
#include <screens/pages/Screen.h>
#include <screens/pages/ScreenPage.h>
#include <screens/pictures/AnimationGauge.h>

#include <setup/channels/InputModifierChain.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/sensors/MathsText.h>

#include <opalite5/Identifiers.h>

#include "zarn/property/Properties.h"
#include "zarn/testing/TestGif.h"
#include "zarn/units/UnitID.h"


#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace exchangetest {

namespace {

channels::UnifiedChannelModel& unifiedOf(SetupModel& setup)
{
    // The setup hands out its channel model by a base type, while findByName and renameChannel are
    // used here on the unified model. A setup with another kind of model stops the build with an
    // exception.
    auto* model = dynamic_cast<channels::UnifiedChannelModel*>(&setup.channelModel());
    require(model != nullptr, "channel model");
    return *model;
}

// An input channel as the channel list adds one.
channels::UnifiedChannel& addInput(SetupModel& setup, const char* name)
{
    // Kind 1 is the add-channel kind used for an input. The flush comes before the lookup by name,
    // and a channel that is still not found throws with its own name as the message.
    setup.addChannel(1, zarn::String(name));
    setup.flushChannelChanges();
    channels::UnifiedChannel* channel = unifiedOf(setup).findByName(zarn::String(name));
    require(channel != nullptr, name);
    return *channel;
}

// A channel of an add-channel kind as the channel list adds it.
channels::UnifiedChannel* addOfKind(SetupModel& setup, int kind, const char* name)
{
    // Unlike addInput, this returns null when no channel of the name turns up, and leaves it to
    // the caller whether that matters.
    setup.addChannel(kind, zarn::String(name));
    setup.flushChannelChanges();
    return unifiedOf(setup).findByName(zarn::String(name));
}

// A two-frame animated GIF, as a user's picture file.
std::vector<uint8_t> animatedGif()
{
    // Both frames are 8 by 8, the size of the animation gauge that shows them, and differ in their
    // fill, so the animation has a visible change.
    return zarn::test::testGif(8, 8, {zarn::test::testGifFill(8, 8, 1, 20), zarn::test::testGifFill(8, 8, 2, 20)});
}

void addLeds(const std::shared_ptr<SetupModel>& setup, channels::UnifiedChannel& rpm, channels::UnifiedChannel& alarm)
{
    const std::shared_ptr<const LEDLayout>& layout = setup->displayTypeInfo().leds;
    auto* ledSetup = dynamic_cast<channels::LEDSetup*>(&setup->ledSetup());
    // A display without LEDs, or without an LED gauge item, is left as it is. addLedRules is
    // stricter and throws, because there the caller has asked for rules by name.
    if (!layout || ledSetup == nullptr || !ledSetup->ledGaugeItem())
        return;
    // The plain LED setup, as "Use Rule Based Setup" off leaves it.
    if (layout->rulesGaugeType != 0)
        ledSetup->changeSetupType(layout->ledGaugeType);
    // The LED model is made after the switch of setup type above, so that it starts from the setup
    // type the edits are meant for.
    leds::LEDModel model(setup);
    if (!layout->shiftLights.empty()) {
        // The source channel is set before the lights are calculated, so the calculation has the
        // RPM channel in place.
        model.setShiftLightSource(zarn::GuardedPtr<Channel>(&rpm));
        model.calculateShiftLights(6000, 250);
    }
    // An LED of no shift light driven by the user's alarm, in a colour of its own.
    for (const DisplayLED& led : layout->leds) {
        // Membership is tested by the LED's index and not by its position in the list. The first
        // LED that is no shift light and whose channel can be edited takes the alarm, and the
        // break below leaves the rest untouched.
        const bool shift = std::find(layout->shiftLights.begin(), layout->shiftLights.end(), led.index) !=
                           layout->shiftLights.end();
        if (shift || !model.isChannelEditable(led))
            continue;
        model.setChannel(led, zarn::GuardedPtr<Channel>(&alarm));
        // Row 1 is the second colour, so the list must have at least two rows before item(1) is
        // read. With one colour or none the LED keeps the colour it has.
        if (model.isColourEditable(led) && model.colourModel()->rowCount(zarn::ModelIndex()) > 1)
            model.setColour(led, model.colourModel()->item(1).value);
        break;
    }
    if (model.hasFlashRate())
        model.setFlashRate(250);
    model.setMaxBrightness(6);
}

// The rule-based setup as the LED rules page makes it: "Use Rule Based
// Setup" on, a group of its own for screen 1 with a rule whose condition
// reads a channel and lights the first LED in a colour.
void addLedRules(const std::shared_ptr<SetupModel>& setup, channels::UnifiedChannel& oil)
{
    const std::shared_ptr<const LEDLayout>& layout = setup->displayTypeInfo().leds;
    auto* ledSetup = dynamic_cast<channels::LEDSetup*>(&setup->ledSetup());
    const zarn::RCPtr<SetupItem> root = setup->rootItem();
    // All that the rules need is checked in one place. Call this for a display for which
    // offersLedRules is true; on others it throws here, before anything has been changed.
    require(layout && layout->supportsLedRules && ledSetup != nullptr && root, "LED rules");
    // The setup type is switched before the groups are fetched and filled, and a refused switch
    // ends the build, so no rule is written into a setup that is still of the plain type.
    require(ledSetup->changeSetupType(layout->rulesGaugeType), "rule based setup");
    const zarn::RCPtr<SetupGroup> groups = root->group(TID_LED_GROUP, 1);
    require(groups != nullptr, "LED groups");
    const zarn::RCPtr<SetupItem> group = groups->append();
    group->setUtf8(VID_NAME, "Warnings");
    // As the group dialog writes the screens.
    group->setUtf8(VID_CONNECTOR_JSON, "{pages: [1]}");
    const zarn::RCPtr<SetupItem> rule = group->appendChild(TID_LED_RULE);
    rule->setUtf8(VID_NAME, "Low Oil");
    // The rule dialog's priority and the LEDs the rule drives.
    rule->insertValueT<uint16_t>(VID_PRIORITY, 3);
    // The mask holds one bit per LED, and 1 sets bit 0 alone, so the rule drives a single LED.
    // 0x0F would take the four lowest.
    rule->setValueT<uint64_t>(VID_BITMASK_64, 1);
    const zarn::RCPtr<SetupItem> condition = rule->appendChild(TID_CONDITION);
    condition->insertValueT<uint8_t>(VID_COMPARATOR, 4);
    condition->insertValueT<double>(VID_DOUBLE, 150.0);
    // The channel as the condition's picker takes it, by the name the list shows.
    leds::LEDRuleConditionsModel conditions(rule);
    // The property is given the channel's name as text, not a pointer, so the name must match a
    // channel of the setup. Setting the text reports nothing here, which is why the next line
    // checks that a reference was really made.
    conditions.createChannelProperty(condition, 1)->setValueText(oil.name());
    require(condition->getReference(1) != nullptr, "condition channel");
    leds::LEDStatesModel states(condition);
    // The state belongs to the LED in the model's first row. When no state item can be made the
    // colour is skipped and the rule remains without it.
    if (const zarn::RCPtr<SetupItem> state = states.defineStateItem(states.ledForRow(0)))
        state->setValueT<uint16_t>(VID_FILL_COLOUR, 1);
    setup->flushNodeNotifications();
}

} // namespace

size_t importCanDatabase(const std::shared_ptr<SetupModel>& setup, const std::string& path, int port)
{
    can::ImportDbcModel database;
    database.load(zarn::fromUtf8(path));
    // Ticking the root is what selects the whole database; the messages are not ticked one by one.
    database.setChecked(database.root(), 1);
    can::ImportDbc import(database, port, can::ImportDbc::ImportMode,
                          can::UserTask(zarn::String(u"Import CAN"), nullptr, setup), {});
    import.run();
    setup->flushChannelChanges();
    // The result is zero when each unit text in the file was recognised. Callers can also look up
    // imported channels by name once this returns, as the channel changes have been flushed.
    return import.unknownUnits().size();
}

// A unit typed into the quantity's row of Configure > Unit Preferences.
void prefer(SetupModel& setup, const char16_t* quantity, const char16_t* units)
{
    // A preference row is found by its quantity, and the units are written as quantity and unit
    // joined by a colon, as in speed:mph. A quantity with no row throws, so a misspelt one cannot
    // pass unnoticed.
    auto* preferences = dynamic_cast<channels::UnitPreferences*>(setup.unitPreferences().get());
    require(preferences != nullptr, "unit preferences");
    const channels::UnitPreferencePtr row = preferences->model()->findByQuantity(zarn::String(quantity));
    require(row != nullptr, "unit preference row");
    row->setUnits(zarn::units::UnitID(zarn::String(units)));
    setup.flushChannelChanges();
}

void preferOtherUnits(SetupModel& setup)
{
    prefer(setup, u"speed", u"speed:mph");
    prefer(setup, u"pressure", u"pressure:bar");
    prefer(setup, u"pressure_gauge", u"pressure_gauge:psi(g)");
}

bool offersLedRules(uint16_t displayType)
{
    // The answer comes from a whole new setup made just for the question, so a call costs as much
    // as creating a document. Both the flag and a nonzero rules type are needed, since addLedRules
    // passes that type to changeSetupType.
    const std::shared_ptr<SetupModel> setup = newProgramSetup(displayType);
    const std::shared_ptr<const LEDLayout>& layout = setup->displayTypeInfo().leds;
    return layout && layout->supportsLedRules && layout->rulesGaugeType != 0;
}

std::shared_ptr<SetupModel> buildEveryFeatureSetup(uint16_t displayType, const std::string& folder,
                                                   LedSetupKind leds)
{
    std::shared_ptr<SetupModel> setup = newProgramSetup(displayType);
    // s is a plain reference to the setup that the shared pointer owns. Both are used below,
    // because some models take the shared pointer and others the setup itself.
    SetupModel& s = *setup;
    const DisplayTypeInfo& info = s.displayTypeInfo();
    s.setNotes(zarn::String(u"Every feature of the model."));

    // Inputs: the user's own input channel and an analogue input renamed in the list.
    channels::UnifiedChannel& sender = addInput(s, "Oil Sender Volts");
    // The name of the first analogue input is read from the setup and not assumed, as it may
    // differ between displays. Without such an input, or without a channel of that name, the
    // renaming is skipped.
    if (const zarn::RCPtr<SetupItem> root = s.rootItem(); root && root->itemCount(TID_A2D) > 0) {
        std::u16string first;
        root->item(TID_A2D, 0)->getUtf16(VID_NAME, first);
        if (channels::UnifiedChannel* analogue = unifiedOf(s).findByName(zarn::String(first)))
            unifiedOf(s).renameChannel(zarn::GuardedPtr<channels::UnifiedChannel>(analogue),
                                       zarn::String(u"Coolant Sender"));
    }

    // Channels: scaling with units, a shared sensor, maths, filters, timers,
    // an alarm and a notification.
    channels::UnifiedChannel& oil = addChannel(s, TID_SCALAR, "Oil Pressure");
    // The scalar reads the input channel made above as its input 1, so the sender has to exist by
    // now. partOf gives the setup channel that carries the inputs.
    partOf(oil).setSource(1, zarn::GuardedPtr<Channel>(&sender));
    oil.setUnitsMode(1);
    oil.setInputUnits(zarn::units::UnitID(zarn::String(u"pressure:kPa")));
    oil.setUnits(zarn::units::UnitID(zarn::String(u"pressure:kPa")));
    oil.setUnitsIfAny(zarn::units::UnitID(zarn::String(u"pressure:bar")));
    channels::UnifiedChannel& fuel = addChannel(s, TID_SCALAR, "Fuel Pressure");
    // Fuel Pressure takes over the sensor of Oil Pressure, which therefore has to be made first.
    partOf(fuel).shareSensorOf(zarn::GuardedPtr<Channel>(&partOf(oil)));
    channels::UnifiedChannel& rpm = addChannel(s, TID_SCALAR, "RPM");
    channels::UnifiedChannel& power = addChannel(s, TID_MATHS, "Power Estimate");
    partOf(power).setSource(1, zarn::GuardedPtr<Channel>(&oil));
    partOf(power).setSource(2, zarn::GuardedPtr<Channel>(&rpm));
    if (const zarn::RCPtr<SetupItem> maths = partOf(power).sensor()) {
        // storeMathsTokens gives a value that tests false on success, hence the negation. $1 and
        // $2 stand for the inputs set just above: with oil at 150 and RPM at 3000 the script gives
        // 150 * 2 + 3000 = 3300. The item then also takes the script's source and a text with the
        // channel names, and the three must be changed together.
        require(!storeMathsTokens(*maths, zarn::String(u"$1 * 2 + $2")), "maths script");
        maths->setUtf16(VID_MATH_FUNCTION_SRC, u"$1 * 2 + $2");
        maths->setUtf16(VID_LONG_VARSTR, u"'Oil Pressure' * 2 + 'RPM'");
    }
    channels::UnifiedChannel& alarm = addChannel(s, TID_ALARM, "Oil Warning");
    partOf(alarm).setSource(1, zarn::GuardedPtr<Channel>(&oil));
    if (info.hasFilters) {
        // addFilter appends to the chain of input 1, so the average comes after the minimum.
        // Swapping the two calls would give another chain.
        addFilter(s, partOf(rpm).item(), 1, TID_MIN, "RPM Min");
        addFilter(s, partOf(rpm).item(), 1, TID_AVERAGE, "RPM Average");
    }
    for (const auto& [tid, name] : {std::pair{TID_STOPWATCH, "Stint Time"}, std::pair{TID_CD_TIMER_SSR, "Pit Window"},
                                    std::pair{TID_PERFORMANCE_TIMER, "Zero To Hundred"}})
        if (s.supportsSensorType(tid))
            addChannel(s, tid, name);
    if (s.supportsSensorType(TID_ERROR_STRING))
        addOfKind(s, 9, "Low Oil Message");

    // CAN: receive signals (standard, extended, multiplexed, CAN FD where the
    // model has it), a transmit message with a signal, a request.
    const std::vector<can::CanPortSettings> ports = can::CanPortSettings::portsOf(s);
    require(!ports.empty(), "CAN ports");
    // The list is const, so the port is copied out before its setters are called.
    can::CanPortSettings port0 = ports[0];
    port0.setRateFromText("500k");
    can::CanSetupSignal engine = can::CanSetupSignal::createNamed(s, 0, zarn::String(u"Engine Speed CAN"));
    engine.setCanId(0x1A0);
    // Offset 8 and length 16 take bits 8 to 23. With the multiplier 0.25 a raw 4000 stands for
    // 1000.
    engine.setBitOffset(8);
    engine.setBitLength(16);
    engine.setMultiplier(0.25);
    can::CanSetupSignal wheel = can::CanSetupSignal::createNamed(s, 0, zarn::String(u"Wheel Speed CAN"));
    // 0x100 would fit a standard 11-bit identifier, so the flag has to be added to the number to
    // make it an extended one.
    wheel.setCanId(0x100 | zarn::kCanIdExtended);
    wheel.setBitLength(12);
    wheel.setByteOrder(zarn::CanEndian::Intel);
    can::CanSetupSignal mux = can::CanSetupSignal::createNamed(s, 0, zarn::String(u"Page Mux"));
    mux.setCanId(0x2B0);
    mux.setBitLength(8);
    mux.setMultiplexMode(1, 0);
    can::CanSetupSignal gear = can::CanSetupSignal::createNamed(s, 0, zarn::String(u"Gear CAN"));
    // Gear uses the same identifier as the multiplexor above, because a multiplexed signal is
    // selected by a multiplexor in its own message. Bits 32 to 35 keep it clear of the
    // multiplexor's 8 bits.
    gear.setCanId(0x2B0);
    gear.setBitOffset(32);
    gear.setBitLength(4);
    gear.setMultiplexMode(2, 3);
    if (info.hasCANFD) {
        port0.setDataBitRate(2000000);
        can::CanSetupSignal wide = can::CanSetupSignal::createNamed(s, 0, zarn::String(u"Wide FD Signal"));
        wide.setCanId(0x300);
        wide.setCanFdMode(true);
        // Bits 400 to 415 are bytes 50 and 51, far past the 8 bytes of a classic CAN frame, so
        // this signal makes sense only in CAN FD mode.
        wide.setBitOffset(400);
        wide.setBitLength(16);
    }
    s.flushChannelChanges();
    if (info.hasCanTransmit) {
        can::CanTransmitMsg message =
            can::CanTransmitMsg::createTransmitOutput(s, 0, zarn::String(u"Dash Status"), zarn::CanId(0x500));
        message.setRate(5);
        if (info.hasCANFD) {
            // A length of 12 is above the classic limit of 8, so it is set after the message has
            // been made CAN FD, and only for displays that have it.
            message.setCanFd(true);
            message.setDlc(12);
        }
        message.insertSignal(-1);
    }
    // Signals in the preferred units and in others, pressures read as
    // absolute and as gauge, units written as the database's own texts.
    require(importCanDatabase(setup, fixturePath("every-feature.dbc"), 0) == 0, "the database's units");
    if (info.hasCanRequest)
        can::CanRequestItem::create(s, can::CanRequestItem(), 0);
    if (s.supportsSensorType(TID_PDU_CONTROL)) {
        can::PduConfig pdu(s, 0);
        pdu.setModeControl();
    }
    s.flushChannelChanges();

    // Pictures: a graphic, a bitmap gauge, an animation gauge, a text in a font.
    auto* screen = dynamic_cast<Screen*>(&s.screen());
    require(screen != nullptr && screen->page(1) != nullptr, "page 1");
    ScreenPage& page = *screen->page(1);
    if (auto* graphics = dynamic_cast<GraphicModel*>(&s.graphicModel())) {
        // The gauge below refers to the graphic by the name badge.png, so the graphic is added
        // first and both texts must stay the same. The gauge is 16 by 12, the size of the picture.
        graphics->addFromFile(writeTestPng(folder, "badge.png", 16, 12, 90), zarn::String(u"badge.png"));
        if (info.supportedGaugeTypeSet.contains(9)) {
            std::shared_ptr<Gauge> picture = addGauge(page, 9, 200, 10, 16, 12);
            setProperty(picture->properties(), "gauge/graphicInput", "badge.png");
        }
    }
    if (info.hasGifSupport && info.supportedGaugeTypeSet.contains(35)) {
        const std::vector<uint8_t> gif = animatedGif();
        const std::string path = folder + "/spinner.gif";
        // The file has to be on disk before the gauge is given its path. The cast below is to a
        // reference, so a gauge of another class throws std::bad_cast.
        require(zarn::writeFileBytes(zarn::fromUtf8(path), gif.data(), gif.size()), "GIF");
        std::shared_ptr<Gauge> animation = addGauge(page, 35, 240, 10, 8, 8);
        dynamic_cast<AnimationGauge&>(*animation).setAnimationFile(zarn::fromUtf8(path));
    }
    if (info.supportedGaugeTypeSet.contains(6)) {
        std::shared_ptr<Gauge> value = addGauge(page, 6, 10, 10, 80, 30);
        value->setInput(zarn::GuardedPtr<SetupChannel>(&partOf(oil)));
        // An imported signal whose shown units the preference changes below.
        channels::UnifiedChannel* speed = unifiedOf(s).findByName(zarn::String(u"VehicleSpeed"));
        // This channel comes from the imported database and not from a call in this function, so
        // the import must have run and the database must keep a signal of that name.
        require(speed != nullptr, "VehicleSpeed");
        std::shared_ptr<Gauge> shown = addGauge(page, 6, 100, 10, 80, 30);
        shown->setInput(zarn::GuardedPtr<SetupChannel>(&partOf(*speed)));
    }
    if (info.supportedGaugeTypeSet.contains(7)) {
        std::shared_ptr<Gauge> text = addGauge(page, 7, 10, 50, 120, 20);
        setProperty(text->properties(), "gauge/caption", "Oil & Water");
        if (auto* written = dynamic_cast<TextBaseGauge*>(text.get())) {
            zarn::GaugeFont font;
            font.faceName = zarn::String(u"DejaVu Sans");
            font.size = 12;
            font.style = zarn::GaugeFont::kBold;
            written->setFont(font);
        }
    }

    // The logger and the LEDs.
    if (info.hasLogging) {
        channels::LoggerSetup logger(setup);
        logger.makeLoggerItem();
        logger.setLogAlways(true);
        // Three channels the display can log, as the logger page offers them.
        uint8_t rate = 2;
        // The counter gives rates 2, 3 and 4 to the first three channels that qualify and then
        // stops at 5. An entry without a channel or without a loggable root uses up no rate, and
        // with fewer channels fewer rates are set.
        for (channels::LoggerChannel& entry : channels::loggableChannels(s))
            if (const Channel* channel = entry.channel().get(); channel && channel->hasLoggableRoot() && rate < 5)
                entry.setRate(rate++);
    }
    // The two ways of setting up LEDs exclude each other, as each switches the setup to its own
    // type. Rules throws on a display without them, while Page passes over a display without LEDs.
    if (leds == LedSetupKind::Rules)
        addLedRules(setup, oil);
    else
        addLeds(setup, rpm, alarm);
    s.flushChannelChanges();

    // Preferences away from the defaults: the imported speeds and pressures
    // gain or lose the channels that show them in the preferred units.
    preferOtherUnits(s);
    return setup;
}

} // namespace exchangetest
