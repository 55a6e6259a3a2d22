#pragma once
// The invisible gauges of screen page 0 that make the display watch a channel
// (monitor gauges, kind 10, reference 66) and the event gauges beside them
// (kind 16, reference 1): finding, adding and clearing out those whose
// channel is gone. Every operation does nothing without a group.

#include <cstdint>

#include "zarn/base/RCPtr.h"

class Setup;
class SetupGroup;
class SetupItem;

namespace setupgauges {

inline constexpr uint16_t kMonitorGaugeType = 10;
inline constexpr uint16_t kEventGaugeType = 16;
inline constexpr uint16_t kMonitorReference = 66;
inline constexpr uint16_t kEventInputReference = 1;

// The gauge group of screen page 0, made when missing; none without the page.
zarn::RCPtr<SetupGroup> monitorGaugeGroup(Setup& setup);

// The first gauge whose reference 66 names the channel: the same item, or a
// record of the channel's type keyed by its name.
zarn::RCPtr<SetupItem> findMonitorGauge(const zarn::RCPtr<SetupGroup>& group, const zarn::RCPtr<SetupItem>& channel);
bool hasMonitorGauge(const zarn::RCPtr<SetupGroup>& group, const zarn::RCPtr<SetupItem>& channel);

// Appends a monitor gauge for a named channel not yet watched and returns it;
// otherwise (also for an empty name) none and nothing changes. The name is copied now, not followed.
zarn::RCPtr<SetupItem> addMonitorGauge(const zarn::RCPtr<SetupGroup>& group, const zarn::RCPtr<SetupItem>& channel);
// The same, marked as added by the program.
zarn::RCPtr<SetupItem> addAutoMonitorGauge(const zarn::RCPtr<SetupGroup>& group,
                                           const zarn::RCPtr<SetupItem>& channel);

// Removes the gauges of the kind (0 when a gauge has none) whose reference
// record names an item that no longer exists; true when any went.
bool removeDanglingGauges(const zarn::RCPtr<SetupGroup>& group, uint16_t gaugeType, uint16_t referenceId);
bool removeDanglingMonitorGauges(const zarn::RCPtr<SetupGroup>& group);
bool removeDanglingEventGauges(const zarn::RCPtr<SetupGroup>& group);

} // namespace setupgauges
