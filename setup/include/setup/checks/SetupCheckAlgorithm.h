#pragma once
// One check of the setup checker. The model keeps one instance of each check
// per setup and raises its generation at every run, so that the messages the
// run does not file again can be told apart.

#include <cstdint>

class SetupCheckModel;

class SetupCheckAlgorithm {
public:
    SetupCheckAlgorithm() = default;
    SetupCheckAlgorithm(const SetupCheckAlgorithm&) = delete;
    SetupCheckAlgorithm& operator=(const SetupCheckAlgorithm&) = delete;
    virtual ~SetupCheckAlgorithm();

    // Examines the setup and files its findings; runs inside its bracket.
    virtual void run() = 0;

    uint64_t generation() const noexcept { return generation_; }

private:
    friend class SetupCheckModel;
    uint64_t generation_ = 0;
};

// Files the messages that code outside the checks reports; never checks.
class SetupCheckAlgorithmAdhoc final : public SetupCheckAlgorithm {
public:
    void run() override {}
};

// The checks the model runs by name. Their classes live with the setup's
// panels and register themselves (SetupCheckModel::registerCheck); a check
// that nobody registered is not run.
enum class SetupCheck {
    References,
    Units,
    Logic,
    Gauges,
    Monitor,
    Events,
    Can,
    CanTransmit,
    Orphaned,
    Legacy,
    Predefined,
    Logging,
};
