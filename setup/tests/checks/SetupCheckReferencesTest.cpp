// The references check on small setups written with raw store calls: each
// finding and each repair, and the repairs of a re-check as one undo step.

#include "../document/SetupTestDocument.h"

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

#include <functional>
#include <string>
#include <vector>

using zarn::RCPtr;

namespace {

using setuptest::kSetupTid;

OP5_ITEM refsAppend(OP5_ITEM parent, uint16_t tid, const char* name)
{
    EXPECT_EQ(OP5_appendItems(parent, tid, 1), 0u);
    OP5_ITEM item = OP5_getItem(parent, tid, static_cast<int32_t>(OP5_getItemCount(parent, tid)) - 1);
    if (name) {
        EXPECT_EQ(OP5_setUtf8(item, VID_NAME, name), 0u);
    }
    return item;
}

template <class T>
void refsSet(OP5_ITEM item, uint16_t vid, T value)
{
    EXPECT_EQ(OP5_setValue(item, vid, &value, sizeof value), 0u);
}

void refsLink(OP5_ITEM from, uint16_t rid, OP5_ITEM to)
{
    ASSERT_TRUE(OP5_createReference(from, rid, VID_NAME, to));
}

// A reference record by name to something the setup does not hold.
void refsDangle(OP5_ITEM from, uint16_t rid, uint16_t tid, const char* name)
{
    OP5_ITEM record = refsAppend(from, TID_REFERENCE, name);
    refsSet<uint16_t>(record, VID_RID, rid);
    refsSet<uint16_t>(record, VID_REF, tid);
}

struct Finding {
    int level;
    std::string text;
    std::string at; // the VID_NAME of the located item, "" for none
    bool sticky;
    bool operator==(const Finding&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Finding& f)
{
    return out << "{" << f.level << ", \"" << f.text << "\", at \"" << f.at << "\", sticky " << f.sticky << "}";
}

class SetupCheckReferencesTest : public zarn::test::TempDirTest {
protected:
    SetupCheckReferencesTest() : TempDirTest("check-refs") {}

    void TearDown() override
    {
        checks.reset();
        if (model)
            model->setUndoHandler(nullptr);
        SetupCheckModel::unregisterCheck(SetupCheck::References);
    }

    // Writes the setup that `build` fills, opens it and makes a check list.
    void open(const std::function<void(OP5_ITEM)>& build)
    {
        {
            Opalite5::LegacySession session;
            OP5_ITEM setupItem = refsAppend(session.root(), kSetupTid, nullptr);
            build(setupItem);
            ASSERT_EQ(session.saveToFile(at("refs.vx24.zvs")), 0u);
        }
        model = SetupModel::create(at("refs.vx24.zvs"));
        ASSERT_TRUE(model);
        setup = model->rootItem();
        ASSERT_TRUE(setup);
        model->setUndoHandler(&history);
        // Registered after loading and with the document's own checks off, so
        // that only the list under test repairs.
        model->setupCheckModel().setEnabled(false);
        SetupCheckReferences::registerCheck();
        checks = std::make_unique<SetupCheckModel>(model.get());
    }

    std::vector<Finding> findings() const
    {
        std::vector<Finding> out;
        for (const auto& item : checks->rows()) {
            std::string at;
            if (SetupItem* node = item->location().nodeAs<SetupItem>())
                node->getUtf8(VID_NAME, at);
            out.push_back({item->level(), zarn::toUtf8(item->text()), at, item->isSticky()});
        }
        return out;
    }

    RCPtr<SetupItem> output(const char* name) { return setup->findShallowUtf8(TID_OUTPUT, VID_NAME, name); }
    RCPtr<SetupItem> scalar(const char* name) { return setup->findShallowUtf8(TID_SCALAR, VID_NAME, name); }

