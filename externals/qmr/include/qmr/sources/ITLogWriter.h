#pragma once
// qmr::ITLogWriter: the export of an ITLog file: the chosen channels of the
// records in a time range, into a new ITLog file of the same byte order,
// version, header word and trailer. The two time channels are always
// written, "TimeLow" first when neither was chosen.
//
// The new file is written beside the target and moved over it only when
// complete, so a failed or stopped export leaves the old target as it was;
// the file being read is refused as the target, by any path or link.

#include <atomic>
#include <cstdint>
#include <vector>

#include "qmr/sources/LogDataSource.h"

namespace qmr {

class ITLogReader;

class ITLogWriter {
public:
    ITLogWriter(ITLogReader& reader, const LogDataSource::ExportRequest& request,
                const LogDataSource::ExportProgress& progress, std::atomic<uint8_t>& keepGoing);

    // True when every record was seen with keepGoing still set. Throws
    // zarn::Exception when the target is the file being read, and the
    // streams' and the replacement's errors.
    bool run();

    // The file channel indices written, in order.
    static std::vector<uint16_t> selection(const ITLogReader& reader, const std::vector<zarn::String>& names);

private:
    ITLogReader& reader_;
    const LogDataSource::ExportRequest& request_;
    const LogDataSource::ExportProgress& progress_;
    std::atomic<uint8_t>& keepGoing_;
};

} // namespace qmr
