#pragma once
// Deletes the CAN receive sources that no output reads any more. Runs once
// after a setup is opened (and after an XML import); each deletion is
// reported as a sticky Warning.

#include <setup/checks/SetupCheckAlgorithm.h>

#include "zarn/base/RCPtr.h"

#include <vector>

class SetupCheckModel;
class SetupItem;
class SetupModel;

class SetupCheckOrphaned final : public SetupCheckAlgorithm {
public:
    SetupCheckOrphaned(SetupCheckModel& model, SetupModel* setup);

    void run() override;

    // Registers the class as the model's orphaned-sources check.
    static void registerCheck();

    // The sources under the first two entries of the store root's external
    // equipment group, in order. Only looks: no group is made.
    std::vector<zarn::RCPtr<SetupItem>> collectCanSources() const;
    // Some item that refers to the source is an output.
    static bool hasOutput(const SetupItem& source);
    void removeIfUnreferenced(const zarn::RCPtr<SetupItem>& source);

private:
    SetupCheckModel& model_;
    SetupModel* setup_;
};
