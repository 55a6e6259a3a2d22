#include "qmr/sources/LogDataSourceHost.h"

#include "qmr/sources/LogDataLapInfo.h"

namespace qmr {

LogDataSourceHost::~LogDataSourceHost() = default;

LogDataLapInfo::LogDataLapInfo() = default;

LogDataLapInfo::~LogDataLapInfo() = default;

} // namespace qmr
