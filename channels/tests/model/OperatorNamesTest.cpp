// The operator tables: lookups by number, the comparison names translated
// once when the table is first built.

#include <channels/model/OperatorNames.h>

#include "zarn/base/Format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using zarn::String;

namespace {

void installTranslator(const char16_t* prefix)
{
    zarn::Translator::instance().install(const_cast<char16_t*>(prefix),
                                         [](void* context, String& out, const String& in) {
                                             out = String(static_cast<const char16_t*>(context)) + in;
                                         });
}

// The table is the process's, built at its first use: the case runs in a
// process started afresh, so that neither an earlier case's table nor this
// one's translator is seen by the others.
TEST(OperatorNamesTest, ComparisonNamesAreTranslatedOnceAtFirstUse)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            installTranslator(u"fr:");
            const bool first = channels::comparisonOperatorName(1) == u"fr:Less than";
            installTranslator(u"de:");
            const bool once = channels::comparisonOperatorName(1) == u"fr:Less than" &&
                              channels::comparisonOperatorName(6) == u"fr:Greater than or equal to";
            // Symbols and the logic texts never pass the translator.
            const bool untranslated = channels::comparisonOperatorSymbol(4) == u"<>" &&
                                      channels::logicOperationDescription(1) == u"True if inputs A AND B are true";
            std::fprintf(stderr, "first %d once %d untranslated %d\n", first, once, untranslated);
            std::exit(first && once && untranslated ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "first 1 once 1 untranslated 1");
}

TEST(OperatorNamesTest, ComparisonOperatorsByNumber)
{
    struct Case {
        unsigned number;
        const char16_t* symbol;
        const char16_t* name;
    };
    const Case cases[] = {
        {0, u"", u""},
        {1, u"<", u"Less than"},
        {2, u">", u"Greater than"},
        {3, u"=", u"Equal to"},
        {4, u"<>", u"Not equal to"},
        {5, u"<=", u"Less than or equal to"},
        {6, u">=", u"Greater than or equal to"},
        {7, u"", u""},
        {255, u"", u""},
        // Taken as 8 bits: 257 is 1.
        {257, u"<", u"Less than"},
    };
    for (const Case& c : cases) {
        const auto number = static_cast<uint8_t>(c.number);
        const channels::ComparisonOperator* found = channels::comparisonOperator(number);
        ASSERT_EQ(found != nullptr, c.symbol[0] != 0) << c.number;
        if (found) {
            EXPECT_EQ(found->number, number);
            EXPECT_EQ(found->symbol, c.symbol);
        }
        EXPECT_EQ(channels::comparisonOperatorSymbol(number), c.symbol) << c.number;
        // Whatever translator built the table prefixed the name.
        const std::u16string name = channels::comparisonOperatorName(number);
        const std::u16string plain = c.name;
        EXPECT_EQ(name.empty(), plain.empty()) << c.number;
        EXPECT_TRUE(name.ends_with(plain)) << c.number;
    }
}

TEST(OperatorNamesTest, LogicOperationsByNumber)
{
    struct Case {
        uint8_t number;
        const char16_t* name;
        const char16_t* description;
    };
    const Case cases[] = {
        {0, u"", u""},
        {1, u"AND", u"True if inputs A AND B are true"},
        {2, u"OR", u"True if inputs A OR B are true"},
        {3, u"NOR", u"True if neither inputs A OR B are true"},
        {4, u"XOR", u"True if only one of inputs A or B are true"},
        {5, u"NOT", u"True if input is false"},
        {6, u"", u""},
        {255, u"", u""},
    };
    installTranslator(u"it:");
    for (const Case& c : cases) {
        EXPECT_EQ(channels::logicOperationName(c.number), c.name) << int(c.number);
        EXPECT_EQ(channels::logicOperationDescription(c.number), c.description) << int(c.number);
    }
    zarn::Translator::instance().install(nullptr, {});
}

} // namespace
