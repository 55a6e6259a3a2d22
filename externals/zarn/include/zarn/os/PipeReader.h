#pragma once
// Collects what a child writes on one of its output pipes. One notification
// covers all data that arrives until the consumer takes the text.

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/os/UniqueFd.h"

namespace zarn {

class PipeReader : public GuardedObject {
public:
    // Bytes asked for by one read.
    static constexpr std::size_t kBufferSize = 1u << 20;
    // Beyond this much untaken text reading pauses, so the child waits on a
    // full pipe instead of our memory growing without end.
    static constexpr std::size_t kTextLimit = 16u << 20;

    PipeReader() = default;
    ~PipeReader() override;
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;

    // Takes the pipe's non-blocking read end. postToGui sends dataAvailable
    // through the GUI thread, else it is emitted on the reading thread. resume
    // is called when taking text lets reading go on.
    void open(UniqueFd fd, bool postToGui, std::function<void()> resume);
    // Closes the pipe; text already read stays until taken.
    void close();

    // The descriptor to wait on, or -1 when there is nothing to read now
    // (closed, at its end, or the text is at its limit).
    int pollDescriptor() const;
    // Reads what the pipe holds now without waiting.
    void readAvailable();
    // Reads what is there, then takes the whole text and leaves it empty.
    std::string take();

    // Data arrived while the text was empty.
    Signal<> dataAvailable;

private:
    void readLocked(bool& notify);
    void notify();

    mutable std::mutex mutex_;
    UniqueFd fd_;
    bool atEnd_ = false;
    bool postToGui_ = true;
    std::vector<char> buffer_;
    std::string text_;
    std::function<void()> resume_;
};

} // namespace zarn
