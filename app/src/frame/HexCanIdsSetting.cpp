/*
 * Reads and writes the choice straight in the user settings, with no cached copy.
 */
#include "frame/HexCanIdsSetting.h"

#include "zarn/settings/ISettings.h"
#include "zarn/value/Variant.h"

namespace vantic::frame {

namespace {

constexpr char16_t kKey[] = u"app/hex_can_ids";

} // namespace

bool hexCanIdsShown()
{
    const zarn::ISettings* settings = zarn::appUserSettings();
    return settings == nullptr || settings->valueForKey(kKey, zarn::Variant(true)).toBool();
}

void setHexCanIdsShown(bool on)
{
    zarn::ISettings* settings = zarn::appUserSettings();
    // An unchanged value returns early, so no signal goes out for it.
    if (settings == nullptr || hexCanIdsShown() == on)
        return;
    // Stored before the signal, so a subscriber that calls hexCanIdsShown() reads the new value.
    settings->setValueForKey(kKey, zarn::Variant(on));
    hexCanIdsChanged().emit(on);
}

zarn::Signal<bool>& hexCanIdsChanged()
{
    static zarn::Signal<bool> changed;
    return changed;
}

} // namespace vantic::frame
