// The setup checker's message list: merging by level and text, stale messages
// leaving when their check's run closes, sticky and ad-hoc ones staying, the
// fixed check sequences and what a throwing check leaves behind.
#include <setup/checks/SetupCheckModel.h>

#include "zarn/base/Exception.h"
#include "zarn/testing/ModelSignalRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using zarn::String;

// What the registered checks did, in order.
std::vector<std::string>& runLog()
{
    // The log is one per process and outlives each test, so SetUp clears it, and a test that
    // compares several runs clears it between them.
    static std::vector<std::string> log;
    return log;
}

const char* nameOf(SetupCheck check)
{
    // Indexed by the enumerator's integer value, so the names have to stand in the order of
    // SetupCheck. A check inserted in the middle of that enum needs its name at the same place
    // here.
    static const char* const names[] = {"References", "Units",  "Logic",      "Gauges",     "Monitor", "Events",
                                        "Can",        "CanTransmit", "Orphaned", "Legacy", "Predefined", "Logging"};
    return names[static_cast<int>(check)];
}

// One check whose run the test scripts.
template <SetupCheck Check>
class ScriptedCheck : public SetupCheckAlgorithm {
public:
    // The registry creates the check with the model it belongs to. Only a reference is kept, so
    // the model has to outlive the check.
    explicit ScriptedCheck(SetupCheckModel& model) : model_(model) {}
    void run() override
    {
        // Logged before the script runs, so that a check whose script throws still shows up in the
        // log.
        runLog().push_back(nameOf(Check));
        if (script)
            script(model_);
    }
    // Static because the model creates the instances itself and a test has none to hand a script
    // to. Each Check value is its own class and so has its own script; an empty one makes a run
    // that is logged and files nothing.
    static inline std::function<void(SetupCheckModel&)> script;

private:
    SetupCheckModel& model_;
};

// The comma fold registers the checks from left to right. That order does not decide when they
// run: the sequences of the model do.
template <SetupCheck... Checks>
void registerAll()
{
    (SetupCheckModel::registerCheck<ScriptedCheck<Checks>>(Checks), ...);
}

// The scripts are dropped along with the registration because they capture locals of the test by
// reference and would otherwise outlive them. TearDown passes all checks whatever the test
// registered, so unregisterCheck is also called for checks that were not registered.
template <SetupCheck... Checks>
void resetAll()
{
    ((ScriptedCheck<Checks>::script = nullptr, SetupCheckModel::unregisterCheck(Checks)), ...);
}

// A macro because a list of template arguments cannot be kept in a constant. It expands inside the
// angle brackets of registerAll and resetAll.
#define ALL_CHECKS                                                                                                    \
    SetupCheck::References, SetupCheck::Units, SetupCheck::Logic, SetupCheck::Gauges, SetupCheck::Monitor,           \
        SetupCheck::Events, SetupCheck::Can, SetupCheck::CanTransmit, SetupCheck::Orphaned, SetupCheck::Legacy,      \
        SetupCheck::Predefined, SetupCheck::Logging

// A check run by hand, outside the registry.
class HandCheck : public SetupCheckAlgorithm {
public:
    // An empty body is allowed and files nothing. Such a run is what turns the earlier messages of
    // this check stale.
    void run() override
    {
        if (body)
            body();
    }
    std::function<void()> body;
};

// A counted node for locations.
class Node : public zarn::thread::RCObjectBase {};
// Unrelated to Node, so that asking a location for the wrong type can be tested.
class OtherNode : public zarn::thread::RCObjectBase {};

class SetupCheckModelTest : public ::testing::Test {
protected:
    void SetUp() override { runLog().clear(); }
    // Registration is static and shared by all models, so it is undone after every test, also
    // after one that failed half way.
    void TearDown() override { resetAll<ALL_CHECKS>(); }

    // The message texts in row order, which makes both the content and the position of rows
    // comparable in one step.
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const auto& item : model.rows())
            out.push_back(zarn::toUtf8(item->text()));
        return out;
    }

    // Files the texts as errors in one run of the check.
    void runFiling(HandCheck& check, std::vector<const char16_t*> errors)
    {
        // The list is captured by value because the body stays in the check after this call
        // returns. The pointers themselves are copied as they are, so callers pass string
        // literals.
        check.body = [this, errors] {
            for (const char16_t* text : errors)
                model.addItem(text, SetupLocation(), false);
        };
        model.runAlgorithm(check);
    }

    // Built without a setup: the message list, the brackets and the registry can be tested on
    // their own.
    SetupCheckModel model{nullptr};
};

} // namespace

