#pragma once
// ZIN definition files for tests, and an installation of them for the code
// that asks whether an identity's definition is installed.

#include <string>

#include "zarn/base/String.h"

namespace zarncom::testing {

// Writes a V3.34 ZIN file of that ECU name and version; note changes only its bytes.
void writeTestZin(const zarn::String& path, const std::string& name, const std::string& version,
                  const std::string& note = {});

// Points the user's configuration and data folders (XDG_CONFIG_HOME,
// XDG_DATA_HOME) below folder and installs a ZIN file of that name and
// version there through the process's installation handler, which must not
// have been made yet. The folders stay set for the rest of the process.
void installTestDefinition(const zarn::String& folder, const std::string& name, const std::string& version);

} // namespace zarncom::testing
