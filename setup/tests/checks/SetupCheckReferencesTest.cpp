// The references check on small setups written with raw store calls: each
// finding and each repair, and the repairs of a re-check as one undo step.

#include "../document/SetupTestDocument.h"

#include "CheckTestStore.h"

#include <setup/checks/SetupCheckModel.h>
#include <setup/checks/SetupCheckReferences.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>
#include <opalite/Session.h>

#include <opalite5/Identifiers.h>

#include "zarn/command/CommandHistory.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <pthread.h>
#include <functional>
#include <string>
#include <vector>

using zarn::RCPtr;

namespace {

using setuptest::kSetupTid;

using checktest::storeAppend;
using checktest::storeLink;
using checktest::storeSet;

// A reference record by name to something the setup does not hold.
void refsDangle(OP5_ITEM from, uint16_t rid, uint16_t tid, const char* name)
{
    // The record is a child of the referring item and holds the target's name, its slot number
    // (VID_RID) and the type to look for (VID_REF). Nothing here checks that the target exists, so
    // the name may also be that of a real item; the alarm tests use that to write a second record
    // for a slot already taken.
    OP5_ITEM record = storeAppend(from, TID_REFERENCE, name);
    storeSet<uint16_t>(record, VID_RID, rid);
    storeSet<uint16_t>(record, VID_REF, tid);
}

// A plain copy of one row of the check list, so that a whole run can be compared by value.
// Comparing vectors of these also fixes the order of the findings and shows up unexpected extra
// ones.
struct Finding {
    int level;
    std::string text;
    std::string at; // the VID_NAME of the located item, "" for none
    bool sticky;
    bool operator==(const Finding&) const = default;
};

// Lets GoogleTest print a finding as text when a comparison fails. It has to stay in the same
// namespace as Finding, because that is where argument-dependent lookup searches.
std::ostream& operator<<(std::ostream& out, const Finding& f)
{
    return out << "{" << f.level << ", \"" << f.text << "\", at \"" << f.at << "\", sticky " << f.sticky << "}";
}

// Holds one setup loaded from a file, the undo history that listens to it and the check list under
// test. The members are destroyed in reverse order, so the history goes before the model that was
// given its address; TearDown therefore detaches it first.
class SetupCheckReferencesTest : public zarn::test::TempDirTest {
protected:
    SetupCheckReferencesTest() : TempDirTest("check-refs") {}

    // Also called by runCases between its cases, so it has to work before a model was opened and
    // when run twice in a row.
    void TearDown() override
    {
        // The list was built on a raw pointer to the model, so it is dropped while the model is
        // still there.
        checks.reset();
        if (model)
            model->setUndoHandler(nullptr);
        // The registration is made by a static call and does not end with this fixture's objects.
        // Left in place, it would already be active while the next setup loads.
        SetupCheckModel::unregisterCheck(SetupCheck::References);
    }

    // Writes the setup that `build` fills (on the display type, when one is
    // given), opens it and makes a check list.
    void open(const std::function<void(OP5_ITEM)>& build, uint16_t displayType = 0)
    {
        // Going through a real file means the model under test is filled by the normal loading
        // code and not by the store calls directly.
        write(build, displayType);
        model = SetupModel::create(file);
        ASSERT_TRUE(model);
        setup = model->rootItem();
        ASSERT_TRUE(setup);
        // Connected only after loading, so the history position counts the steps a test makes: 0
        // at first, 1 after one edit.
        model->setUndoHandler(&history);
        // Registered after loading and with the document's own checks off, so
        // that only the list under test repairs.
        model->setupCheckModel().setEnabled(false);
        SetupCheckReferences::registerCheck();
        // A list separate from the model's own one. Tests run it by hand, through
        // checkReferences() or recheck(), and findings() prefers it as long as it exists.
        checks = std::make_unique<SetupCheckModel>(model.get());
    }

    // Writes through a store session of its own, which is gone when the method returns, before any
    // model opens the file. With display type 0 no VID_DISPLAY_TYPE is stored and the name carries
    // a display extension; with 8, for example, the value 8 is stored and the name is the bare
    // "refs.zvs".
    void write(const std::function<void(OP5_ITEM)>& build, uint16_t displayType)
    {
        Opalite5::LegacySession session;
        OP5_ITEM setupItem = storeAppend(session.root(), kSetupTid, nullptr);
        if (displayType != 0)
            storeSet<uint16_t>(setupItem, VID_DISPLAY_TYPE, displayType);
        // Runs after the display type is stored, so the items it appends follow in the order of
        // its calls. Tests rely on that order where the first channel in the list decides the
        // result.
        build(setupItem);
        // A file name without a display extension keeps the stored type.
        file = at(displayType != 0 ? "refs.zvs" : "refs.vx24.zvs");
        ASSERT_EQ(session.saveToFile(file), 0u);
    }

    // Opens the setup with the check registered first, so that the
    // document's own start-up checks run it while the setup is initialising;
    // the findings are the document's list.
    void openInitialising(const std::function<void(OP5_ITEM)>& build, uint16_t displayType)
    {
        write(build, displayType);
        // The reverse of the order in open(): the check must be known before the model is created,
        // or the start-up run would not include it.
        SetupCheckReferences::registerCheck();
        model = SetupModel::create(file);
        ASSERT_TRUE(model);
        setup = model->rootItem();
        // Without a list of its own the fixture reads the document's list in findings().
        checks.reset();
    }

    // Turns the rows of the active list into comparable values, in list order. It reads what
    // earlier runs left there and starts no check itself.
    std::vector<Finding> findings() const
    {
        std::vector<Finding> out;
        const SetupCheckModel& list = checks ? *checks : model->setupCheckModel();
        for (const auto& item : list.rows()) {
            std::string at;
            // The location is resolved now and not when the finding was made. If the item has
            // since been removed, or the row has no location, there is no node and the name stays
            // empty.
            if (SetupItem* node = item->location().nodeAs<SetupItem>())
                node->getUtf8(VID_NAME, at);
            out.push_back({item->level(), zarn::toUtf8(item->text()), at, item->isSticky()});
        }
        return out;
    }

