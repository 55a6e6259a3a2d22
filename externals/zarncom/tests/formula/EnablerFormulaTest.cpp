/*
 * Checks a formula that yields a flag and follows the calibration it reads. Setting a text
 * compiles and evaluates it at once; afterwards a change that overlaps the memory of its
 * dependencies evaluates it again, and the result goes to the callback. A formula that fails to
 * compile or to run is invalid and counts as true. The lifetime cases let either the formula or
 * the calibration go first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "zarncom/formula/EnablerFormula.h"
#include "zarncom/testing/FormulaCalibration.h"

namespace zarncom {
namespace {

class EnablerFormulaTest : public ::testing::Test {
protected:
    // The objects must exist before the calibration is built. Mode is set to 1 before the formula
    // is attached, so that write causes no callback, and the callback is in place before a test
    // sets a text.
    void SetUp() override
    {
        f.addOption(u"Mode", 0x1000);
        f.addOption(u"Other", 0x1008);
        cal = &f.calibrate();
        f.setBytes(0x1000, {1});
        formula.setCalibration(cal);
        formula.setValueChangedCallback([this](bool value) { values.push_back(value); });
    }

    testing::FormulaCalibration f;
    Calibration* cal = nullptr;
    EnablerFormula formula;
    std::vector<bool> values;
};

TEST_F(EnablerFormulaTest, EvaluatesWhenSetAndOnOverlappingChangesOnly)
{
    ASSERT_TRUE(formula.setText(u"option('Mode') == 2"));
    // Mode is 1 at this point, so the comparison with 2 gives false.
    EXPECT_EQ(values, std::vector<bool>{false});
    EXPECT_FALSE(formula.dependencies().empty());

    f.setBytes(0x1008, {2});
    EXPECT_EQ(values.size(), 1u) << "another object's memory";
    f.setBytes(0x1001, {2});
    EXPECT_EQ(values.size(), 1u) << "the byte after it";
    f.setBytes(0x1000, {2});
    EXPECT_EQ(values, (std::vector<bool>{false, true}));

    // One batch over the option twice evaluates once.
    cal->beginUpdate();
    const uint8_t b[2] = {3, 3};
    // This range starts one byte early and covers 0x0FFF and 0x1000, so it overlaps the option
    // without starting on it.
    cal->writeBytes(DataRef(0x0FFF, 2, 0), b, 0);
    cal->writeBytes(DataRef(0x1000, 1, 0), b, 0);
    cal->endUpdate();
    EXPECT_EQ(values, (std::vector<bool>{false, true, false}));

    // The third argument is the address space. The address is that of the option, but the
    // formula's dependency lies in space 0.
    const std::vector<ChangeDetail> other{DataRef(0x1000, 1, 1)};
    formula.onRegionDataChanged(other);
    EXPECT_EQ(values.size(), 3u) << "another address space";
    // 0x0F00 plus 0x101 bytes ends with 0x1000 as its last byte; one byte less would miss the
    // option. Mode is still 3 and the result still false, so the callback reports evaluations and
    // not just changed results.
    formula.onRegionDataChanged({DataRef(0x0F00, 0x101, 0)});
    EXPECT_EQ(values.size(), 4u) << "a range ending on the option";
}

TEST_F(EnablerFormulaTest, AFormulaThatDoesNotCompileIsInvalidAndTrue)
{
    EXPECT_FALSE(formula.setText(u"foo(1)"));
    EXPECT_FALSE(formula.isValid());
    EXPECT_TRUE(values.empty()) << "no callback";
    // An invalid formula still answers true, but tells nobody through the callback.
    EXPECT_TRUE(formula.evaluate());
    EXPECT_TRUE(values.empty());
    ASSERT_EQ(formula.messages().size(), 1u);
    EXPECT_EQ(formula.messages().front().message, "Unknown function: foo");
    EXPECT_EQ(formula.messages().front().code, 2005);
    EXPECT_FALSE(formula.hasProgram());
}

TEST_F(EnablerFormulaTest, NaNAndOtherNumbersCountAsTrue)
{
    // Any value other than zero is true, and NaN is not equal to zero. The last case gives 1 - 1 =
    // 0, since Mode is 1.
    const struct {
        const char16_t* text;
        bool value;
    } cases[] = {{u"sqrt(-1)", true}, {u"0", false}, {u"0.5", true}, {u"-1", true}, {u"option('Mode') - 1", false}};
    for (const auto& c : cases) {
        // Each case must see its own callback only.
        values.clear();
        ASSERT_TRUE(formula.setText(c.text));
        EXPECT_EQ(values, std::vector<bool>{c.value}) << zarn::toUtf8(zarn::String(c.text));
        EXPECT_EQ(formula.evaluate(), c.value);
    }
}

TEST_F(EnablerFormulaTest, TheSameTextCompilesOnceUnlessItFailed)
{
    ASSERT_TRUE(formula.setText(u"option('Mode')"));
    // The same text set again is neither compiled nor evaluated, so no second value arrives.
    ASSERT_TRUE(formula.setText(u"option('Mode')"));
    EXPECT_EQ(values.size(), 1u) << "compiled and evaluated once";

    EXPECT_FALSE(formula.setText(u"option('Later')"));
    EXPECT_FALSE(formula.setText(u"option('Later')"));
    EXPECT_EQ(formula.messages().size(), 1u) << "compiled again, the messages cleared first";
    // The one value is still that of the good text; the failed ones add none.
    EXPECT_EQ(values.size(), 1u);
}

TEST_F(EnablerFormulaTest, RunErrorsAreReportedAndMakeItInvalid)
{
    // X1 compiles, but there is no input to read, so it fails in the evaluation that setText
    // starts. That is why setText returns false and the message has code 1 instead of a compiler's
    // code.
    ASSERT_FALSE(formula.setText(u"X1"));
    EXPECT_TRUE(values.empty());
    ASSERT_EQ(formula.messages().size(), 1u);
    EXPECT_EQ(formula.messages().front().code, 1);
    EXPECT_EQ(formula.messages().front().message, "Input variable index out of range");
    EXPECT_TRUE(formula.evaluate());
}

TEST(EnablerFormulaLifetime, WithoutACalibrationItIsValidAndTrue)
{
    EnablerFormula formula;
    std::vector<bool> values;
    formula.setValueChangedCallback([&](bool value) { values.push_back(value); });
    // Without a calibration the text is not compiled, so even "0" gives true.
    EXPECT_TRUE(formula.setText(u"0"));
    EXPECT_EQ(values, std::vector<bool>{true});
    EXPECT_FALSE(formula.hasProgram());
    EXPECT_TRUE(formula.setText(u""));
    EXPECT_EQ(values.size(), 1u) << "an empty text is not evaluated";
}

TEST(EnablerFormulaLifetime, ACalibrationThatGoesAwayLeavesNoProgramBehind)
{
    std::vector<bool> values;
    // Declared outside the block so that the formula outlives the calibration.
    EnablerFormula formula;
    formula.setValueChangedCallback([&](bool value) { values.push_back(value); });
    {
        testing::FormulaCalibration f;
        f.addOption(u"Mode", 0x1000);
        Calibration& cal = f.calibrate();
        formula.setCalibration(&cal);
        ASSERT_TRUE(formula.setText(u"option('Mode')"));
        // The bytes start at zero, so Mode is 0 and the formula false.
        EXPECT_EQ(values, std::vector<bool>{false});
        formula.setCalibration(&cal);
        EXPECT_EQ(values.size(), 1u) << "the same calibration changes nothing";
    }
    // The formula has dropped its pointer by itself when the calibration went; the test does not
    // reset it.
    EXPECT_EQ(formula.calibration(), nullptr);
    EXPECT_TRUE(formula.evaluate()) << "nothing is read from a calibration that is gone";
    EXPECT_FALSE(formula.hasProgram());
}

TEST(EnablerFormulaLifetime, AFormulaThatGoesAwayIsNoLongerCalled)
{
    testing::FormulaCalibration f;
    f.addOption(u"Mode", 0x1000);
    f.calibrate();
    int calls = 0;
    {
        EnablerFormula formula;
        formula.setCalibration(&f.calibration());
        formula.setValueChangedCallback([&](bool) { ++calls; });
        // This evaluates once and accounts for the single call expected at the end.
        formula.setText(u"option('Mode')");
    }
    // The formula was destroyed at the end of the block, so this write must no longer reach it or
    // its callback.
    f.setBytes(0x1000, {5});
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace zarncom
