#pragma once
// qmr::testing::MemorySource: a data source kind over channels a test gives.
// Its open fills the new state with them, or fails or throws as the test
// set; it counts the calls the base makes of its kind operations.

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "qmr/sources/LogDataSource.h"

namespace qmr::testing {

class MemorySource : public LogDataSource {
public:
    enum class OpenOutcome { Succeed, Fail, Throw };

    // The stored samples of one channel index, as doubles; times for each.
    struct StoredChannel {
        std::vector<double> values;
        std::vector<int64_t> times;
        bool hasLimits = false;
        double minimum = 0.0;
        double maximum = 0.0;
        int64_t duration = 0;
    };

    explicit MemorySource(LogDataSourceHost* host = nullptr);
    ~MemorySource() override;

    // What the stored-sample calls answer, by channel index; an index not
    // here has no samples. The calls that take a channel use its index as a
    // LogDataChannel.
    std::map<uint64_t, StoredChannel> stored;

    // The file's channel definitions: when there are any (or maths
    // definitions), open builds the state's channels from them
    // (buildChannels) before adding channels.
    std::vector<LogChannelInfo::Ptr> definitions;
    // The file's stored maths definitions (fileInfo's maths count).
    std::vector<LogChannelInfo::Ptr> mathsDefinitions;
    // What the next opens put into the state, in order.
    std::vector<LogChannel::Ptr> channels;
    OpenOutcome outcome = OpenOutcome::Succeed;
    // Called first by every open, on the opening thread.
    std::function<void()> onOpen;
    // Written to the error text by a failing open; the message of a throwing one.
    zarn::String failureText = u"Cannot open the memory log.";
    // Handed to the new state by a successful open.
    std::vector<MathSharedEntry> sharedEntries;
    // The new state's distance channel; null for none.
    LogChannel::Ptr distance;
    // fileInfo writes the number of definitions (without any, of channels),
    // this duration, the lap beacon code and the flag, and leaves the rest.
    int64_t durationNs = 0;
    uint8_t lapBeaconCode = 255;
    // fileInfo's flag: 0 forbids maths on the log.
    uint8_t infoFlag = 1;
    // Installed by a successful open before its channels, as a file's
    // markers are: the laps follow from them.
    LogDataMarkerList markers;
    // Set, when not null, to whether the source was released by the time it
    // was destroyed.
    bool* releasedWhenDestroyed = nullptr;

    // Counts and last arguments.
    int openImplCalls = 0;
    int closeImplCalls = 0;
    int saveCalls = 0;
    zarn::String lastSavePath;
    bool saveResult = true;
    std::vector<bool> loadDataCalls;
    std::vector<bool> keepOnDiskChanges;
    int queueLimitsCalls = 0;
    int cancelLimitsCalls = 0;
    // Whether the calling thread held the write lock in each kind call.
    bool openImplUnderWriteLock = false;
    bool closeImplUnderWriteLock = false;
    bool keepOnDiskUnderWriteLock = false;

    bool isStreamed() override { return false; }
    void getComment(zarn::String& text) override { text.clear(); }
    void getNotesText(zarn::String& text) override { text.clear(); }
    void setComment(const zarn::String&) override {}
    void setNotesText(const zarn::String&) override {}
    void setLoggerVersion(const zarn::String&) override {}
    void setLoggerSerial(const zarn::String&) override {}
    bool save(zarn::String* error, const zarn::String& path) override;
    void addMathChannel(const LogChannelInfo::Ptr&) override {}
    // From the next index on, up to the block's count.
    uint64_t readSamples(uint64_t channelIndex, RawSampleBlock& block, uint64_t& nextIndex) override;
    // The last sample at or before time; false before the first.
    bool indexAtTime(uint64_t channelIndex, int64_t time, uint64_t& index) override;
    // 0 past the last sample.
    void timeAt(int64_t& time, uint64_t channelIndex, uint64_t sampleIndex) override;
    bool storedLimits(LogChannel& channel, double& minimum, double& maximum) override;
    void duration(int64_t& time, LogChannel& channel) override;
    bool copySetupTo(stf::File&) override { return false; }
    void loggerSetup(std::unique_ptr<LoggerSetup>&) override {}
    bool exportChannels(const ExportRequest&, const ExportProgress&, std::atomic<uint8_t>&) override { return false; }
    void fileExtension(zarn::String& text) override { text = u".mem"; }
    // Makes this source the global maths layer's.
    using LogDataSource::setGlobal;
    // The write lock held, as openImpl holds it.
    using LogDataSource::installMarkers;
    using LogDataSource::rebuildLaps;
    void queueLimits(LogChannel& channel) override;
    void cancelLimits(LogChannel& channel) override;

protected:
    bool openImpl(const zarn::String& path, zarn::String* error, ChannelsStateImpl& state) override;
    void closeImpl(const WriteLock& held) override;
    void fileInfo(LogDataInfo& out) override;
    void channelDefinition(LogChannelInfo::Ptr& out, uint64_t index) override;
    void mathsDefinition(LogChannelInfo::Ptr& out, uint64_t index) override;
    void loadData(bool active) override { loadDataCalls.push_back(active); }
    void keepOnDiskChanged(bool keep, const WriteLock& held) override;

private:
    bool holdsWriteLock() const;
    const StoredChannel* storedFor(uint64_t channelIndex) const;
    const StoredChannel* storedFor(LogChannel& channel) const;
};

} // namespace qmr::testing
