#pragma once
// The channels demo (display type 8) with its alarm page (page 5) and three
// alarm channels besides the demo's own logic channel, for the alarm page's
// trigger. Built, never stored: the channels demo's file is its stored part.

#include "ChannelsDemoFixture.h"

#include <channels/pickers/ChannelSelectionDialog.h>

#include <memory>

namespace channeltab_test {

inline constexpr uint16_t kAlarmsDemoPage = 5;
inline constexpr const char16_t* kAlarmDemoChannels[] = {u"Oil Alarm", u"Water Alarm", u"Fuel Alarm"};

inline std::shared_ptr<SetupModel> buildAlarmsDemo()
{
    std::shared_ptr<SetupModel> setup = buildChannelsDemo();
    auto& unified = dynamic_cast<channels::UnifiedChannelModel&>(setup->channelModel());
    for (const char16_t* name : kAlarmDemoChannels)
        unified.createChannel(channels::ChannelSelectionDialog::kLogicChannelKind, zarn::String(name));
    if (!setup->pageItem(kAlarmsDemoPage))
        setup->screen().createPage(kAlarmsDemoPage);
    return setup;
}

} // namespace channeltab_test
