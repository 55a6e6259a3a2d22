#pragma once
// The settings serialiser of each channel kind: one process-wide instance per
// kind, reached through the channel-type table. The instances hold only the
// descriptions of their settings (keys, defaults, clamps); every call works on
// its own copies, so two serialisations never see each other's values.

#include <opalite/BitStringSet.h>
#include <opalite/VidProperty.h>

#include <opalite5/Identifiers.h>

#include <algorithm>
#include <cstdint>

namespace zarn {
class Archive;
class ArchiveXmlDoc;
}
class SetupItem;
class SensorArchive;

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

// One bound setting: its key, current value, default and optional clamp. The
// serialisers read only the key, default and clamp; the value is an editor's.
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

// A kind without settings: both levels do nothing.
#define OPALITE_SENSOR_PROPERTIES(Name)                                                                               \
    class Name final : public SensorProperties {                                                                      \
    public:                                                                                                           \
        static Name& instance();                                                                                      \
                                                                                                                      \
    private:                                                                                                          \
        Name() = default;                                                                                             \
    };

// A kind with settings at the sensor level, the channel level or both.
#define OPALITE_SENSOR_PROPERTIES_SERIALISING(Name)                                                                   \
    class Name final : public SensorProperties {                                                                      \
    public:                                                                                                           \
        static Name& instance();                                                                                      \
        void serializeSensor(zarn::ArchiveXmlDoc& archive, SetupItem& item) override;                                 \
        void serializeChannel(zarn::ArchiveXmlDoc& archive, SetupItem& item) override;                                \
                                                                                                                      \
    private:                                                                                                          \
        Name() = default;                                                                                             \
    };

OPALITE_SENSOR_PROPERTIES_SERIALISING(EventManagerSensorProperties)
OPALITE_SENSOR_PROPERTIES_SERIALISING(ScalarSensorProperties)
OPALITE_SENSOR_PROPERTIES_SERIALISING(FunctionTableSensorProperties)
OPALITE_SENSOR_PROPERTIES_SERIALISING(BitmaskSensorProperties)
OPALITE_SENSOR_PROPERTIES_SERIALISING(LogicSensorProperties)
OPALITE_SENSOR_PROPERTIES_SERIALISING(EcuTextSensorProperties)
OPALITE_SENSOR_PROPERTIES_SERIALISING(NotificationSensorProperties)
OPALITE_SENSOR_PROPERTIES(FunctionStringSensorProperties)
class BitmapSelectorSensorProperties final : public SensorProperties {
public:
    using SelfTestIconIndex = VidProperty<VID_SELF_TEST_ICON_INDEX, uint32_t>;

    static BitmapSelectorSensorProperties& instance();
    void serializeSensor(zarn::ArchiveXmlDoc& archive, SetupItem& item) override;
    void serializeChannel(zarn::ArchiveXmlDoc& archive, SetupItem& item) override;

    // Stores the self-test icon index read from an archive, through the
    // binding's conversion; zarn::InternalException "ValueInterface::insertValueT:
    // incorrect sizeof" when the item's VID is not 4 bytes wide, and the
    // binding then keeps its earlier value.
    static void insertSelfTestIconIndex(SelfTestIconIndex& binding, ValueInterface& item, uint32_t valueRead);

private:
    BitmapSelectorSensorProperties() = default;
};
OPALITE_SENSOR_PROPERTIES_SERIALISING(ColourGradientSensorProperties)
OPALITE_SENSOR_PROPERTIES_SERIALISING(LimitFilterSensorProperties)
OPALITE_SENSOR_PROPERTIES_SERIALISING(RateRejectFilterSensorProperties)
OPALITE_SENSOR_PROPERTIES(EtaSensorProperties)
OPALITE_SENSOR_PROPERTIES(FreezeSensorProperties)
OPALITE_SENSOR_PROPERTIES_SERIALISING(ErrorTextSensorProperties)
OPALITE_SENSOR_PROPERTIES_SERIALISING(CalibrationFactorSensorProperties)
OPALITE_SENSOR_PROPERTIES_SERIALISING(DistanceCountdownSensorProperties)
OPALITE_SENSOR_PROPERTIES_SERIALISING(DistanceTripSensorProperties)
OPALITE_SENSOR_PROPERTIES(TimeOfDaySensorProperties)
OPALITE_SENSOR_PROPERTIES_SERIALISING(FuelSensorProperties)
OPALITE_SENSOR_PROPERTIES(IntegratorSensorProperties)
OPALITE_SENSOR_PROPERTIES_SERIALISING(DifferentialSensorProperties)
OPALITE_SENSOR_PROPERTIES_SERIALISING(MathSensorProperties)
OPALITE_SENSOR_PROPERTIES_SERIALISING(CDTimerSensorProperties)
OPALITE_SENSOR_PROPERTIES(StopwatchSensorProperties)
OPALITE_SENSOR_PROPERTIES_SERIALISING(PerformanceTimerSensorProperties)
OPALITE_SENSOR_PROPERTIES_SERIALISING(CanOutputSensorProperties)
OPALITE_SENSOR_PROPERTIES_SERIALISING(CanRequestSensorProperties)
OPALITE_SENSOR_PROPERTIES_SERIALISING(AudioControlSensorProperties)
OPALITE_SENSOR_PROPERTIES_SERIALISING(LapTimeSensorProperties)
OPALITE_SENSOR_PROPERTIES_SERIALISING(ToggleSensorProperties)
OPALITE_SENSOR_PROPERTIES_SERIALISING(CaseSensorProperties)
OPALITE_SENSOR_PROPERTIES(IfSensorProperties)
OPALITE_SENSOR_PROPERTIES_SERIALISING(OnChangeSensorProperties)
OPALITE_SENSOR_PROPERTIES(PduControlSensorProperties)
OPALITE_SENSOR_PROPERTIES(TextHistorySensorProperties)
OPALITE_SENSOR_PROPERTIES(MenuSensorProperties)
OPALITE_SENSOR_PROPERTIES(OdometerSensorProperties)
OPALITE_SENSOR_PROPERTIES_SERIALISING(IndexedColourSensorProperties)

