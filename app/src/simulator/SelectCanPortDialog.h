#pragma once
// "Select CAN Port": the CAN ports present now, one to pick with OK.

#include <optional>

#include "zarn/domain/CanPortIDModel.h"
#include "zarn/gui/wx/core/Dialog.h"

namespace zarn::gui::wx {
class Button;
class ModelGridAuto;
} // namespace zarn::gui::wx

namespace vantic::simtab {

class SelectCanPortDialog : public zarn::gui::wx::Dialog {
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 480;

    // Lists the ports at once (CanPortIDModel::refresh).
    explicit SelectCanPortDialog(wxWindow* parent);
    ~SelectCanPortDialog() override;

    // The selected row's port; none without a selection.
    std::optional<zarn::CanPortID> selectedPort() const;
    zarn::CanPortIDModel& ports() noexcept { return ports_; }
    zarn::gui::wx::ModelGridAuto* grid() const noexcept { return grid_; }

private:
    zarn::CanPortIDModel ports_;
    zarn::gui::wx::ModelGridAuto* grid_ = nullptr;
    zarn::gui::wx::Button* ok_ = nullptr;
    zarn::gui::wx::Button* cancel_ = nullptr;
};

} // namespace vantic::simtab
