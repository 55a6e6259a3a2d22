#pragma once
// The "Low Side Drivers" page: one channel picker per low-side output of the
// display model; the picked channel switches that output. The setting is
// reference 1 of the output's driver item on screen page 0, which the
// program keeps (this page neither makes nor deletes driver items).

#include <cstddef>
#include <memory>
#include <vector>

#include "setuptab/SetupPanel.h"

class SetupGroup;
class wxFlexGridSizer;

namespace channels {
class ChannelPicker;
}

namespace vantic::setuptab {

class LowSideDriverSetupPanel : public SetupPanel {
public:
    explicit LowSideDriverSetupPanel(wxWindow* parent);
    ~LowSideDriverSetupPanel() override;

    void setSetup(std::shared_ptr<Setup> setup) override;
    void refresh() override;

    // One label and picker per output of the display model, in its order.
    void createEditors();
    // Writes the picker's choice for the output at the index.
    void setInput(std::size_t index);

    // The driver item of the output at the index; none when missing.
    zarn::RCPtr<SetupItem> driverItem(std::size_t index) const;
    const std::vector<channels::ChannelPicker*>& pickers() const noexcept { return pickers_; }
    const zarn::RCPtr<SetupGroup>& gaugeGroup() const noexcept { return group_; }

private:
    void showInput(std::size_t index);

    wxFlexGridSizer* editors_ = nullptr;
    std::vector<channels::ChannelPicker*> pickers_;
    zarn::RCPtr<SetupGroup> group_;
};

} // namespace vantic::setuptab
