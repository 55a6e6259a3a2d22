/*
 * Serves samples, times, definitions, texts and exports from one log held in file_. Opening
 * configures the file, then sets the lap beacon, markers, channels and laps in that order. Sample
 * and time reads go through StfReadHold, so they also work on the thread that is busy opening.
 * loadData can cache sample data in memory, charged against one budget that all instances share,
 * and closeImpl and the destructor return what this instance still holds. Times and indexes are
 * computed for channels with a fixed period and looked up in a time source for variable-rate ones.
 */
#include "qmr/sources/LogDataSourceStf.h"

#include <sys/stat.h>

#include <algorithm>
#include <mutex>

#include "qmr/logger/LoggerSetupStu.h"
#include "qmr/sources/LogDataSourceHost.h"
#include "qmr/stf/StfChannelReader.h"
#include "qmr/time/TimeValue.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/os/Path.h"
#include "zarncom/definition/Zin.h"

namespace qmr {

namespace {

// Guards the count below. As a function-local static it exists from first use on, whichever thread
// or source comes first.
std::mutex& stfBudgetMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Bytes reserved by all sources together; the reference may only be used while stfBudgetMutex is
// held.
uint64_t& stfBudgetCount()
{
    static uint64_t count = 0;
    return count;
}

// A read hold that a thread already writing (an open building channels)
// does without: a read lock on top of its write lock would throw.
class StfReadHold {
public:
    explicit StfReadHold(zarn::RwMutex& mutex)
    {
        // mutex_ stays null when the thread already writes, so the destructor does not release a
        // hold that was never taken.
        if (mutex.writerThread() != zarn::RwMutex::currentThreadId()) {
            mutex.lockRead();
            mutex_ = &mutex;
        }
    }
    ~StfReadHold()
    {
        if (mutex_ != nullptr)
            mutex_->unlockRead();
    }
    StfReadHold(const StfReadHold&) = delete;
    StfReadHold& operator=(const StfReadHold&) = delete;

private:
    zarn::RwMutex* mutex_ = nullptr;
};

// Whether the path names a file whose every write permission is off.
bool stfIsReadOnlyFile(const zarn::String& path)
{
    // Mode 0444 counts as read only and 0644 does not, as one write bit is enough. Folders and
    // paths that cannot be examined give false, so save falls back to its general message.
    struct stat info {};
    if (::stat(zarn::toUtf8(path).c_str(), &info) != 0)
        return false;
    return S_ISREG(info.st_mode) && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

LogDataSourceStf::LogDataSourceStf(LogDataSourceHost* host) : LogDataSource(host)
{
    // The host is looked up at each call instead of being captured, because it can be detached
    // during the source's life. Without a host the definition is requested directly on the calling
    // thread.
    file_.setZinProvider([this](const zarncom::EcuIdentity& identity) {
        if (LogDataSourceHost* owner = this->host())
            return owner->openZin(identity);
        return zarncom::requestZinForIdentity(identity);
    });
}

LogDataSourceStf::~LogDataSourceStf()
{
    {
        // The count outlives this source, so bytes not returned here would shrink the budget of
        // the remaining sources for good.
        std::lock_guard<std::mutex> guard(stfBudgetMutex());
        for (const auto& [data, bytes] : loaded_)
            stfBudgetCount() -= bytes;
        loaded_.clear();
    }
    dropIdleReaders();
}

uint64_t LogDataSourceStf::memoryInUse()
{
    std::lock_guard<std::mutex> guard(stfBudgetMutex());
    return stfBudgetCount();
}

// Null stands both for an index past the outputs and for an output without stored data, and
// callers test for it.
const stf::Source* LogDataSourceStf::storedData(uint64_t channelIndex) const
{
    if (channelIndex >= file_.outputCount())
        return nullptr;
    return file_.outputAt(size_t(channelIndex))->dataSource();
}

bool LogDataSourceStf::isStreamed()
{
    StfReadHold held(lock());
    return file_.isStreamed();
}

void LogDataSourceStf::getComment(zarn::String& text)
{
    StfReadHold held(lock());
    text = file_.comment();
}

void LogDataSourceStf::getNotesText(zarn::String& text)
{
    StfReadHold held(lock());
    text = file_.notesText();
}

void LogDataSourceStf::setComment(const zarn::String& text)
{
    WriteLock held(lock());
    file_.setComment(text);
}

void LogDataSourceStf::setNotesText(const zarn::String& text)
{
    WriteLock held(lock());
    file_.setNotes(text);
}

void LogDataSourceStf::setLoggerVersion(const zarn::String& text)
{
    WriteLock held(lock());
    file_.setLoggerVersion(text);
}

void LogDataSourceStf::setLoggerSerial(const zarn::String& text)
{
    WriteLock held(lock());
    file_.setLoggerSerial(text);
}

// An empty path means the file's own. The current markers are copied into the file before writing,
// which changes it and so needs the write lock. On failure the error text is the file's own, else
// the read-only message, else a general one.
bool LogDataSourceStf::save(zarn::String* error, const zarn::String& path)
{
    pointStoreTempFolder();
    WriteLock held(lock());
    zarn::String target = path.empty() ? file_.path() : path;
    try {
        if (target.empty()) {
            if (error != nullptr)
                *error = zarn::translate(u"Invalid filename").str();
            return false;
        }
        const LogDataMarkerInfo::Ptr markers = markerInfo();
        file_.setLapMarks(markers ? markers->markers : LogDataMarkerList(), lapBeaconLocked());
        if (file_.saveAs(target))
            return true;
        if (error == nullptr)
            return false;
        // What the file refused to store says more than its attributes.
        *error = file_.errorText();
        if (error->empty() && stfIsReadOnlyFile(target))
            *error = zarn::translate(u"'%0' is read only.").arg(target).str();
        if (error->empty())
            *error = zarn::translate(u"Failed to save '%0'").arg(target).str();
        return false;
    } catch (const zarn::Exception& failure) {
        if (error != nullptr)
            *error = failure.message();
    } catch (const std::exception& failure) {
        if (error != nullptr)
            *error = zarn::String(failure.what());
    }
    return false;
}

void LogDataSourceStf::addMathChannel(const LogChannelInfo::Ptr& definition)
{
    if (!definition)
        return;
    // The file gets its own clone, so the caller may go on editing the definition; cloning before
    // the lock keeps the write hold short.
    LogChannelInfo::Ptr copy = definition->clone();
    WriteLock held(lock());
    file_.addMathChannel(copy);
}

uint64_t LogDataSourceStf::readSamples(uint64_t channelIndex, RawSampleBlock& block, uint64_t& nextIndex)
{
    StfReadHold held(lock());
    if (!openLocked())
        return 0;
    const stf::Source* data = storedData(channelIndex);
    if (data == nullptr)
        return 0;
    StfChannelReader reader(file_, data, pool_, streamsAllowed_);
    return reader.readBlock(block, nextIndex, block.count, nextIndex);
}

bool LogDataSourceStf::indexAtTime(uint64_t channelIndex, int64_t time, uint64_t& index)
{
    StfReadHold held(lock());
    const stf::Source* data = openLocked() ? storedData(channelIndex) : nullptr;
    if (data == nullptr || data->dataSize() == 0)
        return false;
    const SampleRate rate = data->definition()->effectiveRate();
    if (rate.kind == SampleRate::Variable) {
        const std::shared_ptr<stf::TimeSource>& times = data->timeSource();
        if (!times)
            return false;
        return times->indexAt(time, index, nullptr, file_.session());
    }
    // Constant and the other kinds without a period give no index.
    const int64_t period = rate.periodNs();
    if (period <= 0)
        return false;
    const int64_t start = ToTimestampChecked(data->startOffset()).count;
    if (time - start < 0)
        return false;
    // With a 10 ms period and a start offset of 1 ms, time 25 ms gives 24 / 10 = 2, the sample at
    // or before that time. The sample count is not consulted, so a late time can give an index
    // past the last sample.
    index = uint64_t((time - start) / period);
    return true;
}

// The inverse of indexAtTime: with a 10 ms period and a 1 ms offset, index 2 gives 21 ms. The time
// is zeroed first, so each early return reports 0.
void LogDataSourceStf::timeAt(int64_t& time, uint64_t channelIndex, uint64_t sampleIndex)
{
    time = 0;
    StfReadHold held(lock());
    const stf::Source* data = openLocked() ? storedData(channelIndex) : nullptr;
    if (data == nullptr || data->dataSize() == 0)
        return;
    const SampleRate rate = data->definition()->effectiveRate();
    if (rate.kind == SampleRate::Variable) {
        if (const std::shared_ptr<stf::TimeSource>& times = data->timeSource())
            time = times->timeAt(sampleIndex, nullptr, file_.session());
        return;
    }
    const int64_t period = rate.periodNs();
    if (period <= 0)
        return;
    time = int64_t(sampleIndex) * period + ToTimestampChecked(data->startOffset()).count;
}

void LogDataSourceStf::duration(int64_t& time, LogChannel& channel)
{
    time = 0;
    StfReadHold held(lock());
    if (!openLocked())
        return;
    const int64_t length = file_.runTimeNs();
    time = length;
    if (channel.rate().kind == SampleRate::Fixed) {
        // The smaller of the length and length times the count: 0 without samples.
        const LogChannelInfo::Ptr definition = channel.getInfo();
        if (definition && definition->sampleCount == 0)
            time = 0;
    }
}

bool LogDataSourceStf::copySetupTo(stf::File& other)
{
    WriteLock held(lock());
    return file_.copySetupTo(other);
}

void LogDataSourceStf::loggerSetup(std::unique_ptr<LoggerSetup>& out) { out = loggerSetupOf(file_); }

bool LogDataSourceStf::exportChannels(const ExportRequest& request, const ExportProgress& progress,
                                      std::atomic<uint8_t>& keepGoing)
{
    WriteLock held(lock());
    stf::ExportRequest wanted;
    wanted.channels = request.channels;
    wanted.start = request.start;
    wanted.end = request.end;
    wanted.path = request.path;
    wanted.comment = request.text1;
    wanted.notes = request.text2;
    return file_.exportRange(wanted, progress.function, progress.user, &keepGoing);
}

void LogDataSourceStf::fileExtension(zarn::String& text)
{
    // Only the file name is searched, so a dot in a folder name does not count. "run.abc" gives
    // ".abc", while "run" and "run." give ".stf".
    const zarn::String name = zarn::fileName(file_.path());
    const size_t dot = name.rfind(u'.');
    text = dot == zarn::String::npos || dot + 1 == name.size() ? zarn::String(u".stf") : name.substr(dot);
}

bool LogDataSourceStf::isEcuLog()
{
    StfReadHold held(lock());
    return file_.isEcuLog();
}

bool LogDataSourceStf::hasEcuDefinition()
{
    StfReadHold held(lock());
    return file_.ecuDefinition().isValid();
}

bool LogDataSourceStf::loadCalibration(int64_t, zarn::String* error)
{
    WriteLock held(lock());
    return file_.loadCalibration(error);
}

bool LogDataSourceStf::saveTo(const zarn::String& target, zarn::String* error)
{
    // Unlike save, this does not copy the marker table into the file first, so a read hold is
    // enough.
    StfReadHold held(lock());
    return file_.save(target, error);
}

void LogDataSourceStf::ecuIdentity(zarncom::EcuIdentity& out)
{
    StfReadHold held(lock());
    out = file_.ecuIdentity();
}

void LogDataSourceStf::dropIdleReaders() { pool_.discardFreeSlots(); }

bool LogDataSourceStf::openImpl(const zarn::String& path, zarn::String* error, ChannelsStateImpl& state)
{
    // A store that refused a stream once keeps refusing: the flag stays off.
    if (passiveLocked())
        clearActive();
    file_.setUnitsModel(unitSystem());
    const bool opened = keepOnDiskLocked() ? file_.openWithOption(path) : file_.open(path);
    if (!opened) {
        if (error != nullptr)
            *error = file_.errorText();
        return false;
    }
    // The beacon has to be known before readMarkers, whose installMarkers reads it back through
    // fileInfo to tell lap markers from others.
    setLapBeaconLocked(file_.lapStartBeacon());
    readMarkers();
    buildChannels(state);
    state.rebuildIndex();
    rebuildLaps();
    return true;
}

void LogDataSourceStf::readMarkers()
{
    LogDataMarkerList markers;
    for (const stf::LapMark& record : file_.lapMarks())
        markers.push_back(stf::markerFromLapMark(record));
    // buildLaps starts each lap at the end of the one before, so it needs the marks in time order.
    sortMarkers(markers);
    installMarkers(std::move(markers));
}

void LogDataSourceStf::closeImpl(const WriteLock&)
{
    dropIdleReaders();
    {
        // loaded_ refers to the file's sources by bare pointer, so its entries and their bytes go
        // before the file closes.
        std::lock_guard<std::mutex> guard(stfBudgetMutex());
        for (const auto& [data, bytes] : loaded_)
            stfBudgetCount() -= bytes;
        loaded_.clear();
    }
    file_.close();
}

void LogDataSourceStf::fileInfo(LogDataInfo& info)
{
    info.channelCount = file_.outputCount();
    info.mathsCount = file_.mathChannelCount();
    info.duration = file_.runTimeNs();
    info.lapBeaconCode = lapBeaconLocked();
    info.flag = 1;
}

void LogDataSourceStf::channelDefinition(LogChannelInfo::Ptr& out, uint64_t index)
{
    out.reset();
    if (index >= file_.outputCount())
        return;
    out = file_.outputDefinitionAt(size_t(index))->cloneWithSensor();
    if (const stf::Source* data = storedData(index)) {
        const LogChannelInfo& stored = *data->definition();
        out->rate = stored.effectiveRate();
        // 64-bit, and no samples from data of no sample size.
        const int32_t size = stored.rawLayout.sampleBytes;
        // 1001 stored bytes at 2 bytes a sample count as 500 samples; the incomplete one is
        // dropped.
        out->setSampleCount(size > 0 ? data->dataSize() / uint64_t(size) : 0);
    }
}

void LogDataSourceStf::mathsDefinition(LogChannelInfo::Ptr& out, uint64_t index)
{
    out.reset();
    if (index < file_.mathChannelCount())
        out = file_.mathChannelAt(size_t(index));
}

// With active set, this caches as many sources as fit the shared budget; with it unset, or without
// a session, it frees what this instance had cached and returns the bytes. Repeated calls skip
// sources already recorded in loaded_, so nothing is charged twice.
void LogDataSourceStf::loadData(bool active)
{
    WriteLock held(lock());
    const OP5_SESSION session = file_.session();
    for (size_t i = 0; i < file_.sourceCount(); ++i) {
        const std::shared_ptr<stf::Source>& data = file_.sourceAt(i);
        auto reservation = std::find_if(loaded_.begin(), loaded_.end(),
                                        [&](const auto& entry) { return entry.first == data.get(); });
        if (active && session != nullptr) {
            const uint64_t size = data->dataSize();
            if (reservation != loaded_.end() || size == 0 || data->whollyCached())
                continue;
            bool reserved = false;
            {
                std::lock_guard<std::mutex> guard(stfBudgetMutex());
                if (stfBudgetCount() + size <= kMemoryBudget) {
                    // The bytes are reserved before the load, because the mutex is not held during
                    // it and other sources could otherwise claim the same room. A source that does
                    // not fit is skipped, and a smaller one later may still fit: with 100 allowed
                    // and 80 used, 30 is refused and 15 accepted.
                    stfBudgetCount() += size;
                    reserved = true;
                }
            }
            if (!reserved)
                continue;
            if (data->loadData(session)) {
                loaded_.emplace_back(data.get(), size);
            } else {
                std::lock_guard<std::mutex> guard(stfBudgetMutex());
                stfBudgetCount() -= size;
            }
        } else if (reservation != loaded_.end()) {
            std::lock_guard<std::mutex> guard(stfBudgetMutex());
            stfBudgetCount() -= reservation->second;
            data->freeCache();
            loaded_.erase(reservation);
        }
    }
}

void LogDataSourceStf::keepOnDiskChanged(bool keep, const WriteLock&)
{
    // Switching to disk needs no action here. Switching away from it drops the idle readers and
    // then pulls the file into memory; the WriteLock argument shows that the caller holds the
    // lock.
    if (keep)
        return;
    dropIdleReaders();
    file_.loadIntoMemory();
}

} // namespace qmr
