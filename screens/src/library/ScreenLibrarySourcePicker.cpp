/*
 * Lets the user choose a folder or one file in it, and builds the matching library source. The
 * file list is filled by a worker, so a file to be selected waits in selectedFile_ until
 * onFilesListed() can look for it. Changes by the user end in sourceChanged, after which
 * createSource() gives a source for the present state. replacingRows_ keeps the list's own
 * selection changes quiet while its rows are swapped.
 */
#include <screens/library/ScreenLibrarySourcePicker.h>

#include "ScreenLibrarySupport.h"

#include <screens/library/ScreenLibraryFiles.h>
#include <screens/library/ScreenLibrarySourceDir.h>
#include <screens/library/ScreenLibrarySourceFile.h>

#include <algorithm>
#include <optional>

#include <wx/sizer.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/cache/CacheContext.h"
#include "zarn/gui/wx/combo/ModelComboBox.h"
#include "zarn/gui/wx/core/VariantWx.h"
#include "zarn/gui/wx/files/FileAddressBar.h"
#include "zarn/gui/wx/icons/ShellIcons.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/io/Archive.h"
#include "zarn/model/StandardItemModel.h"
#include "zarn/os/FindFiles.h"
#include "zarn/os/Path.h"
#include "zarn/os/ShellPath.h"

namespace gw = zarn::gui::wx;

namespace {

// A file row; its shell icon is looked up when a view first asks for it.
class PickerFileItem : public zarn::StandardModelItem {
public:
    explicit PickerFileItem(const zarn::String& path) : StandardModelItem(zarn::fileName(path))
    {
        values[ScreenLibrarySourcePicker::kPathRole] = zarn::Variant(path);
    }

