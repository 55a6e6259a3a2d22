// A window test program run whole runs each suite in a process of its own:
// every suite here finds the toolkit started once in its process, and its
// native renderer usable (which a second start in one process breaks). One
// suite fails when asked to, so that a whole run can show how a failed
// suite is reported; one makes its window in its own set-up, which must not
// go on when there is no display to start the toolkit on.

#include <cstdlib>

#include <wx/frame.h>
#include <wx/renderer.h>

#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

namespace {

class SuitesApart : public zarn::test::WxAppTest<> {
protected:
    static void expectAFreshToolkit()
    {
        EXPECT_EQ(zarn::test::toolkitStarts(), 1);
        auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("suites apart"));
        EXPECT_GT(wxRendererNative::Get().GetExpanderSize(frame).x, 0);
        frame->Destroy();
        zarn::test::drainEvents();
    }
};

class SuitesApartFirstTest : public SuitesApart {};
class SuitesApartSecondTest : public SuitesApart {};
class SuitesApartFailingTest : public SuitesApart {};

TEST_F(SuitesApartFirstTest, FindsTheToolkitStartedOnce)
{
    expectAFreshToolkit();
}

TEST_F(SuitesApartSecondTest, FindsTheToolkitStartedOnce)
{
    expectAFreshToolkit();
}

TEST_F(SuitesApartSecondTest, AndAgainInTheSameSuite)
{
    expectAFreshToolkit();
}

class SuitesApartOwnWindowTest : public SuitesApart {
protected:
    static void SetUpTestSuite()
    {
        SuitesApart::SetUpTestSuite();
        frame_ = new wxFrame(nullptr, wxID_ANY, wxS("made by the suite"));
    }
    static void TearDownTestSuite()
    {
        if (frame_ != nullptr)
            frame_->Destroy();
        frame_ = nullptr;
        zarn::test::drainEvents();
        SuitesApart::TearDownTestSuite();
    }
    static inline wxFrame* frame_ = nullptr;
};

TEST_F(SuitesApartOwnWindowTest, FindsTheWindowItsSetUpMade)
{
    ASSERT_NE(frame_, nullptr);
    expectAFreshToolkit();
}

TEST_F(SuitesApartFailingTest, FailsWhenAsked)
{
    expectAFreshToolkit();
    EXPECT_EQ(std::getenv("ZARN_SUITES_APART_FAIL"), nullptr) << "asked to fail";
}

} // namespace
