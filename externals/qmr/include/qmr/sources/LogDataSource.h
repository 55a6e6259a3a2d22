#pragma once
// qmr::LogDataSource: the abstract reader behind one log file. Each file kind
// opens and reads its file; the base owns what all kinds share: the channel
// state, the reader-writer lock, the switches the log file sets, and the
// relay of channel notifications to the host.
//
// The channel state is published copy-on-write: a change copies the current
// state under the write lock, fills the copy and exchanges it in; readers take
// a counted snapshot and hold no lock of the source's.
//
// Lock order: a channel's lock before this source's lock. A channel lock
// refuses a thread holding the write lock, so calls into channels are made on
// a snapshot after the write lock is released.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "qmr/channels/LogChannel.h"
#include "qmr/channels/LogChannelSource.h"
#include "qmr/channels/LogDataLapInfo.h"
#include "qmr/channels/LogDataMarkerInfo.h"
#include "qmr/grammar/MathInfo.h"
#include "qmr/program/MathProgram.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/crypto/Uuid.h"
#include "zarn/text/DateTime.h"
#include "zarn/thread/RwMutex.h"
#include "zarn/units/UnitSystem.h"
#include "zarncom/definition/EcuIdentity.h"

namespace qmr {

class LimitsQueue;
class LogDataSourceHost;
class LoggerSetup;
class MathLibrary;
class RawSampleBlock;
class SetupAclInterface;
struct DistanceSettings;
namespace stf {
class File;
}

// What fileInfo reports; the callers preset it as below.
struct LogDataInfo {
    uint64_t channelCount = 0;
    uint64_t mathsCount = 0;
    // Nanoseconds.
    int64_t duration = 0;
    uint8_t lapBeaconCode = 255;
    uint8_t flag = 1;
};

class LogDataSource : public zarn::thread::RCObjectBase, public LogChannelSource, public MathLayerSource {
public:
    using Ptr = zarn::RCPtr<LogDataSource>;
    class ChannelsStateImpl;
    using StatePtr = zarn::RCPtr<ChannelsStateImpl>;
    using WriteLock = zarn::RwMutex::WriteLock;

    // A subset of the channels to write to a new file.
    struct ExportRequest {
        std::vector<zarn::String> channels;
        int64_t start = 0;
        int64_t end = 0;
        zarn::String path;
        zarn::String text1;
        zarn::String text2;
    };
    // Called with its user value and the fraction done, 0 to 1.
    struct ExportProgress {
        void* user = nullptr;
        void (*function)(void* user, double fraction) = nullptr;
    };

    // host may be null: host calls are then skipped.
    explicit LogDataSource(LogDataSourceHost* host);
    ~LogDataSource() override = 0;
    LogDataSource(const LogDataSource&) = delete;
    LogDataSource& operator=(const LogDataSource&) = delete;

