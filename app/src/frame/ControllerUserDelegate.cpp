/*
 * Passes the driver controller's questions on to the user-task delegate and returns the answers as
 * plain ints. The object keeps no state of its own between calls. Two methods look at info.setup
 * before going on, because a task can come without a setup.
 */
#include "frame/ControllerUserDelegate.h"

#include "export/AutoSaveLockedSetupPrompt.h"
#include "files/UserTaskDelegate.h"
#include "frame/AppMainFrame.h"
#include "setup/document/SetupModel.h"

namespace vantic::frame {

int ControllerUserDelegate::requireSavedSetup(const Display::TaskInfo& info)
{
    // With no setup open (a download, say) there is nothing to save.
    if (!info.setup)
        return static_cast<int>(vantic::files::UserTaskDelegate::Result::Continue);
    // The cast hands over the enumerator's number as it is, so renumbering Result changes what the
    // controller receives.
    return static_cast<int>(delegate_.requireSavedSetup(info));
}

int ControllerUserDelegate::confirmLogErase(const Display::TaskInfo& info)
{
    return static_cast<int>(delegate_.confirmLogErase(info));
}

int ControllerUserDelegate::confirmDisplayTypeMismatch(const Display::TaskInfo& info,
                                                       const Display::DeviceInfo& device, uint16_t setupDisplayType)
{
    return static_cast<int>(delegate_.confirmDisplayTypeMismatch(info, device, setupDisplayType));
}

int ControllerUserDelegate::offerFirmwareUpdate(const Display::TaskInfo& info, const Display::DeviceInfo& device,
                                                const FirmwareFile& firmware)
{
    return static_cast<int>(delegate_.offerFirmwareUpdate(info, device, firmware));
}

int ControllerUserDelegate::confirmFirmwareUpdate(const Display::TaskInfo& info, const Display::DeviceInfo& device,
                                                  const FirmwareFile& firmware)
{
    return static_cast<int>(delegate_.confirmFirmwareUpdate(info, device, firmware));
}

int ControllerUserDelegate::confirmMemoryUse(const Display::TaskInfo& info, uint64_t requiredBytes,
                                             uint64_t availableBytes)
{
    return static_cast<int>(delegate_.confirmMemoryUse(info, requiredBytes, availableBytes));
}

int ControllerUserDelegate::onObdScanComplete(const Display::TaskInfo& info, const zarn::String& scanPath)
{
    return static_cast<int>(delegate_.onObdScanComplete(info, scanPath));
}

int ControllerUserDelegate::requireOpenSetup(const Display::TaskInfo& info)
{
    // Asked even when info.setup is null, unlike requireSavedSetup.
    return static_cast<int>(delegate_.requireOpenSetup(info));
}

int ControllerUserDelegate::autoSaveLockedSetupWhenProgramming(const Display::TaskInfo& info)
{
    // Guards the use of info.setup below. The answer here is a wx id, not a
    // UserTaskDelegate::Result.
    if (!info.setup)
        return wxID_IGNORE;
    // Bypasses delegate_: the prompt gets the task's owner window and the setup's path, and its
    // int is returned without a cast.
    return vantic::exporting::autoSaveLockedSetupWhenProgramming(info.owner, info.setup->path());
}

} // namespace vantic::frame
