/*
 * Checks that a view accepts only ordered ranges, with null allowed at both ends or neither, and
 * that takeUntil splits it.
 */
#include <gtest/gtest.h>

#include "zarn/base/Exception.h"
#include "zarn/base/StringView.h"

TEST(StringViewTest, RangeChecks)
{
    const char16_t text[] = u"abc";
    EXPECT_NO_THROW(zarn::StringView(nullptr, nullptr));
    EXPECT_NO_THROW(zarn::StringView(text, text));
    EXPECT_THROW(zarn::StringView(text, nullptr), zarn::InternalException);
    EXPECT_THROW(zarn::StringView(nullptr, text), zarn::InternalException);
    EXPECT_THROW(zarn::StringView(text + 1, text), zarn::InternalException);
    try {
        // The addresses are invented and never read; their order alone triggers the error.
        zarn::NarrowStringView(reinterpret_cast<const char*>(0x20), reinterpret_cast<const char*>(0x10));
        FAIL();
    } catch (const zarn::InternalException& e) {
        EXPECT_EQ(e.message(), u"StringView: invalid range: 0x20...0x10");
    }
    EXPECT_EQ(zarn::NarrowStringView("hello").size(), 5u);
}

TEST(StringViewTest, TakeUntil)
{
    const char16_t text[] = u"12}rest";
    zarn::StringView v(text);
    EXPECT_EQ(v.takeUntil(u'}').view(), u"12");
    EXPECT_EQ(v.view(), u"rest");
    // Without a delimiter everything left is taken and the view ends empty.
    EXPECT_EQ(v.takeUntil(u'}').view(), u"rest");
    EXPECT_TRUE(v.empty());
}
