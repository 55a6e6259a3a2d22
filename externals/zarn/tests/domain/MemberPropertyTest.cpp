/*
 * Exercises properties that read and write an owner object through a getter and a setter member
 * function. Small gauge classes act as owners, and tests change them by text, variant or typed
 * call, then read the result from the object itself. Where a Properties set builds the property, a
 * recording host also collects the undo step texts; makeMemberProperty builds one without that
 * wrapping. Other tests end the owner's life or expire the property first, and check which calls
 * then throw and which do nothing.
 */
#include "zarn/property/MemberProperty.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../property/PropertyTestSupport.h"
#include "zarn/base/Exception.h"
#include "zarn/domain/EnumNameTables.h"
#include "zarn/property/Properties.h"
#include "zarn/property/PropertyPolicies.h"

namespace {

using proptest::info;
using zarn::PropertyPtr;
using zarn::String;

// A part that comes before the guarded base, so that its members sit at an
// offset inside the owner.
struct MemberPropertyLabelPart {
    virtual ~MemberPropertyLabelPart() = default;
    const String& caption() const { return caption_; }
    void setCaption(const String& caption) { caption_ = caption; }
    String caption_ = u"Speed";
};

// The guard is the second base, so the label part and the guarded part lie at different addresses
// in one object. A member pointer of the label part works only if the owner is converted to that
// base properly.
class MemberPropertyGauge : public MemberPropertyLabelPart, public zarn::GuardedObject {
public:
    double limit() const { return limit_; }
    // Virtual, so that a property built from a pointer to this setter still ends in the override
    // of the object's real class.
    virtual void setLimit(double limit) { limit_ = limit; }
    zarn::GaugeJustify justify() const { return justify_; }
    void setJustify(zarn::GaugeJustify justify) { justify_ = justify; }
    // Returns by value and has no setter to pair with, which makes it the member for the read-only
    // test.
    String kind() const { return u"Bar"; }

    double limit_ = 1.0;
    zarn::GaugeJustify justify_ = zarn::GaugeJustify::Left;
};

class MemberPropertyBarGauge : public MemberPropertyGauge {
public:
    // The bar keeps its limit within its scale.
    void setLimit(double limit) override { MemberPropertyGauge::setLimit(limit > 100.0 ? 100.0 : limit); }
    int segments() const { return segments_; }
    void setSegments(int segments) { segments_ = segments; }
    int segments_ = 4;
};

// A part held by value, without a guard of its own.
struct MemberPropertyBackground {
    bool tiled() const { return tiled_; }
    void setTiled(bool tiled) { tiled_ = tiled; }
    bool tiled_ = false;
};

// Gives null unless the property's class derives from exactly this P, so a successful cast also
// proves the flag, value type and policy named in P. The PropertyPtr keeps the ownership.
template <typename P>
auto* typedAs(const PropertyPtr& property)
{
    return dynamic_cast<P*>(property.get());
}

} // namespace

