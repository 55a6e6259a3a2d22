// The document's own repairs on opening a fixture: orphaned CAN sources,
// monitor gauges, and the legacy structures of CAN sources and maths
// outputs. Each table gives the exact messages; a second run, over the
// saved result, repairs nothing more and files nothing new.

#include "CheckFixtureTest.h"

#include <setup/checks/SetupCheckLegacy.h>
#include <setup/checks/SetupCheckMonitor.h>
#include <setup/checks/SetupCheckOrphaned.h>
#include <setup/checks/SetupCheckSupport.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/MonitorGauges.h>

#include <opalite5/Identifiers.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zarn::RCPtr;
namespace ct = checktest;

namespace {

// The tests here share one order of calls: use names the check, open loads a fixture and lets the
// repairs run, findings gives the messages filed, and reopenSaved repeats the opening on the
// repaired result. The helpers read names back from the model, so that the repaired structure is
// checked as well as the messages.
class SetupCheckRepairsTest : public checktest::CheckFixtureTest {
protected:
    // The names of the store root's equipment entry's sources.
    std::vector<std::string> sourcesOf(int entry) const
    {
        std::vector<std::string> names;
        const RCPtr<SetupItem> equipment = model->storeRootItem()->item(EQUIP_EXTERNAL, entry);
        // A missing entry ends the loop before its first pass, so it reads the same as an entry
        // without sources: an empty list.
        for (int i = 0; equipment && i < equipment->itemCount(TID_SOURCE); ++i)
            names.push_back(checktest::itemName(equipment->item(TID_SOURCE, i).get()));
        return names;
    }
    // The names come in the page's item order and the tests compare whole lists, so the place
    // where a gauge is added counts too. A setup without a global page gives an empty list.
    std::vector<std::string> globalGauges() const
    {
        std::vector<std::string> names;
        const RCPtr<SetupItem> page = setupcheck::globalPageItem(*model);
        for (int i = 0; page && i < page->itemCount(TID_GAUGE); ++i)
            names.push_back(checktest::itemName(page->item(TID_GAUGE, i).get()));
        return names;
    }
    // Reference 1 of an output is what it reads. A missing output gives a text of its own, so that
    // a failed comparison tells it from an output with the wrong source.
    std::string sourceOf(const char* output) const
    {
        // The parameter hides the fixture's method of the same name, hence this->.
        const RCPtr<SetupItem> item = this->output(output);
        return item ? checktest::itemName(item->getReference(1).get()) : std::string("(no output)");
    }
};

} // namespace

TEST_F(SetupCheckRepairsTest, UnreadCanSourcesOfTheFirstTwoEntriesAreRemovedAndStayListed)
{
    // The check is chosen before open, because its repairs run while the setup is opened.
    use<SetupCheckOrphaned>(SetupCheck::Orphaned);
    open("orphaned.vx24.zvs");
    EXPECT_EQ(findings<SetupCheckOrphaned>(),
              (std::vector<ct::Finding>{{ct::kWarning, "Unreferenced CAN source 'Loose Source' removed", "", true},
                                    {ct::kWarning, "Unreferenced CAN source 'Gauge Source' removed", "", true}}))
        << "a removed source's location reads as no item";
    EXPECT_EQ(sourcesOf(0), std::vector<std::string>{"Used Source"});
    // Empty stands for an entry without sources as well as for no entry; either way no source is
    // left there.
    EXPECT_TRUE(sourcesOf(1).empty());
    EXPECT_EQ(sourcesOf(2), std::vector<std::string>{"Third Source"}) << "the third entry is never examined";
    EXPECT_EQ(history.position(), 0) << "repairs while opening are no undo step";

    // The sticky messages stay through the standard checks' runs.
    model->setupCheckModel().runStandardChecks();
    // The count is enough here: the standard run must neither drop the two messages nor file them
    // a second time.
    EXPECT_EQ(findings<SetupCheckOrphaned>().size(), 2u);

    // The saved file holds neither of the removed sources, so this opening has nothing to report,
    // and the third entry's source survives it again.
    reopenSaved();
    EXPECT_TRUE(findings<SetupCheckOrphaned>().empty());
    EXPECT_EQ(sourcesOf(2), std::vector<std::string>{"Third Source"});
}

