/*
 * Reads what the file list shows of an item from the file system and keeps it in the item's entry.
 * readFileListData fills the attributes, size and times; an entry calls it when a caller needs
 * them, and derives its folder test and its sort key from the result. The two column functions at
 * the end give the grid plain numbers for alignment and for the first sort order.
 */
#include "zarn/gui/wx/files/FileListEntry.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "zarn/os/Files.h"
#include "zarn/os/Path.h"
#include "zarn/os/ShellNode.h"

namespace zarn::gui::wx {

namespace {

uint64_t fileTimeOf(const struct statx_timestamp& t)
{
    return fileTimeFromUnix(t.tv_sec, t.tv_nsec);
}

} // namespace

bool readFileListData(const std::string& systemPath, FileListFileData& data)
{
    if (systemPath.empty())
        return false;
    // findFileInfo takes text paths and gives the change time where no birth
    // time is kept; the list needs both the raw name and a missing birth time.
    struct statx stx {};
    const unsigned mask = STATX_BASIC_STATS | STATX_BTIME;
    // A dangling link is still an entry of its folder.
    if (::statx(AT_FDCWD, systemPath.c_str(), 0, mask, &stx) != 0 &&
        ::statx(AT_FDCWD, systemPath.c_str(), AT_SYMLINK_NOFOLLOW, mask, &stx) != 0)
        return false;
    const bool directory = S_ISDIR(stx.stx_mode);
    data.attributes = 0;
    if (directory)
        data.attributes |= fileattr::kDirectory;
    // The owner's write bit decides, not whether this process may write.
    if ((stx.stx_mode & S_IWUSR) == 0)
        data.attributes |= fileattr::kReadOnly;
    data.size = directory ? 0 : stx.stx_size;
    // Zero stands for a birth time that the file system did not report.
    data.created = (stx.stx_mask & STATX_BTIME) != 0 ? fileTimeOf(stx.stx_btime) : 0;
    data.written = fileTimeOf(stx.stx_mtime);
    data.accessed = fileTimeOf(stx.stx_atime);
    return true;
}

std::string fileListSystemPath(const Pidl& absolute)
{
    return ShellNode(absolute).systemPath();
}

bool FileListEntry::fillFileData()
{
    // A nonzero size marks data already read; folders and empty files have size 0 and are read
    // afresh.
    if (fileData.size != 0)
        return true;
    return readFileListData(systemPath, fileData);
}

bool FileListEntry::isDirectory()
{
    fillFileData();
    return (fileData.attributes & fileattr::kDirectory) != 0;
}

const String& FileListEntry::sortKeyOf()
{
    if (sortKey.empty()) {
        String key = name;
        key.makeLower();
        // A tab is below every printable character, so the folder "Docs" gets a tab before "docs"
        // and compares below the file "a.txt".
        if (isDirectory())
            key.insert(key.begin(), u'\t');
        sortKey = std::move(key);
    }
    return sortKey;
}

int fileListColumnTag(FileListColumn kind)
{
    return kind == FileListColumn::Size ? 2 : 0;
}

int fileListInitialSortOrder(FileListColumn kind)
{
    switch (kind) {
    case FileListColumn::Size:
    case FileListColumn::DateModified:
    case FileListColumn::DateCreated:
        return 2;
    default:
        return 1;
    }
}

} // namespace zarn::gui::wx
