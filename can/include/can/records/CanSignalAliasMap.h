#pragma once
// Which receive signals of a port read the same bits of one message: two
// signals of one CAN identifier are aliases when their bits overlap, unless
// both are multiplexed and carried at different multiplex indexes. Built
// from the port's signals in one pass; the receive page tints and explains
// the aliased cells from it.

#include <can/records/CanSetupSignal.h>

#include "zarn/base/String.h"
#include "zarn/domain/CanEndian.h"

#include <bitset>
#include <cstdint>
#include <map>
#include <vector>

class SetupItem;

namespace can {

class CanSignalAliasMap {
public:
    // The bits a CAN-FD frame has; a classic frame uses the first 64.
    static constexpr int kFrameBits = 512;
    using Bits = std::bitset<kFrameBits>;

    CanSignalAliasMap() = default;
    explicit CanSignalAliasMap(const std::vector<CanSetupSignal>& signals) { rebuild(signals); }

    // Signals without a CAN definition, and protected ones, whose layout is
    // not shown, take no part.
    void rebuild(const std::vector<CanSetupSignal>& signals);
    void clear() { aliases_.clear(); }

    bool hasAliases(const CanSetupSignal& signal) const;
    // The names of the signal's aliases in the order of the signals given.
    std::vector<zarn::String> aliasNames(const CanSetupSignal& signal) const;
    // "Aliases:" (translated) on the first line and one alias name a line;
    // empty without aliases.
    zarn::String aliasesText(const CanSetupSignal& signal) const;

    // The frame bits a layout covers, least significant bit first: an Intel
    // signal climbs through higher bit numbers, a Motorola one climbs to bit
    // 7 of its byte and goes on at bit 0 of the byte before. Bits beyond the
    // frame are not covered.
    static Bits occupancy(uint16_t startBit, uint16_t length, zarn::CanEndian order);

private:
    // By the signal's channel item, which stays while the signal does.
    std::map<const SetupItem*, std::vector<zarn::String>> aliases_;
};

} // namespace can
