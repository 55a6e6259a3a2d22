/*
 * Opens the real shell menus over a wxWidgets frame on GTK and checks what they show and do.
 * Showing a menu doesn't return until it is closed, so a test first calls chooseWhenOpen() and
 * then shows the menu. onMenuOpen() notes the entries and queues a callback that sends the chosen
 * id and closes the menu. The effects are read afterwards from the temporary folder, the desktop
 * clipboard, the rename handler or the last message kept while message boxes are suppressed.
 */
#include "zarn/gui/wx/files/ShellMenus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/files/ClipboardFiles.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/WxTestApp.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;
using gui::wx::readClipboardFiles;

// One menu line as the user sees it. Separators are stored with id 0 and no label, and the
// defaulted comparison lets a test compare whole menus at once.
struct SeenEntry {
    int id;
    std::string label;
    bool enabled;
    friend bool operator==(const SeenEntry&, const SeenEntry&) = default;
};

// Notes the rows it is asked to rename and changes no file, so a test can tell the call from its
// effect.
class RecordingRename : public IRename {
public:
    void rename(int row) override { rows.push_back(row); }
    std::vector<int> rows;
};

// A picture of the open menu as GTK draws it, in the build folder.
void saveMenuPicture(GtkWidget* menu, const std::string& name)
{
    // An open menu has a top-level window of its own; that one is drawn, not the frame behind it.
    GtkWidget* window = gtk_widget_get_toplevel(menu);
    const int width = gtk_widget_get_allocated_width(window), height = gtk_widget_get_allocated_height(window);
    // GTK gives a widget that has not been laid out a size of 1 by 1, so a larger size shows that
    // the menu is really up.
    ASSERT_GT(width, 1);
    ASSERT_GT(height, 1);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    gtk_widget_draw(window, cr);
    // Drops the drawing context only; the surface has its own reference and is needed until the
    // PNG is written.
    cairo_destroy(cr);
    fs::create_directories(ZARN_TEST_PICTURE_DIR);
    EXPECT_EQ(cairo_surface_write_to_png(surface, (std::string(ZARN_TEST_PICTURE_DIR) + "/" + name).c_str()),
              CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);
}

class ShellMenusTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "shell menus", wxPoint(40, 40), wxSize(400, 300));
        frame_->Show();
        frame_->Raise();
        // Gives the window system time to show the frame before a menu is opened over it.
        for (int i = 0; i < 20; ++i)
            wxYield();
        frame_->Bind(wxEVT_MENU_OPEN, &ShellMenusTest::onMenuOpen, this);
        // A real message box would wait for an answer. While this count is raised the text can be
        // read from automationLastError(). The count outlives the test, so TearDown() must lower
        // it again.
        ++gui::wx::messageBoxSuppressCount();
        gui::wx::msgbox::clearAutomationLastError();
        putTextOnClipboard();
    }
    void TearDown() override
    {
        --gui::wx::messageBoxSuppressCount();
        frame_->Destroy();
        // Destroy() just marks a frame for deletion; the idle pass carries it out while the
        // fixture, whose method is bound to the frame, still exists.
        wxTheApp->ProcessIdle();
    }

    // Leaves no files on the clipboard.
    static void putTextOnClipboard()
    {
        ASSERT_TRUE(wxTheClipboard->Open());
        // The clipboard takes ownership of the data object, so it is not deleted here.
        wxTheClipboard->SetData(new wxTextDataObject("no files here"));
        wxTheClipboard->Close();
    }

    // The next menu that opens is recorded and closed with id chosen (0:
    // closed without a choice); picture, when given, names its PNG.
    void chooseWhenOpen(int id, std::string picture = {})
    {
        choice_ = id;
        picture_ = std::move(picture);
        // Reset for each menu: opened_ lets the first open event count and ignores later ones, and
        // without the clear seen_ would hold the entries of two menus.
        opened_ = false;
        seen_.clear();
    }

    void onMenuOpen(wxMenuEvent& event)
    {
        // Lets other handlers of the event run as well.
        event.Skip();
        wxMenu* menu = event.GetMenu();
        if (menu == nullptr || opened_)
            return;
        opened_ = true;
        for (const wxMenuItem* item : menu->GetMenuItems())
            seen_.push_back({item->IsSeparator() ? 0 : item->GetId(),
                             item->IsSeparator() ? std::string() : item->GetItemLabelText().ToStdString(),
                             item->IsEnabled()});
        // The entries can be read at once, but the choice has to wait until the menu is on the
        // screen. The queued call runs inside the menu's own event loop, and its yields let GTK
        // draw before the picture is taken.
        frame_->CallAfter([this, menu] {
            for (int i = 0; i < 10; ++i)
                wxYield();
            if (!picture_.empty())
                saveMenuPicture(menu->m_menu, picture_);
            if (choice_ != 0)
                menu->SendEvent(choice_);
            // Closes the menu also when nothing was chosen; without this the call that showed it
            // would not return.
            gtk_menu_popdown(GTK_MENU(menu->m_menu));
        });
    }

    std::vector<String> pathsOf(std::initializer_list<std::string_view> names) const
    {
        std::vector<String> paths;
        for (std::string_view name : names)
            paths.push_back(temp_.at(name));
        return paths;
    }

    // The items menu as the user should see it: eight entries with Rename and seven without, in
    // the order of the menu.
    static std::vector<SeenEntry> expectedItems(bool withRename)
    {
        std::vector<SeenEntry> entries = {{shellcmd::kOpen, "Open", true},
                                          {shellcmd::kShowInFolder, "Show in Folder", true},
                                          {0, "", true}};
        if (withRename)
            entries.push_back({shellcmd::kRename, "Rename", true});
        entries.insert(entries.end(), {{shellcmd::kCopy, "Copy", true},
                                       {shellcmd::kCut, "Cut", true},
                                       {0, "", true},
                                       {shellcmd::kMoveToTrash, "Move to Trash", true}});
        return entries;
    }

    wxFrame* frame_ = nullptr;
    test::TempDir temp_{"shellmenus"};
    int choice_ = 0;
    std::string picture_;
    bool opened_ = false;
    std::vector<SeenEntry> seen_;
    wxPoint at_{30, 30};
};

