/*
 * Describes what can set off an event, either a button with a kind of press or a channel, and
 * builds the translated label shown for it.
 */
#include <channels/events/EventAction.h>

#include "zarn/base/Format.h"

namespace channels {

EventAction EventAction::forButton(uint8_t buttonCode, uint8_t pressKind)
{
    return EventAction{zarn::String(), buttonEventLabel(buttonCode, pressKind), buttonCode, pressKind};
}

// A channel action carries the fixed channel codes in place of a button and press, so the channel
// name is what tells two of them apart.
EventAction EventAction::forChannel(const zarn::String& channelName)
{
    return EventAction{channelName, zarn::translate(u"%0 actioned").arg(channelName).str(), kChannelButtonCode,
                       kPressChannel};
}

zarn::String EventAction::buttonName(uint8_t buttonCode)
{
    switch (buttonCode) {
    case 1:
        return zarn::translate(u"Reset");
    case 2:
        return zarn::translate(u"Select");
    case 4:
        return zarn::translate(u"Down");
    case 5:
        return zarn::translate(u"Up");
    // Codes outside the list have no name and give an empty string.
    default:
        return {};
    }
}

zarn::String EventAction::pressKindName(uint8_t pressKind)
{
    switch (pressKind) {
    case kPressClick:
        return zarn::translate(u"click");
    case kPressLongClick:
        return zarn::translate(u"long click");
    case kPressHold:
        return zarn::translate(u"hold");
    case kPressLongHold:
        return zarn::translate(u"long hold");
    default:
        return {};
    }
}

// Joins the two names in a translatable pattern: button 4 with kPressLongClick reads "Down long
// click" when untranslated.
zarn::String buttonEventLabel(uint8_t buttonCode, uint8_t pressKind)
{
    return zarn::translate(u"%0 %1")
        .arg(EventAction::buttonName(buttonCode))
        .arg(EventAction::pressKindName(pressKind))
        .str();
}

} // namespace channels
