// How a property takes a new value over its owner's members: compared first
// (doubles and units), reported instead of thrown when the setter fails, and
// one undo step per set when the policy asks for undo.
#include "zarn/property/PropertyBase2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "../property/PropertyTestSupport.h"
#include "zarn/base/Exception.h"
#include "zarn/domain/DomainPolicies.h"
#include "zarn/domain/EnumNameTables.h"
#include "zarn/property/EnumPolicy.h"
#include "zarn/property/MemberProperty.h"
#include "zarn/property/PropertyPolicies.h"
#include "zarn/property/ShowExceptionMessage.h"
#include "zarn/property/UndoPropertyPolicy.h"
#include "zarn/units/UnitID.h"

namespace {

using zarn::PropertyPtr;
using zarn::String;
using zarn::units::UnitID;
using Edge = zarn::FilterResetTrigger;

// NaN compares unequal even to itself, so the cases that use it need sameReal instead of a plain
// comparison.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A document that keeps the writes made inside each outermost undo scope as
// one step; nested scopes are absorbed, as the setup document does.
class SetPathSteps : public zarn::PropertyUndoHost {
public:
    // One closed outermost scope: its final name and the members written inside it, in order of
    // writing.
    struct Step {
        std::string name;
        std::vector<std::string> writes;
    };

    // The name given on opening is not used, since a step takes its name on closing. The open step
    // exists exactly while the depth is above zero.
    void openPropertyUndoScope(const String&) override
    {
        if (depth_++ == 0)
            open_.emplace();
    }
    // Must pair with an earlier open. With two scopes open, the inner close brings the depth to 1
    // and returns, dropping its name; the outer close brings it to 0 and files the step under its
    // own name.
    void closePropertyUndoScope(const String& name) override
    {
        if (--depth_ != 0)
            return;
        open_->name = zarn::toUtf8(name);
        steps.push_back(*open_);
        open_.reset();
    }
    // Writes made with no scope open are kept apart, so a test can show that a set did not bypass
    // undo.
    void write(const std::string& what)
    {
        if (open_)
            open_->writes.push_back(what);
        else
            outsideSteps.push_back(what);
    }

    std::vector<Step> steps;
    std::vector<std::string> outsideSteps;

private:
    int depth_ = 0;
    std::optional<Step> open_;
};

// An object with one member of every value type the set paths serve; its
// setters count their calls, report their writes and fail on request.
class SetPathOwner : public zarn::GuardedObject {
public:
    // The steps object is not owned and has to outlive this one. With null the setters still store
    // and count, but report nothing.
    explicit SetPathOwner(SetPathSteps* steps = nullptr) : steps_(steps) {}

    double real() const { return real_; }
    // The setters take their value by const reference because SetPathMember expects exactly that
    // signature as a template argument.
    void setReal(const double& v) { write("real", real_, v); }
    UnitID unit() const { return unit_; }
    void setUnit(const UnitID& v) { write("unit", unit_, v); }
    int32_t count() const { return count_; }
    void setCount(const int32_t& v) { write("count", count_, v); }
    Edge edge() const { return edge_; }
    void setEdge(const Edge& v) { write("edge", edge_, v); }
    int16_t width() const { return width_; }
    // As a gauge does: a width that would reach past the display's right edge
    // of 320 moves the gauge left, a second write of the same set.
    void setWidth(const int16_t& v)
    {
        write("width", width_, v);
        // The sum is computed as int. With x at 10, a width of 200 reaches 210 and nothing moves,
        // while 315 reaches 325 and x becomes 320 - 315 = 5.
        if (x_ + width_ > 320)
            write("x", x_, static_cast<int16_t>(320 - width_));
    }
    int16_t x() const { return x_; }

