#pragma once
// The form of one filter: its type (a grid, or a combo box with "Type") and
// the type's parameters. Picking a type or editing a parameter configures the
// filter at once, one undo step each; showing a filter writes nothing that
// the filter holds already, and changes made elsewhere reload the form.

#include <channels/filters/ChannelFilterParams.h>
#include <channels/filters/ChannelFilterTypeModel.h>

#include <setup/document/Setup.h>

#include "zarn/base/RCPtr.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/property/Properties.h"
#include "zarn/property/PropertyUndoHost.h"

#include <memory>

class SetupItem;

namespace zarn::gui::wx {
class Label;
class ModelComboBox;
class ModelGridAuto;
class PropertyForm;
} // namespace zarn::gui::wx

namespace ChannelFilter {

// A parameter edit only changes its cell; the configure that follows is the
// undo step, so the form's properties record nothing of their own.
class CellEditHost final : public zarn::PropertyUndoHost {
public:
    void openPropertyUndoScope(const zarn::String&) override {}
    void closePropertyUndoScope(const zarn::String&) override {}
};

class ParamsForm : public zarn::gui::wx::Panel, public SetupUpdateListener {
public:
    // Mode 0: the types in a grid beside the parameters; 1: a combo box
    // labelled "Type" above them.
    ParamsForm(wxWindow* parent, int mode);
    ~ParamsForm() override;

    // Shows the filter (null: nothing); see the class comment.
    void setParams(const zarn::RCPtr<SetupItem>& filter);
    // Configures the selected type with the form's values.
    void apply();
    const Type* selectedType() const;

    bool Enable(bool enable = true) override;
    void updateBegun() override {}
    // Reloads the values of the shown filter; writes nothing.
    void updateEnded() override;

    TypeModel& typeModel() noexcept { return types_; }
    const Params& params() const noexcept { return params_; }
    zarn::Properties* properties() const noexcept { return properties_.get(); }
    zarn::gui::wx::ModelGridAuto* typeGrid() const noexcept { return grid_; }
    zarn::gui::wx::ModelComboBox* typeCombo() const noexcept { return combo_; }
    zarn::gui::wx::PropertyForm* propertyForm() const noexcept { return form_; }

private:
    void onTypeSelected();
    // The rows of the selected type; write applies the type to the filter
    // (the user chose it), a load only shows what the filter holds.
    void rebuildProperties(bool write);
    void freshProperties();
    void selectRow(int row);
    void leaveSetup();

    TypeModel types_;
    Params params_;
    CellEditHost cellHost_;
    zarn::gui::wx::ModelGridAuto* grid_ = nullptr;
    zarn::gui::wx::Label* typeLabel_ = nullptr;
    zarn::gui::wx::ModelComboBox* combo_ = nullptr;
    zarn::gui::wx::PropertyForm* form_ = nullptr;
    std::unique_ptr<zarn::Properties> properties_;
    zarn::SignalConnection propertyChanges_;
    bool updating_ = false;
    std::weak_ptr<Setup> setup_;
};

} // namespace ChannelFilter
