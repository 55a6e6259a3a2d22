#pragma once
// qmr::LogDataSourceGlobal: the source of the global maths layer, the log
// opened on "qmr:/global_layer". No file behind it: it carries the maths
// channels every log may use (the layers' definitions marked global), lives
// in memory only and refuses to be saved.

#include "qmr/sources/LogDataSource.h"

namespace qmr {

class LogDataSourceGlobal final : public LogDataSource {
public:
    explicit LogDataSourceGlobal(LogDataSourceHost* host);
    ~LogDataSourceGlobal() override;

    bool isStreamed() override { return false; }
    void getComment(zarn::String& text) override { text.clear(); }
    void getNotesText(zarn::String& text) override { text.clear(); }
    void setComment(const zarn::String&) override {}
    void setNotesText(const zarn::String&) override {}
    void setLoggerVersion(const zarn::String&) override {}
    void setLoggerSerial(const zarn::String&) override {}
    bool save(zarn::String* error, const zarn::String& path) override;
    // Dropped: the layer keeps no maths definitions of its own.
    void addMathChannel(const LogChannelInfo::Ptr&) override {}
    uint64_t readSamples(uint64_t channelIndex, RawSampleBlock& block, uint64_t& nextIndex) override;
    bool indexAtTime(uint64_t channelIndex, int64_t time, uint64_t& index) override;
    void timeAt(int64_t& time, uint64_t, uint64_t) override { time = 0; }
    bool storedLimits(LogChannel&, double&, double&) override { return false; }
    void duration(int64_t& time, LogChannel&) override { time = 0; }
    bool copySetupTo(stf::File&) override { return false; }
    // Leaves out empty: the layer has no setup.
    void loggerSetup(std::unique_ptr<LoggerSetup>&) override {}
    bool exportChannels(const ExportRequest&, const ExportProgress&, std::atomic<uint8_t>&) override { return false; }
    void fileExtension(zarn::String& text) override { text.clear(); }

protected:
    bool openImpl(const zarn::String& path, zarn::String* error, ChannelsStateImpl& state) override;
    void closeImpl(const WriteLock&) override {}
    void fileInfo(LogDataInfo& info) override;
    void channelDefinition(LogChannelInfo::Ptr& out, uint64_t) override { out.reset(); }
    void mathsDefinition(LogChannelInfo::Ptr& out, uint64_t) override { out.reset(); }
    void loadData(bool) override {}
};

} // namespace qmr
