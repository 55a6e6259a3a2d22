#pragma once
// Edits a colour map's breakpoints as a table of values and colours, with the
// range and a live preview. Shown without blocking; OK (accepted) and "Apply"
// (applied) hand the edited map back.

#include <screens/colours/ColourMapModel.h>

#include <setup/sensors/ColourMap.h>

#include "zarn/base/Signal.h"
#include "zarn/gui/wx/core/Dialog.h"
#include "zarn/gui/wx/grid/GenericModelEditor.h"
#include "zarn/model/ModelEditorFactory.h"

#include <memory>

namespace zarn::gui::wx {
class Button;
class DoubleEdit;
} // namespace zarn::gui::wx

class ColourMapPreviewPanel;

// The table's cell editors: a number edit for values, a colour picker for colours.
class ColourMapCellEditors final : public zarn::ModelEditorFactory {
public:
    explicit ColourMapCellEditors(ColourMapModel& model) : model_(model) {}
    wxWindow* createEditor(wxWindow* parent, zarn::Model& gridModel, const zarn::ModelIndex& index,
                           const zarn::Variant& currentValue, zarn::ModelEditorHost* host) override;

private:
    ColourMapModel& model_;
};

class ColourMapEditorDialog : public zarn::gui::wx::Dialog {
public:
    explicit ColourMapEditorDialog(wxWindow* parent);
    ~ColourMapEditorDialog() override;

    void setColourMap(const ColourMap& map);
    const ColourMap& value() const noexcept { return value_; }

    ColourMapModel& model() noexcept { return model_; }
    zarn::gui::wx::GenericModelEditor& table() noexcept { return table_; }
    zarn::gui::wx::DoubleEdit* startEdit() const noexcept { return start_; }
    zarn::gui::wx::DoubleEdit* endEdit() const noexcept { return end_; }
    ColourMapPreviewPanel* gradient() const noexcept { return gradient_; }
    zarn::gui::wx::Button* applyButton() const noexcept { return apply_; }
    zarn::gui::wx::Button* okButton() const noexcept { return ok_; }
    zarn::gui::wx::Button* cancelButton() const noexcept { return cancel_; }

    // "Apply": the map as it stands.
    zarn::Signal<const ColourMap&> applied;

private:
    void onModelChanged();
    void onRangeChanged();
    int currentRow() const;

    ColourMap value_;
    ColourMapModel model_;
    ColourMapCellEditors editors_{model_};
    zarn::gui::wx::GenericModelEditor table_;
    zarn::gui::wx::DoubleEdit* start_ = nullptr;
    zarn::gui::wx::DoubleEdit* end_ = nullptr;
    ColourMapPreviewPanel* gradient_ = nullptr;
    zarn::gui::wx::Button* apply_ = nullptr;
    zarn::gui::wx::Button* ok_ = nullptr;
    zarn::gui::wx::Button* cancel_ = nullptr;
    bool updating_ = false;
};
