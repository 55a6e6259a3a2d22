#include "zarn/gui/wx/core/App.h"

#include <spawn.h>

#include <algorithm>
#include <exception>
#include <new>
#include <string>
#include <typeinfo>

#include <boost/core/demangle.hpp>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Logger.h"
#include "zarn/gui/wx/core/AnimTimer.h"
#include "zarn/gui/wx/core/AppPlatform.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/core/SystemColoursChanged.h"
#include "zarn/gui/wx/core/VariantWx.h"
#include "zarn/io/ArchiveException.h"
#include "zarn/os/DesktopAppearance.h"
#include "zarn/os/SystemInfo.h"
#include "zarn/os/VersionInfo.h"
#include "zarn/os/VersionNumber.h"
#include "zarn/property/PropertyModel.h"

extern char** environ;

namespace zarn::gui::wx {

namespace {

// Read by worker threads (the animation clocks post through it).
std::atomic<App*> gApp{nullptr};
bool gRelaunchOnExit = false;
std::optional<std::vector<String>>& relaunchArgumentsHeld()
{
    static std::optional<std::vector<String>> held;
    return held;
}
bool gDispatchGuard = false;

wxDEFINE_EVENT(EVT_RUN_POSTED_SIGNALS, wxThreadEvent);

// The event handler the exception on its way out left first: noted as it
// passes each handler call, so that the report of an unhandled one can say
// where it came from.
struct EscapedHandler {
    std::exception_ptr exception;
    std::string place;
};
thread_local EscapedHandler gEscaped;

std::string typeNameOf(const void* object, const std::type_info& type)
{
    return object != nullptr ? boost::core::demangle(type.name()) : std::string("(none)");
}

// "wxKeyEvent 10042 in qmr::UnitSelector "name" of "UnitPreferencesDialog"".
std::string handlerPlace(wxEvtHandler* handler, const wxEvent& event)
{
    std::string place = typeNameOf(&event, typeid(event)) + " " + std::to_string(event.GetEventType()) + " in " +
                        typeNameOf(handler, typeid(*handler));
    if (auto* window = dynamic_cast<wxWindow*>(handler)) {
        place += " \"" + window->GetName().utf8_string() + "\"";
        if (wxWindow* top = wxGetTopLevelParent(window); top != nullptr && top != window)
            place += " of \"" + top->GetName().utf8_string() + "\"";
    }
    return place;
}

constexpr long kBorderMask = 0x1F200000;

void relaunch(int argc, wxChar** argv)
{
    // The same program with the same arguments, detached from this one.
    std::vector<std::string> args;
    const std::optional<std::vector<String>>& replaced = relaunchArgumentsHeld();
    for (int i = 0; i < (replaced ? std::min(argc, 1) : argc); ++i)
        args.emplace_back(wxString(argv[i]).utf8_string());
    if (args.empty())
        args.emplace_back("/proc/self/exe");
    if (replaced)
        for (const String& argument : *replaced)
            args.push_back(toUtf8(argument));
    std::vector<char*> raw;
    for (auto& a : args)
        raw.push_back(a.data());
    raw.push_back(nullptr);
    pid_t pid = 0;
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    const int rc = posix_spawn(&pid, "/proc/self/exe", nullptr, &attr, raw.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0)
        logging::error("Relaunch failed: ", systemErrorText(rc));
}

// No platform installed: the desktop cannot be asked and nothing is drawn dark.
class SilentDesktop : public DesktopAppearance {
public:
    std::optional<bool> prefersDark() override { return std::nullopt; }
    bool useDarkVariant(bool) override { return false; }
    bool setWindowBackground(const Rgba&) override { return false; }
};

// The property models' category rows and greyed names follow the toolkit's
// system colours, the dark theme's overrides included.
Variant toolkitSystemColour(int index)
{
    const wxColour colour = systemColour(static_cast<SystemColour>(index));
    return colour.IsOk() ? toVariant(colour) : Variant::colour(0, 0, 0);
}

} // namespace

App::App()
{
    setSystemColourLookup(&toolkitSystemColour);
    refillSpareNodes();
    Bind(EVT_RUN_POSTED_SIGNALS, &App::onWake, this);
    previous_ = gApp.exchange(this);
    loadVersionMarker();
}

App::~App()
{
    App* self = this;
    gApp.compare_exchange_strong(self, previous_);
    // Without a toolkit the models fall back to their own colours.
    if (previous_ == nullptr)
        setSystemColourLookup(nullptr);
    // Their workers post through this App's queue.
    AnimTimer::shutdownAll();
    {
        // Signals not yet emitted are dropped.
        std::lock_guard lock(queueLock_);
        spareNodes_.splice(spareNodes_.end(), runningSignals_);
        spareNodes_.splice(spareNodes_.end(), pendingSignals_);
    }
    saveVersionMarker();
    if (gRelaunchOnExit) {
        gRelaunchOnExit = false;
        relaunch(argc, argv);
    }
}

App* App::instance() noexcept
{
    return gApp.load();
}

int App::OnExit()
{
    exiting_.emit();
    return wxApp::OnExit();
}

void App::CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor, wxEvent& event) const
{
    if (!gDispatchGuard) {
        gDispatchGuard = true;
        try {
            if (event.GetEventType() == wxEVT_SYS_COLOUR_CHANGED && handler == GetTopWindow())
                systemColoursChanged().emit();
        } catch (...) {
            gDispatchGuard = false;
            throw;
        }
        gDispatchGuard = false;
    }
    try {
        wxApp::CallEventHandler(handler, functor, event);
    } catch (...) {
        // The innermost handler it leaves is the place; outer ones see it again.
        const std::exception_ptr current = std::current_exception();
        if (gEscaped.exception != current) {
            gEscaped.exception = current;
            gEscaped.place = handlerPlace(handler, event);
        }
        throw;
    }
}

