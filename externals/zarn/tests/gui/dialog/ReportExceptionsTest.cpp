// A failing command becomes one error box with the failure's text, or while
// boxes are suppressed the automation's last error; a command that runs
// through reports nothing.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/dialog/ReportExceptions.h"

namespace {

using zarn::gui::wx::reportExceptions;
namespace msgbox = zarn::gui::wx::msgbox;

// One row per kind of exception. The body is a plain function pointer, so its lambda can't capture
// anything, and the name becomes the test's suffix, so it must stay unique and made of letters,
// digits or underscores.
struct Throw {
    const char* name;
    void (*body)();
    const char16_t* message;
};

class ReportExceptionsTest : public testing::TestWithParam<Throw> {
protected:
    // The last error outlives a single test. Clearing it on both sides keeps the empty() check
    // below from seeing another test's text.
    void SetUp() override { msgbox::clearAutomationLastError(); }
    void TearDown() override { msgbox::clearAutomationLastError(); }

    std::vector<zarn::String> boxes_;
    zarn::gui::wx::ErrorBox box_ = [this](const zarn::String& text, wxWindow*) { boxes_.push_back(text); };
};

TEST_P(ReportExceptionsTest, OneErrorBoxWithTheFailuresText)
{
    EXPECT_TRUE(reportExceptions(nullptr, GetParam().body, box_));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], GetParam().message);
    EXPECT_TRUE(msgbox::automationLastError().empty());
}

TEST_P(ReportExceptionsTest, SuppressedTheTextIsLoggedAsTheLastError)
{
    ++zarn::gui::wx::messageBoxSuppressCount();
    // The result is held back until the count is lowered again. A count left raised would suppress
    // the boxes of later tests in the process.
    const bool caught = reportExceptions(nullptr, GetParam().body, box_);
    --zarn::gui::wx::messageBoxSuppressCount();
    EXPECT_TRUE(caught);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(msgbox::automationLastError(), GetParam().message);
}

// The bytes c3 a9 are é in UTF-8, so the second row also checks how what() is decoded. A thrown
// int carries no text and gets the fixed one.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ReportExceptionsTest,
    testing::Values(Throw{"Zarn", [] { throw zarn::Exception(u"Error opening file"); }, u"Error opening file"},
                    Throw{"Std", [] { throw std::runtime_error("caf\xc3\xa9 closed"); }, u"café closed"},
                    Throw{"Other", [] { throw 42; }, u"Unspecified Exception"}),
    [](const testing::TestParamInfo<Throw>& info) { return std::string(info.param.name); });

TEST(ReportExceptionsPlainTest, ASucceedingBodyReportsNothingAndKeepsItsChanges)
{
    int boxes = 0;
    int steps = 0;
    const zarn::gui::wx::ErrorBox box = [&](const zarn::String&, wxWindow*) { ++boxes; };
    EXPECT_FALSE(reportExceptions(nullptr, [&] { ++steps; }, box));
    EXPECT_TRUE(reportExceptions(nullptr, [&] {
        ++steps;
        throw zarn::Exception(u"late");
    }, box));
    // The increment before the throw stays: one step from each call makes 2, while only the second
    // call shows a box.
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(boxes, 1);
}

TEST(ReportExceptionsPlainTest, AFailingBoxDoesNotEscape)
{
    // Two failures meet here: the body throws, then so does the box that should report it. The
    // call must still return true.
    EXPECT_TRUE(reportExceptions(nullptr, [] { throw 1; },
                                 [](const zarn::String&, wxWindow*) { throw std::runtime_error("no display"); }));
}

} // namespace
