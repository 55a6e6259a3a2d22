#include "zarn/domain/DomainPolicies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../property/PropertyTestSupport.h"
#include "zarn/base/Exception.h"
#include "zarn/property/PropertyError.h"
#include "zarn/property/UndoPropertyPolicy.h"

namespace {

using proptest::info;
using proptest::over;
using zarn::CanId;
using zarn::PropertyPtr;
using zarn::Rgba;
using zarn::String;
using zarn::Variant;
using zarn::units::UnitID;

constexpr CanId kExtended = zarn::kCanIdExtended;

// Counts the undo steps the properties open.
class DomainPoliciesStepHost : public zarn::PropertyUndoHost {
public:
    void openPropertyUndoScope(const String&) override { ++opened; }
    void closePropertyUndoScope(const String& name) override { names.push_back(zarn::toUtf8(name)); }
    int opened = 0;
    std::vector<std::string> names;
};

template <typename T, typename Policy>
using DomainUndoBase = zarn::PropertyBase2<zarn::IntToType<1>, T, zarn::UndoPropertyPolicy<Policy>>;

template <typename T, typename Policy>
PropertyPtr domainUndoable(T& stored, DomainPoliciesStepHost& host, const char* key, Policy policy = {})
{
    return over<DomainUndoBase<T, Policy>, T>(stored, info(key), zarn::UndoPropertyPolicy<Policy>(policy, &host));
}

// --- CAN identifiers ---

TEST(DomainPoliciesTest, CanIdTextsShowTheFormOfTheIdentifier)
{
    const struct {
        CanId id;
        const char16_t* text;
    } cases[] = {
        {0x7FF, u"#7FF"},
        {0x5, u"#005"},
        {0x0, u"#000"},
        {0x1ABCDEF | kExtended, u"#01ABCDEF"},
        {0x800 | kExtended, u"#00000800"},
        {0x1FFFFFFF | kExtended, u"#1FFFFFFF"},
    };
    for (const auto& c : cases) {
        CanId stored = c.id;
        DomainPoliciesStepHost host;
        PropertyPtr property = domainUndoable<CanId, zarn::CanIdPropertyPolicy>(stored, host, "can_id");
        EXPECT_EQ(property->stringValue(), c.text);
        const Variant variant = property->variantValue();
        EXPECT_EQ(variant.type(), Variant::TypeHex);
        EXPECT_EQ(variant.toUInt(), c.id);
    }
}

TEST(DomainPoliciesTest, CanIdTextsAreReadInTheirForm)
{
    const struct {
        const char16_t* text;
        CanId id;
    } cases[] = {
        {u"#7FF", 0x7FF},
        {u"#7ff", 0x7FF},
        {u" #123 ", 0x123},
        {u"#0800", 0x800 | kExtended},  // four characters after the mark: extended
        {u"#1FFFFFFF", 0x1FFFFFFF | kExtended},
        {u"#01ABCDEF", 0x1ABCDEF | kExtended},
    };
    for (const auto& c : cases) {
        CanId stored = 0x42;
        DomainPoliciesStepHost host;
        PropertyPtr property = domainUndoable<CanId, zarn::CanIdPropertyPolicy>(stored, host, "can_id");
        property->setStringValue(c.text);
        EXPECT_EQ(stored, c.id) << zarn::toUtf8(String(c.text));
        EXPECT_EQ(host.opened, 1);
    }
}

TEST(DomainPoliciesTest, BadCanIdTextsAreRefusedAndTheIdentifierKept)
{
    // Neither read as identifier 0 nor masked into another identifier.
    const char16_t* const texts[] = {u"7FF", u"#", u"", u"#800", u"#3FFFFFFF", u"#xyz", u"#7FG", u"#-1", u"#0x7"};
    for (const char16_t* text : texts) {
        CanId stored = 0x123;
        DomainPoliciesStepHost host;
        PropertyPtr property = domainUndoable<CanId, zarn::CanIdPropertyPolicy>(stored, host, "can_id");
        EXPECT_THROW(property->setStringValue(text), zarn::PropertyError) << zarn::toUtf8(String(text));
        EXPECT_EQ(stored, 0x123u) << zarn::toUtf8(String(text));
        EXPECT_EQ(host.opened, 0) << zarn::toUtf8(String(text));
    }
}

TEST(DomainPoliciesTest, CanIdVariantsGiveTheWordOrAreRefused)
{
    const struct {
        Variant value;
        CanId id;
    } taken[] = {
        {Variant::hex(0x123), 0x123},
        {Variant(0x20000800u), 0x800 | kExtended},
        {Variant(2047.9), 0x7FF},
        {Variant(u"0x7FF"), 0x7FF},
        {Variant(u"0b101"), 0x5},
        {Variant(u"536872960"), 0x800 | kExtended},
        {Variant(12), 12},
    };
    for (const auto& c : taken) {
        CanId stored = 0x1;
        DomainPoliciesStepHost host;
        PropertyPtr property = domainUndoable<CanId, zarn::CanIdPropertyPolicy>(stored, host, "can_id");
        property->setVariantValue(c.value);
        EXPECT_EQ(stored, c.id) << zarn::toUtf8(c.value.toString());
    }

    const Variant refused[] = {
        Variant(),           Variant(u""),       Variant(u"#7FF"),  Variant(u"abc"),
        Variant(0x800u),     Variant(-1.0),      Variant(-5),       Variant(0xFFFFFFFFu),
        Variant::hex(0x40000000), Variant(1e12), Variant(u"0x100000000"),
    };
    for (const Variant& value : refused) {
        CanId stored = 0x1;
        DomainPoliciesStepHost host;
        PropertyPtr property = domainUndoable<CanId, zarn::CanIdPropertyPolicy>(stored, host, "can_id");
        EXPECT_THROW(property->setVariantValue(value), zarn::PropertyError) << zarn::toUtf8(value.toString());
        EXPECT_EQ(stored, 0x1u);
        EXPECT_EQ(host.opened, 0);
    }
}

// --- units ---

TEST(DomainPoliciesTest, UnitsTravelAsTheirTextForm)
{
    const struct {
        const char16_t* text;
        const char16_t* prefix;
        const char16_t* main;
        const char16_t* suffix;
    } cases[] = {
        {u"speed:kph", u"speed", u"kph", u""},
        {u"rpm", u"", u"rpm", u""},
        {u"temperature:C:raw", u"temperature", u"C", u"raw"},
        {u"", u"", u"", u""},
    };
    for (const auto& c : cases) {
        UnitID stored(String(u"unit"), String(u"old"));
        DomainPoliciesStepHost host;
        PropertyPtr property = domainUndoable<UnitID, zarn::UnitsPropertyPolicy>(stored, host, "units");
        property->setStringValue(c.text);
        EXPECT_EQ(stored.prefix, c.prefix);
        EXPECT_EQ(stored.mainPart, c.main);
        EXPECT_EQ(stored.suffix, c.suffix);
        EXPECT_EQ(property->stringValue(), c.text);
        EXPECT_EQ(property->variantValue().type(), Variant::TypeString);
        EXPECT_EQ(property->variantValue().toString(), c.text);

        // The same unit again is no change and no undo step.
        property->setVariantValue(Variant(c.text));
        EXPECT_EQ(host.opened, 1);
    }
}

// --- gauge fonts ---

TEST(DomainPoliciesTest, GaugeFontsRefuseTextAndVariants)
{
    zarn::GaugeFont stored(String(u"Arial"), 12);
    DomainPoliciesStepHost host;
    PropertyPtr property = domainUndoable<zarn::GaugeFont, zarn::GaugeFontPropertyPolicy>(stored, host, "font");
    EXPECT_EQ(property->stringValue(), u"Arial,12");

    EXPECT_THROW(property->setStringValue(u"Verdana,10"), zarn::InternalException);
    try {
        property->variantValue();
        ADD_FAILURE() << "a font gave a variant";
    } catch (const zarn::PropertyError& error) {
        EXPECT_EQ(error.message(), u"Gauge Font: Property not convertable to variant");
    }
    try {
        property->setVariantValue(Variant(u"Verdana,10"));
        ADD_FAILURE() << "a font took a variant";
    } catch (const zarn::PropertyError& error) {
        EXPECT_EQ(error.message(), u"Gauge Font: Property not convertable from variant");
    }
    EXPECT_EQ(stored, zarn::GaugeFont(String(u"Arial"), 12));
    EXPECT_EQ(host.opened, 0);
}

TEST(DomainPoliciesTest, GaugeFontsAreArchivedInTheirOwnForm)
{
    zarn::GaugeFont stored(String(u"Arial"), 12);
    stored.style = zarn::GaugeFont::kBold;
    DomainPoliciesStepHost host;
    PropertyPtr property = domainUndoable<zarn::GaugeFont, zarn::GaugeFontPropertyPolicy>(stored, host, "font");

    zarn::ArchiveXmlDoc writer(zarn::archiveflags::kWrite);
    {
        zarn::ArchiveElementScope scope(writer, L"font");
        property->serialize(writer);
    }
    const std::string text = proptest::documentText(writer);
    EXPECT_NE(text.find("<name>Arial</name>"), std::string::npos) << text;
    EXPECT_NE(text.find("<bold>"), std::string::npos) << text;

    zarn::GaugeFont read(String(u"Courier"), 8);
    PropertyPtr target = domainUndoable<zarn::GaugeFont, zarn::GaugeFontPropertyPolicy>(read, host, "font");
    auto reader = proptest::reader(text);
    {
        zarn::ArchiveElementScope scope(*reader, L"font");
        ASSERT_TRUE(scope);
        target->serialize(*reader);
    }
    EXPECT_EQ(read, stored);

    // An element without a font leaves the property alone.
    auto empty = proptest::reader("<font/>");
    {
        zarn::ArchiveElementScope scope(*empty, L"font");
        ASSERT_TRUE(scope);
        target->serialize(*empty);
    }
    EXPECT_EQ(read, stored);
}

// --- colours ---

TEST(DomainPoliciesTest, ColoursShowAlphaOnlyWhenNotOpaque)
{
    const struct {
        Rgba colour;
        const char16_t* text;
    } cases[] = {
        {{0xFF, 0x00, 0x00, 0xFF}, u"#FF0000"},
        {{0x12, 0xAB, 0xCD, 0xFF}, u"#12ABCD"},
        {{0x12, 0x34, 0x56, 0x78}, u"#78123456"},
    };
    for (const auto& c : cases) {
        Rgba stored = c.colour;
        DomainPoliciesStepHost host;
        PropertyPtr property = domainUndoable<Rgba, zarn::ColourPropertyPolicy>(stored, host, "colour");
        EXPECT_EQ(property->stringValue(), c.text);
        EXPECT_EQ(property->variantValue().toString(), c.text);

        // What it shows it reads back as the same four bytes: no change.
        property->setStringValue(c.text);
        property->setVariantValue(property->variantValue());
        EXPECT_EQ(stored, c.colour);
        EXPECT_EQ(host.opened, 0);
    }
}

TEST(DomainPoliciesTest, ColourTextsWithoutAlphaAreOpaqueAndOtherTextIsRefused)
{
    const struct {
        const char16_t* text;
        bool taken;
        Rgba colour;
    } cases[] = {
        {u"#00ff80", true, {0x00, 0xFF, 0x80, 0xFF}},
        {u"10, 20, 30", true, {10, 20, 30, 0xFF}},
        {u"#80102030", true, {0x10, 0x20, 0x30, 0x80}},
        // Only the listed forms: the colour stays and the text is refused.
        {u"nonsense", false, {1, 2, 3, 4}},
        {u"", false, {1, 2, 3, 4}},
        {u"#12", false, {1, 2, 3, 4}},
        {u"#FF0000zz", false, {1, 2, 3, 4}},
        {u"#FF00000", false, {1, 2, 3, 4}},
        {u"#FF000000FF", false, {1, 2, 3, 4}},
        {u"1, 2, 3, 4, 5", false, {1, 2, 3, 4}},
        {u"256, 0, 0", false, {1, 2, 3, 4}},
        {u"300, 0, 0", false, {1, 2, 3, 4}},
        {u"9, 9, -1", false, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(zarn::toUtf8(String(c.text)));
        Rgba stored{1, 2, 3, 4};
        DomainPoliciesStepHost host;
        PropertyPtr property = domainUndoable<Rgba, zarn::ColourPropertyPolicy>(stored, host, "colour");
        if (c.taken) {
            property->setStringValue(c.text);
        } else {
            try {
                property->setStringValue(c.text);
                ADD_FAILURE() << "taken";
            } catch (const zarn::PropertyError& error) {
                EXPECT_EQ(error.message().find(u"\"" + String(c.text) + u"\" is not a colour: "), 0u);
            }
        }
        EXPECT_EQ(stored, c.colour);
        // A colour variant carries its alpha in front.
        Rgba fromVariant{1, 2, 3, 4};
        PropertyPtr other = domainUndoable<Rgba, zarn::ColourPropertyPolicy>(fromVariant, host, "colour");
        if (c.taken)
            other->setVariantValue(Variant(c.text));
        else
            EXPECT_THROW(other->setVariantValue(Variant(c.text)), zarn::PropertyError);
        EXPECT_EQ(fromVariant, c.colour);
    }
    Rgba stored{1, 2, 3, 4};
    DomainPoliciesStepHost host;
    PropertyPtr property = domainUndoable<Rgba, zarn::ColourPropertyPolicy>(stored, host, "colour");
    property->setVariantValue(Variant::colour(0x11, 0x22, 0x33));
    EXPECT_EQ(stored, (Rgba{0x11, 0x22, 0x33, 0xFF}));
}

TEST(DomainPoliciesTest, InlineColoursAreTheElementsOwnText)
{
    for (const bool inlineForm : {true, false}) {
        Rgba stored{0x11, 0x22, 0x33, 0xFF};
        DomainPoliciesStepHost host;
        zarn::ColourPropertyPolicy policy;
        policy.archiveInline = inlineForm;
        PropertyPtr property = domainUndoable<Rgba>(stored, host, "colour", policy);

        zarn::ArchiveXmlDoc writer(zarn::archiveflags::kWrite);
        {
            zarn::ArchiveElementScope scope(writer, L"colour");
            property->serialize(writer);
        }
        const std::string text = proptest::documentText(writer);
        EXPECT_NE(text.find(inlineForm ? ">#112233</colour>" : "value=\"#112233\""), std::string::npos) << text;

        Rgba read{0, 0, 0, 0};
        PropertyPtr target = domainUndoable<Rgba>(read, host, "colour", policy);
        auto reader = proptest::reader(text);
        {
            zarn::ArchiveElementScope scope(*reader, L"colour");
            ASSERT_TRUE(scope);
            target->serialize(*reader);
        }
        EXPECT_EQ(read, stored) << text;
    }
    // An inline colour still reads a file that carries a "value".
    for (const char* text : {"<colour value=\"#445566\"/>", "<colour><value>#445566</value></colour>"}) {
        Rgba read{0, 0, 0, 0};
        DomainPoliciesStepHost host;
        zarn::ColourPropertyPolicy policy;
        policy.archiveInline = true;
        PropertyPtr target = domainUndoable<Rgba>(read, host, "colour", policy);
        auto reader = proptest::reader(text);
        {
            zarn::ArchiveElementScope scope(*reader, L"colour");
            ASSERT_TRUE(scope);
            target->serialize(*reader);
        }
        EXPECT_EQ(read, (Rgba{0x44, 0x55, 0x66, 0xFF})) << text;
    }
}

} // namespace
