#include "StartupTheme.h"

#include <exception>

#include "zarn/base/Exception.h"
#include "zarn/settings/Settings.h"
#include "zarn/settings/ThemeSettings.h"

StartupTheme readStartupTheme(const zarn::String& path)
{
    StartupTheme theme;
    try {
        // Read only: a store that changed nothing writes nothing.
        zarn::Settings store(path);
        theme.dark = store.valueForKey(zarn::kThemeDarkKey, zarn::Variant(true)).toBool();
    } catch (const zarn::Exception& e) {
        theme.error = e.message();
    } catch (const std::exception& e) {
        theme.error = zarn::fromUtf8(e.what());
    }
    return theme;
}
