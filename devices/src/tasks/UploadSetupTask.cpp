/*
 * Sends a setup to a display, after a firmware update if one is wanted. The setup is first brought
 * into a work file, either the given one or a saved copy of the open document. After the checks on
 * the open display, an export turns it into the binary to upload; raw setups skip the type check,
 * the export and the memory check. Binary, original and logger setup then follow one another
 * through completions. Temporary files are gathered in tempFiles_ and removed when the task
 * finishes or is destroyed.
 */
#include "devices/tasks/UploadSetupTask.h"

#include <filesystem>
#include <mutex>
#include <system_error>

#include "devices/drivers/DriverInfo.h"
#include "devices/transport/Stream.h"
#include "opalite/Session.h"
#include "opalite5/op5.h"
#include "setup/displays/DisplayTypeInfo.h"
#include "setup/document/SetupModel.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/crypto/Uuid.h"
#include "zarn/os/FileHash.h"
#include "zarn/os/Files.h"
#include "zarn/os/Path.h"

namespace Display {

namespace {

// The raw setup container: its setup item and the binary it holds.
constexpr uint16_t kUploadRawSetupTid = 23;
constexpr uint16_t kUploadRawBinaryVid = 1063;

// Shared by the whole process; the lock guards both calls, as they can be installed while a task
// reads them.
struct UploadHooks {
    std::mutex lock;
    SetupExportCall exportCall;
    TempFileNameCall tempName;
};

UploadHooks& uploadHooks()
{
    // Built on first use, so a hook can be installed even during static initialisation.
    static UploadHooks hooks;
    return hooks;
}

std::string uploadSha1Hex(const zarn::String& path)
{
    static constexpr char digits[] = "0123456789abcdef";
    const zarn::Sha1Digest digest = zarn::FileHash::sha1(path);
    std::string text;
    text.reserve(digest.size() * 2);
    for (uint8_t byte : digest) {
        // High half first: the byte 0xA7 becomes "a7".
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0F]);
    }
    return text;
}

uint64_t uploadAvailableMemory(uint16_t type)
{
    DisplayTypeInfo description;
    description.setType(type);
    // A display type that states no limit counts as having 24 MiB, which is 25165824 bytes.
    return description.memoryLimitB ? description.memoryLimitB : 24u * 1024u * 1024u;
}

} // namespace

void installUploadSetupExport(SetupExportCall call)
{
    std::lock_guard guard(uploadHooks().lock);
    uploadHooks().exportCall = std::move(call);
}

// Hands out a copy, so the export itself runs without the lock.
SetupExportCall installedUploadSetupExport()
{
    std::lock_guard guard(uploadHooks().lock);
    return uploadHooks().exportCall;
}

void installUploadTempFileName(TempFileNameCall call)
{
    std::lock_guard guard(uploadHooks().lock);
    uploadHooks().tempName = std::move(call);
}

zarn::String uploadTempFileName()
{
    TempFileNameCall call;
    {
        std::lock_guard guard(uploadHooks().lock);
        // Copied out so that the call runs unlocked; it could otherwise not install another hook
        // without a deadlock.
        call = uploadHooks().tempName;
    }
    if (call)
        return call();
    // A fresh UUID keeps the names of tasks running at the same time apart. Only a name is made
    // here; the file is left to the caller.
    zarn::Uuid uuid;
    if (!zarn::uuidCreate(uuid))
        throw zarn::Exception(zarn::translate(u"Failed to generate temporary file name").str());
    const zarn::String folder = zarn::fromUtf8(std::filesystem::temp_directory_path().string());
    return zarn::joinPath(folder, u"-" + zarn::uuidToString(uuid) + u".tmp");
}

UploadSetupTask::UploadSetupTask(const TaskArgs& args, const UploadSetupOptions& options)
    : Task(args), options_(options)
{
    // The task leaves nothing behind in the temporary folder, whatever the outcome.
    finished.connect([this] { removeTempFiles(); });
}

UploadSetupTask::~UploadSetupTask() { removeTempFiles(); }

double UploadSetupTask::progress() const
{
    if (const_cast<UploadSetupTask*>(this)->state().load() > 2)
        return 1.0;
    // The steps before uploadSetup report -1.0, a firmware update included. That update's stream
    // stays registered, so its bytes count as done once the fraction is shown.
    if (!started_.load(std::memory_order_acquire) || isWaitingForDevice())
        return -1.0;
    return Task::progress();
}

