#include <channels/logger/LoggerSetup.h>

#include <setup/document/Setup.h>
#include <setup/document/SetupNode.h>

#include "zarn/io/Archive.h"

namespace channels {

LoggerSetup::LoggerSetup(std::shared_ptr<Setup> setup) : setup_(std::move(setup)) {}

void LoggerSetup::setSetup(std::shared_ptr<Setup> setup)
{
    setup_ = std::move(setup);
    logger_ = nullptr;
}

bool LoggerSetup::hasLogging() const { return false; }
zarn::RCPtr<SetupItem> LoggerSetup::loggerItem() const { return nullptr; }
zarn::RCPtr<SetupItem> LoggerSetup::makeLoggerItem() { return nullptr; }
bool LoggerSetup::isLoopLogging() const { return false; }
bool LoggerSetup::isLogAlways() const { return false; }
void LoggerSetup::setLoopLogging(bool) {}
void LoggerSetup::setLogAlways(bool) {}
void LoggerSetup::setSingleTrigger(const zarn::RCPtr<SetupItem>& item) { setTrigger(kSingleTrigger, item); }
void LoggerSetup::setStartTrigger(const zarn::RCPtr<SetupItem>& item) { setTrigger(kStartTrigger, item); }
void LoggerSetup::setStopTrigger(const zarn::RCPtr<SetupItem>& item) { setTrigger(kStopTrigger, item); }
void LoggerSetup::setTrigger(uint16_t, const zarn::RCPtr<SetupItem>&) {}
zarn::RCPtr<SetupItem> LoggerSetup::trigger(uint16_t) const { return nullptr; }
void LoggerSetup::serialize(zarn::Archive&) {}

} // namespace channels