TEST_F(SetupCheckRepairsTest, LookingForSourcesMakesNoGroup)
{
    // A setup without external equipment: the check looks, finds nothing, and
    // the untouched setup does not read as modified.
    use<SetupCheckOrphaned>(SetupCheck::Orphaned);
    open("monitor.vx24.zvs");
    const RCPtr<SetupItem> root = model->storeRootItem();
    EXPECT_EQ(root->group(EQUIP_EXTERNAL, 0), nullptr) << "no external equipment group was made";
    // The first look for the group covers the opening, the second the direct call. Comparing the
    // revision around that call also shows changes other than a new group.
    const uint64_t before = revision();
    model->setupCheckModel().checkOrphaned();
    EXPECT_EQ(revision(), before);
    EXPECT_EQ(root->group(EQUIP_EXTERNAL, 0), nullptr);
    EXPECT_TRUE(findings<SetupCheckOrphaned>().empty());
}

TEST_F(SetupCheckRepairsTest, MonitorGaugesFollowTheChannelsThatNeedThem)
{
    use<SetupCheckMonitor>(SetupCheck::Monitor);
    open("monitor.vx24.zvs");
    // The order is part of the result: dangling references are cleared first, then the missing
    // gauges are added. Boost Peak has no message although it is in the list below, since its
    // gauge came with the fixture.
    EXPECT_EQ(findings<SetupCheckMonitor>(),
              (std::vector<ct::Finding>{ct::info("Removed dangling references from monitor gauge(s)."),
                                    ct::info("Removed dangling references from event gauge(s)."),
                                    ct::info("Added missing monitor gauge for \"Boost Rate\".", "Boost Rate"),
                                    ct::info("Added missing monitor gauge for \"Boost Time\".", "Boost Time")}));
    EXPECT_EQ(globalGauges(), (std::vector<std::string>{"Boost Peak", "Boost Rate", "Boost Time"}));
    // Index 1 is Boost Rate, the first of the added gauges, which are placed behind the one
    // already there.
    const RCPtr<SetupItem> added = setupcheck::globalPageItem(*model)->item(TID_GAUGE, 1);
    // Starts at 0, so that a read that fails cannot pass for the expected 1.
    uint8_t automatic = 0;
    EXPECT_TRUE(added->getValueTP<uint8_t>(VID_AUTO, &automatic));
    EXPECT_EQ(automatic, 1);

    // A re-check finds every gauge in place: nothing changes, nothing new.
    const uint64_t before = revision();
    // The row count complements the revision: a message filed again without any repair would show
    // only here.
    const size_t rows = model->setupCheckModel().rows().size();
    model->setupCheckModel().checkMonitor();
    EXPECT_EQ(revision(), before);
    EXPECT_EQ(model->setupCheckModel().rows().size(), rows);

    reopenSaved();
    EXPECT_TRUE(findings<SetupCheckMonitor>().empty());
    EXPECT_EQ(globalGauges(), (std::vector<std::string>{"Boost Peak", "Boost Rate", "Boost Time"}));
}

TEST_F(SetupCheckRepairsTest, AFilterOutputWithAnEmptyNameGetsNoMonitorGauge)
{
    // The XML import names every channel it makes, the fixture's unnamed
    // filter output with "": saved so and opened again, it names no channel.
    use<SetupCheckMonitor>(SetupCheck::Monitor);
    open("monitor.vx24.zvs");
    const RCPtr<SetupItem> root = model->rootItem();
    RCPtr<SetupItem> unnamed;
    // Stops at the first output that has no name value at all, which is not the same as one
    // holding an empty text.
    for (int i = 0; i < root->itemCount(TID_OUTPUT) && !unnamed; ++i)
        if (const RCPtr<SetupItem> item = root->item(TID_OUTPUT, i); !item->hasValue(VID_NAME))
            unnamed = item;
    // Fatal, because the next line dereferences the item.
    ASSERT_TRUE(unnamed);
    ASSERT_TRUE(unnamed->setUtf8(VID_NAME, ""));
    // The first opening met this output with its name absent; only the second one meets the empty
    // text, which must lead to the same three gauges.
    reopenSaved();
    EXPECT_TRUE(findings<SetupCheckMonitor>().empty());
    EXPECT_EQ(globalGauges(), (std::vector<std::string>{"Boost Peak", "Boost Rate", "Boost Time"}));
}

