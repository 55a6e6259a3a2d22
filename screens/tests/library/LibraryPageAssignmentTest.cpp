// Copying a library page into a page of the open setup: what the target
// keeps, what it gets, what comes along from another setup, the one undo
// step, and a failure that leaves everything as it was.
#include "../pages/ScreenTestDocument.h"

#include <screens/gauges/Gauge.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/GaugeRoot.h>
#include <screens/gauges/ItemValueAccessors.h>
#include <screens/library/LibraryPageAssignment.h>

#include <opalite/OpaliteLocation.h>
#include <opalite/Session.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/crypto/Uuid.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

// Stands at global scope, because inside the unnamed namespace below it would be a different type
// that a friend declaration for this name would not cover.
class LibraryPageAssignmentTestAccess {
public:
    // The hook is called with a stage number while assign runs. One test uses it to look at the
    // page during stage 3, another throws from it to make a chosen stage fail.
    static void setStepHook(LibraryPageAssignment& assignment, std::function<void(int)> hook)
    {
        assignment.stepHook_ = std::move(hook);
    }
};

using namespace screentest;
using zarn::String;

namespace {

constexpr uint16_t kUnknownGauge = 99;

// The type of the value decides how many bytes are stored, so callers name it: putValue<uint8_t>
// with 1 writes one byte, where the bare literal would write an int. The assertion inside leaves
// only this helper, and the calling test carries on.
template <class T>
void putValue(SetupItem& item, uint16_t vid, T value)
{
    ASSERT_TRUE(item.setValue(vid, &value, sizeof value));
}

std::string text(const zarn::RCPtr<SetupItem>& item, uint16_t vid)
{
    return zarn::toUtf8(getString(item.get(), vid));
}

// A whole item, values and subtree, kept apart for a later comparison.
class Snapshot {
public:
    // The copy goes into a private session, so later changes to the live item do not reach it.
    explicit Snapshot(SetupItem& item) : copy_(item.copyStoreItemTo(session_.root())) {}
    bool matches(SetupItem& item) const
    {
        // The current state is copied in the same way into a second, short-lived session. Both
        // sides of the comparison have then been through the same copying, and the item's own
        // values and its subtree are compared separately.
        Opalite5::Session now;
        OP5_ITEM current = item.copyStoreItemTo(now.root());
        return OP5_areValuesEqual(copy_, current) && Opalite5::itemsEqual(copy_, current);
    }

private:
    // Declared before the copy because the constructor uses its root to make that copy.
    Opalite5::Session session_;
    OP5_ITEM copy_;
};

// Returns a reference, so a page that still cannot be found after creation has to throw: there is
// no null to hand back.
ScreenPage& pageOf(Screen& in, uint16_t id)
{
    if (!in.page(id))
        in.createPage(id);
    ScreenPage* found = in.page(id);
    if (!found)
        throw std::runtime_error("no page " + std::to_string(id));
    return *found;
}

// Opens its own undo scope, so each call goes into the page's history by itself. Tests therefore
// note the history position only after their last preparation.
zarn::RCPtr<SetupItem> addGauge(ScreenPage& on, const char* name)
{
    SetupUndoScope scope(on.setup(), String(u"Add test gauge"));
    const zarn::RCPtr<SetupItem> gauge = on.item()->appendChild(TID_GAUGE);
    putValue<uint16_t>(*gauge, VID_GAUGE, kUnknownGauge);
    setString(gauge.get(), VID_NAME, zarn::fromUtf8(name));
    return gauge;
}

// The value id says what identifies the item: VID_FILE_NAME for bitmaps, VID_NAME for selectors
// and outputs.
zarn::RCPtr<SetupItem> addRootItem(SetupModel& in, uint16_t tid, uint16_t vid, const char* value)
{
    SetupUndoScope scope(in, String(u"Add test item"));
    const zarn::RCPtr<SetupItem> item = in.rootItem()->appendChild(tid);
    setString(item.get(), vid, zarn::fromUtf8(value));
    return item;
}

// Tests compare this count before and after an assignment, so items a setup holds from the start
// do not matter.
int rootCount(SetupModel& in, uint16_t tid) { return in.rootItem()->itemCount(tid); }


class LibraryPageAssignmentTest : public ScreenDocumentTest {
protected:
    // The source model is detached from its history and released before the base class tears down
    // the target. The check covers tests that never opened a source.
    void TearDown() override
    {
        if (source)
            source->setUndoHandler(nullptr);
        source.reset();
        ScreenDocumentTest::TearDown();
    }

