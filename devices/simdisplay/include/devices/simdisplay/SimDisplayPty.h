#pragma once
// SimDisplayPty: a simulated display at the far end of a pseudo-terminal
// pair. The driver side opens slavePath() as a serial line; the display's
// thread reads the master side, feeds its SimDisplay and writes the answers.

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "devices/simdisplay/SimDisplay.h"

namespace Display::simdisplay {

class SimDisplayPty {
public:
    explicit SimDisplayPty(std::shared_ptr<SimDisplay> display);
    ~SimDisplayPty();
    SimDisplayPty(const SimDisplayPty&) = delete;
    SimDisplayPty& operator=(const SimDisplayPty&) = delete;

    // Opens the pair in raw mode and starts the thread; throws std::runtime_error.
    void start();
    void stop();

    const std::string& slavePath() const noexcept { return slavePath_; }
    SimDisplay& display() const noexcept { return *display_; }

private:
    void run();

    std::shared_ptr<SimDisplay> display_;
    int master_ = -1;
    // Held open so that the line stays up between the driver's opens.
    int slave_ = -1;
    std::string slavePath_;
    std::atomic<bool> running_{false};
    std::thread thread_;
};

} // namespace Display::simdisplay
