#pragma once
// One channel item of the setup document seen as a Channel. It caches what is
// read often (name, kind flags, sensor, the channels that use it), reloads
// the cache after its item changed, and carries the channel edits (units,
// sources, name, editor range, removal), each one undoable step.
//
// Mode 1 makes the channel that presents the item to the rest of the program
// (the document's channel list makes those); mode 0 a temporary one that an
// operation builds for an item without a live channel.

#include <setup/channels/Channel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupNodeEvent.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/units/LinearConversion.h"
#include "zarn/units/UnitID.h"
#include "zarn/value/Variant.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <cstdint>
#include <memory>
#include <vector>

// Reference ids of a channel item's records.
namespace ChannelRid {
inline constexpr uint16_t Source = 1;
inline constexpr uint16_t LastInput = 64;
inline constexpr uint16_t Sensor = 65;
inline constexpr uint16_t GaugeSource = 66;
inline constexpr uint16_t RowCondition = 68;
inline constexpr uint16_t RawOutput = 98;
inline constexpr uint16_t SensorSource = 99;
inline constexpr uint16_t SensorOutput = 100;
inline constexpr uint16_t RevertOutput = 101;
} // namespace ChannelRid

// Input references are ids 1 to 64.
constexpr bool isInputReferenceId(uint16_t id) noexcept
{
    return static_cast<uint16_t>(id - 1) < 64;
}

// Free functions over a channel item.
uint32_t computeKindFlags(const SetupItem& item);
bool isReceivedOverCan(const SetupItem& item);
uint8_t modifierTypeOf(const SetupItem& item);
bool isSourceTid(uint16_t tid) noexcept;
uint16_t sensorKind(const SetupItem& item);
void markAuto(SetupItem& item);
void markHidden(SetupItem& item);

class ChannelScaling;
class SetupChannel;

// Hears a channel's cache turn stale, so the document's list looks again at
// the channels that changed rather than at all of them.
class SetupChannelDirtyListener {
public:
    virtual void channelDirtied(SetupChannel& channel) = 0;

protected:
    ~SetupChannelDirtyListener() = default;
};

class SetupChannel final : public Channel, public SetupNodeListener {
public:
    SetupChannel(zarn::RCPtr<SetupItem> item, int mode);
    ~SetupChannel() override;
    SetupChannel(const SetupChannel&) = delete;
    SetupChannel& operator=(const SetupChannel&) = delete;

    // setupparts::Channel
    zarn::RCPtr<SetupItem> item() const override { return item_; }

    // Channel
    SetupModel* setup() const override;
    SetupChannel* setupChannel() override { return this; }
    const zarn::String& name() const override { return name_; }
    zarn::String label() override;
    void setName(const zarn::String& name, int option) override;
    // The one-argument rename belongs to unified channels.
    void setName(const zarn::String& name) override;
    void setSource(uint16_t id, const zarn::GuardedPtr<Channel>& channel) override;
    void referenceFrom(uint16_t id, const zarn::RCPtr<SetupItem>& other) override;
    void update() override;
    uint32_t kindFlags() const override { return flags_; }
    zarn::String sourceName() const override;
    zarn::String sourceLabel() override;
    zarn::GuardedPtr<Channel> asKind(uint32_t filter) override;
    zarn::GuardedPtr<SetupChannel> partChannel() const override;
    zarn::GuardedPtr<SetupChannel> primaryChannel() const override;
    zarn::GuardedPtr<::UnifiedChannel> unifiedChannel() const override { return unified_; }
    bool hasLibrarySensor() const override;
    bool isFunctionSensor() const override;
    bool isScalarSensor() const override;
    bool isSensorShared() const override;
    bool isFedByCanInput() const override;
    zarn::RCPtr<SetupItem> sensor() const override { return sensor_; }
    zarn::RCPtr<SetupItem> setSensorType(uint16_t tid) override;
    zarn::RCPtr<SetupItem> reference(uint16_t id) const override;
    void setLibrarySensor(OP5_ITEM libraryItem) override;
    void shareSensorOf(const zarn::GuardedPtr<Channel>& other) override;
    Range editorRange() const override;
    void setEditorRange(const Range& range) override;
    zarn::GuardedPtr<SetupChannel> source(uint16_t id) const override;
    zarn::GuardedPtr<Channel> rootSource() const override;
    std::shared_ptr<zarn::units::UnitSystem> unitsModel() const override;
    zarn::units::UnitID inputUnits() const override;
    void setInputUnits(const zarn::units::UnitID& unit) override;
    zarn::units::UnitID units() const override;
    void setUnits(const zarn::units::UnitID& unit) override;
    zarn::units::UnitID effectiveUnits() const override;
    void setUnitsIfAny(const zarn::units::UnitID& unit) override;
    int unitsMode() const override;
    void setUnitsMode(int mode) override;
    void pasteSensor(OP5_ITEM storeItem) override;
    zarn::GuardedPtr<Channel> channelForItem(const zarn::RCPtr<SetupItem>& item) override;
    int canPort() const override;
    void remove() override;
    bool hasLoggableRoot() const override;

