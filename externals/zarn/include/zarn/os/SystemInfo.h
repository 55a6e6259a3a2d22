#pragma once
// Questions about the process and the operating system.

namespace zarn {

// True when the process runs with administrator rights: here, when its
// effective user is root. There is no split token as under user account
// control, so an ordinary user's process is never elevated.
bool isProcessElevated();

// The Windows version tests (6.minor, service pack 0, or later). The features
// that callers guard with them are those every supported platform has, so on
// this platform they answer true.
bool isWindowsVersionOrGreater(int minorVersion);
bool isWindowsVistaOrGreater();
bool isWindows81OrGreater();

} // namespace zarn