    // --- the kind's operations, in table order ---
    // Whether the data is read from disk on demand rather than held in memory.
    virtual bool isStreamed() = 0;
    virtual void getComment(zarn::String& text) = 0;
    // The notes document as XML; empty when the kind has none.
    virtual void getNotesText(zarn::String& text) = 0;
    virtual void setComment(const zarn::String& text) = 0;
    virtual void setNotesText(const zarn::String& text) = 0;
    virtual void setLoggerVersion(const zarn::String& text) = 0;
    virtual void setLoggerSerial(const zarn::String& text) = 0;
    virtual bool save(zarn::String* error, const zarn::String& path) = 0;
    virtual void addMathChannel(const LogChannelInfo::Ptr& definition) = 0;
    // For the data channels, by their stored channel index.
    virtual uint64_t readSamples(uint64_t channelIndex, RawSampleBlock& block, uint64_t& nextIndex) = 0;
    virtual bool indexAtTime(uint64_t channelIndex, int64_t time, uint64_t& index) = 0;
    virtual void timeAt(int64_t& time, uint64_t channelIndex, uint64_t sampleIndex) = 0;
    virtual bool storedLimits(LogChannel& channel, double& minimum, double& maximum) = 0;
    virtual void duration(int64_t& time, LogChannel& channel) = 0;
    // Each channel of the state is asked dependsOn, then the host is told.
    void channelReset(LogChannel& channel) override;
    void channelDefinitionChanged(LogChannel& channel) override;
    void channelLimitsChanged(LogChannel& channel, uint64_t first, uint64_t second) override;
    void channelDataChanged(LogChannel& channel, uint64_t first, uint64_t second) override;
    void prioritiseLimits(LogChannel& channel) override;
    virtual bool copySetupTo(stf::File& other) = 0;
    virtual void loggerSetup(std::unique_ptr<LoggerSetup>& out) = 0;
    // keepGoing may be cleared by another thread to stop the export.
    virtual bool exportChannels(const ExportRequest& request, const ExportProgress& progress,
                                std::atomic<uint8_t>& keepGoing) = 0;
    // With its dot; the kind's default when the file has none.
    virtual void fileExtension(zarn::String& text) = 0;
    // Under the write lock: queueChannel.
    void queueLimits(LogChannel& channel) override;
    // Under the write lock: the channel's job leaves the limits queue.
    void cancelLimits(LogChannel& channel) override;
    // True when some channel of the name index has no scanned range yet
    // (low not below high; a NaN bound counts as scanned).
    virtual bool needsLimits();
    // The date the notes give as logged; zero without one.
    virtual void loggedDate(zarn::DateTime& out);
    // loggedDate, else the notes' created date, else the file's time.
    virtual void fileDate(zarn::DateTime& out);
    virtual bool isEcuLog();
    virtual bool hasEcuDefinition();
    virtual bool checkEcuDefinition(int64_t first, int64_t second);
    virtual bool isEcuLogFile();
    // The first argument is not used by any kind.
    virtual bool loadCalibration(int64_t value, zarn::String* error);
    // save (error, target) unless the kind has its own.
    virtual bool saveTo(const zarn::String& target, zarn::String* error);
    // The ECU the log came from; empty unless the kind knows one.
    virtual void ecuIdentity(zarncom::EcuIdentity& out);
    // Null when the file carries no access control.
    virtual SetupAclInterface* accessControl();

protected:
    // Reads the file and fills state; false with error written on failure.
    virtual bool openImpl(const zarn::String& path, zarn::String* error, ChannelsStateImpl& state) = 0;
    // Called with the write lock held.
    virtual void closeImpl(const WriteLock& held) = 0;
    virtual void fileInfo(LogDataInfo& info) = 0;
    virtual void channelDefinition(LogChannelInfo::Ptr& out, uint64_t index) = 0;
    virtual void mathsDefinition(LogChannelInfo::Ptr& out, uint64_t index) = 0;
    // The activation changed; kinds may load or drop their data.
    virtual void loadData(bool active);
    // Called with the write lock held.
    virtual void keepOnDiskChanged(bool keep, const WriteLock& held);
    // For openImpl: the internal channels at the state's base period, then
    // for each definition of fileInfo's channel count a maths channel (own
    // data), a derived maths channel (own data up its source chain) or a data
    // channel when it has samples and a rate with data (fixed rate:
    // LogDataChannelFixedRate), with a proxy when it is zero-triggered; then
    // a maths channel for each stored maths definition. Called with the write
    // lock held; rebuildIndex follows.
    void buildChannels(ChannelsStateImpl& state);
    // Set only by the global maths layer's kind.
    void setGlobal(bool global) noexcept { global_ = global; }
    // For openImpl, with the write lock held: a passive request leaves the
    // opened source inactive, so nothing is queued for it.
    void deactivateWhenPassive() noexcept
    {
        if (passive_)
            active_.exchange(false, std::memory_order_acq_rel);
    }
    // The lap beacon code, with the write lock held.
    uint8_t lapBeaconHeld() const noexcept { return lapBeaconCode_; }
    void setLapBeaconHeld(uint8_t code) noexcept { lapBeaconCode_ = code; }
    // For openImpl, before it builds channels and laps: markers as the
    // source's markers (in that order), their times computed, then the laps
    // rebuilt. Called with the write lock held.
    void installMarkers(LogDataMarkerList markers);
    // The laps from the current markers and the file information, as a new
    // table (generation + 1). Called with the write lock held.
    void rebuildLaps();

public:
    // --- common operations ---
    // False when already open ("File is already open." in error when asked
    // for) or when the kind fails; an exception of the kind passes on.
    bool open(const zarn::String& path, zarn::String* error);
    // Detaches and rebuilds every channel, closes the file, then updates the
    // activation.
    void close();
    void setPassive(bool passive);
    void setKeepOnDisk(bool keep);
    // True when the code changed.
    bool setLapBeacon(uint8_t code);
    bool isActive() const noexcept { return active_.load(std::memory_order_acquire); }
    // Preset as LogDataInfo says, then the kind's fileInfo; also on the thread
    // that holds the write lock.
    void readInfo(LogDataInfo& info);
    // Active when not passive and not released; loads or drops results and
    // limits jobs when that changes.
    void updateActivation();
    // Asks every channel for its status and out-of-date state, unless the
    // source is inactive and passive.
    void prepareChannels();
    void detachChannels();
    // Hands the channel to the limits queue when open and active or not
    // passive. Called with the write lock held.
    void queueChannel(LogChannel& channel);
    void queueAllChannels();
    // The host's path; empty without a host.
    zarn::String fileName() const override;
    // The log file this source reports to; null for none, or once it went.
    LogDataSourceHost* host() const noexcept { return host_.load(std::memory_order_acquire); }
    // The log file is going: nothing reaches it any more, and on return no
    // limits scan of the channels, which may be inside it, is left.
    void detachHost();
    MathInfoRef mathInfo() const override;
    MathInfoRef cachedMathInfo() const;
    void notifyChannelListChanged();
    // The host's cached unit system, else a new default one.
    std::shared_ptr<zarn::units::UnitSystem> unitSystem() const;
    // The distance channel of the state; null while the state keeps none.
    LogChannel::Ptr distanceChannel() const override;
    // The log's duration as the kind reports it.
    int64_t logDuration() const override;

