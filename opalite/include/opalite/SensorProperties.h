#pragma once
// The settings serialiser of each channel kind: one process-wide instance per
// kind, reached through the channel-type table. An instance keeps the working
// values of its bound settings between calls, so it is not reentrant.

#include <algorithm>
#include <cstdint>

namespace zarn {
class ArchiveXmlDoc;
}
class SetupItem;

class SensorProperties {
public:
    SensorProperties(const SensorProperties&) = delete;
    SensorProperties& operator=(const SensorProperties&) = delete;
    virtual ~SensorProperties();

    // Reads or writes the kind's settings that live on the channel's sensor
    // item; a kind without such settings does nothing.
    virtual void serializeSensor(zarn::ArchiveXmlDoc& archive, SetupItem& item);
    // The same for the settings on the channel item itself.
    virtual void serializeChannel(zarn::ArchiveXmlDoc& archive, SetupItem& item);

protected:
    SensorProperties() = default;
};

// Limits a 16-bit setting to N before it is stored.
template <uint16_t N>
uint16_t VidClamp(uint16_t value) noexcept
{
    return std::min(value, N);
}

// One bound setting: its key, current value, default and optional clamp.
template <class T>
struct SensorSetting {
    using Clamp = T (*)(T) noexcept;

    SensorSetting(const char* key, T defaultValue, Clamp clamp = nullptr) noexcept
        : key(key), value(defaultValue), defaultValue(defaultValue), clamp(clamp)
    {
    }
    void assign(T newValue) noexcept { value = clamp ? clamp(newValue) : newValue; }
    void reset() noexcept { value = defaultValue; }

    const char* key;
    T value;
    T defaultValue;
    Clamp clamp;
};

#define OPALITE_SENSOR_PROPERTIES(Name)                                                                               \
    class Name final : public SensorProperties {                                                                      \
    public:                                                                                                           \
        static Name& instance();                                                                                      \
                                                                                                                      \
    private:                                                                                                          \
        Name() = default;                                                                                             \
    };

OPALITE_SENSOR_PROPERTIES(EventManagerSensorProperties)
OPALITE_SENSOR_PROPERTIES(ScalarSensorProperties)
OPALITE_SENSOR_PROPERTIES(FunctionTableSensorProperties)
OPALITE_SENSOR_PROPERTIES(BitmaskSensorProperties)
OPALITE_SENSOR_PROPERTIES(LogicSensorProperties)
OPALITE_SENSOR_PROPERTIES(BitStringSensorProperties)
OPALITE_SENSOR_PROPERTIES(EcuTextSensorProperties)
OPALITE_SENSOR_PROPERTIES(NotificationSensorProperties)
OPALITE_SENSOR_PROPERTIES(FunctionStringSensorProperties)
OPALITE_SENSOR_PROPERTIES(BitmapSelectorSensorProperties)
OPALITE_SENSOR_PROPERTIES(ColourGradientSensorProperties)
OPALITE_SENSOR_PROPERTIES(MinFilterSensorProperties)
OPALITE_SENSOR_PROPERTIES(MaxFilterSensorProperties)
OPALITE_SENSOR_PROPERTIES(LimitFilterSensorProperties)
OPALITE_SENSOR_PROPERTIES(RateRejectFilterSensorProperties)
OPALITE_SENSOR_PROPERTIES(AverageFilterSensorProperties)
OPALITE_SENSOR_PROPERTIES(EtaSensorProperties)
OPALITE_SENSOR_PROPERTIES(FreezeSensorProperties)
OPALITE_SENSOR_PROPERTIES(ErrorTextSensorProperties)
OPALITE_SENSOR_PROPERTIES(CalibrationFactorSensorProperties)
OPALITE_SENSOR_PROPERTIES(DistanceCountdownSensorProperties)
OPALITE_SENSOR_PROPERTIES(DistanceTripSensorProperties)
OPALITE_SENSOR_PROPERTIES(TimeOfDaySensorProperties)
OPALITE_SENSOR_PROPERTIES(FuelSensorProperties)
OPALITE_SENSOR_PROPERTIES(IntegratorSensorProperties)
OPALITE_SENSOR_PROPERTIES(DifferentialSensorProperties)
OPALITE_SENSOR_PROPERTIES(MathSensorProperties)
OPALITE_SENSOR_PROPERTIES(CDTimerSensorProperties)
OPALITE_SENSOR_PROPERTIES(StopwatchSensorProperties)
OPALITE_SENSOR_PROPERTIES(PerformanceTimerSensorProperties)
OPALITE_SENSOR_PROPERTIES(CanOutputSensorProperties)
OPALITE_SENSOR_PROPERTIES(CanRequestSensorProperties)
OPALITE_SENSOR_PROPERTIES(AudioControlSensorProperties)
OPALITE_SENSOR_PROPERTIES(LapTimeSensorProperties)
OPALITE_SENSOR_PROPERTIES(ToggleSensorProperties)
OPALITE_SENSOR_PROPERTIES(CaseSensorProperties)
OPALITE_SENSOR_PROPERTIES(IfSensorProperties)
OPALITE_SENSOR_PROPERTIES(OnChangeSensorProperties)
OPALITE_SENSOR_PROPERTIES(PduControlSensorProperties)
OPALITE_SENSOR_PROPERTIES(TextHistorySensorProperties)
OPALITE_SENSOR_PROPERTIES(MenuSensorProperties)
OPALITE_SENSOR_PROPERTIES(OdometerSensorProperties)
OPALITE_SENSOR_PROPERTIES(IndexedColourSensorProperties)

#undef OPALITE_SENSOR_PROPERTIES

// A time filter: "update_period_ms" and "rolling_period_ms", at most 5000 ms.
class RollingFilterSensorProperties final : public SensorProperties {
public:
    static RollingFilterSensorProperties& instance();

    SensorSetting<uint16_t> updatePeriodMs{"update_period_ms", 10, &VidClamp<5000>};
    SensorSetting<uint16_t> rollingPeriodMs{"rolling_period_ms", 100, &VidClamp<5000>};

private:
    RollingFilterSensorProperties() = default;
};

// A timeout filter: "timeout_ms", at most 60000 ms.
class TimeoutFilterSensorProperties final : public SensorProperties {
public:
    static TimeoutFilterSensorProperties& instance();

    SensorSetting<uint16_t> timeoutMs{"timeout_ms", 2000, &VidClamp<60000>};

private:
    TimeoutFilterSensorProperties() = default;
};