    // Looks the channel up anew at each call, so a test sees the state after a repair. An unknown
    // name gives an empty pointer, which the tests use to prove a removal.
    RCPtr<SetupItem> output(const char* name) { return setup->findShallowUtf8(TID_OUTPUT, VID_NAME, name); }
    RCPtr<SetupItem> scalar(const char* name) { return setup->findShallowUtf8(TID_SCALAR, VID_NAME, name); }

    zarn::String file;
    std::shared_ptr<SetupModel> model;
    RCPtr<SetupItem> setup;
    zarn::CommandHistory history;
    std::unique_ptr<SetupCheckModel> checks;
};

// Outputs that each have a sensor, so that only the finding under test shows.
OP5_ITEM refsOutput(OP5_ITEM setupItem, const char* name, OP5_ITEM sensor)
{
    OP5_ITEM out = storeAppend(setupItem, TID_OUTPUT, name);
    // Slot 65 is where an output refers to its sensor; the inputs use low numbers from 1. An
    // output without this link gets a finding of its own, which would disturb the tests for other
    // findings.
    storeLink(out, 65, sensor);
    return out;
}

// A uses B in two slots and B uses A. The check reaches A first and removes both of its links to
// B, but reports them once because the message names the pair and not the slot. That opens the
// ring, so B keeps its link to A.
TEST_F(SetupCheckReferencesTest, MutualReferencesLoseOneSideOnce)
{
    open([](OP5_ITEM s) {
        OP5_ITEM sensor = storeAppend(s, TID_SCALAR, "s");
        OP5_ITEM a = refsOutput(s, "A", sensor);
        OP5_ITEM b = refsOutput(s, "B", sensor);
        storeLink(a, 1, b);
        storeLink(a, 2, b);
        storeLink(b, 1, a);
    });
    checks->checkReferences();
    EXPECT_EQ(findings(), (std::vector<Finding>{
                              {2, "Circular reference detected for channel \"A\".  Input \"B\" was automatically removed.",
                               "A", true}}));
    EXPECT_FALSE(output("A")->getReference(1));
    EXPECT_FALSE(output("A")->getReference(2));
    EXPECT_EQ(output("B")->getReference(1), output("A"));
}

// A channel that is its own input is a ring of length one, so the message names it as both channel
// and input.
TEST_F(SetupCheckReferencesTest, SelfReferenceIsRemoved)
{
    open([](OP5_ITEM s) {
        OP5_ITEM sensor = storeAppend(s, TID_SCALAR, "s");
        OP5_ITEM a = refsOutput(s, "A", sensor);
        storeLink(a, 3, a);
    });
    checks->checkReferences();
    EXPECT_EQ(findings(), (std::vector<Finding>{
                              {2, "Circular reference detected for channel \"A\".  Input \"A\" was automatically removed.",
                               "A", true}}));
    // hasReference asks for the record itself, which is also true for a record whose target is
    // missing. This shows that the record was deleted and not merely left unresolved.
    EXPECT_FALSE(output("A")->hasReference(3));
}

// A file may chain its channels arbitrarily deep: the cycle search keeps its
// own stack, so the check runs in a thread's small stack and breaks the ring
// once, at the first channel.
TEST_F(SetupCheckReferencesTest, ALongRingIsBrokenOnceInASmallStack)
{
    // Long enough to tell recursion from an own stack: 65536 bytes shared by 800 nested calls
    // would leave about 81 bytes for each, too little for a real frame.
    constexpr int kChain = 800;
    open([](OP5_ITEM s) {
        OP5_ITEM sensor = storeAppend(s, TID_SCALAR, "s");
        std::vector<OP5_ITEM> chain;
        // All channels are created before any is linked, since the last link needs the first
        // channel and each other link needs the one after it.
        for (int i = 0; i < kChain; ++i)
            chain.push_back(refsOutput(s, ("C" + std::to_string(i)).c_str(), sensor));
        // The remainder closes the ring: C0 uses C1, C1 uses C2, and for i = 799 the index (799 +
        // 1) % 800 is 0, so C799 uses C0.
        for (int i = 0; i < kChain; ++i)
            storeLink(chain[size_t(i)], 1, chain[size_t((i + 1) % kChain)]);
    });
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 64 * 1024), 0);
    pthread_t thread;
    // The lambda captures nothing, which is what allows it to be passed as a plain function
    // pointer. The check list comes in through the thread argument instead.
    const auto run = [](void* list) -> void* {
        static_cast<SetupCheckModel*>(list)->checkReferences();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, checks.get()), 0);
    // The list is read only after the join. It is thus used by one thread at a time, and the
    // results are visible to this one.
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    pthread_attr_destroy(&attributes);
    EXPECT_EQ(findings(), (std::vector<Finding>{
                              {2, "Circular reference detected for channel \"C0\".  Input \"C1\" was automatically removed.",
                               "C0", true}}));
    EXPECT_FALSE(output("C0")->getReference(1));
    // The far end of the ring keeps its link. Only the link at the first channel was cut, and that
    // is enough to end the cycle.
    EXPECT_EQ(output("C799")->getReference(1), output("C0"));
}

// A sound setup stays as it was: the check neither changes nor marks it.
TEST_F(SetupCheckReferencesTest, SoundSetupIsLeftUnchanged)
{
    open([](OP5_ITEM s) {
        OP5_ITEM sensor = storeAppend(s, TID_SCALAR, "s");
        OP5_ITEM a = refsOutput(s, "A", sensor);
        OP5_ITEM b = refsOutput(s, "B", sensor);
        storeLink(b, 1, a);
    });
    // Both values are taken after loading and compared with themselves later, so the test does not
    // depend on the state in which a freshly opened setup starts.
    const uint64_t before = model->changeCount();
    const bool modified = model->isModified();
    checks->checkReferences();
    EXPECT_EQ(findings(), std::vector<Finding>{});
    EXPECT_EQ(model->changeCount(), before);
    EXPECT_EQ(model->isModified(), modified);
}

