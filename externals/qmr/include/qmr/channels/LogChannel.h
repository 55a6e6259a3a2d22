#pragma once
// qmr::LogChannel: the counted handle through which a log's channel is read:
// its definition, its samples (through the kind's virtual operations), its
// statistics, a decimated envelope for drawing, a value index for monotonic
// channels and a cache file keeping statistics and envelope between runs.
//
// The definition is held by shared reference and replaced as a whole:
// readers take a copy of the pointer and keep a consistent definition while
// the channel installs a new one.
//
// Lock order: channel lock, then the data source's lock, then the
// definition lock. The channel lock refuses a thread that holds its data
// source's write lock ("Lock ordering violation").

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "qmr/channels/ChannelValueIndex.h"
#include "qmr/channels/EnvelopeEntry.h"
#include "qmr/channels/LogChannelInfo.h"
#include "qmr/channels/OrderedCriticalSection.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/crypto/Uuid.h"
#include "zarn/units/UnitID.h"
#include "zarncom/values/ScalarValue.h"

namespace zarn::units {
class UnitsModel;
}

namespace qmr {

class LogChannelSource;
class MathInfo;
class RawSampleBlock;
template <typename T>
class SampleCache;

// The decimated envelope: samplesPerEntry 0 when there is none.
struct ChannelEnvelope {
    ChannelEnvelope();
    ~ChannelEnvelope();
    ChannelEnvelope(const ChannelEnvelope&) = delete;
    ChannelEnvelope& operator=(const ChannelEnvelope&) = delete;

    uint64_t samplesPerEntry = 0;
    uint32_t version = 1;
    std::unique_ptr<SampleCache<EnvelopeEntry>> entries;
};

// A record the maths layer channels share; its content is theirs.
struct MathSharedEntry {
    std::array<uint8_t, 96> bytes{};
};

// What status reports. The numbers carry the maths channels' progress.
struct ChannelStatus {
    bool ready = true;
    int32_t stage = 0;
    int32_t stageCount = 1;
    zarn::String message;
    int64_t done = 0;
    int64_t total = 0;
};

class LogChannelBase : public zarn::thread::RCObjectBase {
public:
    // The identifier is the definition's guid, fixed for the channel's life.
    LogChannelBase(LogChannelInfo::Ptr info, const LogChannelSource* source);
    ~LogChannelBase() override;

    const zarn::Uuid& identifier() const noexcept { return identifier_; }
    // A shared copy of the current definition, taken under the definition lock.
    LogChannelInfo::Ptr getInfo() const;

    // The channel lock: recursive; throws "Lock ordering violation" on a
    // thread that holds the data source's write lock.
    OrderedCriticalSection& channelLock() const noexcept { return lock_; }

protected:
    void installInfo(LogChannelInfo::Ptr info);

private:
    mutable OrderedCriticalSection lock_;
    zarn::Uuid identifier_;
    // Guards only the pointer; innermost of the log's locks.
    mutable std::recursive_mutex definitionLock_;
    LogChannelInfo::Ptr info_;
};

class LogChannel : public LogChannelBase {
public:
    using Ptr = zarn::RCPtr<LogChannel>;
    using Range = ChannelSettings::Range;

    // source may be null: the channel then sends no notifications.
    LogChannel(LogChannelInfo::Ptr info, LogChannelSource* source);
    ~LogChannel() override = 0;

    // --- the kind's operations ---
    // Fills block from the next index on; the number of samples read.
    virtual uint64_t readBlock(RawSampleBlock& block, uint64_t& nextIndex) = 0;
    virtual bool indexAtTime(int64_t time, uint64_t& index) = 0;
    virtual int64_t timeAt(uint64_t index) = 0;
    // The value index's sample for the key: below every value the first,
    // else the last whose value is not greater; 0 without an index.
    virtual uint64_t indexAtValue(const zarncom::ScalarValue& key);
    virtual ChannelStatus status();
    virtual bool isOutOfDate();
    virtual void requestUpdate();
    virtual bool hasData() = 0;
    virtual bool dependsOn(LogChannel& channel) = 0;
    virtual bool dependsOnName(const zarn::String& name);
    virtual bool checkOutOfDate();
    // Statistics now, on this thread, unless the definition has final ones
    // or does not range automatically; the queued job is withdrawn first.
    virtual void calculateLimits();
    virtual int64_t duration() = 0;
    virtual void refreshMathInfo();
    virtual void setMathInfo(const zarn::RCPtrConst<MathInfo>& info);
    virtual bool storedLimits(double& minimum, double& maximum) = 0;
    // Both texts: the definition's error text, else its root source's; empty
    // is true when there is none.
    virtual void errorText(zarn::String& text, zarn::String& second, bool& empty);
    virtual void releaseResults();
    virtual bool isCalculated() = 0;
    virtual void updateSharedEntries(const std::vector<MathSharedEntry>& entries, int32_t generation);
    virtual void rebuild();
    virtual void notifyDefinitionChanged();
    // The data-reset notification, then the value index is emptied.
    virtual void resetData();
    virtual void notifyLimitsChanged();
    virtual void notifyDataChanged();
    virtual int32_t generation();
    // Statistics and envelope from the cache file; false when it is missing,
    // stale or for other settings (stale files are deleted).
    virtual bool loadCachedLimits();
    virtual void collectSources(std::vector<Ptr>& list);

