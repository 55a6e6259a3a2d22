#include "qmr/channels/LogSensorInfo.h"

namespace qmr {

LogSensorInfo::LogSensorInfo() = default;

LogSensorInfo::LogSensorInfo(const LogSensorInfo& other) = default;

LogSensorInfo::~LogSensorInfo() = default;

zarn::RCPtr<LogSensorInfo> LogSensorInfo::clone() const { return zarn::RCPtr<LogSensorInfo>(new LogSensorInfo(*this)); }

} // namespace qmr
