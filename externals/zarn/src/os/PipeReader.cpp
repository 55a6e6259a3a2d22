#include "zarn/os/PipeReader.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

#include "zarn/thread/MessageDelegateServer.h"

namespace zarn {

PipeReader::~PipeReader() = default;

void PipeReader::open(UniqueFd fd, bool postToGui, std::function<void()> resume)
{
    std::lock_guard lock(mutex_);
    fd_ = std::move(fd);
    atEnd_ = false;
    postToGui_ = postToGui;
    resume_ = std::move(resume);
    if (buffer_.empty())
        buffer_.resize(kBufferSize);
}

void PipeReader::close()
{
    std::lock_guard lock(mutex_);
    fd_.reset();
    resume_ = nullptr;
    buffer_.clear();
    buffer_.shrink_to_fit();
}

int PipeReader::pollDescriptor() const
{
    std::lock_guard lock(mutex_);
    if (!fd_.isValid() || atEnd_ || text_.size() >= kTextLimit)
        return -1;
    return fd_.get();
}

void PipeReader::readAvailable()
{
    bool wasEmpty = false;
    {
        std::lock_guard lock(mutex_);
        readLocked(wasEmpty);
    }
    if (wasEmpty)
        notify();
}

void PipeReader::readLocked(bool& notifyNeeded)
{
    if (!fd_.isValid() || atEnd_ || buffer_.empty())
        return;
    while (text_.size() < kTextLimit) {
        const std::size_t room = std::min(buffer_.size(), kTextLimit - text_.size());
        const ssize_t got = ::read(fd_.get(), buffer_.data(), room);
        if (got > 0) {
            if (text_.empty())
                notifyNeeded = true;
            text_.append(buffer_.data(), static_cast<std::size_t>(got));
            continue;
        }
        if (got == 0) {
            atEnd_ = true;
            return;
        }
        if (errno == EINTR)
            continue;
        // EAGAIN: nothing more for now. Any other error ends this pipe.
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            atEnd_ = true;
        return;
    }
}

void PipeReader::notify()
{
    bool post = false;
    {
        std::lock_guard lock(mutex_);
        post = postToGui_;
    }
    if (!post) {
        dataAvailable.emit();
        return;
    }
    MessageDelegateServer::instance().postCall([guard = GuardedPtr<PipeReader>(this)] {
        if (PipeReader* reader = guard.get())
            reader->dataAvailable.emit();
    });
}

std::string PipeReader::take()
{
    bool wasEmpty = false;
    std::string taken;
    std::function<void()> resume;
    {
        std::lock_guard lock(mutex_);
        readLocked(wasEmpty);
        const bool wasFull = text_.size() >= kTextLimit;
        taken.swap(text_);
        if (wasFull)
            resume = resume_;
    }
    // The taker gets the text directly; no notification for what it read.
    if (resume)
        resume();
    return taken;
}

} // namespace zarn
