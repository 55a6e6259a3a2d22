#pragma once
// Where a child process stands; values 6 and above are final.

#include <cstdint>

namespace zarn {

enum class ProcessStatus : int {
    Idle = 0,
    Starting = 1,
    Running = 2,
    Closing = 3,
    Terminating = 4,
    FailedToStart = 6,
    Closed = 7,
    Terminated = 8,
    Crashed = 9,
    Exited = 10,
};

// The exit code a child ended by kill reports.
inline constexpr uint32_t kProcessKilledExitCode = 64206;
// Exit codes from here to kCrashedExitCodeLast report a crash.
inline constexpr uint32_t kCrashedExitCodeFirst = 0x80000000u;
inline constexpr uint32_t kCrashedExitCodeLast = 0xCFFFFFFFu;
// A child killed by signal n reports this plus n, inside the crash range.
inline constexpr uint32_t kSignalExitCodeBase = 0xC0DE0000u;
// The highest signal number the system has (its last real-time signal).
inline constexpr uint32_t kLastSignal = 64;

// The signal that ended a child reporting exitCode; 0 when no signal did.
inline constexpr int signalOfExitCode(uint32_t exitCode) noexcept
{
    return exitCode > kSignalExitCodeBase && exitCode <= kSignalExitCodeBase + kLastSignal
               ? static_cast<int>(exitCode - kSignalExitCodeBase)
               : 0;
}

inline constexpr bool isFinalProcessStatus(ProcessStatus status) noexcept
{
    return static_cast<int>(status) >= static_cast<int>(ProcessStatus::FailedToStart);
}

// The final status of a child that ended with exitCode while in status.
inline constexpr ProcessStatus finalProcessStatus(ProcessStatus status, uint32_t exitCode) noexcept
{
    if (status == ProcessStatus::Terminating)
        return ProcessStatus::Terminated;
    if (status == ProcessStatus::Closing)
        return ProcessStatus::Closed;
    if (exitCode >= kCrashedExitCodeFirst && exitCode <= kCrashedExitCodeLast)
        return ProcessStatus::Crashed;
    return ProcessStatus::Exited;
}

} // namespace zarn
