#include "TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <exception>

#include <wx/evtloop.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Logger.h"

namespace {

// The pipe's write end as the signal handler sees it; -1 while no instance lives.
std::atomic<int> g_writeFd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler may only touch lock-free atomics");

extern "C" void writeSignalNumber(int signal)
{
    // Only async-signal-safe calls here; errno belongs to the interrupted code.
    const int savedErrno = errno;
    const int fd = g_writeFd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const auto number = static_cast<unsigned char>(signal);
        // When the pipe is full the loop has plenty to wake up for already.
        [[maybe_unused]] const ssize_t written = ::write(fd, &number, 1);
    }
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(Handler handler) : handler_(std::move(handler))
{
    if (g_writeFd.load() >= 0)
        throw zarn::InternalException(u"TerminationSignals: only one instance may watch the signals");

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw zarn::WinApiException(u"Could not create the pipe for termination signals", zarn::lastWinError());
    readFd_ = fds[0];
    writeFd_ = fds[1];

    source_.reset(wxEventLoopBase::AddSourceForFD(readFd_, this, wxEVENT_SOURCE_INPUT));
    if (!source_) {
        closePipe();
        throw zarn::WinApiException(u"Could not watch the pipe for termination signals",
                                    zarn::winerror::kNotSupported);
    }
    g_writeFd.store(writeFd_);

    struct sigaction action {};
    action.sa_handler = writeSignalNumber;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kSignals.size(); ++i) {
        bool failed = ::sigaction(kSignals[i], nullptr, &previous_[i]) != 0;
        // A signal ignored by whoever started us (nohup, a background job)
        // stays ignored.
        if (!failed && previous_[i].sa_handler == SIG_IGN)
            continue;
        failed = failed || ::sigaction(kSignals[i], &action, nullptr) != 0;
        if (failed) {
            const uint32_t code = zarn::lastWinError();
            restoreActions();
            g_writeFd.store(-1);
            source_.reset();
            closePipe();
            throw zarn::WinApiException(u"Could not install the handler for termination signals", code);
        }
        installed_[i] = true;
    }
}

TerminationSignals::~TerminationSignals()
{
    restoreActions();
    g_writeFd.store(-1);
    source_.reset();
    closePipe();
}

void TerminationSignals::OnReadWaiting()
{
    unsigned char numbers[32];
    for (;;) {
        const ssize_t count = ::read(readFd_, numbers, sizeof numbers);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return;  // drained (EAGAIN)
        for (ssize_t i = 0; i < count; ++i) {
            // This runs from the toolkit's loop: nothing may escape into it.
            try {
                handler_(numbers[i]);
            } catch (const std::exception& e) {
                zarn::logging::error("TerminationSignals: ", e.what());
            }
        }
    }
}

void TerminationSignals::restoreActions() noexcept
{
    for (size_t i = 0; i < kSignals.size(); ++i) {
        if (installed_[i])
            ::sigaction(kSignals[i], &previous_[i], nullptr);
        installed_[i] = false;
    }
}

void TerminationSignals::closePipe() noexcept
{
    for (int* fd : {&readFd_, &writeFd_}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}
