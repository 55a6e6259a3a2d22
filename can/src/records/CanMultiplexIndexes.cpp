#include <can/records/CanMultiplexIndexes.h>

#include <setup/channels/CanItemId.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include <algorithm>

namespace can {

std::vector<uint32_t> multiplexIndexesInUse(const std::vector<CanSetupSignal>& signals, zarn::CanId id)
{
    std::vector<uint32_t> indexes;
    for (const CanSetupSignal& signal : signals) {
        const SetupItem* source = signal.sourceItem().get();
        if (source == nullptr || readItemCanId(*source) != id)
            continue;
        uint32_t index = 0;
        bool found = false;
        for (const uint16_t vid : {VID_CAN_DBC_MULTIPLEX_INDEX, VID_PROTECTED_CAN_DBC_MULTIPLEX_INDEX}) {
            if (source->hasValue(vid) && source->getValueTP(vid, &index)) {
                found = true;
                break;
            }
        }
        if (!found)
            continue;
        const auto at = std::lower_bound(indexes.begin(), indexes.end(), index);
        if (at == indexes.end() || *at != index)
            indexes.insert(at, index);
    }
    return indexes;
}

} // namespace can
