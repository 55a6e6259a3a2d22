#pragma once
// The kind of a log file, told from its first 64 bytes and, for a store
// container, from the equipment item the store holds: which data source
// opens it.

#include <cstdint>
#include <string>

#include "opalite/Session.h"
#include "zarn/base/String.h"

namespace qmr {

enum LogFileType : uint32_t {
    Unrecognised = 0,
    StfLog = 2,
    StfLogOvk = 3,
    CompoundFile = 4,
    ITLog = 5,
    CompoundOvk = 9,
    CompoundDorvel = 11,
    StfNoData = 14,
    StfNoDataOvk = 15,
};

// The 32 upper-case hexadecimal digits that mark files made for the partner
// firm's application (a setting; the built-in value serves until one is given).
std::string partnerApplicationId();
void setPartnerApplicationId(const std::string& id);

// Stream errors (a path that cannot be opened, a file shorter than 64 bytes)
// pass to the caller, naming the file.
LogFileType logFileType(const zarn::String& path);
LogFileType sniffLogFileType(const zarn::String& path);
// The store analysis alone: 0, 2, 3, 14 or 15.
LogFileType sessionLogFileType(const Opalite5::LegacySession& session);
LogFileType sessionLogFileType(OP5_SESSION session);

} // namespace qmr
