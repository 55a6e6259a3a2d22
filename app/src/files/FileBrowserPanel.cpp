/*
 * Joins an address bar, a folder tree, a file list and a name field into one browser and keeps
 * them on the same folder. Navigation from outside, the address bar and the list goes through
 * navigate(), while a change in the tree goes straight to setFolder(), which records the history
 * and emits folderChanged. The name field follows the list's selection, and Enter or an activated
 * file ends in accept(), which either emits accepted or turns a pattern into a filter. Typed names
 * are resolved to paths by the helpers in FileBrowserNames.
 */
#include "files/FileBrowserPanel.h"

#include <filesystem>
#include <system_error>

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

#include "files/FileBrowserNames.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/base/SystemPath.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/files/FileAddressBar.h"
#include "zarn/gui/wx/files/FileListGrid.h"
#include "zarn/gui/wx/files/FileListModel.h"
#include "zarn/gui/wx/files/FileTreeGrid.h"
#include "zarn/gui/wx/splitter/Splitter.h"
#include "zarn/io/Archive.h"
#include "zarn/os/Path.h"

namespace vantic::files {

using zarn::ShellPath;
using zarn::String;
using zarn::gui::wx::fromWx;
using zarn::gui::wx::toWx;

FileBrowserPanel::FileBrowserPanel(wxWindow* parent) : Panel(parent)
{
    const int gap = wxSizerFlags::GetDefaultBorder();
    addressBar_ = new zarn::gui::wx::FileAddressBar(this);

    mainSplitter_ = new zarn::gui::wx::Splitter(this);
    leftSplitter_ = new zarn::gui::wx::Splitter(mainSplitter_);
    tree_ = new zarn::gui::wx::FileTreeGrid(leftSplitter_);
    rightPanel_ = new zarn::gui::wx::Panel(mainSplitter_);
    list_ = new zarn::gui::wx::FileListGrid(rightPanel_);
    list_->setListMode(zarn::gui::wx::FileListModel::kFoldersAndFiles);
    list_->measureColumns({zarn::gui::wx::FileListColumn::Name, zarn::gui::wx::FileListColumn::DateModified});
    auto* nameLabel = new wxStaticText(rightPanel_, wxID_ANY, toWx(zarn::translate(u"Name:").str()));
    nameEdit_ = new wxTextCtrl(rightPanel_, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxTE_PROCESS_ENTER);

    // The left splitter holds the tree alone for now; its second pane is null.
    leftSplitter_->setPanes(tree_, nullptr, 0);
    mainSplitter_->setPanes(leftSplitter_, rightPanel_, 1);
    // Gives the tree side 230 DIP and leaves the list's size open with -1.
    mainSplitter_->setSizes(FromDIP(230), -1);

    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->AddSpacer(gap);
    nameRow->Add(nameLabel, wxSizerFlags(0).CentreVertical());
    nameRow->AddSpacer(gap);
    nameRow->Add(nameEdit_, wxSizerFlags(1).CentreVertical());
    nameRow->AddSpacer(gap);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(list_, wxSizerFlags(1).Expand());
    right->AddSpacer(gap);
    right->Add(nameRow, wxSizerFlags(0).Expand());
    rightPanel_->SetSizer(right);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(addressBar_, wxSizerFlags(0).Expand());
    sizer->AddSpacer(gap);
    sizer->Add(mainSplitter_, wxSizerFlags(1).Expand());
    SetSizer(sizer);
    list_->clearSelection();
    list_->setSelectionMode(zarn::gui::wx::AbstractModelGrid::kSelectSingle);

    // From here on the controls drive each other, so they are connected after all of them exist
    // and the list has its first settings.
    addressBar_->pathSelected.connect(this, [this](ShellPath path) { navigate(path); });
    nameEdit_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { accept(); });
    tree_->pathChanged.connect(this, [this](ShellPath path) { setFolder(path); });
    tree_->contentsChanged.connect(this, [this] { list_->refresh(); });
    // The signal carries one path, but the name field needs the whole selection, so it is asked
    // for again.
    list_->selectedPathChanged.connect(this, [this](ShellPath) { onListSelectionChanged(list_->selectedPaths()); });
    list_->pathActivated.connect(this, [this](ShellPath path) { onListActivated(path); });
    // Tree and list report changed contents to each other, so a folder made in one shows up in the
    // other.
    list_->contentsChanged.connect(this, [this] { tree_->treeModel()->refresh(); });
}

