#pragma once
// "Calculate Scaling Function": a linear conversion defined by two points
// instead of its gain and offset. The caller loads the current scaling with
// setScaling, shows the dialog modally and, on accepted, reads scaling().
// The two inputs are remembered per user for each form, plain and
// reciprocal; OK stays off while the points define no conversion.

#include <channels/model/ScalarCalculation.h>

#include "zarn/gui/wx/core/Dialog.h"
#include "zarn/settings/SettingsProperty.h"

#include <cstdint>

class ChannelScaling;

namespace zarn::gui::wx {
class Button;
class DoubleEdit;
class Label;
} // namespace zarn::gui::wx

namespace channels {

class CalculateScalarDialog : public zarn::gui::wx::Dialog {
public:
    static constexpr const char16_t* kGeometryKey = u"CalculateScalarDialog/geometry";
    static constexpr const char16_t* kInputAKey = u"CalculateScalarDialog/values/ia";
    static constexpr const char16_t* kInputBKey = u"CalculateScalarDialog/values/ib";
    static constexpr const char16_t* kReciprocalInputAKey = u"CalculateScalarDialog/values/ria";
    static constexpr const char16_t* kReciprocalInputBKey = u"CalculateScalarDialog/values/rib";

    // The scalar fields of a conversion; the rest of ChannelScaling does not take part.
    struct Scaling {
        uint8_t gainCode = 10;
        bool isSigned = false;
        double scale = 1.0;
        double offset = 0.0;
        bool reciprocal = false;
    };

    explicit CalculateScalarDialog(wxWindow* parent);
    // Saves the geometry.
    ~CalculateScalarDialog() override;

    // Starts both points on the scaling, at the inputs remembered for its form.
    void setScaling(const ChannelScaling& scaling);
    void setScaling(const Scaling& scaling);
    const Scaling& scaling() const noexcept { return scaling_; }

    // Remembers the inputs of the form, then ends with OK.
    void onAffirmative() override;

    zarn::gui::wx::DoubleEdit* inputAEdit() const noexcept { return inputA_; }
    zarn::gui::wx::DoubleEdit* outputAEdit() const noexcept { return outputA_; }
    zarn::gui::wx::DoubleEdit* inputBEdit() const noexcept { return inputB_; }
    zarn::gui::wx::DoubleEdit* outputBEdit() const noexcept { return outputB_; }
    zarn::gui::wx::Label* infoLabel() const noexcept { return info_; }
    zarn::gui::wx::Button* okButton() const noexcept { return ok_; }

private:
    void recalculate();
    // The formula or "Invalid Scaling", and OK on exactly when the gain is usable.
    void updateInfo();

    Scaling scaling_;
    bool updating_ = false;
    zarn::gui::wx::Label* inputLabel_ = nullptr;
    zarn::gui::wx::Label* outputLabel_ = nullptr;
    zarn::gui::wx::DoubleEdit* inputA_ = nullptr;
    zarn::gui::wx::DoubleEdit* outputA_ = nullptr;
    zarn::gui::wx::DoubleEdit* inputB_ = nullptr;
    zarn::gui::wx::DoubleEdit* outputB_ = nullptr;
    zarn::gui::wx::Label* info_ = nullptr;
    zarn::gui::wx::Button* ok_ = nullptr;
    zarn::gui::wx::Button* cancel_ = nullptr;
    zarn::SettingsPropertyList settings_;
};

} // namespace channels
