#pragma once
// qmr::LogDataSourceITLog: the read-only data source of an ITLog file. It
// opens the file's header into channel definitions, one variable-rate data
// channel per header channel, serves their samples and the records' times
// through pooled views of mapped windows, and exports a choice of channels
// and a time range into a new ITLog file. It saves nothing ("Cannot save
// ITLog files."), copies no setup and has no logger setup.

#include <mutex>

#include "qmr/sources/ITLogReader.h"
#include "qmr/sources/ITLogView.h"
#include "qmr/sources/LogDataSource.h"

namespace qmr {

class LogDataSourceITLog : public LogDataSource {
public:
    explicit LogDataSourceITLog(LogDataSourceHost* host);
    ~LogDataSourceITLog() override;

    bool isStreamed() override { return true; }
    void getComment(zarn::String& text) override { text.clear(); }
    void getNotesText(zarn::String& text) override { text.clear(); }
    void setComment(const zarn::String&) override {}
    void setNotesText(const zarn::String&) override {}
    void setLoggerVersion(const zarn::String&) override {}
    void setLoggerSerial(const zarn::String&) override {}
    bool save(zarn::String* error, const zarn::String& path) override;
    void addMathChannel(const LogChannelInfo::Ptr&) override {}
    // From the block's first index; 0 samples, nextIndex kept, when closed.
    uint64_t readSamples(uint64_t channelIndex, RawSampleBlock& block, uint64_t& nextIndex) override;
    // The last record at or before time (a negative time as 0); every
    // channel shares the records' times. False, index kept, when closed.
    bool indexAtTime(uint64_t channelIndex, int64_t time, uint64_t& index) override;
    // The last time at or past the last record; 0 when closed.
    void timeAt(int64_t& time, uint64_t channelIndex, uint64_t sampleIndex) override;
    bool storedLimits(LogChannel&, double&, double&) override { return false; }
    void duration(int64_t& time, LogChannel& channel) override;
    bool copySetupTo(stf::File&) override { return false; }
    // Throws zarn::Exception "Not supported for this log file type.".
    void loggerSetup(std::unique_ptr<LoggerSetup>& out) override;
    bool exportChannels(const ExportRequest& request, const ExportProgress& progress,
                        std::atomic<uint8_t>& keepGoing) override;
    void fileExtension(zarn::String& text) override;

    // The header as the file gives it, from its start.
    static void readHeader(zarn::TStream& stream, ITLogHeader& header) { header.read(stream); }

    // For tests and benchmarks: the reader and the pool behind the samples.
    const ITLogReader& reader() const noexcept { return reader_; }
    const ITLogViewPool& viewPool() const noexcept { return pool_; }

protected:
    bool openImpl(const zarn::String& path, zarn::String* error, ChannelsStateImpl& state) override;
    void closeImpl(const WriteLock& held) override;
    void fileInfo(LogDataInfo& info) override;
    void channelDefinition(LogChannelInfo::Ptr& out, uint64_t index) override;
    void mathsDefinition(LogChannelInfo::Ptr& out, uint64_t index) override;

private:
    // The lap beacon code of ITLog files.
    static constexpr uint8_t kLapBeaconCode = 32;

    ITLogReader reader_;
    std::recursive_mutex poolLock_;
    ITLogViewPool pool_;
};

} // namespace qmr