    // The other setup, a file of its own opened as a user would.
    void openSource(uint16_t displayType)
    {
        const String path = at("source-" + std::to_string(displayType));
        {
            // This first model only writes the file. The source is a second model created from
            // that file, not the one that was just built in memory.
            const std::shared_ptr<SetupModel> made = SetupModel::createNew(displayType);
            String withExtension = path;
            // Changes its argument in place, so the completed name is the one used both for saving
            // and for opening.
            made->ensureFileExtension(withExtension);
            ASSERT_TRUE(made->saveAs(withExtension));
            source = SetupModel::create(withExtension);
        }
        ASSERT_TRUE(source);
        // A separate history keeps preparations in the source out of the target's history, whose
        // steps the tests count.
        source->setUndoHandler(&sourceHistory);
        sourceScreen = dynamic_cast<Screen*>(&source->screen());
        ASSERT_NE(sourceScreen, nullptr);
    }

    // Names come in item order, so comparing two lists also checks the order of the gauges.
    std::vector<std::string> gaugeNames(ScreenPage& of) const
    {
        std::vector<std::string> names;
        for (int i = 0; i < of.item()->itemCount(TID_GAUGE); ++i)
            names.push_back(text(of.item()->item(TID_GAUGE, i), VID_NAME));
        return names;
    }

