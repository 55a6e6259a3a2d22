// The busy mark: it runs between start and stop, at the size it was given.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include "zarn/gui/wx/support/Throbber.h"

#include "zarn/testing/WxTestApp.h"

namespace {

class ThrobberTest : public zarn::test::WxAppTest<> {};

TEST_F(ThrobberTest, RunsBetweenStartAndStop)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("busy"));
    auto* throbber = new zarn::gui::wx::Throbber(frame, wxSize(24, 24));
    EXPECT_FALSE(throbber->isRunning());
    EXPECT_EQ(throbber->GetSize(), wxSize(24, 24));
    throbber->start();
    EXPECT_TRUE(throbber->isRunning());
    throbber->start();
    EXPECT_TRUE(throbber->isRunning());
    throbber->stop();
    EXPECT_FALSE(throbber->isRunning());
    throbber->stop();
    EXPECT_FALSE(throbber->isRunning());
    frame->Destroy();
}

} // namespace
