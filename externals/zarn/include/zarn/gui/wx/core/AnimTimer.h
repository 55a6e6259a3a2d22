#pragma once
// The process-wide animation timer: one tick signal on the GUI thread at a
// steady rate, which drives periodic repaints, polls and the delivery of
// background results.

#include <memory>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"

class wxTimer;

namespace zarn::gui::wx {

class AnimTimer : public GuardedObject {
public:
    static constexpr int kIntervalMs = 40;

    // Made on first use (GUI thread); the timer runs while the application does.
    static GuardedPtr<AnimTimer> instance();
    // At application exit, before the toolkit shuts down; handles read empty after.
    static void destroyInstance();

    ~AnimTimer() override;
    AnimTimer(const AnimTimer&) = delete;
    AnimTimer& operator=(const AnimTimer&) = delete;

    // Emitted on the GUI thread at every tick.
    const Signal<>& tick() const noexcept { return tick_; }
    // Emits one tick now, as the timer does.
    void fire() { tick_.emit(); }
    bool isRunning() const;

private:
    AnimTimer();

    Signal<> tick_;
    std::unique_ptr<wxTimer> timer_;
};

} // namespace zarn::gui::wx
