/*
 * Checks how an enumeration property turns names and numbers into a stored value by way of the
 * name table of its type. The tests that set or read a property keep the value in a local
 * variable, wrap it through enumProperty and drive it by text, by variant or through an archive.
 * An edit by text or variant has to match a table entry or it throws, and a recording host counts
 * the undo steps that edits leave. Reading an archive is lenient instead: an unknown name gives
 * the table's default.
 */
#include "zarn/property/EnumPolicy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../property/PropertyTestSupport.h"
#include "zarn/domain/EnumNameTables.h"
#include "zarn/property/PropertyError.h"
#include "zarn/property/UndoPropertyPolicy.h"
#include "zarn/testing/ScopedLanguage.h"

namespace {

using proptest::info;
using proptest::over;
using zarn::EnumPolicy;
using zarn::PropertyPtr;
using zarn::String;
using zarn::Variant;

// The property type under test: a value of type E whose edits pass through the undo policy wrapped
// round EnumPolicy, so a test can see both the check of a value and the step it leaves.
template <typename E>
using EnumBase = zarn::PropertyBase2<zarn::IntToType<1>, E, zarn::UndoPropertyPolicy<EnumPolicy>>;

// Builds a property that writes to the caller's own variable, so a test reads the result straight
// from stored. Declare stored and host before the property, so that they outlive it. The
// defaultValue goes to the policy, apart from the default that the name table has.
template <typename E>
PropertyPtr enumProperty(E& stored, zarn::PropertyUndoHost* host, int32_t defaultValue = 0)
{
    return over<EnumBase<E>, E>(stored, info("direction"),
                                zarn::UndoPropertyPolicy<EnumPolicy>(EnumPolicy(1, zarn::kEditorBorderTheme, defaultValue), host));
}

// Collects the names in the order in which byName yields them. Nothing is sorted here, so a
// comparison with the result tests the table's own order.
template <typename E>
std::vector<std::string> comboOrder()
{
    std::vector<std::string> names;
    for (const auto& [name, value] : zarn::EnumNameMap<E>::instance().byName())
        names.push_back(zarn::toUtf8(name));
    return names;
}

} // namespace

