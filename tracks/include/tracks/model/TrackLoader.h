#pragma once
// Watches the tracks folder on a worker thread: every KML or KMZ file there
// becomes a TrackDefinition, and new, changed and vanished tracks and load
// errors reach the GUI thread through message delegates.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "tracks/model/TrackDefinition.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"

namespace zarn {
class DirectoryWatcherThread;
}

namespace tracks {

class TrackLoader : public zarn::GuardedObject {
public:
    // folder: the folder to watch, made when missing; the user's "Tracks"
    // folder when empty. Does not start the thread.
    explicit TrackLoader(zarn::String folder = {}, TrackIconMaker iconMaker = {});
    // Stops the thread, drops the watcher, joins.
    ~TrackLoader() override;

    // "Tracks" in the user's data folder, made when missing.
    static zarn::String defaultFolder();

    // Emitted on the GUI thread.
    zarn::Signal<TrackPtr> trackLoaded;
    zarn::Signal<TrackPtr> trackRemoved;
    zarn::Signal<zarn::String> loadError;

    // Stops a running thread and starts a new one; its first pass runs at once.
    void start();
    void requestRescan();
    void stop();
    void join();

    const zarn::String& folder() const noexcept { return folder_; }
    // Passes that ran to their end (for tests).
    int completedPasses() const noexcept { return completedPasses_.load(); }

private:
    void importTracks();
    void runPass();

    zarn::String folder_;
    TrackIconMaker iconMaker_;
    std::thread thread_;
    std::atomic<bool> running_{true};
    std::atomic<bool> listingAllowed_{true};
    std::atomic<bool> rescan_{true};
    std::atomic<int> completedPasses_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::unordered_map<std::string, TrackPtr> cache_;
    std::unique_ptr<zarn::DirectoryWatcherThread> watcher_;
};

} // namespace tracks
