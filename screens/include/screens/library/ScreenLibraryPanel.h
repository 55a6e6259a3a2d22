#pragma once
// The browser of one screen library source: a header with a sort selector
// and the hide options, above a grid of tiles reflowed into as many columns
// as the width allows. It keeps the user's selection across reloads and
// reports selection, activation, choice and cache activity.

#include <memory>
#include <vector>

#include <screens/library/ScreenLibraryItem.h>
#include <screens/library/ScreenLibraryModel.h>
#include <screens/library/ScreenLibraryModelRenderer.h>
#include <screens/library/ScreenLibrarySource.h>
#include <screens/tags/TagFilter.h>
#include <screens/tags/TagsFilterSelector.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"
#include "zarn/domain/EnumNameTables.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/gui/wx/values/DataBoundComboBox.h"
#include "zarn/io/Archive.h"
#include "zarn/model/ModelProxyHide.h"
#include "zarn/model/ModelProxyReflow.h"
#include "zarn/model/ModelProxySort.h"
#include "zarn/model/ModelSortPolicy.h"

class wxGauge;
class wxKeyEvent;
class wxSizeEvent;
class wxUpdateUIEvent;

class ScreenLibraryPanel : public zarn::gui::wx::Panel {
public:
    enum Flags : int {
        // The date and file-name sort modes, and the file lines on the tiles.
        kFileMode = 1,
        kNoHeader = 4,
        // With header a check box; without, always.
        kHideDuplicates = 8,
        kHideFullSetups = 16,
        // With header a check box; without, always.
        kHideDefaultPages = 32,
    };

    // How the grid is laid out for a client width.
    struct GridLayout {
        int rowHeight = 0;
        int minColumnWidth = 0;
        int columns = 1;
        // Below 1 when the grid is narrower than its margin.
        int columnWidth = 0;
    };
    static GridLayout gridLayout(int clientWidth, const wxWindow* window);

    ScreenLibraryPanel(wxWindow* parent, int flags);
    ~ScreenLibraryPanel() override;

    void setSource(std::shared_ptr<ScreenLibrarySource> source);
    const std::shared_ptr<ScreenLibrarySource>& source() const noexcept { return source_; }
    void reload();
    void selectItem(const std::shared_ptr<ScreenLibraryItem>& item);
    const std::vector<std::shared_ptr<ScreenLibraryItem>>& selectedItems() const noexcept { return selectedItems_; }
    // -1 when nothing is selected.
    int firstSelectedPageNumber() const;
    bool isBusy() const noexcept { return busy_; }
    // The load's progress row: shown while a folder's files are read.
    wxWindow* progressRow() const noexcept { return progressRow_; }
    zarn::gui::wx::Label* progressText() const noexcept { return progressText_; }
    wxGauge* progressBar() const noexcept { return progressBar_; }
    void setBusy(bool busy);
    // "sort", "hide_duplicates", "hide_full_setups", "hide_default_pages" of
    // the controls that exist; loading applies them as the user would.
    void serializeState(zarn::Archive& archive);

    zarn::Signal<const std::vector<std::shared_ptr<ScreenLibraryItem>>&> selectionChanged;
    zarn::Signal<const std::shared_ptr<ScreenLibraryItem>&> itemActivated;
    zarn::Signal<std::shared_ptr<ScreenLibraryItem>> itemChosen;
    zarn::Signal<bool> busyChanged;

    // The parts, for the views that embed the panel. Absent controls are null.
    zarn::gui::wx::ModelGrid& grid() noexcept { return *grid_; }
    ScreenLibraryModel& model() noexcept { return model_; }
    zarn::ModelProxySort& sortProxy() noexcept { return sort_; }
    zarn::ModelProxyReflow& reflow() noexcept { return reflow_; }
    ScreenLibraryModelRenderer& renderer() noexcept { return *renderer_; }
    zarn::gui::wx::DataBoundComboBoxNative<zarn::ScreenLibrarySortMode>* sortSelector() const noexcept
    {
        return sortSelector_;
    }
    zarn::gui::wx::CheckBox* hideDuplicatesBox() const noexcept { return hideDuplicates_; }
    zarn::gui::wx::CheckBox* hideFullSetupsBox() const noexcept { return hideFullSetups_; }
    zarn::gui::wx::CheckBox* hideDefaultPagesBox() const noexcept { return hideDefaultPages_; }
    // The tag filter, with the header; its state is kept as "filter".
    TagsFilterSelector* tagFilter() const noexcept { return tagFilter_; }
    // Shown above the grid while the options hide every item, saying so.
    zarn::gui::wx::Label* emptyNote() const noexcept { return emptyNote_; }
    zarn::String emptyNoteText() const;
    // The note of a folder read whole without a setup or screen file; empty otherwise.
    zarn::String emptyFolderText() const;
    int minColumnWidth() const noexcept { return minColumnWidth_; }

    void onSortModeSelected();
    void relayout();

private:
    void buildHeader(wxWindow* header, int flags);
    bool acceptsRow(int row) const;
    bool hidesDuplicates() const;
    bool hidesDefaultPages() const;
    bool filtersByTag() const;
    void onFilterChanged();
    // Says why the list is empty when the options hide every item.
    void updateEmptyNote();
    void refreshTagList();
    void showProgress();
    // Shows "Hide default pages" for long lists only; true when that changed
    // (the rows were then filtered again).
    bool updateDefaultPagesBox();
    void onGridSelectionChanged();
    void onModelAboutToReset();
    void restoreSelection();
    void onActivated(const zarn::ModelIndex& index);
    void onKeyHook(wxKeyEvent& event);
    void onGridSize(wxSizeEvent& event);
    void onUpdateUi(wxUpdateUIEvent& event);
    std::shared_ptr<ScreenLibraryItem> itemAtGridIndex(const zarn::ModelIndex& index) const;

    int minColumnWidth_ = 100;
    std::shared_ptr<ScreenLibrarySource> source_;
    ScreenLibraryModel model_;
    zarn::ModelProxyHide hide_;
    zarn::ModelProxySort sort_;
    zarn::ModelProxyReflow reflow_;
    zarn::gui::wx::Label* sortingLabel_ = nullptr;
    zarn::gui::wx::DataBoundComboBoxNative<zarn::ScreenLibrarySortMode>* sortSelector_ = nullptr;
    zarn::gui::wx::CheckBox* hideDuplicates_ = nullptr;
    zarn::gui::wx::CheckBox* hideFullSetups_ = nullptr;
    zarn::gui::wx::CheckBox* hideDefaultPages_ = nullptr;
    zarn::gui::wx::Label* tagFilterLabel_ = nullptr;
    TagsFilterSelector* tagFilter_ = nullptr;
    zarn::gui::wx::Label* emptyNote_ = nullptr;
    // The selector's state, asked for each entry.
    TagFilter tagMatcher_;
    bool forceHideDuplicates_ = false;
    bool forceHideDefaultPages_ = false;
    zarn::gui::wx::ModelGrid* grid_ = nullptr;
    // How far a folder's background load has come; shown while it runs.
    wxWindow* progressRow_ = nullptr;
    zarn::gui::wx::Label* progressText_ = nullptr;
    wxGauge* progressBar_ = nullptr;
    std::vector<std::shared_ptr<ScreenLibraryItem>> selectedItems_;
    zarn::RCPtr<ScreenLibraryModelRenderer> renderer_;
    std::unique_ptr<zarn::ModelSortPolicyGenericFixed> sortPolicy_;
    bool busy_ = false;
    bool restoringSelection_ = false;
};
