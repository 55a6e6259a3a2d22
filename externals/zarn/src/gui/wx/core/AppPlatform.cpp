#include "zarn/gui/wx/core/AppPlatform.h"

#include <mutex>

namespace zarn::gui::wx {

namespace {

struct Installed {
    std::mutex lock;
    std::shared_ptr<AppPlatform> platform;
};

Installed& installed()
{
    // Installed before main by the program, so it must not depend on the
    // order in which statics are made.
    static Installed instance;
    return instance;
}

} // namespace

void installAppPlatform(std::shared_ptr<AppPlatform> platform)
{
    std::lock_guard guard(installed().lock);
    installed().platform = std::move(platform);
}

std::shared_ptr<AppPlatform> appPlatform()
{
    std::lock_guard guard(installed().lock);
    return installed().platform;
}

} // namespace zarn::gui::wx
