// Files dropped on the frame or named on the command line.

#include "frame/AppMainFrame.h"

#include "configure/ConfigureItem.h"
#include "configure/ConfigureTab.h"
#include "design/ScreenLibraryDialog.h"
#include "design/ScreenPanel.h"
#include "design/ScreensTab.h"
#include "design/ScreensTabPanel.h"
#include "files/ISetupFileCommands.h"
#include "frame/CommandGuard.h"
#include "frame/DroppedFiles.h"
#include "screens/pages/ScreenPage.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/os/Path.h"

void AppMainFrame::onDropFiles(int, int, const std::vector<zarn::String>& files)
{
    if (windowProcDepth_ > 1 || files.empty())
        return;
    Raise();
    SetFocus();
    // A shortcut stands for its target: the target's type decides.
    const zarn::String path = vantic::frame::resolveDroppedFile(files.front());
    switch (vantic::frame::classifyDroppedFile(path)) {
    case vantic::frame::DroppedFileAction::Refuse:
        reportProblem(vantic::frame::droppedFileRefusal(path, productTitle()));
        break;
    case vantic::frame::DroppedFileAction::Ignore:
        if (const zarn::String problem = vantic::frame::droppedFileProblem(path); !problem.empty())
            reportProblem(problem);
        break;
    case vantic::frame::DroppedFileAction::ImportScreenPackage:
        importDroppedScreenFile(path);
        break;
    case vantic::frame::DroppedFileAction::OpenSetup:
        if (setupCommands_) {
            setupCommands_->openSetupFile(path);
            refreshTitle();
            break;
        }
        [[fallthrough]];
    default:
        // Setups, screen packages and CAN databases are taken once the
        // setup commands exist; until then the file is only logged.
        zarn::logging::info("AppMainFrame::onDropFiles: ", zarn::toUtf8(path));
        break;
    }
}

void AppMainFrame::importDroppedScreenFile(const zarn::String& path)
{
    zarn::logging::info("AppMainFrame::importDroppedScreenFile: ", zarn::toUtf8(path));
    vantic::frame::CommandGuard(this).run([&] {
        auto* tab = configureTab_ ? configureTab_ : vantic::configure::ConfigureTab::instance();
        // On the Screens page the page of the selected tile takes it.
        vantic::design::ScreensTab* screens = tab ? tab->screensTab() : nullptr;
        if (screens != nullptr && tab->currentPage() == screens) {
            ScreenPage* page = screens->currentPage();
            if (page == nullptr)
                throw zarn::Exception(
                    zarn::translate(u"\"%0\" was not imported: no screen is selected on the Screens page.")
                        .arg(zarn::fileName(path)));
            vantic::design::ImportScreenFile(this, *page, path);
            return;
        }
        // Elsewhere the page shown on the Design page takes it.
        vantic::configure::ConfigureItem* item = tab ? tab->ensureItem(vantic::configure::kDesignItem) : nullptr;
        auto* design = item ? dynamic_cast<vantic::design::ScreensTabPanel*>(item->page) : nullptr;
        ScreenPage* page = design && design->screenPanel() ? design->screenPanel()->page() : nullptr;
        if (page == nullptr)
            throw zarn::Exception(zarn::translate(u"\"%0\" was not imported: no screen is open on the Design page.")
                                      .arg(zarn::fileName(path)));
        if (vantic::design::ImportScreenFile(this, *page, path))
            tab->showPageContaining(design);
    });
}
