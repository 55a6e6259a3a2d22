#pragma once
// The status bar's display indicator: a plug icon and the name of the display
// the device model has selected, or "Disconnected". While that display is one
// on the network, the indicator keeps the discovery asking, so that a display
// that stopped answering leaves the list, and the indicator, within seconds.

#include <memory>

#include <wx/timer.h>

#include "zarn/gui/wx/bars/IconLabel.h"

namespace Display {
class DeviceModel;
class DriverFactory;
} // namespace Display

namespace vantic::frame {

class AttachedDisplayPanel : public zarn::gui::wx::IconLabel {
public:
    explicit AttachedDisplayPanel(wxWindow* parent);

    // Follows the model's selection from now on (none: shows no display);
    // the model followed before is left. The model must outlive the panel
    // or be replaced first.
    void setDeviceModel(Display::DeviceModel* model);
    Display::DeviceModel* deviceModel() const noexcept { return model_; }
    void showDevice(std::shared_ptr<Display::DriverFactory> device);

private:
    void setIconResource(const zarn::String& name);

    Display::DeviceModel* model_ = nullptr;
    wxTimer discovery_;
};

} // namespace vantic::frame
