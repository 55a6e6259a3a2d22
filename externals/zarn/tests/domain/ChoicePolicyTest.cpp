/*
 * Checks properties whose value is picked from a list of texts. A ChoicePolicy pairs texts with
 * values and holds a default; the property wraps a plain variable, writes the value of the
 * matching text into it and looks the text up again when read. Text that matches no choice selects
 * the default and is not reported as an error. EnumChoicePolicy takes its texts from the names of
 * the enum values, and a translated list shows one text while archiving another.
 */
#include "zarn/property/ChoicePolicy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../property/PropertyTestSupport.h"
#include "zarn/domain/EnumNameTables.h"
#include "zarn/testing/ScopedLanguage.h"

namespace {

using proptest::info;
using proptest::over;
using zarn::ChoicePolicy;
using zarn::EnumChoicePolicy;
using zarn::PropertyPtr;
using zarn::String;
using zarn::Variant;

// Ties a value type to its choice policy as a property type. The second parameter lets the enum
// tests put EnumChoicePolicy in place of the plain one.
template <typename T, typename Policy = ChoicePolicy<T>>
using ChoiceBase = zarn::PropertyBase2<zarn::IntToType<1>, T, Policy>;

ChoicePolicy<zarn::OverwriteAutoSave> overwriteChoices()
{
    using O = zarn::OverwriteAutoSave;
    return {{{u"Always Ask", O::AlwaysAsk}, {u"Always Overwrite", O::AlwaysOverwrite}, {u"Never", O::Never}},
            O::AlwaysAsk};
}

// The comparator column of LED rules: code 0 has no short name.
ChoicePolicy<unsigned char> comparatorChoices()
{
    // The empty text is a real choice here and belongs to the default 0, so an empty string on
    // screen can mean either this entry or a value outside the list.
    return {{{u"", 0}, {u"<", 1}, {u">", 2}, {u"=", 3}, {u"<>", 4}, {u"<=", 5}, {u">=", 6}}, 0};
}

// Lists the texts in the order they are offered, as UTF-8 so that a failed comparison prints
// legibly.
template <typename T>
std::vector<std::string> texts(const ChoicePolicy<T>& policy)
{
    std::vector<std::string> out;
    for (const auto& choice : policy.choices)
        out.push_back(zarn::toUtf8(choice.text));
    return out;
}

ChoicePolicy<unsigned char> patternModes()
{
    // The texts given here are the ones that go into an archive; the active language decides what
    // is shown for them.
    return ChoicePolicy<unsigned char>::translated({{u"None", 0}, {u"Interpolate", 1}, {u"Bit Pattern", 2}}, 0);
}

} // namespace