    // Counts calls of the private write, not of the public setters, so a setWidth that also moves
    // x adds two.
    int setterCalls = 0;
    // The text a setter throws as std::runtime_error; with writeThenFail it
    // stores the value first.
    std::optional<std::string> failure;
    bool writeThenFail = false;

private:
    // Every setter goes through here. The order matters: the call is counted even if it fails, a
    // plain failure throws before the member changes, and with writeThenFail the value is stored
    // and reported before the throw.
    template <typename T>
    void write(const char* what, T& member, const T& value)
    {
        ++setterCalls;
        if (failure && !writeThenFail)
            throw std::runtime_error(*failure);
        member = value;
        if (steps_ != nullptr)
            steps_->write(what);
        if (failure)
            throw std::runtime_error(*failure);
    }

    SetPathSteps* steps_;
    double real_ = 0.0;
    UnitID unit_;
    int32_t count_ = 0;
    Edge edge_ = Edge::RisingEdge;
    int16_t width_ = 100;
    int16_t x_ = 10;
};

// The label ends up in the step name, as in "Set Width to 200". The description and category texts
// are the same for all properties made here.
std::shared_ptr<const zarn::PropInfo> setPathInfo(const char* key, const char16_t* label)
{
    return std::make_shared<zarn::PropInfo>(key, String(label), String(u"About it"), String(u"General"),
                                             String(u"general"));
}

// A member property as an object's property set files it: member getter and
// setter, the value's own policy, undo on the owner's document.
template <typename T, typename Policy, T (SetPathOwner::*Get)() const, void (SetPathOwner::*Set)(const T&)>
struct SetPathMember {
    using Base = zarn::PropertyBase2<zarn::IntToType<1>, T, zarn::UndoPropertyPolicy<Policy>>;
    // The policy gets the host for its undo scopes. A null host is accepted at this point; it
    // matters once a set has to open a scope.
    static PropertyPtr make(SetPathOwner& owner, SetPathSteps* host, const char* key, const char16_t* label)
    {
        return zarn::makeMemberProperty(setPathInfo(key, label), owner, Get, Set,
                                        zarn::UndoPropertyPolicy<Policy>({}, host));
    }
    // Reads the object directly and not through the property, so a check sees what was really
    // stored.
    static T held(const SetPathOwner& owner) { return (owner.*Get)(); }
    // Stores the value as the test's starting point; the call is not counted.
    static void put(SetPathOwner& owner, const T& value)
    {
        (owner.*Set)(value);
        // Only the count is reset. The write itself has been reported to the host, outside any
        // scope, so tests that expect no such writes clear that list too.
        owner.setterCalls = 0;
    }
};

// Per value type: its member property, and a value it starts from and one it
// is set to.
template <typename T>
struct Typed;
template <>
struct Typed<double> : SetPathMember<double, zarn::RealPropertyPolicy, &SetPathOwner::real, &SetPathOwner::setReal> {
    static PropertyPtr make(SetPathOwner& o, SetPathSteps* h) { return SetPathMember::make(o, h, "real", u"Value"); }
    static constexpr double kStart = 2.5, kTarget = -7.25;
};
// Has no start and target constants, because units are tested on their own and not in the typed
// suite below.
template <>
struct Typed<UnitID> : SetPathMember<UnitID, zarn::UnitsPropertyPolicy, &SetPathOwner::unit, &SetPathOwner::setUnit> {
    static PropertyPtr make(SetPathOwner& o, SetPathSteps* h) { return SetPathMember::make(o, h, "unit", u"Units"); }
};
template <>
struct Typed<int32_t> : SetPathMember<int32_t, zarn::SignedIntPolicy, &SetPathOwner::count, &SetPathOwner::setCount> {
    static PropertyPtr make(SetPathOwner& o, SetPathSteps* h) { return SetPathMember::make(o, h, "count", u"Count"); }
    // The lowest 32-bit value is a boundary case: it has no positive counterpart in the same type.
    static constexpr int32_t kStart = 12, kTarget = std::numeric_limits<int32_t>::min();
};
template <>
struct Typed<Edge> : SetPathMember<Edge, zarn::EnumPolicy, &SetPathOwner::edge, &SetPathOwner::setEdge> {
    static PropertyPtr make(SetPathOwner& o, SetPathSteps* h) { return SetPathMember::make(o, h, "edge", u"Edge"); }
    static constexpr Edge kStart = Edge::LevelOn, kTarget = Edge::AnyEdge;
};
template <>
struct Typed<int16_t> : SetPathMember<int16_t, zarn::SignedIntPolicy, &SetPathOwner::width, &SetPathOwner::setWidth> {
    static PropertyPtr make(SetPathOwner& o, SetPathSteps* h)
    {
        return SetPathMember::make(o, h, "gauge/width", u"Width");
    }
    // From x = 10 a width of 200 stays within the display, so a set makes one write. The typed
    // tests rely on that when they expect a single setter call.
    static constexpr int16_t kStart = 100, kTarget = 200;
};

PropertyPtr realProperty(SetPathOwner& owner, SetPathSteps* host)
{
    return Typed<double>::make(owner, host);
}
PropertyPtr unitProperty(SetPathOwner& owner, SetPathSteps* host)
{
    return Typed<UnitID>::make(owner, host);
}
PropertyPtr widthProperty(SetPathOwner& owner, SetPathSteps* host)
{
    return Typed<int16_t>::make(owner, host);
}

// Throws instead of returning null, so that a wrong class ends the test with a message. The fatal
// ASSERT macros cannot be used in a function that returns a value.
template <typename T>
typename Typed<T>::Base* typedOf(const PropertyPtr& property)
{
    auto* typed = dynamic_cast<typename Typed<T>::Base*>(property.get());
    if (typed == nullptr)
        throw std::logic_error("not the expected property class");
    return typed;
}

// What the editors and listeners of a property heard.
template <typename T>
class Announcements : public zarn::PropertyListener {
public:
    // Listens on both channels, the listener interface and the valueChanged signal. The signal
    // carries the new value, while the listener call is merely counted.
    explicit Announcements(typename Typed<T>::Base& property) : property_(&property)
    {
        property.addListener(this);
        property.valueChanged.connect([this](T value) { values.push_back(value); });
    }
    ~Announcements() override
    {
        // The property may be destroyed before this object. The guarded pointer then gives null
        // and there is nothing to unregister from.
        if (zarn::Property* p = property_.get())
            p->removeListener(this);
    }
    void propertyChanged(zarn::Property*) override { ++listenerCalls; }

