#include "zarn/property/StringPropertyPolicy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PropertyTestSupport.h"
#include "zarn/property/FilenamePolicy.h"
#include "zarn/property/PropertyError.h"
#include "zarn/property/StringMapPolicy.h"
#include "zarn/property/UndoPropertyPolicy.h"

namespace {

using proptest::info;
using proptest::over;
using zarn::PropertyPtr;
using zarn::String;
using zarn::UndoPropertyPolicy;
using zarn::Variant;

template <typename Policy, int N = 1>
using StringBase = zarn::PropertyBase2<zarn::IntToType<N>, String, UndoPropertyPolicy<Policy>>;

template <typename Policy, int N = 1>
PropertyPtr textProperty(String& stored, zarn::PropertyUndoHost* host, const Policy& policy = Policy())
{
    return over<StringBase<Policy, N>, String>(stored, info("name"), UndoPropertyPolicy<Policy>(policy, host));
}

zarn::StringMapPolicy<String> specialFormats()
{
    return {0, zarn::kEditorBorderTheme,
            {{u"#", u"None"}, {u"vs", u"Serial Number"}, {u"vv", u"Version Number"}, {u"@name", u"Channel Name"}}};
}

} // namespace

TEST(StringPropertyPolicyTest, TextIsStoredAsTypedAndComparedWithCase)
{
    const struct {
        const char16_t* typed;
        const char16_t* stored;
        size_t steps;
    } cases[] = {
        {u"Speed", u"Speed", 0},
        {u"speed", u"speed", 1},
        {u"  Speed ", u"  Speed ", 1},
        {u"", u"", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(zarn::toUtf8(String(c.typed)));
        proptest::StepRecordingHost host;
        String stored = u"Speed";
        PropertyPtr property = textProperty<zarn::StringPropertyPolicy>(stored, &host);
        property->setStringValue(c.typed);
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(host.steps.size(), c.steps);
    }
}

TEST(StringPropertyPolicyTest, ANumberVariantStoresItsText)
{
    proptest::StepRecordingHost host;
    String stored;
    PropertyPtr property = textProperty<zarn::FormatStringPropertyPolicy>(stored, &host);
    property->setVariantValue(Variant(5));
    EXPECT_EQ(stored, u"5");
    EXPECT_EQ(property->variantValue().toString(), u"5");
}

TEST(StringPropertyPolicyTest, FormatTextsEqualOnlyFormatTexts)
{
    proptest::StepRecordingHost host;
    String a = u"%.1f", b = u"%.1f", c = u"%.1f";
    PropertyPtr formatA = textProperty<zarn::FormatStringPropertyPolicy>(a, &host);
    PropertyPtr formatB = textProperty<zarn::FormatStringPropertyPolicy>(b, &host);
    PropertyPtr plain = textProperty<zarn::StringPropertyPolicy>(c, &host);
    EXPECT_TRUE(formatA->equals(*formatB));
    EXPECT_FALSE(formatA->equals(*plain));
    EXPECT_FALSE(plain->equals(*formatA));
    zarn::Property* both[] = {formatA.get(), plain.get()};
    EXPECT_FALSE(formatA->createMulti(both, 2));
}

TEST(StringPropertyPolicyTest, ReadOnlyTextIgnoresEveryInput)
{
    proptest::StepRecordingHost host;
    String stored = u"Gauge 1";
    PropertyPtr property = textProperty<zarn::ReadOnlyStringPolicy, 0>(stored, &host);
    EXPECT_FALSE(property->isCellEditable());
    property->setStringValue(u"Gauge 2");
    property->setVariantValue(Variant(String(u"Gauge 3")));
    ASSERT_TRUE(proptest::readArchivedProperty(*property, "<p value=\"Gauge 4\"/>"));
    EXPECT_EQ(stored, u"Gauge 1");
    EXPECT_TRUE(host.steps.empty());
    EXPECT_EQ(property->stringValue(), u"Gauge 1");
    EXPECT_EQ(property->variantValue().toString(), u"Gauge 1");
}

TEST(StringPropertyPolicyTest, AStringMapShowsDisplayTextsAndStoresKeys)
{
    const struct {
        const char16_t* typed;
        const char16_t* key;
    } cases[] = {
        {u"Serial Number", u"vs"},
        {u"Channel Name", u"@name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(zarn::toUtf8(String(c.typed)));
        proptest::StepRecordingHost host;
        String stored = u"#";
        PropertyPtr property = textProperty(stored, &host, specialFormats());
        EXPECT_EQ(property->stringValue(), u"None");
        property->setStringValue(c.typed);
        EXPECT_EQ(stored, c.key);
    }
    // A text that is no display text, a key typed in its place included, is
    // refused with the list, and the stored key stays.
    for (const char16_t* refused : {u"vs", u"serial number", u""}) {
        SCOPED_TRACE(zarn::toUtf8(String(refused)));
        proptest::StepRecordingHost host;
        String stored = u"#";
        PropertyPtr property = textProperty(stored, &host, specialFormats());
        std::string message;
        try {
            property->setStringValue(refused);
        } catch (const zarn::PropertyError& error) {
            message = zarn::toUtf8(error.message());
        }
        EXPECT_EQ(message, "\"" + zarn::toUtf8(String(refused)) +
                               "\" is not accepted: it names none of the choices \"None\", \"Serial Number\", "
                               "\"Version Number\", \"Channel Name\".");
        EXPECT_EQ(stored, u"#");
        EXPECT_TRUE(host.steps.empty());
    }
    proptest::StepRecordingHost host;
    String stored = u"vq";  // a key of no entry
    PropertyPtr property = textProperty(stored, &host, specialFormats());
    EXPECT_EQ(property->stringValue(), u"");
    property->setVariantValue(Variant(String(u"Version Number")));
    EXPECT_EQ(stored, u"vv");
    EXPECT_EQ(property->variantValue().toString(), u"Version Number");
    EXPECT_FALSE(property->shouldSerialize());
}

TEST(StringPropertyPolicyTest, AFilePathIsStoredAsTyped)
{
    zarn::FilenamePolicy policy;
    policy.message = u"Select Animation File";
    policy.wildcard = u"Animation Files (*.gif)|*.gif";
    policy.defaultFilter = u"gif";
    policy.dialogStyle = zarn::FilenamePolicy::kOpen | zarn::FilenamePolicy::kFileMustExist;
    EXPECT_EQ(policy.dialogStyle, 17);
    proptest::StepRecordingHost host;
    String stored;
    PropertyPtr property = textProperty(stored, &host, policy);
    for (const char16_t* path : {u"anim/spin.gif", u"/home/user/Spin.GIF", u"../x.gif"}) {
        property->setStringValue(path);
        EXPECT_EQ(stored, path);
    }
    EXPECT_EQ(host.steps.size(), 3u);
}

TEST(StringPropertyPolicyTest, ADisplayTextListedTwiceGivesItsFirstKey)
{
    const zarn::StringMapPolicy<String> policy{
        0, zarn::kEditorBorderTheme, {{u"a", u"Same"}, {u"b", u"Other"}, {u"c", u"Same"}}};
    EXPECT_EQ(policy.keyOf(String(u"Same")), String(u"a"));
    EXPECT_EQ(policy.keyOf(String(u"Other")), String(u"b"));
    // Only the whole text matches.
    EXPECT_EQ(policy.keyOf(String(u"Sam")), String());
    EXPECT_EQ(policy.keyOf(String(u"Same ")), String());
}
