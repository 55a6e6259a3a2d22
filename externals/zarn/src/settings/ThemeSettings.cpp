/*
 * Keeps the theme's settings in theme.xml, beside the default settings file, and flushes them when
 * the ThemeSettings object is destroyed.
 */
#include "zarn/settings/ThemeSettings.h"

#include <exception>

#include "zarn/base/Exception.h"
#include "zarn/base/Logger.h"
#include "zarn/os/Path.h"

namespace zarn {

String themeSettingsPath()
{
    return joinPath(parentPath(Settings::defaultPath()), u"theme.xml");
}

ThemeSettings::ThemeSettings(const String& path) : settings_(std::make_unique<Settings>(path)) {}

ThemeSettings::~ThemeSettings()
{
    // Null once the pointer has been moved out: there is nothing left to save.
    if (!settings_)
        return;
    // An exception leaving a destructor would end the program, so a failed save is only logged.
    try {
        settings_->flush();
    } catch (const Exception& error) {
        logging::error("Could not save the theme to \"", settings_->filePath(), "\": ", error.message());
    } catch (const std::exception& error) {
        logging::error("Could not save the theme to \"", settings_->filePath(), "\": ", error.what());
    } catch (...) {
        logging::error("Could not save the theme to \"", settings_->filePath(), "\"");
    }
}

ThemeSettings themeSettings()
{
    return ThemeSettings(themeSettingsPath());
}

} // namespace zarn
