#include "export/pipeline/DeviceSetupExport.h"

#include "export/pipeline/SetupBinaryExporter.h"

std::tuple<Display::Error, Display::ExportedSetupInfo> exportSetupForDevice(
    const Display::ExportSetupParams& params, std::function<zarn::String()> tempFileName)
{
    SetupExportOptions options;
    options.sourcePath = params.setupFile;
    options.vectorFonts = params.vectorFonts;
    options.logging = params.withLoggerSetup;
    options.headerLength = params.headerLength;
    options.loggerSwitch = params.loggerSwitch;
    options.messages = params.messages;
    options.tempFileName = std::move(tempFileName);
    const SetupExportFunction installed = installedSetupExport();
    const SetupExportRun run = installed ? installed(options) : exportSetupBinary(options);
    Display::ExportedSetupInfo info;
    info.binaryFile = run.result.binaryPath;
    info.loggerSetupFile = run.result.logSetupPath;
    info.binarySize = run.result.binarySize;
    info.fontTableSize = run.result.fontTableSize;
    info.imageSize = run.result.imageSize;
    return {Display::Error(run.code, run.message), info};
}