    // Declared before the source model and therefore destroyed after it.
    zarn::CommandHistory sourceHistory;
    std::shared_ptr<SetupModel> source;
    Screen* sourceScreen = nullptr;
};

// --- within one setup ---

TEST_F(LibraryPageAssignmentTest, APageOfTheSameSetupReplacesTheTargetButItsNumberAndIdentity)
{
    open(2);
    ScreenPage& four = pageOf(*screen, 4);
    ScreenPage& seven = pageOf(*screen, 7);
    {
        // Both pages get a name, but only page 4 gets a keypad event and only page 7 an explicit
        // identity. Each can then be recognised as copied or kept.
        SetupUndoScope scope(*model, String(u"Prepare"));
        setString(four.item().get(), VID_NAME, String(u"Four"));
        four.item()->appendChild(TID_KEYPAD_EVENT);
        setString(seven.item().get(), VID_NAME, String(u"Seven"));
        setUuid(seven.item().get(), zarn::uuidNew(0));
    }
    const zarn::RCPtr<SetupItem> a = addGauge(four, "A");
    const zarn::RCPtr<SetupItem> b = addGauge(four, "B");
    {
        SetupUndoScope scope(*model, String(u"Link"));
        // The identity is set first because the reference on the next line is made through it.
        setUuid(a.get(), zarn::uuidNew(0));
        b->setReference(7, VID_UUID_STR, a);
    }
    // Read into strings now, since the assignment replaces the content of the target's item.
    const std::string pageUuid = text(seven.item(), VID_UUID_STR);
    const std::string oldA = text(a, VID_UUID_STR);
    const std::vector<std::string> namesBefore = gaugeNames(seven);
    const int outputs = rootCount(*model, TID_OUTPUT);
    const int bitmaps = rootCount(*model, TID_BITMAP);
    // Taken after all preparations, so only the step made by assign can raise it.
    const int steps = history.position();

    LibraryPageAssignment assignment(four.item(), seven);
    // The repair pass runs over the gauges of the new content.
    std::vector<bool> liveGauges;
    // Runs in the middle of assign. Stage 3 must see gauge objects attached to valid items of the
    // new content, not to those that were replaced.
    LibraryPageAssignmentTestAccess::setStepHook(assignment, [&](int stage) {
        if (stage == 3)
            for (const std::shared_ptr<Gauge>& gauge : seven.gaugeModel().root()->members())
                liveGauges.push_back(gauge->item() && gauge->item()->isValid());
    });
    assignment.assign();
    // Page 4 has three gauges, its number label and A and B, so exactly three true values are
    // expected. This catches a missing gauge as well as a dead one.
    EXPECT_EQ(liveGauges, std::vector<bool>(gaugeNames(four).size(), true));

    // Compares addresses: the page object itself survives, so references held elsewhere stay
    // usable.
    EXPECT_EQ(screen->page(7), &seven);
    uint16_t number = 0;
    seven.item()->getValue(VID_IDNUM, &number, sizeof number);
    EXPECT_EQ(number, 7);
    EXPECT_EQ(text(seven.item(), VID_UUID_STR), pageUuid);
    EXPECT_EQ(text(seven.item(), VID_NAME), "Four");
    // Page 4's gauges, its number label showing the page's own number.
    ASSERT_EQ(gaugeNames(four), (std::vector<std::string>{"Text: 4.", "A", "B"}));
    // The number label is regenerated for the target: "Text: 4." on page 4 becomes "Text: 7."
    // here, while A and B keep their names.
    const std::vector<std::string> copied{"Text: 7.", "A", "B"};
    EXPECT_EQ(gaugeNames(seven), copied);
    EXPECT_EQ(seven.item()->itemCount(TID_KEYPAD_EVENT), 1);
    // Fresh gauge identities; the link between the two follows.
    const zarn::RCPtr<SetupItem> newA = seven.item()->findShallowUtf16(TID_GAUGE, VID_NAME, u"A");
    const zarn::RCPtr<SetupItem> newB = seven.item()->findShallowUtf16(TID_GAUGE, VID_NAME, u"B");
    ASSERT_TRUE(newA && newB);
    EXPECT_NE(text(newA, VID_UUID_STR), oldA);
    EXPECT_FALSE(text(newA, VID_UUID_STR).empty());
    // The copied link has to lead to the copied A. The original B still pointing to the original A
    // shows that the source page was not rewired.
    EXPECT_EQ(newB->getReference(7), newA);
    EXPECT_EQ(b->getReference(7), a);
    // The same setup imports nothing.
    EXPECT_EQ(rootCount(*model, TID_OUTPUT), outputs);
    EXPECT_EQ(rootCount(*model, TID_BITMAP), bitmaps);

    EXPECT_EQ(history.position(), steps + 1);
    EXPECT_EQ(lastStep(), "Assign page from library");
    // A single undo must bring back name, identity, gauges and keypad events together.
    history.undo();
    EXPECT_EQ(text(seven.item(), VID_NAME), "Seven");
    EXPECT_EQ(text(seven.item(), VID_UUID_STR), pageUuid);
    EXPECT_EQ(gaugeNames(seven), namesBefore);
    EXPECT_EQ(seven.item()->itemCount(TID_KEYPAD_EVENT), 0);
    history.redo();
    EXPECT_EQ(text(seven.item(), VID_NAME), "Four");
    EXPECT_EQ(gaugeNames(seven), copied);
}

TEST_F(LibraryPageAssignmentTest, DisplayType8GetsTheDefaultKeypadEventsOfTheTargetPage)
{
    open(8);
    ScreenPage& from = pageOf(*screen, 2);
    ScreenPage& to = pageOf(*screen, 5);
    {
        SetupUndoScope scope(*model, String(u"Prepare"));
        // With no events left on the source page, the two found on the target cannot be copies and
        // must be defaults.
        from.item()->clearChildGroup(TID_KEYPAD_EVENT);
    }
    LibraryPageAssignment(from.item(), to).assign();
    ASSERT_EQ(to.item()->itemCount(TID_KEYPAD_EVENT), 2);
    uint8_t type = 0;
    to.item()->item(TID_KEYPAD_EVENT, 0)->getValue(VID_EVENT_TYPE, &type, sizeof type);
    EXPECT_EQ(type, 29);
}

// --- from another setup ---

struct ImportCase {
    // Becomes part of the test name, so it has to be unique and made only of letters and digits.
    const char* name;
    // Builds the source page (and what it refers to) and the target's own items.
    std::function<void(LibraryPageAssignmentTest&, SetupModel& source, ScreenPage& page, SetupModel& target)> build;
    // This and the next two are the numbers of items the target's root gains, not totals.
    int bitmaps;
    int selectors;
    int outputs;
};

// The helpers are public and static because the case table below calls them from lambdas outside
// the class.
class LibraryPageImportTest : public LibraryPageAssignmentTest, public ::testing::WithParamInterface<ImportCase> {
public:
    // An output named `name` that drives the selector `selector`.
    static zarn::RCPtr<SetupItem> selectorDriver(SetupModel& in, const char* name, const zarn::RCPtr<SetupItem>& selector)
    {
        // Created before the linking scope opens, as addRootItem brings an undo scope of its own.
        // Record 65 then names the selector, which is what makes this output a driver.
        const zarn::RCPtr<SetupItem> output = addRootItem(in, TID_OUTPUT, VID_NAME, name);
        SetupUndoScope scope(in, String(u"Link"));
        output->setReference(65, VID_NAME, selector);
        return output;
    }
    // Takes only the name of the output, unlike selectorDriver, which links to an item it is
    // given.
    static void referToOutput(const zarn::RCPtr<SetupItem>& gauge, uint16_t rid, const char* name)
    {
        SetupUndoScope scope(*gauge->setup(), String(u"Link"));
        gauge->setNamedReferenceRecord(rid, TID_OUTPUT, name);
    }
    // The file name must equal the VID_FILE_NAME of a bitmap in the same setup for the picture to
    // have something to bring along.
    static void showPicture(const zarn::RCPtr<SetupItem>& gauge, const char* file)
    {
        SetupUndoScope scope(*gauge->setup(), String(u"Link"));
        gauge->setFileReference(69, file);
    }
};

TEST_P(LibraryPageImportTest, WhatTheGaugesReferToComesAlongOnce)
{
    const ImportCase& c = GetParam();
    open(2);
    openSource(2);
    ScreenPage& from = pageOf(*sourceScreen, 3);
    ScreenPage& to = pageOf(*screen, 7);
    // Runs before the counts are taken, so items a case adds to the target belong to the baseline.
    // With "dial.png" already there, a count of 1 before and 1 after gives the expected 0.
    c.build(*this, *source, from, *model);
    const int bitmaps = rootCount(*model, TID_BITMAP);
    const int selectors = rootCount(*model, TID_BITMAP_SEL);
    const int outputs = rootCount(*model, TID_OUTPUT);

    LibraryPageAssignment(from.item(), to).assign();

    EXPECT_EQ(rootCount(*model, TID_BITMAP) - bitmaps, c.bitmaps);
    EXPECT_EQ(rootCount(*model, TID_BITMAP_SEL) - selectors, c.selectors);
    EXPECT_EQ(rootCount(*model, TID_OUTPUT) - outputs, c.outputs);
    EXPECT_EQ(lastStep(), "Assign page from library");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LibraryPageImportTest,
    ::testing::Values(
        ImportCase{"TwoGaugesOfOnePictureCopyOneBitmap",
                   [](LibraryPageAssignmentTest&, SetupModel& src, ScreenPage& page, SetupModel&) {
                       // Two gauges use this one bitmap, and the target must gain 1, not 2.
                       addRootItem(src, TID_BITMAP, VID_FILE_NAME, "dial.png");
                       LibraryPageImportTest::showPicture(addGauge(page, "One"), "dial.png");
                       LibraryPageImportTest::showPicture(addGauge(page, "Two"), "dial.png");
                   },
                   1, 0, 0},
        ImportCase{"ABitmapTheTargetHasIsNotCopied",
                   [](LibraryPageAssignmentTest&, SetupModel& src, ScreenPage& page, SetupModel& target) {
                       addRootItem(src, TID_BITMAP, VID_FILE_NAME, "dial.png");
                       // The match goes by file name: the target's bitmap is a separate item in
                       // another setup, and still stops the copy.
                       addRootItem(target, TID_BITMAP, VID_FILE_NAME, "dial.png");
                       LibraryPageImportTest::showPicture(addGauge(page, "One"), "dial.png");
                   },
                   0, 0, 0},
        ImportCase{"ASelectorAndItsDriverAreCopied",
                   [](LibraryPageAssignmentTest&, SetupModel& src, ScreenPage& page, SetupModel&) {
                       // The selector is created first, as the argument of the outer call. The
                       // gauge reaches it in two steps: record 5 names "Gear Pic", whose record 65
                       // names "Gears".
                       LibraryPageImportTest::selectorDriver(src, "Gear Pic",
                                                             addRootItem(src, TID_BITMAP_SEL, VID_NAME, "Gears"));
                       LibraryPageImportTest::referToOutput(addGauge(page, "G"), 5,
                                                            "Gear Pic");
                   },
                   0, 1, 1},
        ImportCase{"ASelectorOfAnExistingNameIsNotCopiedButItsDriverIs",
                   [](LibraryPageAssignmentTest&, SetupModel& src, ScreenPage& page, SetupModel& target) {
                       LibraryPageImportTest::selectorDriver(src, "Gear Pic",
                                                             addRootItem(src, TID_BITMAP_SEL, VID_NAME, "Gears"));
                       // The target's own "Gears" makes the selector unnecessary, but the driver
                       // has no counterpart there, so one output is still expected.
                       addRootItem(target, TID_BITMAP_SEL, VID_NAME, "Gears");
                       LibraryPageImportTest::referToOutput(addGauge(page, "G"), 5,
                                                            "Gear Pic");
                   },
                   0, 0, 1},
        ImportCase{"AnOutputNotDrivingASelectorIsNotImported",
                   [](LibraryPageAssignmentTest&, SetupModel& src, ScreenPage& page, SetupModel&) {
                       // Has no record 65, so it drives nothing. Being named by a gauge is not
                       // enough to bring it along.
                       addRootItem(src, TID_OUTPUT, VID_NAME, "Plain");
                       LibraryPageImportTest::referToOutput(addGauge(page, "G"), 5, "Plain");
                   },
                   0, 0, 0},
        ImportCase{"ASelectorDriverBringsTheBitmapItRefersTo",
                   [](LibraryPageAssignmentTest&, SetupModel& src, ScreenPage& page, SetupModel&) {
                       // Reached only through the driver's record 2, as no gauge shows it. All
                       // three kinds of item therefore grow by one.
                       const zarn::RCPtr<SetupItem> bitmap = addRootItem(src, TID_BITMAP, VID_FILE_NAME, "gear.png");
                       const zarn::RCPtr<SetupItem> driver = LibraryPageImportTest::selectorDriver(
                           src, "Gear Pic", addRootItem(src, TID_BITMAP_SEL, VID_NAME, "Gears"));
                       {
                           SetupUndoScope scope(src, String(u"Link"));
                           driver->setReference(2, VID_FILE_NAME, bitmap);
                       }
                       LibraryPageImportTest::referToOutput(addGauge(page, "G"), 5,
                                                            "Gear Pic");
                   },
                   1, 1, 1},
        ImportCase{"AGaugeWithAPictureGetsOnlyThePicture",
                   [](LibraryPageAssignmentTest&, SetupModel& src, ScreenPage& page, SetupModel&) {
                       addRootItem(src, TID_BITMAP, VID_FILE_NAME, "dial.png");
                       LibraryPageImportTest::selectorDriver(src, "Gear Pic",
                                                             addRootItem(src, TID_BITMAP_SEL, VID_NAME, "Gears"));
                       // Both records go on the same gauge. The picture takes precedence, so
                       // neither the selector nor its driver is copied.
                       const zarn::RCPtr<SetupItem> gauge = addGauge(page, "G");
                       LibraryPageImportTest::referToOutput(gauge, 5, "Gear Pic");
                       LibraryPageImportTest::showPicture(gauge, "dial.png");
                   },
                   1, 0, 0},
        ImportCase{"AGaugeWithoutModifiersGetsNoCopies",
                   [](LibraryPageAssignmentTest&, SetupModel&, ScreenPage& page, SetupModel&) {
                       // Shows that the gauge alone adds nothing to the root, which makes the
                       // counts of the other cases attributable to their references.
                       addGauge(page, "G");
                   },
                   0, 0, 0}),
    [](const ::testing::TestParamInfo<ImportCase>& info) { return std::string(info.param.name); });

// Three modifiers, head first, each marked by its comment.
std::vector<zarn::RCPtr<SetupItem>> addChain(SetupModel& in, const zarn::RCPtr<SetupItem>& reader)
{
    // Returned in reading order, with the modifier the gauge refers to at index 0.
    std::vector<zarn::RCPtr<SetupItem>> chain;
    SetupUndoScope scope(in, String(u"Chain"));
    for (const char* name : {"G:Modifier.1", "G:Modifier.2", "G:Modifier.3"}) {
        const zarn::RCPtr<SetupItem> modifier = in.rootItem()->appendChild(TID_OUTPUT);
        setString(modifier.get(), VID_NAME, zarn::fromUtf8(name));
        // The comment stays the same when a copy is renamed, so it tells which original a copy
        // came from.
        setString(modifier.get(), VID_COMMENT, zarn::fromUtf8(std::string("from ") + name));
        putValue<uint8_t>(*modifier, VID_HX_MOD_TYPE, 1);
        putValue<uint8_t>(*modifier, VID_AUTO, 1);
        chain.push_back(modifier);
    }
    // The gauge enters the chain through record 66 and each modifier names the next through record
    // 1. The third has no such record, which ends the chain.
    reader->setReference(66, VID_NAME, chain[0]);
    chain[0]->setReference(1, VID_NAME, chain[1]);
    chain[1]->setReference(1, VID_NAME, chain[2]);
    return chain;
}

TEST_F(LibraryPageAssignmentTest, AChainOfThreeModifiersIsCopiedInOrderUnderNewNames)
{
    open(2);
    openSource(2);
    ScreenPage& from = pageOf(*sourceScreen, 3);
    ScreenPage& to = pageOf(*screen, 7);
    addChain(*source, addGauge(from, "G"));
    // A name the target already uses is not taken again.
    addRootItem(*model, TID_OUTPUT, VID_NAME, "G:Modifier.1");
    const int outputs = rootCount(*model, TID_OUTPUT);

    LibraryPageAssignment(from.item(), to).assign();

    EXPECT_EQ(rootCount(*model, TID_OUTPUT) - outputs, 3);
    const zarn::RCPtr<SetupItem> gauge = to.item()->findShallowUtf16(TID_GAUGE, VID_NAME, u"G");
    ASSERT_TRUE(gauge);
    std::vector<zarn::RCPtr<SetupItem>> copies;
    zarn::RCPtr<SetupItem> at = gauge->getReference(66);
    // The limit of four stops a chain that runs too long or in a circle. The size check that
    // follows then fails instead of the loop never ending.
    while (at && copies.size() < 4) {
        copies.push_back(at);
        at = at->getReference(1);
    }
    ASSERT_EQ(copies.size(), 3u);
    std::vector<std::string> names;
    for (size_t i = 0; i < copies.size(); ++i) {
        // A reference that still led into the source setup would be caught here.
        EXPECT_EQ(copies[i]->setup(), model.get());
        // Index 0 has to carry "from G:Modifier.1", and so on: the order is kept although the
        // names are new.
        EXPECT_EQ(text(copies[i], VID_COMMENT), "from G:Modifier." + std::to_string(i + 1));
        names.push_back(text(copies[i], VID_NAME));
        // Searching backwards from position 0 can match only at the start, so this is a test for
        // the prefix.
        EXPECT_EQ(names.back().rfind("G:Modifier.", 0), 0u) << names.back();
        EXPECT_NE(names.back(), "G:Modifier.1");
    }
    // All three pairs are compared, so no two copies may share a name.
    EXPECT_NE(names[0], names[1]);
    EXPECT_NE(names[1], names[2]);
    EXPECT_NE(names[0], names[2]);
}

TEST_F(LibraryPageAssignmentTest, ACopiedModifierReadsTheCopyOfItsSelector)
{
    open(2);
    openSource(2);
    ScreenPage& from = pageOf(*sourceScreen, 3);
    ScreenPage& to = pageOf(*screen, 7);
    const zarn::RCPtr<SetupItem> modifier = addRootItem(*source, TID_OUTPUT, VID_NAME, "Mod");
    const zarn::RCPtr<SetupItem> selector = addRootItem(*source, TID_BITMAP_SEL, VID_NAME, "Sel");
    {
        SetupUndoScope scope(*source, String(u"Link"));
        modifier->setReference(65, VID_NAME, selector);
    }
    // A selector of the old name in the target would catch a record left unchanged.
    const zarn::RCPtr<SetupItem> targetsOwn = addRootItem(*model, TID_BITMAP_SEL, VID_NAME, "Sel");

    // copyModifier is called directly, not through assign, so the test opens the undo scope for
    // the changes itself.
    SetupUndoScope scope(*model, String(u"Copy modifier"));
    LibraryPageAssignment assignment(from.item(), to);
    const zarn::RCPtr<SetupItem> copy = assignment.copyModifier(modifier, String(u"New:Modifier.1"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(text(copy, VID_NAME), "New:Modifier.1");
    // Resolved from the copy, this could lead to the target's own "Sel" if the record still had
    // the old name.
    const zarn::RCPtr<SetupItem> copiedSelector = copy->getReference(65);
    ASSERT_TRUE(copiedSelector);
    EXPECT_NE(copiedSelector, targetsOwn);
    // The copied selector takes the new name of its modifier, so "Sel" becomes "New:Modifier.1"
    // and cannot clash with the existing one.
    EXPECT_EQ(text(copiedSelector, VID_NAME), "New:Modifier.1");
    EXPECT_EQ(copiedSelector->setup(), model.get());
}

// --- failure ---

class LibraryPageFailureTest : public LibraryPageAssignmentTest, public ::testing::WithParamInterface<int> {};

// The parameter is the stage at which the hook throws. Whatever the earlier stages had already
// changed must be undone.
TEST_P(LibraryPageFailureTest, AFailedStageLeavesTheTargetAndTheHistoryAsTheyWere)
{
    open(2);
    openSource(2);
    ScreenPage& from = pageOf(*sourceScreen, 3);
    ScreenPage& to = pageOf(*screen, 7);
    // Gives the import a bitmap to add to the target's root, so there is work to undo outside the
    // page as well.
    addRootItem(*source, TID_BITMAP, VID_FILE_NAME, "dial.png");
    LibraryPageImportTest::showPicture(addGauge(from, "Pictured"), "dial.png");
    addGauge(to, "Kept");
    const std::vector<std::string> names = gaugeNames(to);
    // Both the page and the root are captured, since an assignment changes the page and may add
    // items beside it.
    const Snapshot page(*to.item());
    const Snapshot root(*model->rootItem());
    const int steps = history.position();
    // The position alone would not reveal a failed step that was rolled back but remained in the
    // list as something to redo.
    const std::size_t entries = history.entryCount();
    const std::string step = lastStep();

    LibraryPageAssignment assignment(from.item(), to);
    // The parameter is copied into the lambda when the hook is made, so the hook does not depend
    // on the test object.
    LibraryPageAssignmentTestAccess::setStepHook(assignment, [failing = GetParam()](int stage) {
        if (stage == failing)
            throw zarn::Exception(String(u"the disk is full"));
    });
    try {
        assignment.assign();
        // Reached only if the hook did not stop the assignment, for example because no stage had
        // the given number.
        FAIL() << "assign went through";
    } catch (const zarn::Exception& e) {
        // assign passes the error on as the same exception type and puts its own sentence in front
        // of the original text.
        EXPECT_EQ(zarn::toUtf8(e.message()), "The page could not be copied: the disk is full");
    }

    EXPECT_TRUE(page.matches(*to.item()));
    EXPECT_TRUE(root.matches(*model->rootItem()));
    // The page object must list the old gauges again, "Kept" among them.
    EXPECT_EQ(gaugeNames(to), names);
    EXPECT_EQ(history.position(), steps);
    EXPECT_EQ(history.entryCount(), entries);
    EXPECT_EQ(lastStep(), step);
}

// One run for each stage, so a failure is tried early as well as after most of the work is done.
INSTANTIATE_TEST_SUITE_P(Stages, LibraryPageFailureTest, ::testing::Values(1, 2, 3));

} // namespace
