#include "zarn/os/LogFiles.h"

#include <cstdlib>
#include <ctime>
#include <string>

#include "zarn/os/Files.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"

namespace zarn::logging {

String makeLogFileName()
{
    const String folder = roamingSubfolder(u"log");
    while (true) {
        // The mask keeps five bits: 32 possible numbers from 0 to 10000.
        const int r = std::rand() & 0x2710;
        const std::time_t now = std::time(nullptr);
        std::tm utc{};
        gmtime_r(&now, &utc);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &utc);
        const String path = joinPath(folder, String(std::string(stamp) + "-" + std::to_string(r) + ".log"));
        if (!pathExists(path))
            return path;
    }
}

} // namespace zarn::logging