    // --- definition ---
    // Installs the definition, then moves the change counter.
    void setInfo(LogChannelInfo::Ptr info);
    // Cursors compare it with the value they saw to notice a new definition.
    uint32_t changeCounter() const noexcept { return changeCounter_.load(std::memory_order_acquire); }

    zarn::String getName() const;
    zarn::String lookupName() const { return getName(); }
    // "~{" and the identifier's 32 upper-case hex digits in memory order (no
    // closing brace); empty for the nil identifier.
    zarn::String identifierKey() const { return identifierKeyOf(identifier()); }
    static zarn::String identifierKeyOf(const zarn::Uuid& identifier);
    SampleRate rate() const;
    bool isConstant() const;
    // Decodes a freshly read block through the definition's source chain.
    void processBlock(RawSampleBlock& block) const;
    // The host's units model, else the program-wide one.
    const zarn::units::UnitsModel& unitsModel() const;

    // Sets display units when the definition has none; true when they changed.
    bool setDefaultUnits(const zarn::units::UnitID& units);
    // setDefaultUnits, and the definition-changed notification when it changed.
    void applyDefaultUnits(const zarn::units::UnitID& units);
    // The listed flag set; the change counter stays.
    void markDerived();
    // Binds the definition's source to the live channel.
    void fixupSourceChannel(LogChannel& channel);

    // --- statistics and limits ---
    // The limits priority flag set, then the job moved to the front.
    void requestLimitsFirst();
    void setStatistics(const Range& range, double mean, double deviation, int32_t decimals, bool final);
    void queueLimits();
    void withdrawLimits();

    // --- envelope and value index ---
    void clearEnvelope();
    // Swaps in the envelope (its version becomes ours + 1), then the
    // data-changed notification.
    void replaceEnvelope(ChannelEnvelope& envelope);
    uint64_t envelopeSamplesPerEntry() const;
    uint32_t envelopeVersion() const;
    // Up to count entries from index on, under the channel lock.
    uint64_t readEnvelope(uint64_t index, EnvelopeEntry* out, uint64_t count) const;
    void setValueIndex(std::vector<ValueIndexEntry>& index);
    void setValueIndex(ChannelValueIndex& index);
    // A copy of the value index, taken under the channel lock.
    std::vector<ValueIndexEntry> valueIndex() const;

    // The statistics and envelope to the cache file, when the channel keeps one.
    void saveCachedLimits();
    // The folder of the cache files of the channel's log (the cache-path
    // service's answer for its data source's file); empty without a data
    // source, a file or a service.
    static zarn::String cacheFolder(const LogChannel& channel);
    // The cache folder joined with the channel's name, each of " * / : < > ?
    // \ | replaced by an underscore; empty without a folder and for the names
    // "", "." and "..", which name no file of their own.
    static zarn::String cacheFilePath(const LogChannel& channel);
    // cacheFilePath: the name the cache file code knows it by.
    static zarn::String fileSafeName(const LogChannel& channel) { return cacheFilePath(channel); }

    // --- owner ---
    LogChannelSource* dataSource() const noexcept { return source_.load(std::memory_order_acquire); }
    // The source is going away: no more reports to it, no more lock-order
    // checks against it. The source first waits for its channels' scans.
    void forgetSource() noexcept;
    bool isDetached() const noexcept { return detached_.load(std::memory_order_acquire) != 0; }
    // Set by the data source when the channel leaves it; the old value.
    bool setDetached() noexcept { return detached_.exchange(1, std::memory_order_acq_rel) != 0; }

    // Takes over the adjustment settings of source when it is an adjustment;
    // true when any differed (the target's filter script is then rebuilt).
    static bool copyAdjustmentSettings(const LogChannelInfo& source, LogChannelInfo& target);

private:
    std::atomic<uint8_t> detached_{0};
    std::atomic<uint32_t> changeCounter_{0};
    std::atomic<LogChannelSource*> source_;
    ChannelValueIndex valueIndex_;
    ChannelEnvelope envelope_;
};

// The folder-and-name service behind the channels' cache files: the path of
// the per-log cache folder for a log file, empty for none. Without one
// installed there are no cache files; the program installs logCacheFolder
// at start-up, tests a folder of their own.
using LogCachePathService = std::function<zarn::String(const zarn::String& logFile)>;
void setLogCachePathService(LogCachePathService service);
zarn::String logCacheFilePath(const zarn::String& logFile);

// The user's cache folder of the program (the XDG cache folder), created
// when missing; the per-log folders lie in it.
zarn::String cacheFolder();
// The cache folder of one log: the GOST R 34.11-94 digest of the path's
// UTF-16 code units (little-endian) as eight hexadecimal words separated by
// blanks, "-" and the path's file name, in cacheFolder; created with its
// parents. Empty for an empty path.
zarn::String logCacheFolder(const zarn::String& logFile);

} // namespace qmr
