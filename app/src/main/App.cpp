#include "App.h"

#include "automation/ComApplicationFactory.h"
#include "automation/SecondStart.h"
#include "export/AutoSaveLockedSetupPrompt.h"
#include "frame/AppMainFrame.h"
#include "platform/ProgramPlatform.h"
#include "startup/AppGlobals.h"
#include "startup/AppLog.h"
#include "startup/CrashHandler.h"
#include "startup/GuiEventPump.h"
#include "startup/HelpGeneration.h"
#include "startup/HelpScreenshots.h"
#include "startup/LogFiles.h"
#include "frame/ProgramServices.h"
#include "startup/SplashImage.h"
#include "startup/StartupTheme.h"
#include "files/TempFolder.h"
#include "settings/UserSettings.h"
#include "settings/UserSettingsLoader.h"
#include "files/TempFolderPrompt.h"
#include "help/HelpIdentifiers.h"
#include "help/HelpTables.h"
#include "screens/gauges/GaugePropertyEditors.h"
#include "export/fonts/DeviceFontPreview.h"
#include "devices/factories/DriverEnumerator.h"
#include "devices/factories/FakeDriverFactory.h"
#include "devices/service/Job.h"
#include "qmr/channels/LogChannel.h"
#include "qmr/logger/LoggerSetupStu.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Heap.h"
#include "zarn/os/Files.h"
#include "zarn/os/Folders.h"
#include "zarn/base/Logger.h"
#include "zarn/net/EthernetDiscoveryServicePrivate.h"
#include "zarn/os/Path.h"
#include "zarn/resource/ResourceIndex.h"
#include "zarn/settings/Settings.h"
#include "zarn/settings/ThemeSettings.h"
#include "zarn/os/ShutdownChecker.h"
#include "zarn/os/VersionInfo.h"
#include "zarn/thread/Thread.h"
#include "opalite5/op5.h"
#include "zarn/gui/wx/core/SettingsChangedEvent.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/gui/wx/popup/ToolTipService.h"
#include "zarn/gui/wx/notify/AppUpdater.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/core/SplashCanvas.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/core/WxMessageDispatcher.h"

#include "vantic/resources/FileResources.h"
#include "vantic/resources/helpResources.h"
#include "vantic/resources/iconResources.h"

#include <signal.h>
#include <stdlib.h>
#include <stdio.h>
#include <string.h>

#include <charconv>
#include <iostream>
#include <string_view>
#include <vector>



wxIMPLEMENT_APP(App);

namespace {
// The application object reads the version marker while it is made, so the
// platform it asks is installed before wxWidgets makes it.
const bool kPlatformInstalled = [] {
    zarn::gui::wx::installAppPlatform(std::make_shared<ProgramPlatform>());
    return true;
}();
} // namespace

App* theApp = nullptr;

App::App()
{
    theApp = this;
    shutdownCheckPath = zarn::joinPath(zarn::roamingFolder(), u"shutdown_check.txt");
    zarn::ShutdownChecker::setFilePath(shutdownCheckPath);
    zarn::ShutdownChecker::markNoThrow(false);
    if (helpgen::requestedByEnvironment())
        helpGenerationMode = true;
}

App::~App()
{
    zarn::logging::info("App::~App");
    theApp = nullptr;
    zarn::ShutdownChecker::markNoThrow(true);
    zarn::logging::info("SetShutdownOK");
    zarn::logging::info("UninstallCrashHandler");
    CrashHandler::uninstall();
    zarn::logging::destroyLogger();
}