// Each dangling record gives its own finding. Slot 65 is reported as a missing sensor at level 1,
// while slots 1 and 2 are reported as missing channels at level 2.
TEST_F(SetupCheckReferencesTest, MissingSensorAndInputsAreReportedEach)
{
    open([](OP5_ITEM s) {
        OP5_ITEM out = storeAppend(s, TID_OUTPUT, "Oil");
        refsDangle(out, 65, TID_SCALAR, "gone sensor");
        refsDangle(out, 1, TID_OUTPUT, "gone 1");
        refsDangle(out, 2, TID_OUTPUT, "gone 2");
    });
    checks->checkReferences();
    EXPECT_EQ(findings(), (std::vector<Finding>{
                              {1, "Missing sensor definition \"gone sensor\" on channel \"Oil\".", "Oil", false},
                              {2, "Reference to missing channel \"gone 1\" from \"Oil\".", "Oil", false},
                              {2, "Reference to missing channel \"gone 2\" from \"Oil\".", "Oil", false}}));
    // Reports only: the records stay for the user to mend.
    EXPECT_TRUE(output("Oil")->hasReference(1));
}

// Here slot 65 has no record at all, unlike a record that names a missing sensor, and the message
// differs accordingly.
TEST_F(SetupCheckReferencesTest, OutputWithoutSensorIsAnError)
{
    open([](OP5_ITEM s) {
        storeAppend(s, TID_OUTPUT, "Bare");
        storeAppend(s, TID_SCALAR, "s");
    });
    checks->checkReferences();
    EXPECT_EQ(findings(),
              (std::vector<Finding>{{1, "Output \"Bare\" is not associated with a sensor", "Bare", false}}));
    // Non-sticky findings go once mended.
    output("Bare")->setReference(65, VID_NAME, scalar("s"));
    // The second run must drop the old row by itself, as nothing clears the list in between.
    checks->checkReferences();
    EXPECT_EQ(findings(), std::vector<Finding>{});
}

TEST_F(SetupCheckReferencesTest, MissingInputOfLapTimingNamesTheSystemItem)
{
    open([](OP5_ITEM s) {
        OP5_ITEM sensor = storeAppend(s, TID_SCALAR, "s");
        // This one name changes the wording: the message speaks of Lap Timing Setup and not of the
        // channel, while the location still points at the channel itself.
        OP5_ITEM collator = refsOutput(s, "_LTM_DATA_COLLATOR_", sensor);
        refsDangle(collator, 1, TID_OUTPUT, "GPS Speed");
    });
    checks->checkReferences();
    EXPECT_EQ(findings(), (std::vector<Finding>{{2, "Reference to missing channel \"GPS Speed\" from Lap Timing Setup.",
                                                 "_LTM_DATA_COLLATOR_", false}}));
    // The store calls above set no VID_PREDEFINED on this channel, so the model has to recognise
    // it in another way.
    EXPECT_TRUE(output("_LTM_DATA_COLLATOR_")->isPredefined());
}

// The missing input belongs to "helper", which is hidden. The finding takes both its text and its
// location from "Shown", the visible channel that uses it.
TEST_F(SetupCheckReferencesTest, HiddenChannelIsReportedAtItsVisibleUser)
{
    open([](OP5_ITEM s) {
        OP5_ITEM sensor = storeAppend(s, TID_SCALAR, "s");
        OP5_ITEM hidden = refsOutput(s, "helper", sensor);
        storeSet<uint8_t>(hidden, VID_HIDDEN, 1);
        refsDangle(hidden, 1, TID_OUTPUT, "gone");
        OP5_ITEM user = refsOutput(s, "Shown", sensor);
        storeLink(user, 1, hidden);
    });
    checks->checkReferences();
    EXPECT_EQ(findings(),
              (std::vector<Finding>{{2, "Reference to missing channel \"gone\" from \"Shown\".", "Shown", false}}));
}

// Hidden channels that use each other in a ring not yet broken (the ring's
// outputs come later in the list): the search for a visible user ends.
TEST_F(SetupCheckReferencesTest, HiddenUsersInARingEndTheSearchForAVisibleOne)
{
    // The users of "lost" lead to b, from b to c and from c back to b, all of them hidden. "lost"
    // is stored first, so it is checked while the ring between b and c is still whole.
    open([](OP5_ITEM s) {
        OP5_ITEM sensor = storeAppend(s, TID_SCALAR, "s");
        OP5_ITEM lost = refsOutput(s, "lost", sensor);
        storeSet<uint8_t>(lost, VID_HIDDEN, 1);
        refsDangle(lost, 1, TID_OUTPUT, "gone");
        OP5_ITEM b = refsOutput(s, "b", sensor);
        OP5_ITEM c = refsOutput(s, "c", sensor);
        storeSet<uint8_t>(b, VID_HIDDEN, 1);
        storeSet<uint8_t>(c, VID_HIDDEN, 1);
        storeLink(b, 1, lost);
        storeLink(b, 2, c);
        storeLink(c, 1, b);
    });
    // Called before the check runs, with the ring surely intact. When no visible user is found the
    // channel itself is the answer.
    EXPECT_EQ(SetupCheckReferences::visibleOwner(output("lost")), output("lost"));
    checks->checkReferences();
    const std::vector<Finding> found = findings();
    // front() on an empty vector is undefined, so the test has to stop here if there are no
    // findings.
    ASSERT_FALSE(found.empty());
    // Only the first finding is compared. The ring between b and c may add its own after it, which
    // is not the subject here.
    EXPECT_EQ(found.front(), (Finding{2, "Reference to missing channel \"gone\" from \"lost\".", "lost", false}));
}

