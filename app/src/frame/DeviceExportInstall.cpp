/*
 * Hands the setup export and a temporary-name maker to the device code as callables, which run
 * only when an upload asks for them.
 */
#include "frame/DeviceExportInstall.h"

#include <export/pipeline/DeviceSetupExport.h>
#include <export/pipeline/SetupBinaryExporter.h>

#include "devices/tasks/UploadSetupTask.h"
#include "files/TempFolder.h"

namespace vantic::frame {

void installDeviceSetupExport()
{
    // A setup export installed earlier is kept, not replaced.
    if (!installedSetupExport())
        installSetupExport(exportSetupBinary);
    Display::installUploadTempFileName([] { return vantic::files::makeTempFileName(u""); });
    Display::installUploadSetupExport([](const Display::ExportSetupParams& params) {
        return exportSetupForDevice(params, [] { return vantic::files::makeTempFileName(u""); });
    });
}

} // namespace vantic::frame
