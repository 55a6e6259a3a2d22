/*
 * Derives what is shown for a source file from its path: the full path while its parent directory
 * exists, otherwise just the file name.
 */
#include <setup/document/SourceFileInfo.h>

#include "zarn/os/Path.h"

zarn::String sourceFileDisplayPath(const zarn::String& path)
{
    if (zarn::directoryExists(zarn::parentPath(path)))
        return path;
    return zarn::fileName(path);
}

// Takes a snapshot, so later changes on disk show only after another call.
void SourceFileInfo::refresh()
{
    exists = zarn::pathExists(path);
    fileName = zarn::fileName(path);
    displayPath = sourceFileDisplayPath(path);
}

void SourceFileInfo::setPath(const zarn::String& newPath)
{
    path = newPath;
    refresh();
}
