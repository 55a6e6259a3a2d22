#pragma once
// The application object as the libraries see it: one per process, made by
// the program at start-up. It holds the resource provider, the dark-theme
// flag and the user settings store. Libraries reach it through instance(),
// which is null before it exists and after it is gone.

#include <memory>

#include "zarn/resource/ResourceIndex.h"

namespace zarn {

class ISettings;

class AppObject {
public:
    // Becomes the process's application object.
    AppObject();
    virtual ~AppObject();
    AppObject(const AppObject&) = delete;
    AppObject& operator=(const AppObject&) = delete;

    static AppObject* instance() noexcept;

    ResourceProvider& resourceProvider() noexcept { return resources_; }
    const ResourceProvider& resourceProvider() const noexcept { return resources_; }

    // Non-zero while the dark theme is active.
    int darkTheme() const noexcept { return darkTheme_; }
    void setDarkTheme(int on) noexcept { darkTheme_ = on; }

    // The user settings store the program installed. Without one it throws
    // Exception "No user settings store is installed": settings must never be
    // dropped silently.
    virtual ISettings& userSettings();
    bool hasUserSettings() const noexcept { return settings_ != nullptr; }
    // Also makes appUserSettings() answer with this store while this
    // application object lives, so that the two never differ.
    void setUserSettings(std::unique_ptr<ISettings> settings);

private:
    ResourceProvider resources_;
    int darkTheme_ = 0;
    std::unique_ptr<ISettings> settings_;
};

// The application's resource provider; InternalException "App pointer
// invalid" without an application object.
ResourceProvider& getResourceProvider();
// The dark-theme flag; 0 without an application object.
int darkThemeFlag() noexcept;

} // namespace zarn
