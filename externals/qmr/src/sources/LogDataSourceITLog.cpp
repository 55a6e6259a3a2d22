/*
 * Reads ITLog files through one reader_ and a pool of views onto its mapping. Sample and time
 * queries share a path: take the source's read lock, check that the reader is open, borrow a view,
 * seek it and report where it stands. Opening sets up markers, laps and channels and turns
 * exceptions into an error text. Views depend on the reader's mapping, so idle ones are released
 * first when the source closes or opens.
 */
#include "qmr/sources/LogDataSourceITLog.h"

#include <algorithm>
#include <stdexcept>

#include "qmr/channels/LogDataMarkerInfo.h"
#include "qmr/channels/RawSampleBlock.h"
#include "qmr/sources/ITLogWriter.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/os/Path.h"

namespace qmr {

namespace {

// A refusal names the file it read, once: the stream's own texts already do.
zarn::String namingFile(const zarn::String& path, const zarn::String& why)
{
    // For path "a.itlog", "bad header" becomes "a.itlog: bad header", while a text that already
    // contains the path passes unchanged.
    if (why.find(path) != zarn::String::npos)
        return why;
    return zarn::format(u"%0: %1").arg(path).arg(why).str();
}

} // namespace

LogDataSourceITLog::LogDataSourceITLog(LogDataSourceHost* host) : LogDataSource(host)
{
    pool_.trim(poolLock_);
}

LogDataSourceITLog::~LogDataSourceITLog()
{
    // The views' windows belong to the reader's mapping: they go first.
    pool_.clear(poolLock_);
    reader_.close();
}

bool LogDataSourceITLog::save(zarn::String* error, const zarn::String&)
{
    if (error != nullptr)
        *error = zarn::translate(u"Cannot save ITLog files.").str();
    return false;
}

uint64_t LogDataSourceITLog::readSamples(uint64_t channelIndex, RawSampleBlock& block, uint64_t& nextIndex)
{
    zarn::RwMutex::ReadLock held(lock());
    if (!reader_.isOpen())
        return 0;
    ITLogViewHold view(pool_, poolLock_, reader_);
    if (!view)
        return 0;
    // A pooled view may still stand where its last user left it, so it is positioned before the
    // block is filled.
    view->seek(block.start);
    const uint64_t n = view->fillBlock(channelIndex, block);
    nextIndex = view->currentIndex();
    return n;
}

// The channel index is ignored: one position serves the whole log, so a time maps to the same
// index whichever channel asks.
bool LogDataSourceITLog::indexAtTime(uint64_t, int64_t time, uint64_t& index)
{
    zarn::RwMutex::ReadLock held(lock());
    if (!reader_.isOpen())
        return false;
    ITLogViewHold view(pool_, poolLock_, reader_);
    if (!view)
        return false;
    // A negative time counts as 0: -5 seeks to 0 and the call still succeeds.
    view->seekTime(std::max<int64_t>(time, 0));
    index = view->currentIndex();
    return true;
}

void LogDataSourceITLog::timeAt(int64_t& time, uint64_t, uint64_t sampleIndex)
{
    zarn::RwMutex::ReadLock held(lock());
    time = 0;
    if (!reader_.isOpen())
        return;
    ITLogViewHold view(pool_, poolLock_, reader_);
    if (!view)
        return;
    view->seek(sampleIndex);
    time = view->currentTime();
}

void LogDataSourceITLog::duration(int64_t& time, LogChannel&)
{
    zarn::RwMutex::ReadLock held(lock());
    time = reader_.isOpen() ? reader_.lastTime : 0;
}

void LogDataSourceITLog::loggerSetup(std::unique_ptr<LoggerSetup>&)
{
    throw zarn::Exception(zarn::translate(u"Not supported for this log file type."));
}

bool LogDataSourceITLog::exportChannels(const ExportRequest& request, const ExportProgress& progress,
                                        std::atomic<uint8_t>& keepGoing)
{
    // The write lock is kept for the whole export, so sample reads wait until the writer has
    // finished.
    WriteLock held(lock());
    if (reader_.header() == nullptr || reader_.stream() == nullptr || !reader_.isOpen())
        return false;
    return ITLogWriter(reader_, request, progress, keepGoing).run();
}

void LogDataSourceITLog::fileExtension(zarn::String& text)
{
    text = reader_.isOpen() ? zarn::fileExtension(reader_.fileName()) : zarn::String(u".itlog");
}

bool LogDataSourceITLog::openImpl(const zarn::String& path, zarn::String* error, ChannelsStateImpl& state)
{
    deactivateWhenPassive();
    pool_.clear(poolLock_);
    LogDataMarkerList markers;
    try {
        reader_.setUnitSystem(unitSystem());
        reader_.open(path);
        // The beacon code must be set before installMarkers, which reads it back through fileInfo
        // to work out the laps.
        setLapBeaconHeld(kLapBeaconCode);
        installMarkers(std::move(markers));
        buildChannels(state);
        state.rebuildIndex();
    } catch (const zarn::Exception& failure) {
        // Building the channels can fail after the reader has opened, so it is closed here and
        // later reads return nothing.
        reader_.close();
        if (error != nullptr)
            *error = namingFile(path, failure.message());
        return false;
    } catch (const std::runtime_error& failure) {
        reader_.close();
        if (error != nullptr)
            *error = namingFile(path, zarn::fromUtf8(failure.what()));
        return false;
    }
    return true;
}

void LogDataSourceITLog::closeImpl(const WriteLock&)
{
    pool_.clearIdle(poolLock_);
    reader_.close();
}

void LogDataSourceITLog::fileInfo(LogDataInfo& info)
{
    info.channelCount = reader_.definitions().size();
    info.duration = reader_.lastTime;
    info.lapBeaconCode = lapBeaconHeld();
}

void LogDataSourceITLog::channelDefinition(LogChannelInfo::Ptr& out, uint64_t index)
{
    const std::vector<LogChannelInfo::Ptr>& definitions = reader_.definitions();
    // The caller gets a clone, so editing it leaves the reader's definition alone; an index past
    // the end gives a null pointer.
    out = index < definitions.size() ? definitions[index]->clone() : LogChannelInfo::Ptr();
}

void LogDataSourceITLog::mathsDefinition(LogChannelInfo::Ptr& out, uint64_t) { out.reset(); }

} // namespace qmr
