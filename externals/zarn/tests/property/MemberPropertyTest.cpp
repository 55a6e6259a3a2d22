// Properties made over two member functions of a guarded owner, and the
// free-text policy they use for texts.
#include <gtest/gtest.h>

#include <memory>

#include "zarn/base/GuardedObject.h"
#include "zarn/property/MemberProperty.h"
#include "zarn/property/StringPropertyPolicy.h"

namespace {

using zarn::String;

// Derives from GuardedObject so that a property made over it can notice its end.
class NamedThing : public zarn::GuardedObject {
public:
    const String& name() const { return name_; }
    void setName(const String& name)
    {
        name_ = name;
        ++writes;
    }
    double level() const { return level_; }
    void setLevel(double level) { level_ = level; }

    // Counts every setName call, even one with an equal text, so a test can tell a skipped write
    // from a repeated one.
    int writes = 0;

private:
    String name_ = u"first";
    double level_ = 1.5;
};

// A setter declared on a base class reaches the owner's base part.
class DerivedThing : public zarn::GuardedObject {
public:
    virtual ~DerivedThing() = default;
    int id = 0;
};
// Not a guarded object itself. As the second base of Combined its part does not start where the
// owner does, so calling setCode on an owner needs a converted pointer, not a reinterpreted one.
class Base2 {
public:
    virtual ~Base2() = default;
    void setCode(const String& code) { code_ = code; }
    const String& code() const { return code_; }

private:
    String code_;
};
class Combined : public DerivedThing, public Base2 {};

zarn::StringPropertyPolicy textPolicy()
{
    zarn::StringPropertyPolicy policy;
    // In this mode the text is persistent whatever it holds, which the first test expects.
    policy.saveMode = 2;
    return policy;
}

TEST(MemberPropertyTest, ReadsAndWritesThroughTheMembers)
{
    NamedThing thing;
    const zarn::PropertyPtr property = zarn::makeMemberProperty(u"name", u"Name", &thing, &NamedThing::name,
                                                                &NamedThing::setName, textPolicy(), u"Its name.");
    EXPECT_EQ(property->key(), u"name");
    EXPECT_EQ(property->label(), u"Name");
    EXPECT_EQ(property->description(), u"Its name.");
    EXPECT_EQ(property->valueText(), u"first");
    property->setValueText(u"second");
    EXPECT_EQ(thing.name(), u"second");
    EXPECT_EQ(thing.writes, 1);
    // The same text writes nothing; another case is another text.
    property->setValueText(u"second");
    // The property compares with the current value before it calls the setter, and the comparison
    // heeds case: three edits give two writes.
    EXPECT_EQ(thing.writes, 1);
    property->setValueText(u"Second");
    EXPECT_EQ(thing.writes, 2);
    // Texts have no default: a mode-2 text is always written.
    EXPECT_FALSE(property->isDefault());
    EXPECT_TRUE(property->isPersistent());
}

TEST(MemberPropertyTest, ANumberVariantStoresItsText)
{
    NamedThing thing;
    const zarn::PropertyPtr property = zarn::makeMemberProperty(u"name", u"Name", &thing, &NamedThing::name,
                                                                &NamedThing::setName, textPolicy(), u"");
    // The property's type is text, so the number reaches the setter as "5" and is read back as
    // text too.
    property->setVariant(zarn::Variant(5));
    EXPECT_EQ(thing.name(), u"5");
    EXPECT_EQ(property->variant().toString(), u"5");
}

TEST(MemberPropertyTest, ExpiresByItselfWhenTheOwnerDies)
{
    // On the heap, so that the owner can be destroyed while the property lives on.
    auto thing = std::make_unique<NamedThing>();
    const zarn::PropertyPtr property = zarn::makeMemberProperty(
        u"level", u"Level", thing.get(), &NamedThing::level, &NamedThing::setLevel, zarn::RealPropertyPolicy{}, u"");
    EXPECT_FALSE(property->isExpired());
    thing.reset();
    EXPECT_TRUE(property->isExpired());
    // An expired property reads as an empty text and drops writes; neither may touch the destroyed
    // owner.
    EXPECT_EQ(property->valueText(), u"");
    property->setValueText(u"3");  // ignored, nothing to write to
}

TEST(MemberPropertyTest, ANullOwnerGivesAnExpiredProperty)
{
    // The cast gives the template an owner type to deduce, which a bare nullptr would not.
    const zarn::PropertyPtr property = zarn::makeMemberProperty(u"name", u"Name", static_cast<NamedThing*>(nullptr),
                                                                &NamedThing::name, &NamedThing::setName, textPolicy(),
                                                                u"");
    EXPECT_TRUE(property->isExpired());
}

TEST(MemberPropertyTest, BaseClassMembersReachTheirPartOfTheOwner)
{
    Combined owner;
    const zarn::PropertyPtr property = zarn::makeMemberProperty(u"code", u"Code", &owner, &Base2::code,
                                                                &Base2::setCode, textPolicy(), u"");
    // Read back through the owner and through the property, so that a write landing in the wrong
    // part of the object would show.
    property->setValueText(u"x1");
    EXPECT_EQ(owner.code(), u"x1");
    EXPECT_EQ(property->valueText(), u"x1");
}

} // namespace
