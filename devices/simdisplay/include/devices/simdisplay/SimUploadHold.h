#pragma once
// Holds a simulated display's reader once the data of an upload begins to
// arrive (or once the task waits for the display after it, or once a request
// came), until the test lets it go, so that a transfer is caught in hand.
// The hold gives up by itself after a long while, so that nothing hangs.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "devices/simdisplay/SimDisplay.h"

namespace Display::simdisplay {

class SimUploadHold {
public:
    // Takes the display's input callback; the hold must outlive the display's
    // link or be released (and the callback cleared) before it goes.
    void arm(SimDisplay& display, uint8_t uploadCode)
    {
        armWhen(display, [&display, uploadCode] {
            const auto uploads = display.uploads();
            return !uploads.empty() && uploads.back().code == uploadCode && uploads.back().received != 0;
        });
    }
    // Holds the answer to the first device-information request after an
    // upload: the task is then waiting for the display to come back.
    void armAtReadyWait(SimDisplay& display)
    {
        armWhen(display, [&display] {
            const auto requests = display.requests();
            return !display.uploads().empty() && !requests.empty() && requests.back()[0] == kDeviceInfoCode;
        });
    }
    // Holds the answer to the first request with this code: the task then
    // waits for a display that does not answer.
    void armAtRequest(SimDisplay& display, uint8_t requestCode)
    {
        armWhen(display, [&display, requestCode] {
            const auto requests = display.requests();
            return !requests.empty() && requests.back()[0] == requestCode;
        });
    }
    bool reached() const { return holding_.load(); }
    void release()
    {
        {
            std::lock_guard guard(lock_);
            released_ = true;
        }
        wake_.notify_all();
    }
    ~SimUploadHold() { release(); }

private:
    static constexpr uint8_t kDeviceInfoCode = 14;

    template <typename Reached>
    void armWhen(SimDisplay& display, Reached reachedNow)
    {
        display.setOnInput([this, reachedNow](uint64_t) {
            if (holding_.load() || !reachedNow())
                return;
            holding_.store(true);
            std::unique_lock lock(lock_);
            wake_.wait_for(lock, std::chrono::seconds(20), [this] { return released_; });
        });
    }

    std::atomic<bool> holding_{false};
    std::mutex lock_;
    std::condition_variable wake_;
    bool released_ = false;
};

} // namespace Display::simdisplay
