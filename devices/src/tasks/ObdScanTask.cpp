/*
 * Runs a vehicle scan by programming a scan applet, letting the user unplug and reconnect the
 * display, saving the recorded scan and putting the application firmware back. The log and
 * firmware hooks each come up twice, so phase() tells them which half of the sequence they belong
 * to. Command completions drive most steps; during the two waits for the user, changes in the
 * device list do. Both firmware files are chosen before anything is programmed, so a missing one
 * ends the task with the display's firmware unchanged.
 */
#include "devices/tasks/ObdScanTask.h"

#include <ctime>
#include <string>
#include <vector>

#include "devices/detect/DeviceModel.h"
#include "devices/drivers/DriverFactory.h"
#include "devices/drivers/DriverInfo.h"
#include "devices/base/FirmwareFile.h"
#include "devices/transport/Stream.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Logger.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarn/thread/Thread.h"
#include "zarn/os/Files.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"

namespace Display {

using zarn::logging::Level;

namespace {

// "yyyyMMddThhmmss" in local time.
zarn::String obdScanTimeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &local);
    return zarn::fromUtf8(std::string_view(text));
}

} // namespace

ObdScanTask::ObdScanTask(DeviceModel& deviceModel, TaskArgs args) : Task(std::move(args)), deviceModel_(&deviceModel)
{
    // Name and serial number are remembered because the display may come back as a different
    // factory object; onDeviceListChanged recognises it by these two.
    if (std::shared_ptr<DriverFactory> chosen = Task::driverFactory()) {
        deviceName_ = chosen->name();
        deviceSerial_ = chosen->serialNumber();
    }
    // The three signals lead to the same full rescan, so the rows they report are ignored.
    deviceModel_->rowsInserted.connect(this, [this](const zarn::ModelIndex&, int, int) { onDeviceListChanged(); });
    deviceModel_->rowsRemoved.connect(this, [this](const zarn::ModelIndex&, int, int) { onDeviceListChanged(); });
    deviceModel_->reset.connect(this, [this] { onDeviceListChanged(); });
    // A failed or cancelled download must not leave its file behind.
    finished.connect(this, &ObdScanTask::removeTempFile);
}

// Covers a task destroyed without having finished; after a normal end the call finds nothing to
// do.
ObdScanTask::~ObdScanTask() { removeTempFile(); }

double ObdScanTask::progress() const
{
    if (isFinished())
        return 1.0;
    const int current = phase();
    if (current == WaitingForUnplug || current == WaitingForReconnect || isWaitingForDevice())
        return -1.0;
    // Progress counts phases, not bytes: a phase with the value 4 shows (4 + 1) / 11, about 0.45.
    return (current + 1) / 11.0;
}

void ObdScanTask::cancel()
{
    Task::cancel();
    // From here on a display that is plugged in no longer starts the download.
    listening_.store(false, std::memory_order_release);
    // The end goes where the device list's changes arrive and the finished
    // signal's receivers live: the GUI thread.
    if (!zarn::Thread::isMainThread()) {
        // The queued call must not keep the task alive. If the task is gone by then there is
        // nothing to end, and endWaitForUser checks the phase afresh because it may have moved on.
        std::weak_ptr<Job> weak = weak_from_this();
        zarn::MessageDelegateServer::instance().postCall([weak] {
            if (std::shared_ptr<Job> job = weak.lock())
                static_cast<ObdScanTask&>(*job).endWaitForUser();
        });
        return;
    }
    endWaitForUser();
}

void ObdScanTask::endWaitForUser()
{
    // No command is in flight while the user is asked to act: nothing else
    // would end the task.
    const int current = phase();
    if (!isFinished() && (current == WaitingForUnplug || current == WaitingForReconnect))
        finish(Error(Error::Aborted));
}

void ObdScanTask::start()
{
    guarded([this] {
        logStart();
        asyncOpenDriver([this] { getDeviceInfo(); });
    });
}

std::shared_ptr<DriverFactory> ObdScanTask::driverFactory()
{
    // Once the display has been plugged in again, the factory found then takes precedence over the
    // one the callback offers.
    return reconnectedFactory_ ? reconnectedFactory_ : Task::driverFactory();
}

void ObdScanTask::afterGetDeviceInfo()
{
    if (deviceInfo_.lacksIdentity())
        postMessage(Level::Info,
                    zarn::translate(u"Device is running old bootloader code so the firmware version can not be detected."));
    setPhase(ReadingBootCode);
    getBootCodeVersion();
}

void ObdScanTask::afterGetBootCodeVersion()
{
    setPhase(ChoosingFirmware);
    selectApplet();
    // selectApplet and selectAppFirmware report a failure by ending the task and return nothing,
    // so this check has to follow each of them.
    if (!isRunning())
        return;
    selectAppFirmware();
    if (!isRunning())
        return;
    setPhase(LogChecked);
    if (isLoggerDisplay())
        eraseLoggerIfNotEmpty();
    else
        afterEraseLog();
}

