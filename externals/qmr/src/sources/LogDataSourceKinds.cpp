// The one place that knows which data source reads which kind of log file.

#include "qmr/sources/LogDataSourceITLog.h"
#include "qmr/sources/LogDataSourceStf.h"
#include "qmr/sources/LogFileImpl.h"

namespace qmr {

// Each kind of log a source reads has its one line here.
LogDataSource::Ptr makeLogDataSource(LogFileType type, LogDataSourceHost* host)
{
    switch (type) {
    case LogFileType::StfLog:
    case LogFileType::StfLogOvk:
        return LogDataSource::Ptr(new LogDataSourceStf(host));
    case LogFileType::ITLog:
        return LogDataSource::Ptr(new LogDataSourceITLog(host));
    default:
        return {};
    }
}

} // namespace qmr