    const zarn::Variant& value(int role) const override
    {
        // The flag is set before the lookup, so a file without an icon is not looked up at each
        // repaint; its icon_ stays an empty value. Both members are mutable because value() is
        // const.
        if (role == 10 && !iconLooked_) {
            iconLooked_ = true;
            const wxBitmap bitmap =
                gw::shellIcon(values.at(ScreenLibrarySourcePicker::kPathRole).toString(), gw::shellicon::kSmall);
            if (bitmap.IsOk())
                icon_ = gw::toVariant(bitmap);
        }
        return role == 10 ? icon_ : StandardModelItem::value(role);
    }

private:
    mutable bool iconLooked_ = false;
    mutable zarn::Variant icon_;
};

// The picker's rows, replaced all at once by one reset.
class PickerFileModel : public zarn::StandardItemModel {
public:
    // The model announces the reset before rows_ changes and confirms it afterwards, so views see
    // one reset instead of an event for each row.
    void replaceRows(std::vector<zarn::RCPtr<zarn::StandardModelItem>> items)
    {
        notifyAboutToReset();
        rows_.assign(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
        notifyReset();
    }
};

// Runs on a worker. The flag is tested before the search, to skip a listing that was replaced
// while it waited, and again after it, because a cancelled search leaves an incomplete list.
std::optional<std::vector<zarn::String>> listSetupFiles(const zarn::String& folder, bool recursive,
                                                        const std::shared_ptr<std::atomic<bool>>& alive)
{
    if (!alive->load())
        return std::nullopt;
    std::vector<zarn::String> files;
    zarn::findFiles(folder, screenLibrarySetupPatterns(), files, recursive, alive.get());
    if (!alive->load())
        return std::nullopt;
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

ScreenLibrarySourcePicker::ScreenLibrarySourcePicker(wxWindow* parent, gw::CacheContext* cacheContext)
    : Panel(parent), cacheContext_(cacheContext)
{
    // Checked up front, since updateFileList() and the sources made here all use the cache
    // context.
    if (!cacheContext_)
        throw zarn::InternalException(u"ScreenLibrarySourcePicker: no cache context");
    fileBox_ = new gw::CheckBox(this, zarn::translate(u"File"));
    fileList_ = new gw::ModelComboBox(this, wxCB_READONLY);
    upButton_ = new gw::Button(this, wxID_ANY, zarn::String(), zarn::findThemedResource(u"arrow-up.png"));
    downButton_ = new gw::Button(this, wxID_ANY, zarn::String(), zarn::findThemedResource(u"arrow-down.png"));
    subfoldersBox_ = new gw::CheckBox(this, zarn::translate(u"Include Subfolders"));
    subfoldersBox_->SetValue(true);
    addressBar_ = new gw::FileAddressBar(this);
    fileModel_ = std::make_unique<PickerFileModel>();
    fileList_->setModel(fileModel_.get());

    // The address bar takes as much room as the file list; the boxes and
    // buttons their own width.
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(addressBar_, wxSizerFlags(1).Expand());
    sizer->Add(fileBox_, wxSizerFlags(0).Expand().Border(wxLEFT, FromDIP(6)));
    sizer->Add(fileList_, wxSizerFlags(1).Expand().Border(wxLEFT, FromDIP(2)));
    sizer->Add(upButton_, wxSizerFlags(0).Expand().Border(wxLEFT, FromDIP(2)));
    sizer->Add(downButton_, wxSizerFlags(0).Expand());
    sizer->Add(subfoldersBox_, wxSizerFlags(0).Expand().Border(wxLEFT, FromDIP(6)));
    SetSizer(sizer);

    addressBar_->pathSelected.connect(this, [this](zarn::ShellPath path) { onAddressChanged(path); });
    fileList_->currentChanged().connect(this, [this](zarn::ModelIndex index) { onCurrentChanged(index); });
    fileBox_->clicked.connect(this, [this](bool ticked) { onFileToggled(ticked); });
    subfoldersBox_->clicked.connect(this, [this](bool ticked) { onSubfoldersToggled(ticked); });
    upButton_->clicked().connect(this, [this] { fileList_->moveSelection(-1); });
    downButton_->clicked().connect(this, [this] { fileList_->moveSelection(1); });
}

// Cancels the listing and takes the model from the combo box before deleting it. The child windows
// are destroyed only later, by the window base class, so the box would otherwise be left with a
// deleted model.
ScreenLibrarySourcePicker::~ScreenLibrarySourcePicker()
{
    if (listingAlive_)
        listingAlive_->store(false);
    listingAlive_.reset();
    fileList_->setModel(nullptr);
    fileModel_.reset();
}

zarn::String ScreenLibrarySourcePicker::folder() const
{
    return addressBar_->path().fileSystemPath();
}

// Gives the full path from kPathRole, since the row's text is only the file name. Empty if nothing
// is selected, as is the case until a new listing arrives.
zarn::String ScreenLibrarySourcePicker::currentFile() const
{
    const zarn::ModelIndex index = fileList_->currentIndex();
    if (!fileModel_->isValidIndex(index))
        return {};
    return fileModel_->value(fileModel_->index(index.row(), 0, zarn::ModelIndex::invalid()), kPathRole).toString();
}

void ScreenLibrarySourcePicker::showFolder(const zarn::String& folder)
{
    addressBar_->setPath(zarn::ShellPath(folder));
}

// Accepts a file or a folder. For a file the address bar shows its parent folder, and the file
// itself is selected once the listing is there. With C:\a\b.x the bar shows C:\a and selectedFile_
// holds the whole path.
void ScreenLibrarySourcePicker::setPath(const zarn::String& path)
{
    if (zarn::isRegularFile(path)) {
        showFolder(zarn::parentPath(path));
        selectedFile_ = path;
    } else {
        showFolder(path);
        selectedFile_.clear();
    }
    updateFileList();
}

// A ticked box without a selected file falls back to the folder, so there is always a source to
// return.
std::shared_ptr<ScreenLibrarySource> ScreenLibrarySourcePicker::makeSource()
{
    if (fileBox_->GetValue()) {
        const zarn::String file = currentFile();
        if (!file.empty())
            return std::make_shared<ScreenLibrarySourceFile>(cacheContext_, file);
    }
    return std::make_shared<ScreenLibrarySourceDir>(cacheContext_, folder(), subfoldersBox_->GetValue());
}

// Loading starts only after make_shared has finished, because the sources need their shared_ptr
// while they load.
std::shared_ptr<ScreenLibrarySource> ScreenLibrarySourcePicker::createSource()
{
    std::shared_ptr<ScreenLibrarySource> source = makeSource();
    source->load();
    return source;
}

// Writes or reads the state, depending on the archive. When writing, the file is stored only if
// its box is ticked; when reading, a file that is not empty ticks the box again.
void ScreenLibrarySourcePicker::serialize(zarn::Archive& archive)
{
    zarn::String folderText = folder();
    zarn::String file = fileBox_->GetValue() ? currentFile() : zarn::String();
    bool recursive = subfoldersBox_->GetValue();
    zarn::serializeAttribute(archive, L"folder", folderText);
    zarn::serializeAttribute(archive, L"file", file);
    zarn::serializeAttribute(archive, L"recursive2", recursive);
    if (!archive.isReading())
        return;
    // A stored folder that no longer exists is ignored, and the address bar keeps its present
    // path.
    if (!folderText.empty() && zarn::directoryExists(folderText))
        showFolder(folderText);
    subfoldersBox_->SetValue(recursive);
    // Both this and the subfolder box must be set before updateFileList(), which reads the box and
    // whose answer looks for selectedFile_.
    selectedFile_ = file;
    fileBox_->SetValue(!file.empty());
    updateFileList();
}

// Cancels the listing under way and starts one with a flag of its own. The folder and the
// subfolder setting are copied here, so the worker does not touch any window.
void ScreenLibrarySourcePicker::updateFileList()
{
    if (listingAlive_)
        listingAlive_->store(false);
    listingAlive_ = std::make_shared<std::atomic<bool>>(true);
    screenLibraryService(cacheContext_->secondaryService())
        ->asyncPostHandler([folder = folder(), recursive = subfoldersBox_->GetValue(),
                            alive = listingAlive_]() { return listSetupFiles(folder, recursive, alive); },
                           [this, alive = listingAlive_](std::optional<std::vector<zarn::String>> list) {
                               // A newer listing may have been asked for since.
                               if (list && alive->load())
                                   onFilesListed(std::move(*list));
                           },
                           static_cast<const zarn::GuardedObject*>(this));
}

void ScreenLibrarySourcePicker::onFilesListed(std::vector<zarn::String> list)
{
    // Read before the rows are replaced, because it goes through the model that is about to
    // change.
    const zarn::String before = currentFile();
    std::vector<zarn::RCPtr<zarn::StandardModelItem>> items;
    items.reserve(list.size());
    for (const zarn::String& path : list)
        items.push_back(zarn::RCPtr<zarn::StandardModelItem>(new PickerFileItem(path)));
    zarn::ModelIndex found;
    for (size_t row = 0; row < items.size() && !selectedFile_.empty(); ++row)
        if (list[row] == selectedFile_)
            found = fileModel_->index(int(row), 0, zarn::ModelIndex::invalid());
    // Clearing and restoring the selection would otherwise reach onCurrentChanged(), which would
    // overwrite selectedFile_ and announce a new source.
    replacingRows_ = true;
    static_cast<PickerFileModel&>(*fileModel_).replaceRows(std::move(items));
    fileList_->setCurrentIndex(zarn::ModelIndex::invalid());
    // Listing the same folder again keeps the choice: nothing to announce.
    if (found.isValid() && selectedFile_ == before)
        fileList_->setCurrentIndex(found);
    replacingRows_ = false;
    if (selectedFile_.empty() || (selectedFile_ == before && found.isValid()))
        return;
    // This selection is made after the flag is cleared, so that onCurrentChanged() runs and
    // announces the newly chosen file. If the file was not found, there is no selection change to
    // rely on, and the signal is sent directly.
    if (found.isValid())
        fileList_->setCurrentIndex(found);
    else
        sourceChanged.emit();
}

void ScreenLibrarySourcePicker::onAddressChanged(const zarn::ShellPath& path)
{
    setPath(path.fileSystemPath());
    sourceChanged.emit();
}

// Keeps the box in step with the list: picking a file ticks it, and losing the selection clears
// it. selectedFile_ follows, so that the next listing looks for the same file.
void ScreenLibrarySourcePicker::onCurrentChanged(const zarn::ModelIndex& index)
{
    if (replacingRows_)
        return;
    fileBox_->SetValue(fileModel_->isValidIndex(index));
    selectedFile_ = currentFile();
    sourceChanged.emit();
}

void ScreenLibrarySourcePicker::onFileToggled(bool ticked)
{
    // Ticking the box with nothing selected moves the selection on by one, so that there is a file
    // to show.
    if (ticked && !fileModel_->isValidIndex(fileList_->currentIndex()))
        fileList_->moveSelection(1);
    else if (!ticked) {
        fileList_->setCurrentIndex(zarn::ModelIndex::invalid());
        selectedFile_.clear();
    }
    sourceChanged.emit();
}

// While a single file is shown, the subfolder setting does not affect the source, so only the file
// list is refreshed. Otherwise the folder source depends on it and has to be made again.
void ScreenLibrarySourcePicker::onSubfoldersToggled(bool)
{
    if (!fileBox_->GetValue())
        sourceChanged.emit();
    updateFileList();
}
