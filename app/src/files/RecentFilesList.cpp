#include "files/RecentFilesList.h"

#include "settings/RecentFiles.h"
#include "settings/UserSettings.h"
#include "zarn/os/Path.h"

namespace vantic::files {

zarn::String recentFileEntry(const settings::RecentFiles& recent, std::size_t index)
{
    return recent.file(index);
}

void loadRecentFiles(settings::UserSettings& settings)
{
    settings.recentFiles().loadIfExists();
    settings.changed.emit();
}

void setLastSetup(settings::UserSettings& settings, const zarn::String& path)
{
    if (path.empty())
        return;
    settings.setLastFolder(u"last_setup", zarn::directoryExists(path) ? path : zarn::parentPath(path));
}

} // namespace vantic::files
