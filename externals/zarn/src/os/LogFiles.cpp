#include "zarn/os/LogFiles.h"
#include "zarn/base/SystemPath.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>

#include "zarn/os/Files.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"

namespace zarn::logging {

String makeLogFileName() { return makeLogFileName(roamingSubfolder(u"log")); }

String makeLogFileName(const String& folder)
{
    createDirectories(folder);
    while (true) {
        // The mask keeps five bits: 32 possible numbers from 0 to 10000.
        const int r = std::rand() & 0x2710;
        const std::time_t now = std::time(nullptr);
        std::tm utc{};
        gmtime_r(&now, &utc);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &utc);
        const String path = joinPath(folder, String(std::string(stamp) + "-" + std::to_string(r) + ".log"));
        const int fd = ::open(checkedSystemPath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // Any other failure (no folder, no rights) is the log file's to report when it opens.
        if (errno != EEXIST)
            return path;
    }
}

} // namespace zarn::logging
