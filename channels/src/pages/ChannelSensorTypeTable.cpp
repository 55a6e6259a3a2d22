/*
 * Maps each listed channel sensor type to its TID and help key, gives a fixed order of the types,
 * and decides whether a setup may use a type. Both lookups search one constant table;
 * isSensorTypeSupported() builds on the TID lookup and compares the result with what the setup's
 * display offers. The table and the order array hold the same 21 types, so a new type needs a row
 * in one and a place in the other. No mutable state is kept.
 */
#include <channels/pages/ChannelSensorTypeTable.h>

#include <setup/displays/DisplayTypeInfo.h>
#include <setup/document/Setup.h>

#include <opalite5/Identifiers.h>

namespace channels {

namespace {

struct SensorTypeRow {
    ChannelSensorType type;
    uint16_t tid;
    const char* helpKey;
};

// The lookup takes the first match, so a second row for the same type would never be reached.
// Filter has TID 0 and is therefore told apart by its type, not by its TID.
constexpr SensorTypeRow kSensorTypeRows[] = {
    {ChannelSensorType::Linear, TID_SCALAR, "ChannelType/linear"},
    {ChannelSensorType::Function, TID_FUNCTION, "ChannelType/nonlinear"},
    {ChannelSensorType::SensorLibrary, TID_SENSOR_LIBRARY, "ChannelType/library"},
    {ChannelSensorType::Text, TID_BIT_STRING, "ChannelType/text"},
    {ChannelSensorType::Filter, 0, "ChannelType/filter"},
    {ChannelSensorType::Bitmask, TID_BITMASK, "ChannelType/bitmask"},
    {ChannelSensorType::Differentiator, TID_DIFFERENTIATOR, "ChannelType/differentiator"},
    {ChannelSensorType::Maths, TID_MATHS, "ChannelType/math"},
    {ChannelSensorType::CalibrationFactor, TID_USER_MODIFIER, "ChannelType/calibrationFactor"},
    {ChannelSensorType::Eta, TID_ETA_SSR, "ChannelType/eta"},
    {ChannelSensorType::DistanceCountdown, TID_DIST_COUNTDOWN, "ChannelType/distanceCountdown"},
    {ChannelSensorType::DistanceTrip, TID_VX99_DISTANCE, "ChannelType/distanceTrip"},
    {ChannelSensorType::Fuel, TID_FUEL, "ChannelType/fuel"},
    {ChannelSensorType::If, TID_IF_SENSOR, "ChannelType/ifChannel"},
    {ChannelSensorType::Case, TID_CASE, "ChannelType/caseChannel"},
    {ChannelSensorType::Integrator, TID_INTEGRATOR, "ChannelType/integrator"},
    {ChannelSensorType::OnChange, TID_ON_CHANGE, "ChannelType/onChange"},
    {ChannelSensorType::Toggle, TID_TOGGLE_SSR, "ChannelType/toggle"},
    {ChannelSensorType::EcuText, TID_COMSTR, "ChannelType/ecuText"},
    {ChannelSensorType::Freeze, TID_FREEZE, "ChannelType/freeze"},
    {ChannelSensorType::AudioControl, TID_AUDIO_CONTROL, "ChannelType/audioControl"},
};

const SensorTypeRow* sensorTypeRow(ChannelSensorType type) noexcept
{
    for (const SensorTypeRow& row : kSensorTypeRows)
        if (row.type == type)
            return &row;
    return nullptr;
}

} // namespace

// The result 0 has two meanings: the type has no row, such as None, or it is Filter.
uint16_t channelSensorTypeTid(ChannelSensorType type) noexcept
{
    const SensorTypeRow* row = sensorTypeRow(type);
    return row ? row->tid : 0;
}

const char* channelSensorTypeHelpKey(ChannelSensorType type) noexcept
{
    const SensorTypeRow* row = sensorTypeRow(type);
    return row ? row->helpKey : nullptr;
}

const std::array<ChannelSensorType, 21>& channelSensorTypeOrder() noexcept
{
    using T = ChannelSensorType;
    static constexpr std::array<ChannelSensorType, 21> kOrder{
        T::Function,  T::Linear,       T::SensorLibrary, T::Text,   T::Filter, T::Maths,    T::Bitmask,
        T::Differentiator, T::Integrator, T::CalibrationFactor, T::DistanceCountdown, T::DistanceTrip,
        T::Eta,       T::EcuText,      T::Freeze,        T::Fuel,   T::Toggle, T::OnChange, T::Case,
        T::If,        T::AudioControl};
    return kOrder;
}

bool isRestrictedSensorType(ChannelSensorType type) noexcept
{
    using T = ChannelSensorType;
    return type == T::Linear || type == T::Function || type == T::Text || type == T::Bitmask || type == T::EcuText;
}

bool isSensorTypeSupported(const Setup& setup, int mode, ChannelSensorType type, bool libraryLoaded)
{
    // Mode 1 is tested first, so there even None is refused, since it is not among the five
    // restricted types.
    if (mode == 1 && !isRestrictedSensorType(type))
        return false;
    if (type == ChannelSensorType::None)
        return true;
    const DisplayTypeInfo& display = setup.displayTypeInfo();
    // This must come before the TID lookup: Filter's TID is 0, and the test below would refuse it
    // on every display.
    if (type == ChannelSensorType::Filter)
        return display.hasFilters;
    const uint16_t tid = channelSensorTypeTid(type);
    if (tid == 0)
        return false;
    // A loaded library is necessary but not sufficient: the display must list the TID as well.
    if (tid == TID_SENSOR_LIBRARY && !libraryLoaded)
        return false;
    return display.selectableSensorTypes.count(tid) != 0;
}

} // namespace channels
