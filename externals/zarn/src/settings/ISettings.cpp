/*
 * Holds the process-wide function that supplies the user settings store, so code can reach the
 * store without knowing its owner.
 */
#include "zarn/settings/ISettings.h"

#include <mutex>

namespace zarn {

namespace {

struct SettingsSource {
    std::mutex lock;
    std::function<ISettings*()> source;
};

SettingsSource& settingsSource()
{
    static SettingsSource instance;
    return instance;
}

} // namespace

ISettings* appUserSettings()
{
    std::function<ISettings*()> source;
    {
        std::lock_guard guard(settingsSource().lock);
        // Copied under the lock and called outside it, so the source may take other locks or
        // install a new source. Without a source the result is null.
        source = settingsSource().source;
    }
    return source ? source() : nullptr;
}

void setAppUserSettingsSource(std::function<ISettings*()> source)
{
    std::lock_guard guard(settingsSource().lock);
    settingsSource().source = std::move(source);
}

} // namespace zarn
