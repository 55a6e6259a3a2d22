/*
 * Checks how changes travel between gradients, the sources they follow and the observers listening
 * to them. A SmartGradient either holds a gradient of its own or follows a source, and it can
 * itself be followed, which is why cycles have to be refused. Recorders write into one shared
 * journal, so the order of calls across several observers can be compared as one list. A group
 * takes over the sources added to it; the tests keep the raw pointer that add() returns, which is
 * good until the source is removed or the group goes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zarn/gui/wx/icons/GradientGroup.h"
#include "zarn/gui/wx/icons/GradientSourceCustom.h"

#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

class GradientSourceTest : public zarn::test::WxAppTest<> {};

Gradient twoStops(const wxColour& from, const wxColour& to)
{
    return Gradient::twoColours(from, to);
}

// Writes what it hears into a shared journal; removes itself when its source goes.
struct GradientRecorder : IGradientObserver {
    // The journal is held by reference and must outlive the recorder, so the tests declare it
    // first.
    GradientRecorder(std::string name, std::vector<std::string>& journal) : name(std::move(name)), journal(journal) {}
    void gradientChanged(IGradientSource* source) override
    {
        journal.push_back(name + " changed");
        last = source;
    }
    void sourceDestroyed(IGradientSource* source, IGradientSource* replacement) override
    {
        journal.push_back(name + " destroyed" + (replacement ? " with replacement" : ""));
        // This changes the observer list while the source is still notifying, so the source's loop
        // has to stand an entry vanishing during the call.
        source->removeObserver(this);
    }
    std::string name;
    std::vector<std::string>& journal;
    // Not owned and not reset when the source goes, so it is good for comparing addresses only.
    IGradientSource* last = nullptr;
};

} // namespace

TEST_F(GradientSourceTest, ObserverListKeepsNewestFirstAndRemovesEveryEntry)
{
    std::vector<std::string> journal;
    GradientRecorder a("a", journal), b("b", journal), c("c", journal);
    SmartGradient gradient;
    gradient.addObserver(&a);
    gradient.addObserver(&b);
    // A second registration adds a second entry instead of moving the first, and one removal then
    // drops both.
    gradient.addObserver(&a);
    gradient.addObserver(&c);
    EXPECT_EQ(gradient.observers(), (std::vector<IGradientObserver*>{&c, &a, &b, &a}));

    gradient.removeObserver(&a);
    EXPECT_EQ(gradient.observers(), (std::vector<IGradientObserver*>{&c, &b}));
    GradientRecorder never("never", journal);
    // Removing an observer that was never added leaves the list as it is.
    gradient.removeObserver(&never);
    EXPECT_EQ(gradient.observers(), (std::vector<IGradientObserver*>{&c, &b}));

    gradient.setGradient(twoStops(*wxRED, *wxBLUE));
    EXPECT_EQ(journal, (std::vector<std::string>{"c changed", "b changed"}));
    journal.clear();
    // A newly built gradient with the same colours: the check for a change compares values, not
    // objects.
    gradient.setGradient(twoStops(*wxRED, *wxBLUE));
    EXPECT_TRUE(journal.empty()) << "an equal gradient is no change";
}

TEST_F(GradientSourceTest, CustomSourcePassesItsInnerChangesOnOnce)
{
    GradientGroup group(String(u"User"));
    // The cast gives access to inner(), as the result of add() is used elsewhere as a plain
    // IGradientSource.
    auto* source = static_cast<GradientSourceCustom*>(group.add(std::make_unique<GradientSourceCustom>(
        SmartGradient(twoStops(*wxBLACK, *wxWHITE)), String(u"Black"), &group)));
    std::vector<std::string> journal;
    GradientRecorder a("a", journal), b("b", journal);
    source->addObserver(&a);
    source->addObserver(&b);

    // The recorders listen to the source, not to its inner gradient. The source passes the change
    // on under its own address, which is what a.last shows.
    source->inner().setGradient(twoStops(*wxBLACK, *wxRED));
    EXPECT_EQ(journal, (std::vector<std::string>{"b changed", "a changed"}));
    EXPECT_EQ(a.last, source);
    EXPECT_EQ(source->gradient(), twoStops(*wxBLACK, *wxRED));

    String text;
    source->name(text);
    EXPECT_EQ(text, u"Black");
    source->key(text);
    EXPECT_EQ(text, u"User/Black");
    // The recorders are destroyed before the group, which was declared first. Left in the list,
    // they would be told of the source's end when they no longer exist.
    source->removeObserver(&a);
    source->removeObserver(&b);
}

TEST_F(GradientSourceTest, FollowersTakeTheSourceAndRefuseCycles)
{
    GradientGroup group(String(u"User"));
    IGradientSource* faded = group.add(std::make_unique<GradientSourceCustom>(
        SmartGradient(twoStops(*wxBLUE, *wxWHITE)), String(u"FadedBlue"), &group));

    SmartGradient follower;
    follower.setSource(faded);
    EXPECT_EQ(follower.gradient(), faded->gradient());
    String text;
    follower.key(text);
    EXPECT_EQ(text, u"User/FadedBlue");

    // A source whose inner gradient follows the first depends on it, not on strangers.
    SmartGradient innerFollowing;
    // The constructor below takes this gradient, and the source made from it must still follow
    // faded, or dependsOn() would not find it.
    innerFollowing.setSource(faded);
    GradientSourceCustom derived(innerFollowing, String(u"Derived"), &group);
    GradientSourceCustom stranger(SmartGradient(), String(u"Other"), &group);
    EXPECT_TRUE(derived.dependsOn(&derived));
    EXPECT_TRUE(derived.dependsOn(faded));
    EXPECT_FALSE(derived.dependsOn(&stranger));

    // Following something that follows us would loop.
    SmartGradient head;
    GradientSourceCustom onHead(SmartGradient(), String(u"OnHead"), &group);
    // The loop would run from head to onHead, to its inner gradient and back to head. The throw
    // has to come before anything is changed.
    onHead.inner().setSource(&head);
    EXPECT_THROW(head.setSource(&onHead), CircularReferenceError);
    EXPECT_EQ(head.source(), &invalidGradientSource()) << "refused: still the default's source";

    // A gradient of its own has no source: its name says so.
    SmartGradient plain(twoStops(*wxRED, *wxBLUE));
    plain.name(text);
    EXPECT_EQ(text, u"{Gradient}");
    // The text still holds the name from the call before, so an empty key must clear it.
    plain.key(text);
    EXPECT_TRUE(text.empty());
    // A default gradient follows the invalid source, which has no name.
    SmartGradient fresh;
    fresh.name(text);
    EXPECT_TRUE(text.empty());
}

TEST_F(GradientSourceTest, DestroyingASourceTellsObserversNewestFirstAndFollowersKeepTheGradient)
{
    GradientGroup group(String(u"User"));
    IGradientSource* source = group.add(std::make_unique<GradientSourceCustom>(
        SmartGradient(twoStops(*wxGREEN, *wxWHITE)), String(u"Green"), &group));
    std::vector<std::string> journal;
    GradientRecorder first("first", journal), second("second", journal);
    SmartGradient follower;
    follower.setSource(source);
    source->addObserver(&first);
    source->addObserver(&second);

    // Removing the source also destroys it, so its observers hear of it within this call, the last
    // one added first.
    EXPECT_TRUE(group.remove(source));
    EXPECT_EQ(journal, (std::vector<std::string>{"second destroyed", "first destroyed"}));
    // A follower that has lost its source holds null, unlike a default gradient, which points to
    // invalidGradientSource().
    EXPECT_EQ(follower.source(), nullptr);
    EXPECT_EQ(follower.gradient(), twoStops(*wxGREEN, *wxWHITE));
    // The address now belongs to a destroyed source; it can only be looked up, and is no longer
    // found.
    EXPECT_FALSE(group.remove(source));
    EXPECT_EQ(group.size(), 0u);
}

TEST_F(GradientSourceTest, PreferenceKeysLieInThePreferencesGroup)
{
    GradientGroup group(String(u"Mine"));
    // The group passed here is named Mine, yet the key below starts with Preferences: this kind of
    // source does not take the prefix from its group.
    GradientSourcePreference preference(SmartGradient(), String(u"TemperatureLight"), &group);
    String key;
    preference.key(key);
    EXPECT_EQ(key, u"Preferences/TemperatureLight");
    EXPECT_EQ(&GradientGroupPreferences::instance(), &GradientGroupPreferences::instance());
}
