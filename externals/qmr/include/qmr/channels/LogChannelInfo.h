#pragma once
// qmr::LogChannelInfo: the shared definition of one log channel: its name,
// raw sample layout, rate, logger input, units, display format, range, maths
// script, filter and declick settings, its sensor conversion and its place
// in the source graph. A published definition is never changed: an edit is
// made on a clone, which the channel then installs.
//
// The graph: a definition refers to its source weakly and owns its
// dependants, so it holds no ownership cycle. A walk down the source chain
// that meets a definition twice throws zarn::InternalException "Cyclic
// channel source graph detected.", wherever the cycle closes; only
// rootSource stops quietly where the chain returns to the one asked.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "qmr/channels/BitFieldMap.h"
#include "qmr/channels/Formatter.h"
#include "qmr/channels/LogSensorInfo.h"
#include "qmr/channels/RawSampleLayout.h"
#include "qmr/time/SampleRate.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/crypto/Uuid.h"
#include "zarn/units/UnitID.h"
#include "zarn/value/EnumNameMap.h"
#include "zarncom/values/ScalarValue.h"

namespace zarn {
class Archive;
class ArchiveXmlDoc;
} // namespace zarn

namespace qmr {

class LogChannel;
class LogChannelInfo;
class RawSampleBlock;

enum class FilterKind : int32_t { None = 0, Average, Lowpass, Highpass, Bandpass, Bandstop, Guassian };
enum class DeclickKind : int32_t { None = 0, Declick };

// The process-wide name tables, built on first use; unknown names read as None.
const zarn::EnumNameMap<FilterKind>& filterKindNames();
const zarn::EnumNameMap<DeclickKind>& declickKindNames();
const zarn::EnumNameMap<FilterKind>& enumNameTable(FilterKind);
const zarn::EnumNameMap<DeclickKind>& enumNameTable(DeclickKind);

// The kind as its name at the archive's current value, in the archive's
// direction: a value without a name writes the empty text, a text without a
// kind reads as 0. Raw archives carry the integer.
void serializeFilterKind(zarn::Archive& archive, int32_t& kind);
void serializeDeclickKind(zarn::Archive& archive, int32_t& kind);

// The part of a definition that a copy takes over.
struct ChannelSettings {
    // Bits of flags.
    enum Flag : uint32_t {
        kRaw = 1u << 0,
        kOwnData = 1u << 1,
        kIsAdjustment = 1u << 2,
        kInternal = 1u << 4,
        kCalculated = 1u << 5,
        kSignedType = 1u << 7,
        kByteSwapped = 1u << 8,
        kCanSource = 1u << 9,
        kCcpSource = 1u << 10,
        kXcpSource = 1u << 11,
        kPullupGroup1 = 1u << 12,
        kPullupGroup2 = 1u << 13,
        kVisible = 1u << 14,
        kLimitsPriority = 1u << 15,
        kEnabled = 1u << 16,
        kScriptActive = 1u << 17,
        kListed = 1u << 18,
        kEvaluationFlag = 1u << 19,
        kAutoRange = 1u << 20,
        kResample = 1u << 21,
        kRawBitOps = 1u << 22,
        kProtectedSource = 1u << 23,
        kZeroTrigger = 1u << 24,
        kKeptFlag25 = 1u << 25,
    };
    static constexpr uint32_t kDefaultFlags =
        kVisible | kEnabled | kScriptActive | kAutoRange | kRawBitOps | kZeroTrigger | kKeptFlag25;
    // Bits 0 to 25; the others have no use and are not copied.
    static constexpr uint32_t kCopiedFlags = (1u << 26) - 1;

    struct Interpolation {
        int32_t current = 0;
        int32_t asRead = 0;
    };
    // A CCP or XCP measurement.
    struct EcuMemory {
        int32_t valueId = 0;
        int32_t address = 0;
        int32_t addressExtension = 0;
        uint8_t byteLength = 0;
    };
    struct Range {
        double low = 0.0;
        double high = 0.0;
    };

    ChannelSettings();