void ObdScanTask::afterEraseLog()
{
    // Reached after the log step in both halves: LogChecked leads to the applet, ScanDownloaded
    // back to the application. The phase moves on before the upload starts, so that
    // afterUploadFirmware can tell the two uploads apart.
    if (phase() == LogChecked) {
        setPhase(ProgrammingApplet);
        postMessage(Level::Info, zarn::translate(u"Uploading ODBII scan applet..."));
        appletStream_ = uploadFirmware(appletPath_);
    } else if (phase() == ScanDownloaded) {
        setPhase(RestoringFirmware);
        appFirmwareStream_ = uploadFirmware(appFirmwarePath_);
    }
}

void ObdScanTask::afterUploadFirmware()
{
    if (phase() == ProgrammingApplet) {
        waitForUnplug();
    } else if (phase() == RestoringFirmware) {
        // A failed scan download is reported only now, when the display has its application back.
        if (!downloadResult_.ok()) {
            finish(downloadResult_);
            return;
        }
        setPhase(Done);
        requireCallback().scanFinished(*this, scanFile_);
        finish(Error());
    } else {
        // No other phase starts an upload, so getting here means that the sequence is broken.
        throw zarn::InternalException(u"ObdScanTask: Unexpected state");
    }
}

void ObdScanTask::waitForUnplug()
{
    setPhase(WaitingForUnplug);
    instruction.emit(zarn::translate(u"Turn key on and unplug USB cable to begin scan..."));
    if (isSimulated()) {
        // A simulated display has no cable to unplug and nothing to scan.
        setPhase(ScanDownloaded);
        // The phase is already ScanDownloaded, so this leads to the restore and skips both waits.
        eraseLogThenRestore();
    } else if (!devicePresent_) {
        // The cable may have been pulled while the applet was being programmed. No further list
        // change would announce that, so the task moves on at once.
        waitForReconnect();
    }
}

void ObdScanTask::waitForReconnect()
{
    setPhase(WaitingForReconnect);
    instruction.emit(zarn::translate(u"When scan is complete, reconnect USB cable to download scan..."));
}

void ObdScanTask::onDeviceListChanged()
{
    if (!listening_.load(std::memory_order_acquire) || deviceModel_ == nullptr)
        return;
    guarded([this] {
        std::shared_ptr<DriverFactory> found;
        for (int row = 0; row < deviceModel_->rowCount(); ++row) {
            const std::shared_ptr<DriverFactory>& factory = deviceModel_->factoryAt(row);
            // Both must match, so that another display with the same name is not taken for this
            // one.
            if (factory && factory->name() == deviceName_ && factory->serialNumber() == deviceSerial_) {
                found = factory;
                break;
            }
        }
        // Recorded in every phase while listening, since waitForUnplug needs to know about a
        // removal that came before it.
        devicePresent_ = found != nullptr;
        // Only two combinations act: the display gone while waiting for the unplug, and the
        // display present while waiting for the reconnect. Other list changes, such as a second
        // display appearing, leave the phase alone.
        if (phase() == WaitingForUnplug && !found) {
            instruction.emit(zarn::String());
            waitForReconnect();
        } else if (phase() == WaitingForReconnect && found) {
            instruction.emit(zarn::String());
            // Must be set before downloadObdScan, which opens the driver again.
            reconnectedFactory_ = std::move(found);
            downloadObdScan();
        }
    });
}

void ObdScanTask::downloadObdScan()
{
    setPhase(Reconnecting);
    postMessage(Level::Info, zarn::translate(u"Connecting..."));
    asyncOpenDriver([this] { downloadObdScanImpl(); });
}

zarn::String ObdScanTask::scanFolder()
{
    const zarn::String folder =
        zarn::joinPath(zarn::getAppFolder(zarn::systemfolder::kDocuments, true), u"OBDII");
    zarn::createDirectories(folder);
    return folder;
}

void ObdScanTask::downloadObdScanImpl()
{
    setPhase(DownloadingScan);
    postMessage(Level::Info, zarn::translate(u"Downloading scan..."));
    // The scan is written to a temporary file and gets its final name after success, so a broken
    // download does not turn up among the saved scans.
    tempPath_ = zarn::GenerateTemporaryFileName(zarn::String(), zarn::String());
    // Arms removeTempFile for the new file.
    tempMoved_ = false;
    scanFile_ = zarn::joinPath(scanFolder(), obdScanTimeStamp() + u".obdiilog");
    downloadStream_ = FileWriteStream::open(tempPath_);
    postMessage(Level::Info, scanFile_);
    std::shared_ptr<Task> self = sharedTask();
    // self keeps the task alive until the completion has run.
    auto done = [self, this](const Error& error) { guarded([&] { afterDownload(error); }); };
    postWithRule(makeCommand(driverCall(&Driver::downloadAppletLog, downloadStream_, AppletLogDownload::Recent),
                             std::move(done)));
}

