/*
 * Lists a folder's items on a worker thread and serves them as a flat table of names, sizes,
 * types, dates and icons. Changes of folder, filter or mode, and reports from the folder watcher,
 * end in relist, which submits a request; onListingDone takes the results of the latest request
 * and resets the model. Details such as file data, type names and icons are looked up when first
 * asked for and kept in the entries. Renames and menu commands act on the file system and then
 * list again, so the rows follow what is really there.
 */
#include "zarn/gui/wx/files/FileListModel.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <locale>
#include <sstream>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/files/FileListThread.h"
#include "zarn/gui/wx/files/ShellMenus.h"
#include "zarn/gui/wx/icons/IconSourceBitmaps.h"
#include "zarn/gui/wx/icons/ShellIcons.h"
#include "zarn/os/DirectoryWatcherThread.h"
#include "zarn/os/Files.h"
#include "zarn/os/Path.h"
#include "zarn/os/Shell.h"

namespace zarn::gui::wx {

// State of the listing. The folder, filter and mode describe what is wanted, while entries holds
// the last results taken, which may still belong to the previous folder while a request is under
// way.
class FileListModelPrivate {
public:
    explicit FileListModelPrivate(wxWindow* owner) : owner(owner) {}

    wxWindow* owner;
    int mode = FileListModel::kFiles;
    ShellPath folder;
    String filter;
    FileListThread thread;
    // Number of the latest request; results of earlier ones are not taken.
    int requestId = -1;
    std::unique_ptr<DirectoryWatcherThread> watcher;
    SignalConnection watch;
    // The rows of the model, in the order of the listing; sorting happens in a proxy above.
    FileListThread::Entries entries;
};

namespace {

// The user's own number grouping; the classic one when the environment names
// a locale the system does not have.
const std::locale& userLocale()
{
    // Built once, on first use. std::locale("") throws when the environment names an unknown
    // locale, and the exception must not reach the painting of a cell.
    static const std::locale locale = [] {
        try {
            return std::locale("");
        } catch (const std::exception&) {
            return std::locale::classic();
        }
    }();
    return locale;
}

String sizeText(uint64_t bytes)
{
    std::ostringstream out;
    out.imbue(userLocale());
    // Whole units of 1024 bytes, rounded down: 1536 bytes show as "1 KB" and 1000 bytes as "0 KB".
    out << (bytes >> 10) << " KB";
    return fromUtf8(out.str());
}

String timeText(uint64_t fileTime)
{
    // Zero means that no time is known and leaves the cell blank.
    return fileTime == 0 ? String() : formatFileTime(fileTime);
}

bool entryExists(const std::string& path)
{
    struct stat info {};
    // lstat looks at the link itself, so a dangling link counts as an existing item and its name
    // as taken.
    return ::lstat(path.c_str(), &info) == 0;
}

// Why a rename that the file system refused did not happen.
String refusalReason(const std::string& source, const std::string& target, int error)
{
    // The two states of the disk that explain a refusal best are tested before the error number.
    // They are looked up after the failure and so tell how things stand now.
    if (!entryExists(source))
        return translate(u"the item no longer exists");
    if (entryExists(target))
        return translate(u"an item of that name already exists");
    // No number is known when the shell transfer failed, as it answers only yes or no; the
    // folder's write permission is then tried as a cause.
    if (error == 0) {
        // Keeps the slash: "/home/docs/a.txt" gives "/home/docs/".
        const std::string folder = source.substr(0, source.rfind('/') + 1);
        if (::access(folder.c_str(), W_OK) != 0)
            error = errno;
    }
    if (error != 0)
        return fromUtf8(std::strerror(error));
    return translate(u"the file system refused the change");
}

} // namespace

FileListModel::FileListModel(wxWindow* owner) : d_(std::make_unique<FileListModelPrivate>(owner))
{
    iconCache_.max_load_factor(1.0f);
    iconCache_.rehash(8);
    // Connected before the thread starts, so that no finished listing goes unnoticed.
    d_->thread.done.connect(this, &FileListModel::onListingDone);
    d_->thread.start();
}

FileListModel::~FileListModel()
{
    // The thread first: nothing may list or post while the rest goes.
    d_->thread.stop();
    // The watch is cut before its watcher is destroyed, so no report can ask the stopped thread
    // for a listing.
    d_->watch.disconnect();
    DirectoryWatcherThread::destroy(d_->watcher);
}

// Lists the new folder and moves the watch to it. The old connection is dropped first, as changes
// in the former folder no longer matter. A folder without a file system path is listed but not
// watched.
void FileListModel::setFolder(const ShellPath& folder)
{
    d_->folder = folder;
    relist();
    d_->watch.disconnect();
    d_->watch = SignalConnection();
    const String path = folder.fileSystemPath();
    if (!path.empty())
        d_->watch = DirectoryWatcherThread::watchOneLevel(
            d_->watcher, path, [this](const String&) { relist(); }, this);
}

const ShellPath& FileListModel::folder() const
{
    return d_->folder;
}

void FileListModel::setMode(int mode)
{
    d_->mode = mode;
    relist();
}

int FileListModel::mode() const
{
    return d_->mode;
}

void FileListModel::setFilter(const String& filter)
{
    d_->filter = filter;
    relist();
}

void FileListModel::refresh()
{
    relist();
}

FileListThread& FileListModel::listingThread()
{
    return d_->thread;
}

// Asks for a listing and returns at once; the present entries stay until onListingDone replaces
// them. When calls follow each other quickly, the last id wins.
void FileListModel::relist()
{
    FileListRequest request;
    // An empty folder lists the root, as the root itself does.
    if (!d_->folder.isEmpty() && !d_->folder.isDesktop())
        request.folder = d_->folder.toPidl();
    request.filter = d_->filter;
    // Of the two flags, kFiles sets neither and lists files alone, kFolders sets both and lists
    // folders alone, and any other mode lists both.
    request.includeFolders = d_->mode != kFiles;
    request.excludeFiles = d_->mode == kFolders;
    d_->requestId = d_->thread.submit(std::move(request));
}

// Swaps in the new rows between the two reset notices, so that views let go of their indexes
// before the entries change. Results of an outdated request are left alone and the current entries
// stay.
void FileListModel::onListingDone(int id)
{
    notifyAboutToReset();
    if (id == d_->requestId)
        d_->thread.takeResults(id, d_->entries);
    notifyReset();
}

void FileListModel::setColumns(const std::vector<FileListColumn>& columns)
{
    const int oldCount = static_cast<int>(columns_.size());
    const int newCount = static_cast<int>(columns.size());
    // With an equal count the columns change their kind in place, and no view has to rebuild its
    // columns.
    if (oldCount == newCount) {
        columns_ = columns;
    } else {
        // Emptied before the notice, so that a listener asking for the count finds 0. Going from 4
        // columns to 2 reports 0 to 3 removed and then 0 to 1 inserted.
        columns_.clear();
        if (oldCount > 0)
            notifyColumnsRemoved(ModelIndex::invalid(), 0, oldCount - 1);
        columns_ = columns;
        if (newCount > 0)
            notifyColumnsInserted(ModelIndex::invalid(), 0, newCount - 1);
    }
    notifySelectionReset();
}

String FileListModel::columnName(int column) const
{
    if (column < 0 || column >= static_cast<int>(columns_.size()))
        return {};
    switch (columns_[static_cast<std::size_t>(column)]) {
    case FileListColumn::Name: return translate(u"Name");
    case FileListColumn::Size: return translate(u"Size");
    case FileListColumn::Type: return translate(u"Type");
    case FileListColumn::DateModified: return translate(u"Date Modified");
    case FileListColumn::DateCreated: return translate(u"Date Created");
    default: return {};
    }
}

int FileListModel::rowCount(const ModelIndex& parent) const
{
    // A flat list: rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(d_->entries.size());
}

int FileListModel::columnCount(const ModelIndex&) const
{
    return static_cast<int>(columns_.size());
}

String FileListModel::columnHeaderText(int column, const ModelIndex&) const
{
    return columnName(column);
}

ModelFlags FileListModel::flags(const ModelIndex&) const
{
    return ModelFlag::Enabled | ModelFlag::Editable;
}

// The bounds check that the other row lookups rely on; -1 and rows past the end give null. The
// pointer must not be kept across a new listing, which replaces the entries.
FileListEntry* FileListModel::entry(int row) const
{
    if (row < 0 || row >= static_cast<int>(d_->entries.size()))
        return nullptr;
    return d_->entries[static_cast<std::size_t>(row)].get();
}

String FileListModel::text(const ModelIndex& index, int role) const
{
    FileListEntry* item = entry(index.row());
    if (item == nullptr || index.column() >= static_cast<int>(columns_.size()))
        return {};
    switch (columns_[static_cast<std::size_t>(index.column())]) {
    case FileListColumn::Name:
        if (role == kDisplayRole)
            return item->name;
        if (role == kToolTipRole)
            return item->path;
        // The editor starts from the editing name, which is asked of the path and need not equal
        // the name displayed.
        if (role == kEditRole)
            return ShellPath(item->absolute).editingName();
        return {};
    case FileListColumn::Size:
        return item->isDirectory() ? String() : sizeText(item->fileData.size);
    case FileListColumn::Type:
        // Looked up for the first cell that needs it and then kept in the entry, so rows never
        // shown cost no lookup. An empty answer is asked for again.
        if (item->typeName.empty())
            item->typeName = shellTypeName(item->path);
        return item->typeName;
    case FileListColumn::DateModified:
        item->fillFileData();
        return timeText(item->fileData.written);
    case FileListColumn::DateCreated:
        item->fillFileData();
        return timeText(item->fileData.created);
    case FileListColumn::LastAccess:
        item->fillFileData();
        return timeText(item->fileData.accessed);
    }
    return {};
}

Variant FileListModel::value(const ModelIndex& index, int role) const
{
    FileListEntry* item = entry(index.row());
    if (item == nullptr || index.column() >= static_cast<int>(columns_.size()))
        return Model::value(index, role);
    if (role == kIconRole)
        return toVariant(iconOf(index.row()));
    if (role != kSortRole)
        return Model::value(index, role);
    // Sorting gets raw numbers for sizes and dates, because text would put "10 KB" before "9 KB".
    // Names use the key that groups folders.
    switch (columns_[static_cast<std::size_t>(index.column())]) {
    case FileListColumn::Name: return item->sortKeyOf();
    case FileListColumn::Size: item->fillFileData(); return Variant(item->fileData.size);
    case FileListColumn::Type: return text(index, role);
    case FileListColumn::DateModified: item->fillFileData(); return Variant(item->fileData.written);
    case FileListColumn::DateCreated: item->fillFileData(); return Variant(item->fileData.created);
    case FileListColumn::LastAccess: item->fillFileData(); return Variant(item->fileData.accessed);
    }
    return Model::value(index, role);
}

void FileListModel::setText(const ModelIndex& index, int role, const String& text)
{
    if (role != kEditRole || entry(index.row()) == nullptr)
        return;
    // The owner that wants the reason calls rename itself.
    rename(pathOf(index.row()), text);
}

// Tries the cheapest source first: the icon kept in the entry, then the one shared by all files of
// an extension, and last the shell's icon for the item itself. Folders skip the second step, and
// files without a usable extension fall through it.
IconSourceRef FileListModel::iconOf(int row) const
{
    FileListEntry* item = entry(row);
    if (item == nullptr)
        return {};
    if (!item->icon.isEmpty())
        return item->icon;
    if (!item->isDirectory())
        item->icon = extensionIcon(fileExtension(item->path));
    if (item->icon.isEmpty() && !item->absolute.isNull()) {
        const wxBitmap bitmap = shellIcon(ShellPath(item->absolute), shellicon::kSmall);
        // A failed bitmap is not kept, so a later call tries again.
        if (bitmap.IsOk())
            item->icon = IconSourceBitmaps::create(std::vector<wxBitmap>{bitmap});
    }
    return item->icon;
}

IconSourceRef FileListModel::extensionIcon(const String& extension) const
{
    const std::string key = toUtf8(extension);
    if (const auto found = iconCache_.find(key); found != iconCache_.end())
        return found->second;
    IconSourceRef icon;
    if (!extension.empty())
        icon = IconSourceBitmaps::create(extension);
    // Empty icons are stored too, which saves asking again for an extension that has none.
    iconCache_.emplace(key, icon);
    return icon;
}

ShellPath FileListModel::pathOf(int row) const
{
    const FileListEntry* item = entry(row);
    if (item == nullptr || item->absolute.isNull())
        return ShellPath();
    return ShellPath(item->absolute);
}

String FileListModel::fileSystemPath(int row) const
{
    const FileListEntry* item = entry(row);
    return item == nullptr ? String() : item->path;
}

// Searches the entries one by one for an equal absolute item list. A path that is not listed gives
// an invalid index.
ModelIndex FileListModel::rowOf(const ShellPath& path) const
{
    const Pidl& wanted = path.node().absolute();
    if (wanted.isNull())
        return ModelIndex::invalid();
    for (std::size_t row = 0; row < d_->entries.size(); ++row) {
        if (d_->entries[row]->absolute == wanted)
            return ModelIndex(static_cast<int>(row), -1);
    }
    return ModelIndex::invalid();
}

ModelSelection FileListModel::selectionOf(const std::vector<ShellPath>& paths) const
{
    ModelSelection selection;
    for (const ShellPath& path : paths) {
        const ModelIndex index = rowOf(path);
        // Paths not in the listing are skipped, so the selection can be smaller than the list of
        // paths.
        if (index.isValid())
            selection.add(index);
    }
    return selection;
}

// Renames an item within its folder. Returns an empty text on success and the reason for the user
// otherwise, and asks for a new listing in either case, so that the rows show what the disk holds.
String FileListModel::rename(const ShellPath& path, const String& newName)
{
    String result;
    const Pidl absolute = path.toPidl();
    const std::vector<std::string_view> items = absolute.items();
    // A path of fewer than two items has no item below the root that could be renamed, and gets no
    // source.
    const std::string source = items.size() < 2 ? std::string() : fileListSystemPath(absolute);
    if (source.empty()) {
        result = translate(u"Cannot rename '%0': only files and folders can be renamed.").arg(path.displayName());
        relist();
        return result;
    }
    const std::string oldRaw(items.back());
    const String oldName = fromUtf8(oldRaw);
    const std::string newRaw = toUtf8(newName);
    // Cuts the old name off by its length in bytes: "/home/docs/a.txt" less the 5 bytes of "a.txt"
    // leaves "/home/docs/", and "b.txt" is added. Raw bytes are used because converting an
    // undecodable name to text could change its length.
    const std::string target = source.substr(0, source.size() - oldRaw.size()) + newRaw;

    if (newName.empty()) {
        result = translate(u"Cannot rename '%0': the new name is empty.").arg(oldName);
    } else if (newName.find(u'/') != String::npos) {
        // A slash would make the new name a path and move the item to another folder.
        result = translate(u"Cannot rename '%0' to '%1': a name cannot contain '/'.").arg(oldName).arg(newName);
    } else if (newName.find(u'\0') != String::npos) {
        // The system calls end a path at the first NUL, so the name would be cut short there.
        result = translate(u"Cannot rename '%0': a name cannot contain a NUL character.").arg(oldName);
    } else if (newName == u"." || newName == u"..") {
        result = translate(u"Cannot rename '%0' to '%1': '.' and '..' are not names of items.")
                     .arg(oldName)
                     .arg(newName);
    } else if (newRaw == oldRaw) {
        // Nothing to do: the name is kept.
    } else if (entryExists(target)) {
        // Tested after the unchanged name, which would otherwise find its own item here and be
        // refused.
        result = translate(u"Cannot rename '%0' to '%1': an item of that name already exists.")
                     .arg(oldName)
                     .arg(newName);
    } else {
        bool renamed = false;
        int error = 0;
        // Text and back again gives the same bytes only for a valid name; such a name can go
        // through the shell transfer, which takes text.
        if (toUtf8(fromUtf8(source)) == source) {
            renamed = shellTransfer(shellop::kRename, {fromUtf8(source)}, {newName});
        } else {
            // A name that no text can hold reaches its file by its bytes only;
            // the rename still never replaces.
            renamed = ::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0;
            if (!renamed)
                error = errno;
        }
        if (!renamed)
            result = translate(u"Cannot rename '%0' to '%1': %2.")
                         .arg(oldName)
                         .arg(newName)
                         .arg(refusalReason(source, target, error));
    }
    relist();
    return result;
}

// Shows the menu of the selected items, or that of the folder when none is selected. Returns false
// when the items' menu reports that it did nothing, and then no new listing is asked for.
bool FileListModel::showContextMenu(const ModelSelection& selection, wxWindow* window, IRename* renameHandler,
                                    const wxPoint& point)
{
    std::vector<int> rows;
    std::vector<ShellPath> items;
    for (const int row : selection.rows()) {
        // A selection can name a row once for each of its cells; each item goes into the menu
        // once.
        if (entry(row) == nullptr || std::find(rows.begin(), rows.end(), row) != rows.end())
            continue;
        rows.push_back(row);
        items.push_back(pathOf(row));
    }
    if (items.empty()) {
        showShellBackgroundMenu(window, d_->folder.node(), point);
        relist();
        return true;
    }
    // The first row is handed over for the rename handler, which takes rows of this model and not
    // rows on screen.
    if (!showShellItemsMenu(window, items, point, renameHandler, rows.front()))
        return false;
    // A command of the menu may have changed the folder, and a folder without a watch would not
    // report it.
    relist();
    return true;
}

} // namespace zarn::gui::wx