    // SetupNodeListener: the cache is stale until the next update.
    void onSetupNodeEvent(const SetupNodeEvent& event) override;

    // --- cache and links ---
    void reload();
    // True when the users or the input count changed.
    bool refreshLinks();
    // refreshLinks once per document revision.
    bool refreshLinksAt(uint64_t stamp);
    void setUnifiedChannel(::UnifiedChannel* unified);
    // The channel an intermediate modifier channel works for; null when the
    // chain leads nowhere.
    SetupChannel* owningChannel();
    uint8_t cachedType();
    bool isDirty() const noexcept { return dirty_; }
    void markDirty();
    // One listener at most; null clears.
    void setDirtyListener(SetupChannelDirtyListener* listener) noexcept { dirtyListener_ = listener; }
    // The live channels that use this one as an input, in the document's order.
    const std::vector<zarn::GuardedPtr<Channel>>& outputs() const noexcept { return outputs_; }
    // The input references seen at the last link refresh, one entry each
    // (empty where the target has no live channel).
    size_t inputCount() const noexcept { return inputs_.size(); }
    const std::vector<zarn::GuardedPtr<Channel>>& inputs() const noexcept { return inputs_; }
    // The channels the input references name now.
    std::vector<zarn::GuardedPtr<Channel>> inputChannels() const;
    bool hasBeenLinked() const noexcept { return linkStamp_ != 0; }

    // --- small accessors ---
    bool isInput() const noexcept { return (flags_ & ChannelKind::Input) != 0; }
    bool isAlarm() const noexcept { return (flags_ & ChannelKind::Alarm) != 0; }
    bool isErrorString() const noexcept { return (flags_ & ChannelKind::ErrorString) != 0; }
    bool isOnChange() const noexcept { return (flags_ & ChannelKind::OnChange) != 0; }
    bool isTextOutput() const noexcept { return (flags_ & ChannelKind::TextOutput) != 0; }
    bool isTimer() const noexcept { return (flags_ & ChannelKind::Timer) != 0; }
    bool hasNoUnits() const noexcept { return (flags_ & ChannelKind::NoUnits) != 0; }
    bool isCanReceivedInput() const noexcept
    {
        return (flags_ & ChannelKind::CanReceivedInput) == ChannelKind::CanReceivedInput;
    }
    bool isGpsSource() const;
    bool isAnalogueInput() const;
    uint16_t idNumber() const;
    uint16_t sensorKind() const;
    bool hasTextSensor() const;
    uint16_t tid() const;
    bool isDetached() const;
    const std::array<char, 64>& nameUtf8();
    zarn::RCPtr<SetupItem> crossReference(uint16_t id) const;
    void setCrossReference(uint16_t id, const zarn::RCPtr<SetupItem>& target);
    void removeCrossReference(uint16_t id);
    bool hasCrossReferenceTo(uint16_t id, const SetupItem* target) const;
    void markAuto();
    void markHidden();

