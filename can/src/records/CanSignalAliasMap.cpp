#include <can/records/CanSignalAliasMap.h>

#include "zarn/base/Format.h"

#include <algorithm>

namespace can {

namespace {

struct Placed {
    const CanSetupSignal* signal = nullptr;
    CanSignalAliasMap::Bits bits;
    bool multiplexed = false;
    uint32_t index = 0;
};

} // namespace

CanSignalAliasMap::Bits CanSignalAliasMap::occupancy(uint16_t startBit, uint16_t length, zarn::CanEndian order)
{
    Bits bits;
    int position = startBit;
    // A length from a file may exceed the frame: the walk ends there.
    const int count = std::min<int>(length, kFrameBits);
    for (int i = 0; i < count; ++i) {
        if (position < 0 || position >= kFrameBits)
            break;
        bits.set(static_cast<std::size_t>(position));
        if (order == zarn::CanEndian::Motorola && position % 8 == 7)
            position -= 15;
        else
            ++position;
    }
    return bits;
}

void CanSignalAliasMap::rebuild(const std::vector<CanSetupSignal>& signals)
{
    aliases_.clear();
    std::map<zarn::CanId, std::vector<Placed>> messages;
    for (const CanSetupSignal& signal : signals) {
        if (signal.isEmpty() || !signal.sourceItem() || signal.isProtected())
            continue;
        Placed placed;
        placed.signal = &signal;
        placed.bits = occupancy(signal.bitOffset(), signal.bitLength(), signal.byteOrder());
        placed.multiplexed = signal.isMultiplexed();
        placed.index = placed.multiplexed ? signal.multiplexIndex() : 0;
        messages[signal.canId()].push_back(std::move(placed));
    }
    for (const auto& [id, placed] : messages) {
        for (std::size_t a = 0; a < placed.size(); ++a) {
            for (std::size_t b = 0; b < placed.size(); ++b) {
                if (a == b || (placed[a].bits & placed[b].bits).none())
                    continue;
                // One multiplexor carries them on different pages.
                if (placed[a].multiplexed && placed[b].multiplexed && placed[a].index != placed[b].index)
                    continue;
                aliases_[placed[a].signal->channelItem().get()].push_back(placed[b].signal->name());
            }
        }
    }
}

bool CanSignalAliasMap::hasAliases(const CanSetupSignal& signal) const
{
    return aliases_.contains(signal.channelItem().get());
}

std::vector<zarn::String> CanSignalAliasMap::aliasNames(const CanSetupSignal& signal) const
{
    const auto found = aliases_.find(signal.channelItem().get());
    return found != aliases_.end() ? found->second : std::vector<zarn::String>();
}

zarn::String CanSignalAliasMap::aliasesText(const CanSetupSignal& signal) const
{
    const auto found = aliases_.find(signal.channelItem().get());
    if (found == aliases_.end())
        return {};
    zarn::String text = zarn::translate(u"Aliases:\n").str();
    text += zarn::String::join(found->second, zarn::String(u"\n"));
    return text;
}

} // namespace can
