#include "HelpGeneration.h"

#include <cstdlib>

#include "InstanceLock.h"
#include "zarn/base/Format.h"
#include "zarn/os/Files.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"
#include "zarn/text/NumberText.h"

namespace helpgen {

zarn::String mutexPath()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const zarn::String folder = runtime != nullptr && *runtime != '\0' ? zarn::fromUtf8(runtime) : zarn::getTempPath();
    return zarn::joinPath(folder, zarn::String(kSwitchName) + u".lock");
}

bool requestedByEnvironment()
{
    return requestedByEnvironment(mutexPath(), "ZARN_HELPGEN_AUTOMATED");
}

bool requestedByEnvironment(const zarn::String& mutexFile, const char* variable)
{
    if (InstanceLock::heldElsewhere(mutexFile))
        return true;
    const char* value = std::getenv(variable);
    if (value == nullptr)
        return false;
    bool ok = false;
    const bool on = zarn::stringToBool(zarn::fromUtf8(value), &ok);
    return ok && on;
}

zarn::String redirectUserFolders(const zarn::String& userFolder)
{
    if (!zarn::directoryExists(userFolder))
        return zarn::translate(u"Helpgen: Fake user folder does not exist, it must be created by administrator with "
                               u"full read/write permissions\n");
    zarn::roamingOverride() = zarn::joinPath(userFolder, u".config");
    zarn::documentsOverride() = zarn::joinPath(userFolder, u"Documents");
    return {};
}

} // namespace helpgen