TEST_F(SetupCheckReferencesTest, UnusedModifierChannelIsRemoved)
{
    // Both modifier channels have the same VID_HX_MOD_TYPE; they differ in that "Speed" uses
    // "Scale" and nothing uses "Offset". The dangling input on "Offset" shows the order of work:
    // had inputs been checked first, there would be a second finding.
    open([](OP5_ITEM s) {
        OP5_ITEM sensor = storeAppend(s, TID_SCALAR, "s");
        OP5_ITEM unused = refsOutput(s, "Offset", sensor);
        storeSet<uint8_t>(unused, VID_HX_MOD_TYPE, 156);
        refsDangle(unused, 1, TID_OUTPUT, "gone");
        OP5_ITEM used = refsOutput(s, "Scale", sensor);
        storeSet<uint8_t>(used, VID_HX_MOD_TYPE, 156);
        OP5_ITEM user = refsOutput(s, "Speed", sensor);
        storeLink(user, 1, used);
    });
    checks->checkReferences();
    // Removed before its missing input could be reported.
    EXPECT_EQ(findings(),
              (std::vector<Finding>{{3, "Removed unreferenced modifier channel \"Offset\".", "", true}}));
    EXPECT_FALSE(output("Offset"));
    EXPECT_TRUE(output("Scale"));
}

TEST_F(SetupCheckReferencesTest, ModifierUsedOnlyByTheGlobalHiddenGaugeIsRemoved)
{
    // The gauge does refer to the modifier, but a gauge of this kind on the page with VID_IDNUM 0
    // does not count as a use. The modifier is therefore removed as if nothing referred to it.
    open([](OP5_ITEM s) {
        OP5_ITEM sensor = storeAppend(s, TID_SCALAR, "s");
        OP5_ITEM modifier = refsOutput(s, "Mod", sensor);
        storeSet<uint8_t>(modifier, VID_HX_MOD_TYPE, 156);
        OP5_ITEM page = storeAppend(s, TID_SCREEN_PAGES, "global");
        storeSet<uint16_t>(page, VID_IDNUM, 0);
        OP5_ITEM gauge = storeAppend(page, TID_GAUGE, "hidden");
        storeSet<uint16_t>(gauge, VID_GAUGE, 10);
        storeLink(gauge, 1, modifier);
    });
    checks->checkReferences();
    EXPECT_EQ(findings(), (std::vector<Finding>{{3, "Removed unreferenced modifier channel \"Mod\".", "", true}}));
}

TEST_F(SetupCheckReferencesTest, UnusedAutoSensorIsRemovedOnTheNextRun)
{
    // Two sensors end up without a user, but only the one marked VID_AUTO may be removed. "kept by
    // hand" is unused from the start and has to survive both runs.
    open([](OP5_ITEM s) {
        OP5_ITEM automatic = storeAppend(s, TID_SCALAR, "auto");
        storeSet<uint8_t>(automatic, VID_AUTO, 1);
        storeAppend(s, TID_SCALAR, "kept by hand");
        refsOutput(s, "Out", automatic);
    });
    checks->checkReferences();
    EXPECT_EQ(findings(), std::vector<Finding>{});
    EXPECT_TRUE(scalar("auto"));

    // Removing the only user leaves the sensor behind. It takes another run of the check to notice
    // that nothing refers to it any more.
    output("Out")->remove();
    checks->checkReferences();
    EXPECT_EQ(findings(), (std::vector<Finding>{{3, "Removed unreferenced auto sensor \"auto\".", "", true}}));
    EXPECT_FALSE(scalar("auto"));
    EXPECT_TRUE(scalar("kept by hand"));
}

TEST_F(SetupCheckReferencesTest, RepairsOfARecheckJoinTheEditAsOneUndoStep)
{
    // The setup already holds two things to repair, an unused modifier and an unused auto sensor.
    // The edit below adds a third, a channel that uses itself, which gives the three findings.
    open([](OP5_ITEM s) {
        OP5_ITEM sensor = storeAppend(s, TID_SCALAR, "s");
        refsOutput(s, "A", sensor);
        OP5_ITEM modifier = refsOutput(s, "Mod", sensor);
        storeSet<uint8_t>(modifier, VID_HX_MOD_TYPE, 156);
        OP5_ITEM automatic = storeAppend(s, TID_SCALAR, "auto");
        storeSet<uint8_t>(automatic, VID_AUTO, 1);
    });
    {
        // The braces end the scope before the position is read, since the edit becomes a step in
        // the history when the scope closes.
        SetupUndoScope edit(*model, zarn::String(u"Set Input"));
        ASSERT_TRUE(output("A")->setReference(1, VID_NAME, output("A")));
    }
    ASSERT_EQ(history.position(), 1);
    // The tests of undo use recheck() and not checkReferences(), as joining the repairs to the
    // last edit is what they are about.
    checks->recheck();
    EXPECT_EQ(findings().size(), 3u);
    EXPECT_FALSE(output("Mod"));
    EXPECT_FALSE(scalar("auto"));
    EXPECT_FALSE(output("A")->hasReference(1));
    // Still 1: the three repairs were added to the existing step. Steps of their own would have
    // moved the position on.
    EXPECT_EQ(history.position(), 1);
    // One Undo takes back the edit and every repair it caused.
    history.undo();
    EXPECT_TRUE(output("Mod"));
    EXPECT_TRUE(scalar("auto"));
    // Undo goes back to before the edit, so the self-reference is gone again. Undoing the repair
    // alone would have brought it back.
    EXPECT_FALSE(output("A")->hasReference(1));
    EXPECT_EQ(history.position(), 0);
}

// --- the channel-kind rules ---

OP5_ITEM refsTerm(OP5_ITEM sensor, uint16_t op)
{
    // A term is an unnamed group below the sensor. The tests show that operator 0 counts as a term
    // that needs an input, while operator 2 does not.
    OP5_ITEM term = storeAppend(sensor, TID_GROUP, nullptr);
    storeSet<uint16_t>(term, VID_OPERATOR, op);
    return term;
}

// Uses the same group type as a maths term but carries VID_LOGIC in one byte. A valid alarm has 1
// on each condition except the last, which has 0, as the repair in the alarm cases shows.
OP5_ITEM refsCondition(OP5_ITEM sensor, uint8_t logic)
{
    OP5_ITEM condition = storeAppend(sensor, TID_GROUP, nullptr);
    storeSet<uint8_t>(condition, VID_LOGIC, logic);
    return condition;
}

