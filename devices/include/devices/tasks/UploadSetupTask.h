#pragma once
// Display::UploadSetupTask: sends a setup to a display. It prepares the file
// (a copy of the open setup, a given setup or a raw binary), opens the
// display, deals with its log, checks the display type and the firmware,
// exports the setup on the service thread, checks that the binary fits and
// programs the binary, the original setup and the logger setup, then waits
// until the display is back. Temporary files are removed when the task ends.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "devices/service/Task.h"

namespace Display {

// What an upload does; the upload dialog and the automation options fill it.
struct UploadSetupOptions {
    // Also store the editable setup on the display ("enableSetupDownload").
    bool enableSetupDownload = false;
    // A file to send instead of the open setup; empty sends the open setup.
    zarn::String setupFile;
    // setupFile is the display binary or a container holding it ("rawSetup").
    bool rawSetup = false;
    // A logger setup sent with a given file ("rawLoggerSetup").
    zarn::String rawLoggerSetup;
    bool checkFirmwareUpdate = true;
    bool acceptFirmwareUpdate = false;
    bool acceptEraseLog = false;
};
using UploadSetupTaskOptions = UploadSetupOptions;

// What the task asks of the setup export.
struct ExportSetupParams {
    zarn::String setupFile;
    bool vectorFonts = false;
    bool withLoggerSetup = false;
    bool secondRecordTable = false;
    // Switches whose meaning belongs to the export; the task always sends
    // these values.
    bool headerLength = false;
    bool loggerSwitch = true;
    bool fixedSize = false;
    uint32_t fixedSizeValue = 0;
    TaskMsgDelegate* messages = nullptr;
};

// What the export hands back; the caller owns the files.
struct ExportedSetupInfo {
    zarn::String binaryFile;
    zarn::String loggerSetupFile;
    uint64_t binarySize = 0;
    uint64_t fontTableSize = 0;
    uint64_t imageSize = 0;
};

// The program installs its export here (this library cannot link it) and
// the temporary file names it uses; both are called on any thread.
using SetupExportCall = std::function<std::tuple<Error, ExportedSetupInfo>(const ExportSetupParams&)>;
void installUploadSetupExport(SetupExportCall call);
SetupExportCall installedUploadSetupExport();
using TempFileNameCall = std::function<zarn::String()>;
// Unset: "-<uuid>.tmp" in the system's temporary folder.
void installUploadTempFileName(TempFileNameCall call);
zarn::String uploadTempFileName();

class UploadSetupTask : public Task {
public:
    UploadSetupTask(const TaskArgs& args, const UploadSetupOptions& options);
    ~UploadSetupTask() override;

    double progress() const override;
    void start() override;

    const UploadSetupOptions& options() const noexcept { return options_; }
    const zarn::String& workFile() const noexcept { return workFile_; }
    const zarn::String& originalFile() const noexcept { return originalFile_; }
    const zarn::String& binaryFile() const noexcept { return binaryFile_; }
    const zarn::String& loggerSetupFile() const noexcept { return loggerSetupFile_; }
    const std::string& setupHash() const noexcept { return setupHash_; }
    uint16_t setupType() const noexcept { return setupType_; }
    // The files the task made and removes when it ends.
    const std::vector<zarn::String>& temporaryFiles() const noexcept { return tempFiles_; }

protected:
    void afterEraseLog() override;
    void afterGetBootCodeVersion() override;
    void afterUploadFirmware() override;

    void checkDisplayAndFirmware();
    void beginUpload();
    void exportSetup();
    void uploadSetup();
    void uploadSetupImpl();
    void afterBinaryUpload();
    void afterOriginalSetupUpload();
    void afterLogSetupUpload();

private:
    bool prepareGivenFile();
    bool prepareOpenSetup();
    zarn::String newTempFile();
    void removeTempFiles();

    UploadSetupOptions options_;
    zarn::String workFile_;
    zarn::String originalFile_;
    zarn::String binaryFile_;
    zarn::String loggerSetupFile_;
    uint64_t binarySize_ = 0;
    uint64_t fontTableSize_ = 0;
    uint64_t imageSize_ = 0;
    std::shared_ptr<Stream> binaryStream_;
    std::shared_ptr<Stream> originalStream_;
    std::shared_ptr<Stream> loggerStream_;
    std::shared_ptr<Stream> firmwareStream_;
    std::atomic<bool> started_{false};
    std::string setupHash_;
    uint16_t setupType_ = 0;
    std::vector<zarn::String> tempFiles_;
};

} // namespace Display
