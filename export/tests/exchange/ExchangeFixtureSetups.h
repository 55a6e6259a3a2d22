/*
 * Fills a new setup with a fixed set of channels, CAN signals, graphics, gauges and events, and
 * holds the small helpers for doing so. The helpers add one thing each, and those that must
 * succeed call require, so a failed step throws instead of leaving a fixture with a gap.
 * addFamilyContent strings them together, first making the channels that later gauges, filters,
 * triggers and events refer to. Display differences are read from the setup's type information, so
 * one function serves all the families. Names, numbers and the order of calls shape the resulting
 * setup, so changing them changes what is exported from it.
 */
#pragma once
// The setups the exchange fixtures are made from, one per display family,
// built through the program's own models the way a user's edits build them:
// channels of several kinds with inputs, units, shared sensors and filters,
// CAN signals (standard, extended, multiplexed, OBD-II and M800 ports where
// the model has them), graphics, pages with gauges, groups, keypad events
// and event gauges, LED inputs, LED rules and logging. The XML files in
// tests/data/exchange are these setups exported; VANTIC_REGENERATE_EXCHANGE=1
// writes them again.

#include <can/records/CanPortSettings.h>
#include <can/records/CanSetupSignal.h>
#include <channels/logger/LoggerChannel.h>
#include <channels/logger/LoggerSetup.h>
#include <channels/model/UnifiedChannel.h>
#include <channels/model/UnifiedChannelModel.h>
#include <screens/gauges/Gauge.h>
#include <screens/gauges/GaugeGroup.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/graphics/Graphic.h>
#include <screens/graphics/GraphicModel.h>
#include <screens/graphics/GraphicSource.h>
#include <screens/pages/Screen.h>
#include <screens/pages/ScreenPage.h>
#include <screens/pages/ScreenPartsFactory.h>

#include <setup/channels/InputModifierChain.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/image/ImageReaders.h"
#include "zarn/image/RgbaImage.h"
#include "zarn/os/Files.h"
#include "zarn/property/Properties.h"
#include "zarn/units/UnitID.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace exchangetest {

// Pairs a display type number with the short name of its fixture, which has neither folder nor
// extension.
struct Family {
    uint16_t type;
    const char* file;
};

// One model of each family the program offers.
inline const std::vector<Family>& families()
{
    // The list is built on the first call. As the function is inline, all the source files that
    // include it share this one object.
    static const std::vector<Family> all{
        {4, "vx34"}, {3, "pqt4"}, {8, "ovkvx7"}, {12, "hmr1"}, {20, "zcw43"}, {22, "twb700"}, {24, "twb510"},
    };
    return all;
}

inline std::string fixturePath(const std::string& name)
{
    // The folder is a macro that the build must define as a string literal. The path is only put
    // together here; whether the file exists is not checked.
    return std::string(VANTIC_TEST_DATA_DIR) + "/exchange/" + name;
}

inline void require(bool ok, const char* what)
{
    // An exception is used and not an assertion, so the check also holds in release builds and the
    // steps after it do not run.
    if (!ok)
        throw std::runtime_error(std::string("fixture: ") + what);
}

inline channels::UnifiedChannel& addChannel(SetupModel& setup, uint16_t tid, const char* name)
{
    // The channel is asked for by item kind and then found again by name, since the call that adds
    // it is not used for a result. Names should therefore be distinct within a setup.
    setup.addChannelWithTID(tid, zarn::String(name));
    setup.flushChannelChanges();
    auto* model = dynamic_cast<channels::UnifiedChannelModel*>(&setup.channelModel());
    require(model != nullptr, "channel model");
    channels::UnifiedChannel* channel = model->findByName(zarn::String(name));
    require(channel != nullptr, name);
    return *channel;
}

inline SetupChannel& partOf(Channel& channel)
{
    // A channel's own setup channel is preferred, and its primary channel stands in when there is
    // none. Sources, sensors and items are reached through this part, and a channel with neither
    // throws.
    SetupChannel* part = channel.setupChannel() ? channel.setupChannel() : channel.primaryChannel().get();
    require(part != nullptr, "setup channel");
    return *part;
}

// A filter of the kind as the last modifier of the chain on the input.
inline void addFilter(SetupModel& setup, const zarn::RCPtr<SetupItem>& owner, uint16_t input, uint16_t tid,
                      const char* name)
{
    // A filter starts as an ordinary channel, is then marked as a modifier on its item and last
    // joins the chain. The owner may be a channel's item or a gauge's item, as long as the input
    // number is one of its own.
    SetupChannel& filter = partOf(addChannel(setup, tid, name));
    filter.item()->setValueT<uint8_t>(VID_HX_MOD_TYPE, 1);
    InputModifierChain(owner, input).append(filter);
    setup.flushChannelChanges();
}