zarn::String UploadSetupTask::newTempFile()
{
    zarn::String path = uploadTempFileName();
    // Recorded before the file exists, so that a half-written one is removed as well.
    tempFiles_.push_back(path);
    return path;
}

void UploadSetupTask::removeTempFiles()
{
    for (const zarn::String& path : tempFiles_) {
        // A file that was never written or is already gone is no error here, and the destructor
        // must not throw over it.
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::path(zarn::toUtf8(path)), ignored);
    }
    tempFiles_.clear();
}

// For a normal setup this reads just the display type, which is compared with the device later. A
// raw setup is either a store file with the binary inside or the binary itself. False means that
// the task has been ended here.
bool UploadSetupTask::prepareGivenFile()
{
    // These start out equal. Extracting a raw binary redirects workFile_, while originalFile_
    // keeps naming the file the user gave.
    originalFile_ = workFile_ = options_.setupFile;
    loggerSetupFile_ = options_.rawLoggerSetup;
    if (!options_.rawSetup) {
        setupType_ = SetupModel::create(workFile_)->displayTypeInfo().type;
        return true;
    }
    // params holds a bare pointer to these characters, so the string must outlive the open call.
    const std::u16string wide(options_.setupFile);
    const OP5_PARAMS params =
        Opalite5::makeParams(OP5_KIND_PATH | OP5_KIND_READ_ONLY, reinterpret_cast<uint64_t>(wide.c_str()));
    Opalite5::LegacySession session;
    if (session.open(&params) != 0) {
        // Not a store file: the file is the binary itself.
        binaryFile_ = options_.setupFile;
        return true;
    }
    OP5_ITEM item = OP5_getItem(session.root(), kUploadRawSetupTid, 0);
    // A negative index means that the item does not hold the value.
    if (!item || OP5_isItemDetached(item) || OP5_getValueIndex(item, kUploadRawBinaryVid) < 0) {
        finish(Error(Error::Failed, zarn::translate(u"Invalid raw setup")));
        return false;
    }
    std::vector<uint8_t> bytes(OP5_getValueSize(item, kUploadRawBinaryVid));
    // The buffer was sized from the stored value, so any other count means an incomplete read.
    if (OP5_getValue(item, kUploadRawBinaryVid, bytes.data(), static_cast<uint32_t>(bytes.size())) != bytes.size()) {
        finish(Error(Error::Failed, zarn::translate(u"Invalid raw setup")));
        return false;
    }
    const zarn::String extracted = newTempFile();
    if (!zarn::writeFileBytes(extracted, bytes.data(), bytes.size()))
        throw zarn::Exception(zarn::translate(u"Could not write file: %0").arg(extracted).str());
    workFile_ = binaryFile_ = extracted;
    return true;
}

bool UploadSetupTask::prepareOpenSetup()
{
    if (!info_.setup) {
        finish(Error(Error::Failed, zarn::translate(u"Invalid setup pointer")));
        return false;
    }
    originalFile_ = info_.setup->path();
    setupType_ = info_.setup->displayTypeInfo().type;
    // The export works from this copy, not from the open document.
    workFile_ = newTempFile();
    postMessage(zarn::logging::Level::Info, zarn::translate(u"Saving setup to temporary file"));
    bool saved = false;
    try {
        // A throwing save is treated like a failed one, so the user gets the message below with
        // the path in it.
        saved = info_.setup->saveCopy(workFile_);
    } catch (const std::exception&) {
        saved = false;
    }
    if (!saved) {
        finish(Error(Error::Failed, zarn::translate(u"Could not save temporary copy of setup to: %0").arg(workFile_)));
        return false;
    }
    return true;
}

