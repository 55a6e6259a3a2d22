#include "devices/drivers/DriverMedia.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <mutex>
#include <system_error>

#include <unistd.h>

#include "devices/base/ClockStamp.h"
#include "devices/drivers/DriverInfoImpl.h"
#include "devices/drivers/LogRunList.h"
#include "devices/drivers/MediaDriverInfo.h"
#include "devices/transport/Stream.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/os/FileStream.h"
#include "zarn/os/Files.h"
#include "zarn/os/Path.h"

namespace Display {

namespace {

constexpr size_t kMediaCopyBlock = 4096;

// Carries a stream's own error out of the atomic writer.
struct MediaStreamFailure {
    Error error;
};

Error mediaFailure(const zarn::Exception& e)
{
    return Error(Error::Failed, e.message());
}

Error mediaFailure(const std::exception& e)
{
    return Error(Error::Failed, zarn::fromUtf8(std::string_view(e.what())));
}

uint32_t mediaDecimal(const zarn::String& text)
{
    const std::string digits = zarn::toUtf8(text);
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return 0;
    return value;
}

std::mutex& mediaFoldersLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<zarn::String>& mediaFoldersSetting()
{
    static std::vector<zarn::String> folders = {u"/media", u"/run/media"};
    return folders;
}

// The sub-folders of folder, sorted; none when it cannot be listed.
std::vector<std::filesystem::path> mediaSubfolders(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_directory(typeError))
            found.push_back(it->path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

bool mediaHasInfoFile(const std::filesystem::path& folder)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(folder / "zvs.nfo", ec);
}

} // namespace

// --- driver ---------------------------------------------------------------------------

DriverMedia::DriverMedia(DeviceInfoFile info, zarn::String root, std::shared_ptr<const DriverInfo> driverInfo)
    : Driver(std::move(driverInfo)), info_(std::move(info)), root_(std::move(root))
{
}

DriverMedia::~DriverMedia() = default;

zarn::String DriverMedia::pathOf(const char16_t* name) const
{
    return zarn::joinPath(root_, zarn::String(name));
}

Error DriverMedia::copyInto(const StreamPtr& stream, const char16_t* name)
{
    try {
        zarn::writeFileAtomically(
            pathOf(name),
            [&](zarn::TStream& file) {
                std::vector<uint8_t> buffer(kMediaCopyBlock);
                int64_t left = stream->size();
                while (left > 0) {
                    // A stop leaves the medium's file as it was.
                    if (isInterrupted())
                        throw MediaStreamFailure{Error(Error::Aborted)};
                    const auto count = static_cast<size_t>(std::min<int64_t>(left, kMediaCopyBlock));
                    if (Error error = stream->read(buffer.data(), count); !error.ok())
                        throw MediaStreamFailure{std::move(error)};
                    file.write(buffer.data(), count);
                    left -= static_cast<int64_t>(count);
                }
            },
            [](zarn::AtomicWriteStep, const zarn::Exception&) {});
    } catch (const MediaStreamFailure& failure) {
        return failure.error;
    } catch (const zarn::Exception& e) {
        return mediaFailure(e);
    } catch (const std::exception& e) {
        return mediaFailure(e);
    }
    return {};
}

Error DriverMedia::remove(const char16_t* name)
{
    try {
        const std::string path = zarn::toUtf8(pathOf(name));
        // A file that is not there is already erased; any other failure is not.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            const int error = errno;
            return Error(Error::Failed, zarn::translate(u"Could not delete file '%0': %1")
                                            .arg(pathOf(name))
                                            .arg(zarn::fromUtf8(std::string_view(std::generic_category().message(error))))
                                            .str());
        }
    } catch (const zarn::Exception& e) {
        return mediaFailure(e);
    }
    return {};
}