// An event gauge on page 0 that shows the channel, and its keypad event,
// beside a keypad event of another key.
void refsEventFor(OP5_ITEM s, OP5_ITEM channel)
{
    OP5_ITEM page = storeAppend(s, TID_SCREEN_PAGES, "page 0");
    storeSet<uint16_t>(page, VID_IDNUM, 0);
    OP5_ITEM gauge = storeAppend(page, TID_GAUGE, "Event: mux");
    storeSet<uint16_t>(gauge, VID_GAUGE, 16);
    // The key number ties the gauge to its keypad event: both carry 101, so both have to go when
    // the channel is removed. The event with key 5 shows that the clean-up does not take more than
    // that.
    storeSet<uint8_t>(gauge, VID_KEY_ID, 101);
    storeLink(gauge, 1, channel);
    storeSet<uint8_t>(storeAppend(page, TID_KEYPAD_EVENT, "event 101"), VID_KEY_ID, 101);
    storeSet<uint8_t>(storeAppend(page, TID_KEYPAD_EVENT, "event 5"), VID_KEY_ID, 5);
}

// Lists the slot numbers in stored order, the sensor's slot included, which is why the expected
// lists begin with 65.
std::vector<uint16_t> refsRids(SetupItem& item)
{
    std::vector<uint16_t> rids;
    for (int i = 0; i < item.itemCount(TID_REFERENCE); ++i) {
        // Set anew for each record, so that a failed read shows up as 0 and not as the number of
        // the record before it.
        uint16_t rid = 0;
        item.item(TID_REFERENCE, i)->getValue(VID_RID, &rid, sizeof rid);
        rids.push_back(rid);
    }
    return rids;
}

// Zero makes write() leave out the display type, so these cases run on the display given by the
// file name. The other two values are stored in the file.
constexpr uint16_t kRefsPlainDisplay = 0;
constexpr uint16_t kRefsType8Display = 8;
constexpr uint16_t kRefsAudioDisplay = 17;

// One row of a rules table: a setup to build and the exact findings expected from a single run.
// The name appears in the failure output, as many cases share one test body.
struct RuleCase {
    const char* name;
    uint16_t displayType;
    std::function<void(OP5_ITEM)> build;
    std::vector<Finding> expected;
    // Further checks of the repaired setup; may be empty.
    std::function<void(SetupCheckReferencesTest&)> after;
};

// Runs tables of cases, each on a newly written and loaded setup. The accessors are public because
// the lambdas in the tables are not members. They receive the base class, since RuleCase is
// declared before this one, and cast down; that holds because runCases passes itself.
class SetupCheckReferencesRulesTest : public SetupCheckReferencesTest {
protected:
    void runCases(const std::vector<RuleCase>& cases)
    {
        for (const RuleCase& rule : cases) {
            SCOPED_TRACE(rule.name);
            // Clears what the previous case left: its list, its undo handler and its registration.
            // open() needs the check to be unregistered while the next setup loads.
            TearDown();
            model.reset();
            open(rule.build, rule.displayType);
            checks->checkReferences();
            EXPECT_EQ(findings(), rule.expected);
            // Calling an empty std::function throws, and many cases leave this one empty.
            if (rule.after)
                rule.after(*this);
        }
    }

public:
    RCPtr<SetupItem> outputNamed(const char* name) { return output(name); }
    RCPtr<SetupItem> setupItem() { return setup; }
};

TEST_F(SetupCheckReferencesRulesTest, MathChannels)
{
    runCases({
        {"two terms, inputs 1 and 3", kRefsPlainDisplay,
         [](OP5_ITEM s) {
             OP5_ITEM in = refsOutput(s, "In", storeAppend(s, TID_SCALAR, "s"));
             OP5_ITEM maths = storeAppend(s, TID_MATHS, "sum");
             // Three groups but two terms, as the group with operator 2 needs no input. The inputs
             // sit in slots 1 and 3, so counting from slot 1 stops at the gap: 2 expected, 1
             // found.
             refsTerm(maths, 0);
             refsTerm(maths, 2);
             refsTerm(maths, 0);
             OP5_ITEM m = refsOutput(s, "M", maths);
             storeLink(m, 1, in);
             storeLink(m, 3, in);
         },
         {{1, "Math channel \"M\" has invalid inputs expected 2, got 1 consecutive inputs.", "M", false}},
         {}},
        {"two terms, inputs 1 and 2", kRefsPlainDisplay,
         [](OP5_ITEM s) {
             OP5_ITEM in = refsOutput(s, "In", storeAppend(s, TID_SCALAR, "s"));
             OP5_ITEM maths = storeAppend(s, TID_MATHS, "sum");
             refsTerm(maths, 0);
             refsTerm(maths, 0);
             OP5_ITEM m = refsOutput(s, "M", maths);
             storeLink(m, 1, in);
             storeLink(m, 2, in);
         },
         {},
         {}},
        {"no terms, no events", kRefsPlainDisplay,
         [](OP5_ITEM s) { refsOutput(s, "M", storeAppend(s, TID_MATHS, "empty")); },
         {{1, "Math channel \"M\" does not use any inputs in its definition.", "M", false}},
         [](SetupCheckReferencesTest& t) {
             // An empty maths channel is only reported when no screen event uses it; the user may
             // still fill it in. The next case has an event and ends in removal.
             EXPECT_TRUE(static_cast<SetupCheckReferencesRulesTest&>(t).outputNamed("M"));
         }},
        {"no terms, used by a screen event", kRefsPlainDisplay,
         [](OP5_ITEM s) { refsEventFor(s, refsOutput(s, "Mux", storeAppend(s, TID_MATHS, "empty"))); },
         {{3, "Removed empty event mux channel \"Mux\".", "", true}},
         [](SetupCheckReferencesTest& t) {
             auto& rt = static_cast<SetupCheckReferencesRulesTest&>(t);
             EXPECT_FALSE(rt.outputNamed("Mux"));
             const RCPtr<SetupItem> page = rt.setupItem()->item(TID_SCREEN_PAGES, 0);
             EXPECT_EQ(page->itemCount(TID_GAUGE), 0);
             // An assertion that ends the lambda, because the item at index 0 is used right after
             // it.
             ASSERT_EQ(page->itemCount(TID_KEYPAD_EVENT), 1);
             std::string left;
             page->item(TID_KEYPAD_EVENT, 0)->getUtf8(VID_NAME, left);
             EXPECT_EQ(left, "event 5");
         }},
    });
}

