/*
 * Shows a folder's items in a grid and turns clicks, keys, drags, drops and the rename editor into
 * actions on them. The grid displays a sorting proxy over the file list model, so rows on screen
 * and rows of the model differ: view indexes pass through modelRow before an entry is looked up.
 * The selection is remembered as paths in selectedPaths_ and applied again after each new listing,
 * because rows change with a listing and paths do not. Calls that can run foreign slots or nested
 * event loops are followed by a check that the grid still exists.
 */
#include "zarn/gui/wx/files/FileListGrid.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <utility>

#include <wx/app.h>
#include <wx/dataobj.h>
#include <wx/utils.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/ScopedFlag.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/files/FileDrop.h"
#include "zarn/gui/wx/files/FileListModel.h"
#include "zarn/gui/wx/files/FileListModelRenderer.h"
#include "zarn/gui/wx/files/ShellCommands.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/HeaderView.h"
#include "zarn/gui/wx/grid/HeaderViewGridAdapter.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/os/Path.h"

namespace zarn::gui::wx {

namespace {

// Lets an emitter choose between signals by whether anyone listens, as the selection and
// activation methods do.
template <typename... Args>
bool connected(const Signal<Args...>& signal)
{
    return signal.impl()->liveSlotCount() != 0;
}

// The header can mark the two plain directions; other modes are shown as unsorted.
ModelSortMode shownSortMode(ModelSortMode mode)
{
    return mode == ModelSortMode::Ascending || mode == ModelSortMode::Descending ? mode : ModelSortMode::None;
}

} // namespace

// Takes the first pattern whose text after its first dot holds no star. For "*.*;*.txt" the first
// pattern yields "*" and is passed over, start moves to 4, and "*.txt" yields "txt". "*.tar.gz"
// yields "tar.gz", since the first dot counts. With no such pattern the result is empty.
String fileFilterDefaultExtension(const String& filter)
{
    std::size_t start = 0;
    while (start <= filter.size()) {
        std::size_t end = filter.find(u';', start);
        // The last pattern has no separator; start then becomes size + 1, which ends the loop.
        if (end == String::npos)
            end = filter.size();
        const String pattern = filter.mid(start, end - start);
        if (const std::size_t dot = pattern.find(u'.'); dot != String::npos) {
            const String extension = pattern.mid(dot + 1);
            if (extension.find(u'*') == String::npos)
                return extension;
        }
        start = end + 1;
    }
    return {};
}

// The drop target.

wxDragResult FileListGridDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult)
{
    if (FileListGrid* grid = grid_.get()) {
        const ModelIndex row = grid->indexAtClient(x, y);
        // Over a place without an entry the highlight is cleared, and OnDropFiles then falls back
        // to the listed folder.
        grid->setDropHighlight(grid->modelRow(row) >= 0 ? row : ModelIndex::invalid());
    }
    // A drop moves, and the pointer says so.
    return wxDragMove;
}

void FileListGridDropTarget::OnLeave()
{
    if (FileListGrid* grid = grid_.get())
        grid->clearDropIndicators();
}

// Drops onto the highlighted row: into it when it is a folder, beside it when it is a file, and
// into the listed folder when no row is highlighted. A target without a file system path refuses
// the drop.
bool FileListGridDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& files)
{
    FileListGrid* grid = grid_.get();
    if (grid == nullptr || files.empty())
        return false;
    // Read before the indicators are cleared, as clearing them drops the highlight.
    const int row = grid->modelRow(grid->dropHighlight());
    grid->clearDropIndicators();
    FileListModel& model = grid->model();
    String target;
    if (FileListEntry* entry = model.entry(row)) {
        target = entry->isDirectory() ? entry->path : parentPath(entry->path);
    } else {
        target = model.folder().fileSystemPath();
    }
    if (target.empty())
        return false;
    std::vector<String> dropped;
    dropped.reserve(files.size());
    for (const wxString& file : files)
        dropped.push_back(fromWx(file));
    const std::vector<ShellTransferRefusal> refused = dropFilesInto(target, dropped);
    model.refresh();
    // Items dropped where they are already need no word.
    std::vector<ShellTransferRefusal> told;
    for (const ShellTransferRefusal& item : refused) {
        bool there = false;
        try {
            // Comparing the paths can throw, for instance when a source has vanished; the item
            // then counts as not there and is reported.
            there = equivalentPaths(parentPath(item.source), target);
        } catch (const std::exception&) {
            // A path that names nothing is told.
        }
        if (!there)
            told.push_back(item);
    }
    if (!told.empty())
        grid->showProblem(fileDropRefusalText(told));
    // The drop succeeds when at least one item was taken: 3 dropped with 1 refused gives true, 3
    // with 3 refused gives false. Items refused because they were there already count as refused
    // here too.
    return refused.size() < dropped.size();
}

