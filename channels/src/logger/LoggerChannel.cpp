#include <channels/logger/LoggerChannel.h>

#include <channels/logger/LogRates.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupNode.h>

namespace channels {

bool isLoggableItem(const zarn::RCPtr<SetupItem>&) { return false; }
uint8_t logRateOfItem(const zarn::RCPtr<SetupItem>&) { return kNotLogged; }
bool setLogRateOfItem(const zarn::RCPtr<SetupItem>&, uint8_t) { return false; }

LoggerChannel::LoggerChannel(zarn::GuardedPtr<Channel> channel, zarn::RCPtr<SetupItem> item)
    : channel_(std::move(channel)), item_(std::move(item))
{
}

LoggerChannel LoggerChannel::fromChannel(const zarn::GuardedPtr<Channel>&) { return {}; }
bool LoggerChannel::isAlive() const { return false; }
uint8_t LoggerChannel::rate() const { return kNotLogged; }
void LoggerChannel::setRate(uint8_t) {}
zarn::String LoggerChannel::storedName() const { return {}; }
zarn::String LoggerChannel::channelName() const { return {}; }
bool LoggerChannel::matches(const zarn::String&) const { return false; }

} // namespace channels
