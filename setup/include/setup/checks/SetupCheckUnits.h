#pragma once
// Reports channels whose displayed units cannot be made from what their
// sensor delivers, and the speed inputs (Speed Input, Odometer, lap timing)
// whose source does not carry a speed. Only reports; changes nothing.

#include <setup/checks/SetupCheckAlgorithm.h>

class Channel;
class SetupCheckModel;

class SetupCheckUnits final : public SetupCheckAlgorithm {
public:
    explicit SetupCheckUnits(SetupCheckModel& model);

    void run() override;

    // Registers the class as the model's units check.
    static void registerCheck();

    // The quantity of the channel's unified channel's display units is "speed";
    // units without a quantity have the one the setup's units table gives them.
    static bool hasSpeedUnits(Channel& channel);

private:
    void checkDisplayUnits(Channel& channel);
    void checkPredefinedInputs();

    SetupCheckModel& model_;
};
