#include <can/records/PduOutput.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupNode.h>

namespace can {

PduOutput::PduOutput(SetupModel* setup, const zarn::GuardedPtr<Channel>& channel) : setup_(setup), channel_(channel) {}
zarn::String PduOutput::name() const { return {}; }
bool PduOutput::isEnabled() const { return false; }
void PduOutput::setEnabled(bool) {}
uint16_t PduOutput::retryCount() const { return 0; }
void PduOutput::setRetryCount(uint16_t) {}
uint16_t PduOutput::retryDelay() const { return 0; }
void PduOutput::setRetryDelay() {}
double PduOutput::currentLimit() const { return 0.0; }
void PduOutput::setCurrentLimit(double) {}
zarn::GuardedPtr<Channel> PduOutput::controlInput() const { return {}; }
void PduOutput::setControlInput(const zarn::GuardedPtr<Channel>&) {}
void PduOutput::setCurrentInput(const zarn::GuardedPtr<Channel>&) {}
void PduOutput::setErrorStatusInput(const zarn::GuardedPtr<Channel>&) {}
zarn::GuardedPtr<Channel> PduOutput::currentInput() const { return {}; }
zarn::GuardedPtr<Channel> PduOutput::errorStatusInput() const { return {}; }
zarn::GuardedPtr<Channel> PduOutput::ownChannel() const { return {}; }

} // namespace can