void UploadSetupTask::start()
{
    guarded([this] {
        logStart();
        // On false the preparation has already ended the task with its own error.
        if (!(options_.setupFile.empty() ? prepareOpenSetup() : prepareGivenFile()))
            return;
        // Covers the work file, so for a raw container it is the hash of the extracted binary and
        // not of the container.
        setupHash_ = uploadSha1Hex(workFile_);
        zarn::logging::info(u"Uploading setup with hash: ", zarn::fromUtf8(setupHash_));
        asyncOpenDriver([this] {
            const std::shared_ptr<const DriverInfo> descriptor = driver_ ? driver_->driverInfo() : nullptr;
            if (descriptor && descriptor->isLogger()) {
                // The consent was given beforehand, so neither the check for an empty log nor the
                // question is needed.
                if (options_.acceptEraseLog)
                    eraseLogger();
                else
                    eraseLoggerIfNotEmpty();
            } else {
                afterEraseLog();
            }
        });
    });
}

void UploadSetupTask::afterEraseLog() { getBootCodeVersion(); }

void UploadSetupTask::afterGetBootCodeVersion()
{
    // Uses the overload with a callback instead of the hook, because a different display type is a
    // question for the user here. It also lets beginUpload read the device info again with another
    // continuation.
    getDeviceInfo([this] { checkDisplayAndFirmware(); });
}

void UploadSetupTask::checkDisplayAndFirmware()
{
    if (!options_.rawSetup) {
        const uint16_t displayType = deviceInfo_.modelType();
        // Answer 1 aborts; any other goes on in spite of the mismatch. Raw setups are left out
        // because their type was never read.
        if (displayType != setupType_ && requireCallback().confirmDisplayType(*this, deviceInfo_, setupType_) == 1) {
            finish(Error(Error::Aborted));
            return;
        }
    }
    if (!options_.checkFirmwareUpdate) {
        beginUpload();
        return;
    }
    const FirmwareFile firmware = requireCallback().newerFirmware(deviceInfo_);
    // A separator of 0 means that the callback has no newer firmware to offer.
    if (firmware.version.separator() == 0) {
        beginUpload();
        return;
    }
    if (!options_.acceptFirmwareUpdate) {
        const int answer = requireCallback().offerFirmwareUpdate(*this, deviceInfo_, firmware);
        // Answer 3 goes on without the update, 2 installs it, and anything else aborts. The
        // question is skipped when the options already accept the update.
        if (answer == 3) {
            beginUpload();
            return;
        }
        if (answer != 2) {
            finish(Error(Error::Aborted));
            return;
        }
    }
    // The sequence resumes in afterUploadFirmware, which opens the driver again before the setup
    // is sent.
    firmwareStream_ = uploadFirmware(firmware.path);
}

void UploadSetupTask::afterUploadFirmware()
{
    // The display restarts with its new firmware.
    asyncOpenDriver([this] { beginUpload(); });
}

void UploadSetupTask::beginUpload()
{
    // Read again because new firmware may have changed the answers on which the export parameters
    // depend.
    getDeviceInfo([this] { exportSetup(); });
}

void UploadSetupTask::exportSetup()
{
    if (options_.rawSetup) {
        uploadSetup();
        return;
    }
    postMessage(zarn::logging::Level::Info, zarn::translate(u"Exporting setup"));
    // Must come before the parameters are filled: vectorFontsSupported looks at info_.setup, which
    // can be empty when the setup came from a file.
    if (!info_.setup)
        info_.setup = SetupModel::create(options_.setupFile);
    SetupExportCall exportCall = installedUploadSetupExport();
    if (!exportCall)
        throw zarn::Exception(zarn::translate(u"No setup export is installed").str());
    const std::shared_ptr<const DriverInfo> descriptor = driver_ ? driver_->driverInfo() : nullptr;
    ExportSetupParams params;
    params.setupFile = workFile_;
    params.vectorFonts = vectorFontsSupported(deviceInfo_, bootCodeVersion_);
    params.withLoggerSetup = descriptor && descriptor->isLogger();
    params.secondRecordTable = descriptor && descriptor->usesSecondRecordTable(deviceInfo_);
    params.messages = this;

    // params carries a bare pointer to this task. The completion belongs to the same command and
    // holds self, which keeps the task alive while the export runs.
    std::shared_ptr<Task> self = sharedTask();
    auto run = [exportCall = std::move(exportCall), params]() { return exportCall(params); };
    auto exported = [self, this](const Error& error, ExportedSetupInfo result) {
        guarded([&] {
            // The files are ours from here on, also when the task has ended meanwhile.
            for (const zarn::String* file : {&result.binaryFile, &result.loggerSetupFile})
                if (!file->empty())
                    tempFiles_.push_back(*file);
            // The cleanup on the finished signal has already run, so the files just added must be
            // removed here.
            if (state().load() > 2) {
                removeTempFiles();
                return;
            }
            // Checked after the files are recorded, so that whatever a failed export left behind
            // is removed too.
            if (!error.ok()) {
                finish(error);
                return;
            }
            binaryFile_ = result.binaryFile;
            loggerSetupFile_ = result.loggerSetupFile;
            binarySize_ = result.binarySize;
            fontTableSize_ = result.fontTableSize;
            imageSize_ = result.imageSize;
            uploadSetup();
        });
    };
    postWithRule(makeCommand(std::move(run), std::move(exported)));
}

