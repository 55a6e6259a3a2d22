#pragma once
// One CAN request of a setup: a fixed frame the display sends on its own,
// once at start-up, every n milliseconds, or in answer to a received frame.
// Stored as a hidden TID_OUTPUT item under the root whose reference 65 leads
// to the shared "CANTXWAKEUP" group item. A small copyable value: everything
// is read from the item at the time of the call. An empty value stands for no
// request: edits do nothing, queries answer the defaults. Every edit is one
// labelled undo step, or joins the open one.

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/domain/CanIdText.h"

#include <cstdint>

class Channel;
class SetupItem;
class SetupModel;

namespace can {

class CanRequestItem {
public:
    CanRequestItem() = default;

    // --- creating, wrapping, removing ---
    // Named "CAN Request P<port + 1>-<n>" with the lowest free n, identifier
    // 0x100, the template's interval (100 ms without a live one), 8 zero
    // bytes; one step "Create CAN request item". A failure takes back what
    // was written and throws zarn::InternalException "Unexpected failure to
    // create request item" (with " (2)" or " (3)" for the later lookups).
    static CanRequestItem create(SetupModel& setup, const CanRequestItem& templ, int portIndex);
    // The same under exactly that name, with the 100 ms interval.
    static CanRequestItem createNamed(SetupModel& setup, const zarn::String& name, int portIndex);
    // Empty unless the channel presents a request of that port. Only reads:
    // older setups' requests are hidden when they open.
    static CanRequestItem fromChannel(const zarn::GuardedPtr<Channel>& channel, int portIndex);
    // Any item, unchecked, with the unified channel its setup channel reports.
    static CanRequestItem fromItem(const zarn::RCPtr<SetupItem>& item);
    // Whether the item is a TID_OUTPUT whose reference 65 leads to the request group.
    static bool isRequestItem(const SetupItem* item);

    // The channel removes itself with its companions; nothing without a live channel.
    void remove();

    bool isEmpty() const noexcept { return !item_; }
    bool isValid() const noexcept { return static_cast<bool>(item_); }
    const zarn::RCPtr<SetupItem>& item() const noexcept { return item_; }
    // The unified channel that presents the request; null when gone.
    Channel* channel() const { return channel_.get(); }
    const zarn::GuardedPtr<Channel>& channelRef() const noexcept { return channel_; }
    bool hasLiveChannel() const { return channel_.get() != nullptr; }
    // The same request item.
    bool sameRequest(const CanRequestItem& other) const noexcept { return item_.get() == other.item_.get(); }

    // --- reading ---
    // The unified channel's name; empty when it is gone.
    zarn::String name() const;
    // Bit 29 set for an extended identifier; 0 without item.
    zarn::CanId canId() const;
    // VID_CAN_DLC, 8 when absent.
    uint8_t readItemCanDlc() const;
    // VID_RAW_VALUE_64, 0 when absent; data byte i is bits 8i to 8i+7.
    uint64_t readItemRawValue64() const;
    // Data byte index (0..7); 0 past 7.
    uint8_t rawValueByte(int index) const;
    // Whether the byte is within the length (index taken as 8 bits).
    bool byteInLength(int index) const;
    // VID_MILLISECS: 0 once at start-up, n every n ms; 0 when absent.
    uint16_t interval() const;
    bool hasRespondToId() const;
    // Bit 29 set for an extended identifier; 0 when none.
    zarn::CanId respondToId() const;
    // VID_CAN_PORT, 0 when absent.
    int port() const;

    // --- editing, each its own labelled step ---
    // Renames the unified channel: the list refuses blank, reserved and taken
    // names with its message; "Rename channel '%0' to '%1'". Nothing without one.
    void setName(const zarn::String& name);
    void setCanId(zarn::CanId id);
    // At most 8 is stored (the length is taken as 8 bits first).
    void setDlc(int length);
    void setValue(uint64_t value);
    // Replaces one data byte (index 0..7; others are ignored), keeping the rest.
    void setRawValueByte(int index, uint8_t byte);
    // Also clears the respond-to identifier, in the same step.
    void setInterval(uint16_t milliseconds);
    // Bit 29 = extended; stored byte-swapped, the other kind deleted.
    void setRespondToId(zarn::CanId id);
    void clearRespondToId();
    // VID_HIDDEN = 1 unless already set.
    void hide();

    // --- the port's start-up transmit delay (VID_MILLISECS on the port item) ---
    // 0 when the port item is null or holds none.
    static uint16_t transmitDelay(const SetupItem* portItem);
    // One step "Set CAN Transmit Delay"; nothing for a null item or an unchanged value.
    static void setTransmitDelay(const zarn::RCPtr<SetupItem>& portItem, uint16_t delay);

    // --- the stored respond-to forms ---
    static uint16_t encodeRespondTo(zarn::CanId standardId);
    static uint32_t encodeRespondToExtended(zarn::CanId extendedId);
    static zarn::CanId decodeRespondTo(uint16_t stored);
    // Bit 29 set in the result.
    static zarn::CanId decodeRespondToExtended(uint32_t stored);

private:
    // Inside the caller's step.
    static CanRequestItem makeNamed(SetupModel& setup, const zarn::String& name, uint16_t interval, int portIndex);

    template <class Fn>
    void edit(const zarn::String& label, Fn&& fn);

    zarn::GuardedPtr<Channel> channel_;
    zarn::RCPtr<SetupItem> item_;
};

} // namespace can