TEST_F(SetupCheckModelTest, TheKeyIsTheSha1OfLevelAndText)
{
    EXPECT_EQ(SetupCheckItem::keyOf(1, u"Oil pressure"), "139b0c5bd4b5642436268f106ebdd3976aa6b46a");
    // A character outside ASCII also pins the encoding in which the text is hashed, which the
    // first key alone would leave open.
    EXPECT_EQ(SetupCheckItem::keyOf(2, u"\u00C4"), "30fb19630837bd09edaead43a4ff6da642ed3800");
    SetupCheckItem item(nullptr, 1, u"Oil pressure", SetupLocation(), false);
    EXPECT_EQ(item.key(), SetupCheckItem::keyOf(1, u"Oil pressure"));
}

TEST_F(SetupCheckModelTest, SameLevelAndTextMergeIntoOneRowThatPointsWhereItWasFiledLast)
{
    // Each pointer holds one count of its own. Below, a count of 1 therefore means that no row
    // points at the node, and 2 that one row does.
    const zarn::RCPtr<Node> first(new Node);
    const zarn::RCPtr<Node> second(new Node);
    zarn::test::ModelSignalRecorder signals(model);
    HandCheck check;
    check.body = [&] {
        model.addItem(u"Unknown channel", first, false);
        model.addItem(u"Unknown channel", second, false);
        model.addWarning(u"Unknown channel", SetupLocation(), false);
    };
    model.runAlgorithm(check);

    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.item(0)->level(), 1);
    // The second filing found the row by its key and only moved its location from first to second.
    // The warning has the same text but level 2, hence another key and a row of its own.
    EXPECT_EQ(model.item(0)->location().node(), second.get());
    EXPECT_EQ(model.item(1)->level(), 2);
    // The merged one gave its place up; only new rows were announced.
    EXPECT_EQ(first->referenceCount(), 1);
    EXPECT_EQ(second->referenceCount(), 2);
    // Three messages were filed but only two rows announced: the merged filing emits nothing, and
    // each insertion is followed by one selection signal.
    EXPECT_EQ(signals.take(),
              (std::vector<std::string>{"inserted(root,0,0)", "selection()", "inserted(root,1,1)", "selection()"}));

    // Filed again on the next run: no traffic at all.
    model.runAlgorithm(check);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_TRUE(signals.take().empty());
    // Clearing releases the location's count on the node and reports both rows as one removed
    // range, 0 to 1.
    model.clear();
    EXPECT_EQ(second->referenceCount(), 1);
    EXPECT_EQ(signals.take(), (std::vector<std::string>{"removed(root,0,1)"}));
}

TEST_F(SetupCheckModelTest, ACheckThatFilesNothingLosesOnlyItsNonStickyMessages)
{
    // After both first runs the rows are a error, a sticky, a fixed, a second and b error. Only
    // the first and fourth are non-sticky messages of a; addInfo takes no sticky flag, yet its
    // message stays as well.
    HandCheck a;
    HandCheck b;
    a.body = [&] {
        model.addItem(u"a error", SetupLocation(), false);
        model.addWarning(u"a sticky", SetupLocation(), true);
        model.addInfo(u"a fixed", SetupLocation());
        model.addItem(u"a second", SetupLocation(), false);
    };
    model.runAlgorithm(a);
    runFiling(b, {u"b error"});
    zarn::test::ModelSignalRecorder signals(model);

    // The new run of a files only its second error, so row 0 goes and the other four keep their
    // order. The messages of b are untouched because b did not run.
    runFiling(a, {u"a second"});
    EXPECT_EQ(texts(), (std::vector<std::string>{"a sticky", "a fixed", "a second", "b error"}));
    EXPECT_EQ(signals.take(), (std::vector<std::string>{"removed(root,0,0)", "selection()"}));

    runFiling(a, {});
    EXPECT_EQ(texts(), (std::vector<std::string>{"a sticky", "a fixed", "b error"}));
    // Removed messages left the index too: filing one again makes a new row.
    runFiling(a, {u"a error"});
    EXPECT_EQ(texts(), (std::vector<std::string>{"a sticky", "a fixed", "b error", "a error"}));
}

