#pragma once
// The logic channels tab's list: the logic channels of a filtered channel list
// by name and, when the display has its pair of alarm LEDs, whether each
// switches the left and the right LED. The LED cells follow every change of
// the LEDs' triggers, undo and redo included.

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/ColumnHelpEntries.h>

#include <setup/document/SetupParts.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/model/ModelProxyTraits.h"
#include "zarn/model/ModelTraits.h"

class Channel;

namespace channels {

class LogicChannelsModelProxyTraits : public zarn::ModelTraits<zarn::GuardedPtr<Channel>>,
                                      public ColumnHelpEntries {
public:
    // The LED part while it lives: its change signal dies with it, and takes
    // the connection along.
    setupparts::LEDSetup* leds() const { return ledsChanged.isConnected() ? ledSetup : nullptr; }

    setupparts::LEDSetup* ledSetup = nullptr;
    zarn::SignalConnection ledsChanged;
};

class LogicChannelsModelProxy
    : public zarn::ModelProxyTraits<ChannelFilterModel, LogicChannelsModelProxyTraits> {
public:
    // The name column alone, until an LED part is given.
    LogicChannelsModelProxy();
    ~LogicChannelsModelProxy() override;

    // Declares the columns again: the name, then the two LED columns when the
    // part has both alarm LEDs; then the rows are shown anew. Null drops the
    // LEDs.
    void setLedSetup(setupparts::LEDSetup* leds);
    setupparts::LEDSetup* ledSetup() const { return traits_.leds(); }

private:
    Column columnName() const;
    Column columnLeftLed() const;
    Column columnRightLed() const;
    Column columnCommonLed(Column column, setupparts::LEDSetup::OvkLedId led) const;
};

} // namespace channels
