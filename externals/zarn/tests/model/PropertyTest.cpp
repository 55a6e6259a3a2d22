/*
 * Checks how a property tells its listeners of changes and how values are turned into display
 * texts. Listeners write their numbers into a shared log, which gives the order of the calls, and
 * may run a hook that removes, nests or throws during the notification. A listener removed
 * meanwhile has its node cleared at once but unlinked when the outermost notification ends, so
 * that running walks stay valid. The other tests cover the condition function, the number and
 * reference texts and the editor's range.
 */
#include "zarn/model/Property.h"
#include "zarn/model/PropertyDescription.h"
#include "zarn/model/PropertyPolicies.h"
#include "zarn/model/RealPropertyEditorTarget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using zarn::Property;
using zarn::PropertyListener;
using zarn::String;

class RecordingListener : public PropertyListener {
public:
    // The log is held by reference and shared between listeners, so it must outlive them and shows
    // their calls in one sequence.
    RecordingListener(std::vector<int>& log, int id) : log(log), id(id) {}
    void propertyChanged(Property& property) override
    {
        // Logged before the hook runs, so a listener that removes itself or throws still appears
        // in the log.
        log.push_back(id);
        if (onChange)
            onChange(property);
    }

    std::vector<int>& log;
    int id;
    std::function<void(Property&)> onChange;
};

TEST(PropertyTest, StatesStartTrueAndSetPrimaryStateAlwaysNotifies)
{
    Property property;
    EXPECT_TRUE(property.primaryState());
    EXPECT_TRUE(property.conditionState());
    std::vector<int> log;
    RecordingListener first(log, 1), second(log, 2);
    property.addListener(&first);
    property.addListener(&second);

    property.setPrimaryState(true);  // unchanged, still notified
    property.setPrimaryState(false);
    EXPECT_FALSE(property.primaryState());
    // Two calls times two listeners, in the order they were added; the first call counts although
    // it set the state already held.
    EXPECT_EQ(log, (std::vector<int>{1, 2, 1, 2}));
}

TEST(PropertyTest, ClearedNodesAreUnlinkedWhenTheOutermostNotificationEnds)
{
    Property property;
    std::vector<int> log;
    RecordingListener outer(log, 1), doomed(log, 2), last(log, 3);
    property.addListener(&outer);
    property.addListener(&doomed);
    property.addListener(&last);

    size_t nodesAfterNested = 0;
    bool nested = false;
    outer.onChange = [&](Property& p) {
        // Stops the outer listener from starting another notification when the nested one calls it
        // again.
        if (nested)
            return;
        nested = true;
        p.notifyListeners();
        // Read after the nested walk but inside the outer one: the doomed listener is gone, yet
        // its node still counts, giving 3.
        nodesAfterNested = p.listenerNodeCount();
        EXPECT_TRUE(p.isNotifying());
    };
    // Goes away during the nested notification.
    doomed.onChange = [&](Property& p) { p.removeListener(&doomed); };
    property.notifyListeners();

    EXPECT_EQ(nodesAfterNested, 3u);
    EXPECT_EQ(property.listenerNodeCount(), 2u);
    EXPECT_FALSE(property.isNotifying());
    // Outer walk: 1, nested walk: 1 2 3, outer walk goes on past the cleared node: 3.
    EXPECT_EQ(log, (std::vector<int>{1, 1, 2, 3, 3}));
    log.clear();
    property.notifyListeners();
    EXPECT_EQ(log, (std::vector<int>{1, 3}));
}

TEST(PropertyTest, BusyFlagIsRestoredWhenAListenerThrows)
{
    Property property;
    std::vector<int> log;
    RecordingListener leaving(log, 1), failing(log, 2);
    leaving.onChange = [&](Property& p) { p.removeListener(&leaving); };
    failing.onChange = [](Property&) { throw std::runtime_error("listener failed"); };
    property.addListener(&leaving);
    property.addListener(&failing);
    EXPECT_THROW(property.notifyListeners(), std::runtime_error);
    EXPECT_FALSE(property.isNotifying());
    // The cleared node is unlinked even when the notification ends by an exception, leaving just
    // the failing listener's node.
    EXPECT_EQ(property.listenerNodeCount(), 1u);
    // Outside a notification a removed listener goes at once.
    property.removeListener(&failing);
    EXPECT_EQ(property.listenerNodeCount(), 0u);
}

TEST(PropertyTest, ConditionStateFollowsTheConditionFunction)
{
    // Counts the calls of the virtual setter, which updateConditionState goes through when the
    // state changes.
    struct Counting : Property {
        int sets = 0;
        void setConditionState(bool state) override
        {
            ++sets;
            Property::setConditionState(state);
        }
    } property;
    bool enabled = true;
    property.updateConditionState();  // no function: nothing happens
    property.setCondition([&] { return enabled; });
    property.updateConditionState();
    // The function returns true and the state starts true, so the setter is not called at all.
    EXPECT_EQ(property.sets, 0);
    // The function reads this variable by reference, but the state changes no sooner than the next
    // update.
    enabled = false;
    property.updateConditionState();
    EXPECT_FALSE(property.conditionState());
    EXPECT_EQ(property.sets, 1);
}

