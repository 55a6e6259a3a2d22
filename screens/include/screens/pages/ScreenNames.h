#pragma once
// How pages are named for the user: the special pages by their role, the
// ordinary ones by number, and a page with a name of its own by number and
// name. Page ids are 16 bits; the alarm and on-change pages exist only on
// display type 8.

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"

#include <cstdint>
#include <optional>

class Setup;
class SetupItem;

namespace screenids {
inline constexpr uint16_t kAllScreens = 0;
inline constexpr uint16_t kNoCanScreen = 252;
inline constexpr uint16_t kSplashScreen = 253;
inline constexpr uint16_t kFontPage = 32767;
// The alarm and on-change pages of display type 8.
inline constexpr uint16_t kAlarmScreen = 5;
inline constexpr uint16_t kOnChangeScreen = 6;
// No page has it: the alarm and on-change tests of other types compare with it.
inline constexpr uint16_t kNoPage = 65535;
} // namespace screenids

// VID_IDNUM of a page item; none when absent.
std::optional<uint16_t> screenItemId(const SetupItem& item);
// The names of ids 0, 252, 253 and the alarm and on-change pages; empty for any other.
zarn::String specialScreenName(const Setup& setup, uint16_t id);
// The special name, else the id in decimal up to the display's screen count, else empty.
zarn::String screenNumberText(const Setup& setup, uint16_t id);
// The text of a new page's number label: the id in decimal and a full stop ("3.").
zarn::String pageNumberLabel(uint16_t id);
// "3: Name" for a page with a name, else the special name (may be empty).
zarn::String screenLabel(const SetupItem& item, uint16_t id);
// The label, else "Screen 3" up to the display's screen count, else empty.
zarn::String screenTitle(const SetupItem& item, uint16_t id);
// The title of the setup's page with that id; empty without one.
zarn::String screenTitleOfId(const Setup& setup, uint16_t id);
// The title by the item's own id (0 when it has none).
zarn::String screenTitleOfItem(const SetupItem& item);
bool isAlarmScreenId(const Setup& setup, uint16_t id);
bool isOnChangeScreenId(const Setup& setup, uint16_t id);
bool isSplashScreenId(uint16_t id);
// The item carries an id between 1 and 16382.
bool isOrdinaryScreenItem(const SetupItem& item);