TEST_F(SetupCheckReferencesRulesTest, AlarmChannels)
{
    runCases({
        {"operators 0, 1, 1 become 1, 1, 0", kRefsPlainDisplay,
         [](OP5_ITEM s) {
             OP5_ITEM in = refsOutput(s, "In", storeAppend(s, TID_SCALAR, "s"));
             OP5_ITEM alarm = storeAppend(s, TID_ALARM, "alarm");
             // Three conditions with three inputs, so only the operators are wrong. The first has
             // to become 1 and the last 0; the middle one is already right.
             refsCondition(alarm, 0);
             refsCondition(alarm, 1);
             refsCondition(alarm, 1);
             OP5_ITEM a = refsOutput(s, "A", alarm);
             for (uint16_t rid : {1, 2, 3})
                 storeLink(a, rid, in);
         },
         {{2, "Fixed invalid logic operators on alarm channel \"A\".", "A", true}},
         [](SetupCheckReferencesTest& t) {
             const RCPtr<SetupItem> alarm =
                 static_cast<SetupCheckReferencesRulesTest&>(t).setupItem()->item(TID_ALARM, 0);
             std::vector<int> logic;
             for (int i = 0; i < 3; ++i) {
                 // Starts as 9, a value that is neither operator, so a failed read cannot pass as
                 // a correct 0 or 1.
                 uint8_t value = 9;
                 alarm->item(TID_GROUP, i)->getValue(VID_LOGIC, &value, 1);
                 logic.push_back(value);
             }
             EXPECT_EQ(logic, (std::vector<int>{1, 1, 0}));
         }},
        {"inputs 1, 1, 2 on two conditions", kRefsPlainDisplay,
         [](OP5_ITEM s) {
             OP5_ITEM in = refsOutput(s, "In", storeAppend(s, TID_SCALAR, "s"));
             OP5_ITEM alarm = storeAppend(s, TID_ALARM, "alarm");
             refsCondition(alarm, 1);
             refsCondition(alarm, 0);
             OP5_ITEM a = refsOutput(s, "A", alarm);
             storeLink(a, 1, in);
             // The name does exist here, so nothing is missing. The point is a second record for
             // slot 1, giving 1, 1, 2 for two conditions; the repair drops one of the duplicates
             // and leaves 1, 2 behind the sensor.
             refsDangle(a, 1, TID_OUTPUT, "In");
             storeLink(a, 2, in);
         },
         {{2, "Fixed input references on alarm channel \"A\".", "A", true}},
         [](SetupCheckReferencesTest& t) {
             EXPECT_EQ(refsRids(*static_cast<SetupCheckReferencesRulesTest&>(t).outputNamed("A")),
                       (std::vector<uint16_t>{65, 1, 2}));
         }},
        {"input 4 on two conditions", kRefsPlainDisplay,
         [](OP5_ITEM s) {
             OP5_ITEM in = refsOutput(s, "In", storeAppend(s, TID_SCALAR, "s"));
             OP5_ITEM alarm = storeAppend(s, TID_ALARM, "alarm");
             refsCondition(alarm, 1);
             refsCondition(alarm, 0);
             OP5_ITEM a = refsOutput(s, "A", alarm);
             storeLink(a, 1, in);
             storeLink(a, 2, in);
             // With two conditions only slots 1 and 2 have a meaning, so the record in slot 4 is
             // surplus and is removed.
             storeLink(a, 4, in);
         },
         {{2, "Fixed input references on alarm channel \"A\".", "A", true}},
         [](SetupCheckReferencesTest& t) {
             EXPECT_FALSE(static_cast<SetupCheckReferencesRulesTest&>(t).outputNamed("A")->hasReference(4));
         }},
        {"one input for two conditions", kRefsPlainDisplay,
         [](OP5_ITEM s) {
             OP5_ITEM alarm = storeAppend(s, TID_ALARM, "alarm");
             refsCondition(alarm, 1);
             refsCondition(alarm, 0);
             // Too many inputs can be repaired, but a missing one cannot be made up, so this is
             // only reported. C++ leaves open which of the two argument calls runs first; the
             // expected finding does not depend on which channel is stored first.
             storeLink(refsOutput(s, "A", alarm), 1, refsOutput(s, "In", storeAppend(s, TID_SCALAR, "s")));
         },
         {{1, "Logic Channel \"A\" has invalid inputs.", "A", false}},
         {}},
        {"a shift light with too few inputs", kRefsPlainDisplay,
         [](OP5_ITEM s) {
             OP5_ITEM alarm = storeAppend(s, TID_ALARM, "alarm");
             refsCondition(alarm, 1);
             refsCondition(alarm, 0);
             // The same shortage as in the case before, but the channel's name makes it an
             // automatic shift light. It is removed instead of reported, and the finding has no
             // location.
             storeLink(refsOutput(s, "Auto_Shift_Light_3", alarm), 1,
                      refsOutput(s, "In", storeAppend(s, TID_SCALAR, "s")));
         },
         {{2, "Removed invalid shift lights.", "", true}},
         {}},
    });
}

