/*
 * Serves a simulated display on a pseudo-terminal: clients open the slave path while a thread
 * works the master side. The thread reads input, passes it to SimDisplay::exchange() and queues
 * the answer until the line takes it. start() must succeed before the path is of use, and stop()
 * ends the thread before closing the descriptors it polls.
 */
#include "devices/simdisplay/SimDisplayPty.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace Display::simdisplay {

SimDisplayPty::SimDisplayPty(std::shared_ptr<SimDisplay> display) : display_(std::move(display)) {}

SimDisplayPty::~SimDisplayPty()
{
    stop();
}

void SimDisplayPty::start()
{
    // The slave can be opened only after grantpt() and unlockpt(). If a later step throws, the
    // destructor still closes what was opened.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        throw std::runtime_error(std::string("pseudo-terminal: ") + std::strerror(errno));
    char name[128] = {};
    if (::ptsname_r(master_, name, sizeof name) != 0)
        throw std::runtime_error(std::string("pseudo-terminal name: ") + std::strerror(errno));
    slavePath_ = name;
    // Kept open for the whole run: without an open slave, reads on the master fail once a client
    // has closed its end.
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0)
        throw std::runtime_error(std::string("pseudo-terminal slave: ") + std::strerror(errno));
    // Bytes, not lines: no echo, no translation, no signals.
    termios raw{};
    ::tcgetattr(slave_, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave_, TCSANOW, &raw);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    // Set before the thread starts, or run() could see false and return at once.
    running_ = true;
    thread_ = std::thread([this] { run(); });
}

void SimDisplayPty::stop()
{
    running_ = false;
    if (thread_.joinable())
        thread_.join();
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
    slave_ = master_ = -1;
}

void SimDisplayPty::run()
{
    std::vector<uint8_t> buffer(64 * 1024);
    std::vector<uint8_t> pending;
    uint64_t taken = 0;
    bool closed = false;
    while (running_) {
        const SimFaults faults = display_->faults();
        // Faults are read afresh on each pass, so a stall ends when its limit is raised, while
        // closed stays set for good. Queued answers go out in both states.
        const bool reading = !closed && taken < faults.stallAfterInput;
        pollfd entry{master_, static_cast<short>((reading ? POLLIN : 0) | (pending.empty() ? 0 : POLLOUT)), 0};
        if (::poll(&entry, 1, 20) <= 0)
            continue;
        if ((entry.revents & POLLOUT) != 0 && !pending.empty()) {
            const ssize_t n = ::write(master_, pending.data(), pending.size());
            if (n > 0)
                pending.erase(pending.begin(), pending.begin() + n);
        }
        if (!reading || (entry.revents & POLLIN) == 0)
            continue;
        // Stops the read at the nearer limit: with limits 100 and 5000 and 60 bytes taken, room is
        // 40, so the display sees exactly 100 bytes.
        const uint64_t room = std::min<uint64_t>(buffer.size(), std::min(faults.closeAfterInput, faults.stallAfterInput) - taken);
        const ssize_t n = ::read(master_, buffer.data(), static_cast<size_t>(room));
        if (n <= 0)
            continue;
        taken += static_cast<uint64_t>(n);
        std::vector<uint8_t> answer = display_->exchange(buffer.data(), static_cast<size_t>(n));
        pending.insert(pending.end(), answer.begin(), answer.end());
        // A line cannot be closed from the far end; the display just goes deaf.
        if (taken >= faults.closeAfterInput)
            closed = true;
    }
}

} // namespace Display::simdisplay
