#include "zarn/os/SystemInfo.h"

#include <unistd.h>

namespace zarn {

bool isProcessElevated() { return ::geteuid() == 0; }

bool isWindowsVersionOrGreater(int) { return true; }
bool isWindowsVistaOrGreater() { return isWindowsVersionOrGreater(0); }
bool isWindows81OrGreater() { return isWindowsVersionOrGreater(3); }

} // namespace zarn