// The grid.

FileListGrid::FileListGrid(wxWindow* parent, int)
    : AbstractModelGrid(parent, wxVSCROLL | wxHSCROLL),
      model_(std::make_unique<FileListModel>(this)),
      sort_(std::make_unique<ModelProxySort>())
{
    sort_->setSource(model_.get());
    auto* adapter = dynamic_cast<HeaderViewGridAdapter*>(GridHeader::create(*this));
    setModel(sort_.get());
    // Without a header adapter header_ stays null, so later uses of the header test for it.
    if (adapter != nullptr)
        header_ = adapter->tieSort(*sort_);

    RCPtr<FileListModelRenderer> renderer(new FileListModelRenderer(model_.get()));
    renderer->setMinimumRowHeight(scaleByDpi(this, FileListModelRenderer::kIconBox));
    setCellRenderer(RCPtr<GridCellRenderer>(renderer.get()));

    measureColumns({FileListColumn::Name, FileListColumn::Size, FileListColumn::Type, FileListColumn::DateModified});
    // Goes through the header where there is one, so that its arrow and the order of the rows
    // agree.
    if (HeaderView* header = header_.get())
        header->setSortIndicator(0, ModelSortMode::Ascending);
    else
        sort_->setSort(0, ModelSortMode::Ascending);

    // A width change made while sizingColumns_ is clear is the user's. From then on fitNameColumn
    // leaves the columns alone.
    columnResized().connect(this, [this](int, int) {
        if (!sizingColumns_)
            userSizedColumns_ = true;
    });
    viewport()->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        fitNameColumn();
    });

    // The viewport owns the drop target once it is set and deletes it; dropTarget_ is kept for
    // access only.
    dropTarget_ = new FileListGridDropTarget(this);
    viewport()->SetDropTarget(dropTarget_);

    setSelectionMode(kSelectExtended);
    setHotUnit(kUnitRows);
    // F2 renames; a press on a selected row would open the editor on the
    // second press of every double click.
    setEditTriggers(kEditOnKey);
    setEditorClosesOnFocusLoss(true);
    setEllipsize(true);

    selectionChanged().connect(this, &FileListGrid::onSelectionChanged);
    doubleClicked().connect(this, [this](ModelIndex) { activateCurrent(); });
    dragRequested().connect(this, &FileListGrid::onDragRequested);
    // The grid's own handling of a new listing changes its selection: those
    // changes are not the user's.
    sort_->aboutToReset.connect(this, [this] { applyingSelection_ = true; });
    // Connected after the grid's own slots, so it runs once they are done.
    sort_->selectionChanged.connect(this, [this](const ModelSelection&, const Model*) { reapplySelection(); });
    refreshAll();
}

FileListGrid::~FileListGrid()
{
    // The proxy and the model go before the grid base: it must not show them.
    detachModel();
    // Detached before the members are destroyed, since sort_ and model_ go before the base class
    // that displays them.
    setModel(nullptr);
}

HeaderView* FileListGrid::header() const
{
    return header_.get();
}

void FileListGrid::setFolder(const ShellPath& folder)
{
    const wxBusyCursor busy;
    model_->setFolder(folder);
}

// Besides filtering the list, keeps the extension that the filter implies.
void FileListGrid::setFilter(const String& filter)
{
    filterText_ = filter;
    defaultExtension_ = fileFilterDefaultExtension(filter);
    model_->setFilter(filter);
}

void FileListGrid::setListMode(int mode)
{
    model_->setMode(mode);
}

