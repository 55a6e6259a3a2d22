/*
 * Each call opens the version key afresh and lets it go on return; a stored version that cannot be
 * read comes back empty, as if none existed.
 */
#include "platform/ProgramPlatform.h"

#include "platform/AppVersionKey.h"
#include "platform/desktop/DesktopAppearance.h"

zarn::String ProgramPlatform::storedVersion()
{
    AppVersionKey key;
    return key.open() ? key.current() : zarn::String();
}

void ProgramPlatform::storeVersion(const zarn::String& version)
{
    AppVersionKey key;
    if (key.open())
        key.setCurrent(version);
}

std::unique_ptr<zarn::DesktopAppearance> ProgramPlatform::makeDesktopAppearance()
{
    return zarn::makeGtkDesktopAppearance();
}
