/*
 * Declares an adapter that lets the controller ask its questions through its own interface while
 * the answers come from elsewhere in the program.
 */
#pragma once
// The driver controller's questions, answered by the program's user-task
// delegate (its task dialogs).

#include "devices/controller/DriverController.h"

namespace vantic::files {
// A forward declaration is enough for the reference held below and keeps the delegate's header out
// of this one.
class UserTaskDelegate;
}

namespace vantic::frame {

class ControllerUserDelegate final : public Display::DriverControllerDelegate {
public:
    explicit ControllerUserDelegate(vantic::files::UserTaskDelegate& delegate) : delegate_(delegate) {}

    int requireSavedSetup(const Display::TaskInfo& info) override;
    int confirmLogErase(const Display::TaskInfo& info) override;
    int confirmDisplayTypeMismatch(const Display::TaskInfo& info, const Display::DeviceInfo& device,
                                   uint16_t setupDisplayType) override;
    int offerFirmwareUpdate(const Display::TaskInfo& info, const Display::DeviceInfo& device,
                            const FirmwareFile& firmware) override;
    int confirmFirmwareUpdate(const Display::TaskInfo& info, const Display::DeviceInfo& device,
                              const FirmwareFile& firmware) override;
    int confirmMemoryUse(const Display::TaskInfo& info, uint64_t requiredBytes, uint64_t availableBytes) override;
    int onObdScanComplete(const Display::TaskInfo& info, const zarn::String& scanPath) override;
    int requireOpenSetup(const Display::TaskInfo& info) override;
    // The only override that does not ask delegate_.
    int autoSaveLockedSetupWhenProgramming(const Display::TaskInfo& info) override;

private:
    // Not owned: the delegate must outlive this object. As a reference it is never null and cannot
    // be pointed at another delegate later.
    vantic::files::UserTaskDelegate& delegate_;
};

} // namespace vantic::frame