    // --- markers and laps ---
    // The laps of markers: one lap ends at each enabled marker of the lap
    // beacon code that is no split, the first starting at 0 and the last
    // ending at the log's end; the other enabled markers' times are split
    // times of the lap that ends at the next lap marker (after the last one
    // they are dropped). Without lap markers, one lap over the whole log.
    static void buildLaps(const LogDataInfo& info, const LogDataMarkerList& markers, LogDataLapInfo& laps);
    // The current tables; null before the first open.
    LogDataMarkerInfo::Ptr markerInfo() const;
    LogDataLapInfo::Ptr lapInfo() const;
    // The host's laps when there is a host (none until its open finished),
    // else the source's own.
    LogDataLapInfo::Ptr effectiveLapInfo() const override;
    // lapRange of the effective laps; (0, 0) without them.
    std::pair<int64_t, int64_t> lapTimeRange(int32_t lap) const;
    // Replaces the markers (in the given order) and the laps together.
    void setMarkers(const LogDataMarkerList& markers);
    // Replaces the laps when they differ from the current ones (a new
    // generation); every channel is then asked checkOutOfDate.
    void setLaps(const LogDataLapInfo& laps);
    void notifyLapsChanged();

    // --- distance ---
    // The designated distance channel: a logged one by name, else a maths
    // channel "Calculated Distance" integrating speed or summing GPS
    // distances; installed in the state and returned (null for none). A
    // second call that would calculate by the same script keeps the
    // channel it made before and publishes nothing.
    LogChannel::Ptr updateDistanceChannel(LogChannel::Ptr& out, const DistanceSettings& settings);

    // --- lookups, each on one snapshot ---
    // Exact and case-sensitive: a name or an identifier key.
    LogChannel::Ptr findChannelByName(const zarn::String& name) const override;
    LogChannel::Ptr findByGuid(const zarn::Uuid& identifier) const override;
    // The first of names that some channel has, ignoring case, in that
    // channel's own case; empty when none has.
    zarn::String firstExistingName(const std::vector<zarn::String>& names) const;
    LogChannel::Ptr findFirstChannel(const std::vector<zarn::String>& names) const;
    // Replaced by the names and identifier keys, sorted ignoring case.
    void channelNames(std::vector<zarn::String>& out) const;
    // Appended: the channel of every name index entry, in key order (a
    // channel with a name and an identifier key comes twice).
    void channels(std::vector<LogChannel::Ptr>& out) const override;
    // Appended: the definitions of the same channels, in the same order.
    void channelDefinitions(std::vector<LogChannelInfo::Ptr>& out) const;

    // Registers a channel another component made; the host is told that the
    // channel list changed even when the channel was already registered.
    void addUserChannel(const LogChannel::Ptr& channel);
    // Detaches the channel and drops it from the user channels; the host is
    // told in every case.
    void removeUserChannel(const LogChannel::Ptr& channel);

