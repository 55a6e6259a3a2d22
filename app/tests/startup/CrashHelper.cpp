// Installs the crash handler and crashes in the way its arguments ask:
//   app_crash_helper <report folder> <log file> segv|abort|terminate|overflow|logger

#include <sys/mman.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "startup/CrashHandler.h"
#include "zarn/base/Logger.h"

namespace {

// A real fault on a page that may not be touched; a null pointer would be
// caught by the undefined-behaviour sanitizer before it faults.
void faultOnAGuardPage()
{
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED)
        std::abort();
    *static_cast<volatile int*>(page) = 1;
}

// A sink that crashes while the logger holds its lock.
class CrashingPolicy : public zarn::logging::LoggerPolicy {
public:
    void write(const std::string&) override { faultOnAGuardPage(); }
    void flush() override {}
};

// Called through a pointer the compiler cannot see through, so that the
// recursion is neither flagged nor turned into a loop.
int (*volatile g_crashHelperNext)(int);

int recurse(int depth)
{
    volatile char pad[1024];
    pad[0] = static_cast<char>(depth);
    return g_crashHelperNext(depth + 1) + pad[0];
}

[[noreturn]] void throwsOut()
{
    throw std::runtime_error("boom from the helper");
}

// An exception that leaves a noexcept function ends in std::terminate.
void throwThrough() noexcept
{
    throwsOut();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <report folder> <log file> <mode>\n", argv[0]);
        return 2;
    }
    zarn::String why;
    if (!CrashHandler::install(zarn::fromUtf8(argv[1]), u"Vantic Studio", u"1.2.3 build 4", &why)) {
        std::fprintf(stderr, "install: %s\n", zarn::toUtf8(why).c_str());
        return 3;
    }
    CrashHandler::addFile(zarn::fromUtf8(argv[2]), u"Log File");
    const std::string mode = argv[3];
    if (mode == "segv") {
        faultOnAGuardPage();
    } else if (mode == "abort") {
        std::abort();
    } else if (mode == "terminate") {
        throwThrough();
    } else if (mode == "overflow") {
        g_crashHelperNext = recurse;
        return recurse(0);
    } else if (mode == "logger") {
        zarn::logging::setLogger(std::make_unique<zarn::logging::Logger>(std::make_unique<CrashingPolicy>(), 1, 0));
        zarn::logging::error("this line crashes inside the logger");
    } else if (mode == "uninstalled") {
        CrashHandler::uninstall();
        std::abort();
    }
    return 4;
}
