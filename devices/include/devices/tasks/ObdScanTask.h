#pragma once
// Display::ObdScanTask: a vehicle's OBD-II bus scanned by the display itself.
// It programs the scan applet, has the user unplug the display (which then
// scans), waits for it to come back in the device list, downloads the scan
// into the "OBDII" folder and programs the application firmware again. The
// temporary download file goes when the task ends; the scan file stays.

#include <atomic>
#include <memory>

#include "devices/base/Error.h"
#include "devices/service/Task.h"
#include "zarn/base/String.h"

namespace Display {

class DeviceModel;
class DriverFactory;
class Stream;

class ObdScanTask : public Task {
public:
    // Phases of the scan, 0 to 10.
    enum Phase : int {
        ReadingBootCode = 0,
        ChoosingFirmware = 1,
        LogChecked = 2,
        ProgrammingApplet = 3,
        WaitingForUnplug = 4,
        WaitingForReconnect = 5,
        Reconnecting = 6,
        DownloadingScan = 7,
        ScanDownloaded = 8,
        RestoringFirmware = 9,
        Done = 10,
    };

    // The device list is not owned and outlives the task.
    ObdScanTask(DeviceModel& deviceModel, TaskArgs args);
    ~ObdScanTask() override;

    double progress() const override;
    // Also ends the task while it waits for the user: at once on the GUI
    // thread, from another thread through a call posted to it.
    void cancel() override;
    void start() override;
    // The display found again after reconnection, else the chosen one.
    std::shared_ptr<DriverFactory> driverFactory() override;

    // Each change of the device list.
    void onDeviceListChanged();

    int phase() const noexcept { return phase_.load(std::memory_order_acquire); }
    bool isDevicePresent() const noexcept { return devicePresent_; }
    const zarn::String& scanFile() const noexcept { return scanFile_; }
    const zarn::String& tempPath() const noexcept { return tempPath_; }
    const Error& downloadResult() const noexcept { return downloadResult_; }

    // "OBDII" in the documents application folder, created when missing.
    static zarn::String scanFolder();

protected:
    void afterEraseLog() override;
    void afterGetBootCodeVersion() override;
    void afterGetDeviceInfo() override;
    void afterUploadFirmware() override;

private:
    void downloadObdScan();
    void downloadObdScanImpl();
    void afterDownload(const Error& error);
    void selectApplet();
    void selectAppFirmware();
    void waitForUnplug();
    void waitForReconnect();
    void endWaitForUser();
    void eraseLogThenRestore();
    bool isLoggerDisplay() const;
    void removeTempFile();
    void setPhase(int phase) noexcept { phase_.store(phase, std::memory_order_release); }

    zarn::String deviceName_;
    zarn::String deviceSerial_;
    DeviceModel* deviceModel_ = nullptr;
    std::shared_ptr<DriverFactory> reconnectedFactory_;
    bool devicePresent_ = true;
    std::atomic<int> phase_{ReadingBootCode};
    zarn::String tempPath_;
    zarn::String scanFile_;
    std::shared_ptr<Stream> downloadStream_;
    zarn::String appFirmwarePath_;
    std::shared_ptr<Stream> appFirmwareStream_;
    zarn::String appletPath_;
    std::shared_ptr<Stream> appletStream_;
    Error downloadResult_;
    // Cleared by cancel: list changes are ignored from then on.
    std::atomic<bool> listening_{true};
    bool tempMoved_ = false;
};

} // namespace Display