    // Replaces maths layer 1, 2 or 3 with a channel for each enabled
    // definition of the library that belongs to this source (a global
    // definition only in the global source, and the others elsewhere), kept
    // when one with its identifier is there already. Compiled in context.
    // False, with nothing published, when the layer would not change.
    // Dropped channels are detached and withdrawn from the limits queue.
    bool setMathsLayer1(const MathLibrary& library, const MathInfoRef& context);
    bool setMathsLayer2(const MathLibrary& library, const MathInfoRef& context);
    bool setMathsLayer3(const MathLibrary& library, const MathInfoRef& context);
    // Binds every channel whose definition has a live source definition to
    // the channel of that source's identifier. Run by open.
    void linkSourceChannels();
    // resetData of every proxy. Run by open.
    void resetProxies();
    // Whether this is the global maths layer's source.
    bool isGlobal() const noexcept { return global_; }
    // The queue this source's limits jobs go to; null for the process-wide
    // one. Tests give their own to watch what reaches it.
    void setLimitsQueue(LimitsQueue* queue) noexcept { limitsQueue_.store(queue, std::memory_order_release); }

    // The current channel state; never null.
    StatePtr snapshot() const;
    // The path of the last successful open.
    zarn::String path() const;
    bool isOpen() const;
    bool isPassive() const;
    bool keepOnDisk() const;
    uint8_t lapBeacon() const;
    bool isReleased() const noexcept { return released_.load(std::memory_order_acquire); }
    // The release hook: detaches every channel and marks the source released.
    void markReleased();

    // --- LogChannelSource ---
    const zarn::RwMutex& sourceLock() const noexcept override { return lock_; }
    const zarn::units::UnitsModel* hostUnitsModel() const override;

protected:
    void onLastRelease() override;
    // A copy of the current state to fill and publish.
    StatePtr cloneState() const;
    // Ends every scan of the channels a re-open dropped and cuts their link
    // to this source; they may outlive it in a caller's hands.
    void releaseReplacedChannels(const ChannelsStateImpl& previous);
    // Installs state; the previous one is released outside the exchange.
    void publishState(StatePtr state);

    zarn::RwMutex& lock() const noexcept { return lock_; }
    // For the kinds, with the write lock held (openImpl, fileInfo under readInfo).
    uint8_t lapBeaconLocked() const noexcept { return lapBeaconCode_; }
    void setLapBeaconLocked(uint8_t code) noexcept { lapBeaconCode_ = code; }
    // The passive switch as the log file last set it; under the write lock.
    bool passiveLocked() const noexcept { return passive_; }
    bool keepOnDiskLocked() const noexcept { return keepOnDisk_; }
    bool openLocked() const noexcept { return open_; }
    // Clears the active flag; the previous value.
    bool clearActive() noexcept { return active_.exchange(false, std::memory_order_acq_rel); }

private:
    // Called with the write lock held.
    bool queueingAllowed() const noexcept;
    LimitsQueue& limitsQueue() const;
    bool setMathsLayer(int layer, const MathLibrary& library, const MathInfoRef& context);
    // The layer channels for library: old channels kept by identifier and
    // given their new definition, new ones made; old ones left out are
    // detached. True when anything changed.
    bool buildLayerChannels(const MathLibrary& library, const std::vector<LogChannel::Ptr>& old,
                            std::vector<LogChannel::Ptr>& out, const MathInfoRef& context);
    // Ends every limits scan of the state's channels and waits for it; with
    // forget, the channels then let go of this source.
    void withdrawScans(bool forget);

    // Cleared when its log file goes, which a holder of this source outlives.
    std::atomic<LogDataSourceHost*> host_;
    uint8_t lapBeaconCode_ = 0;
    mutable zarn::RwMutex lock_;
    bool passive_ = true;
    bool keepOnDisk_ = true;
    std::atomic<bool> active_{true};
    bool open_ = false;
    bool global_ = false;
    // Guards only the state pointer, so readers never wait for a writer.
    mutable std::mutex stateMutex_;
    StatePtr state_;
    std::atomic<bool> released_{false};
    // Keeps the units model handed to channels alive.
    mutable std::mutex unitsMutex_;
    mutable std::shared_ptr<zarn::units::UnitSystem> hostUnits_;
    zarn::String path_;
    std::atomic<LimitsQueue*> limitsQueue_{nullptr};
    // Guards only the two table pointers.
    mutable std::mutex lapsMutex_;
    LogDataMarkerInfo::Ptr markers_;
    LogDataLapInfo::Ptr laps_;
};

// The channels of a source as one counted, copy-on-write value: a list per
// kind of channel, the all-channel list in lookup order and the indices over
// it. The file kinds fill a new state in openImpl (buildChannels, or
// addChannel for each channel), then rebuildIndex.
class LogDataSource::ChannelsStateImpl : public zarn::thread::RCObjectBase {
public:
    using ChannelList = std::vector<LogChannel::Ptr>;
    using NameIndex = std::map<zarn::String, LogChannel*>;
    using IdentifierIndex = std::map<zarn::Uuid, LogChannel*, zarn::UuidLess>;
    // Without a fixed-rate channel.
    static constexpr int64_t kDefaultBasePeriod = 1000000;

