#pragma once
// app/tests/data/channels-demo.ovkvx7.zvs (the display keeps its setups under
// that extension): a display with night mode and two CAN
// buses, its predefined channels, and one channel of every kind the Channels
// page can add, CAN inputs on both buses among them.

#include <memory>
#include <string>
#include <vector>

#include <channels/model/UnifiedChannelModel.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include "zarn/base/Exception.h"

namespace channeltab_test {

// The display the demo is made for: night mode and two CAN buses.
inline constexpr uint16_t kChannelsDemoDisplay = 8;
// The kinds the channel model adds: inputs, both CAN buses, outputs and the
// sensor kinds after them, up to on-change channels.
inline constexpr int kFirstDemoKind = 1;
inline constexpr int kLastDemoKind = 15;

// One channel of each kind the display takes, under its default name; the
// kinds it refuses are left out. Every channel is one step of its own.
inline std::shared_ptr<SetupModel> buildChannelsDemo()
{
    std::shared_ptr<SetupModel> setup = SetupModel::createNew(kChannelsDemoDisplay);
    auto& unified = dynamic_cast<channels::UnifiedChannelModel&>(setup->channelModel());
    for (int kind = kFirstDemoKind; kind <= kLastDemoKind; ++kind) {
        try {
            unified.createChannel(kind);
        } catch (const zarn::Exception&) {
            // Not a kind this display has.
        }
    }
    return setup;
}

// The names in the unified model's order.
inline std::vector<std::string> channelNames(SetupModel& setup)
{
    auto& unified = dynamic_cast<channels::UnifiedChannelModel&>(setup.channelModel());
    std::vector<std::string> names;
    for (size_t row = 0; row < unified.size(); ++row)
        names.push_back(zarn::toUtf8(unified.at(row)->name()));
    return names;
}

} // namespace channeltab_test