Error DriverMedia::programLocalTime()
{
    try {
        const ClockStamp stamp = encodeClockStamp(localClockTime());
        zarn::writeFileAtomically(
            pathOf(mediafile::kClock), [&](zarn::TStream& file) { file.write(stamp.data(), stamp.size()); },
            [](zarn::AtomicWriteStep, const zarn::Exception&) {});
    } catch (const zarn::Exception& e) {
        return mediaFailure(e);
    } catch (const std::exception& e) {
        return mediaFailure(e);
    }
    return {};
}

Error DriverMedia::eraseLog() { return remove(mediafile::kLog); }
Error DriverMedia::eraseOriginalSetup() { return remove(mediafile::kOriginalSetup); }
Error DriverMedia::uploadSetup(const StreamPtr& stream) { return copyInto(stream, mediafile::kSetup); }
Error DriverMedia::uploadFirmware(const StreamPtr& stream) { return copyInto(stream, mediafile::kFirmware); }
Error DriverMedia::uploadOriginalSetup(const StreamPtr& stream) { return copyInto(stream, mediafile::kOriginalSetup); }
Error DriverMedia::programLogSetup(const StreamPtr& stream) { return copyInto(stream, mediafile::kLogSetup); }

Error DriverMedia::downloadSetup(const StreamPtr& stream)
{
    try {
        zarn::TFileStream file(pathOf(mediafile::kOriginalSetup), zarn::openmode::kRead);
        int64_t left = file.size();
        stream->setSize(left);
        std::vector<uint8_t> buffer(kMediaCopyBlock);
        while (left > 0) {
            if (isInterrupted())
                return Error(Error::Aborted);
            const auto count = static_cast<size_t>(std::min<int64_t>(left, kMediaCopyBlock));
            file.read(buffer.data(), count);
            if (Error error = stream->write(buffer.data(), count); !error.ok())
                return error;
            left -= static_cast<int64_t>(count);
        }
    } catch (const zarn::Exception& e) {
        return mediaFailure(e);
    } catch (const std::exception& e) {
        return mediaFailure(e);
    }
    return {};
}

Error DriverMedia::downloadAppletLog(const StreamPtr&, AppletLogDownload) { return Error(Error::NotSupported); }
Error DriverMedia::uploadTrackDb(const StreamPtr&) { return Error(Error::NotSupported); }
Error DriverMedia::downloadTrackDb(const StreamPtr&) { return Error(Error::NotSupported); }
Error DriverMedia::sendCommand6(double) { return Error(Error::NotSupported); }
Error DriverMedia::sendCommand5() { return Error(Error::NotSupported); }
Error DriverMedia::sendCommand13() { return Error(Error::NotSupported); }
Error DriverMedia::sendCommand4(uint32_t) { return Error(Error::NotSupported); }
Error DriverMedia::sendCommand24(uint32_t) { return Error(Error::NotSupported); }

Error DriverMedia::waitForDeviceReady() { return std::get<0>(getDeviceInfo()); }

std::tuple<Error, DeviceInfo> DriverMedia::getDeviceInfo()
{
    info_ = readDeviceInfoFile(pathOf(mediafile::kInfo));
    DeviceInfo device;
    device.loggingVersion = info_.loggingVersion;
    device.pageSize = info_.pageSize;
    device.eccSize = info_.eccSize;
    device.lifeTimer = info_.lifeTimer;
    device.odometer = info_.odometer;
    device.serialNumber = mediaDecimal(info_.serial);
    device.oemSerialNumber = info_.oemSerial.empty() ? 0 : mediaDecimal(info_.oemSerial);
    device.identity = zarn::toUtf8(info_.name + u" " + info_.version);
    device.vectorFontKnown = info_.vectorFontKnown;
    device.vectorFont = info_.vectorFont;
    device.driverInfo = driverInfo();
    return {Error(), device};
}

