/*
 * Reads a yes/no user setting through the application object, handing over true as the default for
 * the key.
 */
#include "zarn/BoolSetting.h"

#include "zarn/AppObject.h"
#include "zarn/Exception.h"
#include "zarn/ISettings.h"

namespace zarn {

bool readBoolSetting(const String& key)
{
    AppObject* app = AppObject::instance();
    if (app == nullptr)
        throw InternalException(String(u"App pointer invalid"));
    return app->userSettings().value(key, Variant(true)).toBool();
}

} // namespace zarn
