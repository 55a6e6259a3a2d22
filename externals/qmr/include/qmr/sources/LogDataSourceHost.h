#pragma once
// qmr::LogDataSourceHost: what a data source reports to, and asks of, the log
// file that owns it. Called on any thread, never under the source's write lock.

#include <cstdint>

#include "qmr/grammar/MathInfo.h"
#include "qmr/channels/LogDataLapInfo.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarncom/definition/EcuIdentity.h"

namespace zarncom {
class Zin;
}

namespace qmr {

class LogChannel;

class LogDataSourceHost : public MathInfoProvider {
public:
    ~LogDataSourceHost() override;

    // The set of channels changed: names to be read again.
    virtual void channelListChanged() = 0;
    virtual void channelReset(LogChannel& channel) = 0;
    virtual void channelDefinitionChanged(LogChannel& channel) = 0;
    // The two values come from the channel; the host may ignore them.
    virtual void channelLimitsChanged(LogChannel& channel, uint64_t first, uint64_t second) = 0;
    virtual void channelDataChanged(LogChannel& channel, uint64_t first, uint64_t second) = 0;
    // The cached symbol table, else a fresh one; empty when there is none.
    virtual MathInfoRef getCachedMathInfo() = 0;
    // The current laps; empty until the log is loaded.
    virtual LogDataLapInfo::Ptr getLapInfo() = 0;
    virtual zarn::String getFilePath() = 0;
    // The ECU definition of an identity, asked for on the window thread; the
    // worker that asks waits for it. Empty when none is installed.
    virtual zarn::RefCountedGuardedPtr<zarncom::Zin> openZin(const zarncom::EcuIdentity& identity) = 0;
};

} // namespace qmr