TEST_F(ShellMenusTest, ItemsMenuShowsItsEntriesAndRenameCallsTheHandler)
{
    temp_.put("a.txt");
    RecordingRename handler;
    chooseWhenOpen(shellcmd::kRename, "shell-items-menu.png");
    // The result is false although the handler ran: renaming is left to the handler, which gets
    // the row passed in, 7, and the file keeps its name.
    EXPECT_FALSE(showShellItemsMenu(frame_, pathsOf({"a.txt"}), at_, &handler, 7));
    ASSERT_TRUE(opened_) << "the menu did not open";
    EXPECT_EQ(seen_, expectedItems(true));
    EXPECT_EQ(handler.rows, std::vector<int>{7});
    EXPECT_TRUE(fs::exists(temp_.dir() / "a.txt"));
}

TEST_F(ShellMenusTest, TwoItemsOrNoHandlerGiveNoRename)
{
    temp_.put("a.txt");
    temp_.put("b.txt");
    RecordingRename handler;
    // Two items rule out Rename even with a handler; further down a single item without a handler
    // does the same.
    chooseWhenOpen(0);
    EXPECT_FALSE(showShellItemsMenu(frame_, pathsOf({"a.txt", "b.txt"}), at_, &handler, 0));
    ASSERT_TRUE(opened_) << "the menu did not open";
    EXPECT_EQ(seen_, expectedItems(false));

    chooseWhenOpen(0);
    EXPECT_FALSE(showShellItemsMenu(frame_, pathsOf({"a.txt"}), at_, nullptr, 0));
    ASSERT_TRUE(opened_) << "the menu did not open";
    EXPECT_EQ(seen_, expectedItems(false));
    EXPECT_TRUE(handler.rows.empty());
}

TEST_F(ShellMenusTest, CopyAndCutPutTheFilesOnTheClipboard)
{
    temp_.put("a b.txt");
    temp_.put("c.txt");
    for (const int command : {shellcmd::kCopy, shellcmd::kCut}) {
        chooseWhenOpen(command);
        EXPECT_TRUE(showShellItemsMenu(frame_, pathsOf({"a b.txt", "c.txt"}), at_, nullptr, 0));
        ASSERT_TRUE(opened_) << "the menu did not open";
        // Reading the clipboard back covers both directions. The space in the first name must
        // survive, and the second round must replace the files and the cut mark of the first.
        const gui::wx::ClipboardFileList list = readClipboardFiles();
        EXPECT_EQ(list.paths, (std::vector<std::string>{temp_.file("a b.txt"), temp_.file("c.txt")}));
        EXPECT_EQ(list.cut, command == shellcmd::kCut);
    }
}

TEST_F(ShellMenusTest, BackgroundMenuGreysPasteWithoutFilesOnTheClipboard)
{
    temp_.put("folder/keep");
    chooseWhenOpen(0, "shell-background-menu.png");
    // Closing this menu without a choice gives true, unlike the items menu. SetUp() left plain
    // text on the clipboard, so both paste entries are greyed but still listed.
    EXPECT_TRUE(showShellBackgroundMenu(frame_, ShellNode(temp_.at("folder")), at_));
    ASSERT_TRUE(opened_) << "the menu did not open";
    const std::vector<SeenEntry> expected = {{MENU_ID_PASTE, "Paste", false},
                                             {MENU_ID_PASTE_SHORTCUT, "Paste Shortcut", false},
                                             {0, "", true},
                                             {shellcmd::kNewFolder, "New Folder", true},
                                             {0, "", true},
                                             {MENU_ID_PROPERTIES, "Open in File Manager", true}};
    EXPECT_EQ(seen_, expected);
}

