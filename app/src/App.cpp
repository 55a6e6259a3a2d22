#include "App.h"


#include "AppLog.h"
#include "AppMainFrame.h"
#include "GuiEventPump.h"
#include "ProgramPlatform.h"
#include "help/HelpIdentifiers.h"
#include "help/HelpTables.h"
#include "channels/ChannelNameEditor.h"
#include "devices/DriverEnumerator.h"
#include "devices/Job.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/os/Files.h"
#include "zarn/os/Folders.h"
#include "zarn/base/Logger.h"
#include "zarn/net/EthernetDiscoveryServicePrivate.h"
#include "zarn/os/Path.h"
#include "zarn/resource/ResourceIndex.h"
#include "zarn/settings/Settings.h"
#include "zarn/os/ShutdownChecker.h"
#include "zarn/thread/Thread.h"
#include "zarn/gui/wx/core/SettingsChangedEvent.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/core/WxMessageDispatcher.h"

#include "vantic/resources/FileResources.h"
#include "vantic/resources/helpResources.h"
#include "vantic/resources/iconResources.h"

#include <signal.h>
#include <stdio.h>
#include <string.h>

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

App::App()
{
    zarn::ShutdownChecker::setFilePath(zarn::joinPath(zarn::roamingFolder(), u"shutdown_check.txt"));
    zarn::ShutdownChecker::markNoThrow(false);
}

App::~App()
{
    zarn::logging::info("App::~App");
    zarn::ShutdownChecker::markNoThrow(true);
    zarn::logging::destroyLogger();
}

zarn::String App::productName() { return zarn::String(u"Vantic Studio"); }

bool App::OnInit()
{
    zarn::initAppDirectory();
    SetAppName("VanticStudio");
    SetAppDisplayName(zarn::gui::wx::toWx(productName()));
    // The program works without a log; the user is told once the main window shows.
    try {
        logFileError_ = DeleteOldLogFiles();
    } catch (const std::exception& e) {
        logFileError_ = zarn::fromUtf8(e.what());
    }
    if (!logFileError_.empty())
        std::fprintf(stderr, "%s\n", zarn::toUtf8(logFileError_).c_str());
    watchTerminationSignals();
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
    // A device job waited for on this thread gets its completions through
    // the dispatcher's events.
    Job::setGuiEventPump(&pumpGuiEvents);
    // The device list and the automation server find displays through it;
    // network displays come from the discovery service, started on first use.
    Display::setDriverEnumerator(std::make_shared<Display::DefaultDriverEnumerator>(
        Display::DefaultDriverEnumerator::programSources(Display::DefaultDriverEnumerator::discoveredDisplays(
            zarn::EthernetDiscoveryServicePrivate::instance()))));
    loadSettings();
    documentParts_ = std::make_unique<DocumentParts>();
    // Channel lists edit names in place and tint predefined channels.
    channels::installChannelViews();
    // The theme is known now; no window may exist before this.
    applyDarkWindowClasses();
    auto* frame = new AppMainFrame();
    mainFrame_ = frame;
    frame->Show();
    SetTopWindow(frame);
    frame->CallAfter([frame] { frame->startup(); });
    if (!logFileError_.empty())
        CallAfter([this] { zarn::gui::wx::AppMessageBox(logFileError_, wxOK | wxICON_WARNING, mainFrame_); });
    if (!settingsLoadError_.empty())
        CallAfter([this] {
            zarn::gui::wx::AppMessageBox(
                zarn::translate(u"The settings file could not be read; %0 starts with its default settings.\n\n%1")
                    .arg(productName())
                    .arg(settingsLoadError_),
                wxOK | wxICON_WARNING, mainFrame_);
        });
    return true;
}

int App::OnExit()
{
    zarn::logging::info("App::OnExit");
    flushSettings();
    Job::setGuiEventPump(nullptr);
    Display::setDriverEnumerator(nullptr);
    // Its thread posts to the dispatcher: it ends first.
    zarn::EthernetDiscoveryServicePrivate::instance().worker().stop();
    dispatcher_.reset();
    documentParts_.reset();
    if (auto* logger = zarn::logging::getLogger())
        logger->flush();
    return zarn::gui::wx::App::OnExit();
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

    const zarn::String local = zarn::joinPath(zarn::getAppDirectory(), u"help.xml");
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
    auto settings = std::make_unique<zarn::Settings>();
    try {
        settings->load();
    } catch (const zarn::Exception& e) {
        settingsLoadError_ = e.message();
    } catch (const std::exception& e) {
        settingsLoadError_ = zarn::fromUtf8(e.what());
    }
    if (!settingsLoadError_.empty())
        zarn::logging::error("App::loadSettings: ", settingsLoadError_);
    // The store goes with the application object, after the last event.
    settings->saveFailed.connect([this](const zarn::String& message) { onSettingsSaveFailed(message); });
    settings_ = settings.get();
    setUserSettings(std::move(settings));
    zarn::gui::wx::SettingsChangedEvent::installAsSettingsBroadcast();
}

void App::onSettingsSaveFailed(const zarn::String& message)
{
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
    if (settings_ == nullptr)
        return;
    try {
        settings_->flush();
    } catch (const zarn::Exception& e) {
        zarn::logging::error("App::OnExit: the settings could not be saved: ", e.message());
    } catch (const std::exception& e) {
        zarn::logging::error("App::OnExit: the settings could not be saved: ", e.what());
    }
}