    bool hasFlag(Flag flag) const noexcept { return (flags & flag) != 0; }
    void setFlag(Flag flag, bool on) noexcept { flags = on ? (flags | flag) : (flags & ~uint32_t(flag)); }

    // Reads or writes the settings at the archive's current element, in its
    // direction. Absent keys keep their values, so older archives read;
    // canspec and base are also read as child elements. Afterwards minimum is
    // not above maximum.
    void serializeSettings(zarn::ArchiveXmlDoc& archive);
    // The GOST R 34.11-94 hash of the settings written as XML, as eight words
    // in hexadecimal. cacheTime is part of it: copies share it until a
    // setting changes, separately made definitions differ.
    zarn::String settingsDigest() const;
    // The settings written as XML (the digest's text).
    zarn::String settingsText() const;

    // A double: the value converted to double, times unitScale, plus unitOffset.
    zarncom::ScalarValue applyScale(const zarncom::ScalarValue& value) const noexcept;

    std::weak_ptr<LogChannelInfo> sourceInfo;
    // The live channel standing for the source; wins over sourceInfo.
    LogChannel* sourceChannel = nullptr;
    zarn::String name;
    RawSampleLayout rawLayout;
    SampleRate rate;
    // 100 ns ticks since 1601-01-01 UTC, when the definition was made.
    uint64_t cacheTime;
    int16_t channelKind = 1;
    int32_t inputType = 0;
    int32_t idNumber = -1;
    uint32_t flags = kDefaultFlags;
    uint8_t pullup = 0;
    Interpolation interpolate;
    uint8_t byteSelect = 0;
    // Carried for the logger-setup code.
    int32_t slotA = 0;
    int32_t slotB = 1;
    int16_t comCode = 0;
    int32_t ecuCode = 0;
    int16_t position = 0;
    zarn::String canSpec;
    zarn::String comment;
    // The channel's error text.
    zarn::String auxText;
    zarn::String base;
    int32_t filterKind = 0;
    int32_t declickKind = 0;
    zarncom::ScalarValue offset;
    double filterHz1 = 10.0;
    double filterHz2 = 100.0;
    int32_t filterTaps = 51;
    zarncom::ScalarValue declickThreshold;
    int32_t declickMaxWidth = 2;
    int16_t zeroTriggerIndex = -1;
    // Bit 29 marks an extended identifier.
    int32_t canCode = 0;
    EcuMemory ecuMemory;
    int16_t ecuIdNumber = 0;
    uint8_t canChannel = 0;
    int32_t canMask = 0;
    int32_t fileChannelIndex = -1;
    zarn::String script;
    zarn::units::UnitID sourceUnits;
    zarn::units::UnitID unitsOverride;
    zarn::units::UnitID targetUnits;
    double unitScale = 1.0;
    double unitOffset = 0.0;
    double resampleMs = 1.0;
    double minimum = 0.0;
    double maximum = 0.0;
    Range viewRange;
    // A low end not below the high end: not yet scanned.
    Range scannedRange;
    double rangeParam1 = 0.0;
    double rangeParam2 = -1.0;
    int32_t rangeParam3 = -1;
    zarn::RCPtr<Formatter> formatter;
    zarn::String displayFormat;
    uint64_t sampleCount = 0;
    // Kept by copies.
    zarn::Uuid guid;
};

class LogChannelInfo : public ChannelSettings, public std::enable_shared_from_this<LogChannelInfo> {
public:
    using Ptr = std::shared_ptr<LogChannelInfo>;

    // The defaults, a new guid and cacheTime now.
    LogChannelInfo();
    // The settings (guid and cacheTime included, the formatter shared); the
    // graph part starts afresh: no dependants, no sensor, indices -1.
    LogChannelInfo(const LogChannelInfo& other);
    LogChannelInfo& operator=(const LogChannelInfo&) = delete;
    // Dependants that outlive this definition are left without a source.
    ~LogChannelInfo();

    static Ptr create();
    static Ptr makeSharedCopy(const LogChannelInfo& info);

