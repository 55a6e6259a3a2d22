#pragma once
// The toolkit's application object: a wxApp that is also the libraries'
// AppObject. It carries zero-argument signals posted from any thread to the
// GUI thread in posting order, runs event filters, publishes focus and
// activation changes and the system-colour change, keeps the dark-theme
// border rule, reports exceptions that escape handlers, writes the start-up
// log lines and remembers the version that last ran.

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <wx/app.h>

#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/resource/AppObject.h"

namespace zarn {
class DesktopAppearance;
}

namespace zarn::gui::wx {

class App : public wxApp, public AppObject {
public:
    using SignalImpl0 = SignalImpl<>;
    using EventFilterFn = int (*)(void* object, wxEvent& event);
    static constexpr size_t kSparePoolSize = 64;

    App();
    ~App() override;

    static App* instance() noexcept;

    int OnExit() override;
    void CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor, wxEvent& event) const override;
    // zarn and standard exceptions are reported and the loop goes on; only
    // bad_alloc and unknown exceptions leave it.
    bool OnExceptionInMainLoop() override;
    int FilterEvent(wxEvent& event) override;

    virtual void beforeDialog() {}
    // The program's settings store: by default the one installed with
    // setUserSettings (Exception when there is none).
    virtual ISettings& settings();
    // A new temporary file name; the program's application class makes them.
    // Exception "App::tempFileName not implemented" otherwise.
    virtual String tempFileName(const String& extension);
    virtual void startAutomaticUpdateCheck() {}
    virtual void startInteractiveUpdateCheck() {}
    virtual void startTestUpdateCheck() {}
    virtual void loadVersionMarker();
    virtual void saveVersionMarker();

    // Any thread. Emitted later on the GUI thread, first posted first; a
    // signal destroyed meanwhile is skipped.
    bool postToMainThread(const std::shared_ptr<SignalImpl0>& signal);
    bool postToMainThread(const Signal0& signal) { return postToMainThread(signal.weakImpl().lock()); }
    // 0: no limit. Posts beyond the limit are dropped and report false.
    void setPendingLimit(size_t limit);

    // Re-adding moves the filter to the end.
    void addEventFilter(void* object, EventFilterFn function);
    void removeEventFilter(void* object, EventFilterFn function);

    const Signal0& exiting() const noexcept { return exiting_; }
    const Signal2<wxWindow*, wxWindow*>& focusChanged() const noexcept { return focusChanged_; }
    const Signal1<bool>& activated() const noexcept { return activated_; }

    // The program's image resources, by kind, name and scale.
    ResourceProvider& imageResources() noexcept { return resourceProvider(); }
    // Set by the program when it was started as an automation server.
    bool startedAsServer() const noexcept { return startedAsServer_; }
    void setStartedAsServer(bool on) noexcept { startedAsServer_ = on; }

    const String& storedVersion() const noexcept { return storedVersion_; }
    const String& runningVersion() const noexcept { return runningVersion_; }

    // Once, at start-up before the main window. Dark theme: GTK draws this
    // program's windows in its theme's dark variant (unless the desktop
    // prefers dark already), and windows made afterwards erase in the button
    // face colour (system colour 15). When the toolkit cannot do that, the
    // dark theme is turned off for this run, so that isDarkTheme() answers
    // what the windows show. Light theme: GTK draws the light variant, also
    // of a dark theme the desktop forces on every program.
    void applyDarkWindowClasses();
    // The desktop that applyDarkWindowClasses asks: the installed platform's
    // (see AppPlatform.h) unless another was set.
    DesktopAppearance& desktopAppearance();
    void setDesktopAppearance(std::shared_ptr<DesktopAppearance> desktop);

    // Reports the exception in flight; call inside a catch block.
    void handleCurrentException();
    // Asks the top window to close; relaunches at exit when it agreed.
    void restart();
    void logStartupInfo();

    size_t spareNodeCount() const;

    // Message boxes of the exception report go through here (tests answer
    // them). Returns wxID_YES (Abort), wxID_NO (Retry), wxID_CANCEL (Ignore)
    // or wxID_OK.
    virtual int showMessage(const String& title, const String& text, long style);

private:
    struct QueueNode {
        std::weak_ptr<SignalImpl0> signal;
    };
    using NodeList = std::list<QueueNode>;

    void onWake(wxEvent& event);
    void runQueue();
    void refillSpareNodes();

    Signal0 exiting_;
    Signal2<wxWindow*, wxWindow*> focusChanged_;
    Signal1<bool> activated_;
    wxWindow* focusWindow_ = nullptr;
    wxWindow* previousFocusWindow_ = nullptr;
    std::vector<std::pair<void*, EventFilterFn>> eventFilters_;

    mutable std::mutex queueLock_;
    NodeList spareNodes_;
    NodeList pendingSignals_;
    size_t pendingLimit_ = 0;
    NodeList runningSignals_;
    std::atomic<int> wakePending_{0};

    String storedVersion_;
    String runningVersion_;
    bool startedAsServer_ = false;
    std::shared_ptr<DesktopAppearance> desktop_;
    bool windowThemeApplied_ = false;
    // The program has one App; a short-lived second one (tests) hands the
    // process pointer back when it goes.
    App* previous_ = nullptr;
};

// Does nothing without an App.
bool postToMainThread(const Signal0& signal);
bool isDarkTheme() noexcept;
// Dark theme: a themed window border becomes a simple one.
long adjustWindowBorder(long style) noexcept;
// Dark theme: a control with no or a themed border gets a simple one.
long adjustControlBorder(long style) noexcept;
// Relaunch the program with its arguments when the App is destroyed.
void setRelaunchOnExit(bool on) noexcept;
bool relaunchOnExit() noexcept;
// The arguments after the program's name that the relaunch passes in place
// of this run's (the program names the document it has open); none set
// keeps this run's.
void setRelaunchArguments(std::vector<String> arguments);
void clearRelaunchArguments() noexcept;
const std::optional<std::vector<String>>& relaunchArguments() noexcept;

} // namespace zarn::gui::wx