TEST_F(SetupCheckModelTest, AMessageFiledAgainByAnotherCheckBelongsToIt)
{
    HandCheck a;
    HandCheck b;
    // Both checks file the same level and text, which gives one row. Ownership passes to the check
    // that filed last, so the empty run of a leaves the row alone and only the empty run of b
    // removes it.
    runFiling(a, {u"shared"});
    runFiling(b, {u"shared"});
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.item(0)->algorithm(), &b);
    runFiling(a, {});
    EXPECT_EQ(model.rowCount(), 1);
    runFiling(b, {});
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(SetupCheckModelTest, NestedBracketsRemoveStaleMessagesOnlyWhenTheOutermostCloses)
{
    HandCheck outer;
    HandCheck inner;
    // Leaves a row that belongs to inner. The nested run below files nothing and so makes that row
    // stale while the bracket of outer is still open.
    runFiling(inner, {u"inner old"});
    inner.body = nullptr;
    outer.body = [&] {
        model.addItem(u"outer", SetupLocation(), false);
        model.runAlgorithm(inner); // files nothing
        // Both "inner old" and "outer" are present: the end of the inner bracket does not remove
        // rows yet. It does make outer the current check again, so that further messages are filed
        // under the right one.
        EXPECT_EQ(model.rowCount(), 2);
        EXPECT_EQ(&model.currentAlgorithm(), &outer);
    };
    model.runAlgorithm(outer);
    EXPECT_EQ(texts(), (std::vector<std::string>{"outer"}));
}

TEST_F(SetupCheckModelTest, AdhocMessagesStayUntilTheListIsCleared)
{
    model.reportAdhoc(u"Removed unneccessary font tables to reduce file size.", SetupLocation());
    model.reportAdhocError(u"Syntax error", SetupLocation());
    HandCheck check;
    // An empty run of some other check opens and closes a bracket, which must not take the ad-hoc
    // rows with it.
    runFiling(check, {});
    model.reportAdhoc(u"Other", SetupLocation());
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.item(0)->level(), 3);
    EXPECT_EQ(model.item(1)->level(), 1);
    EXPECT_TRUE(model.item(1)->isSticky());
    // The counts stand for levels 1 to 4 and then all others. One ad-hoc error and two ad-hoc
    // infos give 1, 0, 2, 0, 0.
    EXPECT_EQ(model.countByLevel(), (SetupCheckModel::LevelCounts{1, 0, 2, 0, 0}));
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(SetupCheckModelTest, CountByLevelPutsOtherLevelsInTheLastCount)
{
    EXPECT_EQ(model.countByLevel(), (SetupCheckModel::LevelCounts{0, 0, 0, 0, 0}));
    HandCheck check;
    check.body = [&] {
        // Six items with one text: the two of level 2 share a key and merge, which leaves five
        // rows. Levels 1, 2 and 4 count one each, while 7 and 0 both fall into the last count,
        // giving 1, 1, 0, 1, 2.
        for (int32_t level : {1, 2, 2, 4, 7, 0})
            model.insertItem(std::make_unique<SetupCheckItem>(nullptr, level, u"m", SetupLocation(), true));
    };
    model.runAlgorithm(check);
    EXPECT_EQ(model.countByLevel(), (SetupCheckModel::LevelCounts{1, 1, 0, 1, 2}));
}

TEST_F(SetupCheckModelTest, FilingOutsideABracketAndUnmatchedEndsAreRefused)
{
    try {
        model.addItem(u"x", SetupLocation(), false);
        ADD_FAILURE() << "not refused";
    } catch (const zarn::InternalException& e) {
        EXPECT_STREQ(e.what(), "SetupCheckModel::currentAlgorithm(): Scope not active");
    }
    EXPECT_EQ(model.rowCount(), 0);

    HandCheck a;
    HandCheck b;
    model.beginUpdate(a);
    try {
        // Ending with the wrong check throws and changes nothing: the bracket of a stays open and
        // current, so the matching end below still works.
        model.endUpdate(b);
        ADD_FAILURE() << "not refused";
    } catch (const zarn::InternalException& e) {
        EXPECT_STREQ(e.what(), "SetupCheckModel::endUpdate: not matched with beginUpdate");
    }
    EXPECT_EQ(&model.currentAlgorithm(), &a);
    model.endUpdate(a);
    EXPECT_THROW(model.currentAlgorithm(), zarn::InternalException);
}

