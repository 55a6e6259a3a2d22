#include "qmr/testing/RecordingHost.h"

#include "zarncom/definition/Zin.h"

#include <algorithm>

namespace qmr::testing {

RecordingHost::RecordingHost() = default;

RecordingHost::~RecordingHost() = default;

size_t RecordingHost::count(const std::string& call) const
{
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), call));
}

MathInfoRef& RecordingHost::getMathInfo(MathInfoRef& out) const
{
    calls.emplace_back("getMathInfo");
    out = mathInfo;
    return out;
}

void RecordingHost::collectLogFiles(std::vector<LogFile*>&) { calls.emplace_back("collectLogFiles"); }

void RecordingHost::channelListChanged() { calls.emplace_back("channelListChanged"); }

void RecordingHost::channelReset(LogChannel& channel)
{
    calls.emplace_back("channelReset");
    lastChannel = &channel;
}

void RecordingHost::channelDefinitionChanged(LogChannel& channel)
{
    calls.emplace_back("channelDefinitionChanged");
    lastChannel = &channel;
}

void RecordingHost::channelLimitsChanged(LogChannel& channel, uint64_t first, uint64_t second)
{
    calls.emplace_back("channelLimitsChanged");
    lastChannel = &channel;
    lastFirst = first;
    lastSecond = second;
}

void RecordingHost::channelDataChanged(LogChannel& channel, uint64_t first, uint64_t second)
{
    calls.emplace_back("channelDataChanged");
    lastChannel = &channel;
    lastFirst = first;
    lastSecond = second;
}

MathInfoRef RecordingHost::getCachedMathInfo()
{
    calls.emplace_back("getCachedMathInfo");
    return cachedMathInfo;
}

LogDataLapInfo::Ptr RecordingHost::getLapInfo()
{
    calls.emplace_back("getLapInfo");
    return lapInfo;
}

zarn::String RecordingHost::getFilePath()
{
    calls.emplace_back("getFilePath");
    return filePath;
}

zarn::RefCountedGuardedPtr<zarncom::Zin> RecordingHost::openZin(const zarncom::EcuIdentity& identity)
{
    calls.emplace_back("openZin");
    lastIdentity = identity;
    return zin;
}

} // namespace qmr::testing
