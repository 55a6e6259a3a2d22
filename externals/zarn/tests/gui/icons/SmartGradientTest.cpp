// Gradients that follow gradients: default values and sources, assignment,
// circular follows, the end of a followed gradient, paths into the registry.
#include <gtest/gtest.h>

#include <memory>

#include "zarn/gui/wx/icons/GradientGroup.h"
#include "zarn/gui/wx/icons/GradientSourceCustom.h"
#include "zarn/gui/wx/icons/SmartGradient.h"

#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace smart_gradient_test {

class SmartGradientTest : public zarn::test::WxAppTest<> {};

const Rgba kRed{255, 0, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kWhite{255, 255, 255, 255};

Gradient redBlue() { return Gradient::twoColours(kRed, kBlue); }
Gradient greenWhite() { return Gradient::twoColours(kGreen, kWhite); }

// Counts notifications, so a test can tell a real change from an assignment that was passed over
// in silence.
struct Counter : IGradientObserver {
    int changes = 0;
    void gradientChanged(IGradientSource*) override { ++changes; }
};

TEST_F(SmartGradientTest, ADefaultGradientFollowsTheInvalidSource)
{
    SmartGradient gradient;
    EXPECT_EQ(gradient.source(), &invalidGradientSource());
    EXPECT_EQ(gradient.defaultSource(), &invalidGradientSource());
    EXPECT_EQ(gradient.value(), Gradient::empty());
    EXPECT_EQ(gradient.defaultValue(), Gradient::empty());
    // Starts filled, so the empty result proves that name() wrote to it.
    String text = u"x";
    invalidGradientSource().name(text);
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(invalidGradientSource().dependsOn(&invalidGradientSource()));
    EXPECT_FALSE(invalidGradientSource().dependsOn(&gradient));

    // Built from a value, a gradient has no source at all: a null pointer, which is not the same
    // as following the invalid source.
    const SmartGradient fixed(redBlue());
    EXPECT_EQ(fixed.source(), nullptr);
    EXPECT_EQ(fixed.defaultSource(), nullptr);
    EXPECT_EQ(fixed.defaultValue(), redBlue());
}

TEST_F(SmartGradientTest, FollowingTakesTheValueAndEveryChangeOfTheSource)
{
    SmartGradient head(redBlue());
    SmartGradient follower(&head);
    EXPECT_EQ(follower.source(), &head);
    EXPECT_EQ(follower.defaultSource(), &head) << "the source given at construction is the default too";
    EXPECT_EQ(follower.gradient(), redBlue());
    EXPECT_EQ(head.observerCount(), 1u) << "observed once although source and default source";
    Counter counter;
    follower.addObserver(&counter);
    head.setGradient(greenWhite());
    EXPECT_EQ(follower.gradient(), greenWhite());
    EXPECT_EQ(counter.changes, 1);
    head.setGradient(greenWhite());
    EXPECT_EQ(counter.changes, 1) << "an equal gradient is no change";
    EXPECT_EQ(follower.defaultValue(), redBlue()) << "the default value is taken once, not followed";

    // Leaving the source stops following but keeps the default source's watch.
    follower.setGradient(redBlue());
    EXPECT_EQ(follower.source(), nullptr);
    EXPECT_EQ(head.observerCount(), 1u);
    // The default source was the last reason to watch head, so dropping it takes the count from 1
    // to 0.
    follower.setDefaultSource(nullptr);
    EXPECT_EQ(head.observerCount(), 0u);
    // The counter is declared after follower and so destroyed first; left registered, it would
    // leave follower with a dangling pointer.
    follower.removeObserver(&counter);
}

TEST_F(SmartGradientTest, ACircularFollowIsRefusedAndChangesNothing)
{
    SmartGradient a(redBlue());
    SmartGradient b(greenWhite());
    // From here b shows a's red to blue and no longer its own green to white.
    b.setSource(&a);
    try {
        // This would close the circle a, b, a. The refusal has to come before anything is altered:
        // afterwards a still has its own value and no source, and b still follows a.
        a.setSource(&b);
        ADD_FAILURE() << "a follow around in a circle must be refused";
    } catch (const CircularReferenceError& e) {
        EXPECT_EQ(e.message(), String(u"SmartGradient: Circular reference detected."));
    }
    EXPECT_EQ(a.source(), nullptr);
    EXPECT_EQ(a.gradient(), redBlue());
    EXPECT_EQ(b.source(), &a);
    EXPECT_EQ(b.gradient(), redBlue());
    // The shortest circle, a gradient following itself, is refused in the same way.
    EXPECT_THROW(a.setSource(&a), CircularReferenceError);
    EXPECT_EQ(a.source(), nullptr);
}

TEST_F(SmartGradientTest, AnEndedGradientHandsItsFollowersToItsOwnSource)
{
    SmartGradient root(redBlue());
    SmartGradient tail;
    {
        // Ends with the block while root and tail live on, so the chain tail, middle, root must
        // close up to tail, root.
        SmartGradient middle;
        middle.setSource(&root);
        tail.setSource(&middle);
        EXPECT_EQ(tail.gradient(), redBlue());
    }
    EXPECT_EQ(tail.source(), &root);
    // The source pointer alone would not prove that tail is registered with root; a change that
    // arrives does.
    root.setGradient(greenWhite());
    EXPECT_EQ(tail.gradient(), greenWhite());

    // A gradient without a source leaves its followers with none, and the value.
    SmartGradient orphan;
    {
        SmartGradient fixed(redBlue());
        orphan.setSource(&fixed);
    }
    EXPECT_EQ(orphan.source(), nullptr);
    EXPECT_EQ(orphan.gradient(), redBlue());
}

TEST_F(SmartGradientTest, AssignTakesSourceThenValueAndAssignDefaultTheDefaults)
{
    SmartGradient head(redBlue());
    SmartGradient other;
    // Source and default source are set separately, so the checks below can show which of the two
    // each assign call carries over.
    other.setSource(&head);
    other.setDefaultSource(&head);
    SmartGradient target(greenWhite());
    target.assign(other);
    EXPECT_EQ(target.source(), &head);
    EXPECT_EQ(target.gradient(), redBlue());
    // The target was built from a value and so had no default source; assign leaves that as it
    // was.
    EXPECT_EQ(target.defaultSource(), nullptr);
    target.assignDefault(other);
    EXPECT_EQ(target.defaultSource(), &head);
    EXPECT_EQ(target.defaultValue(), redBlue());
    // Assigning a gradient to itself must not lose its source on the way.
    target.assign(target);
    EXPECT_EQ(target.source(), &head);

    const SmartGradient copy(other);
    EXPECT_EQ(copy.source(), &head);
    EXPECT_EQ(copy.defaultSource(), &head);
    // The copy refers to the same gradient data as the original instead of holding a second set.
    EXPECT_TRUE(copy.gradient().sharesDataWith(other.gradient()));
}

TEST_F(SmartGradientTest, PathsLeadThroughTheRegistry)
{
    GradientGroupPreferences& preferences = GradientGroupPreferences::instance();
    // The group takes ownership through the unique_ptr; the returned pointer serves to compare
    // sources and to remove the entry at the end.
    IGradientSource* warm = preferences.add(
        std::make_unique<GradientSourcePreference>(SmartGradient(redBlue()), String(u"TestWarm"), &preferences));
    // The result is a position, not a registry index: position 0 would be index 1. gradientGroupAt
    // below takes the index, hence the + 1 there.
    const int scratch = addCustomGradientGroup(u"SmartGradientTestGroup");
    ASSERT_GE(scratch, 0);
    EXPECT_EQ(findGradientGroup(u"SmartGradientTestGroup"), scratch + 1) << "registry index = position + 1";
    // A name already in use gives -1 and no second group.
    EXPECT_EQ(addCustomGradientGroup(u"SmartGradientTestGroup"), -1);
    EXPECT_THROW(addGradientGroup(nullptr), InternalException);
    GradientGroup* group = gradientGroupAt(scratch + 1);
    ASSERT_NE(group, nullptr);
    IGradientSource* cool = group->add(
        std::make_unique<GradientSourceCustom>(SmartGradient(greenWhite()), String(u"Cool"), group));
    EXPECT_EQ(group->indexOfName(u"Cool"), 0);
    EXPECT_EQ(group->indexOfName(u"cool"), -1) << "names compare exactly";
    EXPECT_EQ(group->indexOfGradient(greenWhite()), 0);
    EXPECT_EQ(group->indexOfGradient(redBlue()), -1);
    // The new group is the last one in the registry, so its index plus one is the count.
    EXPECT_EQ(gradientGroupCount(), findGradientGroup(u"SmartGradientTestGroup") + 1);

    SmartGradient gradient;
    EXPECT_TRUE(gradient.setSourceFromPath(u"Preferences/TestWarm"));
    EXPECT_EQ(gradient.source(), warm);
    // A path is a group name and a gradient name; whatever follows a second slash is not looked
    // at.
    EXPECT_TRUE(gradient.setSourceFromPath(u"SmartGradientTestGroup/Cool/ignored"));
    EXPECT_EQ(gradient.source(), cool);
    EXPECT_EQ(gradient.gradient(), greenWhite());
    // In turn: no group part, an unknown group, a known group without that gradient, and an empty
    // path.
    for (const char16_t* bad : {u"Cool", u"Nowhere/Cool", u"SmartGradientTestGroup/Warm", u""}) {
        // A good source is set again in each round, otherwise the reset of the first bad path
        // would hide what the later ones do.
        gradient.setSource(cool);
        EXPECT_FALSE(gradient.setSourceFromPath(bad)) << toUtf8(String(bad));
        EXPECT_EQ(gradient.source(), &invalidGradientSource());
        EXPECT_EQ(gradient.gradient(), Gradient::empty()) << "a bad path resets the gradient";
    }
    // The preferences group is a shared instance that outlives this test, so the entry is taken
    // out again. By now gradient follows the invalid source, not this one.
    preferences.remove(warm);
}

} // namespace smart_gradient_test
