#include "zarn/property/UndoPropertyPolicy.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "PropertyTestSupport.h"
#include "zarn/base/Exception.h"
#include "zarn/property/ShowExceptionMessage.h"

namespace {

using proptest::info;
using proptest::over;
using zarn::PropertyPtr;
using zarn::String;

// Records the scopes it is asked for; the document's own behaviour is tested
// on a real setup beside the document.
class RecordingHost : public zarn::PropertyUndoHost {
public:
    void openPropertyUndoScope(const String& label) override { events.push_back("open " + zarn::toUtf8(label)); }
    void closePropertyUndoScope(const String& name) override { events.push_back("close " + zarn::toUtf8(name)); }
    std::vector<std::string> events;
};

using UndoText = zarn::UndoPropertyPolicy<proptest::TextPolicy>;
using UndoTextBase = zarn::PropertyBase2<zarn::IntToType<1>, String, UndoText>;

PropertyPtr undoableText(String& stored, zarn::PropertyUndoHost* host)
{
    return over<UndoTextBase, String>(stored, info("title"), UndoText(proptest::TextPolicy{}, host));
}

TEST(UndoPropertyPolicyTest, EachChangeIsOneStepNamedAfterTheNewValue)
{
    RecordingHost host;
    String stored = u"old";
    PropertyPtr property = undoableText(stored, &host);
    property->setStringValue(u"new");
    EXPECT_EQ(stored, u"new");
    EXPECT_EQ(host.events, (std::vector<std::string>{"open ", "close Set title to new"}));

    host.events.clear();
    property->setStringValue(u"new");  // unchanged: no step at all
    EXPECT_TRUE(host.events.empty());
}

TEST(UndoPropertyPolicyTest, LongValuesAreCutInTheLabel)
{
    const struct {
        const char16_t* value;
        const char* label;
    } cases[] = {
        {u"sixteen chars ok", "Set title to sixteen chars ok"},
        {u"twenty characters!!!", "Set title to twenty charac\u2026"},
        {u"", "Set title to "},
    };
    for (const auto& c : cases) {
        RecordingHost host;
        String stored = u"x";
        PropertyPtr property = undoableText(stored, &host);
        property->setStringValue(c.value);
        ASSERT_EQ(host.events.size(), 2u);
        EXPECT_EQ(host.events.back(), std::string("close ") + c.label);
    }
}

// A value written without a property is named as its property would name it.
TEST(UndoPropertyPolicyTest, ALabelAndValueTextNameTheStepAsThePropertyWould)
{
    for (const char16_t* value : {u"new", u"twenty characters!!!", u""}) {
        RecordingHost host;
        String stored = u"x";
        PropertyPtr property = undoableText(stored, &host);
        property->setStringValue(value);
        EXPECT_EQ(zarn::propertyUndoLabel(property->label(), String(value)), zarn::propertyUndoLabel(property.get()));
    }
}

TEST(UndoPropertyPolicyTest, WithoutASetupNothingChanges)
{
    String stored = u"kept";
    PropertyPtr property = undoableText(stored, nullptr);
    try {
        property->setStringValue(u"other");
        FAIL() << "not refused";
    } catch (const zarn::InternalException& e) {
        EXPECT_EQ(e.message(), u"No setup object for undo scope.");
    }
    EXPECT_EQ(stored, u"kept");
    property->setStringValue(u"kept");  // unchanged: never reaches the scope
}

TEST(UndoPropertyPolicyTest, AnExpiredPropertyOpensNoStep)
{
    RecordingHost host;
    String stored = u"a";
    PropertyPtr property = undoableText(stored, &host);
    property->expire();
    property->setStringValue(u"b");
    EXPECT_TRUE(host.events.empty());
    EXPECT_EQ(stored, u"a");
}

TEST(UndoPropertyPolicyTest, AStepIsClosedAfterAFailedSetterAndNamedAfterTheKeptValue)
{
    RecordingHost host;
    String stored = u"kept";
    auto getter = [&stored] { return stored; };
    auto setter = [](const String&) { throw std::runtime_error("refused"); };
    using Accessor = zarn::PropertyAccessor<decltype(getter), decltype(setter)>;
    PropertyPtr property(new zarn::Property2<UndoTextBase, Accessor>(
        info("title"), UndoText(proptest::TextPolicy{}, &host), Accessor{getter, setter}));
    auto previous = zarn::setExceptionMessageHandler([](const String&) {});
    property->setStringValue(u"other");
    zarn::setExceptionMessageHandler(previous);
    EXPECT_EQ(host.events, (std::vector<std::string>{"open ", "close Set title to kept"}));
}

TEST(UndoPropertyPolicyTest, AStepOfAPropertyThatWentAwayIsAPropertyChange)
{
    RecordingHost host;
    String stored = u"a";
    PropertyPtr property;
    auto getter = [&stored] { return stored; };
    auto setter = [&](const String& v) {
        stored = v;
        property.reset();  // the owner drops the property while it is set
    };
    using Accessor = zarn::PropertyAccessor<decltype(getter), decltype(setter)>;
    property = PropertyPtr(new zarn::Property2<UndoTextBase, Accessor>(
        info("title"), UndoText(proptest::TextPolicy{}, &host), Accessor{getter, setter}));
    auto* typed = dynamic_cast<UndoTextBase*>(property.get());
    typed->assign(u"b");
    EXPECT_FALSE(property);
    EXPECT_EQ(stored, u"b");
    EXPECT_EQ(host.events, (std::vector<std::string>{"open ", "close Property Change"}));
}

// The scope's label while it is open: the property's step name, then
// "Property Change" once the property has gone.
TEST(UndoPropertyPolicyTest, TheScopeLabelFollowsThePropertyWhileItIsOpen)
{
    RecordingHost host;
    String stored = u"0123456789abcdefX";
    PropertyPtr property = undoableText(stored, &host);
    {
        zarn::UndoPropertyScope scope(&host, *property);
        EXPECT_EQ(scope.label(), String(u"Set title to 0123456789abc\u2026"));
        property.reset();
        EXPECT_EQ(scope.label(), String(u"Property Change"));
    }
    EXPECT_EQ(host.events, (std::vector<std::string>{"open ", "close Property Change"}));
}

// A write inside another property's step of the same host (a combined row
// writing each of its sources): the outer step names them both, the inner one
// closes unnamed. A step on another host keeps its own name.
TEST(UndoPropertyPolicyTest, AStepInsideAnotherOfTheSameHostIsLeftUnnamed)
{
    RecordingHost host;
    RecordingHost other;
    String outerText = u"a";
    String innerText = u"b";
    String elsewhereText = u"c";
    PropertyPtr outer = undoableText(outerText, &host);
    PropertyPtr inner = undoableText(innerText, &host);
    PropertyPtr elsewhere = undoableText(elsewhereText, &other);
    {
        zarn::UndoPropertyScope scope(&host, *outer);
        inner->setValueText(String(u"inner"));
        elsewhere->setValueText(String(u"elsewhere"));
    }
    EXPECT_EQ(innerText, u"inner");
    EXPECT_EQ(host.events, (std::vector<std::string>{"open ", "open ", "close ", "close Set title to a"}));
    EXPECT_EQ(other.events, (std::vector<std::string>{"open ", "close Set title to elsewhere"}));
    // Alone again: named as before.
    host.events.clear();
    inner->setValueText(String(u"again"));
    EXPECT_EQ(host.events, (std::vector<std::string>{"open ", "close Set title to again"}));
}

} // namespace
