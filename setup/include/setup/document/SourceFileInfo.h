#pragma once
// Where a graphic came from: the file it was made of, shown in full while its
// folder is still there and as the bare file name once the folder has gone.

#include "zarn/base/String.h"

// The path unchanged when its folder exists, else only its file name.
zarn::String sourceFileDisplayPath(const zarn::String& path);

struct SourceFileInfo {
    zarn::String path;
    zarn::String fileName;
    zarn::String displayPath;
    bool exists = false;

    // Reads the other fields again from the path and the file system.
    void refresh();
    void setPath(const zarn::String& newPath);
};
