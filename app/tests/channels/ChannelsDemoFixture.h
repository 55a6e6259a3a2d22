#pragma once
// app/tests/data/channels-demo.ovkvx7.zvs (the display keeps its setups under
// that extension): a display with night mode and two CAN
// buses, its predefined channels, one channel of every kind the Channels
// page can add, CAN inputs on both buses among them, and one channel of
// every conversion the channel editor shows a page for that the display
// has, with values to show (a library sensor needs the sensor library).

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <channels/model/UnifiedChannelModel.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>
#include <setup/sensors/MathsText.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"

namespace channeltab_test {

// The display the demo is made for: night mode and two CAN buses.
inline constexpr uint16_t kChannelsDemoDisplay = 8;
// The kinds the channel model adds: inputs, both CAN buses, outputs and the
// sensor kinds after them, up to on-change channels.
inline constexpr int kFirstDemoKind = 1;
inline constexpr int kLastDemoKind = 15;

// The channels of the conversion demo, by the conversion they show.
inline constexpr const char16_t* kLinearDemo = u"Fuel Pressure";
inline constexpr const char16_t* kFunctionDemo = u"Coolant Temp";
inline constexpr const char16_t* kTextDemo = u"Gear Text";
inline constexpr const char16_t* kBitmaskDemo = u"Status Bits";
inline constexpr const char16_t* kDifferentiatorDemo = u"Throttle Rate";
inline constexpr const char16_t* kMathsDemo = u"Boost Target";
inline constexpr const char16_t* kEtaDemo = u"Pit ETA";
inline constexpr const char16_t* kIfDemo = u"Pit Speed";
inline constexpr const char16_t* kCaseDemo = u"Map Select";
inline constexpr const char16_t* kIntegratorDemo = u"Fuel Used";
inline constexpr const char16_t* kEcuTextDemo = u"ECU Message";

// The conversion demo: each channel with the sensor kind it was given.
struct ConversionDemo {
    const char16_t* name;
    uint16_t tid;
};
inline constexpr ConversionDemo kConversionDemos[] = {
    {kLinearDemo, TID_SCALAR},    {kFunctionDemo, TID_FUNCTION},  {kTextDemo, TID_BIT_STRING},
    {kBitmaskDemo, TID_BITMASK},  {kDifferentiatorDemo, TID_DIFFERENTIATOR},
    {kMathsDemo, TID_MATHS},      {kEtaDemo, TID_ETA_SSR},        {kIfDemo, TID_IF_SENSOR},
    {kCaseDemo, TID_CASE},        {kIntegratorDemo, TID_INTEGRATOR},
    {kEcuTextDemo, TID_COMSTR},
};

namespace demo_detail {

inline zarn::GuardedPtr<Channel> named(channels::UnifiedChannelModel& unified, const char16_t* name)
{
    return zarn::GuardedPtr<Channel>(unified.findByName(zarn::String(name)));
}

inline zarn::RCPtr<SetupItem> itemOf(channels::UnifiedChannelModel& unified, const char16_t* name)
{
    const zarn::GuardedPtr<Channel> channel = named(unified, name);
    const zarn::GuardedPtr<SetupChannel> part = channel ? channel->primaryChannel() : zarn::GuardedPtr<SetupChannel>();
    if (!part || !part->item())
        throw zarn::InternalException(zarn::String(u"conversion demo: no channel ") + zarn::String(name));
    return part->item();
}

// An output channel given a sensor of the kind and its inputs.
struct Converted {
    zarn::RCPtr<SetupItem> item;
    zarn::RCPtr<SetupItem> sensor;
};
inline Converted convert(channels::UnifiedChannelModel& unified, const char16_t* name, uint16_t tid,
                         std::initializer_list<const char16_t*> inputs = {})
{
    unified.createChannel(4, zarn::String(name));
    const zarn::GuardedPtr<Channel> channel = named(unified, name);
    if (!channel)
        throw zarn::InternalException(zarn::String(u"conversion demo: a channel was not made"));
    uint16_t id = 1;
    for (const char16_t* input : inputs)
        channel->setSource(id++, named(unified, input));
    Converted made{itemOf(unified, name), {}};
    try {
        made.sensor = channel->setSensorType(tid);
    } catch (const zarn::Exception& e) {
        throw zarn::InternalException(zarn::String(name) + u": " + e.message());
    }
    if (!made.sensor)
        throw zarn::InternalException(zarn::String(u"conversion demo: no sensor for ") + zarn::String(name));
    return made;
}

inline void addConversionDemo(SetupModel& setup)
{
    auto& unified = dynamic_cast<channels::UnifiedChannelModel&>(setup.channelModel());
    for (const char16_t* input : {u"Pressure Volts", u"Coolant Volts", u"Wheel Speed", u"Lap Distance", u"Pit Switch"})
        unified.createChannel(1, zarn::String(input));

    zarn::RCPtr<SetupItem> sensor = convert(unified, kLinearDemo, TID_SCALAR, {u"Pressure Volts"}).sensor;
    sensor->setValueT<double>(VID_MULTIPLIER, 25.0);
    sensor->setValueT<double>(VID_OFFSET, -12.5);

    sensor = convert(unified, kFunctionDemo, TID_FUNCTION, {u"Coolant Volts"}).sensor;
    sensor->setValueT<uint8_t>(VID_INTERPOLATE, 1);
    for (const auto& [in, out] : {std::pair{0.4, 130.0}, {0.9, 105.0}, {1.6, 80.0}, {2.9, 45.0}, {4.6, 0.0}}) {
        const zarn::RCPtr<SetupItem> pair = sensor->insertItem(TID_FT_IOPAIR, -1);
        pair->setValueT<double>(VID_FTI_DOUBLE, in);
        pair->setValueT<double>(VID_FTO_DOUBLE, out);
    }

    sensor = convert(unified, kTextDemo, TID_BIT_STRING, {u"Wheel Speed"}).sensor;
    sensor->setValueT<uint8_t>(VID_KEY_ID, 1);
    const char* const gears[] = {"N", "1", "2", "3", "4"};
    for (uint32_t value = 0; value < 5; ++value) {
        const zarn::RCPtr<SetupItem> entry = sensor->insertItem(TID_GROUP, -1);
        entry->setValueT<uint32_t>(VID_LONG_BITMASK, value);
        entry->setValueT<uint64_t>(VID_BITMASK_64, value);
        entry->setValueT<uint16_t>(VID_PRIORITY, static_cast<uint16_t>(5 - value));
        entry->setUtf8(VID_VARSTR, gears[value]);
    }

    sensor = convert(unified, kBitmaskDemo, TID_BITMASK, {u"Pit Switch"}).sensor;
    sensor->setValueT<uint32_t>(VID_LONG_BITMASK, 0x00F0);

    sensor = convert(unified, kDifferentiatorDemo, TID_DIFFERENTIATOR, {u"Wheel Speed"}).sensor;
    sensor->setValueT<double>(VID_RATE, 0.5);

    // The script, its tokens and the binding of $1 to the pressure input.
    const Converted maths = convert(unified, kMathsDemo, TID_MATHS);
    sensor = maths.sensor;
    const zarn::String script(u"$1 * 2 + 1");
    if (storeMathsTokens(*sensor, script))
        throw zarn::InternalException(zarn::String(u"conversion demo: the maths script did not compile"));
    sensor->setUtf16(VID_MATH_FUNCTION_SRC, script.c_str());
    sensor->setUtf16(VID_LONG_VARSTR, u"'Pressure Volts' * 2 + 1");
    const zarn::RCPtr<SetupItem> volts = itemOf(unified, u"Pressure Volts");
    maths.item->insertItem(TID_CHANNEL, -1)->setNamedReference(1, volts);
    maths.item->setNamedReference(1, volts);

    convert(unified, kEtaDemo, TID_ETA_SSR, {u"Lap Distance", u"Wheel Speed"});
    convert(unified, kIfDemo, TID_IF_SENSOR, {u"Wheel Speed", u"Pit Switch"});

    const zarn::RCPtr<SetupItem> cases = convert(unified, kCaseDemo, TID_CASE).item;
    uint16_t row = 0;
    for (const char16_t* condition : {u"Pit Switch", u"Lap Distance", u"Wheel Speed"}) {
        cases->insertItem(TID_GROUP, -1)->setValueT<double>(VID_DOUBLE, row);
        cases->setNamedReference(++row, itemOf(unified, condition));
    }

    convert(unified, kIntegratorDemo, TID_INTEGRATOR, {u"Wheel Speed"});

    sensor = convert(unified, kEcuTextDemo, TID_COMSTR, {u"CAN1 1 - CAN"}).sensor;
    sensor->setValueT<uint16_t>(VID_COUNT, 12);
    // The demo's display has no audio control, and lists no on-change
    // channels (it has no per-screen timer triggers).
}

} // namespace demo_detail

// One channel of each kind the display takes, under its default name (the
// kinds it refuses are left out), then the conversion demo. Every channel is
// one step of its own.
inline std::shared_ptr<SetupModel> buildChannelsDemo()
{
    std::shared_ptr<SetupModel> setup = SetupModel::createNew(kChannelsDemoDisplay);
    auto& unified = dynamic_cast<channels::UnifiedChannelModel&>(setup->channelModel());
    for (int kind = kFirstDemoKind; kind <= kLastDemoKind; ++kind) {
        try {
            unified.createChannel(kind);
        } catch (const zarn::Exception&) {
            // Not a kind this display has.
        }
    }
    demo_detail::addConversionDemo(*setup);
    return setup;
}

// The names in the unified model's order.
inline std::vector<std::string> channelNames(SetupModel& setup)
{
    auto& unified = dynamic_cast<channels::UnifiedChannelModel&>(setup.channelModel());
    std::vector<std::string> names;
    for (size_t row = 0; row < unified.size(); ++row)
        names.push_back(zarn::toUtf8(unified.at(row)->name()));
    return names;
}

} // namespace channeltab_test