// Only a real change leaves an undo step: "rotate cw" takes Right to 6 with one step, while "down"
// typed over Down keeps 3 and leaves none.
TEST(EnumPolicyTest, NamesMatchInAnyCase)
{
    const struct {
        zarn::GaugeDirection before;
        const char16_t* typed;
        int after;
        size_t steps;
    } cases[] = {
        {zarn::GaugeDirection::Right, u"rotate cw", 6, 1},
        {zarn::GaugeDirection::Up, u"ROTATE 180", 8, 1},
        {zarn::GaugeDirection::Down, u"down", 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(zarn::toUtf8(String(c.typed)));
        // Host and value are made anew for each row, so the count covers this one edit.
        proptest::StepRecordingHost host;
        zarn::GaugeDirection stored = c.before;
        PropertyPtr property = enumProperty(stored, &host);
        property->setStringValue(c.typed);
        EXPECT_EQ(static_cast<int>(stored), c.after);
        EXPECT_EQ(host.steps.size(), c.steps);
    }
}

// A typed name or a number that the table lacks is refused with the names
// the table offers; nothing is written, not the table's default either.
TEST(EnumPolicyTest, WhatNamesNoEntryIsRefusedWithTheChoices)
{
    // The message lists the choices in the table's order, where digits come before letters: Rotate
    // 180, Rotate CCW, Rotate CW.
    const std::string directions = "\"Down\", \"Flip X\", \"Flip Y\", \"Left\", \"Right\", \"Rotate 180\", "
                                   "\"Rotate CCW\", \"Rotate CW\", \"Up\"";
    const struct {
        Variant given;
        std::string message;
    } cases[] = {
        {Variant(String(u"Rotate")), "\"Rotate\" is not accepted: it names none of the choices " + directions + "."},
        {Variant(String(u"")), "\"\" is not accepted: it names none of the choices " + directions + "."},
        {Variant(String(u"12")), "\"12\" is not accepted: it names none of the choices " + directions + "."},
        {Variant(12), "\"12\" is not accepted: it names none of the choices " + directions + "."},
        {Variant(-1), "\"-1\" is not accepted: it names none of the choices " + directions + "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(zarn::toUtf8(c.given.toString()));
        proptest::StepRecordingHost host;
        zarn::GaugeDirection stored = zarn::GaugeDirection::Up;
        PropertyPtr property = enumProperty(stored, &host);
        // Stays empty if nothing is thrown, so a value that is accepted by mistake fails the
        // comparison of messages too.
        std::string message;
        try {
            // Text takes the path of a typed edit, a number that of a variant. The text 12 and the
            // number 12 have to end in the same message.
            if (c.given.type() == Variant::TypeString)
                property->setStringValue(c.given.toString());
            else
                property->setVariantValue(c.given);
        } catch (const zarn::PropertyError& error) {
            message = zarn::toUtf8(error.message());
        }
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(stored, zarn::GaugeDirection::Up);
        EXPECT_TRUE(host.steps.empty());
    }
}

// Archives keep the table's rule: a name written under another language or
// version reads as the table's default.
TEST(EnumPolicyTest, AnArchivedNameTheTableLacksReadsAsTheDefault)
{
    proptest::StepRecordingHost host;
    zarn::GaugeDirection stored = zarn::GaugeDirection::Up;
    PropertyPtr property = enumProperty(stored, &host);
    // Both rows share one stored value. It is RotateCW when "Drehen" is read, so ending at Right
    // shows that the default was written and the old value not merely kept.
    for (const auto& [text, after] : {std::pair{"Rotate CW", zarn::GaugeDirection::RotateCW},
                                      std::pair{"Drehen", zarn::GaugeDirection::Right}}) {
        SCOPED_TRACE(text);
        auto doc = proptest::reader(std::string("<direction value=\"") + text + "\"/>");
        // The property reads from the element that is open, so the scope is entered before
        // serialize. It is declared after doc and therefore closes before doc is destroyed.
        zarn::ArchiveElementScope scope(*doc, L"direction");
        ASSERT_TRUE(scope);
        property->serialize(*doc);
        EXPECT_EQ(stored, after);
    }
}

TEST(EnumPolicyTest, TextsAreTheTablesNamesAndVariantsAreTexts)
{
    proptest::StepRecordingHost host;
    zarn::GaugeDirection stored = zarn::GaugeDirection::RotateCCW;
    PropertyPtr property = enumProperty(stored, &host);
    EXPECT_EQ(property->stringValue(), u"Rotate CCW");
    // The variant carries the name and not the number, so it can be shown or handed to
    // setVariantValue as it is.
    const Variant variant = property->variantValue();
    EXPECT_EQ(variant.type(), Variant::TypeString);
    EXPECT_EQ(variant.toString(), u"Rotate CCW");

    // A value the table lacks shows as nothing.
    zarn::ShapeGaugeShape shape = static_cast<zarn::ShapeGaugeShape>(0);
    PropertyPtr shapeProperty = enumProperty(shape, &host);
    EXPECT_EQ(shapeProperty->stringValue(), u"");
    // A refused name leaves even a value outside the table as it was; the property does not move
    // it to a valid entry.
    EXPECT_THROW(shapeProperty->setStringValue(u"Triangle"), zarn::PropertyError);
    EXPECT_EQ(static_cast<int>(shape), 0);
}

// One entry point takes both forms: text is matched by name, here in lower case, and 3 is matched
// by value and gives Down. Each of the two changes leaves its own step.
TEST(EnumPolicyTest, VariantsTakeNamesAndNumbersOfTheTable)
{
    proptest::StepRecordingHost host;
    zarn::GaugeDirection stored = zarn::GaugeDirection::Right;
    PropertyPtr property = enumProperty(stored, &host);
    property->setVariantValue(Variant(String(u"flip x")));
    EXPECT_EQ(stored, zarn::GaugeDirection::FlipX);
    property->setVariantValue(Variant(3));
    EXPECT_EQ(stored, zarn::GaugeDirection::Down);
    EXPECT_EQ(host.steps.size(), 2u);
}

TEST(EnumPolicyTest, ANumberTheTableLacksIsRefusedAndTheValueKept)
{
    proptest::StepRecordingHost host;
    zarn::GaugeDirection stored = zarn::GaugeDirection::Up;
    PropertyPtr property = enumProperty(stored, &host);
    // The last number is 2 to the power of 32. Cut down to 32 bits it would be 0, so the check has
    // to see the full width before any narrowing.
    for (const Variant& refused : {Variant(12), Variant(-1), Variant(static_cast<int64_t>(1) << 32)}) {
        SCOPED_TRACE(zarn::toUtf8(refused.toString()));
        EXPECT_THROW(property->setVariantValue(refused), zarn::PropertyError);
        EXPECT_EQ(stored, zarn::GaugeDirection::Up);
    }
    // A one-byte enumeration does not wrap 256 round to 0.
    zarn::Direction direction = zarn::Direction::Up;
    PropertyPtr narrow = enumProperty(direction, &host);
    EXPECT_THROW(narrow->setVariantValue(Variant(256)), zarn::PropertyError);
    EXPECT_EQ(direction, zarn::Direction::Up);
    // A table without 0 refuses it too.
    zarn::ShapeGaugeShape shape = zarn::ShapeGaugeShape::Ellipse;
    PropertyPtr shapeProperty = enumProperty(shape, &host);
    EXPECT_THROW(shapeProperty->setVariantValue(Variant(0)), zarn::PropertyError);
    EXPECT_EQ(shape, zarn::ShapeGaugeShape::Ellipse);
    // One host serves all three properties, so this covers the five refusals above.
    EXPECT_TRUE(host.steps.empty());
}

TEST(EnumPolicyTest, TheDefaultIsThePolicysNotTheTables)
{
    proptest::StepRecordingHost host;
    // The thickness table's default is Thick; the property's is Thin (0).
    zarn::ShapeGaugeThickness thickness = zarn::ShapeGaugeThickness::Thin;
    // The 0 handed over here is what isDefault compares with. Were it the table's default, Thin
    // would not count as default, and Thick would after the edit below.
    PropertyPtr property = enumProperty(thickness, &host, 0);
    EXPECT_TRUE(property->isDefault());
    property->setStringValue(u"thick");
    EXPECT_EQ(thickness, zarn::ShapeGaugeThickness::Thick);
    EXPECT_FALSE(property->isDefault());
}

// Pins the order of the names for each enumeration listed. Where one name begins another, the
// shorter comes first, as "Square" before "Square Block" and "<" before "<=".
TEST(EnumPolicyTest, EditorsListTheNamesAlphabeticallyIgnoringCase)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(comboOrder<zarn::GaugeDirection>(),
              (V{"Down", "Flip X", "Flip Y", "Left", "Right", "Rotate 180", "Rotate CCW", "Rotate CW", "Up"}));
    EXPECT_EQ(comboOrder<zarn::GaugeJustify>(), (V{"Centre", "Left", "Right"}));
    EXPECT_EQ(comboOrder<zarn::ShapeGaugeShape>(), (V{"Ellipse", "Rectangle", "Rounded Rectangle"}));
    EXPECT_EQ(comboOrder<zarn::ShapeGaugeThickness>(), (V{"Thick", "Thin"}));
    EXPECT_EQ(comboOrder<zarn::Direction>(), (V{"Down", "Left", "Right", "Up"}));
    EXPECT_EQ(comboOrder<zarn::FourWayPosition>(), (V{"Pos 0 Bottom", "Pos 0 Left", "Pos 0 Right", "Pos 0 Top"}));
    EXPECT_EQ(comboOrder<zarn::CrossHairType>(), (V{"Circle", "Corners", "Diamond", "Open Plus", "Plus", "Round Block",
                                                    "Square", "Square Block", "Target", "Times"}));
    EXPECT_EQ(comboOrder<zarn::FilterResetTrigger>(),
              (V{"Any Edge", "Falling Edge", "Level: OFF", "Level: ON", "Rising Edge"}));
    EXPECT_EQ(comboOrder<zarn::EID_cid_enum>(), (V{"<", "<=", "<>", "=", ">", ">="}));
    EXPECT_EQ(comboOrder<zarn::ValueColourMode>(), (V{"Direct", "Limit", "Logic", "Normal"}));
}

TEST(EnumPolicyTest, TheArchiveHoldsTheNameAndReadsItBackInAnyCase)
{
    proptest::StepRecordingHost host;
    zarn::CrossHairType stored = zarn::CrossHairType::OpenPlus;
    PropertyPtr property = enumProperty(stored, &host);
    const std::string text = proptest::archivedProperty(*property);
    EXPECT_NE(text.find("value=\"Open Plus\""), std::string::npos) << text;
    // Moves the value away first, so that finding OpenPlus again can only come from the read.
    stored = zarn::CrossHairType::Square;
    ASSERT_TRUE(proptest::readArchivedProperty(*property, "<p value=\"OPEN PLUS\"/>"));
    EXPECT_EQ(stored, zarn::CrossHairType::OpenPlus);
}

// The archive text does not depend on the language: a value written under German texts is read
// back under French ones, since "Level: ON" is stored untranslated.
TEST(EnumPolicyTest, ResetTriggerNamesAreWrittenAsTheyAreAndReadUnderAnyLanguage)
{
    proptest::StepRecordingHost host;
    zarn::FilterResetTrigger stored = zarn::FilterResetTrigger::LevelOn;
    PropertyPtr property = enumProperty(stored, &host);
    std::string written;
    {
        // The block ends this language before the next one is set up, so the two never overlap.
        const zarn::test::ScopedLanguage german(zarn::test::ScopedLanguage::Texts{{u"Level: ON", u"Pegel: EIN"}, {u"Any Edge", u"Jede Flanke"}});
        EXPECT_EQ(property->stringValue(), u"Level: ON");
        written = proptest::archivedProperty(*property);
        // What the interface shows is taken as well, as older files hold it.
        property->setStringValue(u"jede flanke");
        EXPECT_EQ(stored, zarn::FilterResetTrigger::AnyEdge);
    }
    EXPECT_NE(written.find("value=\"Level: ON\""), std::string::npos) << written;
    {
        const zarn::test::ScopedLanguage french(zarn::test::ScopedLanguage::Texts{{u"Level: ON", u"Niveau : ACTIF"}});
        // The value is AnyEdge by now, from the German edit, so LevelOn has to come from the
        // archive text.
        ASSERT_TRUE(proptest::readArchivedProperty(*property, written));
        EXPECT_EQ(stored, zarn::FilterResetTrigger::LevelOn);
        EXPECT_EQ(zarn::EnumNameMap<zarn::FilterResetTrigger>::instance().textOf(stored), u"Level: ON");
    }
}
