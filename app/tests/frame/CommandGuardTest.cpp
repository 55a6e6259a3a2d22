#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "frame/CommandGuard.h"
#include "zarn/base/Exception.h"
#include "zarn/gui/wx/dialog/MessageBox.h"

namespace vantic::frame {
namespace {

struct CommandGuardThrow {
    const char* name;
    void (*body)();
    const char16_t* message;
};

class CommandGuardTest : public testing::TestWithParam<CommandGuardThrow> {
protected:
    void SetUp() override { zarn::gui::wx::msgbox::clearAutomationLastError(); }
    void TearDown() override { zarn::gui::wx::msgbox::clearAutomationLastError(); }

    std::vector<zarn::String> boxes_;
    CommandGuard guard_{nullptr, [this](const zarn::String& text, wxWindow*) { boxes_.push_back(text); }};
};

TEST_P(CommandGuardTest, OneErrorBoxPerFailure)
{
    EXPECT_TRUE(guard_.run(GetParam().body));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], GetParam().message);
    EXPECT_TRUE(zarn::gui::wx::msgbox::automationLastError().empty());
}

TEST_P(CommandGuardTest, DuringAutomationTheTextBecomesTheLastError)
{
    ++zarn::gui::wx::messageBoxSuppressCount();
    const bool caught = guard_.run(GetParam().body);
    --zarn::gui::wx::messageBoxSuppressCount();
    EXPECT_TRUE(caught);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(zarn::gui::wx::msgbox::automationLastError(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Throws, CommandGuardTest,
    testing::Values(CommandGuardThrow{"Zarn", [] { throw zarn::Exception(u"Disk full"); }, u"Disk full"},
                    CommandGuardThrow{"Std", [] { throw std::runtime_error("caf\xc3\xa9 closed"); }, u"café closed"},
                    CommandGuardThrow{"Int", [] { throw 42; }, u"Unspecified Exception"}),
    [](const testing::TestParamInfo<CommandGuardThrow>& info) { return std::string(info.param.name); });

TEST(CommandGuardPlainTest, ASucceedingBodyReportsNothingAndKeepsItsChanges)
{
    int boxes = 0;
    int steps = 0;
    const CommandGuard guard(nullptr, [&](const zarn::String&, wxWindow*) { ++boxes; });
    EXPECT_FALSE(guard.run([&] { ++steps; }));
    EXPECT_TRUE(guard.run([&] {
        ++steps;
        throw zarn::Exception(u"late");
    }));
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(boxes, 1);
}

TEST(CommandGuardPlainTest, AFailingBoxDoesNotEscape)
{
    const CommandGuard guard(nullptr, [](const zarn::String&, wxWindow*) { throw std::runtime_error("no display"); });
    EXPECT_TRUE(guard.run([] { throw 1; }));
}

} // namespace
} // namespace vantic::frame