    ChannelsStateImpl();
    // Shares the channels (each counted once more) and copies the rest.
    ChannelsStateImpl(const ChannelsStateImpl& other);
    ~ChannelsStateImpl() override;
    ChannelsStateImpl& operator=(const ChannelsStateImpl&) = delete;

    // Appends to the data channels.
    void addChannel(LogChannel::Ptr channel);
    // The all-channel list from the kind lists, then the indices, the sorted
    // names and the base rate. In the name index the first channel with a
    // name keeps it, and a later channel with the same identifier key
    // replaces an earlier one.
    void rebuildIndex();

    // Every key of the name index, sorted ignoring letter case.
    const std::vector<zarn::String>& sortedNames() const noexcept { return sortedNames_; }
    // Names and identifier keys; the pointers live as long as this state.
    const NameIndex& nameIndex() const noexcept { return names_; }
    const IdentifierIndex& identifierIndex() const noexcept { return identifiers_; }
    // Proxies, maths layer 3, layer 2, internal, data, file maths, derived
    // maths, the calculated distance channel, layer 1, user channels.
    const ChannelList& allChannels() const noexcept { return all_; }
    const ChannelList& internalChannels() const noexcept { return internal_; }
    const ChannelList& dataChannels() const noexcept { return data_; }
    const ChannelList& derivedMathsChannels() const noexcept { return derivedMaths_; }
    const ChannelList& fileMathsChannels() const noexcept { return fileMaths_; }
    // layer is 1, 2 or 3.
    const ChannelList& mathsLayer(int layer) const;
    const ChannelList& proxies() const noexcept { return proxies_; }
    const ChannelList& userChannels() const noexcept { return user_; }

    // Exact, case-sensitive; a name or an identifier key.
    LogChannel::Ptr findChannel(const zarn::String& name) const;
    LogChannel::Ptr findByGuid(const zarn::Uuid& identifier) const;
    // The first of names equal to a sorted name ignoring case, in that
    // name's own case; empty when none is.
    zarn::String firstExistingName(const std::vector<zarn::String>& names) const;

    // The log's distance channel; may be null.
    const LogChannel::Ptr& distanceChannel() const noexcept { return distance_; }
    void setDistanceChannel(LogChannel::Ptr channel) noexcept { distance_ = std::move(channel); }
    // The channel calculated for the distance; may be null.
    const LogChannel::Ptr& calculatedDistanceChannel() const noexcept { return calculatedDistance_; }
    void setCalculatedDistanceChannel(LogChannel::Ptr channel) noexcept { calculatedDistance_ = std::move(channel); }
    // The fastest enabled fixed-rate channel; null for none.
    const LogChannel::Ptr& baseRateChannel() const noexcept { return baseRate_; }
    // Nanoseconds.
    int64_t basePeriod() const noexcept { return basePeriod_; }

private:
    friend class LogDataSource;

    void collectChannels();
    void findBaseRate();
    ChannelList& layerList(int layer);

    std::vector<zarn::String> sortedNames_;
    NameIndex names_;
    IdentifierIndex identifiers_;
    ChannelList all_;
    ChannelList internal_;
    ChannelList data_;
    ChannelList derivedMaths_;
    ChannelList fileMaths_;
    ChannelList layer1_;
    ChannelList layer2_;
    ChannelList layer3_;
    ChannelList proxies_;
    ChannelList user_;
    LogChannel::Ptr distance_;
    LogChannel::Ptr calculatedDistance_;
    LogChannel::Ptr baseRate_;
    int64_t basePeriod_ = kDefaultBasePeriod;

public:
    std::vector<MathSharedEntry> sharedEntries;
    int32_t generation = 0;
};

} // namespace qmr
