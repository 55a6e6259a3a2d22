/*
 * Reads page ids from setup items and turns them into the texts shown for screens. A title is
 * sought in steps: the item's own name, then a special screen's name, then a plain number, and it
 * is empty if none applies. The display type decides which ids are special and how many numbered
 * screens exist.
 */
#include <screens/pages/ScreenNames.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Format.h"

#include <optional>
#include <string>

namespace {

zarn::String decimalId(uint16_t id)
{
    return zarn::fromUtf8(std::to_string(id));
}

bool isDisplayType8(const Setup& setup)
{
    return setup.displayTypeInfo().type == 8;
}

} // namespace

std::optional<uint16_t> screenItemId(const SetupItem& item)
{
    uint16_t id = 0;
    // The stored value must be exactly two bytes; a missing value or one of another size gives no
    // id.
    if (item.valueSize(VID_IDNUM) != sizeof id || !item.getValue(VID_IDNUM, &id, sizeof id))
        return std::nullopt;
    return id;
}

zarn::String specialScreenName(const Setup& setup, uint16_t id)
{
    if (id == screenids::kAllScreens)
        return zarn::translate(u"All Screens");
    if (id == screenids::kSplashScreen)
        return zarn::translate(u"Splash Screen");
    if (id == screenids::kNoCanScreen)
        return zarn::translate(u"No CAN Rx Screen");
    if (isAlarmScreenId(setup, id))
        return zarn::translate(u"Alarm Screen");
    if (isOnChangeScreenId(setup, id))
        return zarn::translate(u"On Change Screen");
    return {};
}

// A special name takes precedence over the number. Ids above the display's nScreens with no
// special name give an empty text.
zarn::String screenNumberText(const Setup& setup, uint16_t id)
{
    zarn::String special = specialScreenName(setup, id);
    if (!special.empty())
        return special;
    if (id <= setup.displayTypeInfo().nScreens)
        return decimalId(id);
    return {};
}

// ScreenPage compares gauge texts with this exact form, such as "12." for page 12, so changing it
// also changes which gauges count as page numbers.
zarn::String pageNumberLabel(uint16_t id)
{
    return decimalId(id) + u".";
}

// Page 3 named "Boost" gives "3: Boost". A stored name also wins on a special screen; an unnamed
// ordinary page gives an empty text.
zarn::String screenLabel(const SetupItem& item, uint16_t id)
{
    std::u16string name;
    if (item.getUtf16(VID_NAME, name) && !name.empty())
        return decimalId(id) + u": " + zarn::String(name);
    if (const Setup* setup = item.setup())
        return specialScreenName(*setup, id);
    return {};
}

// Adds the last fallback to screenLabel(): an unnamed page 3 becomes "Screen 3" if the display has
// at least three screens.
zarn::String screenTitle(const SetupItem& item, uint16_t id)
{
    zarn::String label = screenLabel(item, id);
    if (!label.empty())
        return label;
    const Setup* setup = item.setup();
    if (setup && id <= setup->displayTypeInfo().nScreens)
        return zarn::translate(u"Screen %0").arg(int(id)).str();
    return label;
}

zarn::String screenTitleOfId(const Setup& setup, uint16_t id)
{
    const zarn::RCPtr<SetupItem> item = setup.screenPageItem(id);
    return item ? screenTitle(*item, id) : zarn::String();
}

zarn::String screenTitleOfItem(const SetupItem& item)
{
    // An item without a readable id is titled as id 0.
    return screenTitle(item, screenItemId(item).value_or(0));
}

bool isAlarmScreenId(const Setup& setup, uint16_t id)
{
    // Off display type 8 the id is compared with kNoPage, so kNoPage is the one id that matches
    // there.
    return id == (isDisplayType8(setup) ? screenids::kAlarmScreen : screenids::kNoPage);
}

bool isOnChangeScreenId(const Setup& setup, uint16_t id)
{
    return id == (isDisplayType8(setup) ? screenids::kOnChangeScreen : screenids::kNoPage);
}

bool isSplashScreenId(uint16_t id)
{
    return id == screenids::kSplashScreen;
}

bool isOrdinaryScreenItem(const SetupItem& item)
{
    const std::optional<uint16_t> id = screenItemId(item);
    // Both ends count: 1 and 16382 are ordinary, 0 and 16383 are not.
    return id && *id >= 1 && *id <= 16382;
}