    // --- sensor (reference 65) ---
    bool ownsSensor() const;
    bool hasInstanceSensor() const;
    // The channel's own sensor, copied first when it was shared.
    zarn::RCPtr<SetupItem> unshareSensor();
    void removeOwnedSensor();
    // The name a private sensor of this channel gets.
    zarn::String sensorName() const;
    // Shares the sensor (null drops reference 65 and keeps the kind); the
    // channel's private sensor it leaves is removed.
    void setSharedSensor(const zarn::RCPtr<SetupItem>& sensor);
    // Puts back the sensor the channel had when it last left the kind.
    bool restoreSensorFromTemplate(uint16_t kind);
    // zarn::Exception "Sensor instance not found" for an instance kind the setup lacks.
    void createSensor(uint16_t kind);
    void setOutputTypeFor(uint16_t kind);
    // zarn::Exception "Invalid library sensor reference" (or "... (2)").
    zarn::RCPtr<SetupItem> restoreLibrarySensor();
    void attachLibrarySensor(const zarn::RCPtr<SetupItem>& sensor);
    void removeSensorReference();
    zarn::RCPtr<SetupItem> sensorReferenceRecord() const;
    // Removes the on-change companion channel (cross reference 101).
    bool removeOnChangeCompanion();

    // Item forms, for items without a live channel.
    static bool isSensorSharedOf(const SetupItem& item, const SetupItem& sensor);
    static bool isInstanceKindOf(const SetupItem& item);
    static zarn::RCPtr<SetupItem> unshareSensorOf(const zarn::RCPtr<SetupItem>& item);
    static zarn::String defaultSensorNameOf(const zarn::RCPtr<SetupItem>& item);
    static zarn::String sensorNameFor(const SetupModel& setup, const zarn::String& name, uint16_t kind);
    static void saveSensorTemplateOf(const zarn::RCPtr<SetupItem>& item);
    static zarn::RCPtr<SetupItem> sensorTemplateOf(const zarn::RCPtr<SetupItem>& item, uint16_t kind);
    static zarn::RCPtr<SetupItem> templateSensorReferenceOf(const zarn::RCPtr<SetupItem>& item, uint16_t kind);
    static void removeOwnedSensorOf(const zarn::RCPtr<SetupItem>& item);

    // --- units ---
    zarn::units::UnitID unitsOverride() const;
    void setUnitsOverride(const zarn::units::UnitID& unit);
    zarn::units::UnitID sourceUnits() const;
    bool unitsFollowInput() const;
    // The conversion in the setup's units; a unit written without its
    // quantity (as CAN databases give units) is the unit of that symbol.
    // The identity when either names no unit; none when the units have no
    // conversion between them.
    std::optional<zarn::units::LinearConversion> conversionBetween(const zarn::units::UnitID& from,
                                                                   const zarn::units::UnitID& to) const;
    // Makes the channel's sensor the scalar of that conversion; false when it
    // was that already. Without a conversion, zarn::Exception "%0: No
    // conversion from %1 to %2" and nothing written.
    bool setConversionBetween(const zarn::units::UnitID& from, const zarn::units::UnitID& to);
    // The same for a conversion the caller has.
    bool setScalarConversion(const zarn::units::LinearConversion& conversion);
    static void setInputUnitsOf(const zarn::RCPtr<SetupItem>& item, const zarn::units::UnitID& unit);
    static void setUnitsModeOf(SetupItem& item, int mode);

    // --- sources ---
    bool wouldCreateCycle(const SetupItem* candidate) const;
    static void setSourceItemOf(const zarn::RCPtr<SetupItem>& item, const zarn::RCPtr<SetupItem>& source);
    static void setSourceChannelOf(const zarn::RCPtr<SetupItem>& item, const zarn::GuardedPtr<Channel>& channel);
    static zarn::RCPtr<SetupItem> sourceItemOf(const zarn::RCPtr<SetupItem>& item);
    static zarn::GuardedPtr<SetupChannel> sourceChannelOf(const zarn::RCPtr<SetupItem>& item);
    static zarn::RCPtr<SetupItem> rootSourceItemOf(const zarn::RCPtr<SetupItem>& item);
    zarn::RCPtr<SetupItem> rootSourceItem() const;
    bool containsModifierItem(const SetupItem* modifier) const;
    static int countOutputUsers(const SetupItem& item);
    static bool isShownOnScreenPage(const SetupItem& item);
    bool isShownOnScreenPage() const;
    bool isTimeValued() const;
    bool hasLapTimeSensor() const;

