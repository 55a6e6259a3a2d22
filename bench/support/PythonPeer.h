// A peer written in Python: one interpreter started for the whole run, so
// that its start stays out of every measurement, asked one line at a time.
// The script greets with "ready ..." and answers each command with one line
// whose first word is expected, or "error <why>". Header only: the programs
// that use it link zarn's core for the child process.

#pragma once

#include "BenchSupport.h"

#include "zarn/os/ProcessSystem.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace vantic::bench {

class PythonPeer {
public:
    PythonPeer(const std::string& python, const std::string& script) : script_(script)
    {
        // A peer that dies must fail the run with its words, not end it silently.
        ::signal(SIGPIPE, SIG_IGN);
        require(!python.empty(), "no python3 for the peer " + script);
        child_ = zarn::realProcessSystem().spawn({python, script}, true);
        const std::string greeting = readLine();
        require(greeting.rfind("ready ", 0) == 0, "the peer " + script + " did not start: " + greeting);
        version_ = greeting.substr(6);
    }
    ~PythonPeer()
    {
        // End of input ends the script.
        child_.input.reset();
        zarn::realProcessSystem().reap(child_);
    }
    PythonPeer(const PythonPeer&) = delete;
    PythonPeer& operator=(const PythonPeer&) = delete;

    // What the greeting said after "ready".
    const std::string& version() const noexcept { return version_; }

    // The answer to the command without its first word, which must be expected.
    std::string ask(const std::string& command, const std::string& expected)
    {
        const std::string line = command + "\n";
        size_t done = 0;
        while (done < line.size()) {
            const ssize_t n = ::write(child_.input.get(), line.data() + done, line.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            require(n > 0, "the peer " + script_ + " takes no more commands: " + std::strerror(errno) + "; " +
                               pending_);
            done += size_t(n);
        }
        const std::string reply = readLine();
        require(reply.rfind(expected + " ", 0) == 0,
                "the peer " + script_ + " failed \"" + command.substr(0, 80) + "\": " + reply);
        return reply.substr(expected.size() + 1);
    }

private:
    std::string readLine()
    {
        for (;;) {
            const size_t end = pending_.find('\n');
            if (end != std::string::npos) {
                std::string line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                return line;
            }
            pollfd ready{child_.output.get(), POLLIN, 0};
            const int polled = ::poll(&ready, 1, 300'000);
            if (polled < 0 && errno == EINTR)
                continue;
            require(polled > 0, "the peer " + script_ + " gave no answer within 5 minutes");
            char chunk[65536];
            const ssize_t n = ::read(child_.output.get(), chunk, sizeof chunk);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            require(n > 0, "the peer " + script_ + " ended: " + (pending_.empty() ? std::string("it wrote nothing") : pending_));
            pending_.append(chunk, size_t(n));
        }
    }

    std::string script_;
    std::string version_;
    zarn::ChildHandles child_;
    std::string pending_;
};

} // namespace vantic::bench
