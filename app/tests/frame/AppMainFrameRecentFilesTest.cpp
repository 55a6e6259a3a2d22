// File > Recent Files: each entry shows its file's name whole, a long path
// shortened in its folders alone, as the user guide says; a click on an
// entry, made with the pointer through the open menus, opens its file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <gtk/gtk.h>

#include <wx/menu.h>
#include <wx/uiaction.h>

#include <setup/document/SetupModel.h>

#include "AppMainFrameTestSupport.h"
#include "frame/ActionTable.h"
#include "settings/UserSettings.h"
#include "zarn/settings/Settings.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/ToolkitPlacement.h"
#include "zarn/testing/UiWait.h"

namespace {

using frame_test::AppMainFrameTest;

class RecentPaths : public vantic::frame::IRecentFileList {
public:
    std::vector<zarn::String> recentFilePaths() const override { return paths; }
    std::vector<zarn::String> paths;
};

// The text GTK shows for a menu entry, without the mark of its key.
std::string shownText(const wxMenuItem& item)
{
    GtkWidget* widget = item.GetMenuItem();
    GtkWidget* child = widget != nullptr ? gtk_bin_get_child(GTK_BIN(widget)) : nullptr;
    const char* text = child != nullptr && GTK_IS_LABEL(child) ? gtk_label_get_text(GTK_LABEL(child)) : nullptr;
    return text != nullptr ? text : "";
}

struct LabelCase {
    const char* name;
    const char16_t* path;
    // What the entry shows after its number: the whole path, or its start,
    // an ellipsis, and its end (the file name among it).
    const char* whole;
    const char* starts;
    const char* ends;
};

// The file name is never cut, however long: the folders give way, in their
// middle while the first one fits, down to "…/". A name with "_" or "&"
// shows those as they are.
TEST_F(AppMainFrameTest, ARecentFileShowsItsWholeFileNameAndItsFoldersShortened)
{
    const LabelCase cases[] = {
        {"short path", u"/s/one.zvs", "/s/one.zvs", "", ""},
        {"long folders", u"/home/driver/Documents/ZARN/VanticStudio/Setups/Season 2026/Round 07 Spa/Qualifying/"
                         u"spa-quali-wet.zvs",
         nullptr, "/home/\u2026", "/spa-quali-wet.zvs"},
        {"long name", u"/work/setups/long-folder-name-for-the-recent-files/spa-qualifying-wet-long-setup-name-v2.vx24.zvs",
         nullptr, "/work/\u2026", "/spa-qualifying-wet-long-setup-name-v2.vx24.zvs"},
        {"name that leaves no room for a folder", u"/work/setups/long-folder-name-for-the-recent-files/"
                                                  u"a-very-long-setup-file-name-for-the-recent-files-test.vx24.zvs",
         nullptr, "\u2026/a-very", "/a-very-long-setup-file-name-for-the-recent-files-test.vx24.zvs"},
        {"name longer than the entry", u"/work/setups/"
                                       u"an-even-longer-setup-file-name-that-alone-is-longer-than-the-entry-"
                                       u"itself.vx24.zvs",
         nullptr, "\u2026/an-even", "/an-even-longer-setup-file-name-that-alone-is-longer-than-the-entry-itself.vx24.zvs"},
        {"name with _", u"/s/race_car_2.zvs", "/s/race_car_2.zvs", "", ""},
        {"name with &", u"/s/R&D setup.zvs", "/s/R&D setup.zvs", "", ""},
        {"long path, name with _ and &", u"/home/driver/Documents/ZARN/VanticStudio/Setups/Season 2026/Round 07/"
                                         u"R&D_wet.zvs",
         nullptr, "/home/\u2026", "/R&D_wet.zvs"},
    };
    RecentPaths recent;
    for (const LabelCase& c : cases)
        recent.paths.push_back(c.path);
    frame_->setRecentFileList(&recent);
    wxMenu* menu = frame_->menus().recentFiles;
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetMenuItemCount(), std::size(cases));
    for (std::size_t at = 0; at < std::size(cases); ++at) {
        const LabelCase& c = cases[at];
        SCOPED_TRACE(c.name);
        const std::string number = std::to_string(at + 1) + " ";
        const std::string shown = shownText(*menu->FindItemByPosition(at));
        ASSERT_TRUE(shown.starts_with(number)) << shown;
        const std::string path = shown.substr(number.size());
        if (c.whole != nullptr) {
            EXPECT_EQ(path, c.whole);
            continue;
        }
        EXPECT_TRUE(path.starts_with(c.starts)) << path;
        EXPECT_TRUE(path.ends_with(c.ends)) << path;
        EXPECT_LT(path.size(), zarn::toUtf8(zarn::String(c.path)).size()) << path;
    }
    frame_->setRecentFileList(nullptr);
}

