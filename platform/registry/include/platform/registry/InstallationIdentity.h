#pragma once
// zarn::InstallationIdentity: the process-wide record of this installation,
// read once per run from the current user's registry: a random UUID under the
// maker's key and one under the program's own, the run count, and the tag and
// metrics address an installer may have left (the user's key first, then the
// same key of the read-only machine root).

#include <cstdint>
#include <string>

#include "platform/registry/InstallIdentifier.h"
#include "zarn/base/String.h"

namespace zarn {

class InstallationIdentity {
public:
    // The record of the process: read on the first call, the same afterwards.
    static const InstallationIdentity& instance();

    // "Software\ZARN" and "Software\ZARN\VanticStudio\InstallIdentifier".
    static String makerKeyPath();
    static String installationKeyPath();

    // Fills the record. A registry failure ends the reading: what was read
    // stays, the rest stays empty or zero, and nothing is thrown.
    void read();

    bool isRead = false;
    IdentifierRecord user;
    IdentifierRecord installation;
    String tag;
    std::string metricsUrl;
    int32_t runCount = 0;
};

} // namespace zarn
