// The folder tree grid over a Documents folder of its own: selecting a place
// walks the tree down one listing at a time, the user's selection is announced
// once, drops move into the folder under the pointer (never into itself,
// never over a name in use), long deep names widen the column, and the
// context menu ends with the tree read again.
#include "zarn/gui/wx/files/FileTreeGrid.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include <wx/frame.h>
#include <wx/menu.h>

#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/os/ShellPath.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace zarn {
// Failures name the place's path.
void PrintTo(const ShellPath& path, std::ostream* out) { *out << '"' << toUtf8(path.path()) << '"'; }
} // namespace zarn

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

namespace fs = std::filesystem;
using Node = FileTreeModel::Node;

// Log of what one grid announced. makeGrid() puts a new one in place with each grid, so counts
// start from zero there.
struct Announcements : GuardedObject {
    std::vector<ShellPath> paths;
    std::vector<String> texts;
    int contents = 0;
};

// A home whose Documents folder is "Docs":
//   Docs/{a/{b/c/d, other}, z/clash.txt}, outside/{f1.txt, f2.txt, clash.txt, newdir}
class FileTreeGridTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        // Listing results wait for pump(), which lets a test look at the grid between a request
        // and its answer.
        MessageDelegateServer::instance().setDispatcher(nullptr);
        MessageDelegateServer::instance().clearPending();
        // The environment must be in place before the grid is made, because the tree finds its
        // Documents folder through it.
        homeEnv_.emplace("HOME", temp_.file("home").c_str());
        configEnv_.emplace("XDG_CONFIG_HOME", temp_.file("config").c_str());
        // $HOME is written literally and stands for the folder set above, so Documents becomes
        // home/Docs in the temporary folder.
        temp_.put("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
        for (const char* folder : {"home/Docs/a/b/c/d", "home/Docs/a/other", "outside/newdir"})
            fs::create_directories(temp_.dir() / folder);
        temp_.put("home/Docs/z/clash.txt", "old");
        temp_.put("outside/f1.txt", "1");
        temp_.put("outside/f2.txt", "2");
        // Same name as the file in Docs/z but other content, so a replaced file could be told from
        // a kept one.
        temp_.put("outside/clash.txt", "new");
        // Keeps error messages from opening a window that would block the test; their text is read
        // from msgbox::automationLastError() instead. It is a count, so TearDown must take back
        // exactly one.
        ++messageBoxSuppressCount();
        msgbox::clearAutomationLastError();
        frame_ = new wxFrame(nullptr, wxID_ANY, "folder tree", test::inputAreaFor(wxSize(320, 420)), wxSize(320, 420));
        makeGrid();
        // Presses take the mouse, which needs the window on screen.
        frame_->Show();
        ASSERT_TRUE(test::activate(*frame_));
        ASSERT_TRUE(test::waitUntil([&] { return grid_->viewport()->IsShownOnScreen(); }));
    }
    void TearDown() override
    {
        --messageBoxSuppressCount();
        // wx deletes a top-level window later, from the event loop, so the events are drained
        // before the last posts are pumped. The grid goes with its frame.
        frame_->Destroy();
        test::drainEvents();
        pump();
    }

    void makeGrid()
    {
        // Some tests call this again for an unread tree in the same frame. The old grid goes
        // first, before seen_ is replaced, as its handlers write through seen_.
        if (grid_ != nullptr)
            grid_->Destroy();
        grid_ = new FileTreeGrid(frame_);
        grid_->SetSize(0, 0, 300, 400);
        seen_ = std::make_unique<Announcements>();
        grid_->pathChanged.connect(seen_.get(), [this](ShellPath path) { seen_->paths.push_back(path); });
        grid_->pathTextChanged.connect(seen_.get(), [this](const String& text) { seen_->texts.push_back(text); });
        grid_->contentsChanged.connect(seen_.get(), [this] { ++seen_->contents; });
    }

    // Runs what the model posted until nothing is left.
    static void pump()
    {
        // Handling a post may cause further posts, hence the repetition; the bound ends the loop
        // if they never stop coming.
        for (int i = 0; i < 1000 && MessageDelegateServer::instance().manualDispatcher().pump() > 0; ++i) {
        }
    }

    String docs(std::string_view below = {}) const
    {
        // Without an argument this gives Docs itself with no slash at its end; "a/b" gives
        // home/Docs/a/b.
        return temp_.at(below.empty() ? std::string("home/Docs") : "home/Docs/" + std::string(below));
    }
    ShellPath place(std::string_view below = {}) const { return ShellPath::fromPath(docs(below)); }

    FileTreeModel& model() const { return *grid_->treeModel(); }
    // The loaded node of a place; null when the tree has not read that far.
    Node* nodeOf(const ShellPath& path) const
    {
        // The node found is compared with the wanted place, so a node for some other place, such
        // as a folder above it, counts as not loaded.
        Node* node = model().findPath(path);
        return node != nullptr && node->value.shellItem.compareIds(path.node()) == 0 ? node : nullptr;
    }
    // The row of the shown model for a loaded node, -1 when not shown.
    int rowOf(const Node* node) const
    {
        // The grid shows a model of its own made from the tree, so the node's index is mapped
        // across. A loaded node can lack a row, for instance below a closed folder.
        const ModelIndex shown = grid_->model()->mapFrom(&model(), model().indexOfNode(node));
        return shown.isValid() ? shown.row() : -1;
    }
    // The place of the grid's selected row.
    ShellPath selected() const { return model().pathOf(grid_->selectionIn(&model()).first()); }
    // Opens the tree down to the place and forgets what that announced.
    Node* reach(std::string_view below, bool expand)
    {
        // Clears the paths and texts but not the count of contents, which a test must reset itself
        // if it needs to. The result is null when the walk did not get as far as the place.
        grid_->selectPath(place(below), expand);
        pump();
        seen_->paths.clear();
        seen_->texts.clear();
        return nodeOf(place(below));
    }
    wxPoint rowCentre(int row) const
    {
        const wxRect rect = grid_->cellRect(row, 0);
        return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
    }
    // A press and release of the left button on the row, as the mouse gives them.
    void clickRow(int row)
    {
        // The events go straight to the viewport's handler, so the click does not depend on where
        // the real pointer is. The button counts as held on the press but not on the release.
        for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent event(type);
            event.SetPosition(rowCentre(row));
            event.m_leftDown = type == wxEVT_LEFT_DOWN;
            event.SetEventObject(grid_->viewport());
            grid_->viewport()->GetEventHandler()->ProcessEvent(event);
        }
    }

    // Declared before the environment overrides: members are destroyed in reverse, so the old
    // environment is back before the folder is removed.
    test::TempDir temp_{"filetree-grid"};
    std::optional<test::ScopedEnv> homeEnv_, configEnv_;
    wxFrame* frame_ = nullptr;
    FileTreeGrid* grid_ = nullptr;
    std::unique_ptr<Announcements> seen_;
};