TEST(ChoicePolicyTest, OnlyTheExactTextOfAChoiceSelectsIt)
{
    const struct {
        const char16_t* typed;
        zarn::OverwriteAutoSave expected;
    } cases[] = {
        {u"Always Overwrite", zarn::OverwriteAutoSave::AlwaysOverwrite},
        {u"always overwrite", zarn::OverwriteAutoSave::AlwaysAsk},
        {u"Always Overwrite ", zarn::OverwriteAutoSave::AlwaysAsk},
        {u"Never", zarn::OverwriteAutoSave::Never},
        {u"1", zarn::OverwriteAutoSave::AlwaysAsk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(zarn::toUtf8(String(c.typed)));
        // The start value differs from the default, so a text that matches nothing is seen to
        // reset the variable to AlwaysAsk and not merely to leave it alone.
        zarn::OverwriteAutoSave stored = zarn::OverwriteAutoSave::Never;
        PropertyPtr property =
            over<ChoiceBase<zarn::OverwriteAutoSave>, zarn::OverwriteAutoSave>(stored, info("overwrite"), overwriteChoices());
        property->setStringValue(c.typed);
        EXPECT_EQ(stored, c.expected);
    }
}

TEST(ChoicePolicyTest, TextsVariantsAndDefaults)
{
    unsigned char stored = 0;
    PropertyPtr property = over<ChoiceBase<unsigned char>, unsigned char>(stored, info("comparator"), comparatorChoices());
    EXPECT_EQ(property->stringValue(), u"");  // the empty first entry
    EXPECT_TRUE(property->isDefault());
    EXPECT_FALSE(property->shouldSerialize());  // written only when not at the default

    property->setStringValue(u"<=");
    EXPECT_EQ(stored, 5);
    EXPECT_EQ(property->variantValue().type(), Variant::TypeString);
    EXPECT_EQ(property->variantValue().toString(), u"<=");
    EXPECT_TRUE(property->shouldSerialize());

    // A number is taken as a text: 3 is no choice's text, so the default.
    property->setVariantValue(Variant(3));
    // Taken as a code, 3 would have selected the equals sign; the 0 shows that the lookup went by
    // text.
    EXPECT_EQ(stored, 0);
    property->setVariantValue(Variant(String(u"<>")));
    EXPECT_EQ(stored, 4);

    // The variable is changed behind the property's back, and the property reads it afresh: 9 has
    // no text, so the result is empty.
    stored = 9;  // outside the list
    EXPECT_EQ(property->stringValue(), u"");
}

TEST(ChoicePolicyTest, AListStartsWrittenWhenChangedAndBorderless)
{
    const ChoicePolicy<unsigned short> needle({{u"Arc", 42}, {u"Needle", 28}}, 42);
    EXPECT_EQ(needle.saveMode, 2);
    EXPECT_EQ(needle.editorStyle, zarn::kEditorBorderNone);
    EXPECT_EQ(texts(needle), (std::vector<std::string>{"Arc", "Needle"}));
    // The case differs, so this lookup misses the entry with value 28 and returns the default 42.
    EXPECT_EQ(needle.valueOf(u"needle"), 42);
    EXPECT_EQ(needle.textOf(28), u"Needle");
}

TEST(ChoicePolicyTest, EnumChoiceListsNameTheGivenValuesInTheGivenOrder)
{
    using V = zarn::ValueColourMode;
    using T = zarn::TextColourMode;
    const struct {
        const char* what;
        std::vector<std::string> listed;
        std::vector<std::string> expected;
    } cases[] = {
        {"value colour, no direct colour", texts(EnumChoicePolicy<V>{V::Normal, V::Logic, V::Limit}),
         {"Normal", "Logic", "Limit"}},
        {"value colour, direct colour", texts(EnumChoicePolicy<V>{V::Normal, V::Logic, V::Limit, V::Direct}),
         {"Normal", "Logic", "Limit", "Direct"}},
        {"text colour, direct colour", texts(EnumChoicePolicy<T>{T::Normal, T::Logic, T::Direct}),
         {"Normal", "Logic", "Direct"}},
        {"a value without a name", texts(EnumChoicePolicy<V>{static_cast<V>(7)}), {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.listed, c.expected);
    }

    const EnumChoicePolicy<V> policy{V::Normal, V::Logic, V::Limit};
    // An enum list starts with save mode 1, where the plain list in the test above starts with 2.
    EXPECT_EQ(policy.saveMode, 1);
    EXPECT_EQ(policy.editorStyle, zarn::kEditorBorderNone);
    EXPECT_EQ(policy.defaultValue, V::Normal);

    V stored = V::Normal;
    PropertyPtr property = over<ChoiceBase<V, EnumChoicePolicy<V>>, V>(stored, info("value_colour_mode"), policy);
    property->setStringValue(u"Limit");
    EXPECT_EQ(stored, V::Limit);
    // Limit was stored just before, so the return to Normal shows that the refused text really
    // writes the default.
    property->setStringValue(u"direct");  // not offered, and the case differs anyway
    EXPECT_EQ(stored, V::Normal);
}

TEST(ChoicePolicyTest, TranslatedListsArchiveTheirTextsAsWritten)
{
    using Texts = zarn::test::ScopedLanguage::Texts;
    unsigned char stored = 1;
    std::string written;
    {
        // The language applies until the end of this block, and the property is built inside it.
        // Bit Pattern has no German text in this set.
        const zarn::test::ScopedLanguage german(Texts{{u"Interpolate", u"Interpolieren"}, {u"None", u"Keine"}});
        PropertyPtr property = over<ChoiceBase<unsigned char>, unsigned char>(stored, info("mode"), patternModes());
        EXPECT_EQ(property->stringValue(), u"Interpolieren");
        // Mode 1 is shown as Interpolieren at this moment, yet the archive must hold the
        // untranslated Interpolate, which is checked after the block.
        written = proptest::archivedProperty(*property);
        // A file of an older version holds the text as this language shows it.
        stored = 0;
        ASSERT_TRUE(proptest::readArchivedProperty(*property, "<p value=\"Interpolieren\"/>"));
        EXPECT_EQ(stored, 1);
    }
    EXPECT_NE(written.find("value=\"Interpolate\""), std::string::npos) << written;
    {
        // The archive written under German is read under French. This works because its text
        // belongs to neither language's display. Setting the variable to 2 first makes sure that
        // the 1 comes from the archive.
        const zarn::test::ScopedLanguage french(Texts{{u"Interpolate", u"Interpoler"}});
        PropertyPtr property = over<ChoiceBase<unsigned char>, unsigned char>(stored, info("mode"), patternModes());
        stored = 2;
        ASSERT_TRUE(proptest::readArchivedProperty(*property, written));
        EXPECT_EQ(stored, 1);
        ASSERT_TRUE(proptest::readArchivedProperty(*property, "<p value=\"Unknown\"/>"));
        // A text known neither as written nor as shown selects the default, here None with value
        // 0.
        EXPECT_EQ(stored, 0);
    }
    // A list shown as written archives what it shows.
    unsigned char comparator = 5;
    PropertyPtr plain = over<ChoiceBase<unsigned char>, unsigned char>(comparator, info("comparator"), comparatorChoices());
    const std::string plainText = proptest::archivedProperty(*plain);
    // The text for 5 is the less-or-equal sign, whose first character has to be escaped inside an
    // XML attribute; hence the entity in the expected text.
    EXPECT_NE(plainText.find("value=\"&lt;=\""), std::string::npos) << plainText;
}
