#pragma once

#include <wx/evtloopsrc.h>

#include <signal.h>

#include <array>
#include <functional>
#include <memory>

// Turns SIGTERM, SIGINT and SIGHUP (a session's logout, Ctrl+C, a closed
// terminal) into calls on the GUI thread, so that the program can end through
// its normal close path. The signal handler only writes the signal's number
// into a pipe that the event loop watches; everything else happens when the
// loop reads it. One instance per process.
class TerminationSignals : private wxEventLoopSourceHandler {
public:
    using Handler = std::function<void(int signal)>;

    static constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};

    // Throws zarn::WinApiException when the pipe or a signal action cannot be
    // set up, zarn::InternalException when another instance lives.
    explicit TerminationSignals(Handler handler);
    // Gives the signals back the actions they had before.
    ~TerminationSignals() override;

    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    void OnReadWaiting() override;
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

    void restoreActions() noexcept;
    void closePipe() noexcept;

    Handler handler_;
    int readFd_ = -1;
    int writeFd_ = -1;
    std::unique_ptr<wxEventLoopSource> source_;
    // The actions found at start; only the signals this instance took over
    // are given theirs back.
    std::array<struct sigaction, kSignals.size()> previous_{};
    std::array<bool, kSignals.size()> installed_{};
};