void UploadSetupTask::uploadSetup()
{
    // From now on progress reports a fraction of the stream bytes.
    started_.store(true, std::memory_order_release);
    if (!options_.rawSetup) {
        const uint64_t available = uploadAvailableMemory(deviceInfo_.modelType());
        const uint64_t required = binarySize_ + fontTableSize_ + imageSize_;
        // With 20 MiB of binary, 3 of fonts and 2 of images, 25 MiB face the default of 24 and the
        // user is asked. Only answer 2 goes on.
        if (available < required && requireCallback().confirmMemory(*this, required, available) != 2) {
            finish(Error(Error::Aborted));
            return;
        }
    }
    postMessage(zarn::logging::Level::Info, zarn::translate(u"Opening file streams"));
    binaryStream_ = FileReadStream::open(binaryFile_, originalFile_);
    // The streams are registered before the first transfer, so progress is measured against the
    // whole amount and does not jump back when the next file starts.
    addStream(binaryStream_);
    if (options_.enableSetupDownload) {
        originalStream_ = FileReadStream::open(originalFile_, originalFile_);
        addStream(originalStream_);
    }
    if (!loggerSetupFile_.empty()) {
        loggerStream_ = FileReadStream::open(loggerSetupFile_, loggerSetupFile_);
        addStream(loggerStream_);
    }
    if (originalStream_) {
        uploadSetupImpl();
        return;
    }
    // No outdated original may stay on the display.
    postMessage(zarn::logging::Level::Info, zarn::translate(u"Erasing original setup"));
    // The upload waits for the erase to complete.
    postCommand(driverCall(&Driver::eraseOriginalSetup), [this] { uploadSetupImpl(); });
}

void UploadSetupTask::uploadSetupImpl()
{
    postMessage(zarn::logging::Level::Info, zarn::translate(u"Programming setup (%0)")
                                                .arg(zarn::formatBinarySize(static_cast<uint64_t>(binaryStream_->size()))));
    postCommand(driverCall(&Driver::uploadSetup, binaryStream_), [this] { afterBinaryUpload(); });
}

void UploadSetupTask::afterBinaryUpload()
{
    // A part that is not there is skipped by calling the next step directly, so the chain reaches
    // afterLogSetupUpload for each combination of streams.
    if (!originalStream_) {
        afterOriginalSetupUpload();
        return;
    }
    postMessage(zarn::logging::Level::Info,
                zarn::translate(u"Programming original setup (%0)")
                    .arg(zarn::formatBinarySize(static_cast<uint64_t>(originalStream_->size()))));
    postCommand(driverCall(&Driver::uploadOriginalSetup, originalStream_), [this] { afterOriginalSetupUpload(); });
}

void UploadSetupTask::afterOriginalSetupUpload()
{
    if (!loggerStream_) {
        afterLogSetupUpload();
        return;
    }
    postMessage(zarn::logging::Level::Info,
                zarn::translate(u"Programming logger setup (%0)")
                    .arg(zarn::formatBinarySize(static_cast<uint64_t>(loggerStream_->size()))));
    postCommand(driverCall(&Driver::programLogSetup, loggerStream_), [this] { afterLogSetupUpload(); });
}

void UploadSetupTask::afterLogSetupUpload()
{
    // The task ends when the display is ready again, not when the last byte is sent, and takes
    // over the result of that wait.
    waitForDeviceReady([this](const Error& error) { finish(error); });
}

} // namespace Display
