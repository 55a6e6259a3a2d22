#pragma once
// zarn::gui::wx::FileAddressBar: the path bar of the file browser. It shows
// the current folder as crumbs behind its icon; a chevron after a crumb opens
// a menu of that folder's sub-folders, the one in front of the first crumb
// the root's, and the button at the right end a list of nearby folders.
// Clicking an empty part, or reaching the bar by keyboard, turns it into a
// text field for a path with folder suggestions. A folder the user picks by
// any of these means becomes the path and is announced by pathSelected;
// setPath, for owners following their own folder, announces nothing.

#include <memory>

#include <wx/panel.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/model/ModelIndex.h"
#include "zarn/os/ShellPath.h"

namespace zarn::gui::wx {

class FileAddressBar;
class FileAddressBarDropWindow;
class FileAddressBarLayout;
class FileAddressBarPrivate;
class ScrolledMenu;
class TextEdit;
struct FileAddressBarHit;

// A menu entry's action: selects its path on the bar.
struct FileAddressBarSelectPath {
    GuardedPtr<FileAddressBar> bar;
    ShellPath path;

    void operator()() const;
};

class FileAddressBar : public wxPanel, public GuardedObject {
public:
    explicit FileAddressBar(wxWindow* parent);
    ~FileAddressBar() override;

    void setPath(const ShellPath& path);
    const ShellPath& path() const noexcept { return path_; }
    // setPath, then pathSelected.
    void selectPath(const ShellPath& path);

    // Shows the drop-down list as it is; refreshDropDown lists it anew.
    void openDropDown();
    void refreshDropDown();

    void beginEdit();
    void endEdit();
    bool isEditing() const;
    // Goes to the typed folder, keeping the shell's own items of the folders
    // already shown; ends the edit in every case.
    void commitPath(const ShellPath& typed);
    void commitTypedText(const String& text);

    // Opens the sub-folder menu of a folder (null: the root) at the bar's x;
    // false when it would be empty.
    bool openSubFolderMenu(const Pidl& folder, int anchorX);

    TextEdit* edit() const noexcept { return edit_; }
    const FileAddressBarLayout& layout() const;
    FileAddressBarHit hitTest(const wxPoint& point) const;
    // The open sub-folder menu and the drop-down window; null when none.
    ScrolledMenu* menu() const;
    FileAddressBarDropWindow* dropWindow() const;
    int openCrumb() const;
    FileAddressBarPrivate& privatePart() const noexcept { return *d_; }

    void SetFocusFromKbd() override;

    Signal<ShellPath> pathSelected;

protected:
    wxSize DoGetBestSize() const override;

private:
    friend class FileAddressBarPrivate;

    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);
    void onMouse(wxMouseEvent& event);
    void textChanged(wxCommandEvent& event);
    void showSuggestionText();
    void suggestionActivated(const ModelIndex& index);
    void setOpenHit(const FileAddressBarHit& hit);

    std::unique_ptr<FileAddressBarPrivate> d_;
    ShellPath path_;
    TextEdit* edit_ = nullptr;
};

} // namespace zarn::gui::wx
