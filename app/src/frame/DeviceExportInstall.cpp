#include "frame/DeviceExportInstall.h"

#include <export/pipeline/SetupBinaryExporter.h>

#include "devices/UploadSetupTask.h"
#include "files/TempFolder.h"

namespace vantic::frame {

namespace {

Display::ExportedSetupInfo deviceExportInfo(const SetupExportResult& result)
{
    Display::ExportedSetupInfo info;
    info.binaryFile = result.binaryPath;
    info.loggerSetupFile = result.logSetupPath;
    info.binarySize = result.binarySize;
    info.fontTableSize = result.fontTableSize;
    info.imageSize = result.imageSize;
    return info;
}

} // namespace

void installDeviceSetupExport()
{
    if (!installedSetupExport())
        installSetupExport(exportSetupBinary);
    Display::installUploadTempFileName([] { return vantic::files::makeTempFileName(u""); });
    Display::installUploadSetupExport([](const Display::ExportSetupParams& params) {
        SetupExportOptions options;
        options.sourcePath = params.setupFile;
        options.vectorFonts = params.vectorFonts;
        options.logging = params.withLoggerSetup;
        options.headerLength = params.headerLength;
        options.loggerSwitch = params.loggerSwitch;
        options.keepPng = params.fixedSize;
        options.messages = params.messages;
        options.tempFileName = [] { return vantic::files::makeTempFileName(u""); };
        const SetupExportFunction run = installedSetupExport();
        const SetupExportRun outcome = run ? run(options) : exportSetupBinary(options);
        return std::make_tuple(Display::Error(outcome.code, outcome.message), deviceExportInfo(outcome.result));
    });
}

} // namespace vantic::frame