void ObdScanTask::afterDownload(const Error& error)
{
    // Kept for afterUploadFirmware, which reports it after the restore.
    downloadResult_ = error;
    if (error.code == Error::Aborted) {
        finish(error);
        return;
    }
    if (!error.ok()) {
        // Go on all the same: the display must get its application back.
        postMessage(Level::Error, zarn::translate(u"Applet log download failed."));
    } else {
        // The stream has to let go of the file before it is moved.
        downloadStream_->abort();
        if (!zarn::moveFile(tempPath_, scanFile_))
            throw zarn::Exception(zarn::translate(u"Cannot save the scan: %0").arg(scanFile_));
        // The temporary name no longer belongs to this task, so removeTempFile must leave it
        // alone.
        tempMoved_ = true;
    }
    setPhase(ScanDownloaded);
    eraseLogThenRestore();
}

// The phase must be ScanDownloaded before this call; with LogChecked, afterEraseLog would program
// the applet again.
void ObdScanTask::eraseLogThenRestore()
{
    if (isLoggerDisplay())
        eraseLogger();
    else
        afterEraseLog();
}

bool ObdScanTask::isLoggerDisplay() const
{
    return driver_ && driver_->driverInfo() && driver_->driverInfo()->isLogger();
}

void ObdScanTask::selectApplet()
{
    // The last argument picks the kind of file: 1 asks for scan applets, 0 in selectAppFirmware
    // for application firmware. The first entry is the one used.
    const std::vector<FirmwareFile> files = requireCallback().firmwareFiles(*this, deviceInfo_, 1);
    if (files.empty()) {
        postMessage(Level::Info, zarn::translate(u"OBDII scan applet firmware not found."));
        finish(Error(Error::Failed));
        return;
    }
    postMessage(Level::Info, zarn::translate(u"OBDII Scan applet: %0 %1")
                                 .arg(zarn::fromUtf8(std::string_view(files.front().name)))
                                 .arg(zarn::fromUtf8(std::string_view(files.front().version.text()))));
    appletPath_ = files.front().path;
}

// Decides which application goes back on the display after the scan. The front of the list is
// taken as the newest version, so the callback has to supply the files in that order.
void ObdScanTask::selectAppFirmware()
{
    const std::vector<FirmwareFile> files = requireCallback().firmwareFiles(*this, deviceInfo_, 0);
    if (files.empty()) {
        postMessage(Level::Info, zarn::translate(u"Display application firmware not found."));
        finish(Error(Error::Failed));
        return;
    }
    const FirmwareFile& newest = files.front();
    NumberPair current = deviceInfo_.effectiveFirmwareVersion();
    const FirmwareFile* matching = nullptr;
    // Finds the file that equals the installed version, which is what makes keeping that version
    // possible. This has to happen before current is rewritten below.
    for (const FirmwareFile& file : files) {
        if (file.version == current) {
            matching = &file;
            break;
        }
    }
    // An old boot loader reports no usable version: it is known to be there,
    // but compares as nothing else does.
    if (deviceInfo_.lacksIdentity())
        current = NumberPair(std::to_string(current.first()) + "?" + std::to_string(current.second()));
    // A separator of 0 marks a version that is not known. In that case, as when the newest version
    // is already installed, the newest file is taken without a question.
    const bool unknown = current.separator() == 0;
    if (current == newest.version || unknown) {
        appFirmwarePath_ = newest.path;
        return;
    }
    // The display runs something newer than the files at hand, and restoring one of them would set
    // it back.
    if (!isOlderFirmware(current, newest.version)) {
        postMessage(Level::Info,
                    zarn::translate(u"Installed display application firmware is older than the firmware in the display."));
        finish(Error(Error::Failed));
        return;
    }
    // With a file for the installed version the update is merely offered; without one the present
    // application could not be put back, so the update is required.
    const int answer = matching != nullptr && matching->version.separator() != 0
                           ? requireCallback().offerFirmwareUpdate(*this, deviceInfo_, newest)
                           : requireCallback().requireFirmwareUpdate(*this, deviceInfo_, newest);
    // Answer 3 keeps the installed version and needs its file, answer 2 takes the newest. Anything
    // else, including 3 without a matching file, aborts.
    if (answer == 3 && matching != nullptr)
        appFirmwarePath_ = matching->path;
    else if (answer == 2)
        appFirmwarePath_ = newest.path;
    else
        finish(Error(Error::Aborted));
}

// Runs on the finished signal and again from the destructor. The stream is released before its
// file is deleted, and tempMoved_ is set first, so the deletion is tried just once.
void ObdScanTask::removeTempFile()
{
    if (downloadStream_) {
        downloadStream_->abort();
        downloadStream_.reset();
    }
    if (tempPath_.empty() || tempMoved_)
        return;
    tempMoved_ = true;
    if (!zarn::deleteFile(tempPath_))
        zarn::logging::warning("ObdScanTask: cannot remove the temporary file ", tempPath_);
}

} // namespace Display
