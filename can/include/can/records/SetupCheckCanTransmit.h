#pragma once
// The CAN transmit messages of a setup: completes each signal's data
// layout (type, position, multiplier, offset), and reports signals that end past their message's length
// or have no input channel.

#include <setup/checks/SetupCheckAlgorithm.h>

#include <cstdint>

class SetupCheckModel;

namespace can {

class CanTransmitMsg;

class SetupCheckCanTransmit final : public SetupCheckAlgorithm {
public:
    explicit SetupCheckCanTransmit(SetupCheckModel& model);

    void run() override;

    // Registers the class as the model's CAN transmit check.
    static void registerCheck();

    void checkMessage(const CanTransmitMsg& message);
    void checkSignal(const CanTransmitMsg& message, uint16_t index);

private:
    SetupCheckModel& model_;
};

} // namespace can
