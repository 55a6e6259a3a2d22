/*
 * Supplies the logic channels page's filter, add kind, headers and row proxy to the shared list
 * page, and passes the LED part to that proxy as well as to the editor.
 */
#include "logic/LogicChannelsTab.h"

#include <setup/channels/Channel.h>
#include <setup/document/Setup.h>

#include "zarn/gui/wx/grid/ModelTraitsRenderer.h"

namespace vantic::logictab {

namespace {

// The LED columns take a fifth of the list each.
constexpr float kLedShare = 0.2f;
constexpr LogicListKind kLogicChannels{LogicChannelsTab::kName, ChannelKind::Alarm, 8, u"No Logic Channels",
                                       {u"Left: Yellow", u"Right: Red"}, kLedShare};

} // namespace

LogicChannelsTab::LogicChannelsTab(wxWindow* parent) : LogicListTab(parent, kLogicChannels)
{
    presentRows(proxy_, proxy_.createRenderer(), {0.6f, kLedShare, kLedShare});
}

LogicChannelsTab::~LogicChannelsTab()
{
    releaseList();
}

void LogicChannelsTab::attachLeds(setupparts::LEDSetup* leds)
{
    // The base's setSetup first calls this with null, so the proxy lets go of the old part before
    // a new one is looked up.
    proxy_.setLedSetup(leds);
    LogicListTab::attachLeds(leds);
}

setupparts::LEDSetup* LogicChannelsTab::ledSetupOf(Setup& setup)
{
    return &setup.ledSetup();
}

} // namespace vantic::logictab
