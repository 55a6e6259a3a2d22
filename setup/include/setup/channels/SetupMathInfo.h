#pragma once
// The maths symbol table of a setup for the channel editor's script check:
// the setup's channels with their units, the setup-maths constants and
// functions. A snapshot made once, when the provider is made: channels added
// or renamed later need a new provider.

#include "qmr/grammar/MathInfo.h"
#include "zarn/base/GuardedObject.h"

#include <memory>
#include <vector>

class Setup;

class SetupMathInfo final : public qmr::MathInfoProvider {
public:
    // A setup that has gone gives constants and functions but no channels.
    explicit SetupMathInfo(std::weak_ptr<Setup> setup);
    ~SetupMathInfo() override;
    SetupMathInfo(const SetupMathInfo&) = delete;
    SetupMathInfo& operator=(const SetupMathInfo&) = delete;

    qmr::MathInfoRef& getMathInfo(qmr::MathInfoRef& out) const override;
    // A setup holds no log files.
    void collectLogFiles(std::vector<qmr::LogFile*>& files) override;
    zarn::GuardedObject& guardedObject() override { return guard_; }

private:
    void build();

    // Never keeps the setup alive.
    std::weak_ptr<Setup> setup_;
    qmr::MathInfoRef info_;
    zarn::GuardedObject guard_;
};
