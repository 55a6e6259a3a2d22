#include <gtest/gtest.h>

#include <vector>

#include "frame/CommandGuard.h"
#include "zarn/base/Exception.h"
#include "zarn/gui/wx/dialog/MessageBox.h"

namespace vantic::frame {
namespace {

// The failure kinds and the suppressed boxes are the dialog layer's guard's
// (reportExceptions); the command guard hands it its window and box.
TEST(CommandGuardTest, RunsItsBodyUnderTheGuardWithItsBox)
{
    std::vector<zarn::String> boxes;
    int steps = 0;
    const CommandGuard guard(nullptr, [&](const zarn::String& text, wxWindow*) { boxes.push_back(text); });
    EXPECT_FALSE(guard.run([&] { ++steps; }));
    EXPECT_TRUE(guard.run([&] {
        ++steps;
        throw zarn::Exception(u"Disk full");
    }));
    EXPECT_EQ(steps, 2) << "what ran before the failure stays done";
    EXPECT_EQ(boxes, std::vector<zarn::String>{u"Disk full"});
}

} // namespace
} // namespace vantic::frame