TEST_F(ShellMenusTest, PasteAfterCutMovesAndClearsTheClipboard)
{
    temp_.put("src/a.txt", "a");
    temp_.put("dest/keep");
    ASSERT_TRUE(gui::wx::writeClipboardFiles({temp_.file("src/a.txt")}, true));
    chooseWhenOpen(MENU_ID_PASTE);
    EXPECT_TRUE(showShellBackgroundMenu(frame_, ShellNode(temp_.at("dest")), at_));
    ASSERT_TRUE(opened_) << "the menu did not open";
    EXPECT_TRUE(seen_.at(0).enabled);
    EXPECT_TRUE(seen_.at(1).enabled);
    EXPECT_EQ(temp_.get("dest/a.txt"), "a");
    EXPECT_FALSE(fs::exists(temp_.dir() / "src/a.txt"));
    // A completed cut takes the files off the clipboard, since a second paste would look for a
    // source that has moved.
    EXPECT_TRUE(readClipboardFiles().paths.empty());
    EXPECT_TRUE(gui::wx::msgbox::automationLastError().empty()) << toUtf8(gui::wx::msgbox::automationLastError());
}

TEST_F(ShellMenusTest, PasteOverAnExistingItemIsRefusedWithAMessage)
{
    temp_.put("src/a.txt", "new");
    temp_.put("dest/a.txt", "old");
    ASSERT_TRUE(gui::wx::writeClipboardFiles({temp_.file("src/a.txt")}, false));
    chooseWhenOpen(MENU_ID_PASTE);
    // Still true: the result doesn't tell that the paste was refused. The message does, and it
    // must name both the item and the target folder.
    EXPECT_TRUE(showShellBackgroundMenu(frame_, ShellNode(temp_.at("dest")), at_));
    ASSERT_TRUE(opened_) << "the menu did not open";
    EXPECT_EQ(temp_.get("dest/a.txt"), "old");
    const std::string message = toUtf8(gui::wx::msgbox::automationLastError());
    EXPECT_NE(message.find("a.txt"), std::string::npos) << message;
    EXPECT_NE(message.find(temp_.file("dest")), std::string::npos) << message;
    // A copy stays on the clipboard.
    EXPECT_EQ(readClipboardFiles().paths, std::vector<std::string>{temp_.file("src/a.txt")});
}

TEST_F(ShellMenusTest, NewFolderFromTheBackgroundMenu)
{
    temp_.put("dest/keep");
    // The command needs no files on the clipboard, which holds plain text here.
    chooseWhenOpen(shellcmd::kNewFolder);
    EXPECT_TRUE(showShellBackgroundMenu(frame_, ShellNode(temp_.at("dest")), at_));
    ASSERT_TRUE(opened_) << "the menu did not open";
    EXPECT_TRUE(fs::is_directory(temp_.dir() / "dest/New Folder"));
}

TEST_F(ShellMenusTest, VerbsPasteLinksAndRefuseUnknownOnes)
{
    temp_.put("src/a.txt", "a");
    temp_.put("dest/keep");
    ASSERT_TRUE(gui::wx::writeClipboardFiles({temp_.file("src/a.txt")}, false));
    const ShellNode dest(temp_.at("dest"));
    // Verbs run the commands by name without a menu, and here the result does tell whether they
    // worked.
    EXPECT_TRUE(invokeShellVerb(frame_, dest, "pastelink", wxDefaultPosition));
    EXPECT_TRUE(fs::is_symlink(temp_.dir() / "dest/a.txt"));
    // The link made above has taken the name in dest, so a copy of the same file is refused with a
    // message.
    EXPECT_FALSE(invokeShellVerb(frame_, dest, "paste", wxDefaultPosition));  // a.txt is there now
    EXPECT_FALSE(gui::wx::msgbox::automationLastError().empty());
    EXPECT_FALSE(invokeShellVerb(frame_, dest, "nonsense", wxDefaultPosition));
    // rename is not accepted as a verb for this folder, and an empty node refuses even open.
    EXPECT_FALSE(invokeShellVerb(frame_, dest, "rename", wxDefaultPosition));
    EXPECT_FALSE(invokeShellVerb(frame_, ShellNode(), "open", wxDefaultPosition));
}

} // namespace
} // namespace zarn
