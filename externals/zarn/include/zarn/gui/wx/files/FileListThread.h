#pragma once
// The file list's worker: lists one folder at a time, off the GUI thread. The
// newest request wins: a request replaces the one waiting, and a listing
// running when it comes ends at its next item without a result. A finished
// listing is kept under the thread's lock and announced by `done` (its
// request id) on the GUI thread; a folder that cannot be read announces
// nothing.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "zarn/base/Signal.h"
#include "zarn/gui/wx/files/FileListEntry.h"
#include "zarn/thread/Thread.h"

namespace zarn::gui::wx {

class FileListThread : public Thread {
public:
    using Entries = std::vector<std::unique_ptr<FileListEntry>>;
    // Called on the listing thread before each item, with the request's id.
    using ItemHook = std::function<void(int)>;

    FileListThread() = default;
    ~FileListThread() override;

    // Queues the request in place of any waiting one and gives its id (GUI
    // thread).
    int submit(FileListRequest request);
    // When id is the request last worked on, replaces target with a copy of
    // its listing and returns true; false and target untouched otherwise.
    bool takeResults(int id, Entries& target);

    // Waits until no request is waiting or being worked on, at most limit;
    // true when so. For tests and benchmarks, which must know that a listing
    // ended without a result.
    bool waitUntilIdle(std::chrono::milliseconds limit);
    // Tests hold a listing between two items with this; empty for none. A
    // listing keeps the hook it started with.
    void setItemHook(ItemHook hook);

    // The finished listing's request id, delivered on the GUI thread.
    Signal<int> done;

protected:
    void run() override;
    void requestStop() override;

private:
    void listFolder(const FileListRequest& request);
    // True when the listing of the running request must end here.
    bool superseded();
    void append(std::unique_ptr<FileListEntry> entry);
    void postDone(int id);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    FileListRequest pending_;
    int idCounter_ = -1;
    int runningId_ = -1;
    bool busy_ = false;
    Entries results_;
    ItemHook itemHook_;
};

} // namespace zarn::gui::wx