// Replaces the columns and gives each a width measured from a sample text in the grid's font.
// Types share the width of dates. The name column gets a starting width that fitNameColumn then
// adjusts to the room left.
void FileListGrid::measureColumns(const std::vector<FileListColumn>& kinds)
{
    model_->setColumns(kinds);
    relayout();
    const std::unique_ptr<wxScreenDC> dc = createScreenDC(GetFont());
    const int nameWidth = textWidth(*dc, u"AAAAAAAAAAAAAAAAAAAAAAAAAAAA");
    const int dateWidth = textWidth(*dc, u"9999-99-99 99:99ZZZX");
    const int sizeWidth = textWidth(*dc, u"99999999");
    HeaderView* header = header_.get();
    // Keeps the width changes below from being taken for the user's in the columnResized slot.
    const ScopedFlag sizing(sizingColumns_);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const int column = static_cast<int>(i);
        const FileListColumn kind = kinds[i];
        const int width = kind == FileListColumn::Name ? nameWidth : kind == FileListColumn::Size ? sizeWidth : dateWidth;
        setColWidth(column, static_cast<float>(width));
        // Sizes line up at their end.
        setColumnAlignment(fileListColumnTag(kind), column);
        if (header != nullptr)
            header->setInitialSortOrder(column, static_cast<ModelSortMode>(fileListInitialSortOrder(kind)));
    }
    if (header != nullptr) {
        header->refreshItems();
        header->setSortIndicator(sort_->sortColumn(), shownSortMode(sort_->sortMode()));
    }
    fitNameColumn();
    refreshAll();
}

// Gives the name column the room the other columns leave, but no less than a short sample text
// needs. With a viewport of 800 and 300 taken by the others it becomes 500; with 300 and 300 it
// keeps the least width and the grid scrolls.
void FileListGrid::fitNameColumn()
{
    const std::vector<FileListColumn>& kinds = model_->columns();
    const int names = nameColumn();
    // nameColumn answers 0 when there is no name column, so the kind found there has to be checked
    // as well.
    if (userSizedColumns_ || kinds.empty() || kinds[static_cast<std::size_t>(names)] != FileListColumn::Name)
        return;
    const int room = viewport()->GetClientSize().x;
    // A viewport not laid out yet has no width to share; its size event calls again.
    if (room <= 0)
        return;
    float others = 0;
    for (int column = 0; column < columnAxis().count(); ++column)
        if (column != names)
            others += columnAxis().itemSize(column);
    const std::unique_ptr<wxScreenDC> dc = createScreenDC(GetFont());
    const float least = static_cast<float>(textWidth(*dc, u"AAAAAAAAAAAA"));
    const float wanted = std::max(least, static_cast<float>(room) - others);
    // A difference below one pixel is ignored, which spares a needless resize.
    if (std::fabs(wanted - columnAxis().itemSize(names)) < 1.0f)
        return;
    const ScopedFlag sizing(sizingColumns_);
    setColWidth(names, wanted);
}

void FileListGrid::selectPath(const ShellPath& path)
{
    // Remembered even when the path is not listed yet: reapplySelection selects nothing for it now
    // and finds it after a later listing.
    selectedPaths_.assign(1, path);
    reapplySelection();
}

String FileListGrid::currentName() const
{
    // Row -1 makes entry() return null, so an empty selection gives an empty name.
    const FileListEntry* entry = model_->entry(selection().isEmpty() ? -1 : modelRow(selection().first()));
    return entry != nullptr ? entry->name : String();
}

String FileListGrid::selectedPathText() const
{
    return selectedPaths_.empty() ? String() : selectedPaths_.front().fileSystemPath();
}

const ShellPath& FileListGrid::currentFolder() const
{
    return model_->folder();
}

void FileListGrid::refresh()
{
    model_->refresh();
}

// Translates a row on screen to a row of the model through the sorting proxy. Gives -1 for an
// invalid index or one without an entry, a value that the model's lookups accept and answer with
// nothing.
int FileListGrid::modelRow(const ModelIndex& viewIndex) const
{
    if (!viewIndex.isValid())
        return -1;
    const ModelIndex index = sort_->mapTo(viewIndex, model_.get());
    return model_->entry(index.row()) != nullptr ? index.row() : -1;
}

std::vector<int> FileListGrid::selectedModelRows() const
{
    std::vector<int> rows;
    // A selection can cover several cells of one row, and each item may count only once.
    for (const int row : selectionIn(model_.get()).uniqueRows())
        if (model_->entry(row) != nullptr)
            rows.push_back(row);
    return rows;
}

// Falls back to 0 when no column shows names.
int FileListGrid::nameColumn() const
{
    const std::vector<FileListColumn>& kinds = model_->columns();
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i] == FileListColumn::Name)
            return static_cast<int>(i);
    return 0;
}

