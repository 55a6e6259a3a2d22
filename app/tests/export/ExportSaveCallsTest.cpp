/*
 * Runs guardedSave over each pairing of four save kinds with three outcomes, twelve cases in all,
 * without opening a window. A fake set of steps records which save was called and then returns
 * true, returns false or throws. The guard's message callback collects its texts in a vector, so a
 * case can check the result, the step reached and the messages shown together.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "export/ExportSaveCalls.h"
#include "zarn/base/String.h"

namespace vantic::exporting {
namespace {

enum class ExportSaveOutcome { Saved, NotSaved, Throws };

class ExportSaveCallsSteps : public ExportSaveSteps {
public:
    explicit ExportSaveCallsSteps(ExportSaveOutcome outcome) : outcome_(outcome) {}

    bool saveLockedSetup() override { return answer(ExportSaveKind::LockedSetup); }
    bool saveLoggerSetup() override { return answer(ExportSaveKind::LoggerSetup); }
    bool saveRawSetup() override { return answer(ExportSaveKind::RawSetup); }
    bool saveSetupBinary() override { return answer(ExportSaveKind::SetupBinary); }

    std::vector<ExportSaveKind> calls;

private:
    bool answer(ExportSaveKind kind)
    {
        // Recorded before the throw, so the test's check of the calls holds for the Throws outcome
        // too.
        calls.push_back(kind);
        if (outcome_ == ExportSaveOutcome::Throws)
            throw std::runtime_error("disk full");
        return outcome_ == ExportSaveOutcome::Saved;
    }

    ExportSaveOutcome outcome_;
};

struct ExportSaveCase {
    ExportSaveKind kind;
    ExportSaveOutcome outcome;
    bool expected;
    size_t boxes;
};

class ExportSaveCallsTest : public testing::TestWithParam<ExportSaveCase> {};

TEST_P(ExportSaveCallsTest, PassesTheStepsAnswerAndFailsOnAnException)
{
    const ExportSaveCase& c = GetParam();
    std::vector<zarn::String> boxes;
    frame::CommandGuard guard{nullptr, [&](const zarn::String& text, wxWindow*) { boxes.push_back(text); }};
    ExportSaveCallsSteps steps(c.outcome);

    EXPECT_EQ(guardedSave(guard, steps, c.kind), c.expected);
    // Comparing the whole list fails on a wrong step and also on a second call, such as a retry
    // after false.
    EXPECT_EQ(steps.calls, std::vector<ExportSaveKind>{c.kind});
    ASSERT_EQ(boxes.size(), c.boxes);
    if (c.boxes != 0) {
        EXPECT_EQ(boxes[0], u"disk full");
    }
}

// Kept by hand: a kind added to the enum gets no cases until it is listed here.
constexpr ExportSaveKind kExportSaveKinds[] = {ExportSaveKind::LockedSetup, ExportSaveKind::LoggerSetup,
                                               ExportSaveKind::RawSetup, ExportSaveKind::SetupBinary};

std::vector<ExportSaveCase> exportSaveCases()
{
    std::vector<ExportSaveCase> cases;
    for (ExportSaveKind kind : kExportSaveKinds) {
        cases.push_back({kind, ExportSaveOutcome::Saved, true, 0});
        // A cancelled or failed save must not read as saved.
        cases.push_back({kind, ExportSaveOutcome::NotSaved, false, 0});
        cases.push_back({kind, ExportSaveOutcome::Throws, false, 1});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Kinds, ExportSaveCallsTest, testing::ValuesIn(exportSaveCases()));

} // namespace
} // namespace vantic::exporting
