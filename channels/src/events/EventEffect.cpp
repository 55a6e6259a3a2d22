/*
 * Classifies event effect kinds and turns them into text for the models in this namespace. A kind
 * is a number that indexes the text table, and the table says whether its text follows the
 * effect's name or stands alone. A second mapping goes from a channel's type id to the kinds that
 * channel can offer. Both mappings and the identity test are stateless, so they have to agree on
 * the same numbering.
 */
#include <channels/events/EventEffect.h>

#include <opalite5/Identifiers.h>

#include <array>

namespace channels {

// Fixed kinds are not tied to a channel, so no target reference is stored for them. Open screen
// counts as fixed although it carries a page number in its name.
bool isFixedEffectKind(uint16_t kind) noexcept
{
    return kind == kEffectRevertToSwitchScreen || kind == kEffectOpenScreen || kind == kEffectAnalogueCalMode ||
           (kind >= 25 && kind <= 29);
}

namespace {

bool isStopwatchName(const zarn::String& name)
{
    const zarn::String lower = zarn::toLower(name);
    return lower == zarn::String(u"stopwatch") || lower == zarn::String(u"stopwatchlap");
}

// By kind: a suffix to the effect's name, or a text of its own.
struct KindText {
    bool suffix;
    const char16_t* text;
};

// The position in the table is the kind, so an entry inserted in the middle would shift the text
// of every later kind. Kind 3 on "Fuel" gives "Fuel : increase".
constexpr std::array<KindText, 34> kKindTexts{{
    {true, u" : start"},
    {true, u" : stop"},
    {true, u" : reset"},
    {true, u" : increase"},
    {true, u" : decrease"},
    {false, u"Revert to switch screen"},
    {false, u"Open screen "},
    {true, u" : goto first msg"},
    {true, u" : goto next msg"},
    {true, u" : goto last msg"},
    {true, u" : goto previous msg"},
    {true, u" : delete current msg"},
    {true, u" : delete all msgs"},
    {false, u"Text Msg Up"},
    {false, u"Text Msg Down"},
    {false, u"Text Msg Delete"},
    {false, u"Text Hide Urgent Panel"},
    {true, u" : Toggle"},
    {false, u"Analogue Cal Mode"},
    {true, u" : Stop until reset"},
    {true, u" : Increment Day"},
    {true, u" : Decrement Day"},
    {false, u"Menu Up"},
    {false, u"Menu Down"},
    {false, u"Menu Select"},
    {false, u"Set g Sensor Offset"},
    {false, u"Set g Sensor Installation"},
    {false, u"Brightness Increase"},
    {false, u"Brightness Decrease"},
    {false, u"Revert to previous screen"},
    {true, u" : Increment Hour"},
    {true, u" : Decrement Hour"},
    {true, u" : Increment Minute"},
    {true, u" : Decrement Minute"},
}};

} // namespace

zarn::String effectKindText(const zarn::String& name, uint16_t kind)
{
    // Also guards the table lookups below; a kind of 34 or more shows the bare name.
    if (kind >= kKindTexts.size())
        return name;
    // Must come before the table lookup, which would give " : stop" for kind 1.
    if (kind == 1 && isStopwatchName(name))
        return name + zarn::String(u" : lap");
    // The one text that goes in front of the name: page "4" reads "Open screen 4".
    if (kind == kEffectOpenScreen)
        return zarn::String(kKindTexts[kind].text) + name;
    const KindText& entry = kKindTexts[kind];
    return entry.suffix ? name + zarn::String(entry.text) : zarn::String(entry.text);
}

std::vector<uint16_t> effectKindsForChannel(uint16_t channelTid, const zarn::String& channelName)
{
    switch (channelTid) {
    case TID_FUEL:
    case TID_LAP_TIME_SSR:
        return {2};
    case TID_DIST_COUNTDOWN:
    case TID_VX99_DISTANCE:
        return {2, 3, 4};
    case TID_TIME_OF_DAY:
        return {2, 3, 4, 20, 21, 30, 31, 32, 33};
    case TID_STOPWATCH:
        return {0, 1, 2, 17, 19};
    case TID_USER_MODIFIER:
        // The order here is the order in which EventEffectModel appends the rows.
        return {3, 4, 2};
    case TID_FREEZE:
        return {1, 0};
    case TID_HISTORY_STRING:
        return {7, 8, 9, 10, 11, 12};
    case TID_TXT_MSG_SSR:
        // The display's own incoming-message channel takes no user effects.
        if (channelName == zarn::String(u"NEW SMS ALERT"))
            return {};
        return {13, 14, 15, 16};
    case TID_TOGGLE_SSR:
        return {17};
    case TID_CD_TIMER_SSR:
        return {0, 1, 2, 3, 4};
    case TID_MENU_SSR:
        return {22, 23, 24};
    default:
        return {};
    }
}

bool EventEffect::sameIdentity(const EventEffect& other) const noexcept
{
    if (kind != other.kind)
        return false;
    // Fixed effects are equal whatever their names say. Open screen is left out because its name
    // holds the page number, and pages 2 and 3 are different effects.
    if (isFixedEffectKind(kind) && kind != kEffectOpenScreen)
        return true;
    return name == other.name;
}

} // namespace channels