void FileListGrid::onSelectionChanged(const ModelSelection&)
{
    // The flag is set from the start of a reset until reapplySelection is done. Taking those
    // changes as the user's would empty selectedPaths_, the very list the selection is restored
    // from.
    if (applyingSelection_)
        return;
    selectedPaths_.clear();
    for (const int row : selectedModelRows())
        selectedPaths_.push_back(model_->pathOf(row));
    // One signal is sent at most: the one carrying a path goes first, and the text is used when
    // nobody listens to it. With several items selected the first one stands for them.
    if (connected(selectedPathChanged))
        selectedPathChanged.emit(selectedPaths_.empty() ? ShellPath() : selectedPaths_.front());
    else if (connected(selectionText))
        selectionText.emit(selectedPathText());
}

// Selects the rows that now show the remembered paths. Paths without a row are left out of the
// selection but stay in selectedPaths_, so an item that appears later can still be selected.
void FileListGrid::reapplySelection()
{
    const ModelSelection wanted = sort_->mapSelectionFrom(model_.get(), model_->selectionOf(selectedPaths_));
    const GuardedPtr<FileListGrid> alive(this);
    applyingSelection_ = true;
    if (!(wanted == selection()))
        select(wanted);
    // Selecting runs slots that may destroy the grid, so the flag is touched only if it is still
    // there.
    if (alive)
        applyingSelection_ = false;
}

// Opens the first selected item. A listener to pathActivated takes folders and files alike;
// otherwise the kind of the item picks the signal.
void FileListGrid::activateCurrent()
{
    const int row = selection().isEmpty() ? -1 : modelRow(selection().first());
    FileListEntry* entry = model_->entry(row);
    if (entry == nullptr)
        return;
    if (connected(pathActivated)) {
        pathActivated.emit(model_->pathOf(row));
        return;
    }
    // Copied, because a slot may bring about a new listing that replaces the entry.
    const String path = entry->path;
    if (entry->isDirectory())
        folderActivated.emit(path);
    else
        fileActivated.emit(path);
}

void FileListGrid::onKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        // The base class does not see Enter, so it cannot act on the key a second time.
        activateCurrent();
        return;
    }
    AbstractModelGrid::onKeyDown(event);
}

void FileListGrid::startEditing(int focus)
{
    if (!selection().isEmpty())
        editCell(selection().first().row(), nameColumn(), focus != 0);
}

// Takes a row of the model, as the context menu passes it, and opens the editor where that row is
// shown. If sorting puts model row 5 at the top, row 0 is edited.
void FileListGrid::rename(int row)
{
    const ModelIndex shown = sort_->mapFrom(model_.get(), ModelIndex(row, -1));
    if (!shown.isValid())
        return;
    const GuardedPtr<FileListGrid> alive(this);
    select(ModelSelection(shown));
    if (alive)
        editCell(shown.row(), nameColumn(), true);
}

// Makes the name editor for a row on screen. Null means that the row cannot be edited, because it
// has no path or no name to edit.
wxWindow* FileListGrid::createEditor(int row, int)
{
    const int listed = modelRow(index(row, 0));
    const ShellPath path = model_->pathOf(listed);
    if (path.isEmpty())
        return nullptr;
    const String name = model_->text(ModelIndex(listed, nameColumn()), kEditRole);
    if (name.empty())
        return nullptr;
    auto* edit = new TextEdit(viewport(), name, 0);
    edit->SetName("renameEdit");
    renameEdit_ = edit;
    // The path is kept instead of the row, since a new listing during the edit may move the item
    // to another row.
    renamePath_ = path;
    // Selected whole once focused, so that typing replaces the name.
    edit->focusGained.connect(this, [edit] { selectWholeWhileFocused(*edit); });
    edit->editingFinished.connect(this, &FileListGrid::applyRename);
    edit->escapePressed.connect(this, [this] { closeEditor(CloseEditorAction::Cancel); });
    return edit;
}

void FileListGrid::finishEditor(wxWindow*& editor, CloseEditorAction action)
{
    const GuardedPtr<FileListGrid> alive(this);
    // Closing can nest; restoring the previous value keeps the flag set until the outermost close
    // is done.
    const bool outer = std::exchange(closingEditor_, true);
    AbstractModelGrid::finishEditor(editor, action);
    if (alive)
        closingEditor_ = outer;
}

void FileListGrid::destroyEditor(wxWindow* editor, int row, int column)
{
    // Disconnected before the editor goes, so that events during its destruction cannot start a
    // rename. Other editors pass straight to the base class.
    if (TextEdit* edit = renameEdit_.get(); edit != nullptr && edit == editor) {
        edit->focusGained.disconnectReceiver(this);
        edit->editingFinished.disconnectReceiver(this);
        edit->escapePressed.disconnectReceiver(this);
        renameEdit_ = nullptr;
        renamePath_ = ShellPath();
    }
    AbstractModelGrid::destroyEditor(editor, row, column);
}

