#include <channels/logger/LogSetupFile.h>

#include <channels/logger/LoggerChannel.h>

#include <setup/document/Setup.h>

namespace channels {

void writeLogSetupFile(const zarn::String&, const std::vector<LoggerChannel>&) {}
Opalite5::Session makeLogSetupSession(const std::vector<LoggerChannel>&) { return {}; }
Opalite5::Session openLogSetupFile(const zarn::String&) { return {}; }
Opalite5::Session openLogSetupImage(const void*, uint64_t) { return {}; }
void checkLogSetupFile(const Opalite5::Session&) {}
std::vector<LogSetupEntry> readLogSetupEntries(const Opalite5::Session&) { return {}; }
int applyLogSetupFile(const Opalite5::Session&, std::vector<LoggerChannel>&) { return 0; }
int applyLogSetupEntries(const std::vector<LogSetupEntry>&, std::vector<LoggerChannel>&) { return 0; }
void clearLogRates(std::vector<LoggerChannel>&) {}
bool logsAnyChannel(const std::vector<LoggerChannel>&) { return false; }
zarn::String logSetupStepName(LogSetupMode mode)
{
    return zarn::String(mode == LogSetupMode::Load ? u"Load log setup" : u"Merge log setup");
}
int loadLogSetupFile(Setup&, const zarn::String&, std::vector<LoggerChannel>&, LogSetupMode) { return 0; }

} // namespace channels