bool App::OnExceptionInMainLoop()
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        // One failing handler must not end the program.
        handleCurrentException();
        return true;
    }
}

int App::FilterEvent(wxEvent& event)
{
    // A filter may add or remove filters: walk a copy. Every event passes
    // here, idle events for every window too: no copy when there are none.
    if (!eventFilters_.empty()) {
        const auto filters = eventFilters_;
        for (const auto& [object, function] : filters) {
            const int result = function(object, event);
            if (result != -1)
                return result;
        }
    }
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_SET_FOCUS || type == wxEVT_KILL_FOCUS) {
        auto& focus = static_cast<wxFocusEvent&>(event);
        wxWindow* object = dynamic_cast<wxWindow*>(event.GetEventObject());
        wxWindow* current = type == wxEVT_SET_FOCUS ? object : focus.GetWindow();
        wxWindow* previous = type == wxEVT_SET_FOCUS ? focus.GetWindow() : object;
        if (current != focusWindow_ || previous != previousFocusWindow_) {
            focusWindow_ = current;
            previousFocusWindow_ = previous;
            if (!focusChanged_.isBlocked())
                focusChanged_.emit(previousFocusWindow_, focusWindow_);
        }
    } else if (type == wxEVT_ACTIVATE_APP) {
        activated_.emit(static_cast<wxActivateEvent&>(event).GetActive());
    }
    return -1;
}

void App::addEventFilter(void* object, EventFilterFn function)
{
    removeEventFilter(object, function);
    eventFilters_.emplace_back(object, function);
}

void App::removeEventFilter(void* object, EventFilterFn function)
{
    std::erase(eventFilters_, std::make_pair(object, function));
}

void App::refillSpareNodes()
{
    // Called under the lock (or before any other thread can post).
    if (spareNodes_.size() > kSparePoolSize)
        spareNodes_.resize(kSparePoolSize);
    while (spareNodes_.size() < kSparePoolSize)
        spareNodes_.emplace_back();
}

size_t App::spareNodeCount() const
{
    std::lock_guard lock(queueLock_);
    return spareNodes_.size();
}

void App::setPendingLimit(size_t limit)
{
    std::lock_guard lock(queueLock_);
    pendingLimit_ = limit;
}