    std::vector<T> values;
    int listenerCalls = 0;

private:
    zarn::GuardedPtr<zarn::Property> property_;
};

// The texts that reach the user's error box, in place of the box.
class SetPathMessages {
public:
    SetPathMessages()
    {
        // The handler captures this object, so it must not stay installed longer than the object
        // lives. The destructor puts the previous handler back.
        previous_ = zarn::setExceptionMessageHandler(
            [this](const String& text) { texts.push_back(zarn::toUtf8(text)); });
    }
    ~SetPathMessages() { zarn::setExceptionMessageHandler(previous_); }
    std::vector<std::string> texts;

private:
    zarn::ExceptionMessageHandler previous_;
};

// Stricter than == for zeros and looser for NaN: two NaNs count as the same, while 0.0 and -0.0 do
// not. The tests need both to see whether a stored value was replaced.
bool sameReal(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

TEST(PropertySetPathsTest, ADoubleIsSetOnlyWhenItChanges)
{
    struct Case {
        const char* name;
        double held;
        double wanted;
        bool changes;
    };
    // The comparison is exact, with no tolerance: one nextafter step above 1.0 is already a
    // change. NaN differs from itself, so setting NaN over NaN runs the setter again.
    const Case cases[] = {
        {"equal", 1.5, 1.5, false},
        {"different", 1.5, 2.5, true},
        {"NaN to NaN", kNaN, kNaN, true},
        {"number to NaN", 1.5, kNaN, true},
        {"NaN to number", kNaN, 1.5, true},
        {"infinity to infinity", kInf, kInf, false},
        {"infinity to minus infinity", kInf, -kInf, true},
        {"smallest step", 1.0, std::nextafter(1.0, 2.0), true},
        // Equal as numbers: the sign of a zero is no change.
        {"zero to minus zero", 0.0, -0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetPathSteps host;
        SetPathOwner owner(&host);
        // Storing the start value goes straight to the setter, so it leaves a write outside any
        // step and a counted call. Both are cleared before the set under test.
        owner.setReal(c.held);
        host.outsideSteps.clear();
        owner.setterCalls = 0;
        const PropertyPtr property = realProperty(owner, &host);
        auto* typed = typedOf<double>(property);
        Announcements<double> heard(*typed);

        EXPECT_EQ(typed->assign(c.wanted), c.changes);
        EXPECT_EQ(owner.setterCalls, c.changes ? 1 : 0);
        EXPECT_EQ(host.steps.size(), c.changes ? 1u : 0u);
        EXPECT_EQ(heard.listenerCalls, c.changes ? 1 : 0);
        ASSERT_EQ(heard.values.size(), c.changes ? 1u : 0u);
        // For the zero case this shows that the held 0.0 did not silently become -0.0.
        EXPECT_TRUE(sameReal(owner.real(), c.changes ? c.wanted : c.held));
        if (c.changes) {
            EXPECT_TRUE(sameReal(heard.values.front(), c.wanted));
            EXPECT_EQ(host.steps.front().writes, (std::vector<std::string>{"real"}));
            // Searching backwards from position 0 can match only at the start, so this tests the
            // prefix alone. The text after it depends on how the number is formatted.
            EXPECT_EQ(host.steps.front().name.rfind("Set Value to ", 0), 0u) << host.steps.front().name;
        }
    }
}

TEST(PropertySetPathsTest, AUnitIsChangedWhenAnyOfItsPartsDiffers)
{
    // The two-part constructor takes the unit first and the quantity second, whereas the single
    // text used in the first case reads quantity, colon, unit.
    const UnitID held(String(u"kmh"), String(u"speed"));
    struct Case {
        const char* name;
        UnitID wanted;
        bool changes;
    };
    UnitID withSuffix = held;
    withSuffix.suffix = u"x2";
    const Case cases[] = {
        {"same parts", UnitID(String(u"speed:kmh")), false},
        {"other unit", UnitID(String(u"mph"), String(u"speed")), true},
        {"other quantity", UnitID(String(u"kmh"), String(u"velocity")), true},
        {"a suffix", withSuffix, true},
        {"letter case", UnitID(String(u"KMH"), String(u"speed")), true},
        {"no quantity", UnitID(String(u"kmh"), String()), true},
        {"nothing", UnitID(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetPathSteps host;
        SetPathOwner owner(&host);
        owner.setUnit(held);
        owner.setterCalls = 0;
        const PropertyPtr property = unitProperty(owner, &host);
        auto* typed = typedOf<UnitID>(property);
        Announcements<UnitID> heard(*typed);

        EXPECT_EQ(typed->assign(c.wanted), c.changes);
        EXPECT_EQ(owner.setterCalls, c.changes ? 1 : 0);
        EXPECT_EQ(host.steps.size(), c.changes ? 1u : 0u);
        EXPECT_EQ(heard.values.size(), c.changes ? 1u : 0u);
        EXPECT_EQ(heard.listenerCalls, c.changes ? 1 : 0);
        EXPECT_EQ(owner.unit(), c.changes ? c.wanted : held);
    }
    // An empty unit set to an empty one is no change either.
    SetPathOwner owner;
    // The missing host does no harm here: the values are equal, so the set ends before it needs an
    // undo scope.
    const PropertyPtr property = unitProperty(owner, nullptr);
    EXPECT_FALSE(typedOf<UnitID>(property)->assign(UnitID()));
    EXPECT_EQ(owner.setterCalls, 0);
}

// The guarded set over every value type that goes through it.
template <typename T>
class PropertyGuardedSetTest : public ::testing::Test {
protected:
    static T held() { return Typed<T>::kStart; }
    static T wanted() { return Typed<T>::kTarget; }
};

using GuardedSetTypes = ::testing::Types<double, int32_t, Edge, int16_t>;
// Each test below runs once for every type listed. A type added here needs a Typed specialisation
// with a start and a target that differ.
TYPED_TEST_SUITE(PropertyGuardedSetTest, GuardedSetTypes);

// The setter's text reaches the user once, nothing is thrown, and the editors
// hear the value the object holds: the old one, or what the setter stored
// before it failed.
TYPED_TEST(PropertyGuardedSetTest, ASettersFailureIsShownAndTheHeldValueAnnounced)
{
    using T = TypeParam;
    for (const bool writeThenFail : {false, true}) {
        SCOPED_TRACE(writeThenFail ? "stored, then failed" : "failed");
        SetPathSteps host;
        SetPathOwner owner(&host);
        // The start value has to be stored before the failure is armed, or this call would throw
        // itself.
        Typed<T>::put(owner, this->held());
        owner.failure = "Value out of range for the display";
        owner.writeThenFail = writeThenFail;
        const PropertyPtr property = Typed<T>::make(owner, &host);
        auto* typed = typedOf<T>(property);
        // Set beforehand so that the test can tell a mark left alone from one cleared by the set.
        typed->setPending(true);
        Announcements<T> heard(*typed);
        SetPathMessages messages;

        EXPECT_NO_THROW(typed->assign(this->wanted()));
        EXPECT_EQ(owner.setterCalls, 1);
        EXPECT_EQ(messages.texts, (std::vector<std::string>{"Value out of range for the display"}));
        // A plain failure leaves the old value, while writeThenFail leaves the new one. The
        // announcement must match what the object holds and not what was asked for.
        const T kept = writeThenFail ? this->wanted() : this->held();
        EXPECT_EQ(Typed<T>::held(owner), kept);
        EXPECT_EQ(heard.values, (std::vector<T>{kept}));
        EXPECT_EQ(heard.listenerCalls, 1);
        // A failed set leaves the mark for whoever waits on the edit.
        EXPECT_TRUE(typed->pending());
        // The step is closed all the same, with what the object holds.
        EXPECT_EQ(host.steps.size(), 1u);
    }
}

TYPED_TEST(PropertyGuardedSetTest, ASuccessfulSetClearsThePendingMark)
{
    using T = TypeParam;
    SetPathSteps host;
    SetPathOwner owner(&host);
    Typed<T>::put(owner, this->held());
    const PropertyPtr property = Typed<T>::make(owner, &host);
    auto* typed = typedOf<T>(property);
    typed->setPending(true);
    Announcements<T> heard(*typed);

    EXPECT_FALSE(typed->assign(this->held()));  // nothing to set: the mark stays
    EXPECT_TRUE(typed->pending());
    EXPECT_TRUE(typed->assign(this->wanted()));
    EXPECT_FALSE(typed->pending());
    EXPECT_EQ(Typed<T>::held(owner), this->wanted());
    // One entry for two calls: the first assign found the value already held and announced
    // nothing.
    EXPECT_EQ(heard.values, (std::vector<T>{this->wanted()}));
}

TYPED_TEST(PropertyGuardedSetTest, AnExpiredPropertyIgnoresEverySet)
{
    using T = TypeParam;
    struct Case {
        const char* name;
        bool ownerGone;
    };
    for (const Case& c : {Case{"expired", false}, Case{"owner gone", true}}) {
        SCOPED_TRACE(c.name);
        SetPathSteps host;
        // On the heap because the second case destroys the owner while the property is still in
        // use.
        auto owner = std::make_unique<SetPathOwner>(&host);
        Typed<T>::put(*owner, this->held());
        host.outsideSteps.clear();
        const PropertyPtr property = Typed<T>::make(*owner, &host);
        auto* typed = typedOf<T>(property);
        Announcements<T> heard(*typed);
        SetPathMessages messages;
        if (c.ownerGone)
            owner.reset();
        else
            property->expire();

        EXPECT_TRUE(property->isExpired());
        EXPECT_FALSE(typed->assign(this->wanted()));
        // Tries the text and variant routes after the typed one. The policy belongs to the
        // property, so it can still turn a value into text when the owner is gone.
        property->setValueText(typed->policy().text(this->wanted()));
        property->setVariant(zarn::Variant(1));
        // The owner pointer is null in the second case, so only the merely expired property has an
        // object left to inspect.
        if (owner) {
            EXPECT_EQ(owner->setterCalls, 0);
            EXPECT_EQ(Typed<T>::held(*owner), this->held());
        }
        EXPECT_TRUE(host.steps.empty());
        EXPECT_TRUE(host.outsideSteps.empty());
        EXPECT_TRUE(heard.values.empty());
        EXPECT_EQ(heard.listenerCalls, 0);
        EXPECT_TRUE(messages.texts.empty());
    }
}

// A listener that fails while the new value is announced is reported like a
// failing setter; the value stays set.
TEST(PropertySetPathsTest, AFailureWhileAnnouncingIsShownNotThrown)
{
    SetPathOwner owner;
    proptest::CountingListener listener;
    listener.onChange = [](zarn::Property*) { throw std::runtime_error("Redraw failed"); };
    // Built with the bare policy, so no undo host is needed. For the same reason typedOf does not
    // fit, as it expects the undo wrapper, and the cast is written out.
    const PropertyPtr plain = zarn::makeMemberProperty(setPathInfo("count", u"Count"), owner, &SetPathOwner::count,
                                                       &SetPathOwner::setCount, zarn::SignedIntPolicy{});
    auto* plainTyped =
        dynamic_cast<zarn::PropertyBase2<zarn::IntToType<1>, int32_t, zarn::SignedIntPolicy>*>(plain.get());
    ASSERT_NE(plainTyped, nullptr);
    plainTyped->setPending(true);
    plain->addListener(&listener);
    SetPathMessages messages;
    EXPECT_NO_THROW(plainTyped->assign(5));
    EXPECT_EQ(owner.count(), 5);
    EXPECT_EQ(messages.texts, (std::vector<std::string>{"Redraw failed"}));
    // The setter had already succeeded, so the mark is cleared although announcing the value
    // failed. After a failing setter it would still be set.
    EXPECT_FALSE(plainTyped->pending());
    plain->removeListener(&listener);
}

// Only std::exception is the setter's report to the user; anything else is
// not caught on the way.
TEST(PropertySetPathsTest, OtherThrowsPassThrough)
{
    double stored = 1.0;
    auto getter = [&stored] { return stored; };
    // An int does not derive from std::exception, so a handler for that type does not catch it.
    // The setter also stores nothing, which is why 1.0 remains at the end.
    auto setter = [](const double&) { throw 42; };
    using Accessor = zarn::PropertyAccessor<decltype(getter), decltype(setter)>;
    using Base = zarn::PropertyBase2<zarn::IntToType<1>, double, zarn::RealPropertyPolicy>;
    // Built from two callables instead of member functions, which lets the test supply a setter
    // that the owner class does not offer.
    const PropertyPtr property(
        new zarn::Property2<Base, Accessor>(setPathInfo("real", u"Value"), {}, Accessor{getter, setter}));
    SetPathMessages messages;
    EXPECT_THROW(dynamic_cast<Base*>(property.get())->assign(2.0), int);
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(stored, 1.0);
}

TEST(PropertySetPathsTest, AGaugeMemberWithoutADocumentRefusesTheSet)
{
    SetPathOwner owner;
    const PropertyPtr property = widthProperty(owner, nullptr);
    auto* typed = typedOf<int16_t>(property);
    Announcements<int16_t> heard(*typed);
    SetPathMessages messages;
    // The same refusal is expected from each way of setting a value, so the routes are kept as
    // callables and run through the same checks.
    struct Case {
        const char* name;
        std::function<void()> set;
    };
    // The new width must differ from the held 100. An equal value would be dropped before a scope
    // is needed, and nothing would be refused.
    const Case cases[] = {
        {"typed", [&] { typed->assign(300); }},
        {"text", [&] { property->setValueText(String(u"300")); }},
        {"variant", [&] { property->setVariant(zarn::Variant(300)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.set();
            ADD_FAILURE() << "not refused";
        } catch (const zarn::InternalException& e) {
            EXPECT_EQ(zarn::toUtf8(e.message()), "No setup object for undo scope.");
        }
        // No setter call at all means that the refusal comes before the first write, so the object
        // cannot be left half changed.
        EXPECT_EQ(owner.setterCalls, 0);
        EXPECT_EQ(owner.width(), 100);
        EXPECT_EQ(owner.x(), 10);
        EXPECT_TRUE(heard.values.empty());
        EXPECT_EQ(heard.listenerCalls, 0);
    }
    // A programming error, not the user's: no box.
    EXPECT_TRUE(messages.texts.empty());
}

TEST(PropertySetPathsTest, EveryWriteOfAGaugeMemberSetIsOneNamedStep)
{
    struct Case {
        const char* name;
        int16_t width;
        std::vector<std::string> writes;
        int16_t x;
        std::string step;
    };
    // In the second case 10 + 315 = 325 passes the edge at 320, so x is written as 5. The negative
    // width gives 10 - 3 = 7 and leaves x alone.
    const Case cases[] = {
        {"width alone", 200, {"width"}, 10, "Set Width to 200"},
        // Reaching past the right edge moves the gauge within the same step.
        {"width and position", 315, {"width", "x"}, 5, "Set Width to 315"},
        {"negative", -3, {"width"}, 10, "Set Width to -3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetPathSteps host;
        SetPathOwner owner(&host);
        const PropertyPtr property = widthProperty(owner, &host);
        auto* typed = typedOf<int16_t>(property);
        Announcements<int16_t> heard(*typed);
        EXPECT_TRUE(typed->assign(c.width));
        // Has to be fatal, because front() on an empty list of steps is undefined.
        ASSERT_EQ(host.steps.size(), 1u);
        EXPECT_EQ(host.steps.front().name, c.step);
        EXPECT_EQ(host.steps.front().writes, c.writes);
        EXPECT_TRUE(host.outsideSteps.empty());
        EXPECT_EQ(owner.width(), c.width);
        EXPECT_EQ(owner.x(), c.x);
        // The property announces its own value once, even when the setter made two writes.
        EXPECT_EQ(heard.values, (std::vector<int16_t>{c.width}));
    }
}

// Several selected gauges set together: each member is set, and all their
// writes are one step.
TEST(PropertySetPathsTest, AMultiPropertySetsEveryMemberInOneStep)
{
    SetPathSteps host;
    SetPathOwner first(&host), second(&host), third(&host);
    // Gives the third gauge the target width in advance, so that one member has nothing to change.
    // Since 10 + 250 = 260 fits the display, x stays put.
    third.setWidth(250);
    host.outsideSteps.clear();
    third.setterCalls = 0;
    const PropertyPtr a = widthProperty(first, &host), b = widthProperty(second, &host),
                      c = widthProperty(third, &host);
    // The array holds plain pointers; a, b and c own the properties and stay alive to the end of
    // the test.
    zarn::Property* all[] = {a.get(), b.get(), c.get()};
    const PropertyPtr multi = a->makeMulti(all, 3);
    ASSERT_TRUE(multi);
    multi->setValueText(String(u"250"));
    EXPECT_EQ(first.width(), 250);
    EXPECT_EQ(second.width(), 250);
    EXPECT_EQ(third.setterCalls, 0);  // already held it
    // The host files one step per outermost scope, so a single step shows that one scope enclosed
    // both member sets. Separate scopes would have given two steps.
    ASSERT_EQ(host.steps.size(), 1u);
    EXPECT_EQ(host.steps.front().name, "Set Width to 250");
    // Two entries for three gauges: the third was skipped because it already held 250.
    EXPECT_EQ(host.steps.front().writes, (std::vector<std::string>{"width", "width"}));
}

} // namespace
