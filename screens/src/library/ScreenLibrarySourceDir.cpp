/*
 * Presents the screen files of one folder as a single list of rows. load() lists the folder on a
 * worker, onListed() posts one job per file, and a job answers with a placeholder that may hold a
 * file source. Those sources then load by themselves and report back through signals.
 * updateRowEnds() has to follow a change to placeholders_, because the row lookups work on its
 * running totals. A change in the watched folder runs load() again, and files that kept their time
 * and cache generation keep their present source.
 */
#include <screens/library/ScreenLibrarySourceDir.h>

#include "ScreenLibrarySupport.h"

#include <screens/library/ScreenLibraryFiles.h>
#include <screens/library/ScreenLibrarySourceFile.h>

#include <algorithm>
#include <exception>
#include <optional>

#include "zarn/base/Exception.h"
#include "zarn/gui/wx/cache/CacheContext.h"
#include "zarn/os/DirectoryWatcherThread.h"
#include "zarn/os/FindFiles.h"
#include "zarn/os/Files.h"
#include "zarn/os/Path.h"

using zarn::gui::wx::CacheContext;

// Only starts the watch; the first listing comes when the owner calls load(). The object must be
// held by a shared_ptr by then, because loadFile() hands weak_from_this() to the signals of the
// file sources.
ScreenLibrarySourceDir::ScreenLibrarySourceDir(CacheContext* cacheContext, const zarn::String& folder, bool recursive)
    : ScreenLibrarySource(cacheContext), folder_(folder), recursive_(recursive)
{
    if (!cacheContext)
        throw zarn::InternalException(u"ScreenLibrarySourceDir: no cache context");
    auto reload = [this](const zarn::String&) {
        try {
            load();
        } catch (const zarn::Exception&) {
            // The services stop only while the program closes.
        }
    };
    watch_ = recursive_ ? zarn::DirectoryWatcherThread::watch(watcher_, folder_, reload, this)
                        : zarn::DirectoryWatcherThread::watchOneLevel(watcher_, folder_, reload, this);
}

// The jobs hold their own shared_ptr to the flags, so they can still read false after this object
// is gone. The watch is disconnected before its watcher is destroyed.
ScreenLibrarySourceDir::~ScreenLibrarySourceDir()
{
    filesAlive_->store(false);
    if (listingAlive_)
        listingAlive_->store(false);
    listingAlive_.reset();
    placeholders_.clear();
    rowEnds_.clear();
    watch_.disconnect();
    zarn::DirectoryWatcherThread::destroy(watcher_);
}

// Runs on a worker. nullopt means the listing was cancelled, while an empty vector is a real
// answer: the folder has no matching files, and onListed() then removes all rows.
std::optional<std::vector<zarn::String>> ScreenLibrarySourceDir::listFolder(
    const zarn::String& folder, bool recursive, const std::shared_ptr<std::atomic<bool>>& keepGoing)
{
    std::vector<zarn::String> files;
    zarn::findFiles(folder, screenLibraryFolderPatterns(), files, recursive, keepGoing.get());
    if (!keepGoing->load())
        return std::nullopt;
    const zarn::String single = u"zvsscreen";
    // Puts the zvsscreen files first and sorts by path within both groups, so b.zvsscreen comes
    // before a.xyz. onListed() posts the file jobs in this order.
    std::sort(files.begin(), files.end(), [&](const zarn::String& a, const zarn::String& b) {
        const bool aSingle = zarn::hasExtensionNoCase(a, single);
        const bool bSingle = zarn::hasExtensionNoCase(b, single);
        if (aSingle != bSingle)
            return aSingle;
        return a < b;
    });
    return files;
}

void ScreenLibrarySourceDir::load()
{
    // Cancels the listing still under way. Each listing gets a flag of its own, so turning off the
    // old one cannot stop the new one.
    if (listingAlive_)
        listingAlive_->store(false);
    listingAlive_ = std::make_shared<std::atomic<bool>>(true);
    screenLibraryService(cacheContext()->secondaryService())
        ->asyncPostHandler([folder = folder_, recursive = recursive_,
                            alive = listingAlive_]() { return listFolder(folder, recursive, alive); },
                           // A listing overtaken after it finished is not delivered either.
                           [this, alive = listingAlive_](std::optional<std::vector<zarn::String>> list) {
                               if (list && alive->load())
                                   onListed(std::move(*list));
                           },
                           static_cast<const zarn::GuardedObject*>(this));
}

