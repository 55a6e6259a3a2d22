#pragma once
// The program-wide channel interface. A setup channel presents one channel
// item of the document; the channel layer's unified channel joins several
// setup channels into what the user sees as one. Editors, pickers, the
// simulator and the checks talk to channels only through this interface.

#include <setup/channels/ChannelSensorType.h>
#include <setup/document/SetupParts.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/units/UnitID.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

class SetupChannel;
class SetupItem;
class SetupModel;
class UnifiedChannel;

namespace zarn::units {
class UnitSystem;
}

// Kind flags of a channel, as computed from its item.
namespace ChannelKind {
inline constexpr uint32_t Output = 0x1;
inline constexpr uint32_t Input = 0x2;
inline constexpr uint32_t Hidden = 0x4;
inline constexpr uint32_t FixedInput = 0x100;
inline constexpr uint32_t UserChannel = 0x200;
inline constexpr uint32_t NumericOutput = 0x400;
inline constexpr uint32_t TextOutput = 0x800;
inline constexpr uint32_t Alarm = 0x1000;
inline constexpr uint32_t ErrorString = 0x2000;
inline constexpr uint32_t BitmapSelector = 0x4000;
// Always together with Hidden.
inline constexpr uint32_t Reserved = 0x8004;
inline constexpr uint32_t CanReceived = 0x10000;
inline constexpr uint32_t OnChange = 0x20000;
inline constexpr uint32_t Filter = 0x40000;
inline constexpr uint32_t Timer = 0x80000;
inline constexpr uint32_t Stateful = 0x100000;
inline constexpr uint32_t CanOutput = 0x200000;
inline constexpr uint32_t TimeValued = 0x400000;
// Both Input and CanReceived: an input received over CAN.
inline constexpr uint32_t CanReceivedInput = 0x10002;
// Timer or TextOutput: a channel without units.
inline constexpr uint32_t NoUnits = 0x80800;
} // namespace ChannelKind

// Whether a channel of these kind flags is left out under the filter word
// that pickers and lists pass.
bool channelFilterRejects(uint32_t filter, uint32_t kindFlags) noexcept;

// Where the suffix ends a name, or ends it just before a number tail (the
// trailing digits with any punctuation right before them, as in Speed_raw_2);
// -1 when it does not.
std::ptrdiff_t findNameSuffix(std::u16string_view name, std::u16string_view suffix);
// The name cut where findNameSuffix finds the suffix (dropping any number
// tail), else the name unchanged.
zarn::String removeNameSuffix(const zarn::String& name, std::u16string_view suffix);
// The name with the suffixes the program gives a channel's helper channels
// taken off its end, repeatedly. "_raw" and " - CAN" only mark inputs
// received over CAN.
zarn::String stripChannelNameSuffixes(const zarn::String& name, uint32_t kindFlags);
// What lists show for a channel: the stripped name, with " - CAN" for inputs
// received over CAN.
zarn::String channelBaseName(const zarn::String& name, uint32_t kindFlags);

class Channel : public setupparts::Channel, public zarn::GuardedObject {
public:
    struct Range {
        double min = 0.0;
        double max = 0.0;
        friend bool operator==(const Range&, const Range&) = default;
    };

    ~Channel() override;

