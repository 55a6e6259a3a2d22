#pragma once
// The toolkit application for the window tests: started before a suite's first
// test unless one already runs, cleaned up after its last. Its per-user
// registry is held in memory, so no test touches the user's files.

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>

#if defined(ZARN_TESTING_GTK)
#include <gdk/gdk.h>
#endif

#include "platform/registry/MemoryRegistryStore.h"
#include "platform/registry/Registry.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/testing/TestDisplay.h"

namespace zarn::test {

// Message boxes of the exception report are recorded and answered Ignore:
// a test never waits for a user.
class WxTestApp : public gui::wx::App {
public:
    int showMessage(const String& title, const String& text, long) override
    {
        titles.push_back(title);
        texts.push_back(text);
        return wxID_CANCEL;
    }
    std::vector<String> titles;
    std::vector<String> texts;
};

// A busy X server turns connections away for a moment (its listen queue is
// full while many test programs start at once). The display is opened here,
// retrying, and made the default one, which the toolkit's start then takes.
// A display that stayed away that long is not tried again by later suites.
inline bool openTestDisplay()
{
#if defined(ZARN_TESTING_GTK)
    if (gdk_display_get_default() != nullptr)
        return true;
    static bool unreachable = false;
    if (unreachable)
        return false;
    // Without a display name there is no server to wait for.
    if (testDisplayName().empty()) {
        unreachable = true;
        return false;
    }
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (GdkDisplay* display = gdk_display_open(nullptr)) {
            gdk_display_manager_set_default_display(gdk_display_manager_get(), display);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    unreachable = true;
    return false;
#else
    return true;
#endif
}

// How many times the suites started the toolkit in this process. What a test
// files into the application (icons, resources) is filed again after each
// start: the new application may sit at the old one's address.
inline int& toolkitStarts()
{
    static int starts = 0;
    return starts;
}

template <class Base = ::testing::Test>
class WxAppTest : public Base {
protected:
    using Base::Base;

    // Throws when the toolkit cannot start: a derived suite's own set-up
    // then stops too, instead of making windows without an application, and
    // the suite fails with the reason.
    static void SetUpTestSuite()
    {
        if (wxTheApp != nullptr)
            return;
        if (!openTestDisplay())
            throw std::runtime_error(missingDisplayReason("window tests"));
        previousStore_ = Registry::setStore(HKEY_CURRENT_USER, std::make_shared<MemoryRegistryStore>());
        wxApp::SetInstance(new WxTestApp);
        static int argc = 1;
        static char name[] = "zarn_gui_tests";
        static char* argv[] = {name, nullptr};
        ownsApp_ = wxEntryStart(argc, argv);
        if (!ownsApp_) {
            Registry::setStore(HKEY_CURRENT_USER, std::move(previousStore_));
            throw std::runtime_error("wxWidgets could not start on the X display \"" + testDisplayName() + "\"");
        }
        ++toolkitStarts();
    }
    static void TearDownTestSuite()
    {
        if (ownsApp_) {
            wxEntryCleanup();
            Registry::setStore(HKEY_CURRENT_USER, std::move(previousStore_));
        }
        ownsApp_ = false;
    }

private:
    static inline bool ownsApp_ = false;
    static inline std::shared_ptr<RegistryStore> previousStore_;
};

} // namespace zarn::test
