/*
 * Owns the driver service, its thread and the device list, and builds the device tasks that run on
 * them. A task is made only when a device is selected or can be picked from the list; it gets the
 * service, the setup open at that moment and this controller as its callback. Questions a task
 * raises come back through the confirm and offer methods and go on to the user delegate. The
 * firmware methods search a folder under the documents folder by the file name prefixes of the
 * device's driver info, newest version first.
 */
#include "devices/controller/DriverController.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "devices/detect/DeviceModel.h"
#include "devices/tasks/DownloadSetupTask.h"
#include "devices/drivers/DriverFactory.h"
#include "devices/drivers/DriverInfo.h"
#include "devices/service/DriverService.h"
#include "devices/service/DriverServiceThread.h"
#include "devices/tasks/EraseLogTask.h"
#include "devices/tasks/ObdScanTask.h"
#include "devices/tasks/ProgramClockTask.h"
#include "devices/tasks/UploadFirmwareTask.h"
#include "devices/tasks/UploadSetupTask.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"

namespace Display {

DriverControllerDelegate::~DriverControllerDelegate() = default;

DriverController::DriverController(AppMainFrame* mainFrame, DriverControllerDelegate* userDelegate)
    : service_(std::make_unique<DriverService>()),
      serviceThread_(std::make_unique<DriverServiceThread>(*service_)),
      mainFrame_(mainFrame),
      userDelegate_(userDelegate),
      deviceModel_(std::make_unique<DeviceModel>([this](const zarn::String& title) { return createTask(title); },
                                                Detector::createForProgram()))
{
    // The thread must run before the refresh below, which posts its enumeration to the service and
    // gets its answer only once that work is done.
    serviceThread_->start();
    // The list is current from the start: the status bar and the task
    // dialogs show what is attached without a Refresh first.
    deviceModel_->refresh();
}

DriverController::~DriverController()
{
    // The stop aborts what is queued; the join waits for the command in hand.
    serviceThread_->stop();
    // Hand out what the thread left, so that every task waiting on it ends
    // (as aborted when its work never ran) instead of running for ever.
    service_->deliverCompletions();
    // The rest goes from user to used: the model makes its tasks through this controller, and the
    // thread was built on a reference to the service, so the service goes last.
    deviceModel_.reset();
    selectedFactory_.reset();
    currentSetup_.reset();
    serviceThread_.reset();
    service_.reset();
}

void DriverController::setSelectedFactory(std::shared_ptr<DriverFactory> factory)
{
    selectedFactory_ = std::move(factory);
}

// Has a side effect the other methods rely on: with nothing selected, it picks the first valid row
// and keeps it. A factory already selected is kept without looking at the list.
bool DriverController::hasDevice()
{
    if (!selectedFactory_) {
        // The list's first display; its placeholder row stands for none.
        for (int row = 0; row < deviceModel_->rowCount(); ++row) {
            const std::shared_ptr<DriverFactory>& factory = deviceModel_->factoryAt(row);
            if (factory && factory->isValid()) {
                selectedFactory_ = factory;
                break;
            }
        }
    }
    return selectedFactory_ != nullptr;
}

// The setup is held weakly here, so a task gets an empty setup when none is open any more. The
// service is passed as a plain pointer and stays owned by the controller.
TaskArgs DriverController::makeTaskArgs(const zarn::String& title)
{
    TaskArgs args;
    args.service = service_.get();
    args.callback = this;
    args.info.owner = mainFrame_;
    args.info.title = title;
    args.info.setup = currentSetup_.lock();
    zarn::logging::info("UserTask: ", title);
    return args;
}

std::shared_ptr<Task> DriverController::createTask(const zarn::String& title)
{
    return std::make_shared<Task>(makeTaskArgs(title));
}

// Returns null without a device, which callers must check. The title is translated here, so pass
// the source text; the further arguments follow the task args in the constructor of T.
template <typename T, typename... A>
std::shared_ptr<T> DriverController::makeDeviceTask(const zarn::String& title, A&&... arguments)
{
    if (!hasDevice())
        return nullptr;
    return std::make_shared<T>(makeTaskArgs(zarn::String(zarn::translate(title))), std::forward<A>(arguments)...);
}

std::shared_ptr<ProgramClockTask> DriverController::programClock()
{
    return makeDeviceTask<ProgramClockTask>(u"Program clock");
}

std::shared_ptr<DownloadSetupTask> DriverController::downloadSetup(const zarn::String& targetPath)
{
    // Written out instead of using makeDeviceTask() because the delegate is asked between building
    // the args and making the task. An answer of 1 cancels, and the caller gets null.
    if (!hasDevice())
        return nullptr;
    TaskArgs args = makeTaskArgs(zarn::String(zarn::translate(u"Download setup")));
    if (delegate().requireSavedSetup(args.info) == 1)
        return nullptr;
    return std::make_shared<DownloadSetupTask>(args, targetPath);
}

std::shared_ptr<UploadFirmwareTask> DriverController::uploadFirmware(const zarn::String& firmwarePath)
{
    return makeDeviceTask<UploadFirmwareTask>(u"Upload firmware", firmwarePath);
}

std::shared_ptr<EraseLogTask> DriverController::eraseLog() { return makeDeviceTask<EraseLogTask>(u"Erase log"); }

std::shared_ptr<UploadSetupTask> DriverController::uploadSetup(const UploadSetupOptions& options)
{
    return makeDeviceTask<UploadSetupTask>(u"Upload setup", options);
}

std::shared_ptr<ObdScanTask> DriverController::scanObd()
{
    if (!hasDevice())
        return nullptr;
    // ObdScanTask takes the device model ahead of the args, an order makeDeviceTask() cannot give.
    return std::make_shared<ObdScanTask>(*deviceModel_, makeTaskArgs(zarn::String(zarn::translate(u"Scan Vehicle OBDII"))));
}

std::shared_ptr<DriverFactory> DriverController::driverFactory()
{
    // Called for its side effect of filling selectedFactory_; the result is still null when no row
    // is valid.
    hasDevice();
    return selectedFactory_;
}

// Like the other callbacks below, passes the question to the delegate and its answer back
// unchanged. Without a delegate, delegate() throws.
int DriverController::confirmEraseLog(Task& task) { return delegate().confirmLogErase(task.info()); }

int DriverController::confirmMemory(Task& task, uint64_t requiredBytes, uint64_t availableBytes)
{
    return delegate().confirmMemoryUse(task.info(), requiredBytes, availableBytes);
}

int DriverController::confirmDisplayType(Task& task, const DeviceInfo& device, uint16_t setupTypeId)
{
    return delegate().confirmDisplayTypeMismatch(task.info(), device, setupTypeId);
}

int DriverController::offerFirmwareUpdate(Task& task, const DeviceInfo& device, const FirmwareFile& file)
{
    return delegate().offerFirmwareUpdate(task.info(), device, file);
}

int DriverController::requireFirmwareUpdate(Task& task, const DeviceInfo& device, const FirmwareFile& file)
{
    return delegate().confirmFirmwareUpdate(task.info(), device, file);
}

int DriverController::scanFinished(Task& task, const zarn::String& path)
{
    const TaskInfo info = task.info();
    return delegate().onObdScanComplete(info, path);
}

// Returns the newest file for the device, or an empty FirmwareFile when there is nothing to offer;
// test its path to tell the two apart.
FirmwareFile DriverController::newerFirmware(const DeviceInfo& device)
{
    // An old boot loader reports no firmware version to compare with.
    if (device.lacksIdentity())
        return {};
    const std::vector<zarn::String> prefixes = firmwareFilePrefixes(device, 0);
    if (prefixes.empty())
        return {};
    FirmwareFile newest = newestFirmware(prefixes);
    if (newest.path.empty())
        return {};
    const NumberPair current = device.effectiveFirmwareVersion();
    // Separator 0 means the unit's version could not be read, and then the newest file is offered
    // without a comparison. Otherwise it must be newer: a unit at 01V05 is offered 01V07, a unit
    // at 01V07 gets nothing.
    if (current.separator() == 0 || isOlderFirmware(current, newest.version))
        return newest;
    return {};
}

std::vector<FirmwareFile> DriverController::firmwareFiles(Task&, const DeviceInfo& device, int kind)
{
    return firmwareFiles(firmwareFilePrefixes(device, kind));
}

zarn::String DriverController::firmwareFolder()
{
    return zarn::joinPath(zarn::getAppFolder(zarn::systemfolder::kDocuments, true), u"Firmware");
}

// Kind 0 asks for firmware and kind 1 for OBD applets. Any other kind, or a device without driver
// info, gives no prefixes and so an empty file list.
std::vector<zarn::String> DriverController::firmwareFilePrefixes(const DeviceInfo& device, int kind)
{
    if (!device.driverInfo)
        return {};
    if (kind == 0)
        return device.driverInfo->firmwarePrefixes();
    if (kind == 1)
        return device.driverInfo->obdAppletPrefixes();
    return {};
}

std::vector<FirmwareFile> DriverController::firmwareFiles(const std::vector<zarn::String>& prefixes)
{
    std::vector<FirmwareFile> files;
    if (prefixes.empty())
        return files;
    namespace fs = std::filesystem;
    const fs::path folder(zarn::toUtf8(firmwareFolder()));
    std::vector<zarn::String> names;
    std::error_code error;
    // The error_code forms keep file system failures from throwing. A folder that cannot be opened
    // sets error, so the loop body never runs and an empty list comes back.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // Kept apart from error, so that one entry whose kind cannot be read is skipped without
        // ending the listing.
        std::error_code kindError;
        if (!it->is_regular_file(kindError))
            continue;
        const zarn::String name = zarn::fromUtf8(it->path().filename().string());
        // "*.bin", case counting, as the firmware files are named.
        if (name.size() < 4 || name.compare(name.size() - 4, 4, u".bin") != 0)
            continue;
        const bool matches = std::any_of(prefixes.begin(), prefixes.end(), [&name](const zarn::String& prefix) {
            // A name shorter than the prefix simply does not match. Case counts here too.
            return name.compare(0, prefix.size(), prefix) == 0;
        });
        if (matches)
            names.push_back(name);
    }
    // No folder simply means no firmware installed.
    if (error && error != std::errc::no_such_file_or_directory)
        zarn::logging::warning("DriverController: cannot list the firmware folder: ", error.message());
    // Listing order is the file system's: start from the names so that equal
    // versions come out the same way every time.
    std::sort(names.begin(), names.end());
    const zarn::String folderText = zarn::fromUtf8(folder.string());
    for (const zarn::String& name : names)
        files.push_back(FirmwareFile::fromPath(zarn::joinPath(folderText, name)));
    // Files with a version come first, highest version first; the swapped arguments give the
    // falling order. Files without one compare equal and keep their name order, thanks to the
    // stable sort. So 01V02, none, 01V10 becomes 01V10, 01V02, none.
    std::stable_sort(files.begin(), files.end(), [](const FirmwareFile& a, const FirmwareFile& b) {
        const bool aVersioned = a.version.separator() != 0;
        const bool bVersioned = b.version.separator() != 0;
        if (aVersioned != bVersioned)
            return aVersioned;
        return aVersioned && isOlderFirmware(b.version, a.version);
    });
    return files;
}

FirmwareFile DriverController::newestFirmware(const std::vector<zarn::String>& prefixes)
{
    std::vector<FirmwareFile> files = firmwareFiles(prefixes);
    // The front is the highest version, or the first by name when no file carries a version.
    return files.empty() ? FirmwareFile() : std::move(files.front());
}

DriverControllerDelegate& DriverController::delegate() const
{
    // A controller may be built without a delegate; it fails only when a question has to be asked.
    if (userDelegate_ == nullptr)
        throw zarn::InternalException(u"DriverController: no user delegate");
    return *userDelegate_;
}

} // namespace Display
