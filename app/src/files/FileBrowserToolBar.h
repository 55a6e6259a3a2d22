#pragma once
// The tool bar above the program's file browser: back, forward, up, refresh
// and new folder, the file-type filter and the favourite folders.

#include <array>
#include <memory>
#include <vector>

#include "files/FavouriteLinks.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/menu/AuiToolBar.h"
#include "zarn/os/ShellPath.h"

namespace zarn::gui::wx {
class Action;
class ComboBox;
class ModelComboBox;
} // namespace zarn::gui::wx

namespace vantic::files {

class FileBrowserPanel;

class FileBrowserToolBar : public zarn::gui::wx::AuiToolBar, public zarn::GuardedObject {
public:
    enum Tool { kBack, kForward, kUp, kRefresh, kNewFolder, kAddFavourite, kRemoveFavourite, kToolCount };

    explicit FileBrowserToolBar(wxWindow* parent);
    ~FileBrowserToolBar() override;

    // Not owned; attached before buildTools and setFilters.
    void setPanel(FileBrowserPanel* panel);
    // Reads the favourites from their folder, then lays out the tools.
    void buildTools(const zarn::String& favouritesFolder = FavouriteLinks::defaultFolder());
    // "description|pattern|..." as file dialogs take it; the first is applied.
    void setFilters(const zarn::String& filterText);
    // The favourites box names the folder when it is a favourite, else nothing.
    void selectFavouriteOf(const zarn::ShellPath& path);

    // What the tools do, for the tools and their tests.
    void addFavourite();
    void removeFavourite();
    void goToFavourite(int row);
    void applyFilter();
    // Back, forward, up and remove follow the panel and the favourites.
    void updateToolStates();

    zarn::gui::wx::Action& action(Tool tool) const { return *actions_[tool]; }
    zarn::gui::wx::ComboBox* filterCombo() const noexcept { return filterCombo_; }
    zarn::gui::wx::ModelComboBox* favouritesCombo() const noexcept { return favouritesCombo_; }
    FavouriteLinks& favourites() noexcept { return favourites_; }
    const std::vector<zarn::String>& filterPatterns() const noexcept { return patterns_; }
    const zarn::String& filterText() const noexcept { return filterText_; }

private:
    static constexpr int kFilterComboWidth = 220;

    void showError(const zarn::String& message);
    // Widens the type box to its longest entry.
    void fitFilterCombo();

    zarn::gui::wx::ComboBox* filterCombo_ = nullptr;
    zarn::gui::wx::ModelComboBox* favouritesCombo_ = nullptr;
    std::vector<zarn::String> patterns_;
    zarn::String filterText_;
    FavouriteLinks favourites_;
    std::array<std::unique_ptr<zarn::gui::wx::Action>, kToolCount> actions_;
    FileBrowserPanel* panel_ = nullptr;
    // Set while code moves the favourites box, so the move goes nowhere.
    bool syncing_ = false;
};

} // namespace vantic::files
