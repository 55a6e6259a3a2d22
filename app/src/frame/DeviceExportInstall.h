#pragma once
// The device tasks reach the setup export and the program's temporary files
// through install points of their own; the program fills them here.

namespace vantic::frame {

// Idempotent; every main frame calls it before its driver controller exists.
void installDeviceSetupExport();

} // namespace vantic::frame
