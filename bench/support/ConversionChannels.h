// The channels of the conversion page benchmarks: each converted to a kind
// (a sensor TID) and given the values its page shows, the same for every
// benchmark that steps the channel editor through them.

#pragma once

#include "BenchSupport.h"

#include <opalite5/Identifiers.h>
#include <setup/channels/Channel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/sensors/MathsText.h>
#include <setup/sensors/SensorKinds.h>

#include <cstdint>
#include <exception>
#include <string>

namespace vantic::bench {

// Of the kinds of which the display holds the one instance every channel of
// the kind refers to, the ones the new setup lacks are added, as a display
// that offers them holds them.
template <class Kinds>
void addSensorInstances(SetupModel& setup, const Kinds& kinds)
{
    const zarn::RCPtr<SetupItem> display = setup.rootItem();
    for (const uint16_t kind : kinds)
        if (isInstanceSensorKind(kind) && !display->childItem(kind, 0))
            display->insertItem(kind, -1)->setUtf8(VID_NAME, ("shared " + std::to_string(kind)).c_str());
}

// The channel converted to the kind: its new sensor.
inline zarn::RCPtr<SetupItem> convertChannel(Channel& channel, uint16_t kind)
{
    zarn::RCPtr<SetupItem> sensor;
    try {
        sensor = channel.setSensorType(kind);
    } catch (const std::exception& e) {
        require(false, std::string(e.what()) + " for kind " + std::to_string(kind));
    }
    require(sensor != nullptr, "a channel got no sensor");
    return sensor;
}

// Values of the kind's page on the channel item and its sensor; i varies them.
inline void fillConversionValues(const zarn::RCPtr<SetupItem>& item, const zarn::RCPtr<SetupItem>& sensor,
                                 uint16_t kind, int i)
{
    switch (kind) {
    case TID_SCALAR:
        sensor->setValueT<double>(VID_MULTIPLIER, 0.5 + i);
        sensor->setValueT<double>(VID_OFFSET, -i);
        break;
    case TID_FUNCTION:
        for (int p = 0; p < 8; ++p) {
            const zarn::RCPtr<SetupItem> pair = sensor->insertItem(TID_FT_IOPAIR, -1);
            pair->setValueT<double>(VID_FTI_DOUBLE, p * 0.5 + i % 3);
            pair->setValueT<double>(VID_FTO_DOUBLE, 100.0 - p * 10);
        }
        break;
    case TID_BIT_STRING:
        sensor->setValueT<uint8_t>(VID_KEY_ID, 1);
        for (uint32_t v = 0; v < 6; ++v) {
            const zarn::RCPtr<SetupItem> entry = sensor->insertItem(TID_GROUP, -1);
            entry->setValueT<uint32_t>(VID_LONG_BITMASK, v);
            entry->setValueT<uint16_t>(VID_PRIORITY, static_cast<uint16_t>(6 - v));
            entry->setUtf8(VID_VARSTR, ("Text " + std::to_string(v)).c_str());
        }
        break;
    case TID_BITMASK: sensor->setValueT<uint32_t>(VID_LONG_BITMASK, 0xF0u + static_cast<uint32_t>(i)); break;
    case TID_DIFFERENTIATOR: sensor->setValueT<double>(VID_RATE, 0.25 * (1 + i % 4)); break;
    case TID_MATHS: {
        const zarn::String script(u"$1 * 2 + $2");
        require(!storeMathsTokens(*sensor, script), "the maths script did not compile");
        sensor->setUtf16(VID_MATH_FUNCTION_SRC, script.c_str());
        sensor->setUtf16(VID_LONG_VARSTR, script.c_str());
        break;
    }
    case TID_CASE:
        for (int r = 0; r < 3; ++r)
            item->insertItem(TID_GROUP, -1)->setValueT<double>(VID_DOUBLE, r);
        break;
    case TID_ON_CHANGE:
        for (const zarn::RCPtr<SetupItem>& target : {item, sensor}) {
            target->setValueT<uint16_t>(VID_MILLISECS, 3000);
            target->setValueT<uint16_t>(VID_TIME_DELAY_MS, 2000);
            target->setValueT<uint8_t>(VID_DIRECTION, 0);
        }
        break;
    case TID_COMSTR: sensor->setValueT<uint16_t>(VID_COUNT, 8); break;
    case TID_AUDIO_CONTROL:
        item->setValueT<uint32_t>(VID_TYPE, 0);
        item->setValueT<uint16_t>(VID_MILLISECS, 500);
        break;
    default: break;
    }
}

} // namespace vantic::bench