bool App::Initialize(int& argc, wxChar** argv)
{
    // Registering needs no window: it runs before the toolkit opens the
    // display, prints its lines and ends the program with its result.
    std::vector<zarn::String> given;
    for (int i = 1; i < argc; ++i)
        given.push_back(zarn::gui::wx::fromWx(argv[i]));
    const StartupSwitches switches = parseStartupSwitches(given);
    const auto endWithoutWindow = [this](int code) {
        instanceLock_.reset();
        zarn::ShutdownChecker::markNoThrow(true);
        std::exit(code);
    };
    if (switches.regserver || switches.unregister) {
        const int code = switches.unregister
                             ? vantic::automation::comUnregisterServer(std::cout, std::cerr)
                             : vantic::automation::comRegisterServer(vantic::automation::programPath(), std::cout,
                                                                     std::cerr);
        std::cout.flush();
        endWithoutWindow(code);
    }
    // One instance with a window per user, so that no setup is open in two:
    // a second start hands its file to the running one and ends. Started for
    // automation or help generation, the program runs beside any other.
    if (!switches.anyAutomation() && !switches.helpGeneration && !helpGenerationMode) {
        instanceLock_ = std::make_unique<InstanceLock>(zarn::roamingFolder());
        if (instanceLock_->heldByAnother()) {
            // Said at once where this start waits: the toolkit is not up yet.
            const SecondStartOutcome outcome =
                handToRunningInstance(*instanceLock_, switches.files, productName(), [](const zarn::String& text) {
                    std::fprintf(stderr, "%s\n", zarn::toUtf8(text).c_str());
                    std::fflush(stderr);
                });
            if (outcome.kind == SecondStartOutcome::HandedOver)
                endWithoutWindow(0);
            // Told once the toolkit can show it; this start then ends.
            secondStartError_ = outcome.error;
        }
    }
    // The program draws nothing with OpenGL, but GTK opens the X display by
    // probing its GL, which loads the driver: Mesa's software one brings LLVM,
    // over 50 MB resident for nothing. A setting of the user's own stands, and
    // the programs started from here get the environment as it was.
    const bool probeOff = ::getenv("GDK_GL") == nullptr && ::setenv("GDK_GL", "disable", 0) == 0;
    const bool started = zarn::gui::wx::App::Initialize(argc, argv);
    if (probeOff)
        ::unsetenv("GDK_GL");
    return started;
}

zarn::String App::productName() { return zarn::String(u"Vantic Studio"); }

std::vector<zarn::String> App::arguments() const
{
    std::vector<zarn::String> list;
    for (int i = 1; i < argc; ++i)
        list.push_back(zarn::gui::wx::fromWx(argv[i]));
    return list;
}

void App::showStartupError(const zarn::String& message)
{
    std::fprintf(stderr, "%s", zarn::toUtf8(message).c_str());
    zarn::gui::wx::AppMessageBox(message, wxOK | wxICON_ERROR, nullptr);
}

bool App::prepareProcess(const StartupSwitches& switches)
{
    if (switches.helpGeneration)
        helpGenerationMode = true;
    // Before the crash reporter, so that its reports land beside this run's log.
    if (helpGenerationMode) {
        const zarn::String error = helpgen::redirectUserFolders();
        if (!error.empty()) {
            showStartupError(error);
            return false;
        }
    }
    zarn::String why;
    const auto version = zarn::VersionInfo::forModule();
    const zarn::String versionText = version ? zarn::gui::wx::SplashCanvas::versionText(*version) : zarn::String();
    if (!CrashHandler::install(zarn::roamingSubfolder(u"log"), productName(), versionText, &why)) {
        showStartupError(zarn::translate(u"Failed to initialize crash handler.\n").str() + why + u"\n");
        return false;
    }
    setCrashReportFileHook(
        [](const zarn::String& path, const zarn::String& description) { CrashHandler::addFile(path, description); });
    return true;
}

bool App::handleSwitches(const StartupSwitches& switches)
{
    for (const zarn::String& argument : arguments())
        if (const auto which = automationSwitchOf(argument))
            zarn::logging::info(automationSwitchLogLine(*which));
    for (const zarn::String& argument : switches.unknown)
        zarn::logging::warning("App::OnInit: unknown argument ignored: ", argument);
    // The main frame's start-up opens the first one.
    for (const zarn::String& file : switches.files)
        zarn::logging::info("App::OnInit: file on the command line: ", file);
    if (!switches.anyAutomation())
        return true;
    // A client asked the bus for us: the frame stays hidden until it shows it.
    startedByBus_ = true;
    showsUserInterface_ = false;
    return true;
}

