#include "zarn/property/PropertyBase2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "PropertyTestSupport.h"
#include "zarn/property/ShowExceptionMessage.h"
#include "zarn/testing/LoggerTestSupport.h"

namespace {

using proptest::CountingListener;
using proptest::IntBase;
using proptest::IntPolicy;
using proptest::info;
using proptest::over;
using zarn::GuardedObject;
using zarn::Property;
using zarn::PropertyPtr;
using zarn::String;

class Owner : public GuardedObject {
public:
    int number() const { return number_; }
    void setNumber(const int& value) { number_ = value; }

private:
    int number_ = 3;
};

using NumberGetter = int (Owner::*)() const;
using NumberSetter = void (Owner::*)(const int&);

PropertyPtr mfnProperty(Owner* owner)
{
    using Accessor = zarn::PropertyAccessorMfn<Owner, NumberGetter, NumberSetter>;
    return PropertyPtr(new zarn::Property2<IntBase, Accessor>(
        info("number"), IntPolicy{}, Accessor{zarn::GuardedPtr<Owner>(owner), &Owner::number, &Owner::setNumber}));
}

IntBase* typed(const PropertyPtr& property)
{
    return dynamic_cast<IntBase*>(property.get());
}

TEST(PropertyBase2Test, EveryAccessorReadsWritesAndExpiresAsItsKindSays)
{
    int stored = 3;
    auto owner = std::make_unique<Owner>();
    auto getter = [&stored] { return stored; };
    using ReadOnly = zarn::PropertyAccessorReadOnly<decltype(getter)>;
    using MfnReadOnly = zarn::PropertyAccessorMfnReadOnly<Owner, NumberGetter>;
    using Value = zarn::PropertyAccessorValueReadOnly<int>;

    struct Case {
        const char* name;
        PropertyPtr property;
        bool editable;
        bool writes;
    };
    std::vector<Case> cases;
    cases.push_back({"PropertyAccessor", over(stored, info("a")), true, true});
    cases.push_back({"PropertyAccessorMfn", mfnProperty(owner.get()), true, true});
    cases.push_back({"PropertyAccessorMfnReadOnly",
                     PropertyPtr(new zarn::Property2<IntBase, MfnReadOnly>(
                         info("b"), IntPolicy{}, MfnReadOnly{zarn::GuardedPtr<Owner>(owner.get()), &Owner::number})),
                     false, false});
    cases.push_back({"PropertyAccessorReadOnly",
                     PropertyPtr(new zarn::Property2<IntBase, ReadOnly>(info("c"), IntPolicy{}, ReadOnly{getter})),
                     false, false});
    cases.push_back({"PropertyAccessorValueReadOnly",
                     PropertyPtr(new zarn::Property2<IntBase, Value>(info("d"), IntPolicy{}, Value{3})), false,
                     false});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        IntBase* p = typed(c.property);
        EXPECT_EQ(p->isEditable(), c.editable);
        EXPECT_EQ(p->value(), 3);
        p->setValue(7);
        EXPECT_EQ(p->value(), c.writes ? 7 : 3);
        p->setValue(3);
        EXPECT_FALSE(p->isExpired());
        p->expire();
        EXPECT_TRUE(p->isExpired());
        EXPECT_THROW(p->value(), zarn::ObjectExpiredException);
        EXPECT_EQ(p->valueText(), u"");
        EXPECT_EQ(p->key().empty(), false);  // the description stays
    }
}

TEST(PropertyBase2Test, MemberAccessorExpiresWithItsOwner)
{
    auto owner = std::make_unique<Owner>();
    PropertyPtr property = mfnProperty(owner.get());
    EXPECT_FALSE(property->isExpired());
    owner.reset();
    EXPECT_TRUE(property->isExpired());
    EXPECT_THROW(typed(property)->value(), zarn::ObjectExpiredException);
    EXPECT_THROW(typed(property)->setValue(1), zarn::ObjectExpiredException);
    property->setValueText(u"5");  // refused quietly
}