    // The dependants cloned too, each pointing at its new source, and the sensor.
    Ptr clone() const;
    // No dependants, no sensor.
    Ptr cloneBare() const;
    // No dependants, a clone of the sensor.
    Ptr cloneWithSensor() const;

    // --- the source graph ---
    // The live channel's current definition when one is bound, else the weak source.
    Ptr source() const;
    // The end of the source chain; a walk that comes back to this definition
    // stops there. Empty without a source.
    Ptr rootSource() const;
    // Whether other lies down the source chain; a chain back to this one throws.
    bool dependsOn(const LogChannelInfo& other) const;
    // Ignored for this definition and its dependants; otherwise the source
    // becomes s and the sizes and count are inherited.
    void setSourceInfo(const Ptr& s);
    void setSourceWeak(const Ptr& s);
    // Binds the live channel of the source; throws zarn::Exception when the
    // weak source is gone or the channel is not that source's.
    void fixupSource(LogChannel& channel);
    // The weak source's guid, or the nil UUID.
    zarn::Uuid sourceGuid() const;
    bool hasDependant(const LogChannelInfo& other) const;
    // The nearest definition down the chain, not this one, that has own data.
    Ptr dataSource() const;
    bool hasDataSource() const { return static_cast<bool>(dataSource()); }

    // --- rates and counts ---
    SampleRate effectiveRate() const;
    bool hasFixedRate() const { return effectiveRate().kind == SampleRate::Fixed; }
    bool hasVariableRate() const { return effectiveRate().kind == SampleRate::Variable; }
    bool isConstant() const;
    // Here and in every dependant.
    void setSampleCount(uint64_t count);
    void inheritFromSource();
    int32_t sampleBytes() const;

    // --- units ---
    const zarn::units::UnitID& effectiveUnits() const noexcept;
    const zarn::units::UnitID& sourceUnitsRef() const noexcept { return sourceUnits; }
    // "unitless:" clears the source units. False when nothing changed.
    bool setUnits(const zarn::units::UnitID& units);
    bool setUnitsOverride(const zarn::units::UnitID& units);

    // --- the sensor conversion and values ---
    const zarn::RCPtr<LogSensorInfo>& sensorInfo() const noexcept { return sensor_; }
    // Updates the raw flag here and in the direct dependants.
    void setSensorInfo(const zarn::RCPtr<LogSensorInfo>& sensor);
    void ensureSensorInfo();
    void rangeFromSensor();
    void updateRawFlag();
    // Raw samples to values through the source chain and its sensors.
    void convertBlock(RawSampleBlock& block) const;
    zarncom::ScalarValue decodeValue(const zarncom::ScalarValue& value) const;
    // An engineering value to the raw value the logger stores.
    zarncom::ScalarValue toRawValue(const zarncom::ScalarValue& value) const;
    // An empty displayFormat leaves no formatter.
    void ensureFormatter();

    // --- maths definitions ---
    // Own data as 64-bit reals written by the channel itself, a sensor, and
    // a rate still to be found.
    void makeMathDefaults();
    // An adjustment's script: its base channel with the offset added, then
    // declicked, then filtered. Nothing for a definition that is no adjustment.
    void buildFilterScript();

    // --- logger-setup queries: the root source's, or this one's ---
    bool isAnalogInput(int32_t loggerType) const;
    bool isXcpSource() const;
    bool isCcpSource() const;
    bool isCanSource() const;
    int32_t canCodeValue() const;
    int32_t ecuValueId() const;

    // The bit operations of the whole source chain, the root's first.
    void buildBitOperations(BitFieldMap& map) const;

    int32_t itemTid = -1;
    int32_t itemBookmark = -1;
    int32_t auxBookmark = -1;
    // Definitions whose source is this one; owned.
    std::vector<Ptr> dependants;
    std::atomic<int32_t> displayCacheIndex{-1};

private:
    enum class CloneMode { Deep, Bare, WithSensor };
    Ptr cloneAs(CloneMode mode) const;

    zarn::RCPtr<LogSensorInfo> sensor_;
};

} // namespace qmr
