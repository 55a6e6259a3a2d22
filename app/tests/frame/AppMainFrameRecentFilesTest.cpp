// File > Recent Files names a long path by its first folder and its file
// name, with "…" between, as the user guide says.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/menu.h>

#include "AppMainFrameTestSupport.h"
#include "frame/ActionTable.h"

namespace {

class RecentPaths : public vantic::frame::IRecentFileList {
public:
    std::vector<zarn::String> recentFilePaths() const override { return paths; }
    std::vector<zarn::String> paths;
};

TEST_F(AppMainFrameTest, ARecentLongPathKeepsItsFirstFolderAndItsFileName)
{
    RecentPaths recent;
    recent.paths = {u"/home/driver/Documents/ZARN/VanticStudio/Setups/Season 2026/Round 07 Spa/Qualifying/"
                    u"spa-quali-wet.zvs"};
    frame_->setRecentFileList(&recent);
    wxMenu* menu = frame_->menus().recentFiles;
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetMenuItemCount(), 1u);
    const std::string label = menu->FindItemByPosition(0)->GetItemLabel().utf8_string();
    EXPECT_TRUE(label.starts_with("&1 /home/\u2026")) << label;
    EXPECT_TRUE(label.ends_with("/spa-quali-wet.zvs")) << label;
    EXPECT_LE(label.size(), zarn::toUtf8(recent.paths.front()).size()) << label;
    frame_->setRecentFileList(nullptr);
}

} // namespace