inline bool setProperty(zarn::Properties& set, const char* key, const char* text)
{
    for (const auto& row : set.flatList().rows())
        if (row->property && zarn::toUtf8(row->property->key()) == key) {
            row->property->setValueText(zarn::String(text));
            return true;
        }
    return false;
}

inline zarn::String writeTestPng(const std::string& folder, const char* name, int width, int height, int shade)
{
    zarn::image::RgbaImage image(width, height, true);
    // The colours wrap at 256: with shade 200 the pixel at x = 7 has red 56 + 200 = 256, which
    // becomes 0. Alpha falls by one per column, from 255 at the left, so the pictures also carry
    // partial transparency.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, uint8_t((x * 8 + shade) & 255), uint8_t((y * 16) & 255), uint8_t(shade & 255),
                           uint8_t(255 - x));
    const std::vector<uint8_t> png = zarn::image::writePng(image);
    const zarn::String path = zarn::fromUtf8(folder + "/" + name);
    require(zarn::writeFileBytes(path, png.data(), png.size()), "png");
    return path;
}

inline std::shared_ptr<Gauge> addGauge(ScreenPage& page, uint16_t kind, int x, int y, int w, int h,
                                       GaugeGroup* group = nullptr)
{
    // Without a group the gauge is added with a null group pointer. A kind the page refuses gives
    // an empty pointer, and require turns that into an exception.
    std::shared_ptr<Gauge> gauge = page.gaugeModel().addGauge(kind, GaugeRect{x, y, w, h}, group);
    require(static_cast<bool>(gauge), "gauge");
    return gauge;
}