bool App::OnInit()
{
    SetAppName("VanticStudio");
    SetVendorName("ZARN");
    SetAppDisplayName(zarn::gui::wx::toWx(productName()));
    if (!secondStartError_.empty()) {
        showStartupError(secondStartError_ + u"\n");
        return false;
    }
    const StartupSwitches switches = parseStartupSwitches(arguments());
    if (!prepareProcess(switches))
        return false;
    zarn::initAppDirectory();
    // Counts this run in the registry and keeps the identity for the rest of it.
    installationIdentity();
    // The program works without a log; the user is told once the main window shows.
    try {
        logFileError_ = DeleteOldLogFiles();
    } catch (const std::exception& e) {
        logFileError_ = zarn::fromUtf8(e.what());
    }
    if (!logFileError_.empty())
        std::fprintf(stderr, "%s\n", zarn::toUtf8(logFileError_).c_str());
    if (instanceLock_ && !instanceLock_->held())
        zarn::logging::warning("App::OnInit: the instance lock \"", instanceLock_->path(),
                               "\" is not held: ", instanceLock_->error());
    if (!handleSwitches(switches))
        return false;
    if (helpGenerationMode)
        zarn::logging::info("App::OnInit: help generation mode");
    Display::setHelpGenerationMode(helpGenerationMode);
    watchTerminationSignals();
    try {
        registerResources();
        try {
            loadHelpTables();
        } catch (const std::exception& e) {
            zarn::gui::wx::AppMessageBox(zarn::String(e.what()), wxOK | wxICON_WARNING, nullptr);
        }
        // Worker code asks whether it runs on the GUI thread.
        zarn::Thread::setMainThread();
        dispatcher_ = std::make_unique<zarn::gui::wx::WxMessageDispatcher>();
        dispatcher_->install();
        // What the desktop could not open is told where no caller tells it.
        zarn::setShellFailureHandler(zarn::gui::wx::shellFailureBox());
        // The open logs' registry; a protected log prompts over the main window.
        vantic::startup::initLogFiles();
        // A device job waited for on this thread gets its completions through
        // the dispatcher's events.
        Job::setGuiEventPump(&pumpGuiEvents);
        loadSettings();
        loadTheme();
        documentParts_ = std::make_unique<DocumentParts>();
        vantic::frame::installProgramServices();
        // Temporary files of the core libraries go in this instance's folder too.
        zarn::setTempFileNameService(vantic::files::makeTempFileName);
        // Each log keeps its channels' cache files in a folder of its own.
        qmr::setLogCachePathService(qmr::logCacheFolder);
        // The theme is known now; no window may exist before this.
        applyDarkWindowClasses();
        if (showsUserInterface_) {
            splash_ = buildSplashFrame();
            splash_->fade(true);
        }
        createMainWindow();
    } catch (...) {
        abortSplash();
        handleCurrentException();
        return false;
    }
    return true;
}

// The recent files as the frame's menus read them.
class App::RecentFileList : public vantic::frame::IRecentFileList {
public:
    explicit RecentFileList(const vantic::settings::RecentFiles& files) : files_(files) {}
    std::vector<zarn::String> recentFilePaths() const override { return files_.files(); }

private:
    const vantic::settings::RecentFiles& files_;
};

void App::chooseDiscoveryPort()
{
    const char* given = ::getenv(kDiscoveryPortVariable);
    if (given == nullptr)
        return;
    const std::string_view text(given);
    unsigned port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size() || port == 0 || port > 65535) {
        discoveryPortError_ = zarn::translate(u"%0 is \"%1\", which is not a UDP port (1 to 65535); displays on the "
                                              u"network are looked for on port %2.")
                                  .arg(zarn::fromUtf8(kDiscoveryPortVariable))
                                  .arg(zarn::fromUtf8(given))
                                  .argULong(zarn::kEthernetDiscoveryPort)
                                  .str();
        zarn::logging::error("App: ", discoveryPortError_);
        std::fprintf(stderr, "%s\n", zarn::toUtf8(discoveryPortError_).c_str());
        return;
    }
    zarn::EthernetDiscoveryServicePrivate::setInstanceTargetPort(static_cast<uint16_t>(port));
    zarn::logging::info("App: displays on the network are looked for on UDP port ", port, " (",
                        kDiscoveryPortVariable, ")");
}

