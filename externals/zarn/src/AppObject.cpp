/*
 * Keeps one process-wide pointer to the application object, set by its constructor, through which
 * the free functions here reach the object's services.
 */
#include "zarn/AppObject.h"

#include <atomic>

#include "zarn/Exception.h"
#include "zarn/MemorySettings.h"

namespace zarn {

namespace {

std::atomic<AppObject*> theApp{nullptr};

} // namespace

AppObject::AppObject() { theApp.store(this); }

AppObject::~AppObject()
{
    // The pointer is cleared only while it still names this object, so destroying an earlier
    // instance leaves a later one registered.
    AppObject* self = this;
    theApp.compare_exchange_strong(self, nullptr);
}

AppObject* AppObject::instance() noexcept { return theApp.load(); }

ISettings& AppObject::userSettings()
{
    if (!settings_)
        settings_ = std::make_unique<MemorySettings>();
    return *settings_;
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