TEST(PropertyBase2Test, ASetterThatChangesNothingTellsNobody)
{
    int stored = 3;
    PropertyPtr property = over(stored, info("n"));
    IntBase* p = typed(property);
    CountingListener listener;
    std::vector<int> signalled;
    p->valueChanged.connect([&](int v) { signalled.push_back(v); });
    p->addListener(&listener);

    EXPECT_FALSE(p->assign(3));
    p->setValueText(u"3");
    p->setValueText(u"three");  // no number: left alone
    EXPECT_TRUE(listener.seen.empty());
    EXPECT_TRUE(signalled.empty());

    EXPECT_TRUE(p->assign(4));
    p->setValueText(u"5");
    p->setVariant(zarn::Variant(6));
    EXPECT_EQ(stored, 6);
    EXPECT_EQ(signalled, (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(listener.seen.size(), 3u);
    EXPECT_EQ(listener.seen.front(), p);
    EXPECT_EQ(p->variant(), zarn::Variant(6));
    EXPECT_THROW(p->setVariant(zarn::Variant(u"x")), zarn::PropertyError);
    EXPECT_EQ(stored, 6);
}

TEST(PropertyBase2Test, NaNIsNeverEqualAndNeverDefault)
{
    double stored = std::numeric_limits<double>::quiet_NaN();
    PropertyPtr property = over<proptest::RealBase, double>(stored, info("r"));
    auto* p = dynamic_cast<proptest::RealBase*>(property.get());
    CountingListener listener;
    p->addListener(&listener);
    EXPECT_TRUE(p->assign(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(listener.seen.size(), 1u);
    EXPECT_FALSE(p->equals(*p));
}

TEST(PropertyBase2Test, SaveModesDecidePersistence)
{
    struct Case {
        int saveMode;
        int value;
        bool persistent;
    } cases[] = {{0, 5, false}, {0, 1, false}, {1, 1, true}, {1, 5, true}, {2, 5, true}, {2, 1, false}};
    for (const Case& c : cases) {
        int stored = c.value;
        IntPolicy policy;
        policy.saveMode = c.saveMode;
        policy.defaultNumber = 1;
        PropertyPtr property = over(stored, info("n"), policy);
        EXPECT_EQ(property->isDefault(), c.value == 1) << c.saveMode << " " << c.value;
        EXPECT_EQ(property->isPersistent(), c.persistent) << c.saveMode << " " << c.value;
    }
}

TEST(PropertyBase2Test, MakeMultiRefusesMixedClassesAndSingleOnlyDescriptions)
{
    int a = 1, b = 2;
    String text = u"t";
    PropertyPtr first = over(a, info("n"));
    PropertyPtr second = over(b, info("n"));
    PropertyPtr other = over<proptest::TextBase, String>(text, info("n"));
    Property* mixed[] = {first.get(), other.get()};
    EXPECT_FALSE(first->makeMulti(mixed, 2));

    PropertyPtr single = over(a, info("n", "general", u"General", zarn::PropertyDescription::kNoMulti));
    Property* singles[] = {single.get(), second.get()};
    EXPECT_FALSE(single->makeMulti(singles, 2));

    Property* both[] = {first.get(), second.get()};
    PropertyPtr multi = first->makeMulti(both, 2);
    ASSERT_TRUE(multi);
    EXPECT_TRUE(multi->isMulti());
    EXPECT_FALSE(multi->hasSingleValue());
    EXPECT_EQ(multi->valueText(), u"1");
}

TEST(PropertyBase2Test, MultiSetsEveryMemberThatDiffersAndFlattens)
{
    int a = 1, b = 2, c = 2;
    PropertyPtr pa = over(a, info("n")), pb = over(b, info("n")), pc = over(c, info("n"));
    Property* two[] = {pa.get(), pb.get()};
    PropertyPtr inner = pa->makeMulti(two, 2);
    Property* nested[] = {inner.get(), pc.get()};
    PropertyPtr multi = pa->makeMulti(nested, 2);
    auto* m = dynamic_cast<zarn::MultiProperty<IntBase>*>(multi.get());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->sources().size(), 3u);

    CountingListener onA, onB;
    pa->addListener(&onA);
    pb->addListener(&onB);
    EXPECT_TRUE(m->assign(2));  // the first member differs
    EXPECT_EQ(a, 2);
    EXPECT_EQ(onA.seen.size(), 1u);
    EXPECT_TRUE(onB.seen.empty());  // already held it
    EXPECT_TRUE(m->hasSingleValue());
    EXPECT_FALSE(m->assign(2));

    pb->setEnabled(false);
    EXPECT_FALSE(m->isEnabled());
    pb->setEnabled(true);
    EXPECT_TRUE(m->isEnabled());

    pc->expire();  // skipped from now on
    m->setValue(8);
    EXPECT_EQ(a, 8);
    EXPECT_EQ(b, 8);
    EXPECT_EQ(c, 2);
    m->expire();
    m->setValue(9);
    EXPECT_EQ(a, 8);
}

TEST(PropertyBase2Test, ValueRoundTripsThroughAnArchive)
{
    int stored = 42;
    PropertyPtr property = over(stored, info("n"));
    zarn::ArchiveXmlDoc writer(zarn::archiveflags::kWrite);
    {
        zarn::ArchiveElementScope scope(writer, L"n");
        property->serialize(writer);
    }
    const std::string text = proptest::documentText(writer);
    EXPECT_NE(text.find("<n value=\"42\""), std::string::npos) << text;

    stored = 0;
    auto doc = proptest::reader(text);
    {
        zarn::ArchiveElementScope scope(*doc, L"n");
        ASSERT_TRUE(scope);
        property->serialize(*doc);
    }
    EXPECT_EQ(stored, 42);
}

TEST(PropertyBase2Test, ReadsTheValueFromAChildElementToo)
{
    int stored = 0;
    PropertyPtr property = over(stored, info("n"));
    auto doc = proptest::reader("<n><value>17</value></n>");
    zarn::ArchiveElementScope scope(*doc, L"n");
    ASSERT_TRUE(scope);
    property->serialize(*doc);
    EXPECT_EQ(stored, 17);
}

TEST(PropertyBase2Test, AnEntryWithoutAValueLeavesTheValue)
{
    String text = u"kept";
    PropertyPtr property = over<proptest::TextBase, String>(text, info("name"));
    CountingListener listener;
    property->addListener(&listener);
    auto doc = proptest::reader("<name/>");
    zarn::ArchiveElementScope scope(*doc, L"name");
    ASSERT_TRUE(scope);
    property->serialize(*doc);
    EXPECT_EQ(text, u"kept");
    EXPECT_TRUE(listener.seen.empty());
}

TEST(PropertyBase2Test, RefreshValueTellsEditorsAndListenersTheStoredValue)
{
    int stored = 1;
    PropertyPtr property = over(stored, info("n"));
    CountingListener listener;
    property->addListener(&listener);
    std::vector<int> signalled;
    typed(property)->valueChanged.connect([&](int v) { signalled.push_back(v); });
    stored = 5;  // behind the property's back
    property->refreshValue();
    EXPECT_EQ(signalled, (std::vector<int>{5}));
    EXPECT_EQ(listener.seen.size(), 1u);
    property->expire();
    property->refreshValue();
    EXPECT_EQ(listener.seen.size(), 1u);
}

TEST(PropertyBase2Test, AListenerMayDropTheLastReference)
{
    int stored = 1;
    PropertyPtr property = over(stored, info("n"));
    CountingListener listener;
    listener.onChange = [&](Property*) { property.reset(); };
    property->addListener(&listener);
    zarn::GuardedPtr<Property> watch(property.get());
    // The handle in the test keeps it alive during the call; the listener
    // drops it, and the property goes when the call returns.
    typed(property)->assign(2);
    EXPECT_FALSE(watch);
    EXPECT_EQ(stored, 2);
}

} // namespace

namespace {

using proptest::RealBase;

// Collects what reaches the user instead of a message box.
class CapturedMessages {
public:
    CapturedMessages()
    {
        previous_ = zarn::setExceptionMessageHandler([this](const String& text) { texts.push_back(text); });
    }
    ~CapturedMessages() { zarn::setExceptionMessageHandler(previous_); }
    std::vector<String> texts;

private:
    zarn::ExceptionMessageHandler previous_;
};

TEST(PropertyBase2Test, InstanceNamesAreTheSameOperations)
{
    int stored = 4;
    IntPolicy policy;
    policy.saveMode = 2;
    policy.defaultNumber = 4;
    PropertyPtr property = over(stored, info("speed"), policy);
    EXPECT_EQ(property->name(), u"speed");
    EXPECT_EQ(property->stringValue(), u"4");
    EXPECT_FALSE(property->shouldSerialize());
    property->setStringValue(u"5");
    EXPECT_TRUE(property->shouldSerialize());
    property->setVariantValue(zarn::Variant(6));
    EXPECT_EQ(property->variantValue(), zarn::Variant(6));
    EXPECT_TRUE(property->isCellEditable());
    EXPECT_EQ(typed(property)->getValue(), 6);

    CountingListener listener;
    property->addListener(&listener);
    property->notifyChanged();
    EXPECT_TRUE(property->isFlagged());
    property->setFlagged(false);  // tells the listeners too
    EXPECT_FALSE(property->isFlagged());
    EXPECT_EQ(listener.seen.size(), 2u);

    int other = 1;
    PropertyPtr second = over(other, info("speed"));
    Property* both[] = {property.get(), second.get()};
    EXPECT_TRUE(property->createMulti(both, 2));

    using ReadOnly = zarn::PropertyAccessorValueReadOnly<int>;
    PropertyPtr fixed(new zarn::Property2<zarn::PropertyBase2<zarn::IntToType<0>, int, IntPolicy>, ReadOnly>(
        info("fixed"), IntPolicy{}, ReadOnly{2}));
    EXPECT_FALSE(fixed->isCellEditable());
}

TEST(PropertyBase2Test, AnExpiredPropertyIgnoresWritesQuietly)
{
    int stored = 3;
    PropertyPtr property = over(stored, info("n"));
    CapturedMessages messages;
    property->expire();
    property->setStringValue(u"1");
    property->setVariantValue(zarn::Variant(1));
    EXPECT_FALSE(typed(property)->assign(1));
    EXPECT_EQ(stored, 3);
    EXPECT_THROW(typed(property)->getValue(), zarn::ObjectExpiredException);
    EXPECT_TRUE(messages.texts.empty());
}

TEST(PropertyBase2Test, AThrowingSetterIsReportedOnceAndTheKeptValueShown)
{
    int stored = 3;
    auto getter = [&stored] { return stored; };
    auto setter = [](const int&) { throw zarn::InternalException(String(u"Value refused")); };
    using Accessor = zarn::PropertyAccessor<decltype(getter), decltype(setter)>;
    PropertyPtr property(new zarn::Property2<IntBase, Accessor>(info("n"), IntPolicy{}, Accessor{getter, setter}));
    std::vector<int> signalled;
    typed(property)->valueChanged.connect([&](int v) { signalled.push_back(v); });
    typed(property)->setPending(true);

    CapturedMessages messages;
    property->setStringValue(u"9");  // does not throw
    EXPECT_EQ(stored, 3);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts.front(), u"Value refused");
    EXPECT_EQ(signalled, (std::vector<int>{3}));
    EXPECT_TRUE(typed(property)->pending());
}

TEST(PropertyBase2Test, WithoutAHandlerAFailureIsLogged)
{
    zarn::test::ScopedMemoryLogger log;
    int stored = 3;
    auto getter = [&stored] { return stored; };
    auto setter = [](const int&) { throw std::runtime_error("disk full"); };
    using Accessor = zarn::PropertyAccessor<decltype(getter), decltype(setter)>;
    PropertyPtr property(new zarn::Property2<IntBase, Accessor>(info("n"), IntPolicy{}, Accessor{getter, setter}));
    typed(property)->assign(4);
    bool found = false;
    for (const std::string& line : log.lines())
        found = found || line.find("HandlePropertyException: disk full") != std::string::npos;
    EXPECT_TRUE(found);
}

TEST(PropertyBase2Test, ASuccessfulApplyClearsPending)
{
    int stored = 1;
    PropertyPtr property = over(stored, info("n"));
    typed(property)->setPending(true);
    EXPECT_FALSE(typed(property)->assign(1));  // unchanged: nothing applied
    EXPECT_TRUE(typed(property)->pending());
    EXPECT_TRUE(typed(property)->changeValue(2));
    EXPECT_FALSE(typed(property)->pending());
}

TEST(PropertyBase2Test, NaNAppliesEveryTime)
{
    double stored = 1.0;
    PropertyPtr property = over<RealBase, double>(stored, info("r"));
    auto* p = dynamic_cast<RealBase*>(property.get());
    std::vector<double> signalled;
    p->valueChanged.connect([&](double v) { signalled.push_back(v); });
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(p->assign(nan));
    EXPECT_TRUE(p->assign(nan));
    EXPECT_EQ(signalled.size(), 2u);
    double other = nan;
    PropertyPtr second = over<RealBase, double>(other, info("r"));
    EXPECT_FALSE(property->equals(*second));
    stored = other = 2.0;
    EXPECT_TRUE(property->equals(*second));
}

TEST(PropertyBase2Test, ASlotThatDestroysThePropertyEndsTheNotification)
{
    int stored = 7;
    PropertyPtr property = over(stored, info("n"));
    CountingListener listener;
    property->addListener(&listener);
    std::vector<int> later;
    typed(property)->valueChanged.connect([&](int v) {
        EXPECT_EQ(v, 7);  // the value read just before the emission
        property.reset();  // the last reference, and with it the signal
    });
    typed(property)->valueChanged.connect([&](int v) { later.push_back(v); });
    zarn::GuardedPtr<Property> watch(property.get());
    property->notifyChanged();
    EXPECT_FALSE(watch);
    EXPECT_TRUE(later.empty());
    EXPECT_TRUE(listener.seen.empty());
}

TEST(PropertyBase2Test, AMultiPropertyIsMadeOnlyOverOneInstanceType)
{
    int a = 1, b = 1;
    double r = 1.0;
    PropertyPtr first = over(a, info("n")), second = over(b, info("n"));
    PropertyPtr real = over<RealBase, double>(r, info("n"));
    Property* alike[] = {first.get(), second.get()};
    PropertyPtr multi = first->createMulti(alike, 2);
    ASSERT_TRUE(multi);
    EXPECT_TRUE(multi->hasSingleValue());
    EXPECT_EQ(multi->name(), u"n");
    Property* foreign[] = {first.get(), second.get(), real.get()};
    EXPECT_FALSE(first->createMulti(foreign, 3));
    EXPECT_FALSE(first->equals(*real));  // another value type, even with the same text
}

} // namespace
