#include "AppGlobals.h"

#include "platform/registry/InstallationIdentity.h"

#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"

bool helpGenerationMode = false;
bool startedAsComServer = false;
zarn::String shutdownCheckPath;

zarn::String installFolder()
{
    return installFolder(zarn::getProgramFilesPath());
}

zarn::String installFolder(const zarn::String& programFiles)
{
    const zarn::String maker = zarn::joinPath(programFiles, u"ZARN");
    const zarn::String current = zarn::joinPath(maker, u"VanticStudio2");
    return zarn::directoryExists(current) ? current : zarn::joinPath(maker, u"Vantic Studio");
}

const zarn::InstallationIdentity& installationIdentity()
{
    return zarn::InstallationIdentity::instance();
}
