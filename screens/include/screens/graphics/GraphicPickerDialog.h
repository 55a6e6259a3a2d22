#pragma once
// "Select Graphic": the offered sources as named tiles. With a size filter
// the box "Show %0x%1 only" (ticked at first) lists just the graphics of
// that size. OK or a double click on a tile chooses its source.

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Dialog.h"
#include "zarn/settings/SettingsProperty.h"

#include <memory>
#include <utility>

class GraphicListModel;
class GraphicSource;
class GraphicSourceModel;
class wxCheckBox;

namespace zarn::gui::wx {
class Button;
class ReflowGrid;
}

class GraphicPickerDialog : public zarn::gui::wx::Dialog {
public:
    // Tile side at 96 DPI.
    static constexpr int kTileSize = 120;

    GraphicPickerDialog(wxWindow* parent, GraphicSourceModel* model, const zarn::String& title,
                        std::pair<int, int> sizeFilter = {0, 0});
    ~GraphicPickerDialog() override;

    // Selects the source's tile in the shown model.
    void setCurrent(const zarn::GuardedPtr<GraphicSource>& source);
    // The source chosen by OK; empty until then.
    const zarn::GuardedPtr<GraphicSource>& chosen() const noexcept { return chosen_; }

    // Shows the filtered list while the box is ticked, else the offered model.
    void applyFilter();
    // Takes the current tile's source and ends with OK.
    void accept();

    // The model the tiles show now.
    GraphicSourceModel* shownModel() const;
    wxCheckBox* filterBox() const noexcept { return filterBox_; }
    zarn::gui::wx::ReflowGrid* grid() const noexcept { return grid_; }
    zarn::gui::wx::Button* okButton() const noexcept { return ok_; }
    zarn::gui::wx::Button* cancelButton() const noexcept { return cancel_; }

    zarn::SettingsPropertyList settings();

private:
    void updateOk();

    zarn::GuardedPtr<GraphicSourceModel> offered_;
    std::unique_ptr<GraphicListModel> filtered_;
    zarn::GuardedPtr<GraphicSourceModel> shown_;
    zarn::GuardedPtr<GraphicSource> chosen_;
    std::pair<int, int> sizeFilter_;
    wxCheckBox* filterBox_ = nullptr;
    zarn::gui::wx::ReflowGrid* grid_ = nullptr;
    zarn::gui::wx::Button* ok_ = nullptr;
    zarn::gui::wx::Button* cancel_ = nullptr;
};
