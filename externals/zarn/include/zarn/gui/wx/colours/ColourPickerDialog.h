#pragma once
// zarn::gui::wx::ColourPickerDialog: chooses a colour from one tab per colour
// group (Recent, System, Named, Preferences, then the extra groups), a table
// of named-colour swatches, the system colour dialog ("&Custom..."), the
// colour's default or no colour at all ("Unset"). Every choice but a row
// selection ends the dialog with OK.

#include <memory>
#include <vector>

#include "zarn/gui/wx/colours/ColourModelGroupModel.h"
#include "zarn/gui/wx/core/Dialog.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/model/ModelProxySort.h"

namespace zarn::gui::wx {

class Button;
class ColourSwatchModel;
class GridKbdFindController;
class ModelGridAuto;
class TabControl;

class ColourPickerDialog : public Dialog {
public:
    static constexpr int kCustomId = 1;
    static constexpr int kDefaultId = 2;
    static constexpr int kUnsetId = 4;

    // An empty title gives "Pick Colour".
    ColourPickerDialog(wxWindow* parent, const String& title);
    ~ColourPickerDialog() override;

    // Takes the colour and its default, and shows the first group page (not
    // the recent colours) that holds it, its row selected.
    void setColour(const SmartColour& colour);
    SmartColour colour() const { return colour_; }

    TabControl* tabs() const noexcept { return tabs_; }
    int pageCount() const noexcept { return static_cast<int>(groups_.size()); }
    ColourModelGroupModel& pageModel(int page) const { return *groups_[static_cast<std::size_t>(page)]; }
    ModelGridAuto* pageGrid(int page) const { return grids_[static_cast<std::size_t>(page)]; }
    ModelGridAuto* swatchGrid() const noexcept { return swatchGrid_; }
    ColourSwatchModel& swatchModel() const noexcept { return *swatches_; }
    Button* customButton() const noexcept { return custom_; }
    Button* defaultButton() const noexcept { return default_; }
    Button* unsetButton() const noexcept { return unset_; }

    void onCustom();
    void onResetDefault();
    void onUnset();
    void onSwatchSelected(const ModelIndex& index);
    void onSwatchActivated(const ModelIndex& index);
    void onGroupSelection(const ModelSelection& selection);
    void onTabChanged();
    void focusCurrentGrid();

private:
    void applyDpiSizes();
    void onTabKey(wxKeyEvent& event);
    // The colour of the view index of a page's grid; unset when none.
    SmartColour pageColour(int page, const ModelIndex& viewIndex) const;
    int currentPage() const;

    TabControl* tabs_ = nullptr;
    ModelGridAuto* swatchGrid_ = nullptr;
    Button* custom_ = nullptr;
    Button* default_ = nullptr;
    Button* unset_ = nullptr;
    std::vector<ColourModelGroupModelPtr> groups_;
    std::vector<std::unique_ptr<ModelProxySort>> sorts_;
    std::vector<ModelGridAuto*> grids_;
    std::vector<std::shared_ptr<GridKbdFindController>> finders_;
    std::unique_ptr<ColourSwatchModel> swatches_;
    SmartColour colour_;
};

} // namespace zarn::gui::wx
