#include "qmr/sources/LogChannelProxy.h"

#include <utility>

#include <mutex>

#include "qmr/channels/OrderedCriticalSection.h"
#include "qmr/channels/RawSampleBlock.h"

namespace qmr {

namespace {

// Marks a proxy's definition.
constexpr uint32_t kProxyDefinitionFlag = 1u << 3;

LogChannelInfo::Ptr proxyDefinition(const LogChannel& target)
{
    const LogChannelInfo::Ptr info = target.getInfo();
    LogChannelInfo::Ptr copy = info ? info->cloneBare() : LogChannelInfo::create();
    copy->flags |= kProxyDefinitionFlag;
    return copy;
}

} // namespace

LogChannelProxy::LogChannelProxy(LogChannel::Ptr target)
    : LogChannel(proxyDefinition(*target), target->dataSource()), target_(std::move(target))
{
}

LogChannelProxy::~LogChannelProxy() = default;

uint64_t LogChannelProxy::readBlock(RawSampleBlock& block, uint64_t& nextIndex)
{
    const LogChannelInfo::Ptr info = target_->getInfo();
    if (!info || info->rawLayout.storageType != block.fieldMap.storageType)
        return 0;
    return target_->readBlock(block, nextIndex);
}

bool LogChannelProxy::indexAtTime(int64_t time, uint64_t& index) { return target_->indexAtTime(time, index); }

int64_t LogChannelProxy::timeAt(uint64_t index) { return target_->timeAt(index); }

bool LogChannelProxy::hasData() { return target_->hasData(); }

bool LogChannelProxy::dependsOn(LogChannel& channel)
{
    if (&channel == this)
        return false;
    if (&channel == target_.get()) {
        refreshDefinition();
        queueLimits();
    }
    return true;
}

void LogChannelProxy::refreshDefinition()
{
    std::lock_guard<OrderedCriticalSection> lock(channelLock());
    const LogChannelInfo::Ptr info = getInfo();
    const LogChannelInfo::Ptr target = target_->getInfo();
    if (!info || !target)
        return;
    const LogChannelInfo::Ptr copy = info->clone();
    copy->rawLayout = target->rawLayout;
    copy->setSampleCount(target->sampleCount);
    copy->minimum = 0.0;
    copy->maximum = 0.0;
    copy->viewRange = Range{};
    copy->scannedRange = Range{};
    copy->setSensorInfo(target->sensorInfo() ? target->sensorInfo()->clone() : zarn::RCPtr<LogSensorInfo>());
    setInfo(copy);
}

int64_t LogChannelProxy::duration() { return target_->duration(); }

bool LogChannelProxy::storedLimits(double& minimum, double& maximum)
{
    return target_->storedLimits(minimum, maximum);
}

bool LogChannelProxy::isCalculated() { return target_->isCalculated(); }

void LogChannelProxy::resetData() { LogChannel::resetData(); }

bool LogChannelProxy::loadCachedLimits()
{
    if (!target_->loadCachedLimits())
        return false;
    const LogChannelInfo::Ptr info = target_->getInfo();
    if (!info)
        return false;
    setStatistics(info->scannedRange, info->rangeParam1, info->rangeParam2, info->rangeParam3, true);
    return true;
}

} // namespace qmr