bool App::postToMainThread(const std::shared_ptr<SignalImpl0>& signal)
{
    {
        std::lock_guard lock(queueLock_);
        if (pendingLimit_ != 0 && pendingSignals_.size() >= pendingLimit_)
            return false;
        if (spareNodes_.empty())
            refillSpareNodes();
        spareNodes_.front().signal = signal;
        pendingSignals_.splice(pendingSignals_.end(), spareNodes_, spareNodes_.begin());
        wakePending_.exchange(1);
    }
    wxQueueEvent(this, new wxThreadEvent(EVT_RUN_POSTED_SIGNALS));
    return true;
}

void App::onWake(wxEvent&)
{
    runQueue();
}

void App::runQueue()
{
    {
        std::lock_guard lock(queueLock_);
        if (wakePending_.exchange(0) != 0)
            runningSignals_.splice(runningSignals_.end(), pendingSignals_);
        // Signals taken by an outer run that opened a modal loop continue here.
        if (runningSignals_.empty())
            return;
    }
    for (;;) {
        std::shared_ptr<SignalImpl0> signal;
        {
            std::lock_guard lock(queueLock_);
            if (runningSignals_.empty())
                break;
            // The node goes back to the pool before its signal runs: a slot
            // that opens a modal loop continues with the next one.
            signal = runningSignals_.front().signal.lock();
            runningSignals_.front().signal.reset();
            spareNodes_.splice(spareNodes_.end(), runningSignals_, runningSignals_.begin());
        }
        if (!signal)
            continue;
        try {
            signal->emit();
        } catch (...) {
            // The rest run at the next wake-up, which is asked for now.
            bool more = false;
            {
                std::lock_guard lock(queueLock_);
                more = !runningSignals_.empty();
                if (more)
                    wakePending_.exchange(1);
            }
            if (more)
                wxQueueEvent(this, new wxThreadEvent(EVT_RUN_POSTED_SIGNALS));
            throw;
        }
    }
}

ISettings& App::settings()
{
    return userSettings();
}

String App::tempFileName(const String&)
{
    throw Exception(String(u"App::tempFileName not implemented"));
}

void App::loadVersionMarker()
{
    const auto info = VersionInfo::forModule();
    if (info && info->isValid()) {
        const auto n = info->versionNumbers();
        runningVersion_ = VersionNumber{n[0], n[1], n[2], n[3]}.toString();
    }
    const auto platform = appPlatform();
    storedVersion_ = platform ? platform->storedVersion() : String();
}

void App::saveVersionMarker()
{
    if (runningVersion_.empty() || runningVersion_ == storedVersion_)
        return;
    if (const auto platform = appPlatform())
        platform->storeVersion(runningVersion_);
}

int App::showMessage(const String& title, const String& text, long style)
{
    wxMessageDialog box(GetTopWindow(), toWx(text), toWx(title), style);
    if (style & wxYES_NO)
        box.SetYesNoCancelLabels("Abort", "Retry", "Ignore");
    return box.ShowModal();
}

void App::handleCurrentException()
{
    // Where it left an event handler, when it did.
    std::string place;
    if (gEscaped.exception && gEscaped.exception == std::current_exception())
        place = " (leaving " + gEscaped.place + ")";
    gEscaped = {};
    try {
        throw;
    } catch (const NonFatalException& e) {
        logging::warning("App::handleCurrentException: ", e.what(), place);
        showMessage(String(u"Error"), e.message(), wxOK | wxICON_WARNING);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        // Internal errors write no log line of their own: the report must.
        logging::error("App::handleCurrentException: unhandled ", boost::core::demangle(typeid(e).name()), ": ",
                       e.what(), place);
        const String text =
            translate(u"An exception occurred:\r\n%1\r\n\r\nType:\r\n%2\r\n\r\nPress \"Abort\" to terminate the "
                      u"program,\r\n\"Retry\" to exit the program normally and \"Ignore\" to try to continue.")
                .arg(e.what())
                .arg(boost::core::demangle(typeid(e).name()).c_str())
                .str();
        const int answer =
            showMessage(String(u"Unhandled exception"), text, wxYES_NO | wxCANCEL | wxICON_ERROR);
        if (answer == wxID_NO) {
            if (wxWindow* top = GetTopWindow())
                top->Destroy();
        } else if (answer != wxID_CANCEL) {
            std::abort();
        }
    }
}