TEST_F(SetupCheckRepairsTest, CanSourcesGetOneOutputAndMathsOutputsTheirText)
{
    use<SetupCheckLegacy>(SetupCheck::Legacy);
    open("legacy.vx24.zvs");
    // An added output takes its source's name, as with Lonely; Taken is the case where " CAN" is
    // appended instead. The sources come before the maths outputs.
    EXPECT_EQ(findings<SetupCheckLegacy>(),
              (std::vector<ct::Finding>{
                  ct::info("CAN Source 'Lonely' has no outputs.  Added output 'Lonely' for correct operation in Vantic "
                       "Studio."),
                  ct::info("CAN Source 'Taken' has no outputs.  Added output 'Taken CAN' for correct operation in Vantic "
                       "Studio."),
                  ct::info("CAN raw source was used directly by multiple outputs.  Inserted raw output 'Shared' for "
                       "correct operation in Vantic Studio.",
                       "Shared"),
                  ct::info("Math Output 'Sum': updated for interoperability with log analysis software.")}));
    // A message does not prove the wiring, so each added output is also followed to its source,
    // including the one whose name differs from it.
    EXPECT_EQ(sourceOf("Lonely"), "Lonely");
    EXPECT_EQ(sourceOf("Taken CAN"), "Taken");
    // The source and the inserted raw output have the same name, so the raw output is looked up on
    // its own below and followed one step further.
    EXPECT_EQ(sourceOf("Shared A"), "Shared");
    EXPECT_EQ(sourceOf("Shared B"), "Shared");
    const RCPtr<SetupItem> raw = output("Shared");
    ASSERT_TRUE(raw);
    EXPECT_EQ(checktest::itemName(raw->getReference(1).get()), "Shared") << "the raw output reads the source";
    // Reference 65 leads to an output's sensor. The inserted output needs one as well and gets a
    // scalar.
    const RCPtr<SetupItem> identity = raw->getReference(65);
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->tid(), TID_SCALAR);
    EXPECT_EQ(sourceOf("Single Out"), "Single") << "a source one channel reads is left alone";

    const RCPtr<SetupItem> sum = output("Sum")->getReference(65);
    std::string text;
    ASSERT_TRUE(sum->getUtf8(VID_MATH_FUNCTION_SRC, text));
    EXPECT_EQ(text, "$1 + $2");
    // The function keeps its numbered inputs, while the added text spells them out: with Single
    // Out as $1 and Shared A as $2, "$1 + $2" becomes "'Single Out' + 'Shared A'".
    ASSERT_TRUE(sum->getUtf8(VID_LONG_VARSTR, text));
    EXPECT_EQ(text, "'Single Out' + 'Shared A'");
    const RCPtr<SetupItem> done = output("Done")->getReference(65);
    EXPECT_FALSE(done->hasValue(VID_LONG_VARSTR)) << "a maths output with its text is not touched";

    reopenSaved();
    EXPECT_TRUE(findings<SetupCheckLegacy>().empty());
    // The plain names are in use after the first repair, so outputs added once more would need
    // other ones. Neither of these may exist.
    EXPECT_FALSE(output("Lonely CAN"));
    EXPECT_FALSE(output("Shared Source"));
}

TEST_F(SetupCheckRepairsTest, ARepairThatWouldMakeARingIsTakenBackWholeAndTheRestRuns)
{
    use<SetupCheckLegacy>(SetupCheck::Legacy);
    open("legacy-ring.vx24.zvs");
    // The failed repair is filed as an error that carries the reason after the colon. The two
    // findings behind it show that the run went on to the next source and to the maths outputs.
    EXPECT_EQ(findings<SetupCheckLegacy>(),
              (std::vector<ct::Finding>{
                  {ct::kError,
                   "CAN Source 'Loop' was left as it was: Can't set a source channel that would cause a circular "
                   "reference",
                   "Loop", true},
                  ct::info("CAN Source 'After' has no outputs.  Added output 'After' for correct operation in Vantic "
                       "Studio."),
                  ct::info("Math Output 'Twice': updated for interoperability with log analysis software.")}));
    // Nothing of the failed repair is left: no raw output, no sensor, and
    // the first reader still reads the source itself.
    EXPECT_FALSE(output("Loop"));
    EXPECT_FALSE(model->rootItem()->findShallowUtf8(TID_SCALAR, VID_NAME, "Loop"));
    // With no output called Loop in the setup, this name can only be that of the source.
    EXPECT_EQ(sourceOf("Loop A"), "Loop");
    EXPECT_EQ(sourceOf("Loop B"), "Loop");
    EXPECT_EQ(sourceOf("After"), "After");
}
