/*
 * Adds a property for one event of a channel, storing the event code in the policy's eventWord,
 * where the property editor reads it back when it is built.
 */
#include <channels/events/ChannelEventProperty.h>

namespace channels {

zarn::PropertyPtr addChannelEventProperty(zarn::Properties& properties, const zarn::GuardedPtr<Channel>& channel,
                                          uint8_t eventCode, const zarn::PropInfoPtr& description)
{
    ChannelEventPolicy policy;
    policy.eventWord = eventCode;
    policy.editorStyle = zarn::kEditorBorderNone;
    zarn::PropertyPtr property(new ChannelEventProperty(description, policy, {channel}));
    return properties.addProperty(property, description);
}

} // namespace channels
