/*
 * Lists address bar folders on a worker thread that has room for one waiting request. A new
 * request replaces the waiting one and cancels the one being worked on. When a list is complete,
 * run publishes it and posts resultsReady with the request's id, and the receiver fetches it with
 * takeResults. The mutex guards the request, the published list and the ids, while working_
 * belongs to the worker alone.
 */
#include "zarn/gui/wx/files/FileAddressBarThread.h"

#include <limits>
#include <utility>

#include "zarn/thread/MessageDelegateServer.h"

namespace zarn::gui::wx {

FileAddressBarThread::FileAddressBarThread() = default;

// The base cannot reach requestStop from its own destructor.
FileAddressBarThread::~FileAddressBarThread() { stop(); }

// Wraps to 0 and not to a negative number, since -1 means that nothing is waiting. The counter
// changes outside the mutex, so requests must come from one thread.
int FileAddressBarThread::nextId()
{
    counter_ = counter_ == std::numeric_limits<int>::max() ? 0 : counter_ + 1;
    return counter_;
}

int FileAddressBarThread::requestText(const String& text)
{
    const int id = nextId();
    {
        std::lock_guard lock(mutex_);
        pendingId_ = id;
        text_ = text;
        byText_ = true;
    }
    condition_.notify_all();
    return id;
}

int FileAddressBarThread::requestFolder(const Pidl& folder)
{
    const int id = nextId();
    {
        std::lock_guard lock(mutex_);
        pendingId_ = id;
        pidl_ = folder;
        byText_ = false;
        byFolder_ = true;
    }
    condition_.notify_all();
    return id;
}

// Fails once a later request has been started, so stale results are not handed out. While the id
// is still being listed, it succeeds with an empty list.
bool FileAddressBarThread::takeResults(int id, FileAddressBarItems& out) const
{
    std::lock_guard lock(mutex_);
    if (id != currentId_)
        return false;
    out = published_;
    return true;
}

bool FileAddressBarThread::isBusy() const
{
    std::lock_guard lock(mutex_);
    return busy_;
}

// Called by the worker during a listing. It takes the mutex, so the caller must not hold it.
bool FileAddressBarThread::isCancelled(int id) const
{
    std::lock_guard lock(mutex_);
    return !isRunning() || (pendingId_ != -1 && pendingId_ != id);
}

void FileAddressBarThread::requestStop()
{
    {
        std::lock_guard lock(mutex_);
        pendingId_ = -1;
    }
    condition_.notify_all();
}

void FileAddressBarThread::run()
{
    while (isRunning()) {
        FileAddressBarRequest request;
        {
            std::unique_lock lock(mutex_);
            if (pendingId_ == -1) {
                // Cleared only when nothing waits, so isBusy stays true while one request gives
                // way to the next.
                busy_ = false;
                // Running is cleared before the stop request takes the mutex,
                // so the predicate sees one or the other.
                condition_.wait(lock, [this] { return pendingId_ != -1 || !isRunning(); });
            }
            if (!isRunning())
                break;
            request.id = pendingId_;
            request.pidl = pidl_;
            request.text = text_;
            request.byText = byText_;
            request.byFolder = byFolder_;
            // Emptied in the same locked step that changes currentId_, so the old list can never
            // be taken under the new id.
            published_.clear();
            busy_ = true;
            currentId_ = request.id;
            pendingId_ = -1;
        }
        working_.clear();
        const int id = request.id;
        // A cancelled listing is neither published nor announced; the loop goes on to the newer
        // request or ends.
        if (!listAddressBarItems(request, working_, [this, id] { return isCancelled(id); }))
            continue;
        {
            std::lock_guard lock(mutex_);
            std::swap(published_, working_);
        }
        MessageDelegateServer::instance().postCall([ready = resultsReady.proxy(), id] { ready(id); });
    }
    std::lock_guard lock(mutex_);
    busy_ = false;
}

} // namespace zarn::gui::wx
