// An owned top-level window: kept when reset to itself, destroyed when
// replaced, reset to null or dropped, and forgotten when it goes elsewhere.
#include "zarn/gui/wx/core/OwningWindowRef.h"

#include <gtest/gtest.h>

#include <string>

#include <wx/frame.h>
#include <wx/weakref.h>

#include "zarn/testing/WxTestApp.h"

namespace {

using zarn::gui::wx::OwningWindowRef;

class OwningWindowRefTest : public zarn::test::WxAppTest<> {
protected:
    static wxFrame* newFrame() { return new wxFrame(nullptr, wxID_ANY, "owned"); }
    // Top-level windows go at idle time.
    static void settle() { wxTheApp->ProcessIdle(); }
};

enum class Step { SameWindow, Null, Other };

struct ResetCase {
    const char* name;
    Step step;
    bool firstSurvives;
};

class OwningWindowRefResetTest : public OwningWindowRefTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(OwningWindowRefResetTest, ResetKeepsOnlyWhatItHolds)
{
    const ResetCase& c = GetParam();
    wxFrame* first = newFrame();
    wxWeakRef<wxFrame> watchFirst(first);
    wxFrame* other = c.step == Step::Other ? newFrame() : nullptr;
    {
        OwningWindowRef<wxFrame> ref;
        ref.reset(first);
        ASSERT_EQ(ref.get(), first);
        switch (c.step) {
        case Step::SameWindow:
            ref.reset(first);
            EXPECT_EQ(ref.get(), first);
            break;
        case Step::Null:
            ref.reset(nullptr);
            EXPECT_EQ(ref.get(), nullptr);
            break;
        case Step::Other:
            ref.reset(other);
            EXPECT_EQ(ref.get(), other);
            break;
        }
        settle();
        EXPECT_EQ(static_cast<bool>(watchFirst), c.firstSurvives);
        if (c.firstSurvives) {
            // Still held: the reference destroys it when it goes.
            EXPECT_EQ(ref.get(), first);
        }
    }
    settle();
    EXPECT_FALSE(watchFirst);
}

INSTANTIATE_TEST_SUITE_P(Steps, OwningWindowRefResetTest,
                         ::testing::Values(ResetCase{"same_window", Step::SameWindow, true},
                                           ResetCase{"null", Step::Null, false},
                                           ResetCase{"other_window", Step::Other, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OwningWindowRefTest, EmptiesWhenTheWindowIsDestroyedElsewhere)
{
    OwningWindowRef<wxFrame> ref(newFrame());
    ASSERT_TRUE(ref);
    delete ref.get();
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.get(), nullptr);
    // Nothing left to destroy: a new window is taken as the first was.
    wxFrame* next = newFrame();
    wxWeakRef<wxFrame> watch(next);
    ref.reset(next);
    EXPECT_EQ(ref.get(), next);
    ref.reset(nullptr);
    settle();
    EXPECT_FALSE(watch);
}

} // namespace
