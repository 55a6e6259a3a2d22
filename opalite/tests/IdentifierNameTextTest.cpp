/*
 * Checks how type and value numbers turn into the names used in text: a known number gives its
 * identifier in lower case, an unknown one an underscore and the number. Types and values have
 * separate name tables, so each test also passes a number of the other kind and expects the
 * numeric form.
 */
#include <opalite/IdentifierNameText.h>

#include <opalite5/Identifiers.h>

#include <gtest/gtest.h>

namespace {

TEST(IdentifierNameTextTest, TidTextDropsThePrefixAndLowersTheRest)
{
    const std::pair<uint16_t, const char16_t*> cases[] = {
        {TID_STATE, u"state"},
        {TID_KEYPAD_EVENT, u"keypad_event"},
        // Equipment names keep their prefix.
        {EQUIP_NONE, u"equip_none"},
        {EQUIP_QL39_DISPLAY, u"equip_ql39_display"},
        // An id with two names is known by its first.
        {227, u"timeout_ssr"},
        {999, u"_999"},
        {34, u"_34"},
        // Value numbers are not type names.
        {VID_NAME, u"_1002"},
    };
    for (const auto& [tid, text] : cases)
        EXPECT_EQ(tidNameText(tid), zarn::String(text)) << tid;
}

TEST(IdentifierNameTextTest, VidTextDropsThePrefixAndLowersTheRest)
{
    // 0 and 65535 are the ends of the uint16_t range, and both still give a numeric name.
    const std::pair<uint16_t, const char16_t*> cases[] = {
        {VID_DATA_SIZE, u"data_size"},
        {VID_NAME, u"name"},
        {1040, u"output_type"},
        {6048, u"line_height"},
        {10030, u"can_data_type"},
        {1234, u"_1234"},
        {0, u"_0"},
        {65535, u"_65535"},
        {TID_STATE, u"_167"},
    };
    for (const auto& [vid, text] : cases)
        EXPECT_EQ(vidNameText(vid), zarn::String(text)) << vid;
}

} // namespace
