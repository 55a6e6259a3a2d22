/*
 * Exercises how a real-valued property takes a new value from a text, a variant or a direct
 * commitValue call, and what the owner's variable holds afterwards. Most tests lay a property over
 * a local double, reach its typed base through real() and call the policy directly. Tests that
 * count writes, refuse them or react to them build a Property2 by hand from a getter and a setter
 * lambda. The last test wraps the real policy in the undo policy, which needs a host before it
 * opens a scope or accepts a text.
 */
#include "zarn/property/PropertyBase2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "PropertyTestSupport.h"
#include "zarn/base/BadStringConversion.h"
#include "zarn/property/ShowExceptionMessage.h"
#include "zarn/property/UndoPropertyPolicy.h"

namespace {

using proptest::info;
using zarn::PropertyPtr;
using zarn::String;

using CommitRealBase = zarn::PropertyBase2<zarn::IntToType<1>, double, zarn::RealPropertyPolicy>;
using CommitUndoReal = zarn::UndoPropertyPolicy<zarn::RealPropertyPolicy>;
using CommitUndoRealBase = zarn::PropertyBase2<zarn::IntToType<1>, double, CommitUndoReal>;

// A negative count turns rounding off, as the -1 case with 2.125 shows. With emptyIsNaN an empty
// text stands for NaN instead of being ignored.
zarn::RealPropertyPolicy withDecimals(int decimals, bool emptyIsNaN = false)
{
    zarn::RealPropertyPolicy policy;
    policy.maxDecimals = decimals;
    policy.allowEmpty = emptyIsNaN;
    return policy;
}

// The policy and commit calls are made on the typed base, so the handle is cast down. A reference
// cast throws on a property of another type, which fails the test at once. The result borrows the
// object and must not be used after the property has gone.
CommitRealBase& real(const PropertyPtr& property)
{
    return dynamic_cast<CommitRealBase&>(*property);
}

TEST(PropertyCommitTest, TextsAreRoundedHalfAwayFromZeroToTheDecimals)
{
    // 2.125 and 2.5 are exact in binary and therefore true ties: 2.125 at two decimals scales to
    // 212.5 and must become 213, and -2.5 at none must become -3, not -2.
    const struct {
        int decimals;
        const char16_t* text;
        double stored;
    } cases[] = {
        {2, u"2.125", 2.13}, {2, u"-2.125", -2.13}, {0, u"2.5", 3.0},     {0, u"-2.5", -3.0},
        {0, u"-2.4", -2.0},  {-1, u"2.125", 2.125}, {1, u"0.05", 0.1},
    };
    for (const auto& c : cases) {
        // No case expects 9.0, so a text that was ignored cannot pass for one that was stored.
        double stored = 9.0;
        PropertyPtr property = proptest::over<CommitRealBase, double>(stored, info("r"), withDecimals(c.decimals));
        real(property).policy().setFromText(real(property), c.text);
        EXPECT_DOUBLE_EQ(stored, c.stored) << zarn::toUtf8(String(c.text)) << " at " << c.decimals;
    }
}

TEST(PropertyCommitTest, AnEmptyTextIsNoValueOnlyWhereThePolicySaysSo)
{
    // Only an empty text together with the flag gives NaN. A text without a number leaves 1.5 in
    // place even when the flag is set.
    const struct {
        bool emptyIsNaN;
        const char16_t* text;
        bool nan;  // else unchanged
    } cases[] = {
        {true, u"", true},
        {false, u"", false},
        {false, u"volts", false},
        {true, u"volts", false},
    };
    for (const auto& c : cases) {
        double stored = 1.5;
        PropertyPtr property = proptest::over<CommitRealBase, double>(stored, info("r"), withDecimals(2, c.emptyIsNaN));
        real(property).policy().setFromText(real(property), c.text);
        // NaN never equals itself, so this case needs isnan instead of a comparison.
        if (c.nan)
            EXPECT_TRUE(std::isnan(stored));
        else
            EXPECT_EQ(stored, 1.5) << zarn::toUtf8(String(c.text));
    }
    // NaN over NaN still applies: the owner hears of it.
    double stored = std::numeric_limits<double>::quiet_NaN();
    int writes = 0;
    auto getter = [&stored] { return stored; };
    auto setter = [&stored, &writes](const double& v) {
        stored = v;
        ++writes;
    };
    using Accessor = zarn::PropertyAccessor<decltype(getter), decltype(setter)>;
    // Both lambdas refer to locals declared above. Locals die in reverse order, so the property
    // goes before the variables it writes to.
    PropertyPtr property(new zarn::Property2<CommitRealBase, Accessor>(info("r"), withDecimals(2, true), {getter, setter}));
    real(property).policy().setFromText(real(property), u"");
    EXPECT_EQ(writes, 1);
}

TEST(PropertyCommitTest, VariantsGiveTheirNumberAndATextThatIsNoneIsRefused)
{
    // A number from a variant passes through the same two-decimal rounding as a typed text. An
    // empty text differs by route: inside a variant it stores 0, while setFromText without the
    // flag leaves the value alone.
    const struct {
        zarn::Variant value;
        double stored;
    } cases[] = {
        {zarn::Variant(true), 1.0},
        {zarn::Variant(false), 0.0},
        {zarn::Variant(-4), -4.0},
        {zarn::Variant(7u), 7.0},
        {zarn::Variant(static_cast<long long>(-5)), -5.0},
        {zarn::Variant(2.125), 2.13},
        {zarn::Variant(1.5f), 1.5},
        {zarn::Variant(u"-2.125"), -2.13},
        {zarn::Variant(u""), 0.0},
        {zarn::Variant(zarn::Variant::Bytes{'4', '.', '5'}), 4.5},
        {zarn::Variant(), 0.0},  // no number at all
    };
    for (const auto& c : cases) {
        double stored = 9.0;
        PropertyPtr property = proptest::over<CommitRealBase, double>(stored, info("r"), withDecimals(2));
        real(property).policy().setFromVariant(real(property), c.value);
        EXPECT_DOUBLE_EQ(stored, c.stored) << c.value.type();
    }
    // The same kind of text that setFromText ignores must raise an exception when it arrives
    // through setVariantValue, and the stored value must survive it.
    for (const char16_t* text : {u"none", u"x1"}) {
        double stored = 6.0;
        PropertyPtr property = proptest::over<CommitRealBase, double>(stored, info("r"), withDecimals(2));
        try {
            property->setVariantValue(zarn::Variant(text));
            FAIL() << "not refused";
        } catch (const zarn::BadStringConversion& error) {
            EXPECT_NE(zarn::toUtf8(error.message()).find("Converting: \""), std::string::npos)
                << zarn::toUtf8(error.message());
        }
        EXPECT_EQ(stored, 6.0);
    }
}

TEST(PropertyCommitTest, AReadOnlyPropertyKeepsItsValue)
{
    double stored = 1.0;
    PropertyPtr property = proptest::over<CommitRealBase, double>(stored, info("r"));
    // Read-only has to hold on all three ways in. The text and variant calls drop the value
    // without throwing, and commitValue reports it by returning false.
    real(property).setReadOnly(true);
    real(property).policy().setFromText(real(property), u"2");
    real(property).policy().setFromVariant(real(property), zarn::Variant(3));
    EXPECT_FALSE(real(property).commitValue(4.0));
    EXPECT_EQ(stored, 1.0);
    EXPECT_FALSE(property->isEditable());
}

TEST(PropertyCommitTest, CommitWritesWithoutComparingAndReportsAFailedSetter)
{
    double stored = 1.0;
    bool refuse = false;
    int writes = 0;
    auto getter = [&stored] { return stored; };
    // The throw comes before both assignments, so a refused write changes neither stored nor the
    // count.
    auto setter = [&](const double& v) {
        if (refuse)
            throw std::runtime_error("The value is out of range.");
        stored = v;
        ++writes;
    };
    using Accessor = zarn::PropertyAccessor<decltype(getter), decltype(setter)>;
    PropertyPtr property(new zarn::Property2<CommitRealBase, Accessor>(info("r"), {}, {getter, setter}));
    auto& typed = real(property);
    std::vector<double> shown;
    typed.valueChanged.connect(&typed, [&shown](double v) { shown.push_back(v); });
    std::vector<std::string> reported;
    // The handler writes into a local vector. The previous handler must be put back before the
    // test returns, or a later report would reach a vector that no longer exists.
    auto previous = zarn::setExceptionMessageHandler([&](const String& text) { reported.push_back(zarn::toUtf8(text)); });

    // Set by hand so that the effect of each commit can be seen: a successful one clears the flag,
    // a failed one leaves it set.
    typed.setPending(true);
    EXPECT_TRUE(typed.commitValue(1.0));  // equal, still written
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(typed.pending());
    EXPECT_EQ(shown, std::vector<double>{1.0});

    refuse = true;
    typed.setPending(true);
    EXPECT_FALSE(typed.commitValue(5.0));
    EXPECT_EQ(stored, 1.0);
    EXPECT_TRUE(typed.pending());
    EXPECT_EQ(reported, std::vector<std::string>{"The value is out of range."});
    EXPECT_EQ(shown, (std::vector<double>{1.0, 1.0}));  // the editor shows what the owner kept
    zarn::setExceptionMessageHandler(previous);
}

TEST(PropertyCommitTest, APropertyThatDiesInItsOwnWriteIsNotTouchedAgain)
{
    double stored = 1.0;
    // Declared ahead of the setter, which captures the handle and resets it. That destroys the
    // property while its own commitValue is still running, so nothing after the write may touch a
    // member.
    PropertyPtr property;
    auto getter = [&stored] { return stored; };
    auto setter = [&](const double& v) {
        stored = v;
        property.reset();
    };
    using Accessor = zarn::PropertyAccessor<decltype(getter), decltype(setter)>;
    property = PropertyPtr(new zarn::Property2<CommitRealBase, Accessor>(info("r"), {}, {getter, setter}));
    // Does not keep the property alive and turns empty when it is destroyed, which proves that the
    // object really died inside the write.
    zarn::GuardedPtr<zarn::Property> watch(property.get());
    EXPECT_TRUE(real(property).commitValue(2.0));
    EXPECT_EQ(stored, 2.0);
    EXPECT_FALSE(watch);
}

TEST(PropertyCommitTest, TheUndoScopeNeedsADocument)
{
    proptest::StepRecordingHost host;
    double stored = 1.0;
    PropertyPtr property =
        proptest::over<CommitUndoRealBase, double>(stored, info("r"), CommitUndoReal(withDecimals(2), &host));
    auto& typed = dynamic_cast<CommitUndoRealBase&>(*property);
    {
        // The inner block ends the scope before the recorded steps are read.
        const auto scope = typed.policy().openUndoScope(typed);
        typed.commitValue(2.5);
    }
    EXPECT_EQ(host.steps, std::vector<std::string>{"Set r to 2.5"});

    // Shares the variable of the first property, which now holds 2.5, but has a null host.
    PropertyPtr orphan = proptest::over<CommitUndoRealBase, double>(stored, info("r"), CommitUndoReal(withDecimals(2), nullptr));
    auto& lost = dynamic_cast<CommitUndoRealBase&>(*orphan);
    try {
        lost.policy().openUndoScope(lost);
        FAIL() << "opened without a document";
    } catch (const zarn::InternalException& error) {
        EXPECT_EQ(error.message(), u"No setup object for undo scope.");
    }
    EXPECT_THROW(lost.policy().checkUndoScope(), zarn::InternalException);
    // The exception must come before the write: stored is still 2.5 afterwards, not 3.
    EXPECT_THROW(lost.policy().setFromText(lost, u"3"), zarn::InternalException);
    EXPECT_EQ(stored, 2.5);
}

} // namespace
