#pragma once
// Display::DeviceModel: the one list of reachable displays. Rows are driver
// factories; a refresh enumerates on the driver-service thread and merges the
// result so that rows standing for the same display keep their place and
// object. It names the current device that the frame follows. GUI thread.

#include <deque>
#include <functional>
#include <memory>

#include "devices/detect/Detector.h"
#include "devices/factories/DriverEnumerator.h"
#include "devices/drivers/DriverFactory.h"
#include "devices/base/Error.h"
#include "zarn/base/Signal.h"
#include "zarn/model/DequeModel.h"
#include "zarn/model/ModelSelection.h"
#include "zarn/model/ModelTraits.h"

namespace Display {

class NoDriverFactory;
class Task;

// One column: role 5 the name, role 8 the description; only rows that stand
// for a display can be selected.
struct DeviceModelTraits : zarn::ModelTraits<std::shared_ptr<DriverFactory>> {
    DeviceModelTraits();
};

class DeviceModel : public zarn::DequeModel<std::shared_ptr<DriverFactory>, DeviceModelTraits> {
public:
    // Makes the plain device task a refresh runs under (the driver
    // controller's); an empty task, or one that no longer runs, cannot run.
    using TaskMaker = std::function<std::shared_ptr<Task>(const zarn::String& title)>;

    // The detector's arrivals and removals refresh the list.
    explicit DeviceModel(TaskMaker makeTask = {}, std::unique_ptr<Detector> detector = {});
    ~DeviceModel() override;
    DeviceModel(const DeviceModel&) = delete;
    DeviceModel& operator=(const DeviceModel&) = delete;

    // Asks for a new list; while one is being made, for one more after it.
    void refresh();
    // GUI thread, when an update command completes.
    void onUpdateFinished(const Error& error, const DriverEnumerator::Result& result);

    const std::shared_ptr<DriverFactory>& currentDevice() const noexcept { return current_; }
    // Tells the followers only when another display (or none) becomes current.
    void setCurrentDevice(std::shared_ptr<DriverFactory> device);
    // The older names of currentDevice and setCurrentDevice.
    const std::shared_ptr<DriverFactory>& selectedDevice() const noexcept { return current_; }
    void setSelectedDevice(std::shared_ptr<DriverFactory> device) { setCurrentDevice(std::move(device)); }
    bool isUpdating() const noexcept { return refreshTask_ != nullptr; }
    const Error& lastError() const noexcept { return lastError_; }
    // Column 0 of the first row that stands for a display; empty without one.
    zarn::ModelSelection defaultSelection() const;
    const std::shared_ptr<DriverFactory>& factoryAt(int row) const { return item(row); }
    bool isPlaceholder(const std::shared_ptr<DriverFactory>& factory) const;
    Detector* detector() const noexcept { return detector_.get(); }

    zarn::Signal<std::shared_ptr<DriverFactory>> currentDeviceChanged;
    zarn::Signal<bool> updatingChanged;

protected:
    void requestDeviceListUpdate();

private:
    void mergeFactories(const std::vector<std::shared_ptr<DriverFactory>>* factories);
    void chooseCurrentDevice();
    void endRefreshThatCannotRun();

    TaskMaker makeTask_;
    std::unique_ptr<Detector> detector_;
    std::shared_ptr<DriverFactory> placeholder_;
    std::shared_ptr<DriverFactory> current_;
    std::shared_ptr<Task> refreshTask_;
    Error lastError_;
    bool refreshAgain_ = false;
};

} // namespace Display
