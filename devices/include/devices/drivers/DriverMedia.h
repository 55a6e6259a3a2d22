#pragma once
// A display reached through its removable medium: the driver reads and writes
// files in the medium's root folder, the factory stands for one mounted
// medium that carries a display's "zvs.nfo".

#include <memory>
#include <vector>

#include "devices/base/DeviceInfoFile.h"
#include "devices/drivers/Driver.h"
#include "devices/drivers/DriverFactory.h"
#include "zarn/base/String.h"

namespace Display {

// Files in a medium's root folder.
namespace mediafile {
inline constexpr char16_t kInfo[] = u"zvs.nfo";
inline constexpr char16_t kClock[] = u"zvstime.bin";
inline constexpr char16_t kLog[] = u"zvslog.bin";
inline constexpr char16_t kOriginalSetup[] = u"orgsetup.zvs";
inline constexpr char16_t kSetup[] = u"zvssetup.bin";
inline constexpr char16_t kFirmware[] = u"zvsfirm.bin";
inline constexpr char16_t kLogSetup[] = u"logsetup.bin";
// The log directory a display keeps on its medium, in the version-1 layout;
// no file means no runs.
inline constexpr char16_t kRunList[] = u"zvsruns.bin";
} // namespace mediafile

class DriverMedia final : public Driver {
public:
    DriverMedia(DeviceInfoFile info, zarn::String root, std::shared_ptr<const DriverInfo> driverInfo);
    ~DriverMedia() override;

    const DeviceInfoFile& info() const noexcept { return info_; }
    const zarn::String& root() const noexcept { return root_; }

    Error programLocalTime() override;
    Error eraseLog() override;
    Error eraseOriginalSetup() override;
    Error uploadSetup(const StreamPtr& stream) override;
    Error uploadFirmware(const StreamPtr& stream) override;
    Error uploadOriginalSetup(const StreamPtr& stream) override;
    Error programLogSetup(const StreamPtr& stream) override;
    Error downloadSetup(const StreamPtr& stream) override;
    Error downloadAppletLog(const StreamPtr& stream, AppletLogDownload what) override;
    Error uploadTrackDb(const StreamPtr& stream) override;
    Error downloadTrackDb(const StreamPtr& stream) override;
    Error sendCommand6(double value) override;
    Error sendCommand5() override;
    Error sendCommand13() override;
    Error sendCommand4(uint32_t value) override;
    Error sendCommand24(uint32_t value) override;
    Error waitForDeviceReady() override;
    std::tuple<Error, DeviceInfo> getDeviceInfo() override;
    std::tuple<Error, uint32_t> logRunCount() override;
    std::tuple<Error, std::shared_ptr<std::vector<LogRun>>> logRuns() override;
    std::tuple<Error, std::string> getBootCodeVersion() override;

private:
    zarn::String pathOf(const char16_t* name) const;
    // Written beside the target and moved over it when complete, so a
    // display never finds a file cut short.
    Error copyInto(const StreamPtr& stream, const char16_t* name);
    Error remove(const char16_t* name);
    std::tuple<Error, std::vector<LogRun>> readRuns();

    DeviceInfoFile info_;
    zarn::String root_;
};

class DriverFactoryMedia final : public DriverFactory {
public:
    // The model is wrapped with the file (MediaDriverInfo).
    DriverFactoryMedia(DeviceInfoFile info, zarn::String root, std::shared_ptr<const DriverInfo> model);

    // Appends one factory per mounted medium whose "zvs.nfo" names a known
    // model; an unknown name costs a Warning line in the log.
    static void enumerate(std::vector<std::shared_ptr<DriverFactory>>& factories);
    static void enumerate(std::vector<std::shared_ptr<DriverFactory>>& factories,
                          const std::vector<zarn::String>& mountFolders);

    // Where removable media are mounted: "/media" and "/run/media", each
    // holding media directly or one folder per user. Tests point it elsewhere.
    static std::vector<zarn::String> mountFolders();
    static void setMountFolders(std::vector<zarn::String> folders);
    // The media folders under the mount folders that carry a "zvs.nfo", by name.
    static std::vector<zarn::String> findMedia(const std::vector<zarn::String>& mountFolders);

    const DeviceInfoFile& info() const noexcept { return info_; }
    const zarn::String& root() const noexcept { return root_; }

    OpenResult open() override;
    std::shared_ptr<const DriverInfo> driverInfo() const override { return driverInfo_; }
    bool isSameDevice(const DriverFactory& other) const override;
    zarn::String serialNumber() const override { return info_.serial; }

private:
    DeviceInfoFile info_;
    zarn::String root_;
    std::shared_ptr<const DriverInfo> driverInfo_;
};

} // namespace Display
