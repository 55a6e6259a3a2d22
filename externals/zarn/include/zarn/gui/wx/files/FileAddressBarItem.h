#pragma once
// One folder of the address bar's lists: its item-id list, which every thread
// may use, and what is worked out from it on first use. The shell path is
// kept per thread (made again when another thread asks), the icon is loaded
// on the GUI thread when it is first asked for, so that items made by the
// listing workers need no display.

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <wx/bitmap.h>

#include "zarn/base/String.h"
#include "zarn/os/Pidl.h"
#include "zarn/os/ShellPath.h"

namespace zarn::gui::wx {

class FileAddressBarItem {
public:
    FileAddressBarItem() = default;
    // A copy of the list; depth -1 means "ask the path when needed".
    explicit FileAddressBarItem(const Pidl& pidl, int depth = -1);
    explicit FileAddressBarItem(const ShellPath& path, int depth = -1);

    const Pidl& pidl() const noexcept { return pidl_; }
    // The item's shell path, made on the calling thread.
    const ShellPath& shellPath() const;
    ShellPath path() const { return shellPath(); }
    // The name in its folder, kept after the first ask.
    const String& name() const;
    // The file-system path; the display name for a place without one.
    String pathText() const;
    // The small icon; GUI thread only. Null when there is none.
    const wxBitmap& icon() const;
    // Levels below the root of the namespace, kept after the first ask.
    int depth() const;

private:
    Pidl pidl_;
    mutable std::thread::id threadId_;
    mutable ShellPath path_;
    mutable wxBitmap icon_;
    mutable bool iconLoaded_ = false;
    mutable String name_;
    mutable int depth_ = -1;
};

using FileAddressBarItemPtr = std::shared_ptr<FileAddressBarItem>;
using FileAddressBarItems = std::vector<FileAddressBarItemPtr>;

// What a listing worker is asked to list. Folder mode for the drop-down list,
// text mode for the suggestions, neither for a sub-folder menu.
struct FileAddressBarRequest {
    int id = -1;
    Pidl pidl;
    String text;
    bool byText = false;
    bool byFolder = false;
};

// True asks a running listing to stop at its next item.
using FileAddressBarCancel = std::function<bool()>;

// Fills out (which only grows) for the request on the calling thread; false
// when cancelled. An empty cancel never cancels.
bool listAddressBarItems(const FileAddressBarRequest& request, FileAddressBarItems& out,
                         const FileAddressBarCancel& cancel = {});
// Appends the sub-folders of a folder (null or the root: the places below the
// root), in directory order. Dot-folders never show; files, unreadable
// folders and entries that cannot be examined add nothing.
void listSubFolders(const Pidl& folder, FileAddressBarItems& out, const FileAddressBarCancel& cancel = {});
// Orders items by name, ignoring case.
void sortAddressBarItems(FileAddressBarItems& items);

} // namespace zarn::gui::wx
