#pragma once
// A stand-in for the system's processes: spawn hands out pipes whose other
// ends the test holds, and a child ends when the test says so (or when it is
// sent a signal that ends it).

#include <fcntl.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/os/ProcessSystem.h"

namespace zarn::testing {

class FakeProcessSystem : public ProcessSystem {
public:
    struct Child {
        std::vector<std::string> argv;
        bool mergeStdErr = false;
        UniqueFd output;   // the child's standard output, write end
        UniqueFd error;    // its standard error, write end (empty when merged)
        UniqueFd ended;    // written when it ends; the process's pidfd reads it
        std::optional<ChildEnd> end;
        std::vector<int> signals;
    };
    struct Detached {
        std::vector<std::string> argv;
        std::string workingFolder;
    };

    // The next spawn fails with this Windows error code (0: it succeeds).
    uint32_t failNextSpawn = 0;
    // Signals that end a child at once, as their default action would.
    bool signalsEnd = true;

    ChildHandles spawn(const std::vector<std::string>& argv, bool mergeStdErr) override
    {
        if (const uint32_t code = std::exchange(failNextSpawn, 0))
            throw WinApiException(translate(u"Could not start \"%0\"").arg(fromUtf8(argv.empty() ? std::string() : argv.front())), code);
        auto child = std::make_unique<Child>();
        child->argv = argv;
        child->mergeStdErr = mergeStdErr;
        ChildHandles handles;
        handles.pid = nextPid_++;
        int out[2];
        if (::pipe2(out, O_CLOEXEC | O_NONBLOCK) != 0)
            throw WinApiException::fileError(translate(u"Could not make a pipe to the child program"), errno);
        handles.output.reset(out[0]);
        child->output.reset(out[1]);
        if (!mergeStdErr) {
            int err[2];
            if (::pipe2(err, O_CLOEXEC | O_NONBLOCK) != 0)
                throw WinApiException::fileError(translate(u"Could not make a pipe to the child program"), errno);
            handles.error.reset(err[0]);
            child->error.reset(err[1]);
        }
        const int event = ::eventfd(0, EFD_CLOEXEC);
        handles.pidfd.reset(event);
        child->ended.reset(::dup(event));
        children.push_back(std::move(child));
        return handles;
    }

    void spawnDetached(const std::vector<std::string>& argv, const std::string& workingFolder) override
    {
        if (const uint32_t code = std::exchange(failNextSpawn, 0))
            throw WinApiException(translate(u"Could not start \"%0\"").arg(fromUtf8(argv.empty() ? std::string() : argv.front())), code);
        detached.push_back(Detached{argv, workingFolder});
    }

    void sendSignal(const ChildHandles& handles, int signal) override
    {
        Child& child = childOf(handles);
        child.signals.push_back(signal);
        if (signalsEnd && !child.end)
            end(child, ChildEnd{ChildEnd::Kind::Signalled, signal});
    }

    ChildEnd reap(const ChildHandles& handles) override
    {
        Child& child = childOf(handles);
        ++reaped;
        return child.end.value_or(ChildEnd{});
    }

    // The most recent child.
    Child& last() { return *children.back(); }

    void write(Child& child, std::string_view text, bool toError = false)
    {
        const UniqueFd& fd = toError ? child.error : child.output;
        [[maybe_unused]] const ssize_t n = ::write(fd.get(), text.data(), text.size());
    }
    // The child ends: its pipes close and its pidfd turns readable.
    void end(Child& child, ChildEnd how)
    {
        child.end = how;
        child.output.reset();
        child.error.reset();
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(child.ended.get(), &one, sizeof one);
    }

    std::vector<std::unique_ptr<Child>> children;
    std::vector<Detached> detached;
    int reaped = 0;

private:
    Child& childOf(const ChildHandles& handles)
    {
        return *children.at(static_cast<std::size_t>(handles.pid - kFirstPid));
    }

    static constexpr pid_t kFirstPid = 1000;
    pid_t nextPid_ = kFirstPid;
};

} // namespace zarn::testing