TEST_F(SetupCheckReferencesRulesTest, OnChangeChannels)
{
    runCases({
        {"inputs 2 and 5 are renumbered", kRefsPlainDisplay,
         [](OP5_ITEM s) {
             OP5_ITEM in = refsOutput(s, "In", storeAppend(s, TID_SCALAR, "s"));
             OP5_ITEM t = refsOutput(s, "T", storeAppend(s, TID_ON_CHANGE, "timing"));
             // Inputs of an on-change channel must be numbered from 1 without gaps: 2 and 5 become
             // 1 and 2. The sensor's slot 65 is not an input and keeps its number.
             storeLink(t, 2, in);
             storeLink(t, 5, in);
         },
         {{3, "Cleaned up source references for \"T\".", "", true}},
         [](SetupCheckReferencesTest& t) {
             EXPECT_EQ(refsRids(*static_cast<SetupCheckReferencesRulesTest&>(t).outputNamed("T")),
                       (std::vector<uint16_t>{65, 1, 2}));
         }},
        {"a missing input is removed", kRefsPlainDisplay,
         [](OP5_ITEM s) {
             OP5_ITEM in = refsOutput(s, "In", storeAppend(s, TID_SCALAR, "s"));
             OP5_ITEM t = refsOutput(s, "T", storeAppend(s, TID_ON_CHANGE, "timing"));
             // Two repairs in a row: the dangling record is reported and deleted, then the valid
             // input moves from slot 2 to slot 1. Other kinds of channel keep such a record.
             refsDangle(t, 1, TID_OUTPUT, "gone");
             storeLink(t, 2, in);
         },
         {{2, "Reference to missing channel \"gone\" from \"T\".", "T", false},
          {3, "Cleaned up source references for \"T\".", "", true}},
         [](SetupCheckReferencesTest& t) {
             auto& rt = static_cast<SetupCheckReferencesRulesTest&>(t);
             EXPECT_EQ(rt.outputNamed("T")->getReference(1), rt.outputNamed("In"));
         }},
        {"inputs follow the cross-referenced source", kRefsPlainDisplay,
         [](OP5_ITEM s) {
             OP5_ITEM sensor = storeAppend(s, TID_SCALAR, "s");
             OP5_ITEM a = refsOutput(s, "A", sensor);
             OP5_ITEM b = refsOutput(s, "B", sensor);
             OP5_ITEM timing = storeAppend(s, TID_ON_CHANGE, "timing");
             OP5_ITEM source = refsOutput(s, "Source", timing);
             storeLink(source, 1, a);
             storeLink(source, 2, b);
             OP5_ITEM t = refsOutput(s, "T", timing);
             storeLink(t, 1, a);
             // The reference to the source hangs on a child item of its own and not on the
             // channel, so it is not taken for an input. T has only A while "Source" has A and B,
             // so T receives B in slot 2.
             storeLink(storeAppend(t, TID_XREF, nullptr), 100, source);
         },
         {{3, "Updated source references for \"T\" to match \"Source\".", "", true}},
         [](SetupCheckReferencesTest& t) {
             auto& rt = static_cast<SetupCheckReferencesRulesTest&>(t);
             EXPECT_EQ(rt.outputNamed("T")->getReference(2), rt.outputNamed("B"));
         }},
        {"no inputs left and used by a screen event", kRefsPlainDisplay,
         [](OP5_ITEM s) {
             OP5_ITEM t = refsOutput(s, "T", storeAppend(s, TID_ON_CHANGE, "timing"));
             // The only input is missing, so the clean-up leaves the channel without any. As a
             // screen event uses it, it is then removed as a whole.
             refsDangle(t, 1, TID_OUTPUT, "gone");
             refsEventFor(s, t);
         },
         // The first message points at the channel that is gone now.
         {{2, "Reference to missing channel \"gone\" from \"T\".", "", false},
          {3, "Cleaned up source references for \"T\".", "", true},
          {2, "Removed invalid event mux channel \"T\".", "", true}},
         [](SetupCheckReferencesTest& t) {
             EXPECT_FALSE(static_cast<SetupCheckReferencesRulesTest&>(t).outputNamed("T"));
         }},
    });
}

TEST_F(SetupCheckReferencesRulesTest, SourcesOfOtherKinds)
{
    runCases({
        {"graphic selector without input", kRefsPlainDisplay,
         [](OP5_ITEM s) { refsOutput(s, "G", storeAppend(s, TID_BITMAP_SEL, "selector")); },
         {{1, "Graphic selector \"G\" does not have an input channel assigned to it.", "G", false}},
         {}},
        {"resettable filter without reset source", kRefsPlainDisplay,
         [](OP5_ITEM s) { refsOutput(s, "Peak", storeAppend(s, TID_MAX, "max")); },
         {{2, "Resettable filter \"Peak\" does not have an reset source assigned to it.", "Peak", false}},
         {}},
        {"resettable filter on type 8 takes the reset button, silently once initialised", kRefsType8Display,
         [](OP5_ITEM s) {
             // The default reset source is found by this channel name. The repair puts it in slot
             // 67 of the filter, and leaves no finding because the setup has finished loading.
             refsOutput(s, "Reset Button Hold", storeAppend(s, TID_SCALAR, "s"));
             refsOutput(s, "Low", storeAppend(s, TID_MIN, "min"));
         },
         {},
         [](SetupCheckReferencesTest& t) {
             auto& rt = static_cast<SetupCheckReferencesRulesTest&>(t);
             EXPECT_EQ(rt.outputNamed("Low")->getReference(67), rt.outputNamed("Reset Button Hold"));
         }},
        {"audio volume control without source", kRefsAudioDisplay,
         [](OP5_ITEM s) { refsOutput(s, "Volume", storeAppend(s, TID_AUDIO_CONTROL, "volume")); },
         {{2, "Audio volume control \"Volume\" does not have source assigned to it.", "Volume", false}},
         {}},
        {"a sensor the display does not support", kRefsPlainDisplay,
         [](OP5_ITEM s) {
             // The control is given an input, so that the missing source is not reported and only
             // the unsupported sensor remains.
             OP5_ITEM in = refsOutput(s, "In", storeAppend(s, TID_SCALAR, "s"));
             storeLink(refsOutput(s, "Volume", storeAppend(s, TID_AUDIO_CONTROL, "volume")), 1, in);
         },
         {{2, "Volume: Sensor \"volume\" is not supported by the current display type / application version.",
           "Volume", false}},
         {}},
        {"ECU text without source", kRefsPlainDisplay,
         [](OP5_ITEM s) { refsOutput(s, "Ecu", storeAppend(s, TID_COMSTR, "text")); },
         {{2, "ECU Text \"Ecu\" does not have source assigned to it.", "Ecu", false}},
         {}},
        {"ECU text fed by a computed channel", kRefsPlainDisplay,
         [](OP5_ITEM s) {
             // "In" is an output computed from a sensor, whereas this text needs a CAN source
             // directly. The next case links one and gives no finding.
             OP5_ITEM in = refsOutput(s, "In", storeAppend(s, TID_SCALAR, "s"));
             storeLink(refsOutput(s, "Ecu", storeAppend(s, TID_COMSTR, "text")), 1, in);
         },
         {{1, "ECU Text \"Ecu\" source is not a raw CAN source.", "Ecu", false}},
         {}},
        {"ECU text fed by a CAN source", kRefsPlainDisplay,
         [](OP5_ITEM s) {
             OP5_ITEM can = storeAppend(s, TID_SOURCE, "Frame 0x120");
             // The frame number is stored shifted left by 5: 0x120 becomes 0x2400. The largest
             // 11-bit identifier, 0x7FF, gives 0xFFE0, so the value still fits in 16 bits.
             storeSet<uint16_t>(can, VID_CAN_OUTPUT, uint16_t(0x120 << 5));
             storeLink(refsOutput(s, "Ecu", storeAppend(s, TID_COMSTR, "text")), 1, can);
         },
         {},
         {}},
    });
}

