/*
 * Keeps a process-wide pointer to the application object and gives access to its settings,
 * resources and theme flag. The constructor publishes the object, the destructor withdraws it.
 */
#include "zarn/resource/AppObject.h"

#include <atomic>

#include "zarn/base/Exception.h"
#include "zarn/settings/ISettings.h"

namespace zarn {

namespace {

std::atomic<AppObject*> theApp{nullptr};

} // namespace

AppObject::AppObject() { theApp.store(this); }

AppObject::~AppObject()
{
    AppObject* self = this;
    // Clears the pointer only if it still names this object, so destroying an older one leaves a
    // newer one in place.
    theApp.compare_exchange_strong(self, nullptr);
}

AppObject* AppObject::instance() noexcept { return theApp.load(); }

ISettings& AppObject::userSettings()
{
    if (!settings_)
        throw Exception(String(u"No user settings store is installed"));
    return *settings_;
}

void AppObject::setUserSettings(std::unique_ptr<ISettings> settings)
{
    settings_ = std::move(settings);
    // The source looks the application up on each call and captures nothing, so it yields null
    // after the object is gone.
    setAppUserSettingsSource([]() -> ISettings* {
        AppObject* app = instance();
        return app != nullptr ? app->settings_.get() : nullptr;
    });
}

ResourceProvider& getResourceProvider()
{
    AppObject* app = AppObject::instance();
    if (app == nullptr)
        throw InternalException(String(u"App pointer invalid"));
    return app->resourceProvider();
}

int darkThemeFlag() noexcept
{
    const AppObject* app = AppObject::instance();
    return app == nullptr ? 0 : app->darkTheme();
}

} // namespace zarn
