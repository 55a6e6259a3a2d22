#pragma once
// The CAN receive side of a setup against its display: repairs the multiplex
// position of receive sources, reports sources whose bits lie outside their
// message, identifiers outside the ranges the regulations allow on the
// display that has them, and CAN FD ports whose data bit rate is below their
// bit rate.

#include <setup/checks/SetupCheckAlgorithm.h>

class Channel;
class SetupCheckModel;
class SetupModel;

namespace can {

class SetupCheckCan final : public SetupCheckAlgorithm {
public:
    SetupCheckCan(SetupCheckModel& model, SetupModel* setup);

    void run() override;

    // Registers the class as the model's CAN check.
    static void registerCheck();

    void checkSource(Channel& source);
    void checkPort(int index);

private:
    SetupCheckModel& model_;
    SetupModel* setup_;
};

} // namespace can
