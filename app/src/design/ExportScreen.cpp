/*
 * Exports a page by copying its whole setup to a temporary file, opening that copy as a second
 * SetupModel, reducing it to the page and handing it to a save callback. The second overload
 * supplies a callback that goes through the main window.
 */
#include "design/ExportScreen.h"

#include "files/TempFolder.h"
#include "frame/AppMainFrame.h"

#include <screens/pages/ScreenPage.h>
#include <setup/document/SetupModel.h>

#include "zarn/base/Exception.h"
#include "zarn/os/Files.h"
#include "zarn/base/Format.h"

namespace vantic::design {

bool ExportScreen(ScreenPage& page, const SaveScreenPackage& save)
{
    SetupModel& setup = page.setup();
    const uint16_t pageId = page.pageId();
    // The copy's file goes whatever happens to the export.
    zarn::ScopedFileRemoval copy{files::makeTempFileName(zarn::String())};
    // A copy, so that the open setup never points at the temporary file.
    if (!setup.saveCopy(copy.path)) {
        zarn::String text =
            zarn::translate(u"The screen could not be exported: its setup could not be copied to \"%0\".")
                .arg(copy.path);
        if (!setup.lastWriteError().empty())
            text += zarn::String(u"\n\n") + setup.lastWriteError();
        throw zarn::Exception(text);
    }
    std::shared_ptr<SetupModel> package = SetupModel::create(copy.path);
    package->reduceToScreenPackage(pageId);
    // The answer is kept while the package closes, which comes before the destructor of copy
    // removes the file. An empty callback gives false instead of throwing std::bad_function_call.
    const bool saved = save && save(package);
    package->close();
    return saved;
}

bool ExportScreen(ScreenPage& page)
{
    // Without a main window the export answers false, just as when the save did not happen.
    AppMainFrame* frame = theMainFrame();
    return ExportScreen(page, [frame](const std::shared_ptr<SetupModel>& package) {
        return frame && frame->saveScreenPackage(package);
    });
}

} // namespace vantic::design
