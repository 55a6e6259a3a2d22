// Effect kinds: their texts, the effects each channel kind offers, identity.

#include <channels/events/EventEffect.h>

#include <opalite5/Identifiers.h>

#include <gtest/gtest.h>

#include <vector>

using zarn::String;
using namespace channels;

namespace {

TEST(EventEffectKinds, TextsByKind)
{
    struct Case {
        const char16_t* name;
        uint16_t kind;
        const char16_t* text;
    };
    // The text depends on the name as well as the kind: kind 1 reads as lap for StopWatch and
    // STOPWATCHLAP, but as stop for Timer. Kind 6 takes the name as the screen number, kinds such
    // as 5 and 18 do without one, and kinds from 34 on show the name alone.
    const Case cases[] = {
        {u"Timer", 0, u"Timer : start"},
        {u"StopWatch", 1, u"StopWatch : lap"},
        {u"STOPWATCHLAP", 1, u"STOPWATCHLAP : lap"},
        {u"Timer", 1, u"Timer : stop"},
        {u"Fuel", 2, u"Fuel : reset"},
        {u"Mod", 3, u"Mod : increase"},
        {u"Mod", 4, u"Mod : decrease"},
        {u"", 5, u"Revert to switch screen"},
        {u"4", 6, u"Open screen 4"},
        {u"Log", 7, u"Log : goto first msg"},
        {u"Log", 12, u"Log : delete all msgs"},
        {u"Msg", 13, u"Text Msg Up"},
        {u"Msg", 16, u"Text Hide Urgent Panel"},
        {u"Lights", 17, u"Lights : Toggle"},
        {u"", 18, u"Analogue Cal Mode"},
        {u"Timer", 19, u"Timer : Stop until reset"},
        {u"Clock", 21, u"Clock : Decrement Day"},
        {u"Menu", 24, u"Menu Select"},
        {u"", 25, u"Set g Sensor Offset"},
        {u"", 28, u"Brightness Decrease"},
        {u"", 29, u"Revert to previous screen"},
        {u"Clock", 30, u"Clock : Increment Hour"},
        {u"Clock", 33, u"Clock : Decrement Minute"},
        {u"Other", 34, u"Other"},
        {u"Other", 200, u"Other"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(effectKindText(c.name, c.kind), String(c.text)) << c.kind;
}

TEST(EventEffectKinds, FixedKindsHaveNoTarget)
{
    const std::vector<uint16_t> fixed{5, 6, 18, 25, 26, 27, 28, 29};
    // The loop runs past the last kind with a text of its own, 33, so that an unknown kind is not
    // taken for a fixed one.
    for (uint16_t kind = 0; kind < 40; ++kind) {
        const bool expected = std::find(fixed.begin(), fixed.end(), kind) != fixed.end();
        EXPECT_EQ(isFixedEffectKind(kind), expected) << kind;
    }
}

TEST(EventEffectKinds, EffectsOfferedByChannelKind)
{
    struct Case {
        uint16_t tid;
        const char16_t* name;
        std::vector<uint16_t> kinds;
    };
    // The vectors are compared in order, so the sequence offered matters too: a user modifier
    // gives 3, 4, 2 and not 2, 3, 4. The SMS alert offers nothing only under its exact upper-case
    // name; in lower case it gets the usual four kinds.
    const Case cases[] = {
        {TID_FUEL, u"Fuel", {2}},
        {TID_LAP_TIME_SSR, u"Lap", {2}},
        {TID_DIST_COUNTDOWN, u"Dist", {2, 3, 4}},
        {TID_VX99_DISTANCE, u"Dist", {2, 3, 4}},
        {TID_TIME_OF_DAY, u"Clock", {2, 3, 4, 20, 21, 30, 31, 32, 33}},
        {TID_STOPWATCH, u"Timer", {0, 1, 2, 17, 19}},
        {TID_USER_MODIFIER, u"Mod", {3, 4, 2}},
        {TID_FREEZE, u"Hold", {1, 0}},
        {TID_HISTORY_STRING, u"Log", {7, 8, 9, 10, 11, 12}},
        {TID_TXT_MSG_SSR, u"Messages", {13, 14, 15, 16}},
        {TID_TXT_MSG_SSR, u"NEW SMS ALERT", {}},
        {TID_TXT_MSG_SSR, u"new sms alert", {13, 14, 15, 16}},
        {TID_TOGGLE_SSR, u"Lights", {17}},
        {TID_CD_TIMER_SSR, u"Countdown", {0, 1, 2, 3, 4}},
        {TID_MENU_SSR, u"Menu", {22, 23, 24}},
        {TID_OUTPUT, u"Oil", {}},
        {TID_ON_CHANGE, u"Gear", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(effectKindsForChannel(c.tid, c.name), c.kinds) << c.tid << " " << zarn::toUtf8(String(c.name));
}

TEST(EventEffectKinds, IdentityComparesNamesOnlyWhereTheyMatter)
{
    struct Case {
        EventEffect a;
        EventEffect b;
        bool same;
    };
    // The kind must match in all cases. The name counts where it picks a target, including the
    // screen number of kind 6, but is ignored for a fixed kind such as 18. The 5 in the first case
    // sits in a third field that identity leaves out.
    const Case cases[] = {
        {{u"Timer", 0}, {u"Timer", 0, 5}, true},
        {{u"Timer", 0}, {u"Other", 0}, false},
        {{u"Timer", 0}, {u"Timer", 1}, false},
        {{u"4", 6}, {u"4", 6}, true},
        {{u"4", 6}, {u"5", 6}, false},
        {{u"", 18}, {u"whatever", 18}, true},
        {{u"", 29}, {u"", 5}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a.sameIdentity(c.b), c.same) << c.a.kind << "/" << c.b.kind;
}

} // namespace
