#pragma once
// Keeps the hidden monitor gauges of the global page in step with the
// channels: drops monitor and event gauges whose channel is gone and adds the
// monitor gauge that filters, CAN outputs, performance timers and audio
// controls need. Runs after every structural edit and on the user's re-check.

#include <setup/checks/SetupCheckAlgorithm.h>

#include "zarn/base/RCPtr.h"

class SetupCheckModel;
class SetupGroup;
class SetupItem;

class SetupCheckMonitor final : public SetupCheckAlgorithm {
public:
    explicit SetupCheckMonitor(SetupCheckModel& model);

    void run() override;

    // Registers the class as the model's monitor-gauges check.
    static void registerCheck();

    // The output's sensor is a filter, a CAN output, a performance timer or an audio control.
    static bool needsMonitorGauge(SetupItem& output);
    void checkOutput(const zarn::RCPtr<SetupItem>& output);

private:
    // The global page's gauges as they are: none when the page or its group
    // is missing. The group is made only where a gauge is added.
    zarn::RCPtr<SetupGroup> gauges(bool create) const;

    SetupCheckModel& model_;
};