std::tuple<Error, std::vector<LogRun>> DriverMedia::readRuns()
{
    try {
        const zarn::String path = pathOf(mediafile::kRunList);
        if (!zarn::pathExists(path))
            return {Error(), {}};
        zarn::TFileStream file(path, zarn::openmode::kRead);
        // The count bounds what is read: at most 65535 runs of 12 bytes.
        std::vector<uint8_t> bytes(2);
        file.read(bytes.data(), 2);
        const size_t count = static_cast<size_t>(bytes[0] | bytes[1] << 8);
        bytes.resize(2 + count * kLogRunSize);
        file.read(bytes.data() + 2, count * kLogRunSize);
        return {Error(), decodeLogRunList(bytes)};
    } catch (const zarn::Exception& e) {
        return {mediaFailure(e), {}};
    } catch (const std::exception& e) {
        return {mediaFailure(e), {}};
    }
}

std::tuple<Error, uint32_t> DriverMedia::logRunCount()
{
    auto [error, runs] = readRuns();
    return {error, static_cast<uint32_t>(runs.size())};
}

std::tuple<Error, std::shared_ptr<std::vector<LogRun>>> DriverMedia::logRuns()
{
    auto [error, runs] = readRuns();
    return {error, std::make_shared<std::vector<LogRun>>(std::move(runs))};
}

std::tuple<Error, std::string> DriverMedia::getBootCodeVersion() { return {Error(), zarn::toUtf8(info_.boot)}; }

// --- factory --------------------------------------------------------------------------

DriverFactoryMedia::DriverFactoryMedia(DeviceInfoFile info, zarn::String root, std::shared_ptr<const DriverInfo> model)
    : info_(std::move(info)),
      root_(std::move(root)),
      driverInfo_(std::make_shared<MediaDriverInfo>(info_, std::move(model)))
{
}

OpenResult DriverFactoryMedia::open()
{
    return makeOpenResult(Error(), std::make_shared<DriverMedia>(info_, root_, driverInfo_));
}

bool DriverFactoryMedia::isSameDevice(const DriverFactory& other) const
{
    const auto* media = dynamic_cast<const DriverFactoryMedia*>(&other);
    return media && media->info_.serial == info_.serial && media->info_.version == info_.version &&
           media->root_ == root_;
}

std::vector<zarn::String> DriverFactoryMedia::mountFolders()
{
    std::lock_guard guard(mediaFoldersLock());
    return mediaFoldersSetting();
}

void DriverFactoryMedia::setMountFolders(std::vector<zarn::String> folders)
{
    std::lock_guard guard(mediaFoldersLock());
    mediaFoldersSetting() = std::move(folders);
}

std::vector<zarn::String> DriverFactoryMedia::findMedia(const std::vector<zarn::String>& mountFolders)
{
    std::vector<zarn::String> media;
    for (const zarn::String& mount : mountFolders) {
        // A medium sits right under the mount folder or under a user's folder there.
        for (const auto& folder : mediaSubfolders(std::filesystem::path(zarn::toUtf8(mount)))) {
            if (mediaHasInfoFile(folder)) {
                media.push_back(zarn::fromUtf8(std::string_view(folder.string())));
                continue;
            }
            for (const auto& inner : mediaSubfolders(folder))
                if (mediaHasInfoFile(inner))
                    media.push_back(zarn::fromUtf8(std::string_view(inner.string())));
        }
    }
    return media;
}

void DriverFactoryMedia::enumerate(std::vector<std::shared_ptr<DriverFactory>>& factories)
{
    enumerate(factories, mountFolders());
}

void DriverFactoryMedia::enumerate(std::vector<std::shared_ptr<DriverFactory>>& factories,
                                   const std::vector<zarn::String>& mountFolders)
{
    for (const zarn::String& root : findMedia(mountFolders)) {
        const zarn::String path = zarn::joinPath(root, zarn::String(mediafile::kInfo));
        DeviceInfoFile info = readDeviceInfoFile(path);
        if (info.name.empty())
            continue;
        auto model = findDriverInfoByName(info.name);
        if (!model) {
            zarn::logging::warning("Did not find driver for display info file: ", zarn::toUtf8(path));
            continue;
        }
        factories.push_back(std::make_shared<DriverFactoryMedia>(std::move(info), root, std::move(model)));
    }
}

} // namespace Display