void FileListGrid::applyRename(const String& text)
{
    if (renamePath_.isEmpty())
        return;
    // Emptied before anything else happens: closing the editor may report the end of editing
    // again, and that second call must find no path and return.
    const ShellPath path = std::exchange(renamePath_, ShellPath());
    const GuardedPtr<FileListGrid> alive(this);
    // Inside a close the grid is closing the editor already.
    if (!closingEditor_)
        closeEditor(CloseEditorAction::Cancel);
    if (!alive)
        return;
    // The model gets the path taken above, as closing the editor has cleared renamePath_.
    const String refusal = model_->rename(path, text);
    if (alive && !refusal.empty())
        showProblem(refusal);
}

// Asks for a name, makes the folder and selects it. An empty answer, as from a cancelled dialog,
// does nothing, and a folder already there under that name is selected as if it were new.
void FileListGrid::newFolder()
{
    const String appName = wxTheApp != nullptr ? fromWx(wxTheApp->GetAppDisplayName()) : String();
    const String proposed = translate(u"New Folder - %0").arg(appName).str();
    const String name =
        msgbox::AppGetTextFromUser(String(), proposed, Icon(findThemedResource(u"folder-open.48x48.png").source()),
                                   this, translate(u"Name for New Folder").str());
    if (name.empty())
        return;
    const ShellPath folder = currentFolder();
    const std::string folderPath = folder.node().systemPath();
    if (folderPath.empty()) {
        showProblem(translate(u"The folder \"%0\" could not be made: \"%1\" is no folder of the file system.")
                        .arg(name)
                        .arg(folder.displayName())
                        .str());
        return;
    }
    if (const String refusal = refuseItemName(name); !refusal.empty()) {
        showProblem(translate(u"The folder \"%0\" could not be made: %1").arg(name).arg(refusal).str());
        return;
    }
    std::string target = folderPath;
    // The root already ends in a slash, so "/" gives "/Docs" while "/tmp" gives "/tmp/Docs".
    if (target.back() != '/')
        target += '/';
    target += toUtf8(name);
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode)) {
            showProblem(translate(u"The folder \"%0\" could not be made: an item of that name that is no folder is there already.")
                            .arg(name)
                            .str());
            return;
        }
        // A folder of that name is there already: it is the one wanted.
    } else if (::mkdir(target.c_str(), 0777) != 0) {
        // Saved at once, since building the message may change errno.
        const int error = errno;
        showProblem(translate(u"The folder \"%0\" could not be made: %1")
                        .arg(name)
                        .arg(systemErrorText(error))
                        .str());
        return;
    }
    // The listing arrives later; selectPath remembers the new folder so that it is selected when
    // its row appears.
    model_->refresh();
    selectPath(folder.child(name));
}

// The base class handles the event first, and the menu is then built for the selection as it
// stands afterwards.
void FileListGrid::onContextMenu(wxContextMenuEvent& event)
{
    const GuardedPtr<FileListGrid> alive(this);
    AbstractModelGrid::onContextMenu(event);
    if (!alive)
        return;
    event.Skip(false);
    const wxPoint screen = event.GetPosition();
    // A menu opened from the keyboard carries wxDefaultPosition, a marker that must not be
    // converted like a real point.
    const wxPoint point = screen == wxDefaultPosition ? wxDefaultPosition : ScreenToClient(screen);
    model_->showContextMenu(selectionIn(model_.get()), this, this, point);
}

void FileListGrid::onDragRequested(GridCellEvent&)
{
    wxFileDataObject data;
    // Items without a file system path cannot be dragged as files; if none is left, no drag
    // starts.
    bool any = false;
    for (const int row : selectedModelRows()) {
        const String path = model_->fileSystemPath(row);
        if (path.empty())
            continue;
        data.AddFile(toWx(path));
        any = true;
    }
    if (!any)
        return;
    // DoDragDrop returns only when the drag is over and handles events meanwhile, in which the
    // grid may be destroyed.
    const GuardedPtr<FileListGrid> alive(this);
    wxDropSource source(data, this);
    source.DoDragDrop(wxDrag_AllowMove);
    // The target may have moved the items away.
    if (alive)
        model_->refresh();
}

void FileListGrid::showProblem(const String& text)
{
    messageBoxOrQueue(text, this);
}

} // namespace zarn::gui::wx