void ScreenLibrarySourceDir::onListed(std::vector<zarn::String> list)
{
    listed_ = true;
    // Counting starts afresh for each listing; loadFile() leads to a countDone() for a file once
    // it is loaded, unchanged or failed.
    progress_ = Progress{0, list.size()};
    progressChanged.emit();
    for (const zarn::String& path : list)
        loadFile(path);
    // Drops the files that are no longer in the folder. A file that is still listed keeps its old
    // rows until the new answer replaces them in onPlaceholder().
    std::erase_if(placeholders_, [&](const SourcePlaceholder& placeholder) {
        return std::find(list.begin(), list.end(), placeholder.path) == list.end();
    });
    updateRowEnds();
}

// Looks up what is known of the file here, then lets a worker decide whether a new source is
// needed. A file not seen before has a previous time of 0, which never counts as unchanged.
void ScreenLibrarySourceDir::loadFile(const zarn::String& path)
{
    uint64_t previousModified = 0;
    uint32_t previousGeneration = 0;
    for (const SourcePlaceholder& placeholder : placeholders_)
        if (placeholder.path == path) {
            previousModified = placeholder.modified;
            previousGeneration = placeholder.generation;
            break;
        }
    CacheContext* context = cacheContext();
    const zarn::GuardedPtr<const zarn::GuardedObject> guard(this);
    const std::weak_ptr<ScreenLibrarySource> weakSelf = weak_from_this();
    screenLibraryService(context->secondaryService())
        ->asyncPostHandler(
            [context, path, previousModified, previousGeneration, weakSelf, alive = filesAlive_]() {
                SourcePlaceholder answer;
                if (!alive->load())
                    return answer;
                answer.path = path;
                try {
                    answer.modified = zarn::readFileTime(path);
                    answer.generation = context->generation();
                    // Time and generation must both match. With time 500 and generation 2 on both
                    // sides the path is cleared, and onPlaceholder() counts the file as done and
                    // leaves its entry alone; generation 3 would load it again.
                    if (answer.generation == previousGeneration && previousModified != 0 &&
                        previousModified == answer.modified) {
                        answer.path.clear();
                        return answer;
                    }
                    auto source = std::make_shared<ScreenLibrarySourceFile>(context, path);
                    // The handlers hold weak pointers only: a strong one to the file source would
                    // make it own itself through its own signal, and one to the directory would
                    // keep that alive.
                    const std::weak_ptr<ScreenLibrarySourceFile> weakFile = source;
                    source->rowChanged.connect([weakSelf, weakFile](int row) {
                        auto self = std::static_pointer_cast<ScreenLibrarySourceDir>(weakSelf.lock());
                        auto file = weakFile.lock();
                        if (self && file)
                            self->onFileRowChanged(file.get(), row);
                    });
                    source->finished.connect([weakSelf]() {
                        if (auto self = std::static_pointer_cast<ScreenLibrarySourceDir>(weakSelf.lock()))
                            self->countDone();
                    });
                    source->reset.connect([weakSelf]() {
                        if (auto self = std::static_pointer_cast<ScreenLibrarySourceDir>(weakSelf.lock()))
                            self->updateRowEnds();
                    });
                    // The signals and the stop flag must be in place before load(), which copies
                    // the flag into its jobs and may finish on other threads. Sharing filesAlive_
                    // lets the directory's destructor stop the file loads too.
                    source->stopWith(alive);
                    source->load();
                    answer.source = std::move(source);
                } catch (const std::exception&) {
                    // An exception anywhere above, even from reading the file time, ends here. The
                    // path is already set, so onPlaceholder() can find and remove the old entry.
                    answer.failed = true;
                }
                return answer;
            },
            [this](SourcePlaceholder answer) { onPlaceholder(std::move(answer)); }, guard);
}

void ScreenLibrarySourceDir::countDone()
{
    // Loads from an earlier listing can still finish after progress_ was reset, so done is capped
    // at total.
    if (progress_.done >= progress_.total)
        return;
    ++progress_.done;
    progressChanged.emit();
}