TEST_F(SetupCheckReferencesRulesTest, AudioVolumeText)
{
    // Shared by the first two cases, so that the display type is the only difference between them.
    // "Volume" has a source of its own, which keeps the finding about a missing one away.
    const auto build = [](OP5_ITEM s) {
        OP5_ITEM sensor = storeAppend(s, TID_SCALAR, "s");
        OP5_ITEM in = refsOutput(s, "In", sensor);
        OP5_ITEM text = refsOutput(s, "Audio Volume Text", sensor);
        storeSet<uint16_t>(text, VID_OUTPUT_TYPE, 2);
        storeSet<uint8_t>(text, VID_PREDEFINED, 1);
        storeLink(refsOutput(s, "Volume", storeAppend(s, TID_AUDIO_CONTROL, "volume")), 1, in);
    };
    runCases({
        {"a display with audio control", kRefsAudioDisplay, build,
         {{3, "Set \"Audio Volume Text\" source to \"Volume\".", "Audio Volume Text", true}},
         [](SetupCheckReferencesTest& t) {
             auto& rt = static_cast<SetupCheckReferencesRulesTest&>(t);
             EXPECT_EQ(rt.outputNamed("Audio Volume Text")->getReference(1), rt.outputNamed("Volume"));
         }},
        {"a display without audio control", kRefsPlainDisplay, build,
         {{2, "Volume: Sensor \"volume\" is not supported by the current display type / application version.",
           "Volume", false}},
         [](SetupCheckReferencesTest& t) {
             // Where the control is not supported it must not be linked to the text channel
             // either.
             EXPECT_FALSE(
                 static_cast<SetupCheckReferencesRulesTest&>(t).outputNamed("Audio Volume Text")->hasReference(1));
         }},
        {"no Audio Volume Text channel", kRefsAudioDisplay,
         [](OP5_ITEM s) {
             // Without the text channel there is nothing to link, and its absence is no finding.
             OP5_ITEM in = refsOutput(s, "In", storeAppend(s, TID_SCALAR, "s"));
             storeLink(refsOutput(s, "Volume", storeAppend(s, TID_AUDIO_CONTROL, "volume")), 1, in);
         },
         {},
         {}},
    });
}

// While the setup is being opened the default reset source is reported.
TEST_F(SetupCheckReferencesRulesTest, ResetSourceAddedWhileInitialisingIsReported)
{
    openInitialising(
        [](OP5_ITEM s) {
            refsOutput(s, "Reset Button Hold", storeAppend(s, TID_SCALAR, "s"));
            refsOutput(s, "Low", storeAppend(s, TID_AVERAGE, "average"));
        },
        kRefsType8Display);
    // Searched for one finding and not compared as a whole, since this is the document's own list
    // and its other checks may have added rows.
    const std::vector<Finding> found = findings();
    const Finding added{3, "Added default reset source to resettable filter \"Low\".", "Low", true};
    EXPECT_NE(std::find(found.begin(), found.end(), added), found.end());
    EXPECT_EQ(output("Low")->getReference(67), output("Reset Button Hold"));
}

// The rules' repairs, their own scopes too, join the edit's undo step.
TEST_F(SetupCheckReferencesRulesTest, RuleRepairsJoinTheEditsUndoStep)
{
    open(
        [](OP5_ITEM s) {
            OP5_ITEM in = refsOutput(s, "In", storeAppend(s, TID_SCALAR, "s"));
            refsOutput(s, "Reset Button Hold", storeAppend(s, TID_SCALAR, "r"));
            refsOutput(s, "Low", storeAppend(s, TID_MIN, "min"));
            OP5_ITEM alarm = storeAppend(s, TID_ALARM, "alarm");
            // A single condition with operator 0 and one input is valid, so the alarm needs no
            // repair until the edit below adds a second input.
            refsCondition(alarm, 0);
            OP5_ITEM a = refsOutput(s, "A", alarm);
            storeLink(a, 1, in);
        },
        kRefsType8Display);
    {
        SetupUndoScope edit(*model, zarn::String(u"Set Input"));
        // Gives the alarm two inputs for one condition. The recheck then removes slot 2 again and,
        // as a second repair, sets the default reset source on "Low".
        ASSERT_TRUE(output("A")->setReference(2, VID_NAME, output("In")));
    }
    ASSERT_EQ(history.position(), 1);
    checks->recheck();
    EXPECT_FALSE(output("A")->hasReference(2));
    EXPECT_TRUE(output("Low")->hasReference(67));
    EXPECT_EQ(history.position(), 1);
    history.undo();
    // Slot 2 was empty before the edit and has to be empty again. If only the repair had been
    // undone, the surplus input would be back.
    EXPECT_FALSE(output("A")->hasReference(2));
    // The filter had no reset source in the file, so this proves that the second repair, on a
    // channel the edit never touched, was undone too.
    EXPECT_FALSE(output("Low")->hasReference(67));
    EXPECT_EQ(history.position(), 0);
}

} // namespace
