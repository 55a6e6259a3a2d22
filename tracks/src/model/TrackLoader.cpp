/*
 * Keeps a set of loaded tracks in step with a folder, using one worker thread. A folder watcher or
 * a caller sets rescan_, the worker wakes and runPass() compares the files with cache_ by path and
 * file time. Results go out as signals through posted calls, not straight from the worker. The
 * mutex guards the wake-up flags, while cache_ belongs to the worker until it has been joined.
 */
#include "tracks/model/TrackLoader.h"

#include <set>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/os/DirectoryWatcherThread.h"
#include "zarn/os/FindFiles.h"
#include "zarn/os/Files.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace tracks {

zarn::String TrackLoader::defaultFolder()
{
    const zarn::String folder = zarn::joinPath(zarn::applicationFolder(zarn::systemfolder::kLocalAppData, true), u"Tracks");
    zarn::createDirectories(folder);
    return folder;
}

TrackLoader::TrackLoader(zarn::String folder, TrackIconMaker iconMaker)
    : folder_(std::move(folder)), iconMaker_(std::move(iconMaker))
{
    if (folder_.empty())
        folder_ = defaultFolder();
    else
        zarn::createDirectories(folder_);
    // Set up last, once folder_ is final; the callback only requests a pass, and no thread runs
    // until start().
    zarn::DirectoryWatcherThread::watch(watcher_, folder_, [this](const zarn::String&) { requestRescan(); }, this);
}

TrackLoader::~TrackLoader()
{
    // The worker is told to end first, then the watcher goes so that it can ask for no more
    // passes, and only after the join is cache_ free to be cleared here.
    stop();
    zarn::DirectoryWatcherThread::destroy(watcher_);
    join();
    cache_.clear();
}

void TrackLoader::start()
{
    // The old worker must be joined first: assigning to a std::thread that is still joinable ends
    // the program.
    stop();
    join();
    running_ = true;
    listingAllowed_ = true;
    // A restarted loader looks at the folder at once, as a new one does.
    rescan_ = true;
    thread_ = std::thread([this] { importTracks(); });
}

void TrackLoader::requestRescan()
{
    {
        // Setting the flag under the mutex keeps it from falling between the worker's test and its
        // sleep, where the notification would be lost.
        std::lock_guard lock(mutex_);
        rescan_ = true;
    }
    wake_.notify_all();
}

// Only signals the end; join() does the waiting. findFiles() holds the address of listingAllowed_,
// so a listing under way can see it cleared.
void TrackLoader::stop()
{
    {
        std::lock_guard lock(mutex_);
        running_ = false;
        listingAllowed_ = false;
    }
    wake_.notify_all();
}

void TrackLoader::join()
{
    if (thread_.joinable())
        thread_.join();
}

void TrackLoader::importTracks()
{
    while (true) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return rescan_.load() || !running_.load(); });
            if (!running_)
                return;
            // Cleared before the pass, so a request arriving during it sets the flag again and
            // brings another pass. Several requests before that merge into one.
            rescan_ = false;
        }
        runPass();
    }
}

void TrackLoader::runPass()
{
    std::vector<zarn::String> files;
    zarn::findFiles(folder_, u"*.kml;*.kmz", files, false, &listingAllowed_);
    std::set<std::string> seen;
    zarn::MessageDelegateServer& server = zarn::MessageDelegateServer::instance();
    const zarn::GuardedPtr<TrackLoader> self(this);
    for (const zarn::String& file : files) {
        // A new request abandons this pass; tracks already cached are kept, and the next pass
        // skips them if their times still match.
        if (!running_ || rescan_)
            return;
        const std::string path = zarn::toUtf8(file);
        seen.insert(path);
        try {
            const uint64_t time = zarn::readFileTime(file);
            const auto cached = cache_.find(path);
            if (cached != cache_.end() && cached->second->sourceFileTime == time)
                continue;
            TrackPtr track = TrackDefinition::load(file, iconMaker_);
            cache_[path] = track;
            server.postCall([self, track] {
                if (TrackLoader* loader = self.get())
                    loader->trackLoaded.emit(track);
            });
        } catch (const std::exception& e) {
            // Deleted between the listing and the read: gone, not broken.
            if (!zarn::pathExists(file)) {
                // Out of seen, a track cached for this path is reported as removed below.
                seen.erase(path);
                continue;
            }
            const auto* ours = dynamic_cast<const zarn::Exception*>(&e);
            const zarn::String reason = ours != nullptr ? ours->message() : zarn::fromUtf8(e.what());
            const zarn::String text = zarn::format(u"%0: %1").arg(file).arg(reason).str();
            zarn::logging::error("Error loading track: ", zarn::toUtf8(text));
            server.postCall([self, text] {
                if (TrackLoader* loader = self.get())
                    loader->loadError.emit(text);
            });
        }
    }
    // An unfinished pass has an incomplete seen. Stopped after the first of three cached files, it
    // would report the other two as removed.
    if (!running_ || rescan_)
        return;
    // Paths are gathered first because erasing from cache_ inside the loop would invalidate its
    // iterator.
    std::vector<std::string> gone;
    for (const auto& [path, track] : cache_) {
        if (!seen.contains(path))
            gone.push_back(path);
    }
    for (const std::string& path : gone) {
        TrackPtr track = cache_[path];
        cache_.erase(path);
        server.postCall([self, track] {
            if (TrackLoader* loader = self.get())
                loader->trackRemoved.emit(track);
        });
    }
    ++completedPasses_;
}

} // namespace tracks