TEST_F(FileTreeGridTest, SelectPathBelowFoldersNeverOpenedEndsWithTheTargetSelected)
{
    // Both rounds end with the same selection and open ancestors. What differs is whether the
    // target itself is opened, and with that whether its child "d" is read.
    for (const bool expand : {false, true}) {
        SCOPED_TRACE(expand ? "expanded" : "not expanded");
        makeGrid();
        ASSERT_EQ(model().topNode()->childCount(), 0) << "nothing is read in advance";
        const ShellPath target = place("a/b/c");
        // Returns before any listing has been delivered: the path is announced right away, while
        // the selection follows in pump() as one level after the other is read.
        grid_->selectPath(target, expand);
        EXPECT_TRUE(grid_->selectPending()) << "the target is not loaded yet";
        ASSERT_EQ(seen_->paths.size(), 1u) << "the path is announced at once";
        EXPECT_EQ(seen_->paths[0], target);
        EXPECT_EQ(seen_->texts, std::vector<String>{docs("a/b/c")});

        pump();
        EXPECT_FALSE(grid_->selectPending());
        EXPECT_EQ(selected(), target);
        Node* node = nodeOf(target);
        ASSERT_NE(node, nullptr);
        EXPECT_GE(rowOf(node), 0) << "the row is shown";
        EXPECT_EQ(grid_->isExpandedRootIndex(model().indexOfNode(node)), expand);
        // The empty name stands for Docs itself, which must be open as well for the target to have
        // a row.
        for (const char* ancestor : {"", "a", "a/b"})
            EXPECT_TRUE(grid_->isExpandedRootIndex(model().indexOfNode(nodeOf(place(ancestor))))) << ancestor;
        EXPECT_EQ(nodeOf(place("a/b/c/d")) != nullptr, expand) << "only an opened target is read";
        EXPECT_EQ(seen_->paths.size(), 1u) << "the walk announces nothing more";
        EXPECT_EQ(grid_->currentPath(), target);
    }
}

