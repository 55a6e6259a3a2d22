// The channel's statistics scan, envelope and cache file.
#include "qmr/channels/LogChannel.h"
#include "qmr/channels/SampleCache.h"

namespace qmr {

ChannelEnvelope::ChannelEnvelope() : entries(std::make_unique<SampleCache<EnvelopeEntry>>(512)) {}

ChannelEnvelope::~ChannelEnvelope() = default;

void LogChannel::calculateLimits() { withdrawLimits(); }

void LogChannel::clearEnvelope() {}

void LogChannel::replaceEnvelope(ChannelEnvelope&) { notifyDataChanged(); }

uint64_t LogChannel::envelopeSamplesPerEntry() const { return 0; }

uint32_t LogChannel::envelopeVersion() const { return 1; }

uint64_t LogChannel::readEnvelope(uint64_t, EnvelopeEntry*, uint64_t) const { return 0; }

void LogChannel::saveCachedLimits() {}

bool LogChannel::loadCachedLimits() { return false; }

zarn::String LogChannel::fileSafeName(const LogChannel&) { return {}; }

void setLogCachePathService(LogCachePathService) {}

zarn::String logCacheFilePath(const zarn::String&) { return {}; }

} // namespace qmr
