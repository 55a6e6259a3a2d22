#include <setup/channels/ChannelPolicies.h>

#include <setup/document/SetupModel.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/property/PropertyError.h"

zarn::String InputChannelPolicy::text(const zarn::GuardedPtr<SetupChannel>& value) const
{
    const SetupChannel* channel = value.get();
    return channel ? channel->name() : zarn::String();
}

bool InputChannelPolicy::parse(const zarn::String& text, zarn::GuardedPtr<SetupChannel>& value) const
{
    if (text.empty()) {
        value = zarn::GuardedPtr<SetupChannel>();
        return true;
    }
    if (!setup)
        throw zarn::InternalException(zarn::String(u"InputChannelPolicy: no setup to look channel names up in"));
    // A name that matches nothing must not clear the input the user had.
    const zarn::GuardedPtr<Channel> found = setup->findChannelAs(text, channelType);
    SetupChannel* channel = found ? found->setupChannel() : nullptr;
    if (!channel)
        throw zarn::PropertyError(zarn::translate(u"No channel named \"%0\" can be chosen here.").arg(text).str());
    value = zarn::GuardedPtr<SetupChannel>(channel);
    return true;
}

bool InputChannelPolicy::parseArchiveText(const zarn::String& text, zarn::GuardedPtr<SetupChannel>& value) const
{
    if (text.empty() || !setup || setup->findChannelAs(text, channelType))
        return parse(text, value);
    // A document names the channel its owner had, which need not be one the
    // picker offers (a text channel on a bar gauge, the first channel of a
    // units chain): the output of that name, as inputs are bound.
    const zarn::GuardedPtr<SetupChannel> named = setup->channelOfItem(setup->findOutputNamed(zarn::toUtf8(text)));
    if (!named)
        return parse(text, value);
    value = named;
    return true;
}

bool InputChannelPolicy::fromVariant(const zarn::Variant& value, zarn::GuardedPtr<SetupChannel>& out) const
{
    return parse(value.toString(), out);
}

zarn::String ChannelEventPolicy::text(const zarn::GuardedPtr<Channel>& value) const
{
    const Channel* channel = value.get();
    return channel ? channel->name() : zarn::String();
}