    // --- naming, editor range, removal ---
    void swapName(const zarn::GuardedPtr<SetupChannel>& other);
    void retargetGaugeReferences(const Channel& target);
    zarn::String baseName() const;
    int referrerCount() const;
    void renameSourceWith(const zarn::String& name, int option);
    static void removeChannelItem(const zarn::RCPtr<SetupItem>& item);
    static void removeItemChannel(const zarn::RCPtr<SetupItem>& item);

    // --- values (the simulator and the setup checks) ---
    struct ValueRange {
        zarn::Variant min;
        zarn::Variant max;
    };
    // A CAN signal as an item describes it.
    struct CanSignal {
        uint8_t length = 0;
        uint8_t dataType = 0;
    };
    // Formats a value for a text channel's entry with the entry's number
    // format; the gauge layer installs the setup's formatter.
    using NumberFormatter = std::function<zarn::String(double value, const std::string& format, const SetupModel&)>;
    static void setNumberFormatter(NumberFormatter formatter);

    zarn::Variant value() const;
    void setValue(const zarn::Variant& value, uint64_t mask = 0);
    // What value() would read after setValue(value): the value taken back to
    // the channel's stored form and forward again, worked out without setting
    // anything. Empty where setValue would set nothing (a logic channel on the way).
    zarn::Variant storedValueFor(const zarn::Variant& value) const;
    zarn::Variant inputValue(uint16_t n) const;
    zarn::Variant logicValue() const;
    zarn::Variant textValue() const;
    ValueRange range() const;
    zarn::Variant convert(const zarn::Variant& value) const;
    const ChannelScaling& conversion() const;
    bool canSimulate() const;
    zarn::String valueText(const zarn::Variant& value) const;
    zarn::String comment() const;
    const zarn::Variant& simulatedRawValue() const noexcept { return simulated_; }
    static ValueRange rawRangeOf(const SetupItem& item);
    zarn::Variant rawValueFor(const zarn::Variant& value) const;
    static std::optional<uint8_t> canDataTypeOf(const SetupItem& item);
    static std::optional<CanSignal> canSignalOf(const SetupItem& item);
    bool isMultiplexorSignal() const;

private:
    // Keeps listRow_.
    friend class MasterChannelModel;

    bool rebindUnifiedChannel();
    void upgradeLegacyReferences();
    // Takes the sensor the item refers to now; the rest of the cache waits
    // for the next update.
    void followSensorReference();
    zarn::units::UnitID unitOf(const SetupItem& item, uint16_t vid) const;

    int64_t nameHash_ = 0;
    zarn::String name_;
    zarn::RCPtr<SetupItem> item_;
    zarn::RCPtr<SetupItem> sensor_;
    uint32_t flags_ = 0;
    bool dirty_ = true;
    bool live_ = false;
    bool removing_ = false;
    uint64_t linkStamp_ = 0;
    // Where the document's list last numbered this channel; right only while
    // the list's row there still holds it.
    mutable size_t listRow_ = SIZE_MAX;
    SetupChannelDirtyListener* dirtyListener_ = nullptr;
    std::vector<zarn::GuardedPtr<Channel>> outputs_;
    std::vector<zarn::GuardedPtr<Channel>> inputs_;
    zarn::GuardedPtr<::UnifiedChannel> unified_;
    uint8_t modifierType_ = 129;
    std::array<char, 64> nameUtf8_{};
    zarn::Variant simulated_;
    mutable std::unique_ptr<ChannelScaling> conversion_;
};
