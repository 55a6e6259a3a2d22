#pragma once
// Questions about the process and the operating system.

#include <map>
#include <string>
#include <string_view>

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

// The assignments of an os-release file by name, values unquoted and
// unescaped (UTF-8). Comments, blank lines and lines that are no valid
// assignment are passed over; a later assignment of a name wins.
using OsRelease = std::map<std::string, std::string, std::less<>>;
OsRelease parseOsRelease(std::string_view text);

// /etc/os-release, else /usr/lib/os-release; empty when neither is readable.
OsRelease readOsRelease();
OsRelease readOsRelease(const std::string& path, const std::string& fallbackPath);

// The running system, from uname and os-release; read without starting a
// process, so it is cheap enough for the start-up log.
struct OperatingSystemInfo {
    std::string idName;   // the kernel's name, e.g. "Linux"
    int major = 0;        // leading numbers of the kernel release
    int minor = 0;
    int micro = 0;
    std::string kernel;   // "<name> <release> <machine>"
    std::string prettyName; // the distribution's PRETTY_NAME (or NAME VERSION); may be empty
    // The distribution, a comma and the kernel; the kernel alone when the
    // distribution is unknown.
    std::string description() const;
};
OperatingSystemInfo operatingSystemInfo();

} // namespace zarn