    virtual SetupModel* setup() const = 0;
    virtual SetupChannel* setupChannel() = 0;
    // A reference to the channel's own name, so that views of it stay valid.
    virtual const zarn::String& name() const = 0;
    virtual zarn::String label() = 0;
    // Renames; `option` is handed on to the rename of a CAN-received source.
    virtual void setName(const zarn::String& name, int option) = 0;
    virtual void setName(const zarn::String& name) = 0;
    virtual void setSource(uint16_t id, const zarn::GuardedPtr<Channel>& channel) = 0;
    // The other item refers to this channel under the id.
    virtual void referenceFrom(uint16_t id, const zarn::RCPtr<SetupItem>& other) = 0;
    virtual void update() = 0;
    // Slots shared with setupparts::Channel, answered by every channel.
    uint32_t kindFlags() const override = 0;
    virtual zarn::String sourceName() const = 0;
    virtual zarn::String sourceLabel() = 0;
    // This channel unless the filter rule leaves it out.
    virtual zarn::GuardedPtr<Channel> asKind(uint32_t filter) = 0;
    virtual zarn::GuardedPtr<SetupChannel> partChannel() const = 0;
    virtual zarn::GuardedPtr<SetupChannel> primaryChannel() const = 0;
    virtual zarn::GuardedPtr<UnifiedChannel> unifiedChannel() const = 0;
    virtual bool hasLibrarySensor() const = 0;
    virtual bool isFunctionSensor() const = 0;
    virtual bool isScalarSensor() const = 0;
    virtual bool isSensorShared() const = 0;
    virtual bool isFedByCanInput() const = 0;
    virtual zarn::RCPtr<SetupItem> sensor() const = 0;
    virtual zarn::RCPtr<SetupItem> setSensorType(uint16_t tid) = 0;
    virtual zarn::RCPtr<SetupItem> reference(uint16_t id) const = 0;
    virtual void setLibrarySensor(OP5_ITEM libraryItem) = 0;
    virtual void shareSensorOf(const zarn::GuardedPtr<Channel>& other) = 0;
    virtual Range editorRange() const = 0;
    virtual void setEditorRange(const Range& range) = 0;
    virtual zarn::GuardedPtr<SetupChannel> source(uint16_t id) const = 0;
    virtual zarn::GuardedPtr<Channel> rootSource() const = 0;
    virtual std::shared_ptr<zarn::units::UnitSystem> unitsModel() const = 0;
    virtual zarn::units::UnitID inputUnits() const = 0;
    virtual void setInputUnits(const zarn::units::UnitID& unit) = 0;
    virtual zarn::units::UnitID units() const = 0;
    virtual void setUnits(const zarn::units::UnitID& unit) = 0;
    virtual zarn::units::UnitID effectiveUnits() const = 0;
    virtual void setUnitsIfAny(const zarn::units::UnitID& unit) = 0;
    virtual int unitsMode() const = 0;
    virtual void setUnitsMode(int mode) = 0;
    virtual void pasteSensor(OP5_ITEM storeItem) = 0;
    virtual zarn::GuardedPtr<Channel> channelForItem(const zarn::RCPtr<SetupItem>& item) = 0;
    // -1 when the channel is not fed over CAN.
    int canPort() const override = 0;
    void remove() override = 0;
    virtual bool hasLoggableRoot() const = 0;

    // --- written once over the operations above, for both kinds of channel ---
    // What pickers, lists and checks show: the name, followed by the display
    // units' text in brackets when there is one ("Engine Speed [rpm]"). Made
    // on first use and kept until the channel reloads.
    const zarn::String& getDisplayName();
    // The text of the display units: the unit's symbol from the setup's units
    // table, or the units' own text when the table does not know them; empty
    // without units.
    zarn::String displayQualifier() const;
    // The conversion type: SensorLibrary for a library sensor, else the type
    // of the sensor's TID, else Text, Function, Linear or Filter by the kind
    // flags and the sensor's kind, else None.
    ChannelSensorType sensorType() const;
    // The TID of the sensor item; 0 without one.
    uint16_t getTid() const;
    bool isPredefined() const { return (kindFlags() & ChannelKind::FixedInput) != 0; }
    zarn::GuardedPtr<Channel> primaryInput() const;
    // The unified channel of input n; empty when the input is not alive.
    zarn::GuardedPtr<UnifiedChannel> inputUnifiedChannel(uint16_t n) const;
    void setPrimaryInput(const zarn::GuardedPtr<Channel>& channel);

    // Emitted just before the channel object is dropped; the unified channel
    // of a setup channel removes itself from here.
    zarn::Signal<Channel&> removed;

protected:
    Channel() = default;
    // Labels are made on first use and kept until the channel reloads.
    void clearLabelCache() noexcept
    {
        labelCache_.clear();
        displayNameCache_.clear();
    }
    zarn::String labelCache_;

private:
    zarn::String displayNameCache_;
};
