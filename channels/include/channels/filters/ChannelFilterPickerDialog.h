#pragma once
// "Configure Filter": the types of the filter's display on the left, the
// picked type's parameters on the right; OK configures the filter in one
// undo step, Cancel leaves it as it was.

#include <channels/filters/ChannelFilterParams.h>
#include <channels/filters/ChannelFilterParamsForm.h>
#include <channels/filters/ChannelFilterTypeModel.h>

#include "zarn/base/RCPtr.h"
#include "zarn/gui/wx/core/Dialog.h"
#include "zarn/property/Properties.h"

#include <memory>

class SetupItem;

namespace zarn::gui::wx {
class Button;
class ModelGridAuto;
class PropertyForm;
class Splitter;
} // namespace zarn::gui::wx

namespace ChannelFilter {

class PickerDialog : public zarn::gui::wx::Dialog {
public:
    // The filter must not be null.
    PickerDialog(wxWindow* parent, const zarn::RCPtr<SetupItem>& filter);
    ~PickerDialog() override;

    void onAffirmative() override;

    TypeModel& typeModel() noexcept { return types_; }
    const Params& params() const noexcept { return params_; }
    zarn::gui::wx::ModelGridAuto* typeGrid() const noexcept { return grid_; }
    zarn::gui::wx::PropertyForm* propertyForm() const noexcept { return form_; }
    zarn::Properties* properties() const noexcept { return properties_.get(); }
    const Type* selectedType() const;

private:
    void rebuildProperties();

    TypeModel types_;
    Params params_;
    CellEditHost cellHost_;
    std::unique_ptr<zarn::Properties> properties_;
    zarn::gui::wx::Splitter* splitter_ = nullptr;
    zarn::gui::wx::ModelGridAuto* grid_ = nullptr;
    zarn::gui::wx::PropertyForm* form_ = nullptr;
    zarn::gui::wx::Button* ok_ = nullptr;
    zarn::gui::wx::Button* cancel_ = nullptr;
};

} // namespace ChannelFilter