void App::createMainWindow()
{
    chooseDiscoveryPort();
    // The device list and the automation server find displays through it;
    // network displays come from the discovery service, started on first use.
    Display::installDefaultDriverEnumerator(zarn::EthernetDiscoveryServicePrivate::instance());
    // Every property form finds the gauges' edit fields, not only the Design tab's.
    registerGaugePropertyEditors();
    // The font dialog previews the tables the display receives.
    Export::installDeviceFontPreview();
    if (!updater_) {
        const auto version = zarn::VersionInfo::forModule();
        const auto parts = version ? version->versionNumbers() : std::array<unsigned, 4>{};
        updater_ = std::make_unique<zarn::gui::wx::AppUpdater>(
            productName(), zarn::format(u"%0.%1.%2.%3")
                               .argULong(parts[0])
                               .argULong(parts[1])
                               .argULong(parts[2])
                               .argULong(parts[3])
                               .str());
    }
    AppMainFrame::Options options;
    options.helpGenerationMode = helpGenerationMode;
    options.updater = updater_.get();
    options.updateTestingAddressSet = !zarn::updatesTestingAddress().empty();
    auto* frame = new AppMainFrame(options);
    mainFrame_ = frame;
    if (settings_ != nullptr) {
        recentFileList_ = std::make_unique<RecentFileList>(settings_->recentFiles());
        frame->setRecentFileList(recentFileList_.get());
        settings_->recentFiles().changed.connect(frame, [frame] { frame->updateRecentFilesMenu(true); });
        frame->updateRecentFilesMenu(true);
    }
    if (showsUserInterface_) {
        frame->Show();
        frame->Raise();
    }
    SetTopWindow(frame);
    // What earlier runs left goes; folders of instances still running stay.
    vantic::files::deleteTempFiles();
    // The data store keeps its scratch files in this instance's folder too.
    if (const zarn::String temp = vantic::files::tempFolderPath(); !temp.empty())
        OP5_setGlobalTempDir(temp.c_str());
    // Logger setups saved through the store put their scratch files there as well.
    qmr::setLoggerSetupTempFolderSource([] { return vantic::files::tempFolderPath(); });
    vantic::files::setTempFolderPromptSplashCloser([this] { abortSplash(); });
    // It stays up its minimum time, then fades out on its own.
    closeSplash();
    // The folder check may prompt: it runs in the event loop, so that a
    // termination signal can still answer it.
    frame->CallAfter([this, frame, prompt = showsUserInterface_, files = parseStartupSwitches(arguments()).files] {
        // A termination signal may have begun the close first: then nothing
        // may open or prompt over the closing frame.
        const auto closing = [this, frame] {
            return closeSignal_ != 0 || frame->IsBeingDeleted() || wxPendingDelete.Member(frame);
        };
        if (closing())
            return;
        if (prompt)
            vantic::files::checkTempFolder(frame, closing);
        if (!closing())
            frame->startup(files);
        // Building the first frame leaves megabytes of freed blocks in the
        // heap (theme, tables, pictures drawn once): an idle pass once the
        // splash has gone gives them back to the system.
        releaseHeapWhenIdle_ = true;
        // Clients reach the frame once it holds its setup; started by the
        // bus, the program ends when its last client has let go.
        if (!closing())
            vantic::automation::ComApplicationFactory::instance().comRegisterClassObject(
                startedByBus_,
                [weak = wxWeakRef<AppMainFrame>(frame)] {
                    if (weak) {
                        weak->requestEnd();
                        weak->Destroy();
                    }
                },
                {}, instanceLock_ && instanceLock_->held());
        // A later start reads it there instead of waiting for a hand-over
        // that never comes.
        if (!closing() && instanceLock_) {
            const std::string& why = vantic::automation::ComApplicationFactory::instance().handOverError();
            if (!why.empty() && !instanceLock_->setHolderNote(zarn::fromUtf8(why)))
                zarn::logging::warning("App: the reason later starts are not served could not be noted in ",
                                       instanceLock_->path());
        }
        // Automatic checks only notify; help screenshots show none.
        // The built-in server name is a placeholder that never resolves: without a configured server
        // the automatic check would only fail, so it is not started.
        const zarn::String address = zarn::updateDescriptionAddress(zarn::appUserSettings());
        if (prompt && !helpGenerationMode && !closing() &&
            address.find(zarn::String(zarn::kDefaultUpdateServer)) == zarn::String::npos)
            updater_->checkForUpdates(address);
    });
    // Screenshots for the help pages show neither tooltips nor focus rectangles.
    if (helpGenerationMode) {
        helpScreenshots_ = std::make_unique<helpgen::HelpScreenshots>();
    } else if (showsUserInterface_) {
        // The program's own tips, timed by the preferences.
        zarn::gui::wx::ToolTipService::instance().start();
    }
    if (!logFileError_.empty())
        CallAfter([this] { zarn::gui::wx::AppMessageBox(logFileError_, wxOK | wxICON_WARNING, mainFrame_); });
    if (!settingsLoadError_.empty())
        CallAfter([this] { zarn::gui::wx::AppMessageBox(settingsLoadError_, wxOK | wxICON_WARNING, mainFrame_); });
    if (!discoveryPortError_.empty())
        CallAfter([this] { zarn::gui::wx::AppMessageBox(discoveryPortError_, wxOK | wxICON_WARNING, mainFrame_); });
    if (!themeLoadError_.empty())
        CallAfter([this] {
            zarn::gui::wx::AppMessageBox(
                zarn::translate(u"The theme file could not be read; %0 uses the dark theme.\n\n%1")
                    .arg(productName())
                    .arg(themeLoadError_),
                wxOK | wxICON_WARNING, mainFrame_);
        });
}

