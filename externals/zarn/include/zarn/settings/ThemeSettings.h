#pragma once
// The light or dark theme, kept apart from the user settings in "theme.xml"
// beside "user_settings.xml". The store is used for a scope: when the scope
// ends, also through an exception, unsaved changes are written.

#include <memory>

#include "zarn/base/String.h"
#include "zarn/settings/Settings.h"

namespace zarn {

// The key of the dark-theme flag.
inline constexpr char16_t kThemeDarkKey[] = u"theme/dark";

// "theme.xml" in the folder of Settings::defaultPath().
String themeSettingsPath();

class ThemeSettings {
public:
    // Loads the file when it exists; a missing file gives an empty store.
    explicit ThemeSettings(const String& path);
    ThemeSettings(ThemeSettings&&) noexcept = default;
    ThemeSettings& operator=(ThemeSettings&&) = delete;
    // Flushes. A failed write is logged, never thrown: this runs while
    // exceptions unwind too.
    ~ThemeSettings();

    Settings& settings() noexcept { return *settings_; }
    Settings* operator->() noexcept { return settings_.get(); }
    Settings& operator*() noexcept { return *settings_; }

private:
    std::unique_ptr<Settings> settings_;
};

// The theme store over themeSettingsPath().
ThemeSettings themeSettings();

} // namespace zarn
