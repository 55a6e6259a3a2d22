#include "App.h"


#include "AppMainFrame.h"
#include "zarn/base/Exception.h"
#include "zarn/os/Files.h"
#include "zarn/os/Folders.h"
#include "zarn/base/Logger.h"
#include "zarn/os/LogFiles.h"
#include "zarn/os/Path.h"
#include "zarn/resource/ResourceIndex.h"
#include "zarn/os/ShutdownChecker.h"
#include "zarn/gui/wx/core/AnimTimer.h"
#include "zarn/gui/wx/widgets/HelpIdRegistry.h"
#include "zarn/gui/wx/widgets/MessageBox.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/core/WxMessageDispatcher.h"

#include "vantic/resources/helpResources.h"
#include "vantic/resources/iconResources.h"

#include <signal.h>
#include <string.h>

#include <vector>

wxIMPLEMENT_APP(App);

namespace {

constexpr int kLogMaxAgeDays = 14;
constexpr uint64_t kLogMaxSize = 0x400000;

} // namespace

App::App()
{
    zarn::ShutdownChecker::setFilePath(zarn::joinPath(zarn::roamingFolder(), u"shutdown_check.txt"));
    zarn::ShutdownChecker::markNoThrow(false);
}

App::~App()
{
    zarn::ShutdownChecker::markNoThrow(true);
    zarn::logging::destroyLogger();
}

zarn::String App::productName() { return zarn::String(u"Vantic Studio"); }

bool App::OnInit()
{
    zarn::initAppDirectory();
    SetAppName("VanticStudio");
    SetAppDisplayName(zarn::gui::wx::toWx(productName()));
    try {
        createLogger();
    } catch (const std::exception& e) {
        // The program works without a log; the user should still know.
        zarn::gui::wx::AppMessageBox(zarn::String(e.what()), wxOK | wxICON_WARNING, nullptr);
    }
    watchTerminationSignals();
    registerResources();
    try {
        loadHelpTables();
    } catch (const std::exception& e) {
        zarn::gui::wx::AppMessageBox(zarn::String(e.what()), wxOK | wxICON_WARNING, nullptr);
    }
    dispatcher_ = std::make_unique<zarn::gui::wx::WxMessageDispatcher>();
    dispatcher_->install();
    auto* frame = new AppMainFrame();
    mainFrame_ = frame;
    frame->Show();
    SetTopWindow(frame);
    frame->CallAfter([frame] { frame->startup(); });
    return true;
}

int App::OnExit()
{
    zarn::gui::wx::AnimTimer::destroyInstance();
    dispatcher_.reset();
    if (auto* logger = zarn::logging::getLogger())
        logger->flush();
    return wxApp::OnExit();
}

void App::watchTerminationSignals()
{
    // Each ended dialog brings a pending close back, for the next dialog or the frame.
    modalDialogs_.setOnExit([this] {
        if (closeSignal_ != 0)
            CallAfter(&App::closeOnSignal);
    });
    try {
        signals_ = std::make_unique<TerminationSignals>([this](int signal) { onTerminationSignal(signal); });
    } catch (const std::exception& e) {
        // The program still runs; a signal then ends it the hard way.
        zarn::logging::error("App::OnInit: termination signals not handled: ", e.what());
    }
}

void App::onTerminationSignal(int signal)
{
    const char* name = ::sigabbrev_np(signal);
    if (closeSignal_ != 0) {
        zarn::logging::info("App: SIG", name ? name : "?", " received while closing; the close goes on");
        return;
    }
    closeSignal_ = signal;
    zarn::logging::info("App: SIG", name ? name : "?", " received; closing the main window");
    closeOnSignal();
}

void App::closeOnSignal()
{
    // A modal dialog runs a loop of its own that has to end first; its end
    // brings us back here.
    if (modalDialogs_.cancelInnermost())
        return;
    // A signal cannot wait for an answer, so this close cannot be vetoed.
    if (mainFrame_ && !mainFrame_->IsBeingDeleted())
        mainFrame_->Close(true);
}

void App::registerResources()
{
    std::vector<zarn::ResourceTableRow> rows;
    for (const auto table : {vantic::resources::iconResources(), vantic::resources::helpResources()}) {
        for (const auto& resource : table) {
            zarn::registerRawResource(zarn::fromUtf8(resource.resourceName), resource.data, resource.size);
            rows.push_back({resource.type, resource.name, resource.scale, resource.resourceName});
        }
    }
    const size_t filed = zarn::addResourceTable(resourceProvider(), rows.data(), rows.size());
    if (filed != rows.size())
        zarn::logging::error("App: ", rows.size() - filed, " embedded resources could not be filed");
}

void App::loadHelpTables()
{
    auto& registry = zarn::gui::wx::HelpIdRegistry::instance();
    const zarn::ResourceEntry* builtIn = resourceProvider().find("string", "help-default.xml", 100);
    if (!builtIn)
        throw zarn::ResourceNotFoundException(u"Could not load help resource");
    const auto* text = reinterpret_cast<const char*>(builtIn->data);
    registry.load(text, text + builtIn->size);

    const zarn::String local = zarn::joinPath(zarn::getAppDirectory(), u"help.xml");
    if (!zarn::pathExists(local))
        return;
    const std::string table = zarn::readFileText(local);
    if (!table.empty())
        registry.load(table.data(), table.data() + table.size());
}

void App::createLogger()
{
    const zarn::String path = zarn::logging::makeLogFileName();
    zarn::logging::setLogger(std::make_unique<zarn::logging::Logger>(
        std::make_unique<zarn::logging::FileLoggerPolicy>(path), 1, 0));

    zarn::logging::info("Deleting old log files...");
    const zarn::String folder = zarn::parentPath(path);
    std::vector<zarn::String> files;
    if (!zarn::directoryExists(folder)) {
        zarn::logging::error("App::OnInit: could not read the list of log files in ", folder);
        return;
    }
    zarn::listFolderFiles(folder, u"*.log", files);
    for (const auto& file : files) {
        if (file == path)
            continue;
        try {
            if (zarn::fileAgeDays(file) > kLogMaxAgeDays || zarn::fileSizeOrZero(file) > kLogMaxSize)
                zarn::deleteFile(file);
        } catch (const zarn::Exception&) {
            // A file that vanished meanwhile needs no clean-up.
        }
    }
    zarn::logging::info("done.");
}
