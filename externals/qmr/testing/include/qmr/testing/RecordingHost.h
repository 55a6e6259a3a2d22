#pragma once
// qmr::testing::RecordingHost: a data source host that records every call it
// receives, by name and in order, and answers with what the test set.

#include <cstddef>
#include <string>
#include <vector>

#include "qmr/sources/LogDataSourceHost.h"
#include "zarn/base/GuardedObject.h"

namespace qmr::testing {

class RecordingHost : public LogDataSourceHost, public zarn::GuardedObject {
public:
    RecordingHost();
    ~RecordingHost() override;

    // The answers.
    MathInfoRef mathInfo;
    MathInfoRef cachedMathInfo;
    LogDataLapInfo::Ptr lapInfo;
    zarn::String filePath;
    zarn::RefCountedGuardedPtr<zarncom::Zin> zin;
    zarncom::EcuIdentity lastIdentity;

    // Each call's name ("channelReset", ...), in order. Tests may append
    // their own entries to see the order of host calls among others.
    mutable std::vector<std::string> calls;
    // The channel the last channel call was about.
    LogChannel* lastChannel = nullptr;
    uint64_t lastFirst = 0;
    uint64_t lastSecond = 0;

    size_t count(const std::string& call) const;

    MathInfoRef& getMathInfo(MathInfoRef& out) const override;
    void collectLogFiles(std::vector<LogFile*>& files) override;
    zarn::GuardedObject& guardedObject() override { return *this; }
    void channelListChanged() override;
    void channelReset(LogChannel& channel) override;
    void channelDefinitionChanged(LogChannel& channel) override;
    void channelLimitsChanged(LogChannel& channel, uint64_t first, uint64_t second) override;
    void channelDataChanged(LogChannel& channel, uint64_t first, uint64_t second) override;
    MathInfoRef getCachedMathInfo() override;
    LogDataLapInfo::Ptr getLapInfo() override;
    zarn::String getFilePath() override;
    zarn::RefCountedGuardedPtr<zarncom::Zin> openZin(const zarncom::EcuIdentity& identity) override;
};

} // namespace qmr::testing