TEST(MemberPropertyTest, BaseClassMembersReachTheRightPartAndVirtualSettersTheOverride)
{
    proptest::StepRecordingHost host;
    zarn::Properties set(&host);
    MemberPropertyBarGauge gauge;
    PropertyPtr caption = set.addMemberProperty(gauge, &MemberPropertyLabelPart::caption,
                                                &MemberPropertyLabelPart::setCaption, zarn::StringPropertyPolicy{},
                                                info("caption"));
    // These pointers name the plain gauge while the owner is a bar gauge. Calling a virtual
    // function through a member pointer still dispatches on the object, so the bar's override
    // runs.
    PropertyPtr limit = set.addMemberProperty(gauge, &MemberPropertyGauge::limit, &MemberPropertyGauge::setLimit,
                                              zarn::RealPropertyPolicy{}, info("limit"));
    PropertyPtr segments = set.addMemberProperty(gauge, &MemberPropertyBarGauge::segments,
                                                 &MemberPropertyBarGauge::setSegments, zarn::SignedIntPolicy{},
                                                 info("segments"));
    PropertyPtr justify = set.addMemberProperty(gauge, &MemberPropertyGauge::justify, &MemberPropertyGauge::setJustify,
                                                zarn::EnumPolicy{}, info("justify"));

    EXPECT_EQ(caption->stringValue(), u"Speed");
    caption->setStringValue(u"Revs");
    EXPECT_EQ(gauge.caption(), u"Revs");
    // The text becomes 250.0, which the override cuts to 100.0 before it is stored.
    limit->setStringValue(u"250");
    EXPECT_EQ(gauge.limit(), 100.0);  // the bar's own setter ran
    segments->setVariantValue(zarn::Variant(9));
    EXPECT_EQ(gauge.segments(), 9);
    // The value is found from a lower-case name, while the recorded step shows it as Centre.
    justify->setStringValue(u"centre");
    EXPECT_EQ(gauge.justify(), zarn::GaugeJustify::Centre);
    // Each set leaves one step, named after what the object holds afterwards: the limit step says
    // 100, not the 250 that was asked for.
    EXPECT_EQ(host.steps, (std::vector<std::string>{"Set caption to Revs", "Set limit to 100", "Set segments to 9",
                                                   "Set justify to Centre"}));
    // Archived always, edited with the set's style.
    using CaptionBase = zarn::PropertyBase2<zarn::IntToType<1>, String, zarn::UndoPropertyPolicy<zarn::StringPropertyPolicy>>;
    // The cast succeeds only if the set wrapped the plain string policy in the undo policy.
    auto* typed = typedAs<CaptionBase>(caption);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->policy().saveMode, 1);
    EXPECT_EQ(typed->policy().editorStyle, zarn::kEditorBorderTheme);
    EXPECT_EQ(typed->policy().setupModel, &host);
    EXPECT_EQ(set.flatList().rows().size(), 4u);
}

TEST(MemberPropertyTest, APropertyExpiresByItselfWhenItsOwnerDies)
{
    proptest::StepRecordingHost host;
    zarn::Properties set(&host);
    // Kept on the heap so that the test can destroy the owner while the property lives on.
    auto gauge = std::make_unique<MemberPropertyGauge>();
    PropertyPtr limit = set.addMemberProperty(*gauge, &MemberPropertyGauge::limit, &MemberPropertyGauge::setLimit,
                                              zarn::RealPropertyPolicy{}, info("limit"));
    using LimitBase = zarn::PropertyBase2<zarn::IntToType<1>, double, zarn::UndoPropertyPolicy<zarn::RealPropertyPolicy>>;
    // This pointer stays usable after the gauge is gone, because the property object belongs to
    // limit and not to its owner.
    auto* typed = typedAs<LimitBase>(limit);
    ASSERT_NE(typed, nullptr);
    EXPECT_FALSE(limit->isExpired());

    gauge.reset();
    EXPECT_TRUE(limit->isExpired());
    // A plain EXPECT_THROW would not look at the message, so the exception is caught by hand;
    // getting past getValue counts as a failure.
    try {
        typed->getValue();
        ADD_FAILURE() << "read a value of a dead owner";
    } catch (const zarn::ObjectExpiredException& error) {
        EXPECT_EQ(error.message(), u"Object Expired");
    }
    EXPECT_THROW(typed->setValue(3.0), zarn::ObjectExpiredException);
    // Unlike the typed getValue and setValue, the text, variant and assign routes do not throw on
    // an expired property. They change nothing, assign returns false and the text reads as empty.
    limit->setStringValue(u"5");
    limit->setVariantValue(zarn::Variant(6.0));
    EXPECT_FALSE(typed->assign(7.0));
    EXPECT_EQ(limit->stringValue(), u"");
    EXPECT_TRUE(host.steps.empty());
}

