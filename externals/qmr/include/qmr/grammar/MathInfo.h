#pragma once
// qmr::MathInfo: the symbol table that travels with a parse: the channel
// definitions, constants, functions and units a script may name. Its maker
// fills it before handing it out; afterwards it is only read, from any thread.

#include <memory>
#include <vector>

#include "qmr/grammar/ConstMathFunctionModel.h"
#include "qmr/grammar/MathConstant.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"
#include "zarn/units/UnitSystem.h"

namespace qmr {

class LogChannelInfo;
class LogFile;

class MathInfo : public zarn::thread::RCObjectBase {
public:
    // No channels, constants or functions; a fresh default unit system.
    MathInfo();
    ~MathInfo() override;

    std::vector<std::shared_ptr<LogChannelInfo>> channels;
    std::vector<MathConstant> constants;
    zarn::RCPtrConst<ConstMathFunctionModel> functions;
    std::shared_ptr<zarn::units::UnitSystem> units;
};

using MathInfoRef = zarn::RCPtrConst<MathInfo>;

// What owns a symbol table: log files, stf files, logger setups, the setup.
class MathInfoProvider {
public:
    virtual ~MathInfoProvider() = default;
    // Stores a new reference to the current table in out (empty when there
    // is none) and returns it.
    virtual MathInfoRef& getMathInfo(MathInfoRef& out) const = 0;
    // A log file appends itself; every other provider leaves the list alone.
    virtual void collectLogFiles(std::vector<LogFile*>& files) = 0;
    virtual zarn::GuardedObject& guardedObject() = 0;

    // Emitted after the provider's table was replaced, so that editors
    // built over the old one can refresh.
    zarn::Signal<> mathInfoChanged;
};

} // namespace qmr