void ScreenLibrarySourceDir::onPlaceholder(SourcePlaceholder answer)
{
    // A file left as it was, or one that could not be opened, is done at once.
    if (answer.path.empty() || answer.failed)
        countDone();
    auto found = std::find_if(placeholders_.begin(), placeholders_.end(),
                              [&](const SourcePlaceholder& placeholder) { return placeholder.path == answer.path; });
    if (found == placeholders_.end()) {
        // An unknown path gets an entry only if there is a source to show. New files are therefore
        // appended in the order their answers arrive, not in the sorted order of the listing.
        if (answer.source && !answer.path.empty()) {
            placeholders_.push_back(std::move(answer));
            updateRowEnds();
        }
        return;
    }
    // The new source replaces the old one in place, so the file keeps its position among the
    // others.
    if (answer.source)
        *found = std::move(answer);
    else if (answer.failed)
        placeholders_.erase(found);
    updateRowEnds();
}

// rowEnds_[i] is the row just past the last row of file i. Files with 3, 0 and 2 rows give 3, 3
// and 5. Also runs when a file source resets, since its count may have changed.
void ScreenLibrarySourceDir::updateRowEnds()
{
    rowEnds_.resize(placeholders_.size());
    uint64_t total = 0;
    for (size_t i = 0; i < placeholders_.size(); ++i) {
        total += placeholders_[i].source ? placeholders_[i].source->count() : 0;
        rowEnds_[i] = total;
    }
    reset.emit();
}

// Turns a row of one file into a row of the whole list by adding the end of the file before it:
// with ends 3 and 5, row 1 of the second file becomes 4. A source that was replaced meanwhile is
// not found, and its signal is dropped.
void ScreenLibrarySourceDir::onFileRowChanged(const ScreenLibrarySourceFile* source, int row)
{
    for (size_t k = 0; k < placeholders_.size(); ++k)
        if (placeholders_[k].source.get() == source) {
            if (k > 0 && k - 1 < rowEnds_.size())
                row += int(rowEnds_[k - 1]);
            rowChanged.emit(row);
            return;
        }
}

size_t ScreenLibrarySourceDir::count() const
{
    return rowEnds_.empty() ? 0 : size_t(rowEnds_.back());
}

std::shared_ptr<ScreenLibraryItem> ScreenLibrarySourceDir::getItem(int row) const
{
    if (row < 0)
        return {};
    // Finds the first end greater than row, which skips files without rows. With ends 3, 3 and 5,
    // row 3 lands on index 2; that file has 2 rows, so 3 rows come before it and its own row 0 is
    // returned.
    const auto end = std::upper_bound(rowEnds_.begin(), rowEnds_.end(), uint64_t(row));
    if (end == rowEnds_.end())
        return {};
    const size_t i = size_t(end - rowEnds_.begin());
    const auto& source = placeholders_[i].source;
    const uint64_t own = source ? source->count() : 0;
    const uint64_t prior = *end - own;
    // The count is read live while the ends are stored, so a file that grew without
    // updateRowEnds() would show up here.
    if (uint64_t(row) < prior)
        throw zarn::InternalException(u"Unexpected prior count in ScreenLibrarySourceDir::getItem");
    return source->getItem(int(uint64_t(row) - prior));
}

// Asks the sources in turn, with base as the number of rows before the current one. Gives -1 if no
// source knows the item.
int ScreenLibrarySourceDir::rowOf(const ScreenLibraryItem* item) const
{
    uint64_t base = 0;
    for (size_t i = 0; i < placeholders_.size(); ++i) {
        if (placeholders_[i].source)
            if (const int r = placeholders_[i].source->rowOf(item); r >= 0)
                return int(base) + r;
        base = i < rowEnds_.size() ? rowEnds_[i] : base;
    }
    return -1;
}

// A page id does not say which file it belongs to, so both page id lookups throw for a folder.
int ScreenLibrarySourceDir::rowFromPageId(uint16_t) const
{
    throw zarn::InternalException(u"Unexpected: ScreenLibrarySourceDir::rowFromPageId");
}

uint16_t ScreenLibrarySourceDir::pageIdFromRow(int) const
{
    throw zarn::InternalException(u"Unexpected: ScreenLibrarySourceDir::pageIdFromRow");
}

void ScreenLibrarySourceDir::collectTags(std::set<zarn::String>& tags) const
{
    for (const SourcePlaceholder& placeholder : placeholders_)
        if (placeholder.source)
            placeholder.source->collectTags(tags);
}