// The child windows are destroyed by the base class, after this class's own members are gone. A
// tree signal arriving then would run setFolder() on a dead history_, so the tree is disconnected
// and its resolver stopped while the panel is still whole.
FileBrowserPanel::~FileBrowserPanel()
{
    tree_->pathChanged.disconnectReceiver(this);
    tree_->contentsChanged.disconnectReceiver(this);
    tree_->treeModel()->stopResolver();
}

// Shows a folder, or for a file its parent folder with the file's name put into the name field.
void FileBrowserPanel::navigate(const ShellPath& path)
{
    wxBusyCursor busy;
    wxWindowUpdateLocker freeze(this);
    current_ = path;
    String fileName;
    if (path.isFile()) {
        current_ = path.parent();
        fileName = path.displayName();
    }
    addressBar_->setPath(current_);
    tree_->selectPath(current_, false);
    // If selecting in the tree has already led to setFolder() through pathChanged, the list shows
    // the folder by now and a second call would record it twice.
    if (!(current_ == list_->currentFolder()))
        setFolder(current_);
    // Done last, so that the file's name is what remains in the field after the folder change.
    // ChangeValue sends no text event, unlike SetValue.
    if (!fileName.empty())
        nameEdit_->ChangeValue(toWx(fileName));
}

// The common end of a folder change. The signal goes out last, when address bar, list, current_
// and history_ agree. back() and forward() can get here as well through navigate(), so history_
// then sees a push of the folder it has just handed out.
void FileBrowserPanel::setFolder(const ShellPath& folder)
{
    addressBar_->setPath(folder);
    if (!(list_->currentFolder() == folder))
        list_->setFolder(folder);
    current_ = folder;
    history_.push(folder);
    folderChanged.emit(folder);
}

// Does nothing at the start of the history, as forward() does at its end.
void FileBrowserPanel::back()
{
    if (history_.canGoBack())
        navigate(history_.back());
}

void FileBrowserPanel::forward()
{
    if (history_.canGoForward())
        navigate(history_.forward());
}

// Moves only the tree's selection; the list and address bar follow through pathChanged.
void FileBrowserPanel::up()
{
    tree_->selectParent();
}

// Asks the tree's model alone; the list is refreshed when the tree reports changed contents.
void FileBrowserPanel::refresh()
{
    tree_->treeModel()->refresh();
}

void FileBrowserPanel::newFolder()
{
    list_->newFolder();
}

void FileBrowserPanel::setFilter(const String& pattern)
{
    list_->setFilter(pattern);
}

void FileBrowserPanel::showCreateFailure(const String& text, const String& reason)
{
    String message = zarn::translate(u"Failed to create \"%1\".").arg(text).str();
    if (!reason.empty())
        message += u"\n" + reason;
    // While message boxes are suppressed the failure goes to the log, so that no modal box waits
    // for an answer.
    if (zarn::gui::wx::messageBoxSuppressCount() != 0)
        zarn::logging::warning("FileBrowserPanel: ", message);
    else
        zarn::gui::wx::AppMessageBox(message, wxOK | wxICON_WARNING, this);
}

