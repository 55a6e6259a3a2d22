/*
 * Sorts numeric TIDs into sensor types and, separately, turns a type number into a translated
 * display name. A TID that isn't listed becomes None, while a type number outside the name list
 * gives an empty string.
 */
#include "setup/channels/ChannelSensorType.h"

#include <array>

#include "zarn/base/Format.h"

ChannelSensorType channelSensorTypeOfTid(uint16_t tid) noexcept
{
    using T = ChannelSensorType;
    switch (tid) {
    case 101: return T::Linear;
    case 102: return T::Function;
    case 252: return T::SensorLibrary;
    case 120:
    case 132: return T::Text;
    // These eight TIDs share one type, so the TID can't be worked out again from the result.
    case 114:
    case 115:
    case 116:
    case 117:
    case 118:
    case 197:
    case 227:
    case 292: return T::Filter;
    case 126: return T::Bitmask;
    case 165: return T::Differentiator;
    case 130: return T::Maths;
    case 157: return T::CalibrationFactor;
    case 207: return T::Eta;
    case 154: return T::DistanceCountdown;
    case 158: return T::DistanceTrip;
    case 155: return T::TimeOfDay;
    case 153: return T::Fuel;
    case 217: return T::CountdownTimer;
    case 182: return T::HistoryString;
    case 180: return T::If;
    case 186: return T::Case;
    case 166: return T::Integrator;
    case 234: return T::OnChange;
    case 212: return T::Toggle;
    case 125: return T::EcuText;
    case 160: return T::Freeze;
    case 262: return T::AudioControl;
    default: return T::None;
    }
}

// The number is the index into kNames, so a name has to stand at the position of its type number.
// For example, 5 gives the translation of Filter, while 25 is one past the end and gives an empty
// string instead of None.
zarn::String channelSensorTypeName(uint32_t type)
{
    static constexpr std::array<const char*, 25> kNames{
        "None",          "Linear (Y=mX+b)", "Function",       "Sensor Library",     "Text",
        "Filter",        "Bitmask",         "Differentiator", "Maths",              "Calibration Factor",
        "ETA",           "Distance Countdown", "Distance Trip", "Time of Day",      "Fuel",
        "Countdown Timer", "History String", "If",            "Case",               "Integrator",
        "On Change",     "Toggle",          "ECU Text",       "Freeze",             "Audio Control"};
    if (type >= kNames.size())
        return {};
    return zarn::translate(kNames[type]).str();
}
