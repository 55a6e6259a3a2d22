/*
 * Finds output channels that have a log rate although they cannot be logged, resets the rate and
 * reports a warning for each. run walks the setup's channels and checkChannel decides and repairs.
 */
#include <channels/logger/SetupCheckLogging.h>

#include <channels/logger/LogRates.h>
#include <channels/logger/LoggerChannel.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/checks/SetupCheckSupport.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupModel.h>

#include "zarn/base/Format.h"

#include <memory>

namespace channels {

SetupCheckLogging::SetupCheckLogging(SetupCheckModel& model, SetupModel* setup) : model_(model), setup_(setup) {}

void SetupCheckLogging::registerCheck()
{
    SetupCheckModel::registerCheck<SetupCheckLogging>(SetupCheck::Logging);
}

void SetupCheckLogging::run()
{
    if (!setup_ || !setup_->rootItem())
        return;
    // Channels without the output flag are passed over without a check.
    for (const std::shared_ptr<Channel>& channel : setupcheck::channelList(*setup_))
        if (channel->kindFlags() & ChannelKind::Output)
            checkChannel(*channel);
}

void SetupCheckLogging::checkChannel(Channel& channel)
{
    if (channel.hasLoggableRoot())
        return;
    SetupChannel* main = setupcheck::primarySourceOf(channel);
    const zarn::RCPtr<SetupItem> item = main ? main->item() : nullptr;
    // A rate that is already off needs no repair, so it raises no warning.
    if (!item || logRateOfItem(item) == kNotLogged)
        return;
    // The rate is reset before the warning is added, because its text says that the fix is done.
    LoggerChannel(zarn::GuardedPtr<Channel>(&channel), item).setRate(kNotLogged);
    model_.addWarning(zarn::translate(u"Fixed: Channel '%0' was configured for logging but it can't be logged.")
                          .arg(channel.name())
                          .str(),
                      item, true);
}

} // namespace channels
