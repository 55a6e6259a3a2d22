#pragma once
// The device list as the task dialogs show it: an error line (hidden while
// the last refresh went well), the displays with an icon and two lines of
// text each, and a Refresh button with a busy indicator. Many panels may
// show the one model; the model outlives them. GUI thread.

#include <chrono>
#include <memory>
#include <vector>

#include "devices/detect/DeviceModel.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"
#include "zarn/gui/wx/core/AnimTimer.h"
#include "zarn/gui/wx/core/Panel.h"

class wxActivityIndicator;

namespace zarn::gui::wx {
class Button;
class GridCellRenderer;
class IconLabel;
class ModelGridAuto;
} // namespace zarn::gui::wx

namespace Display {

class DeviceListUI : public zarn::gui::wx::Panel {
public:
    // Discovery requests of a shown panel are this far apart at least.
    static constexpr std::chrono::milliseconds kDiscoveryInterval{2000};

    DeviceListUI(wxWindow* parent, DeviceModel* model);
    ~DeviceListUI() override;

    // The display of the first selected row; empty without a selection.
    std::shared_ptr<DriverFactory> selectedDevice() const;
    bool hasSelection() const;

    zarn::Signal<> selectionChanged;
    zarn::Signal<> activated;

    zarn::gui::wx::IconLabel* errorLine() const noexcept { return errorLine_; }
    zarn::gui::wx::ModelGridAuto* list() const noexcept { return list_; }
    zarn::gui::wx::Button* refreshButton() const noexcept { return refreshButton_; }
    wxActivityIndicator* busyIndicator() const noexcept { return busy_; }

private:
    void onUpdate();
    void onListSelection();
    void onTick();
    void showError(bool shown);
    // The list as wide as its widest row needs, its window widened to show it.
    void fitRows();

    // Guarded: a closed window is deleted at idle time, possibly after the
    // controller that owns the model is gone.
    zarn::GuardedPtr<DeviceModel> model_;
    zarn::gui::wx::IconLabel* errorLine_ = nullptr;
    zarn::gui::wx::ModelGridAuto* list_ = nullptr;
    zarn::gui::wx::Button* refreshButton_ = nullptr;
    wxActivityIndicator* busy_ = nullptr;
    zarn::RCPtr<zarn::gui::wx::GridCellRenderer> renderer_;
    // The displays the user selected, kept by object: rows move when others
    // go, and the grid's indexes would then name another display.
    std::vector<std::shared_ptr<DriverFactory>> chosen_;
    // Set while the model's rows change, so that the grid's own adjustments
    // are not taken for the user's choice.
    bool rowsChanging_ = false;
    zarn::RefCountedGuardedPtr<zarn::gui::wx::AnimTimer> timer_;
    std::chrono::steady_clock::time_point lastDiscovery_{};
};

} // namespace Display
