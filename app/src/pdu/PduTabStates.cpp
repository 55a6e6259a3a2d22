/*
 * Decides which control groups a PDU mode leaves live, and switches a group as a whole.
 */
#include "pdu/PduTabStates.h"

#include <wx/window.h>

PduTabControlStates pduTabControlStates(PduTabMode mode)
{
    return pduTabControlStates(mode == PduTabMode::NotUsed, mode == PduTabMode::ControlAndMonitor);
}

PduTabControlStates pduTabControlStates(bool notUsedSelected, bool controlSelected)
{
    PduTabControlStates states;
    states.canGroup = !notUsedSelected;
    states.transmit = controlSelected;
    states.channelRows = controlSelected;
    return states;
}

// The first window stands for the group, so members must not be switched singly; false means
// nothing was done.
bool enablePduControlGroup(std::span<wxWindow* const> group, bool enabled)
{
    if (group.empty() || group.front()->IsEnabled() == enabled)
        return false;
    for (wxWindow* window : group)
        window->Enable(enabled);
    return true;
}
