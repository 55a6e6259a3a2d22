#include "platform/canports/CanPort.h"

#include "zarn/base/Exception.h"

namespace zarn {

CanPort::~CanPort() = default;

const CanBitRateRow& nearestCanBitRateRow(std::span<const CanBitRateRow> table, uint64_t rate)
{
    if (table.empty())
        throw InternalException(u"Empty bit-rate table");
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].rate == rate)
            return table[i];
        if (table[i].rate < rate) {
            if (i == 0)
                return table[0];
            // Strictly closer only: a tie goes to the lower rate.
            uint64_t above = table[i - 1].rate - rate;
            uint64_t below = rate - table[i].rate;
            return above < below ? table[i - 1] : table[i];
        }
    }
    return table.back();
}

} // namespace zarn
