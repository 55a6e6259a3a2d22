#pragma once
// The network ports' error lines in the program log: a failed host lookup
// with its code, and a free text. Error lines, so the sink is flushed.

#include "zarn/base/Logger.h"

namespace zarn::logging {

inline void logResolveError(int code)
{
    if (Logger* logger = getLogger())
        logger->error("getaddrinfo failed with error: ", code);
}

inline void logPortError(const String& text)
{
    if (Logger* logger = getLogger())
        logger->error(text);
}

} // namespace zarn::logging