void App::abortSplash()
{
    if (auto* frame = splash_.get()) {
        frame->fade(false);
        frame->wxFrame::Destroy();
    }
    splash_ = nullptr;
}

void App::closeSplash()
{
    if (auto* frame = splash_.get())
        frame->Close(false);
}

bool App::ProcessIdle()
{
    if (auto* logger = zarn::logging::getLogger())
        logger->flush();
    if (releaseHeapWhenIdle_ && !splash_) {
        releaseHeapWhenIdle_ = false;
        zarn::heap::releaseFree();
    }
    return zarn::gui::wx::App::ProcessIdle();
}

int App::OnExit()
{
    zarn::logging::info("App::OnExit");
    closeSplash();
    flushSettings();
    Job::setGuiEventPump(nullptr);
    Display::setDriverEnumerator(nullptr);
    // Its thread posts to the dispatcher: it ends first.
    zarn::EthernetDiscoveryServicePrivate::instance().worker().stop();
    // Log workers post to the dispatcher too.
    vantic::startup::stopLogFiles();
    vantic::exporting::releaseAutoSaveLockedSetupService();
    vantic::automation::ComApplicationFactory::instance().shutdown();
    updater_.reset();
    zarn::setShellFailureHandler({});
    dispatcher_.reset();
    documentParts_.reset();
    if (auto* logger = zarn::logging::getLogger())
        logger->flush();
    return zarn::gui::wx::App::OnExit();
}

void App::watchTerminationSignals()
{
    // Each ended dialog or menu brings a pending close back, for the next one or the frame.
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
    // The start-up choices must not offer themselves again once answered.
    if (mainFrame_)
        mainFrame_->requestEnd();
    closeOnSignal();
}

void App::closeOnSignal()
{
    // A modal dialog or a pop-up menu runs a loop of its own that has to end
    // first; its end brings us back here.
    if (modalDialogs_.cancelInnermost())
        return;
    // A signal cannot wait for an answer, so this close cannot be vetoed.
    if (mainFrame_ && !mainFrame_->IsBeingDeleted())
        mainFrame_->Close(true);
}

