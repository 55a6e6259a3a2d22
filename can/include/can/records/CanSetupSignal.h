#pragma once
// One CAN receive signal of a setup: its channel item, its source item (the
// CAN definition, under the port's external-equipment item) and its scalar
// item, with the channel object while it lives. A small copyable value: copies
// share the items and everything is read from them at the time of the call.
// Every edit is one labelled undo step, or joins the step already open.

#include <can/records/CanMultiplexor.h>

#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/domain/CanEndian.h"
#include "zarn/domain/CanIdText.h"
#include "zarn/units/UnitID.h"

#include <cstdint>
#include <optional>
#include <vector>

class Channel;
class SetupItem;

namespace can {

class CanSetupSignal {
public:
    CanSetupSignal() = default;
    // The source follows reference 1 to its end; the scalar is reference 65.
    explicit CanSetupSignal(const zarn::RCPtr<SetupItem>& channelItem);
    // A unified channel stands for its setup channel; empty without one.
    explicit CanSetupSignal(Channel& channel);

    // --- creating, each one step "Create CAN signal" ---
    // Named "CAN<port + 1>.<n>", the lowest free n. Only ports 0 and 1 take
    // signals: any other index throws zarn::InternalException "Unhandled port
    // index" before anything is written.
    static CanSetupSignal create(SetupModel& setup, const CanSetupSignal& templ, int portIndex);
    static CanSetupSignal createFromTemplate(SetupModel& setup, const CanSetupSignal& templ, int portIndex,
                                             const UniqueNamePattern& namePattern);
    // Exactly that name, no template, no CAN-FD taken from the message.
    static CanSetupSignal createNamed(SetupModel& setup, int portIndex, const zarn::String& name);

    // 64 when the first signal is a CAN-FD one, else 8.
    static int maxPayloadBytes(const std::vector<CanSetupSignal>& signals);

    // --- reading ---
    bool isEmpty() const noexcept { return !channelItem_; }
    const zarn::RCPtr<SetupItem>& channelItem() const noexcept { return channelItem_; }
    const zarn::RCPtr<SetupItem>& sourceItem() const noexcept { return sourceItem_; }
    const zarn::RCPtr<SetupItem>& scalarItem() const noexcept { return scalarItem_; }
    SetupChannel* channel() const { return channel_.get(); }

    // The name the Channels page gives the channel: a units channel that
    // overrides the display units carries it, while the signal's own channel
    // is stored under it with ":Sensor" after it.
    zarn::String name() const;
    // The name stored on the signal's channel item.
    zarn::String storedName() const;
    zarn::String comment() const;
    zarn::String description() const;
    zarn::CanId canId() const;
    bool isCanFd() const;
    // The bytes of its message: 64 for CAN-FD, else 8.
    int payloadBytes() const { return isCanFd() ? 64 : 8; }
    zarn::CanEndian byteOrder() const;
    uint8_t dataType() const;
    uint16_t bitLength() const;
    // The least significant bit's position.
    uint16_t bitOffset() const;
    // The most significant bit's position for a big-endian signal, as DBC files count.
    uint16_t dbcStartBit() const;
    double multiplier() const;
    double offset() const;
    bool isSigned() const;
    bool readItemReciprocal() const;
    CanMultiplexor multiplexor() const { return {multiplexMode(), multiplexIndex()}; }
    uint8_t multiplexMode() const;
    uint32_t multiplexIndex() const;
    bool isMultiplexor() const { return multiplexMode() == CanMultiplexor::Multiplexor; }
    bool isMultiplexed() const { return multiplexMode() == CanMultiplexor::Multiplexed; }
    bool matchesMultiplexValue(uint32_t value) const { return !isMultiplexed() || multiplexIndex() == value; }
    zarn::String multiplexText() const;
    zarn::String multiplexTooltip() const;
    // The port's first multiplexor with this signal's identifier.
    zarn::RCPtr<SetupItem> findMultiplexorItem() const;
    bool lacksMultiplexorPosition() const;
    std::optional<double> initialValue() const;
    // "-" without an initial value.
    zarn::String initialValueText() const;
    bool isProtected() const;
    bool isPredefined() const;
    uint16_t obdiiPid() const;
    uint8_t obdiiSize() const;
    uint8_t obdiiMode() const;
    uint8_t requestRate() const;
    // The live channel's units, else the channel item's; the empty unit without either.
    zarn::units::UnitID units() const;
    // The units as the user prefers to see them, by their symbol; empty
    // without a channel item.
    zarn::String unitsDisplay() const;
    // "Multiple Filters", the one filter's name, or empty without filters.
    zarn::String filterText() const;
    // Whether the channel's lookup of this signal's channel item finds a live one.
    bool isForChannel(Channel& channel) const;

    // --- editing; without the item an edit needs it does nothing ---
    // Mode 0, 1 or 2; any other throws zarn::InternalException "Unexpected
    // multiplex mode value" before anything is written.
    void setMultiplexMode(uint8_t mode, uint32_t index);
    // The channel's sensor units; a channel with a library sensor refuses them.
    void setUnits(const zarn::units::UnitID& unit);
    void setOffset(double value);
    void setMultiplier(double value);
    void setSigned(bool value);
    void setReciprocal(bool value);
    void setByteOrder(zarn::CanEndian order);
    void setCanFdMode(bool fd);
    // Every signal of the port with this signal's identifier.
    void setMessageCanFdMode(bool fd);
    void setDataType(uint8_t type);
    void setBitLength(uint16_t length);
    void setBitOffset(uint16_t offset);
    void clearInitialValue();
    void setInitialValue(double value);
    // Empty or "-" clears; a text that is not a number writes nothing and answers false.
    bool setInitialValueText(const zarn::String& text);
    void setCanId(zarn::CanId id);
    void setComment(const zarn::String& text);
    void setRequestRate(uint8_t rate);
    // Renames the unified channel; without a live channel the items, the
    // source's name followed by " - CAN".
    void setName(const zarn::String& name);
    void markPredefined();
    // Removes the channel; the signal is empty afterwards.
    void erase();
    // Copies the multiplexor position from the message's multiplexor, or drops
    // it when there is none or the signal is not multiplexed; no undo scope of
    // its own (an import runs it inside its step).
    void refreshMultiplexorPosition();

private:
    template <class Fn>
    void edit(const char16_t* label, Fn&& fn);
    template <class Fn>
    void editScalar(const char16_t* label, Fn&& fn);
    std::vector<zarn::RCPtr<SetupItem>> siblings() const;
    void materialiseLayout();
    void writeCanFdMode(bool fd);
    void updateMultiplexLayout();
    static zarn::RCPtr<SetupItem> createSource(SetupModel& setup, int portIndex, const zarn::String& name);
    static zarn::RCPtr<SetupItem> createChannelItem(SetupModel& setup, const zarn::String& name,
                                                    const zarn::RCPtr<SetupItem>& source);

    zarn::GuardedPtr<SetupChannel> channel_;
    zarn::RCPtr<SetupItem> channelItem_;
    zarn::RCPtr<SetupItem> sourceItem_;
    zarn::RCPtr<SetupItem> scalarItem_;
};

} // namespace can