TEST(MemberPropertyTest, AnExpiredPropertyOfALiveOwnerRefusesReads)
{
    MemberPropertyGauge gauge;
    PropertyPtr limit = zarn::makeMemberProperty(u"limit", u"Limit", gauge, &MemberPropertyGauge::limit,
                                                 &MemberPropertyGauge::setLimit, zarn::RealPropertyPolicy{},
                                                 u"The alarm limit");
    EXPECT_EQ(limit->key(), u"limit");
    EXPECT_EQ(limit->label(), u"Limit");
    EXPECT_EQ(limit->description(), u"The alarm limit");
    limit->setStringValue(u"2.5");  // no undo wrapper: applied plainly
    EXPECT_EQ(gauge.limit(), 2.5);
    // Expiry can also be asked for while the owner lives. The gauge then keeps its 2.5, and the
    // later text 4 is dropped.
    limit->expire();
    EXPECT_TRUE(limit->isExpired());
    using LimitBase = zarn::PropertyBase2<zarn::IntToType<1>, double, zarn::RealPropertyPolicy>;
    EXPECT_THROW(typedAs<LimitBase>(limit)->getValue(), zarn::ObjectExpiredException);
    limit->setStringValue(u"4");
    EXPECT_EQ(gauge.limit(), 2.5);
}

TEST(MemberPropertyTest, ReadOnlyMembersIgnoreWritesEvenWhenTheOwnerIsGone)
{
    proptest::StepRecordingHost host;
    zarn::Properties set(&host);
    auto gauge = std::make_unique<MemberPropertyGauge>();
    // A read-only property has 0 instead of 1 as its first template argument, and a policy that
    // shows no editor border.
    PropertyPtr kind = set.addReadOnlyMemberProperty(*gauge, &MemberPropertyGauge::kind, info("kind"));
    using KindBase = zarn::PropertyBase2<zarn::IntToType<0>, String, zarn::UndoPropertyPolicy<zarn::ReadOnlyStringPolicy>>;
    auto* typed = typedAs<KindBase>(kind);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->policy().editorStyle, zarn::kEditorBorderNone);
    EXPECT_FALSE(kind->isCellEditable());
    EXPECT_EQ(kind->stringValue(), u"Bar");
    kind->setStringValue(u"Dial");
    typed->setValue(u"Dial");
    EXPECT_EQ(kind->stringValue(), u"Bar");

    gauge.reset();
    EXPECT_TRUE(kind->isExpired());
    // A write to a read-only property is dropped without needing the owner, so it does not throw
    // even now. A read does need the owner and throws.
    EXPECT_NO_THROW(typed->setValue(u"Dial"));
    EXPECT_THROW(typed->getValue(), zarn::ObjectExpiredException);
    EXPECT_TRUE(host.steps.empty());
}

TEST(MemberPropertyTest, APartWithoutAGuardIsReachedByPointer)
{
    MemberPropertyBackground background;
    PropertyPtr tiled = zarn::makeMemberProperty(u"tiled", u"Tiled", background, &MemberPropertyBackground::tiled,
                                                 &MemberPropertyBackground::setTiled, zarn::BoolPropertyPolicy{},
                                                 String());
    using Accessor = zarn::PropertyAccessorMfn<MemberPropertyBackground, decltype(&MemberPropertyBackground::tiled),
                                               decltype(&MemberPropertyBackground::setTiled)>;
    // Without a guard the accessor holds a raw pointer, which cannot tell when its target dies.
    // The background must therefore outlive the property; here it is declared first and so
    // destroyed last.
    static_assert(std::is_same_v<decltype(Accessor::owner), MemberPropertyBackground*>);
    EXPECT_FALSE(tiled->isExpired());
    tiled->setStringValue(u"1");
    EXPECT_TRUE(background.tiled());
    tiled->expire();
    EXPECT_TRUE(tiled->isExpired());
}

TEST(MemberPropertyTest, APropertyModelFilesAMemberPropertyUnderItsParent)
{
    zarn::PropertyModel model;
    zarn::PropertyCategory* general = model.category(u"general", u"General");
    MemberPropertyGauge gauge;
    PropertyPtr caption = model.addMemberProperty(u"caption", u"Caption", gauge, &MemberPropertyLabelPart::caption,
                                                  &MemberPropertyLabelPart::setCaption, zarn::StringPropertyPolicy{},
                                                  u"Shown above the gauge", general);
    EXPECT_EQ(model.findByKey(u"caption"), caption.get());
    // The general category is the first one added to the model, so the parent of the caption's
    // index is row 0.
    const zarn::ModelIndex index = model.indexForProperty(caption.get());
    EXPECT_EQ(model.parent(index).row(), 0);
    caption->setStringValue(u"Oil");
    EXPECT_EQ(gauge.caption(), u"Oil");
}