bool menuShown(const wxMenu* menu)
{
    if (menu == nullptr || menu->m_menu == nullptr)
        return false;
    GtkWidget* top = gtk_widget_get_toplevel(menu->m_menu);
    return top != nullptr && gtk_widget_get_mapped(top);
}

// The pointer on the entry until its menu has it selected, a pixel on each
// time so that the menu hears a move; true once it does.
bool pointAt(wxUIActionSimulator& sim, wxMenuItem& item)
{
    GtkWidget* widget = item.GetMenuItem();
    int moves = 0;
    return zarn::test::waitUntil([&] {
        const wxRect rect = zarn::test::widgetOnScreen(widget);
        GtkWidget* shell = gtk_widget_get_parent(widget);
        if (rect.IsEmpty() || shell == nullptr || !GTK_IS_MENU_SHELL(shell))
            return false;
        if (gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(shell)) == widget)
            return true;
        sim.MouseMove(rect.GetLeft() + rect.GetWidth() / 2 + moves++ % 2, rect.GetTop() + rect.GetHeight() / 2);
        return false;
    });
}

// File, Recent Files, the entry: a click on each with the pointer, as a
// person makes it, opens the entry's file; the other entry stays as it was.
TEST_F(AppMainFrameTest, AClickOnARecentFileOpensIt)
{
    frame_test::FrameUserSettings user(frame_, "frame-recent-click");
    vantic::settings::UserSettings& settings = user.settings();
    const zarn::test::TempDir& dir = user.dir();
    const zarn::String wanted =
        dir.at("setups/long-folder-name-for-the-recent-files/a-very-long-setup-file-name-for-the-recent-files-"
               "test_2.ovkvx7.zvs");
    const zarn::String other = dir.at("other.ovkvx7.zvs");
    std::filesystem::create_directories(dir.file("setups/long-folder-name-for-the-recent-files"));
    for (const zarn::String& path : {wanted, other}) {
        ASSERT_TRUE(SetupModel::createNew(8)->saveAs(path));
        settings.recentFiles().add(path);
    }
    RecentPaths recent;
    recent.paths = settings.recentFiles().files();
    frame_->setRecentFileList(&recent);
    frame_->refreshActionStates();
    ASSERT_TRUE(zarn::test::activate(*frame_));
    zarn::test::drainEvents();

    wxMenuBar& bar = *frame_->GetMenuBar();
    wxMenu* file = bar.GetMenu(0);
    wxMenu* recentMenu = frame_->menus().recentFiles;
    ASSERT_NE(recentMenu, nullptr);
    wxMenuItem* recentEntry = nullptr;
    for (wxMenuItem* item : file->GetMenuItems())
        if (item->GetSubMenu() == recentMenu)
            recentEntry = item;
    ASSERT_NE(recentEntry, nullptr);
    ASSERT_EQ(recentMenu->GetMenuItemCount(), 2u);
    wxMenuItem* entry = recentMenu->FindItemByPosition(1);
    ASSERT_TRUE(shownText(*entry).ends_with("/a-very-long-setup-file-name-for-the-recent-files-test_2.ovkvx7.zvs"))
        << shownText(*entry);

    wxUIActionSimulator sim;
    const wxRect title = zarn::test::widgetOnScreen(file->m_owner);
    ASSERT_FALSE(title.IsEmpty());
    ASSERT_TRUE(zarn::test::movePointer(sim, title.GetPosition() + title.GetSize() / 2));
    sim.MouseClick();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return menuShown(file); })) << "the File menu did not open";
    // GTK takes a click within a moment of the one that opened the menu as
    // part of that one.
    zarn::test::waitUntil([] { return false; }, std::chrono::milliseconds(600));
    ASSERT_TRUE(pointAt(sim, *recentEntry));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return menuShown(recentMenu); })) << "Recent Files did not open";
    ASSERT_TRUE(pointAt(sim, *entry));
    sim.MouseClick();
    EXPECT_TRUE(zarn::test::waitUntil([&] { return frame_->setup() && frame_->setup()->path() == wanted; }))
        << "the click opened nothing";
    EXPECT_TRUE(zarn::test::waitUntil([&] { return !menuShown(file) && !menuShown(recentMenu); }));
}

} // namespace
