#pragma once
// One signal of a CAN transmit message: a TID_GROUP child of the message item
// holding its type, byte position, scaling and units, and reference 1 to its
// source. A signal that scales (multiplier, offset or real units) refers to a
// hidden "__cantx_signal_<n>" channel of its own that turns the source's value
// into the raw one; that channel lives exactly as long as it is needed. An
// empty value stands for no signal: edits do nothing, queries answer defaults.

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/units/UnitID.h"

#include <cstdint>
#include <vector>

class Channel;
class SetupItem;

namespace can {

// The type codes' names ("Undefined" for codes not in the table), translated.
zarn::String canTransmitSignalTypeName(uint16_t code);
// Bytes the type takes: codes 23-26 three, both "Minutes & Seconds" one, unknown 0.
uint16_t canTransmitSignalTypeWidth(uint16_t code);
// The byte order the layout draws; single-byte types count as big-endian.
bool canTransmitSignalTypeIsBigEndian(uint16_t code);
// The picker's numeric group, in pick order ("Boolean (8 bit)" first).
const std::vector<uint16_t>& canTransmitValueTypes();
// The picker's special group, in pick order ("Hour" first).
const std::vector<uint16_t>& canTransmitSpecialTypes();
// Whether the code is one of the special group.
bool canTransmitIsSpecialType(uint16_t code);

inline constexpr uint16_t kCanTransmitDefaultType = 11;
inline constexpr const char* kCanTransmitScalingPrefix = "__cantx_signal_";

class CanTransmitSignal {
public:
    CanTransmitSignal() = default;
    explicit CanTransmitSignal(zarn::RCPtr<SetupItem> item) : item_(std::move(item)) {}

    bool isEmpty() const noexcept { return !item_; }
    const zarn::RCPtr<SetupItem>& item() const noexcept { return item_; }
    bool sameSignal(const CanTransmitSignal& other) const noexcept { return item_.get() == other.item_.get(); }
    // The message item; null for an empty signal.
    zarn::RCPtr<SetupItem> messageItem() const;

    // A channel item named "__cantx_signal_..." (the name read as at most 63 bytes).
    static bool isScalingChannel(const SetupItem* item);

    // --- reading ---
    uint16_t type() const;
    zarn::String typeName() const { return canTransmitSignalTypeName(type()); }
    uint16_t bytePosition() const;
    uint16_t width() const;
    // The last byte the signal takes; the position itself for a width of 0.
    uint32_t lastBytePosition() const;
    bool isBigEndian() const;
    double multiplier() const;
    double offset() const;
    bool hasMultiplier() const;
    bool hasOffset() const;
    zarn::units::UnitID units() const;
    // The setup's display name of the units, else their main part; empty without units or setup.
    zarn::String unitsText() const;
    bool hasRealUnits() const;
    bool needsScaling() const;
    // What reference 1 leads to: the source channel's item or the scaling channel.
    zarn::RCPtr<SetupItem> sourceItem() const;
    // The real source, behind the scaling channel when there is one.
    zarn::GuardedPtr<Channel> sourceChannel() const;
    zarn::String sourceChannelName() const;
    // The source's name, else the type name.
    zarn::String channelText() const;
    // The message's length (8 when unset); 0 for an empty signal.
    uint8_t messageDlc() const;
    bool messageIsCanFd() const;

    // --- editing, each its own labelled step ---
    void setType(uint16_t code);
    void setBytePosition(uint16_t position);
    // Written only when it differs; then the scaling channel follows.
    void setMultiplier(double value);
    void setOffset(double value);
    void setUnits(const zarn::units::UnitID& unit);
    // Through the scaling channel when the signal scales; empty or dead clears the source.
    void setSourceChannel(const zarn::GuardedPtr<Channel>& channel);
    // Writes type 11, position 0, multiplier 1, offset 0 where missing; whether anything was written.
    bool ensureDefaults();
    // Makes, updates or removes the scaling channel after a scaling write.
    void refreshScaling();
    // Removes the signal and its scaling channel; the value is empty afterwards.
    void remove();

private:
    template <class Fn>
    void edit(const zarn::String& label, Fn&& fn);
    void createScalingChannel(const zarn::GuardedPtr<Channel>& source);
    void writeScaling(SetupItem& scalingItem) const;

    zarn::RCPtr<SetupItem> item_;
};

} // namespace can
