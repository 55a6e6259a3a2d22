/*
 * Gives the setup checks shared lookups and a wrapper for repairs. The lookups turn a channel into
 * the source, location or unified channel that a check reads or reports on, trying their
 * candidates in a fixed order. repairWhole runs a change inside an undo scope and holds the check
 * messages until its outcome is known.
 */
#include <setup/checks/SetupCheckSupport.h>

#include <setup/channels/SetupChannel.h>
#include <setup/channels/UnifiedChannel.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"

#include <exception>

namespace setupcheck {

std::vector<std::shared_ptr<Channel>> channelList(const SetupModel& setup, uint32_t filter)
{
    std::vector<std::shared_ptr<Channel>> channels;
    // An expired entry locks to null, and the cast drops it together with entries of another type,
    // so callers may dereference each element untested.
    for (const std::weak_ptr<setupparts::Channel>& weak : setup.channelsOfType(filter))
        if (std::shared_ptr<Channel> channel = std::dynamic_pointer_cast<Channel>(weak.lock()))
            channels.push_back(std::move(channel));
    return channels;
}

SetupChannel* primarySourceOf(Channel& channel)
{
    // The order decides the result: the channel's own setup channel wins, then its part channel,
    // then its primary channel, which may be null.
    if (SetupChannel* own = channel.setupChannel())
        return own;
    if (const zarn::GuardedPtr<SetupChannel> first = channel.partChannel())
        return first.get();
    return channel.primaryChannel().get();
}

SetupLocation primarySourceLocation(Channel& channel)
{
    const SetupChannel* source = primarySourceOf(channel);
    return source ? SetupLocation(source->item()) : SetupLocation();
}

Channel& unifiedOf(Channel& channel)
{
    // Falling back to the channel itself lets this return a reference, so callers need no null
    // test.
    if (const zarn::GuardedPtr<UnifiedChannel> unified = channel.unifiedChannel())
        return *unified;
    return channel;
}

zarn::RCPtr<SetupItem> globalPageItem(const SetupModel& setup)
{
    if (zarn::RCPtr<SetupItem> page = setup.pageItem(0))
        return page;
    // The root is searched for a screen page with the 16-bit id 0 only when the page lookup finds
    // nothing; without a root the result is null.
    const zarn::RCPtr<SetupItem> root = setup.rootItem();
    return root ? root->findLocalUInt16(TID_SCREEN_PAGES, VID_IDNUM, 0) : nullptr;
}

std::optional<zarn::String> repairWhole(SetupCheckModel& model, SetupModel& setup,
                                        const std::function<void()>& repair)
{
    SetupUndoScope scope(setup, SetupUndoScope::Unnamed);
    model.holdMessages();
    try {
        setup.runWhole(repair);
    } catch (const std::exception&) {
        // Messages raised by a failed repair are discarded, and the returned text tells the caller
        // why; an empty optional means success.
        model.dropHeldMessages();
        return zarn::exceptionText(std::current_exception());
    }
    model.keepHeldMessages();
    return std::nullopt;
}

} // namespace setupcheck
