/*
 * Stores the choice and flushes it at once, so a failing save surfaces within this call.
 */
#include "frame/DarkThemeSetting.h"

#include "zarn/settings/ThemeSettings.h"

namespace vantic::frame {

void applyDarkThemeSetting(bool dark)
{
    zarn::ThemeSettings store = zarn::themeSettings();
    store->setValueForKey(zarn::kThemeDarkKey, zarn::Variant(dark));
    store->flush();
}

} // namespace vantic::frame