TEST_F(SetupCheckModelTest, AThrowingCheckClosesItsBracketAndKeepsWhatWasFiledBefore)
{
    registerAll<ALL_CHECKS>();
    int referencesRuns = 0;
    // Files the stale message on the first run only. The second run, which is cut short by Events,
    // then has something to remove.
    ScriptedCheck<SetupCheck::References>::script = [&](SetupCheckModel& m) {
        if (++referencesRuns == 1)
            m.addItem(u"stale reference", SetupLocation(), false);
        m.addItem(u"dangling reference", SetupLocation(), false);
    };
    model.runStandardChecks();
    runLog().clear();

    ScriptedCheck<SetupCheck::Events>::script = [](SetupCheckModel& m) {
        m.addItem(u"event", SetupLocation(), false);
        // A bracket left open inside is closed with it.
        m.beginUpdate(m.algorithm<SetupCheckAlgorithmAdhoc>());
        // Thrown with two brackets open, the one around this check and the ad-hoc one begun just
        // above. Both have to be closed on the way out, or later runs would stay nested and not
        // remove stale rows.
        throw std::runtime_error("events failed");
    };
    EXPECT_THROW(model.runStandardChecks(), std::runtime_error);
    // Events follows References in the standard sequence. The exception reaches the caller and the
    // checks after Events are not run.
    EXPECT_EQ(runLog(), (std::vector<std::string>{"References", "Events"}));
    EXPECT_THROW(model.currentAlgorithm(), zarn::InternalException);
    // The closing bracket still removed what References did not file again.
    EXPECT_EQ(texts(), (std::vector<std::string>{"dangling reference", "event"}));
}

TEST_F(SetupCheckModelTest, SequencesRunTheRegisteredChecksInTheirOrder)
{
    // Nothing registered: nothing runs, nothing fails.
    model.runStartupChecks();
    model.refresh();
    EXPECT_TRUE(runLog().empty());

    registerAll<ALL_CHECKS>();
    // One check is left out to show that a sequence passes over an unregistered check and goes on:
    // nine names follow, without Can.
    SetupCheckModel::unregisterCheck(SetupCheck::Can);
    model.runStartupChecks();
    EXPECT_EQ(runLog(), (std::vector<std::string>{"Legacy", "Predefined", "Logging", "References", "Events", "Monitor",
                                                  "Units", "Logic", "CanTransmit"}));
    runLog().clear();
    model.checkOrphaned();
    EXPECT_EQ(runLog().front(), "Orphaned");
    EXPECT_EQ(runLog().size(), 7u);
    runLog().clear();

    // The user's refresh runs even while the automatic runs are off.
    ASSERT_FALSE(model.isEnabled());
    // This check is not part of the refresh sequence, so its row would survive if refresh only
    // dropped stale messages. The row count of 0 below shows that refresh empties the whole list
    // first.
    HandCheck other;
    runFiling(other, {u"old"});
    model.refresh();
    EXPECT_EQ(runLog(), (std::vector<std::string>{"References", "Logic", "Gauges", "Monitor"}));
    EXPECT_EQ(model.rowCount(), 0);
    runLog().clear();

    model.checkReferences();
    model.checkUnits();
    model.checkLogic();
    model.checkMonitor();
    model.checkGauges();
    EXPECT_EQ(runLog(), (std::vector<std::string>{"References", "Units", "Logic", "Monitor", "Gauges"}));
}

TEST_F(SetupCheckModelTest, EachModelKeepsOneInstanceOfEachCheckAcrossRuns)
{
    registerAll<SetupCheck::References>();
    std::vector<const SetupCheckAlgorithm*> seen;
    // Records the address of the running instance. Both models live until the end of the test, so
    // equal addresses do mean the same object.
    ScriptedCheck<SetupCheck::References>::script = [&](SetupCheckModel& m) { seen.push_back(&m.currentAlgorithm()); };
    model.checkReferences();
    model.checkReferences();
    SetupCheckModel other(nullptr);
    other.checkReferences();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_NE(seen[0], seen[2]);
    // The generation counts the runs of one instance. The first model ran its check twice; the run
    // in the other model is not counted here.
    EXPECT_EQ(seen[1]->generation(), 2u);
}