void App::registerResources()
{
    std::size_t given = 0;
    const std::size_t filed = vantic::resources::fileResources(
        resourceProvider(), {vantic::resources::iconResources(), vantic::resources::helpResources()}, &given);
    if (filed != given)
        zarn::logging::error("App: ", given - filed, " embedded resources could not be filed");
}

void App::loadHelpTables()
{
    vantic::help::registerHelpIdentifiers();
    auto& registry = zarn::gui::wx::HelpIdRegistry::instance();
    const zarn::ResourceEntry* builtIn = resourceProvider().find("string", "help-default.xml", 100);
    if (!builtIn)
        throw zarn::ResourceNotFoundException(u"Could not load help resource");
    const auto* text = reinterpret_cast<const char*>(builtIn->data);
    registry.load(text, text + builtIn->size);

    const zarn::String local = zarn::joinPath(zarn::getAppDataDirectory(), u"help.xml");
    if (!zarn::pathExists(local))
        return;
    std::string table;
    try {
        table = zarn::readFileText(local);
    } catch (const zarn::Exception& e) {
        zarn::logging::error("App: help.xml ignored: ", e.message());
        return;
    }
    if (table.empty())
        return;
    // A broken override must not stop the program: the built-in texts stay.
    const zarn::String error = vantic::help::loadHelpOverride(registry, table);
    if (!error.empty())
        zarn::logging::error("App: help.xml ignored: ", zarn::toUtf8(error));
}

void App::loadSettings()
{
    auto settings =
        vantic::settings::loadUserSettings(zarn::Settings::defaultPath(), productName(), settingsLoadError_);
    settings->saveFailed.connect([this](const zarn::String& message) { onSettingsSaveFailed(message); });
    try {
        settings->recentFiles().loadIfExists();
    } catch (const std::exception& e) {
        zarn::logging::error("App::loadSettings: the recent files could not be read: ", e.what());
    }
    settings_ = settings.get();
    // The temporary folder's base is a user setting; worker threads read it too.
    vantic::files::setConfiguredTempBaseAccess(
        [store = settings.get()] { return store->tempFolderBase(); },
        [store = settings.get()](const zarn::String& folder) { store->setTempFolderBase(folder); });
    // The store goes with the application object, after the last event.
    setUserSettings(std::move(settings));
    zarn::gui::wx::SettingsChangedEvent::installAsSettingsBroadcast();
}

void App::loadTheme()
{
    const StartupTheme theme = readStartupTheme(zarn::themeSettingsPath());
    if (!theme.error.empty()) {
        themeLoadError_ = theme.error;
        zarn::logging::error("App::loadTheme: ", theme.error);
    }
    setDarkTheme(theme.dark ? 1 : 0);
}

void App::onSettingsSaveFailed(const zarn::String& message)
{
    // The start told that the file is left as it is: each save says so in
    // the log (the store's flush wrote it), not in a box over the window.
    if (settings_ != nullptr && settings_->savesHeldBack())
        return;
    if (message == lastSettingsFailure_)
        return;
    lastSettingsFailure_ = message;
    // Not from inside the save: the message box runs an event loop of its own.
    CallAfter([this, message] {
        zarn::gui::wx::AppMessageBox(zarn::translate(u"The settings could not be saved.\n\n%0").arg(message),
                                     wxOK | wxICON_WARNING, mainFrame_);
    });
}

void App::flushSettings()
{
    // No window is left to tell of the change.
    zarn::Settings::setChangeBroadcast({});
    vantic::files::setConfiguredTempBaseAccess(nullptr, nullptr);
    if (settings_ == nullptr)
        return;
    try {
        settings_->saveAll();
    } catch (const zarn::Exception& e) {
        zarn::logging::error("App::OnExit: the settings could not be saved: ", e.message());
    } catch (const std::exception& e) {
        zarn::logging::error("App::OnExit: the settings could not be saved: ", e.what());
    }
}
