/*
 * Checks how functions described in a JSON extension switch calibration objects on and off as
 * their conditions change. The fixture builds a small calibration, attaches the extension text and
 * records the change batches that follow. A test then writes option bytes, which makes the
 * conditions run again, and looks at which objects are enabled and what was recorded. Other cases
 * cover where messages point, the merging of a second extension, broken input and system
 * constants.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zarncom/extension/RuntimeFunctions.h"
#include "zarncom/formula/FormulaA2LVM.h"
#include "zarncom/testing/FormulaCalibration.h"

namespace zarncom {
namespace {

using zarncom::testing::FormulaCalibration;

// Options Mode (0x1000), Gain (0x1001) and Level (0x1002), tables T1 (0x1010)
// and T2 (0x1020), each a byte; the extension is given by the test.
class RuntimeFunctionsTest : public ::testing::Test {
protected:
    // Objects and extension are added before f.calibrate(), which already applies the conditions.
    // The signal is connected after that, so batches holds later changes only. The bytes start at
    // zero, which makes a condition on Mode false at first. The object pointers are null until
    // this has run.
    Calibration& calibrate(const std::string& extension)
    {
        mode = f.addOption(u"Mode", 0x1000);
        gain = f.addOption(u"Gain", 0x1001);
        level = f.addOption(u"Level", 0x1002);
        t1 = f.addTable(u"T1", 0x1010, 4, 0, 1);
        t2 = f.addTable(u"T2", 0x1020, 4, 0, 1);
        f.addExtension(extension, u"/defs/ecu.json");
        Calibration& cal = f.calibrate();
        cal.regionDataChanged.connect([this](const std::vector<ChangeDetail>& c) { batches.push_back(c); });
        return cal;
    }
    FormulaCalibration f;
    // Filled by calibrate(), so a test must call that before it uses them.
    Option* mode = nullptr;
    Option* gain = nullptr;
    Option* level = nullptr;
    Table* t1 = nullptr;
    Table* t2 = nullptr;
    std::vector<std::vector<ChangeDetail>> batches;
};

TEST_F(RuntimeFunctionsTest, ObjectsOfAFunctionNotInUseAreDisabledAndBackWhenItIs)
{
    Calibration& cal = calibrate(R"({"functions": {"id": "Boost", "enable_if": {"option": "Mode"},
        "tables": "T1", "options": "Gain"}})");
    EXPECT_FALSE(t1->isEnabled());
    EXPECT_FALSE(gain->isEnabled());
    // Mode is read by the condition but not bound to the function, so it stays enabled.
    EXPECT_TRUE(mode->isEnabled());
    const int64_t before = cal.revision();
    f.setBytes(0x1000, {1});
    EXPECT_TRUE(t1->isEnabled());
    EXPECT_TRUE(gain->isEnabled());
    // The write, then one entry for each object switched.
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0], (std::vector<ChangeDetail>{DataRef(0x1000, 1)}));
    // Gain is listed before T1 although the extension names its tables first.
    EXPECT_EQ(batches[1], (std::vector<ChangeDetail>{gain->elementRef(kNoIndexes, &cal), t1->elementRef(kNoIndexes, &cal)}));
    // One revision for the write and one for the switching, however many objects were switched.
    EXPECT_EQ(cal.revision(), before + 2);
    f.setBytes(0x1000, {0});
    EXPECT_FALSE(t1->isEnabled());
    // Switching off again adds another pair: the write and the objects it disabled.
    EXPECT_EQ(batches.size(), 4u);
    // A write that changes no condition switches nothing.
    f.setBytes(0x1002, {5});
    // Only the write itself is recorded.
    EXPECT_EQ(batches.size(), 5u);
    // With no condition changed since the last run, update has nothing to switch and returns
    // false.
    EXPECT_FALSE(runtimeFunctionsOf(cal)->update(nullptr));
}

TEST_F(RuntimeFunctionsTest, ExclusionsAndSharedObjects)
{
    calibrate(R"({"functions": [
        {"id": "Off", "enable_if": {"expr": "option('Mode') == 1", "exclude": {"options": "Gain", "objects": "T2"}},
         "options": ["Gain", "Level"], "tables": "T1", "objects": "T2"},
        {"id": "On", "enable_if": {"expr": "1"}, "tables": "T1"}]})");
    // T1 belongs to a function in use as well.
    EXPECT_TRUE(t1->isEnabled());
    // Off is not in use while Mode is 0, but Gain and T2 are excluded from its control and stay
    // enabled. Level has no such exception and no other function that uses it.
    EXPECT_TRUE(gain->isEnabled());
    EXPECT_TRUE(t2->isEnabled());
    EXPECT_FALSE(level->isEnabled());
    const auto off = runtimeFunctionsOf(f.calibration())->find("Off");
    ASSERT_TRUE(off);
    // Excluded items still count as bound: Gain, Level, T1 and T2 make 4, and without Gain and T2
    // the controlled ones are 2.
    EXPECT_EQ(off->boundItems().size(), 4u);
    EXPECT_EQ(off->controlledItems().size(), 2u);
}

TEST_F(RuntimeFunctionsTest, SubFunctionsFollowTheirParent)
{
    // Parent gives enable_if twice. The second one adds the exclusion and leaves the option from
    // the first in force, which the checks on T1 and T2 below rely on.
    calibrate(R"({"functions": [
        {"id": "Parent", "enable_if": {"option": "Mode"}, "functions": ["Child", "Free"],
         "enable_if": {"exclude": {"functions": "Free"}}},
        {"id": "Child", "enable_if": {"expr": "1"}, "tables": "T1"},
        {"id": "Free", "enable_if": {"expr": "0"}, "tables": "T2"},
        {"id": "Plain", "options": "Level"}]})");
    RuntimeFunctions& functions = *runtimeFunctionsOf(f.calibration());
    // Child and Free are named by Parent, which leaves Parent and Plain at the top.
    EXPECT_EQ(functions.topLevel().size(), 2u);
    // The child's own formula is true, its parent's false.
    EXPECT_FALSE(t1->isEnabled());
    // Excluded from following, and named by a function: nothing reaches it.
    EXPECT_TRUE(t2->isEnabled());
    // Without a formula anywhere above it a function decides nothing.
    EXPECT_TRUE(level->isEnabled());
    f.setBytes(0x1000, {1});
    EXPECT_TRUE(t1->isEnabled());
    // Child is active only while its own formula and that of Parent both hold.
    EXPECT_TRUE(functions.find("Child")->active());
    f.setBytes(0x1000, {0});
    EXPECT_FALSE(t1->isEnabled());
}

TEST_F(RuntimeFunctionsTest, ACycleBelowATopLevelFunctionEnds)
{
    // A and B name each other, so a walk down from Root has to stop at a function it has already
    // met. Neither has a formula, so both follow Root, and B is reached only through A.
    calibrate(R"({"functions": [
        {"id": "Root", "enable_if": {"option": "Mode"}, "functions": "A"},
        {"id": "A", "functions": "B", "tables": "T1"},
        {"id": "B", "functions": "A", "tables": "T2"}]})");
    EXPECT_FALSE(t1->isEnabled());
    EXPECT_FALSE(t2->isEnabled());
    f.setBytes(0x1000, {1});
    EXPECT_TRUE(t1->isEnabled());
    EXPECT_TRUE(t2->isEnabled());
}

TEST_F(RuntimeFunctionsTest, FormulaMessagesPointIntoTheExtensionFile)
{
    calibrate("{\"functions\": {\"id\": \"F\",\n  \"enable_if\": {\"expr\": \"1 + foo(1)\"}, \"tables\": \"T1\"}}");
    const EcuDefExtension* ext = f.calibration().definitionExtension();
    ASSERT_NE(ext, nullptr);
    ASSERT_FALSE(ext->reporter().messages().empty());
    const zarn::parsers::ErrorInfo& info = ext->reporter().messages().front();
    EXPECT_EQ(info.code, 2005);
    EXPECT_EQ(info.location.fileName, "/defs/ecu.json");
    EXPECT_EQ(info.location.line, 2u);
    // The formula's own column, counted from the expression's quote (column 25).
    std::unique_ptr<FormulaA2LVM> machine;
    // A reporter of its own keeps the messages of this second compilation apart from those of the
    // extension.
    zarn::parsers::ListReporter alone;
    compileFormula(machine, "1 + foo(1)", &f.calibration(), alone);
    ASSERT_FALSE(alone.messages().empty());
    // Column n of the formula lies n places after the quote. The message stands at the closing
    // parenthesis, column 10 of the formula, which gives 25 + 10 = 35.
    EXPECT_EQ(info.location.column, 25u + alone.messages().front().location.column);
    EXPECT_EQ(info.message, alone.messages().front().message);
    // An invalid formula counts as true.
    EXPECT_TRUE(t1->isEnabled());
}

TEST_F(RuntimeFunctionsTest, ANewExtensionEnablesWhatTheOldOneDisabled)
{
    Calibration& cal = calibrate(R"({"functions": {"id": "F", "enable_if": {"option": "Mode"}, "tables": "T1"}})");
    EXPECT_FALSE(t1->isEnabled());
    // The calibration's file amends the definition's: the function loses its condition.
    const std::string amend = R"({"functions": {"id": "F", "enable_if": {"option": ""}}})";
    // Added after the definition's extension, so its entry for F is merged into the one already
    // read. The empty option removes the condition, while the binding to T1 has no say any more.
    cal.extensionSources().push_back(
        std::make_shared<ExtensionFileSource>("", u"cal.json", std::vector<uint8_t>(amend.begin(), amend.end())));
    // Drops what was recorded so far, so that the check below sees the rebuild alone.
    batches.clear();
    cal.rebuildFunctions();
    EXPECT_TRUE(t1->isEnabled());
    // Enabled by the old functions going, which records nothing.
    EXPECT_TRUE(batches.empty());
}

TEST_F(RuntimeFunctionsTest, ABrokenExtensionNeverStopsTheCalibration)
{
    // The bracket in "[{]" closes an array while an object is still open, which breaks the second
    // line. Reading stops there with a single message.
    Calibration& cal = calibrate("{\"system_constants\": {\"id\": \"K\", \"value\": \"7\"},\n \"functions\": [{]}");
    const EcuDefExtension* ext = cal.definitionExtension();
    ASSERT_NE(ext, nullptr);
    ASSERT_EQ(ext->reporter().messages().size(), 1u);
    const zarn::parsers::ErrorInfo& info = ext->reporter().messages().front();
    EXPECT_EQ(info.location.fileName, "/defs/ecu.json");
    EXPECT_EQ(info.location.line, 2u);
    EXPECT_GT(info.location.column, 1u);
    // What came before the break stays.
    ASSERT_NE(cal.findConstant("K"), nullptr);
    EXPECT_EQ(*cal.findConstant("K"), "7");
}

TEST_F(RuntimeFunctionsTest, ExtensionConstantsReplaceTheDefinitionsAndFormulasReadThem)
{
    f.addConstant("K", "1");
    f.addConstant("L", "2");
    // The raw string needs a delimiter of its own: "sysc(K)" contains a parenthesis followed by a
    // quote, which would end a plain one.
    Calibration& cal = calibrate(R"json({"system_constants": {"id": "K", "value": "option('Mode') + 0"},
        "functions": {"id": "F", "enable_if": {"expr": "sysc(K)"}, "tables": "T1"}})json");
    EXPECT_EQ(*cal.findConstant("K"), "option('Mode') + 0");
    EXPECT_EQ(*cal.findConstant("L"), "2");
    // The definition's K is 1 and would keep T1 enabled. T1 is disabled because K now reads Mode,
    // which is 0, and it follows Mode's byte through the constant.
    EXPECT_FALSE(t1->isEnabled());
    f.setBytes(0x1000, {1});
    EXPECT_TRUE(t1->isEnabled());
}

} // namespace
} // namespace zarncom