TEST_F(SetupCheckModelTest, RemovingARowThroughTheModelKeepsTheIndexInStep)
{
    HandCheck check;
    runFiling(check, {u"one", u"two"});
    // Removal through the general row interface has to drop the key too. Otherwise filing "one"
    // again would find a key without a row; instead it gets a new row behind "two", which kept its
    // own.
    ASSERT_TRUE(model.removeRow(0, zarn::ModelIndex::invalid()));
    EXPECT_EQ(model.findItem(SetupCheckItem::keyOf(1, u"one")), nullptr);
    runFiling(check, {u"one", u"two"});
    EXPECT_EQ(texts(), (std::vector<std::string>{"two", "one"}));
}

TEST_F(SetupCheckModelTest, ColumnsShowLevelWithIconAndMessageReadOnly)
{
    HandCheck check;
    check.body = [&] { model.addWarning(u"Low fuel", SetupLocation(), false); };
    model.runAlgorithm(check);
    EXPECT_EQ(model.columnCount(zarn::ModelIndex::invalid()), 2);
    EXPECT_EQ(model.columnHeaderText(0, zarn::ModelIndex::invalid()), u"Severity");
    EXPECT_EQ(model.columnHeaderText(1, zarn::ModelIndex::invalid()), u"Message");
    EXPECT_EQ(model.traits().columnHeaderValue(0, zarn::kAlignmentRole).toInt(), 0);
    EXPECT_EQ(model.traits().columnHeaderValue(1, zarn::kAlignmentRole).toInt(), 1);
    EXPECT_EQ(model.text(zarn::ModelIndex(0, 0), zarn::kDisplayRole), u"Warning");
    EXPECT_EQ(model.value(zarn::ModelIndex(0, 0), zarn::kIconRole).toString(), u"warning.png");
    EXPECT_EQ(model.text(zarn::ModelIndex(0, 1), zarn::kDisplayRole), u"Low fuel");
    for (int column : {0, 1})
        EXPECT_FALSE(model.flags(zarn::ModelIndex(0, column)).testFlag(zarn::ModelFlag::Editable));

    const char16_t* icons[] = {u"tick.png", u"error.png", u"warning.png", u"info.png", u"debug.png"};
    const char16_t* names[] = {u"", u"Error", u"Warning", u"Info", u"Debug"};
    // The level is the index into both tables. Level 0 has an icon but no name, and values outside
    // 0 to 4 give empty strings instead of reading past the tables.
    for (int32_t level = 0; level <= 4; ++level) {
        EXPECT_EQ(SetupCheckModel::levelIcon(level), icons[level]);
        EXPECT_EQ(SetupCheckModel::levelName(level), names[level]);
    }
    EXPECT_TRUE(SetupCheckModel::levelIcon(5).empty());
    EXPECT_TRUE(SetupCheckModel::levelName(-1).empty());
}

TEST(SetupLocationTest, HoldsACountOnItsNode)
{
    const zarn::RCPtr<Node> node(new Node);
    {
        SetupLocation a(node);
        EXPECT_EQ(node->referenceCount(), 2);
        SetupLocation b = a;
        EXPECT_EQ(node->referenceCount(), 3);
        // A move hands the count over, so it stays at 3 and the source is left empty. A copy, as
        // in the line for b, adds one.
        SetupLocation c = std::move(b);
        EXPECT_EQ(node->referenceCount(), 3);
        EXPECT_TRUE(b.isEmpty());
        EXPECT_EQ(c, a);
        EXPECT_EQ(a.nodeAs<Node>(), node.get());
        // A node of another type gives null, so a caller can use nodeAs to test what the location
        // points at.
        EXPECT_EQ(a.nodeAs<OtherNode>(), nullptr);
        c = SetupLocation();
        EXPECT_EQ(node->referenceCount(), 2);
    }
    EXPECT_EQ(node->referenceCount(), 1);
    EXPECT_TRUE(SetupLocation().isEmpty());
    EXPECT_EQ(SetupLocation().nodeAs<Node>(), nullptr);
}
