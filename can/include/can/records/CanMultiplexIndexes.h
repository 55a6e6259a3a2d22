#pragma once
// The multiplex indexes the receive signals of one message are carried at,
// for the "m=%0" choices of the multiplex drop-down.

#include <can/records/CanSetupSignal.h>

#include "zarn/domain/CanIdText.h"

#include <cstdint>
#include <vector>

namespace can {

// Each index once, ascending: of every signal with a CAN definition of that
// identifier whose definition holds a multiplex index (the plain one first,
// else the protected one).
std::vector<uint32_t> multiplexIndexesInUse(const std::vector<CanSetupSignal>& signals, zarn::CanId id);

} // namespace can
