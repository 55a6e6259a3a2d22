#pragma once
// qmr::LogDataSourceStf: the data source of an stf log, over the file it
// owns (qmr::stf::File). Its channels are the file's outputs, each reading
// the samples of its stored data through pooled channel readers; its maths
// channels are the file's maths library. Channel data moves into memory
// while all stf logs of the process together stay within 256 MiB.

#include <atomic>
#include <cstdint>

#include "qmr/sources/LogDataSource.h"
#include "qmr/stf/File.h"
#include "qmr/stf/StfReaderPool.h"

namespace qmr {

class LogDataSourceStf final : public LogDataSource {
public:
    // Channel data kept in memory by every stf log of the process together.
    static constexpr uint64_t kMemoryBudget = 268435456;

    explicit LogDataSourceStf(LogDataSourceHost* host);
    ~LogDataSourceStf() override;

    bool isStreamed() override;
    void getComment(zarn::String& text) override;
    void getNotesText(zarn::String& text) override;
    void setComment(const zarn::String& text) override;
    void setNotesText(const zarn::String& text) override;
    void setLoggerVersion(const zarn::String& text) override;
    void setLoggerSerial(const zarn::String& text) override;
    // Markers and the lap beacon go into the file, which then adopts path
    // (empty: its own) on success.
    bool save(zarn::String* error, const zarn::String& path) override;
    void addMathChannel(const LogChannelInfo::Ptr& definition) override;
    uint64_t readSamples(uint64_t channelIndex, RawSampleBlock& block, uint64_t& nextIndex) override;
    bool indexAtTime(uint64_t channelIndex, int64_t time, uint64_t& index) override;
    void timeAt(int64_t& time, uint64_t channelIndex, uint64_t sampleIndex) override;
    bool storedLimits(LogChannel&, double&, double&) override { return false; }
    void duration(int64_t& time, LogChannel& channel) override;
    bool copySetupTo(stf::File& other) override;
    // The file's logger type with the embedded setup copied in when the
    // file allows it ("extract_setup"); a failure to make one passes on.
    void loggerSetup(std::unique_ptr<LoggerSetup>& out) override;
    bool exportChannels(const ExportRequest& request, const ExportProgress& progress,
                        std::atomic<uint8_t>& keepGoing) override;
    void fileExtension(zarn::String& text) override;
    bool isEcuLog() override;
    bool hasEcuDefinition() override;
    bool isEcuLogFile() override { return isEcuLog(); }
    bool loadCalibration(int64_t value, zarn::String* error) override;
    // A copy at target; the file keeps its path and markers.
    bool saveTo(const zarn::String& target, zarn::String* error) override;
    void ecuIdentity(zarncom::EcuIdentity& out) override;
    SetupAclInterface* accessControl() override { return &file_; }

    // Gives back the idle readers and their streams.
    void dropIdleReaders();
    // Channel-data bytes every stf log holds in memory now.
    static uint64_t memoryInUse();

protected:
    bool openImpl(const zarn::String& path, zarn::String* error, ChannelsStateImpl& state) override;
    void closeImpl(const WriteLock& held) override;
    void fileInfo(LogDataInfo& info) override;
    void channelDefinition(LogChannelInfo::Ptr& out, uint64_t index) override;
    void mathsDefinition(LogChannelInfo::Ptr& out, uint64_t index) override;
    void loadData(bool active) override;
    void keepOnDiskChanged(bool keep, const WriteLock& held) override;

private:
    // The stored data of channel index; null without.
    const stf::Source* storedData(uint64_t channelIndex) const;
    void readMarkers();

    stf::File file_;
    StfReaderPool pool_;
    // Cleared for good by the first stream the store refuses.
    std::atomic<bool> streamsAllowed_{true};
    // What this source reserved of the budget, by source.
    std::vector<std::pair<const stf::Source*, uint64_t>> loaded_;
};

} // namespace qmr
