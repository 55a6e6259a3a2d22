#pragma once
// Takes channels that cannot be logged out of the logging setup when a setup
// is opened; each one is reported as a sticky Warning.

#include <setup/checks/SetupCheckAlgorithm.h>

class Channel;
class SetupCheckModel;
class SetupModel;

namespace channels {

class SetupCheckLogging final : public SetupCheckAlgorithm {
public:
    SetupCheckLogging(SetupCheckModel& model, SetupModel* setup);

    void run() override;

    // Registers the class as the model's logging check.
    static void registerCheck();

    void checkChannel(Channel& channel);

private:
    SetupCheckModel& model_;
    SetupModel* setup_;
};

} // namespace channels