#undef OPALITE_SENSOR_PROPERTIES
#undef OPALITE_SENSOR_PROPERTIES_SERIALISING

// The minimum, maximum and average filters share "reset_type".
class FilterWithResetSensorProperties : public SensorProperties {
public:
    void serializeChannel(zarn::ArchiveXmlDoc& archive, SetupItem& item) override;

protected:
    FilterWithResetSensorProperties() = default;
};

#define OPALITE_FILTER_WITH_RESET(Name)                                                                               \
    class Name final : public FilterWithResetSensorProperties {                                                       \
    public:                                                                                                           \
        static Name& instance();                                                                                      \
                                                                                                                      \
    private:                                                                                                          \
        Name() = default;                                                                                             \
    };

OPALITE_FILTER_WITH_RESET(MinFilterSensorProperties)
OPALITE_FILTER_WITH_RESET(MaxFilterSensorProperties)
OPALITE_FILTER_WITH_RESET(AverageFilterSensorProperties)

#undef OPALITE_FILTER_WITH_RESET

// A bit-string channel: the element "bitstrings" holds its BitStringSet.
class BitStringSensorProperties final : public SensorProperties {
public:
    static BitStringSensorProperties& instance();
    void serializeSensor(zarn::ArchiveXmlDoc& archive, SetupItem& item) override;

    // "match_on_value", "mask" and the "items" sequence; loading rebuilds the
    // priority order.
    static void serialize(BitStringSet& set, zarn::Archive& archive);
    static void serializeItem(BitStringSet::Item& item, zarn::Archive& archive);
    // Writes the set into the item. The set is checked first (at most 65535
    // items): a refused set leaves the item as it was; an equal set writes nothing.
    static void saveToStore(const BitStringSet& set, SetupItem& item);
    // The items in stored order and by ascending priority, each number the
    // first non-zero of its 64-, 32- and 16-bit forms; the stored match mode
    // or, without one, whether the numbers fall with rising priority. A
    // number stored at another width throws zarn::InternalException.
    static void loadFromStore(BitStringSet& set, const SetupItem& item);

private:
    BitStringSensorProperties() = default;
};

// A time filter: "filter_type", then "update_period_ms" and "rolling_period_ms",
// at most 5000 ms.
class RollingFilterSensorProperties final : public SensorProperties {
public:
    static RollingFilterSensorProperties& instance();
    void serializeSensor(zarn::ArchiveXmlDoc& archive, SetupItem& item) override;

    SensorSetting<uint16_t> updatePeriodMs{"update_period_ms", 10, &VidClamp<5000>};
    SensorSetting<uint16_t> rollingPeriodMs{"rolling_period_ms", 100, &VidClamp<5000>};

private:
    RollingFilterSensorProperties() = default;
};

// A timeout filter: "default_value", then "timeout_ms", at most 60000 ms.
class TimeoutFilterSensorProperties final : public SensorProperties {
public:
    static TimeoutFilterSensorProperties& instance();
    void serializeSensor(zarn::ArchiveXmlDoc& archive, SetupItem& item) override;

    SensorSetting<uint16_t> timeoutMs{"timeout_ms", 2000, &VidClamp<60000>};

private:
    TimeoutFilterSensorProperties() = default;
};
