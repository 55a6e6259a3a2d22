/*
 * Reads a yes/no user setting that counts as true when the key is missing, and throws if there is
 * no application object.
 */
#include "zarn/resource/BoolSetting.h"

#include "zarn/resource/AppObject.h"
#include "zarn/base/Exception.h"
#include "zarn/settings/ISettings.h"

namespace zarn {

bool readBoolSetting(const String& key)
{
    AppObject* app = AppObject::instance();
    if (app == nullptr)
        throw InternalException(String(u"App pointer invalid"));
    return app->userSettings().value(key, Variant(true)).toBool();
}

} // namespace zarn
