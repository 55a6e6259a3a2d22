// Feeds arbitrary bytes, as the desktop's launcher may write them on its
// standard error, to the reason told to the user. The reason is one line:
// no control character reaches it, and what the launcher wrote is cut short.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "zarn/os/Shell.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the exit status (or signal), the rest is written.
    const int status = static_cast<int>(static_cast<int8_t>(data[0]));
    const std::string_view written(reinterpret_cast<const char*>(data + 1), size - 1);
    for (const char* launcher : {"xdg-open", "/opt/setup.run"}) {
        const zarn::String reason = zarn::launcherFailureReason(launcher, status, written);
        if (reason.empty() || reason.size() > 500)
            std::abort();
        for (const char16_t c : reason)
            if (c < u' ' || c == u'\x7f')
                std::abort();
    }
    return 0;
}