TEST(PropertyDescriptionTest, KeepsItsTexts)
{
    auto description = zarn::makePropertyDescription(u"leds", u"LEDs", u"LED States for this condition");
    EXPECT_EQ(description->name, u"leds");
    EXPECT_EQ(description->label, u"LEDs");
    EXPECT_EQ(description->description, u"LED States for this condition");
    EXPECT_EQ(description->flags, 0);
}

TEST(PropertyPoliciesTest, YesNoTexts)
{
    EXPECT_EQ(zarn::YesNoPolicy::text(true), u"Yes");
    EXPECT_EQ(zarn::YesNoPolicy::text(false), u"No");
}

TEST(PropertyPoliciesTest, DecimalPlaces)
{
    // The places are those needed to write the value: 2.75 needs 2. A tiny value such as 1e-9
    // counts as having none, while a third is cut off at 15.
    const struct {
        double value;
        int places;
    } cases[] = {
        {0.1, 1}, {2.75, 2}, {5.0, 0}, {1e-9, 0}, {0.0, 0}, {-1.25, 2}, {100.5, 1},
        // Remainders just below an integer once scaled.
        {2.7, 1}, {0.9, 1}, {1.23456, 5}, {0.3333333333333333, 15},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zarn::decimalPlaces(c.value), c.places) << c.value;
}

TEST(PropertyPoliciesTest, RealTexts)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A negative setting means not set. Without decimals the text has six significant digits, so
    // 1234567 becomes 1.23457e+06. Without a minimum trailing zeros go, so 3.0 with two decimals
    // is 3. The tie 2.5 with no decimals rounds to the even 2.
    const struct {
        int decimals;
        int minimumDecimals;
        bool emptyForNaN;
        double value;
        const char16_t* text;
    } cases[] = {
        {2, -1, false, 2.5, u"2.5"},
        {2, -1, false, 3.0, u"3"},
        {2, -1, false, 1.23456, u"1.23"},
        {2, 2, false, 2.5, u"2.50"},      // fewer places than the minimum
        {2, 2, false, 1.23456, u"1.23"},  // enough places: the decimals setting
        {-1, 2, false, 1.23456, u"1.23456"},
        {-1, 2, false, 4.0, u"4.00"},
        {-1, -1, false, 1234567.0, u"1.23457e+06"},
        {-1, -1, false, 0.5, u"0.5"},
        {0, -1, false, 2.5, u"2"},
        {3, -1, false, 100.0, u"100"},
        {2, -1, true, nan, u""},
        {2, 2, true, nan, u""},
    };
    for (const auto& c : cases) {
        const zarn::RealPropertyPolicy policy{c.decimals, c.minimumDecimals, c.emptyForNaN};
        EXPECT_EQ(policy.text(c.value), String(c.text))
            << c.value << " decimals " << c.decimals << " minimum " << c.minimumDecimals;
    }
}

// Derives from GuardedObject so that a GuardedPtr to it can notice its destruction.
class NamedTarget : public zarn::GuardedObject {
public:
    explicit NamedTarget(String name) : name_(std::move(name)) {}
    String displayName() const { return name_; }

private:
    String name_;
};

TEST(PropertyPoliciesTest, ReferenceTextsFollowTheTarget)
{
    auto target = std::make_unique<NamedTarget>(u"Oil pressure");
    const zarn::GuardedPtr<NamedTarget> reference(target.get());
    EXPECT_EQ(zarn::InputChannelPolicy<NamedTarget>::text(reference), u"Oil pressure");
    EXPECT_EQ(zarn::GraphicPropertyPolicy<NamedTarget>::text(nullptr), u"");
    // Destroys the target while the reference still exists. The reference then counts as null, so
    // the policies return an empty text, just as for a null pointer.
    target.reset();
    EXPECT_EQ(zarn::ChannelEventPolicy<NamedTarget>::text(reference), u"");
    EXPECT_EQ(zarn::GraphicSourcePropertyPolicy<NamedTarget>::text(reference), u"");
}

TEST(RealPropertyEditorTargetTest, OffersNoBoundsAndATenthStep)
{
    const zarn::KnobRange range = zarn::RealPropertyEditorTarget().rangeAndStep();
    // Equal limits of zero stand for no bounds; they do not confine the value to zero.
    EXPECT_EQ(range.minimum, 0.0);
    EXPECT_EQ(range.maximum, 0.0);
    EXPECT_EQ(range.step, 0.1);
}

} // namespace
