#pragma once
// The panel with which the user chooses where library pages come from: a
// folder, with or without its subfolders, or one setup file in it. It lists
// the folder's setup files on a worker thread, remembers its choice, announces
// every change of it and makes the matching library source.

#include <atomic>
#include <memory>
#include <vector>

#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/model/ModelIndex.h"

namespace zarn {
class Archive;
class ShellPath;
class StandardItemModel;
}

namespace zarn::gui::wx {
class Button;
class CacheContext;
class CheckBox;
class FileAddressBar;
class ModelComboBox;
}

class ScreenLibrarySource;

class ScreenLibrarySourcePicker : public zarn::gui::wx::Panel {
public:
    // The role of a file row that holds the file's full path.
    static constexpr int kPathRole = 13;

    ScreenLibrarySourcePicker(wxWindow* parent, zarn::gui::wx::CacheContext* cacheContext);
    ~ScreenLibrarySourcePicker() override;

    // A file: its folder is shown and the file selected once listed; else the
    // folder itself. Lists the folder again.
    void setPath(const zarn::String& path);
    // The source of the current choice, not loaded yet.
    std::shared_ptr<ScreenLibrarySource> makeSource();
    // makeSource, then its load.
    std::shared_ptr<ScreenLibrarySource> createSource();
    // Attributes "folder", "file" and "recursive2".
    void serialize(zarn::Archive& archive);

    zarn::String folder() const;
    // The full path of the file list's current row; empty for none.
    zarn::String currentFile() const;

    zarn::gui::wx::FileAddressBar* addressBar() const noexcept { return addressBar_; }
    zarn::gui::wx::CheckBox* fileBox() const noexcept { return fileBox_; }
    zarn::gui::wx::ModelComboBox* fileList() const noexcept { return fileList_; }
    zarn::gui::wx::Button* upButton() const noexcept { return upButton_; }
    zarn::gui::wx::Button* downButton() const noexcept { return downButton_; }
    zarn::gui::wx::CheckBox* subfoldersBox() const noexcept { return subfoldersBox_; }
    zarn::StandardItemModel* fileModel() const noexcept { return fileModel_.get(); }

    // The choice changed: the owner makes a new source.
    zarn::Signal<> sourceChanged;

private:
    void showFolder(const zarn::String& folder);
    void updateFileList();
    void onFilesListed(std::vector<zarn::String> list);
    void onAddressChanged(const zarn::ShellPath& path);
    void onCurrentChanged(const zarn::ModelIndex& index);
    void onFileToggled(bool ticked);
    void onSubfoldersToggled(bool ticked);

    zarn::gui::wx::CacheContext* cacheContext_;
    zarn::gui::wx::FileAddressBar* addressBar_ = nullptr;
    zarn::gui::wx::CheckBox* fileBox_ = nullptr;
    zarn::gui::wx::ModelComboBox* fileList_ = nullptr;
    zarn::gui::wx::Button* upButton_ = nullptr;
    zarn::gui::wx::Button* downButton_ = nullptr;
    zarn::gui::wx::CheckBox* subfoldersBox_ = nullptr;
    std::unique_ptr<zarn::StandardItemModel> fileModel_;
    std::shared_ptr<std::atomic<bool>> listingAlive_;
    zarn::String selectedFile_;
    // While the list is replaced, the file list's own reports are not choices.
    bool replacingRows_ = false;
};
