#pragma once
// One row of the file list, the request that asks for a listing, and the kinds
// of the list's columns. Entries are made on the listing thread with what the
// folder's listing gives; everything that costs a file-system or desktop call
// more is filled on first use, on the GUI thread.

#include <cstdint>
#include <string>

#include "zarn/base/String.h"
#include "zarn/gui/wx/icons/IconSourceRef.h"
#include "zarn/os/Pidl.h"

namespace zarn::gui::wx {

// What the list shows of an item's file-system entry.
struct FileListFileData {
    uint32_t attributes = 0;  // fileattr bits: 0x10 directory, 0x01 read-only
    uint64_t size = 0;
    // File times (100 ns since 1601-01-01 UTC); 0 when the file system keeps none.
    uint64_t created = 0;
    uint64_t written = 0;
    uint64_t accessed = 0;
};

class FileListEntry {
public:
    // The name shown in the folder.
    String name;
    // The item's absolute list; its last item holds the entry's name as the
    // folder gives it, byte for byte.
    Pidl absolute;
    int32_t unused = -1;
    // Empty until first asked for (GUI thread).
    IconSourceRef icon;
    // Empty until first asked for.
    String sortKey;
    // The item's full path as text.
    String path;
    // Empty until first asked for (GUI thread).
    String typeName;
    FileListFileData fileData;
    // The path as the system's calls take it: names that are no UTF-8 reach
    // their files only this way.
    std::string systemPath;

    // Reads the file data unless it is there already (a size of 0 counts as
    // not there, so such entries look again); false when the entry cannot be
    // read.
    bool fillFileData();
    bool isDirectory();
    // The sort key: the name lower-cased, a tab in front for folders, so that
    // folders sort before files.
    const String& sortKeyOf();
};

// Reads what the list shows of the entry at a system path; the birth time
// only where the file system keeps one. False when the path names nothing.
bool readFileListData(const std::string& systemPath, FileListFileData& data);

// The system path of an item of the shell namespace; empty for places without
// one (the root) and for lists that name no place.
std::string fileListSystemPath(const Pidl& absolute);

struct FileListRequest {
    // The folder to list; null lists the root of the namespace.
    Pidl folder;
    // Patterns separated by ';', matched against file names.
    String filter;
    bool includeFolders = false;
    bool excludeFiles = false;
    int id = -1;
};

// The kind of a column; any other value is an empty column.
enum class FileListColumn : int {
    Name = 0,
    Size = 1,
    Type = 2,
    DateModified = 3,
    DateCreated = 4,
    LastAccess = 5,
};

// The column tag the list grid gives a column of the kind: 2 for Size, else 0.
int fileListColumnTag(FileListColumn kind);
// The order a column takes at its first header click: descending (2) for Size
// and the dates shown, ascending (1) for the others.
int fileListInitialSortOrder(FileListColumn kind);

} // namespace zarn::gui::wx
