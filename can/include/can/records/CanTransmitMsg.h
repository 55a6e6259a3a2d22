#pragma once
// One CAN transmit message of a setup: a TID_OUTPUT item under the root that
// refers (reference 65) to the shared "CANOUTSSR" group item, with its signals
// as TID_GROUP children. A small copyable value: everything is read from the
// item at the time of the call, so values must be rebuilt after undo or redo.
// An empty value stands for no message: edits do nothing, queries answer the
// defaults. Every edit is one labelled undo step, or joins the open one.

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/domain/CanIdText.h"

#include <cstdint>
#include <vector>

class Channel;
class SetupItem;
class SetupModel;

namespace can {

class CanTransmitMsg {
public:
    CanTransmitMsg() = default;

    // --- creating; a failure takes back what was written and throws
    // zarn::InternalException "Unexpected failure to create CAN transmit message"
    // (with " (2)" or " (3)" for the later lookups) ---
    // Named "CAN Tx<port + 1>-<n>" with the lowest free n, identifier 0x100,
    // the template's rate (2 Hz without one), 8 bytes; one step "Create CAN
    // transmit output". The result holds the unified channel.
    static CanTransmitMsg createOnPort(SetupModel& setup, const CanTransmitMsg& templ, int portIndex);
    // Exactly that name and identifier, 10 Hz, for features that own their messages.
    static CanTransmitMsg createTransmitOutput(SetupModel& setup, int portIndex, const zarn::String& name,
                                               zarn::CanId id);

    // --- wrapping: empty unless it is a transmit message of that port.
    // Wrapping only reads; older setups' messages are hidden when they open. ---
    static CanTransmitMsg fromItem(const zarn::RCPtr<SetupItem>& item, int portIndex);
    // A unified channel (or any channel with a setup channel behind it).
    static CanTransmitMsg fromChannel(const zarn::GuardedPtr<Channel>& channel, int portIndex);

    // Whether the item is a TID_OUTPUT whose reference 65 leads to the CAN output group.
    static bool isTransmitItem(const SetupItem* item);

    bool isEmpty() const noexcept { return !item_; }
    bool isValid() const noexcept { return static_cast<bool>(item_); }
    const zarn::RCPtr<SetupItem>& item() const noexcept { return item_; }
    // The unified channel that presents the message, when wrapped from one.
    Channel* channel() const { return channel_.get(); }
    // The same message item.
    bool sameMessage(const CanTransmitMsg& other) const noexcept { return item_.get() == other.item_.get(); }

    // --- reading ---
    bool isEnabled() const;
    bool isCanFd() const;
    bool baudRateSwitch() const;
    bool waitForAll() const;
    // Bit 29 set for an extended identifier; 0 for an empty message.
    zarn::CanId canId() const;
    uint8_t dlc() const;
    // The stored rate code (0 = 1 kHz ... 16 = every 5 minutes).
    uint8_t rate() const;
    zarn::String name() const;
    int port() const;

    // --- editing, each its own labelled step ---
    void setEnabled(bool on);
    void setCanFd(bool on);
    void setBaudRateSwitch(bool on);
    void setWaitForAll(bool on);
    void setCanId(zarn::CanId id);
    // Clamped to 0..64, then 8 at most on a classic frame, or the next CAN FD length.
    void setDlc(int length);
    void setRate(uint8_t code);
    // Through the unified channel when there is one (its errors may refuse the name).
    void setName(const zarn::String& name);
    // VID_HIDDEN = 1 unless already set.
    void hide();
    // Removes the message with its signals; the value is empty afterwards.
    void remove();

    // --- the signal list ---
    // Owned by another feature: the live channel object's flag counts while it lives.
    bool isPredefined() const;
    // Sets both copies; opens no step of its own.
    void setPredefined();
    // zarn::narrow_cast_error past 16 bits.
    uint16_t signalCount() const;
    // Null when there is no such signal.
    zarn::RCPtr<SetupItem> signalAt(uint16_t index) const;
    // After the signal at index (negative: at the end), taking its type and the
    // next byte position; one step "Add CAN transmit signal". Null for an empty message.
    zarn::RCPtr<SetupItem> insertSignal(int32_t index);

    // The CAN FD length that holds n bytes (0..64 in, 64 for anything larger).
    static uint8_t canFdLength(int n);

private:
    template <class Fn>
    void edit(const zarn::String& label, Fn&& fn);
    static CanTransmitMsg makeOutput(SetupModel& setup, int portIndex, const zarn::String& name, zarn::CanId id,
                                     uint8_t rate);

    zarn::GuardedPtr<Channel> channel_;
    zarn::RCPtr<SetupItem> item_;
};

} // namespace can