TEST_F(FileTreeGridTest, SelectParentWalksUpAndAPlaceNotThereStopsAtItsNearestFolder)
{
    // The target is selected but not opened, so its parent is already loaded and shown.
    reach("a/b", false);
    grid_->selectParent();
    pump();
    EXPECT_EQ(selected(), place("a"));
    EXPECT_EQ(grid_->currentPath(), place("a"));
    EXPECT_FALSE(grid_->busy());

    // A folder that goes before the walk reaches it: the walk ends at the
    // nearest folder there is, and waits.
    fs::create_directories(temp_.dir() / "home/Docs/a/other/x");
    // The path is built and requested while the folder exists. It is removed before pump(), so the
    // walk finds it missing on reading a/other.
    const ShellPath gone = place("a/other/x");
    grid_->selectPath(gone, false);
    fs::remove(temp_.dir() / "home/Docs/a/other/x");
    pump();
    EXPECT_EQ(selected(), place("a/other"));
    // The request stays open, and currentPath() keeps naming the place asked for, so it can differ
    // from the selected row.
    EXPECT_TRUE(grid_->selectPending());
    EXPECT_EQ(grid_->currentPath(), gone);
}

TEST_F(FileTreeGridTest, TheUsersSelectionIsAnnouncedOnce)
{
    // Docs must be opened first, or z has neither a node nor a row to click.
    Node* docsNode = reach("", true);
    ASSERT_NE(docsNode, nullptr);
    Node* z = nodeOf(place("z"));
    ASSERT_NE(z, nullptr);
    clickRow(rowOf(z));
    EXPECT_EQ(selected(), place("z"));
    ASSERT_EQ(seen_->paths.size(), 1u);
    EXPECT_EQ(seen_->paths[0], place("z"));
    EXPECT_EQ(seen_->texts, std::vector<String>{docs("z")});
    EXPECT_EQ(grid_->currentPath(), place("z"));

    clickRow(rowOf(z));
    EXPECT_EQ(seen_->paths.size(), 1u) << "the same row again announces nothing";
    EXPECT_EQ(seen_->texts.size(), 1u);
}

TEST_F(FileTreeGridTest, AReceiverMayDestroyTheGridOnPathChanged)
{
    // A receiver of its own beside seen_, so that the log can still be looked at once the grid is
    // gone.
    Announcements receiver;
    grid_->pathChanged.connect(&receiver, [this](ShellPath) {
        delete grid_;
        grid_ = nullptr;
    });
    // The grid is deleted inside this very call, while it is still sending the signal. Nothing of
    // the grid may be touched after the signal returns, which the missing text announcement shows
    // from outside.
    grid_->selectPath(place("a"), false);
    EXPECT_EQ(grid_, nullptr);
    EXPECT_TRUE(seen_->texts.empty()) << "nothing after the grid went";
}