    std::shared_ptr<SetupModel> model;
    RCPtr<SetupItem> setup;
    zarn::CommandHistory history;
    std::unique_ptr<SetupCheckModel> checks;
};

// Outputs that each have a sensor, so that only the finding under test shows.
OP5_ITEM refsOutput(OP5_ITEM setupItem, const char* name, OP5_ITEM sensor)
{
    OP5_ITEM out = refsAppend(setupItem, TID_OUTPUT, name);
    refsLink(out, 65, sensor);
    return out;
}

TEST_F(SetupCheckReferencesTest, MutualReferencesLoseOneSideOnce)
{
    open([](OP5_ITEM s) {
        OP5_ITEM sensor = refsAppend(s, TID_SCALAR, "s");
        OP5_ITEM a = refsOutput(s, "A", sensor);
        OP5_ITEM b = refsOutput(s, "B", sensor);
        refsLink(a, 1, b);
        refsLink(a, 2, b);
        refsLink(b, 1, a);
    });
    checks->checkReferences();
    EXPECT_EQ(findings(), (std::vector<Finding>{
                              {2, "Circular reference detected for channel \"A\".  Input \"B\" was automatically removed.",
                               "A", true}}));
    EXPECT_FALSE(output("A")->getReference(1));
    EXPECT_FALSE(output("A")->getReference(2));
    EXPECT_EQ(output("B")->getReference(1), output("A"));
}

TEST_F(SetupCheckReferencesTest, SelfReferenceIsRemoved)
{
    open([](OP5_ITEM s) {
        OP5_ITEM sensor = refsAppend(s, TID_SCALAR, "s");
        OP5_ITEM a = refsOutput(s, "A", sensor);
        refsLink(a, 3, a);
    });
    checks->checkReferences();
    EXPECT_EQ(findings(), (std::vector<Finding>{
                              {2, "Circular reference detected for channel \"A\".  Input \"A\" was automatically removed.",
                               "A", true}}));
    EXPECT_FALSE(output("A")->hasReference(3));
}

// A sound setup stays as it was: the check neither changes nor marks it.
TEST_F(SetupCheckReferencesTest, SoundSetupIsLeftUnchanged)
{
    open([](OP5_ITEM s) {
        OP5_ITEM sensor = refsAppend(s, TID_SCALAR, "s");
        OP5_ITEM a = refsOutput(s, "A", sensor);
        OP5_ITEM b = refsOutput(s, "B", sensor);
        refsLink(b, 1, a);
    });
    const uint64_t before = model->changeCount();
    const bool modified = model->isModified();
    checks->checkReferences();
    EXPECT_EQ(findings(), std::vector<Finding>{});
    EXPECT_EQ(model->changeCount(), before);
    EXPECT_EQ(model->isModified(), modified);
}

TEST_F(SetupCheckReferencesTest, MissingSensorAndInputsAreReportedEach)
{
    open([](OP5_ITEM s) {
        OP5_ITEM out = refsAppend(s, TID_OUTPUT, "Oil");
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

TEST_F(SetupCheckReferencesTest, OutputWithoutSensorIsAnError)
{
    open([](OP5_ITEM s) {
        refsAppend(s, TID_OUTPUT, "Bare");
        refsAppend(s, TID_SCALAR, "s");
    });
    checks->checkReferences();
    EXPECT_EQ(findings(),
              (std::vector<Finding>{{1, "Output \"Bare\" is not associated with a sensor", "Bare", false}}));
    // Non-sticky findings go once mended.
    output("Bare")->setReference(65, VID_NAME, scalar("s"));
    checks->checkReferences();
    EXPECT_EQ(findings(), std::vector<Finding>{});
}

TEST_F(SetupCheckReferencesTest, MissingInputOfLapTimingNamesTheSystemItem)
{
    open([](OP5_ITEM s) {
        OP5_ITEM sensor = refsAppend(s, TID_SCALAR, "s");
        OP5_ITEM collator = refsOutput(s, "_LTM_DATA_COLLATOR_", sensor);
        refsDangle(collator, 1, TID_OUTPUT, "GPS Speed");
    });
    checks->checkReferences();
    EXPECT_EQ(findings(), (std::vector<Finding>{{2, "Reference to missing channel \"GPS Speed\" from Lap Timing Setup.",
                                                 "_LTM_DATA_COLLATOR_", false}}));
    EXPECT_TRUE(output("_LTM_DATA_COLLATOR_")->isPredefined());
}

TEST_F(SetupCheckReferencesTest, HiddenChannelIsReportedAtItsVisibleUser)
{
    open([](OP5_ITEM s) {
        OP5_ITEM sensor = refsAppend(s, TID_SCALAR, "s");
        OP5_ITEM hidden = refsOutput(s, "helper", sensor);
        refsSet<uint8_t>(hidden, VID_HIDDEN, 1);
        refsDangle(hidden, 1, TID_OUTPUT, "gone");
        OP5_ITEM user = refsOutput(s, "Shown", sensor);
        refsLink(user, 1, hidden);
    });
    checks->checkReferences();
    EXPECT_EQ(findings(),
              (std::vector<Finding>{{2, "Reference to missing channel \"gone\" from \"Shown\".", "Shown", false}}));
}

// Hidden channels that use each other in a ring not yet broken (the ring's
// outputs come later in the list): the search for a visible user ends.
TEST_F(SetupCheckReferencesTest, HiddenUsersInARingEndTheSearchForAVisibleOne)
{
    open([](OP5_ITEM s) {
        OP5_ITEM sensor = refsAppend(s, TID_SCALAR, "s");
        OP5_ITEM lost = refsOutput(s, "lost", sensor);
        refsSet<uint8_t>(lost, VID_HIDDEN, 1);
        refsDangle(lost, 1, TID_OUTPUT, "gone");
        OP5_ITEM b = refsOutput(s, "b", sensor);
        OP5_ITEM c = refsOutput(s, "c", sensor);
        refsSet<uint8_t>(b, VID_HIDDEN, 1);
        refsSet<uint8_t>(c, VID_HIDDEN, 1);
        refsLink(b, 1, lost);
        refsLink(b, 2, c);
        refsLink(c, 1, b);
    });
    EXPECT_EQ(SetupCheckReferences::visibleOwner(output("lost")), output("lost"));
    checks->checkReferences();
    const std::vector<Finding> found = findings();
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front(), (Finding{2, "Reference to missing channel \"gone\" from \"lost\".", "lost", false}));
}

TEST_F(SetupCheckReferencesTest, UnusedModifierChannelIsRemoved)
{
    open([](OP5_ITEM s) {
        OP5_ITEM sensor = refsAppend(s, TID_SCALAR, "s");
        OP5_ITEM unused = refsOutput(s, "Offset", sensor);
        refsSet<uint8_t>(unused, VID_HX_MOD_TYPE, 156);
        refsDangle(unused, 1, TID_OUTPUT, "gone");
        OP5_ITEM used = refsOutput(s, "Scale", sensor);
        refsSet<uint8_t>(used, VID_HX_MOD_TYPE, 156);
        OP5_ITEM user = refsOutput(s, "Speed", sensor);
        refsLink(user, 1, used);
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
    open([](OP5_ITEM s) {
        OP5_ITEM sensor = refsAppend(s, TID_SCALAR, "s");
        OP5_ITEM modifier = refsOutput(s, "Mod", sensor);
        refsSet<uint8_t>(modifier, VID_HX_MOD_TYPE, 156);
        OP5_ITEM page = refsAppend(s, TID_SCREEN_PAGES, "global");
        refsSet<uint16_t>(page, VID_IDNUM, 0);
        OP5_ITEM gauge = refsAppend(page, TID_GAUGE, "hidden");
        refsSet<uint16_t>(gauge, VID_GAUGE, 10);
        refsLink(gauge, 1, modifier);
    });
    checks->checkReferences();
    EXPECT_EQ(findings(), (std::vector<Finding>{{3, "Removed unreferenced modifier channel \"Mod\".", "", true}}));
}

TEST_F(SetupCheckReferencesTest, UnusedAutoSensorIsRemovedOnTheNextRun)
{
    open([](OP5_ITEM s) {
        OP5_ITEM automatic = refsAppend(s, TID_SCALAR, "auto");
        refsSet<uint8_t>(automatic, VID_AUTO, 1);
        refsAppend(s, TID_SCALAR, "kept by hand");
        refsOutput(s, "Out", automatic);
    });
    checks->checkReferences();
    EXPECT_EQ(findings(), std::vector<Finding>{});
    EXPECT_TRUE(scalar("auto"));

    output("Out")->remove();
    checks->checkReferences();
    EXPECT_EQ(findings(), (std::vector<Finding>{{3, "Removed unreferenced auto sensor \"auto\".", "", true}}));
    EXPECT_FALSE(scalar("auto"));
    EXPECT_TRUE(scalar("kept by hand"));
}

TEST_F(SetupCheckReferencesTest, RepairsOfARecheckJoinTheEditAsOneUndoStep)
{
    open([](OP5_ITEM s) {
        OP5_ITEM sensor = refsAppend(s, TID_SCALAR, "s");
        refsOutput(s, "A", sensor);
        OP5_ITEM modifier = refsOutput(s, "Mod", sensor);
        refsSet<uint8_t>(modifier, VID_HX_MOD_TYPE, 156);
        OP5_ITEM automatic = refsAppend(s, TID_SCALAR, "auto");
        refsSet<uint8_t>(automatic, VID_AUTO, 1);
    });
    {
        SetupUndoScope edit(*model, zarn::String(u"Set Input"));
        ASSERT_TRUE(output("A")->setReference(1, VID_NAME, output("A")));
    }
    ASSERT_EQ(history.position(), 1);
    checks->recheck();
    EXPECT_EQ(findings().size(), 3u);
    EXPECT_FALSE(output("Mod"));
    EXPECT_FALSE(scalar("auto"));
    EXPECT_FALSE(output("A")->hasReference(1));
    EXPECT_EQ(history.position(), 1);
    // One Undo takes back the edit and every repair it caused.
    history.undo();
    EXPECT_TRUE(output("Mod"));
    EXPECT_TRUE(scalar("auto"));
    EXPECT_FALSE(output("A")->hasReference(1));
    EXPECT_EQ(history.position(), 0);
}

} // namespace