// Goes to a path typed as text. One that does not exist can be created after a question; if the
// user declines, the nearest existing folder above it is shown instead.
void FileBrowserPanel::goToTypedPath(const String& typed, PathParse parse)
{
    String text = typed;
    if (text == currentPathText())
        return;
    if (!zarn::pathExists(text) && !zarn::isRootPath(text)) {
        // Text that is neither an existing path nor an absolute one is ignored without a message,
        // so no folder is created relative to the working directory.
        if (!zarn::hasRootPath(text))
            return;
        const String question = zarn::translate(u"The folder \"%1\" does not exist.  Create it?").arg(text).str();
        if (zarn::gui::wx::AppMessageBox(question, wxYES_NO | wxICON_QUESTION, this) != wxID_YES) {
            // With only "/a" existing, "/a/b/c" is cut to "/a/b" and then to "/a", where the loop
            // stops.
            while (!text.empty() && !zarn::pathExists(text) && !zarn::isRootPath(text)) {
                const String parent = zarn::parentPath(text);
                // A path that is its own parent cannot be shortened further; clearing the text
                // ends the loop.
                text = parent == text ? String() : parent;
            }
            if (text.empty())
                return;
        } else {
            std::error_code error;
            const std::optional<std::string> bytes = zarn::systemPath(text);
            if (!bytes) {
                showCreateFailure(text, zarn::translate(u"A path cannot hold a NUL character.").str());
                return;
            }
            // Missing parents are created too. The return value is false for a folder that already
            // exists, so the error code is what tells a failure.
            std::filesystem::create_directories(*bytes, error);
            if (error) {
                showCreateFailure(text, zarn::fromUtf8(error.message()));
                return;
            }
        }
    }
    wxBusyCursor busy;
    navigate(parse == PathParse::Documents ? ShellPath::fromPath(text) : ShellPath(text));
}

const String& FileBrowserPanel::filterPattern() const noexcept
{
    return list_->filterText();
}

String FileBrowserPanel::listCurrentText() const
{
    return list_->currentName();
}

std::vector<ShellPath> FileBrowserPanel::selection() const
{
    return list_->selectedPaths();
}

// Gives the path that the field's text stands for, whether or not it exists. The list's current
// name and path go along so that a name taken from the list leads back to that very entry.
String FileBrowserPanel::resolvedFileName(const String& defaultExtension) const
{
    // Blanks around a typed name are slips of the keyboard.
    return resolveTypedName(zarn::trim(name()), currentPathText(), listCurrentText(), list_->selectedPathText(),
                            defaultExtension);
}

void FileBrowserPanel::accept()
{
    const String text = name();
    if (!isNamePattern(text)) {
        accepted.emit();
        return;
    }
    const NamePattern pattern = splitNamePattern(text, currentPathText());
    // Empty when the pattern had no "/", and then the filter applies to the folder already shown.
    if (!pattern.folder.empty()) {
        const ShellPath folder(pattern.folder);
        if (!folder.isEmpty())
            navigate(folder);
    }
    setFilter(pattern.filter);
    // The pattern has done its work; clearing it keeps it from being taken for a file name.
    nameEdit_->ChangeValue(wxString());
}

String FileBrowserPanel::name() const
{
    return fromWx(nameEdit_->GetValue());
}

void FileBrowserPanel::setName(const String& text)
{
    nameEdit_->ChangeValue(toWx(text));
}

void FileBrowserPanel::onListSelectionChanged(const std::vector<ShellPath>& selected)
{
    // A selection without files gives nullopt and leaves a typed name alone, so browsing through
    // folders does not lose it.
    if (const std::optional<String> text = nameForSelection(selected))
        nameEdit_->ChangeValue(toWx(*text));
    selectionChanged.emit(selected);
}

// navigate() has to come first: for a file it puts the name into the field, which accept() then
// reads. A folder is just opened.
void FileBrowserPanel::onListActivated(const ShellPath& path)
{
    navigate(path);
    if (path.isFile())
        accept();
}

// Handles the splitters' state in named elements. A scope that does not open skips its splitter,
// which then keeps its present layout.
void FileBrowserPanel::serialize(zarn::Archive& archive)
{
    if (zarn::ArchiveElementScope scope(archive, L"main_splitter"); scope)
        mainSplitter_->serializeState(archive);
    if (zarn::ArchiveElementScope scope(archive, L"left_splitter"); scope)
        leftSplitter_->serializeState(archive);
}

} // namespace vantic::files
