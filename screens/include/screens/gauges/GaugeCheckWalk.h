#pragma once
// The gauge step of the setup check: walks gauges in their order, each group
// right after its own step and before the next gauge. A gauge whose type
// code the display does not support is listed; any other runs its own check.

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class Gauge;
class SetupCheckModel;

// Always true.
bool checkGaugesForDisplay(const std::set<uint16_t>& supportedCodes, SetupCheckModel& checks,
                           const std::vector<std::shared_ptr<Gauge>>& gauges,
                           std::vector<std::shared_ptr<Gauge>>& unsupported);
