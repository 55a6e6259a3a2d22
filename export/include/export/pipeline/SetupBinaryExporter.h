#pragma once
// One export run: a saved setup file to the device binary a display loads and,
// for displays that log, the log setup beside it. The run works on a private
// copy opened from the file; the document and its file are only read.

#include <devices/service/Task.h>
#include <export/texts/TextConversion.h>

#include <opalite/Session.h>
#include <opalite5/op5.h>
#include <setup/displays/DisplayTypeInfo.h>

#include "zarn/base/Logger.h"
#include "zarn/base/String.h"
#include "zarn/units/UnitsModel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct ExportResult {
    // 0 success; any other code is a failure.
    int32_t code = 0;
    zarn::String message;
    bool ok() const noexcept { return code == 0; }
};

struct SetupExportOptions {
    zarn::String sourcePath;
    bool vectorFonts = false;
    bool logging = false;
    bool logCanFrames = false;
    // The export dialog's header-length and logger switches; the run does not read them.
    bool headerLength = false;
    bool loggerSwitch = false;
    bool keepPng = false;
    // May be null: messages then go to the application log.
    Display::TaskMsgDelegate* messages = nullptr;
    // A new temporary file name per call (temporary folder, new UUID, ".tmp").
    std::function<zarn::String()> tempFileName;
};

struct SetupExportResult {
    zarn::String binaryPath;
    zarn::String logSetupPath;
    uint64_t binarySize = 0;
    uint64_t fontTableSize = 0;
    uint64_t imageSize = 0;
};

// Posts one message line to the options' sink, else to the application log.
void postExportMessage(const SetupExportOptions& options, zarn::logging::Level level, const zarn::String& text);

class SetupBinaryExporter {
public:
    explicit SetupBinaryExporter(SetupExportOptions options);
    ~SetupBinaryExporter();
    SetupBinaryExporter(const SetupBinaryExporter&) = delete;
    SetupBinaryExporter& operator=(const SetupBinaryExporter&) = delete;

    // The steps in order; the first failing step's result ends the run. On a
    // failure or a throw no temporary file is left behind; on success the
    // caller owns the files the result names.
    ExportResult run();
    const SetupExportResult& result() const noexcept { return result_; }
    // The prepared working copy, for checks after a run.
    const Opalite5::LegacySession& workingCopy() const noexcept { return session_; }

    // Working-copy steps, public for their tests.
    void resolvePlaceholders(OP5_ITEM page);
    void removeDisabledOutputs();
    void mergeAutomaticOutputs();
    void removeInvalidOutputs();
    void fixupSensors();
    void cleanupScreens();
    // The referenced channels of the opened setup that the device file
    // numbers whatever the clean-up does: never more than the writer counts;
    // 0 when the setup holds too few references to pass the limit at all.
    size_t channelsCertainlyReferenced() const;
    // The same count taken from the setup's file before it is opened; none
    // when the file does not open, holds no setup to count (a locked one) or
    // needs the store's own answers to count it.
    std::optional<size_t> channelsCertainlyReferencedInFile() const;

private:
    void post(zarn::logging::Level level, const zarn::String& text) const;
    ExportResult open();
    // A setup that cannot fit the device file is refused before the work.
    static ExportResult refuseWhatCannotFit(size_t channels);
    ExportResult prepare();
    void cleanup();
    ExportResult write();
    ExportResult writeLogSetup();
    zarn::String newTempFile();

    SetupExportOptions options_;
    Opalite5::LegacySession session_;
    OP5_ITEM exportItem_ = nullptr;
    bool locked_ = false;
    SetupExportResult result_;
    DisplayTypeInfo displayType_;
    // Only the unit texts of placeholder gauges read it.
    const zarn::units::UnitsModel* units_;
    std::unique_ptr<TextConversion> conversion_;
    struct TempFiles;
    // The running run's temporary files; they live on run()'s stack.
    TempFiles* temps_ = nullptr;
};

// Builds an exporter over the options and runs it.
struct SetupExportRun {
    SetupExportOptions options;
    int32_t code = 0;
    zarn::String message;
    SetupExportResult result;
};
SetupExportRun exportSetupBinary(const SetupExportOptions& options);

// The program installs the export here; device tasks call it through this
// point, so they need not link the export themselves.
using SetupExportFunction = std::function<SetupExportRun(const SetupExportOptions&)>;
void installSetupExport(SetupExportFunction function);
// The installed export; an unset function when none was installed.
SetupExportFunction installedSetupExport();
