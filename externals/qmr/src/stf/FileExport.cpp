// New stf files made from an open one: the setup without samples, and a
// range of the log with the kept channels only.

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "opalite/ValueAccessors.h"
#include "opalite5/Identifiers.h"
#include "qmr/stf/File.h"
#include "qmr/stf/StfValues.h"
#include "zarn/base/Format.h"

namespace qmr::stf {

namespace {

// Builds new logs from an open one, either as a bare setup or as a time window holding the chosen
// channels. Both routes copy the item tree into a second File and trim that copy, so the open log
// keeps its samples. An export first removes unwanted channels, then the sources nobody depends
// on, and only then fixes the window, because its alignment depends on the rates that remain.
// Fixed-rate data is cut by sample index and variable-rate data by its time index, after which lap
// marks, run time and notes are brought into line and the copy is saved.
constexpr int64_t kNsPerMs = 1000000;

bool isLogDataItem(OP5_ITEM item)
{
    if (OP5_getTid(item, nullptr) != TID_DATA)
        return false;
    OP5_ITEM parent = Opalite5::getParent(item);
    OP5_ITEM grand = parent ? Opalite5::getParent(parent) : nullptr;
    // True only when the grandparent is the root, so a data item at any other depth is not taken
    // for log data and is copied with its bytes.
    return grand && !Opalite5::getParent(grand);
}

bool samePath(const zarn::String& a, const zarn::String& b)
{
    if (a.empty() || b.empty())
        return false;
    std::error_code error;
    const std::filesystem::path pa{std::u16string(a)}, pb{std::u16string(b)};
    // Needs files that exist, whereas the canonical comparison below also handles an export target
    // that has not been created yet.
    if (std::filesystem::equivalent(pa, pb, error))
        return true;
    return std::filesystem::weakly_canonical(pa, error) == std::filesystem::weakly_canonical(pb, error);
}

int64_t periodNs(const SampleRate& rate)
{
    const Rational& p = rate.period;
    if (p.denominator <= 0 || p.numerator <= 0)
        return 0;
    // The period is a fraction of a second, so 1/100 gives 10,000,000 ns and 1/3 is truncated to
    // 333,333,333. The product is formed in 128 bits because a large numerator times 1e9 would
    // overflow 64. Callers take 0 as no usable period.
    return int64_t((__int128(p.numerator) * 1000000000) / p.denominator);
}

// The data item's bytes [from, from + length) as its new data.
bool cutDataItem(OP5_ITEM data, const Source& holder, uint64_t from, uint64_t length, OP5_SESSION session)
{
    // Read before the old values are deleted, so a failed read leaves the item unchanged. A length
    // of 0 skips the read and leaves the item without data.
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    if (length && !holder.readBytes(nullptr, from, bytes.data(), length, session))
        return false;
    OP5_deleteValue(data, VID_DATA);
    OP5_deleteValue(data, VID_DATA_SIZE);
    if (!bytes.empty())
        Opalite5::insertData(data, uint32_t(bytes.size()), bytes.data());
    return true;
}

} // namespace

void File::copyItemTree(OP5_ITEM source, OP5_ITEM target)
{
    // Log samples are left behind, but the item itself and its children are still created in the
    // target.
    if (!isLogDataItem(source)) {
        for (uint16_t vid : Opalite5::valueList(source)) {
            // The size is not copied as a value of its own; it serves below to trim the data to
            // its recorded length.
            if (vid == VID_DATA_SIZE)
                continue;
            if (vid == VID_DATA) {
                std::vector<uint8_t> bytes = Opalite5::getData(source, VID_DATA);
                uint32_t size = 0;
                if (readFixed(source, VID_DATA_SIZE, size) && size < bytes.size())
                    bytes.resize(size);
                Opalite5::insertData(target, uint32_t(bytes.size()), bytes.data());
            } else {
                OP5_copyValue(vid, source, target);
            }
        }
    }
    for (uint16_t tid : Opalite5::typeList(source)) {
        const uint32_t count = OP5_getItemCount(source, tid);
        // The target may already hold items of this type. With 2 present and 3 to copy, the new
        // ones land at indexes 2 to 4 and the existing ones are not overwritten.
        const uint32_t first = OP5_getItemCount(target, tid);
        OP5_appendItems(target, tid, count);
        for (uint32_t i = 0; i < count; ++i)
            copyItemTree(OP5_getItem(source, tid, int32_t(i)), OP5_getItem(target, tid, int32_t(first + i)));
    }
}

void File::dropLogData()
{
    if (!session_ || !mainItem_)
        return;
    for (const auto& source : sources_)
        source->clearData();
    OP5_deleteValue(mainItem_, VID_RUNTIME);
    OP5_deleteItems(mainItem_, TID_DATA);
    hasData_ = false;
}

bool File::copySetupTo(File& target)
{
    // Copying onto itself is refused because resetting the target's session would destroy the
    // source.
    if (&target == this || !hasPermission(SetupAcl::extractSetupPermission()))
        return false;
    ensureSession();
    flush();
    const bool protectedContainer = protectedContainer_;
    target.resetSession();
    // Protection and key texts are set on the fresh session before any content is copied or the
    // access list is loaded.
    target.protectedContainer_ = protectedContainer;
    target.setContainerKeyTexts(keyFirst_, keySecond_);
    copyItemTree(session_->root(), target.session_->root());
    // A target whose access list cannot be loaded is closed rather than left open with copied
    // content.
    if (!target.loadAccessList()) {
        target.close();
        return false;
    }
    // The result is held back so that the cleanup below runs even when loading the structure
    // fails. Dropping the data has to wait for this call, since it works through the target's main
    // item and sources.
    const bool result = target.loadStructure();
    if (target.mainItem_)
        OP5_deleteValue(target.mainItem_, VID_RUNTIME);
    target.runTime_ = 0;
    target.dropLogData();
    // Comes after the data is dropped, so the sample total in the notes is counted from the
    // emptied sources.
    target.updateNotes();
    target.loadIntoMemory();
    return result;
}

bool File::exportRange(const ExportRequest& request, ExportProgress progress, void* user,
                       const std::atomic<uint8_t>* keepGoing)
{
    const auto report = [&](double fraction) {
        if (progress)
            progress(user, fraction);
    };
    // A null flag means the export cannot be stopped. A stop returns false without setting
    // errorText_, unlike the failures.
    const auto stopped = [&] { return keepGoing && keepGoing->load() == 0; };
    if (samePath(request.path, path_)) {
        errorText_ = zarn::translate(u"Cannot export into the open log file '%0'.").arg(request.path).str();
        return false;
    }
    ensureSession();
    File temporary;
    temporary.setLoggerType(loggerType_);
    temporary.setContainerKeyTexts(keyFirst_, keySecond_);
    temporary.setProductName(productName_);
    temporary.newSession();
    report(0.1);

    // Pending changes are written to the session first, as the copy is taken from the session's
    // items.
    flush();
    OP5_copyContents(session_->root(), temporary.session_->root());
    if (!temporary.load()) {
        errorText_ = temporary.errorText_;
        return false;
    }
    const auto kept = [&](const zarn::String& name) {
        return std::find(request.channels.begin(), request.channels.end(), name) != request.channels.end();
    };
    // Walks backwards so that a removal does not shift the entries still to be visited. The same
    // holds for the math channels and sources below.
    for (size_t i = temporary.outputs_.size(); i-- > 0;) {
        const LogChannelInfo::Ptr definition = temporary.outputs_[i]->definition();
        if (!kept(definition->name))
            temporary.removeOutput(definition);
        if (stopped())
            return false;
    }
    for (size_t i = temporary.mathChannelCount(); i-- > 0;) {
        const LogChannelInfo::Ptr definition = temporary.mathChannelAt(i);
        if (definition && !kept(definition->name))
            temporary.removeMathChannel(definition);
    }

    report(0.2);
    int64_t p = kNsPerMs;
    // Lets the first fixed-rate period replace the 1 ms default even when it is longer. With a
    // single 100 ms source p becomes 100 ms; a plain minimum would stay at 1 ms.
    bool firstPeriodic = true;
    // A time index stays while a kept source reads its times.
    std::vector<OP5_ITEM> indexItems;
    // Relies on the channel removals above, after which a source with no dependants is no longer
    // needed for its own sake.
    for (const auto& source : temporary.sources_)
        if (source->timeSource() && !source->definition()->dependants.empty())
            indexItems.push_back(source->timeSource()->item(temporary.session()));
    const auto isTimeIndex = [&](const Source& source) {
        OP5_ITEM item = source.item(temporary.session());
        return item && std::find(indexItems.begin(), indexItems.end(), item) != indexItems.end();
    };
    for (size_t i = temporary.sources_.size(); i-- > 0;) {
        // Holds its own reference, because removing the source takes it out of the list.
        const std::shared_ptr<Source> source = temporary.sources_[i];
        if (source->definition()->dependants.empty() && !isTimeIndex(*source)) {
            temporary.removeSource(source->definition());
        } else if (source->definition()->hasFixedRate() && !source->timeSource()) {
            const int64_t period = periodNs(source->definition()->effectiveRate());
            if (period > 0) {
                p = firstPeriodic ? period : std::min(p, period);
                firstPeriodic = false;
            }
        }
        if (stopped())
            return false;
    }

    report(0.3);
    // The length comes from the open log, not from the copy being trimmed.
    const int64_t l = runTimeNs();
    // Both ends aligned down to the shortest period, the end capped by the run.
    const int64_t s = request.start - ((request.start % p) + p) % p;
    int64_t e = std::min(request.end, l);
    e -= ((e % p) + p) % p;
    const int64_t upper = std::min(l, e);
    const int64_t lower = std::max<int64_t>(s, 0);

    const size_t sourceCount = temporary.sources_.size();
    for (size_t i = sourceCount; i-- > 0;) {
        const std::shared_ptr<Source>& source = temporary.sources_[i];
        const int32_t sampleBytes = source->definition()->rawLayout.sampleBytes;
        const int64_t period = periodNs(source->definition()->effectiveRate());
        OP5_ITEM data = channelItemAt(temporary.session(), source->dataBookmark());
        if (data && sampleBytes > 0 && period > 0 && source->definition()->hasFixedRate() && !source->timeSource()) {
            // Counts whole samples only; a partial one at the end is ignored.
            const uint64_t t = source->dataSize() / uint64_t(sampleBytes);
            if (t > 0) {
                uint64_t first = lower > 0 ? uint64_t(lower / period) : 0;
                // The last index is inclusive. With a 10 ms period, a window from 20 to 50 ms
                // keeps samples 2 to 5. A window reaching the end of the run takes everything up
                // to the last stored sample instead.
                uint64_t last = upper < l ? uint64_t(std::max<int64_t>(upper, 0) / period) : t - 1;
                // Handles a request whose end lies before its start, which would make the length
                // below wrap around.
                if (last < first)
                    std::swap(first, last);
                last = std::min(last, t - 1);
                std::vector<uint8_t> bytes;
                // A source that ended before the window starts keeps no bytes, and its old data is
                // still removed below.
                if (first < t) {
                    bytes.resize(size_t((last - first + 1) * uint64_t(sampleBytes)));
                    if (!source->readBytes(nullptr, first * uint64_t(sampleBytes), bytes.data(), bytes.size(),
                                           temporary.session())) {
                        errorText_ = zarn::translate(u"Data is missing in file").str();
                        return false;
                    }
                }
                // The source lets go of its old data before the values are deleted, and is
                // attached again only if samples remain.
                source->clearData();
                OP5_deleteValue(data, VID_DATA);
                OP5_deleteValue(data, VID_DATA_SIZE);
                if (!bytes.empty()) {
                    Opalite5::insertData(data, uint32_t(bytes.size()), bytes.data());
                    source->attachData(data, temporary.timeTick_);
                }
            }
        }
        report(0.4 + 0.4 * (sourceCount > 1 ? double(sourceCount - 1 - i) / double(sourceCount - 1) : 1.0));
        if (stopped())
            return false;
    }

    // Variable-rate data: the samples whose times lie in the window, their
    // time index cut alike and its offset moved so the window starts at 0.
    for (const auto& times : temporary.timeSources_) {
        OP5_ITEM index = times->item(temporary.session());
        OP5_ITEM timeData = index ? OP5_findShallow(index, TID_DATA, 0, nullptr) : nullptr;
        const uint64_t count = times->sampleCount();
        if (!timeData || count == 0)
            continue;
        uint64_t first = 0;
        uint64_t last = 0;
        times->indexAt(lower, first, nullptr, temporary.session());
        // The index found may belong to a sample before the window, so it moves on one to the
        // first sample at or after lower.
        if (times->timeAt(first, nullptr, temporary.session()) < lower)
            ++first;
        times->indexAt(upper, last, nullptr, temporary.session());
        // Guards the unsigned subtraction below: an empty window, or one lying in a gap between
        // samples, gives a kept count of 0.
        const bool any = first < count && first <= last && times->timeAt(last, nullptr, temporary.session()) <= upper;
        const uint64_t kept = any ? last - first + 1 : 0;
        for (const auto& source : temporary.sources_) {
            if (source->timeSource() != times)
                continue;
            const uint64_t size = uint64_t(std::max(source->definition()->rawLayout.sampleBytes, 0));
            OP5_ITEM data = channelItemAt(temporary.session(), source->dataBookmark());
            if (!data || size == 0)
                continue;
            const uint64_t available = source->dataSize() / size;
            // A source can hold fewer samples than its time index. With first at 10, kept at 5 and
            // 12 samples available, two are copied.
            const uint64_t from = std::min(first, available);
            const uint64_t length = std::min(kept, available - from) * size;
            const bool cut = cutDataItem(data, *source, from * size, length, temporary.session());
            source->clearData();
            if (!cut) {
                errorText_ = zarn::translate(u"Data is missing in file").str();
                return false;
            }
        }
        const uint64_t rawSize = times->rawSize();
        // The index is cut after the sources that share it, using the same first and kept values,
        // so times and samples stay paired.
        if (!cutDataItem(timeData, times->timeChannel(), first * rawSize, kept * rawSize, temporary.session())) {
            errorText_ = zarn::translate(u"Data is missing in file").str();
            return false;
        }
        if (lower > 0) {
            // Creates the time base if the index has none; the defaults of 0 and 1 then stand for
            // no offset.
            OP5_ITEM base = Opalite5::firstOrAppendItem(index, TID_TIME_BASE);
            int64_t offset = 0;
            int64_t divisor = 1;
            readFixed(base, VID_OFFSET_64, offset);
            readFixed(base, VID_OFFSET_DIVISOR_64, divisor);
            if (divisor <= 0)
                divisor = 1;
            // Converts the offset to nanoseconds before shifting it. An offset of 3 with divisor 2
            // is 1.5 s; with lower at 0.5 s it is stored as 1,000,000,000 over a divisor of
            // 1,000,000,000.
            const __int128 offsetNs = __int128(offset) * 1000000000 / divisor - lower;
            writeFixed(base, VID_OFFSET_64, int64_t(offsetNs));
            writeFixed(base, VID_OFFSET_DIVISOR_64, int64_t(1000000000));
        }
        if (stopped())
            return false;
    }

    OP5_ITEM main = temporary.mainItem_;
    // When the window covers the whole run the marks stay as they are, including those without a
    // time.
    if (lower > 0 || upper != l) {
        for (uint32_t i = OP5_getItemCount(main, TID_LAPMARK); i-- > 0;) {
            OP5_ITEM mark = OP5_getItem(main, TID_LAPMARK, int32_t(i));
            uint32_t runTime = 0;
            const bool timed = readFixed(mark, VID_RUNTIME, runTime);
            const int64_t at = int64_t(runTime) * kNsPerMs;
            // Marks without a run time cannot be placed in the window and are deleted with those
            // outside it. With lower at 2000 ms, a mark at 3500 is rewritten to 1500.
            if (!timed || at < lower || at > upper)
                OP5_deleteItem(mark);
            else
                writeFixed(mark, VID_RUNTIME, uint32_t((at - lower) / kNsPerMs));
            if (stopped())
                return false;
        }
        // The list in memory is read again so that it matches the edited items.
        temporary.lapMarks_ = readLapMarks(main);
    }

    report(0.9);
    temporary.runTime_ = uint32_t((upper - lower) / kNsPerMs);
    temporary.comment_ = request.comment;
    // Follows the new run time because setNotes also refreshes the values the file itself
    // supplies, overriding those in the requested text.
    temporary.setNotes(request.notes);
    // The new file is protected exactly when the container of the open log is.
    temporary.protectedContainer_ = OP5_fileType(session_->handle()) == OP5_FILE_TYPE_PROTECTED;
    if (stopped())
        return false;
    if (!temporary.saveAs(request.path)) {
        errorText_ = zarn::translate(u"Failed to save to file.").str();
        return false;
    }
    report(1.0);
    return true;
}

} // namespace qmr::stf