DesktopAppearance& App::desktopAppearance()
{
    if (!desktop_) {
        if (const auto platform = appPlatform())
            desktop_ = platform->makeDesktopAppearance();
        if (!desktop_)
            desktop_ = std::make_shared<SilentDesktop>();
    }
    return *desktop_;
}

void App::setDesktopAppearance(std::shared_ptr<DesktopAppearance> desktop)
{
    desktop_ = std::move(desktop);
}

void App::applyDarkWindowClasses()
{
    if (windowThemeApplied_)
        return;
    windowThemeApplied_ = true;
    DesktopAppearance& desktop = desktopAppearance();
    if (darkTheme() == 0) {
        // A desktop may force a dark theme on every program (GTK_THEME): the
        // light theme's colours would not read on its windows.
        if (desktop.useDarkVariant(false))
            systemColoursChanged().emit();
        return;
    }
    // A desktop that prefers dark draws our windows dark already.
    const bool desktopDark = desktop.prefersDark() == true;
    const bool switched = desktopDark || desktop.useDarkVariant(true);
    const wxColour face = systemColour(SystemColour::ButtonFace);
    const bool painted =
        switched && face.IsOk() && desktop.setWindowBackground(Rgba{face.Red(), face.Green(), face.Blue(), 255});
    if (!painted) {
        logging::warning("App::applyDarkWindowClasses: the toolkit cannot draw dark windows");
        // Dark colours on light windows read badly: the program stays light
        // throughout, as the windows are.
        if (switched && !desktopDark)
            desktop.useDarkVariant(false);
        setDarkTheme(0);
    }
    // Colours already taken from the theme (the settings' own) follow the variant.
    if (switched && !desktopDark)
        systemColoursChanged().emit();
}

void App::restart()
{
    wxWindow* top = GetTopWindow();
    if (top != nullptr && top->Close(false))
        gRelaunchOnExit = true;
}

void App::logStartupInfo()
{
    logging::Logger* logger = logging::getLogger();
    if (logger == nullptr)
        return;
    const String version = runningVersion_.empty() ? String(u"0.0.0.0") : runningVersion_;
    logger->info(String(u"ZARN Vantic Studio"), " Version: ", version,
                 sizeof(void*) == 8 ? " (64 Bit)" : " (32 Bit)");
    // wxPlatformInfo asks lsb_release and uname in child processes, seconds
    // of start-up; the kernel and os-release answer the same directly.
    const OperatingSystemInfo system = operatingSystemInfo();
    logger->info(system.idName, " ", system.major, ".", system.minor, ".", system.micro);
    logger->info(system.description());
    __builtin_cpu_init();
    logger->info("SSE Supported: ", __builtin_cpu_supports("sse") ? "Yes" : "No");
    logger->info("SSE2 Supported: ", __builtin_cpu_supports("sse2") ? "Yes" : "No");
}

bool postToMainThread(const Signal0& signal)
{
    App* app = App::instance();
    return app != nullptr && app->postToMainThread(signal);
}

bool isDarkTheme() noexcept
{
    return App::instance() != nullptr && App::instance()->darkTheme() == 1;
}

long adjustWindowBorder(long style) noexcept
{
    if (isDarkTheme() && (style & kBorderMask) == wxBORDER_THEME)
        return (style & ~kBorderMask) | wxBORDER_SIMPLE;
    return style;
}

long adjustControlBorder(long style) noexcept
{
    if (isDarkTheme() && (style & 0x0F200000) == 0)
        return (style & ~kBorderMask) | wxBORDER_SIMPLE;
    return style;
}

void setRelaunchOnExit(bool on) noexcept
{
    gRelaunchOnExit = on;
}

bool relaunchOnExit() noexcept
{
    return gRelaunchOnExit;
}

void setRelaunchArguments(std::vector<String> arguments)
{
    relaunchArgumentsHeld() = std::move(arguments);
}

void clearRelaunchArguments() noexcept
{
    relaunchArgumentsHeld().reset();
}

const std::optional<std::vector<String>>& relaunchArguments() noexcept
{
    return relaunchArgumentsHeld();
}

} // namespace zarn::gui::wx
