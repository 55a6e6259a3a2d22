#pragma once
// A listing worker of the address bar. The newest request wins: a request
// replaces the one waiting and stops a running listing at its next item. A
// finished listing is published under the mutex and announced on the GUI
// thread by resultsReady with its id; the GUI side takes it only while that
// id is still the worker's current one. Only item-id lists cross threads.

#include <condition_variable>
#include <mutex>

#include "zarn/base/Signal.h"
#include "zarn/gui/wx/files/FileAddressBarItem.h"
#include "zarn/thread/Thread.h"

namespace zarn::gui::wx {

class FileAddressBarThread : public Thread {
public:
    FileAddressBarThread();
    ~FileAddressBarThread() override;

    // Each returns the new request's id.
    int requestText(const String& text);
    int requestFolder(const Pidl& folder);
    // Copies (shared) of the published items when id is the current request's.
    bool takeResults(int id, FileAddressBarItems& out) const;
    // Whether a listing runs now.
    bool isBusy() const;

    // Emitted on the GUI thread with the id of a completed request.
    Signal<int> resultsReady;
    Signal<int>& finished = resultsReady;

protected:
    void run() override;
    void requestStop() override;

private:
    int nextId();
    bool isCancelled(int id) const;

    mutable std::mutex mutex_;
    std::condition_variable condition_;
    int pendingId_ = -1;
    Pidl pidl_;
    String text_;
    bool byText_ = false;
    bool byFolder_ = false;
    int currentId_ = -1;
    bool busy_ = false;
    FileAddressBarItems published_;
    FileAddressBarItems working_;
    // GUI side only.
    int counter_ = 0;
};

} // namespace zarn::gui::wx
