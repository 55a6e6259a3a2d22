#pragma once
// Which controls of a power-distribution unit's page are live for the mode
// the user chose: the CAN connection once the unit is used at all, the
// transmit identifier and the output rows only when the display controls the
// unit. Only enabled states change; nothing is written to the setup.

#include <span>

class wxWindow;

// The page's three mode buttons, in their order.
enum class PduTabMode { NotUsed, MonitorOnly, ControlAndMonitor };

struct PduTabControlStates {
    // "Port", "ID RX 1", "ID RX 2" and their controls.
    bool canGroup = false;
    // "ID TX" and its identifier.
    bool transmit = false;
    // Every output channel row.
    bool channelRows = false;

    friend bool operator==(const PduTabControlStates&, const PduTabControlStates&) = default;
};

PduTabControlStates pduTabControlStates(PduTabMode mode);

// The same from the buttons as they stand: in use unless "Not Used" is
// selected, controlled when "Control and Monitor" is; the monitor button
// itself is not read.
PduTabControlStates pduTabControlStates(bool notUsedSelected, bool controlSelected);

// Sets every window of the group to the state when the first one's enabled
// state (its parents' included) differs from it, and leaves the group alone
// otherwise. Whether it changed anything.
bool enablePduControlGroup(std::span<wxWindow* const> group, bool enabled);
