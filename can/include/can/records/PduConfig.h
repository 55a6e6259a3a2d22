#pragma once
// The configuration of one of a setup's four power-distribution units. Apart
// from the CAN port it is no record of its own: the mode is the presence of
// predefined channels with fixed names, built and removed here. Every edit is
// one labelled undo step, or joins the open one.
//
// An operation that fails part way takes back everything it wrote before the
// exception goes on (SetupUndoStep): the PDU is left exactly as it was and
// no step is recorded. Run inside an outer step, the outer SetupUndoStep
// takes it back the same way. Removing the last output or status channel
// leaves the setup's shared "PDUControl" item and "PDUErrorStatusText" list.

#include <can/records/PduOutput.h>

#include "zarn/base/String.h"
#include "zarn/domain/CanIdText.h"

#include <cstdint>

class SetupModel;

namespace can {

inline constexpr int kPduCount = 4;
inline constexpr int kPduOutputCount = 8;

enum class PduMode : uint8_t { Off = 0, Monitor = 1, Control = 2 };

class PduConfig {
public:
    PduConfig(SetupModel& setup, uint8_t pduIndex) : setup_(&setup), index_(pduIndex) {}

    uint8_t index() const noexcept { return index_; }
    SetupModel& setup() const noexcept { return *setup_; }

    // --- fixed names ("%0" the PDU index + 1, "%1" the output index + 1) ---
    zarn::String limitChannelName() const;                 // "PDU%0.Limit"
    zarn::String dutyChannelName() const;                  // "PDU%0.Duty", never created
    zarn::String controlChannelName(int output) const;     // "PDU%0.Control%1"
    zarn::String currentChannelName(int output) const;     // "PDU%0.Current%1"
    zarn::String statusChannelName(int output) const;      // "PDU%0.Status%1"

    // --- the 29-bit identifiers, bit 29 set (extended) ---
    zarn::CanId rx1Id() const;      // 0xA0610 + 2n: outputs 1-4
    zarn::CanId rx2Id() const;      // 0xA0611 + 2n: outputs 5-8
    zarn::CanId txId() const;       // 0xA0620 + n: "PDU%0.Limit"
    // The receive message of an output.
    zarn::CanId rxIdFor(int output) const;
    // The identifiers without the extended flag.
    static uint32_t rx1Raw(int pdu) { return 0xA0610u + 2u * static_cast<uint32_t>(pdu); }
    static uint32_t rx2Raw(int pdu) { return 0xA0611u + 2u * static_cast<uint32_t>(pdu); }
    static uint32_t txRaw(int pdu) { return 0xA0620u + static_cast<uint32_t>(pdu); }
    // Bit offsets of an output's status and current in its receive message.
    static uint16_t statusBitOffset(int output) { return static_cast<uint16_t>(16 * (output % 4) + 5); }
    static uint16_t currentBitOffset(int output) { return static_cast<uint16_t>(16 * (output % 4) + 8); }

    // --- the mode as the setup holds it ---
    bool hasControlOutputs() const;
    bool hasCanOutputs() const;
    bool hasCanSources() const;
    PduMode mode() const;
    // In use when it has CAN sources.
    bool isInUse() const { return hasCanSources(); }

    // --- the CAN port: 0 when not stored ---
    uint8_t canPort() const;
    // Moves the CAN channels to the port; "Set PDU%0 CAN Port".
    void setCanPort(uint8_t port);

    // --- modes ---
    void setModeOff();       // "Changed PDU%0 mode to OFF"
    void setModeMonitor();   // "Changed PDU%0 mode to Monitor"
    void setModeControl();   // "Changed PDU%0 mode to Control"
    void setMode(PduMode mode);

    // --- the builders ---
    void addControlOutputs();     // "Add PDU%0 Control Outputs"
    void addCanOutputs();         // "Add PDU%0 CAN Outputs"
    void addCanSources();         // "Add PDU%0 CAN Sources"
    void removeControlOutputs();  // "Remove PDU%0 Control Outputs"
    void removeCanOutputs();      // "Remove PDU%0 CAN Outputs"
    void removeCanSources();      // "Remove PDU%0 CAN Sources"

    // The output's accessor; empty when its channel does not exist.
    PduOutput output(int output) const;

private:
    zarn::String label(const char* text) const;
    zarn::String nameOf(const char* pattern, int output) const;
    template <class Fn>
    void guarded(const char* label, Fn&& fn);
    void linkInputs();

    SetupModel* setup_;
    uint8_t index_;
};

} // namespace can