TEST_F(FileTreeGridTest, DropsMoveIntoTheFolderUnderThePointerButNeverIntoItself)
{
    // Opens the branches so that the rows for a, a/b and z are shown and can be dropped on.
    reach("a/b", true);
    reach("z", false);
    struct Case {
        const char* what;
        const char* row;
        std::vector<std::string> dropped;
        bool answer;
        std::vector<std::string> there;  // below temp after the drop
        std::vector<std::string> named;  // in the message; empty: no message
    };
    // The first two cases would put a folder inside itself and must leave it where it was, with a
    // message naming it. The last finds the name taken, so the dropped file stays outside and the
    // old one keeps its content.
    const std::vector<Case> cases = {
        {"a folder onto itself", "a", {"home/Docs/a"}, false, {"home/Docs/a/b/c"}, {"\"a\""}},
        {"a folder onto its sub-folder", "a/b", {"home/Docs/a"}, false, {"home/Docs/a/b/c"}, {"\"a\""}},
        {"files onto another folder", "z", {"outside/f1.txt", "outside/f2.txt"}, true,
         {"home/Docs/z/f1.txt", "home/Docs/z/f2.txt"}, {}},
        {"a name in use", "z", {"outside/clash.txt"}, false, {"outside/clash.txt"}, {"clash.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        msgbox::clearAutomationLastError();
        // Looked up in each round, because a drop that moved something has the tree read again and
        // rows may shift.
        const int row = rowOf(nodeOf(place(c.row)));
        ASSERT_GE(row, 0);
        const wxPoint at = rowCentre(row);
        FileTreeGridDropTarget* target = grid_->dropTarget();
        ASSERT_NE(target, nullptr);
        // The drag offers a copy, but the grid answers with a move, which is what the drop then
        // does.
        EXPECT_EQ(target->OnDragOver(at.x, at.y, wxDragCopy), wxDragMove) << "the pointer announces a move";
        EXPECT_EQ(grid_->dropHighlight().row(), row);
        wxArrayString files;
        for (const std::string& name : c.dropped)
            files.Add(toWx(temp_.at(name)));
        EXPECT_EQ(target->OnDropFiles(at.x, at.y, files), c.answer);
        EXPECT_FALSE(grid_->dropHighlight().isValid()) << "the drop clears the highlight";
        EXPECT_TRUE(msgbox::automationLastError().empty()) << "no message while the drop runs";
        // The message comes from an event queued by the drop, so it can be read only after the
        // events have run.
        test::drainEvents();
        for (const std::string& name : c.there)
            EXPECT_TRUE(fs::exists(temp_.dir() / name)) << name;
        const std::string message = toUtf8(msgbox::automationLastError());
        EXPECT_EQ(message.empty(), c.named.empty()) << message;
        for (const std::string& name : c.named)
            EXPECT_NE(message.find(name), std::string::npos) << message;
    }
    EXPECT_EQ(temp_.get("home/Docs/z/clash.txt"), "old") << "nothing is replaced";
    // Counts over the four cases together, as the log has not been renewed since SetUp; only the
    // third case moved files.
    EXPECT_EQ(seen_->contents, 1) << "only the drop that moved tells of new contents";
}

TEST_F(FileTreeGridTest, ADropMovesAFolderInAndTheTreeShowsItAtOnce)
{
    Node* docsNode = reach("", true);
    ASSERT_NE(docsNode, nullptr);
    const wxPoint at = rowCentre(rowOf(docsNode));
    FileTreeGridDropTarget* target = grid_->dropTarget();
    target->OnDragOver(at.x, at.y, wxDragCopy);
    wxArrayString files;
    files.Add(toWx(temp_.at("outside/newdir")));
    EXPECT_TRUE(target->OnDropFiles(at.x, at.y, files));
    EXPECT_TRUE(fs::is_directory(temp_.dir() / "home/Docs/newdir"));
    // No pump() stands between the drop and this check, so the drop itself must have read the
    // folder again before it returned.
    EXPECT_NE(nodeOf(place("newdir")), nullptr) << "the model was read again";

    // Outside the rows there is no folder to move into.
    const wxPoint below(5, grid_->viewport()->GetClientSize().y - 2);
    target->OnDragOver(below.x, below.y, wxDragCopy);
    EXPECT_FALSE(grid_->dropHighlight().isValid());
    wxArrayString more;
    more.Add(toWx(temp_.at("outside/f1.txt")));
    EXPECT_FALSE(target->OnDropFiles(below.x, below.y, more));
    EXPECT_TRUE(fs::exists(temp_.dir() / "outside/f1.txt"));

    // Leaving without a drop must take the highlight away too, or the row would stay marked after
    // the drag has gone elsewhere.
    target->OnDragOver(at.x, at.y, wxDragCopy);
    target->OnLeave();
    EXPECT_FALSE(grid_->dropHighlight().isValid());
}

TEST_F(FileTreeGridTest, TheDragCarriesTheSelectedFoldersPaths)
{
    reach("a", false);
    EXPECT_EQ(grid_->draggedPaths(), std::vector<String>{docs("a")});
    grid_->selectPath(ShellPath::desktop(), false);
    pump();
    EXPECT_TRUE(grid_->draggedPaths().empty()) << "the desktop has no file-system path";
}

TEST_F(FileTreeGridTest, ADeepLongNameGivesAHorizontalScroll)
{
    // The column is as wide as the viewport while the names fit, and follows it when the window
    // grows.
    reach("a", false);
    const int client = grid_->viewport()->GetClientSize().x;
    EXPECT_EQ(static_cast<int>(grid_->columnAxis().itemSize(0)), client) << "short names: the client width";
    frame_->SetClientSize(frame_->GetClientSize() + wxSize(60, 0));
    // The new size reaches the viewport through events, so the test waits for it before it
    // compares widths.
    ASSERT_TRUE(test::waitUntil([&] { return grid_->viewport()->GetClientSize().x > client; }));
    EXPECT_EQ(static_cast<int>(grid_->columnAxis().itemSize(0)), grid_->viewport()->GetClientSize().x)
        << "a wider window: the new client width";

    const std::string longName(90, 'n');
    fs::create_directories(temp_.dir() / "home/Docs/a/b/c/d" / longName);
    // The folder was made behind the tree's back, so the tree is told to read again before the
    // walk looks for it.
    model().refresh();
    Node* deep = reach("a/b/c/d/" + longName, false);
    ASSERT_NE(deep, nullptr);
    const int row = rowOf(deep);
    ASSERT_GE(row, 0);

    wxClientDC dc(grid_->viewport());
    dc.SetFont(grid_->viewport()->GetFont());
    // The column must hold the name, its indent and a fixed 72 DIP for the rest of the row. Docs
    // is at depth 1, a 2, b 3, c 4, d 5 and the long name 6, hence six indent steps.
    const int expected = textWidth(dc, String(longName)) + 6 * grid_->indentStep() + grid_->FromDIP(72);
    EXPECT_EQ(grid_->depth(ModelIndex(row, 0)), 6);
    EXPECT_EQ(static_cast<int>(grid_->columnAxis().itemSize(0)), expected);
    EXPECT_GT(expected, grid_->viewport()->GetClientSize().x);
    EXPECT_EQ(grid_->viewport()->GetVirtualSize().x, expected);
    // The range is the whole width and the thumb the visible part, so a larger range means there
    // is something to scroll to.
    EXPECT_GT(grid_->GetScrollRange(wxHORIZONTAL), grid_->GetScrollThumb(wxHORIZONTAL))
        << "the row scrolls instead of being cut";
}

// The widths of names measured before count in the font they were measured
// in: a larger font widens the column to the long name in the new font.
TEST_F(FileTreeGridTest, ALargerFontWidensTheColumnToTheLongNameInIt)
{
    const std::string longName(90, 'w');
    fs::create_directories(temp_.dir() / "home/Docs/a/b/c/d" / longName);
    Node* deep = reach("a/b/c/d/" + longName, false);
    ASSERT_NE(deep, nullptr);
    // Measures with the font the viewport has at the time of the call, so the same formula gives
    // the expected width before and after the change.
    const auto fitted = [&] {
        wxClientDC dc(grid_->viewport());
        dc.SetFont(grid_->viewport()->GetFont());
        return textWidth(dc, String(longName)) + 6 * grid_->indentStep() + grid_->FromDIP(72);
    };
    const int before = fitted();
    EXPECT_EQ(static_cast<int>(grid_->columnAxis().itemSize(0)), before);

    wxFont larger = grid_->viewport()->GetFont();
    larger.SetPointSize(larger.GetPointSize() * 2);
    // The font is set on the viewport, not through the grid, so fitColumn() is called for the grid
    // to measure again. A width remembered from the old font would leave the column too narrow.
    grid_->viewport()->SetFont(larger);
    grid_->fitColumn();
    const int after = fitted();
    EXPECT_GT(after, before);
    EXPECT_EQ(static_cast<int>(grid_->columnAxis().itemSize(0)), after);
}

TEST_F(FileTreeGridTest, TheContextMenuOpensAndTheTreeIsReadAgainAfter)
{
    Node* docsNode = reach("", true);
    ASSERT_NE(docsNode, nullptr);
    clickRow(rowOf(docsNode));
    // Set to zero here because reach() leaves this count alone, and the check at the end expects
    // exactly one.
    seen_->contents = 0;
    std::vector<std::string> labels;
    // Opening a menu blocks in an event loop of its own until the menu closes, so the labels must
    // be taken and the closing arranged from this handler.
    grid_->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        event.Skip();
        wxMenu* menu = event.GetMenu();
        // Takes the first menu only; a submenu opening later would otherwise add its labels.
        if (menu == nullptr || !labels.empty())
            return;
        for (const wxMenuItem* item : menu->GetMenuItems())
            if (!item->IsSeparator())
                labels.push_back(item->GetItemLabelText().ToStdString());
        // Queued rather than done at once, so that the menu is closed by its own event loop after
        // it has opened; otherwise the test would wait for a user.
        grid_->CallAfter([menu] { gtk_menu_popdown(GTK_MENU(menu->m_menu)); });
    });
    // A folder made while the tree did not look.
    fs::create_directories(temp_.dir() / "home/Docs/made");
    // Shows that the folder is unknown before the menu, so finding it later proves a new reading.
    ASSERT_EQ(nodeOf(place("made")), nullptr);

    const wxRect rect = grid_->cellRect(rowOf(docsNode), 0);
    // A context menu event carries screen coordinates, so the point inside the row is converted
    // from the viewport's.
    wxContextMenuEvent event(wxEVT_CONTEXT_MENU, grid_->GetId(),
                             grid_->viewport()->ClientToScreen(rect.GetPosition() + wxPoint(10, 5)));
    event.SetEventObject(grid_);
    int reachedFrame = 0;
    // Context menu events travel up to parent windows unless handled; a count above zero would
    // mean that the grid let it pass.
    frame_->Bind(wxEVT_CONTEXT_MENU, [&](wxContextMenuEvent&) { ++reachedFrame; });
    // Returns once the menu has closed. No pump() follows, so the tree must have been read again
    // by then.
    grid_->GetEventHandler()->ProcessEvent(event);

    EXPECT_FALSE(labels.empty()) << "the menu did not open";
    EXPECT_EQ(reachedFrame, 0) << "the event ends at the grid";
    EXPECT_NE(std::find(labels.begin(), labels.end(), "New Folder"), labels.end());
    EXPECT_NE(nodeOf(place("made")), nullptr) << "the tree was read again";
    EXPECT_EQ(seen_->contents, 1);

    // Docs has three folders by now, a, made and z, so row 7 stands for nothing and the call must
    // answer false without opening a menu.
    EXPECT_FALSE(model().showContextMenu(model().index(7, 0, model().indexOfNode(docsNode)), grid_, wxDefaultPosition))
        << "no menu for a row without folder";
}

TEST_F(FileTreeGridTest, PicturesInBothThemes)
{
    for (const bool dark : {false, true}) {
        // The theme is set before the grid is made, so the grid is built in it, and it ends with
        // each round.
        test::ScopedTheme theme(dark);
        makeGrid();
        grid_->SetSize(0, 0, 300, 220);
        reach("a/b", true);
        ASSERT_TRUE(test::activate(*frame_));
        // Asks for a new painting at every try, since a window that has just been activated may
        // not have its picture on screen yet.
        ASSERT_TRUE(test::waitUntil([&] {
            grid_->Refresh();
            grid_->Update();
            return grid_->viewport()->IsShownOnScreen() && test::isPaintedOnScreen(*grid_->viewport());
        }));
        // Each theme has its own file name, so the second picture does not replace the first.
        EXPECT_TRUE(test::saveControlPng(*grid_->viewport(), dark ? wxS("FileTreeGrid-dark") : wxS("FileTreeGrid-light")));
    }
}

} // namespace
