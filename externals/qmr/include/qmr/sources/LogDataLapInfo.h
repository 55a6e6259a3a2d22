#pragma once
// qmr::LogDataLapInfo: the laps of a log as its data source published them.
// Counted, so that readers keep the table they took while a new one is built.

#include "zarn/base/RCPtr.h"

namespace qmr {

class LogDataLapInfo : public zarn::thread::RCObjectBase {
public:
    using Ptr = zarn::RCPtr<LogDataLapInfo>;

    LogDataLapInfo();
    ~LogDataLapInfo() override;
};

} // namespace qmr