// The family's content added to a setup; `folder` takes the pictures.
inline void addFamilyContent(const std::shared_ptr<SetupModel>& setup, const std::string& folder)
{
    SetupModel& s = *setup;
    const DisplayTypeInfo& info = s.displayTypeInfo();
    s.setNotes(zarn::String(u"Exchange fixture.\nSecond line & <markup>."));

    // Channels: kinds, inputs 2 and 67, units, a shared sensor and filters.
    channels::UnifiedChannel& oil = addChannel(s, TID_SCALAR, "Oil Pressure");
    channels::UnifiedChannel& water = addChannel(s, TID_SCALAR, "Water Temp");
    channels::UnifiedChannel& fuel = addChannel(s, TID_SCALAR, "Fuel Level");
    channels::UnifiedChannel& maths = addChannel(s, TID_MATHS, "Power Estimate");
    channels::UnifiedChannel& logic = addChannel(s, TID_ALARM, "Hot Engine");
    channels::UnifiedChannel& table = addChannel(s, TID_FUNCTION, "Throttle Map");
    oil.setUnitsMode(1);
    oil.setInputUnits(zarn::units::UnitID(zarn::String(u"pressure:kPa")));
    oil.setUnits(zarn::units::UnitID(zarn::String(u"pressure:kPa")));
    oil.setUnitsIfAny(zarn::units::UnitID(zarn::String(u"pressure:bar")));
    water.setUnitsMode(3);
    water.setInputUnits(zarn::units::UnitID(zarn::String(u"temperature:C")));
    water.setUnits(zarn::units::UnitID(zarn::String(u"temperature:F")));
    fuel.setUnitsMode(0);
    // Inputs 2 and 67 are set here, but input 3 has to wait for the CAN signal that it reads,
    // which is made further down.
    partOf(maths).setSource(2, zarn::GuardedPtr<Channel>(&oil));
    partOf(maths).setSource(67, zarn::GuardedPtr<Channel>(&water));
    partOf(logic).setSource(1, zarn::GuardedPtr<Channel>(&water));
    partOf(table).setSource(1, zarn::GuardedPtr<Channel>(&fuel));
    partOf(fuel).shareSensorOf(zarn::GuardedPtr<Channel>(&partOf(oil)));
    addFilter(s, partOf(table).item(), 1, TID_MIN, "Throttle Map Min");
    addFilter(s, partOf(table).item(), 1, TID_AVERAGE, "Throttle Map Average");

    // CAN: signals on port 0 (standard, extended, multiplexed), an OBD-II or
    // an M800 port where the model has one.
    const std::vector<can::CanPortSettings> ports = can::CanPortSettings::portsOf(s);
    require(!ports.empty(), "CAN ports");
    // The list is const, so the port is copied out before it is changed.
    can::CanPortSettings port0 = ports[0];
    port0.setRateFromText("500k");
    port0.setTermination(true);
    can::CanSetupSignal rpm = can::CanSetupSignal::createNamed(s, 0, zarn::String(u"Engine RPM"));
    rpm.setCanId(0x1A0);
    rpm.setBitOffset(8);
    rpm.setBitLength(16);
    rpm.setMultiplier(0.25);
    rpm.setOffset(-10.0);
    rpm.setComment(zarn::String(u"From the ECU"));
    rpm.setInitialValue(800.0);
    can::CanSetupSignal speed = can::CanSetupSignal::createNamed(s, 0, zarn::String(u"Wheel Speed"));
    // The flag marks the identifier as extended, which the small number 0x100 would not show by
    // itself.
    speed.setCanId(0x100 | zarn::kCanIdExtended);
    speed.setBitOffset(0);
    speed.setBitLength(12);
    speed.setByteOrder(zarn::CanEndian::Intel);
    // Twelve signed bits cover -2048 to 2047.
    speed.setSigned(true);
    can::CanSetupSignal gear = can::CanSetupSignal::createNamed(s, 0, zarn::String(u"Gear"));
    gear.setCanId(0x2B0);
    gear.setBitOffset(32);
    gear.setBitLength(4);
    gear.setMultiplexMode(2, 3);
    // The flush comes before the filter below, which hangs on the signal's channel item.
    s.flushChannelChanges();
    addFilter(s, rpm.channelItem(), 1, TID_MAX, "Engine RPM Max");
    // A display with a single port skips this whole part. The second port becomes either an OBD-II
    // port or a plain CAN port at another rate, never both.
    if (ports.size() > 1) {
        can::CanPortSettings port1 = ports[1];
        if (info.hasObdiiMode) {
            port1.setObdiiMode(true);
            can::CanSetupSignal load = can::CanSetupSignal::createNamed(s, 1, zarn::String(u"Engine Load"));
            // In OBD-II, mode 1 with PID 4 is the calculated engine load, which fits the signal's
            // name.
            load.sourceItem()->setValueT<uint8_t>(VID_OBDII_MODE, 1);
            load.sourceItem()->setValueT<uint8_t>(VID_OBDII_PID, 4);
            load.setRequestRate(3);
            can::CanSetupSignal vin = can::CanSetupSignal::createNamed(s, 1, zarn::String(u"Odometer Count"));
            vin.sourceItem()->setValueT<uint8_t>(VID_OBDII_MODE, 0x22);
            // Mode 0x22 uses two-byte identifiers, so 0x1234 goes into the extended 16-bit field
            // and not into the one-byte PID used above. The size of the answer is given as well,
            // here 2.
            vin.sourceItem()->setValueT<uint16_t>(VID_EXTENDED_OBDII_PID, 0x1234);
            vin.sourceItem()->setValueT<uint8_t>(VID_EXTENDED_OBDII_SIZE, 2);
        } else {
            port1.setRateFromText("250k");
            can::CanSetupSignal brake = can::CanSetupSignal::createNamed(s, 1, zarn::String(u"Brake Pressure"));
            brake.setCanId(0x3C4);
            brake.setBitOffset(16);
            brake.setBitLength(10);
        }
    }
    s.flushChannelChanges();
    // The signal's channel is looked up by its item after the flush. It is used twice, as input 3
    // of the maths channel and as the input of the bar gauge, so a missing one throws here.
    const zarn::GuardedPtr<SetupChannel> rpmChannel = s.channelOfItem(rpm.channelItem());
    require(static_cast<bool>(rpmChannel), "CAN channel");
    partOf(maths).setSource(3, zarn::GuardedPtr<Channel>(rpmChannel.get()));

    // Graphics: one smoothed, one not.
    auto* graphics = dynamic_cast<GraphicModel*>(&s.graphicModel());
    require(graphics != nullptr, "graphics");
    graphics->addFromFile(writeTestPng(folder, "logo.png", 24, 12, 40), zarn::String(u"logo.png"));
    const zarn::GuardedPtr<GraphicSource> flag =
        graphics->addFromFile(writeTestPng(folder, "flag.png", 8, 8, 200), zarn::String(u"flag.png"));
    require(flag && flag->item(), "graphic");
    // Only the flag is changed; the logo keeps the smoothing it was added with, so the setup can
    // hold both cases.
    flag->item()->setValueT<uint8_t>(VID_SMOOTH, 0);

    // Pages: gauges, a group, keypad events and event gauges on page 1.
    auto* screen = dynamic_cast<Screen*>(&s.screen());
    require(screen != nullptr && screen->page(1) != nullptr, "page 1");
    ScreenPage& page = *screen->page(1);
    std::shared_ptr<Gauge> value = addGauge(page, 6, 10, 10, 80, 30);
    value->setInput(zarn::GuardedPtr<SetupChannel>(&partOf(oil)));
    std::shared_ptr<Gauge> text = addGauge(page, 7, 10, 50, 120, 20);
    setProperty(text->properties(), "gauge/caption", "Oil & Water");
    std::shared_ptr<Gauge> bar = addGauge(page, 1, 150, 10, 20, 100);
    bar->setInput(rpmChannel);
    // The filter hangs on the gauge's own item here and not on a channel, so the chain on a gauge
    // input is covered too.
    addFilter(s, bar->item(), Gauge::kInputRid, TID_MAX, "Bar Max");
    std::shared_ptr<Gauge> picture = addGauge(page, 9, 200, 10, 24, 12);
    // The gauge finds its picture by this name, which must match the one given when the graphic
    // was added.
    setProperty(picture->properties(), "gauge/graphicInput", "logo.png");
    std::vector<std::shared_ptr<Gauge>> members{addGauge(page, 6, 10, 100, 60, 20), addGauge(page, 7, 10, 130, 60, 20)};
    // The braced list is built from left to right, so members[0] is the gauge of kind 6, the one
    // that takes an input.
    members[0]->setInput(zarn::GuardedPtr<SetupChannel>(&partOf(water)));
    const std::shared_ptr<GaugeGroup> group = page.gaugeModel().group(members);
    require(static_cast<bool>(group), "group");
    const zarn::RCPtr<SetupItem> keypad = page.item()->insertItem(TID_KEYPAD_EVENT, -1);
    keypad->setValueT<uint8_t>(VID_KEY_ID, 2);
    keypad->setValueT<uint8_t>(VID_EVENT_TYPE, 1);
    keypad->setValueT<uint16_t>(VID_IDNUM, 3);
    keypad->setValueT<uint16_t>(VID_PRIORITY, 4);
    // The keypad event refers to the alarm channel's item, as does the event gauge below, so the
    // alarm has to exist before either.
    keypad->setReference(Gauge::kInputRid, VID_NAME, partOf(logic).item());
    // This gauge is written straight into the page's item and not through addGauge, so its values
    // and its reference have to be set by hand.
    const zarn::RCPtr<SetupItem> event = page.item()->insertItem(TID_GAUGE, -1);
    event->setUtf8(VID_NAME, "Event: Hot Engine");
    event->setValueT<uint16_t>(VID_GAUGE, 16);
    event->setValueT<uint8_t>(VID_REL_RATE, 2);
    event->setValueT<uint8_t>(VID_KEY_ID, 1);
    event->setReference(1, VID_NAME, partOf(logic).item());
    s.flushChannelChanges();

    // Logging, where the model logs: a trigger and two channels' rates.
    if (info.hasLogging) {
        channels::LoggerSetup logger(setup);
        logger.makeLoggerItem();
        logger.setLogAlways(true);
        logger.setStartTrigger(partOf(logic).item());
        std::vector<channels::LoggerChannel> logged = channels::loggableChannels(s);
        // The count is checked before the first two entries are used, so a display with fewer
        // loggable channels throws and does not read past the end.
        require(logged.size() >= 2, "loggable channels");
        logged[0].setRate(2);
        logged[1].setRate(5);
    }
    // An LED rule in the shared group, where the model takes rules.
    if (info.leds && info.leds->supportsLedRules)
        if (const zarn::RCPtr<SetupItem> group = s.rootItem()->group(TID_LED_GROUP, 1)->itemAt(0)) {
            // The rule goes into the first group of the list; when there is none, the display gets
            // no rule and the build goes on. The mask 0x0F sets bits 0 to 3, which is four LEDs.
            const zarn::RCPtr<SetupItem> rule = group->insertItem(TID_LED_RULE, -1);
            rule->setUtf8(VID_NAME, "Shift Warning");
            rule->setValueT<uint16_t>(VID_PRIORITY, 3);
            rule->setValueT<uint64_t>(VID_BITMASK_64, 0x0F);
        }
    // The last flush lets the caller receive a setup with no channel changes from this function
    // still waiting.
    s.flushChannelChanges();
}

// The family's setup, in a new document of the model; `folder` takes the pictures.
inline std::shared_ptr<SetupModel> buildFamilySetup(uint16_t type, const std::string& folder)
{
    std::shared_ptr<SetupModel> setup = SetupModel::createNew(type);
    addFamilyContent(setup, folder);
    return setup;
}

} // namespace exchangetest
