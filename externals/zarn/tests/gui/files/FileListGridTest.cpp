// The file browser's list grid on small temporary trees: what dropping files
// moves, what activation and selection report, that the chosen items stay
// chosen while the folder lists again or the order changes, renaming in place
// by typing, new folders and the filter's default extension.
#include "zarn/gui/wx/files/FileListGrid.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include "zarn/gui/wx/dialog/CustomDialog.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/files/FileListModel.h"
#include "zarn/gui/wx/files/FileListModelRenderer.h"
#include "zarn/gui/wx/files/FileListThread.h"
#include "zarn/gui/wx/files/ShellCommands.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/HeaderView.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/thread/MessageDelegateServer.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

namespace fs = std::filesystem;

// The longest that settle waits for the listing thread in one round before it reports a failure.
constexpr auto kLimit = std::chrono::seconds(20);

// One instance serves the whole process, so messages left over from one test would reach the next.
// SetUp and TearDown therefore both clear it.
MessageDelegateServer& server()
{
    return MessageDelegateServer::instance();
}

// Failures the grid reports are kept instead of shown, for the test to read.
class KeptMessages {
public:
    // The count is raised, not set, so that objects of this class may nest. An error left from
    // earlier code is dropped, or last() would report it as this test's own.
    KeptMessages()
    {
        ++messageBoxSuppressCount();
        msgbox::clearAutomationLastError();
    }
    ~KeptMessages()
    {
        --messageBoxSuppressCount();
        msgbox::clearAutomationLastError();
    }
    // Empty as long as nothing was reported since construction or the last clear(), which is how
    // the tests check that an action stayed silent.
    std::string last() const { return toUtf8(msgbox::automationLastError()); }
    void clear() { msgbox::clearAutomationLastError(); }
};

// Answers the next modal prompt of the program with a text, or cancels it
// (an empty answer), once the prompt runs its own event loop.
class PromptAnswer : public wxTimer {
public:
    // The timer has to run before the call that opens the prompt, because that call does not
    // return until the prompt is closed. It ticks every 10 ms until the object goes.
    explicit PromptAnswer(std::optional<std::string> answer) : answer_(std::move(answer)) { Start(10); }
    ~PromptAnswer() override { Stop(); }
    const std::string& caption() const { return caption_; }
    const std::string& shown() const { return shown_; }
    bool answered() const { return answered_; }

    // Runs inside the prompt's event loop. A tick that finds no modal dialog with a field named
    // promptText changes nothing, and the next tick looks again.
    void Notify() override
    {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<CustomDialog*>(window);
            // Once answered, later ticks pass over every dialog, so one object answers exactly one
            // prompt.
            if (dialog == nullptr || !dialog->IsModal() || answered_)
                continue;
            auto* field = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName("promptText", dialog));
            if (field == nullptr)
                continue;
            // Title and proposed text are copied before the answer replaces the text and EndModal
            // lets the dialog go.
            answered_ = true;
            caption_ = toUtf8(fromWx(dialog->GetTitle()));
            shown_ = toUtf8(fromWx(field->GetValue()));
            // ChangeValue sets the text without sending a text event, unlike SetValue. When
            // cancelling, the field keeps its proposal.
            if (answer_)
                field->ChangeValue(wxString::FromUTF8(*answer_));
            dialog->EndModal(answer_ ? wxID_OK : wxID_CANCEL);
            return;
        }
    }

private:
    std::optional<std::string> answer_;
    std::string caption_;
    std::string shown_;
    bool answered_ = false;
};

// Closes the next menu that opens on the window, choosing the id (0: none),
// and keeps the labels it showed.
class MenuCloser {
public:
    MenuCloser(wxWindow& window, int choice) : window_(window), choice_(choice)
    {
        window_.Bind(wxEVT_MENU_OPEN, &MenuCloser::onOpen, this);
    }
    // The window outlives this object, so the handler must be unbound or a later menu would call
    // into a dead object.
    ~MenuCloser() { window_.Unbind(wxEVT_MENU_OPEN, &MenuCloser::onOpen, this); }
    const std::vector<std::string>& labels() const { return labels_; }

private:
    // Called while the menu is opening. It can only read the labels here; choosing and closing
    // wait for the event loop.
    void onOpen(wxMenuEvent& event)
    {
        event.Skip();
        wxMenu* menu = event.GetMenu();
        // A filled label list also means that a menu was already handled, so submenus and later
        // menus are left alone.
        if (menu == nullptr || !labels_.empty())
            return;
        // Separators are kept as "-". GetItemLabelText leaves out mnemonic marks and accelerators,
        // so a test can compare with the plain "Rename".
        for (const wxMenuItem* item : menu->GetMenuItems())
            labels_.push_back(item->IsSeparator() ? "-" : item->GetItemLabelText().ToStdString());
        const int choice = choice_;
        // Queued, since the menu is not fully open yet. The lambda takes copies of the menu
        // pointer and the choice and does not touch this object.
        window_.CallAfter([menu, choice] {
            if (choice != 0)
                menu->SendEvent(choice);
            // Needed after a choice too: the event sent to the menu runs the command but does not
            // take the menu down.
            gtk_menu_popdown(GTK_MENU(menu->m_menu));
        });
    }

    // Held by reference, so the window must live longer than this object.
    wxWindow& window_;
    int choice_;
    std::vector<std::string> labels_;
};

// Stands as the receiver when a test connects to a signal and keeps, in order of arrival, what
// came: texts from signals that carry a String, paths from those that carry a ShellPath.
struct Received : GuardedObject {
    std::vector<std::string> texts;
    std::vector<ShellPath> paths;
};

// top/{a.txt, b.txt, c.txt, sub/}, other/{o.txt, c.txt}
class FileListGridTest : public test::WxAppTest<> {
protected:
    // The toolkit stays up for the process: the native header's renderer
    // keeps widgets of the first start and crashes drawing after a restart,
    // which every repeat of the suite would otherwise make.
    static void TearDownTestSuite() {}

    // The message queue is emptied before the grid exists, so the new grid's listing messages are
    // the first ones the test delivers.
    void SetUp() override
    {
        // No dispatcher is set; the tests pump manualDispatcher themselves, in settle and in
        // TearDown.
        server().setDispatcher(nullptr);
        server().clearPending();
        // Every file holds "x", so a test can tell by content whether a file was replaced. c.txt
        // is in both folders to provide a clash of names.
        for (const char* name : {"top/a.txt", "top/b.txt", "top/c.txt", "other/o.txt", "other/c.txt"})
            temp_.put(name, "x");
        fs::create_directories(temp_.dir() / "top/sub");
        frame_ = new wxFrame(nullptr, wxID_ANY, "file list", test::inputAreaFor(wxSize(640, 300)), wxSize(640, 300));
        grid_ = makeGrid();
    }
    // Destroy only schedules a frame for deletion, so the events are drained to make it happen.
    // Messages still waiting are delivered after that, and the rest is dropped before the next
    // test.
    void TearDown() override
    {
        frame_->Destroy();
        test::drainEvents();
        server().manualDispatcher().pump();
        server().clearPending();
    }

    // The grid is a child of the frame and is deleted with it. May be called again for the same
    // frame once the earlier grid is destroyed, as the theme test does.
    FileListGrid* makeGrid()
    {
        auto* grid = new FileListGrid(frame_, 0);
        // Only the first grid creates the sizer; a later one joins the sizer that is there.
        if (frame_->GetSizer() == nullptr)
            frame_->SetSizer(new wxBoxSizer(wxVERTICAL));
        frame_->GetSizer()->Add(grid, 1, wxEXPAND);
        frame_->Layout();
        // Folder rows are needed as well as files: several tests look for the row of "sub".
        grid->setListMode(FileListModel::kFoldersAndFiles);
        return grid;
    }

    String at(std::string_view name) const { return temp_.at(name); }
    ShellPath pathOf(std::string_view name) const { return ShellPath(at(name)); }
    bool exists(std::string_view name) const { return fs::exists(temp_.dir() / name); }

    // Waits for the listing thread and delivers what it announced, until
    // nothing more comes.
    static void settle(FileListGrid& grid)
    {
        // The wait comes first so that the thread has announced its results before they are
        // pumped. A delivered message may start another listing, so the round repeats until a pump
        // delivers nothing. A timeout fails the test but returns only from this helper, not from
        // the test that called it.
        do {
            ASSERT_TRUE(grid.model().listingThread().waitUntilIdle(kLimit));
        } while (server().manualDispatcher().pump() != 0);
    }
    // Without a grid argument the fixture's own grid is used. The rows are complete on return,
    // since the listing is settled here.
    void list(std::string_view folder, FileListGrid* grid = nullptr)
    {
        grid = grid != nullptr ? grid : grid_;
        grid->setFolder(pathOf(folder));
        settle(*grid);
    }

    // The grid's row that shows the name; -1 when none does.
    int viewRow(const std::string& name) const
    {
        FileListModel& model = grid_->model();
        // The name is looked up in the model and the hit is then mapped through the sort proxy.
        // The result is a position on screen, not a model row: sorted descending, "sub" is the
        // last row whatever its row in the model. Calls that want a model row, such as rename,
        // need it mapped back.
        for (int row = 0; row < model.rowCount(); ++row)
            if (toUtf8(model.text(ModelIndex(row, 0), kDisplayRole)) == name)
                return grid_->sort().mapFromSource(ModelIndex(row, 0)).row();
        return -1;
    }
    // A missing name fails the test, but the assertion leaves only this helper, and the selection
    // stays as it was.
    void selectName(const std::string& name)
    {
        const int row = viewRow(name);
        ASSERT_GE(row, 0) << name;
        grid_->select(ModelSelection(ModelIndex(row, -1)));
    }
    // Reads the selection as model rows, each row once even if several of its cells are selected,
    // so a re-sort does not change which names come back.
    std::vector<std::string> selectedNames() const
    {
        std::vector<std::string> names;
        for (const int row : grid_->selectionIn(&grid_->model()).uniqueRows())
            names.push_back(toUtf8(grid_->model().text(ModelIndex(row, 0), kDisplayRole)));
        return names;
    }
    // A point of the viewport inside the row, or below every row.
    wxPoint pointAt(int row) const
    {
        // Measured 20 pixels below the last row, so the list must have at least one row.
        if (row < 0) {
            const wxRect last = grid_->cellRect(grid_->rowAxis().count() - 1, 0);
            return wxPoint(last.x + 5, last.GetBottom() + 20);
        }
        // Five pixels in from the left edge of the first column and halfway down the row, away
        // from the borders to the neighbouring rows.
        const wxRect cell = grid_->cellRect(row, 0);
        return wxPoint(cell.x + 5, cell.y + cell.height / 2);
    }
    // For handing straight to onKeyDown. No real key is pressed, so the grid needs no focus for
    // it.
    static wxKeyEvent key(int code)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        return event;
    }
    // Drops the files onto the row showing the name ("" below the rows).
    bool drop(const std::vector<std::string>& files, const std::string& onto)
    {
        wxArrayString paths;
        for (const std::string& file : files)
            paths.Add(toWx(at(file)));
        // An unknown name also gives -1 and so counts as a drop below the rows.
        const wxPoint point = pointAt(onto.empty() ? -1 : viewRow(onto));
        // The source offers a copy, but the target must announce a move. The drag-over comes
        // before the drop, as in a real drag.
        EXPECT_EQ(grid_->dropTarget()->OnDragOver(point.x, point.y, wxDragCopy), wxDragMove);
        // Kept before settling, because the folder may be listed again after the move. Row numbers
        // taken before the drop may be stale after it.
        const bool moved = grid_->dropTarget()->OnDropFiles(point.x, point.y, paths);
        settle(*grid_);
        return moved;
    }

    // Types the text and then the key into the open rename edit; true once
    // the edit has closed.
    bool typeIntoRenameEdit(const std::string& text, int closingKey)
    {
        TextEdit* edit = grid_->renameEdit();
        // Simulated keys go to whichever window has the focus, so typing must wait until the edit
        // has it.
        if (edit == nullptr || !test::waitUntil([&] { return edit->HasFocus(); }))
            return false;
        test::InputArrivals arrivals;
        wxUIActionSimulator sim;
        // The old name is not cleared first: the edit opens with its whole text selected, so the
        // first character replaces it. A key that does not arrive ends the typing with false.
        for (const char c : text)
            if (!arrivals.type(sim, c))
                return false;
        return arrivals.type(sim, closingKey) && test::waitUntil([&] { return grid_->renameEdit() == nullptr; });
    }

    test::TempDir temp_{"filelist-gui"};
    wxFrame* frame_ = nullptr;
    FileListGrid* grid_ = nullptr;
};

TEST_F(FileListGridTest, DefaultExtensionIsTheFirstWithoutWildcards)
{
    struct Case {
        const char16_t* filter;
        const char16_t* extension;
    };
    // The first entry with a usable extension wins. "a*.x" counts, since its wildcard is before
    // the dot, while "*.t*" is passed over for "*.log", and "readme" has no dot at all. "*.tar.gz"
    // keeps everything after its first dot. In the last filter "*." comes before "*.md", and the
    // result is empty.
    const Case cases[] = {
        {u"*.vss;*.zvs", u"vss"}, {u"*.*", u""},          {u"a*.x;*.log", u"x"}, {u"*.t*;*.log", u"log"},
        {u"readme;*.txt", u"txt"}, {u"", u""},            {u"*.tar.gz", u"tar.gz"}, {u";*.;*.md", u""},
    };
    for (const Case& c : cases) {
        grid_->setFilter(c.filter);
        EXPECT_EQ(grid_->filterText(), String(c.filter));
        EXPECT_EQ(toUtf8(grid_->defaultExtension()), toUtf8(String(c.extension))) << toUtf8(String(c.filter));
    }
}

// The effect the source suggests, copy or link, makes no difference to the answer. Only the
// highlight depends on where the pointer is.
TEST_F(FileListGridTest, DraggingOverAnnouncesAMoveAndLightsTheRowUnderThePointer)
{
    list("top");
    const int row = viewRow("b.txt");
    ASSERT_GE(row, 0);
    const wxPoint over = pointAt(row);
    EXPECT_EQ(grid_->dropTarget()->OnDragOver(over.x, over.y, wxDragCopy), wxDragMove);
    EXPECT_EQ(grid_->dropHighlight().row(), row);
    // Below the rows the drop goes to the listed folder itself, so no row may stay lit.
    const wxPoint below = pointAt(-1);
    EXPECT_EQ(grid_->dropTarget()->OnDragOver(below.x, below.y, wxDragLink), wxDragMove);
    EXPECT_FALSE(grid_->dropHighlight().isValid());
    // The row is lit once more, so that leaving has a highlight to take away.
    grid_->dropTarget()->OnDragOver(over.x, over.y, wxDragCopy);
    grid_->dropTarget()->OnLeave();
    EXPECT_FALSE(grid_->dropHighlight().isValid());
}

TEST_F(FileListGridTest, FilesOfTheListedFolderDroppedOnItMoveNowhere)
{
    KeptMessages messages;
    list("top");
    EXPECT_FALSE(drop({"top/a.txt", "top/b.txt"}, ""));
    // A file row stands for the folder it is in, so this is the same as dropping on the listed
    // folder, where a.txt already is.
    EXPECT_FALSE(drop({"top/a.txt"}, "b.txt"));
    EXPECT_TRUE(exists("top/a.txt"));
    EXPECT_TRUE(exists("top/b.txt"));
    // They are where they were dropped: nothing to tell.
    EXPECT_EQ(messages.last(), "");
    EXPECT_FALSE(grid_->dropHighlight().isValid());
}

TEST_F(FileListGridTest, FilesDroppedOnAFileRowOfAnotherFolderMoveIntoThatFolder)
{
    KeptMessages messages;
    list("other");
    // o.txt is a file, so the files go beside it into "other" and not onto it.
    EXPECT_TRUE(drop({"top/a.txt", "top/b.txt"}, "o.txt"));
    EXPECT_TRUE(exists("other/a.txt"));
    EXPECT_TRUE(exists("other/b.txt"));
    EXPECT_FALSE(exists("top/a.txt"));
    EXPECT_EQ(messages.last(), "");
    // The list shows them once it has listed again.
    EXPECT_GE(viewRow("a.txt"), 0);
    // viewRow finds a name only after the relist, which the drop helper has already waited for.
    EXPECT_GE(viewRow("b.txt"), 0);
}

TEST_F(FileListGridTest, FilesDroppedOnAFolderRowMoveIntoItAndBelowTheRowsIntoTheListedFolder)
{
    KeptMessages messages;
    list("top");
    // A folder row is a target of its own: the file goes into top/sub, not into the listed "top".
    EXPECT_TRUE(drop({"other/o.txt"}, "sub"));
    EXPECT_TRUE(exists("top/sub/o.txt"));
    list("other");
    EXPECT_TRUE(drop({"top/a.txt"}, ""));
    EXPECT_TRUE(exists("other/a.txt"));
    EXPECT_EQ(messages.last(), "");
}

TEST_F(FileListGridTest, ANameInUseIsRefusedAndNamedWhileTheOthersMove)
{
    KeptMessages messages;
    // The two c.txt files now differ in content, "top's own" against "x", so a replacement would
    // show on either side.
    temp_.put("top/c.txt", "top's own");
    list("other");
    // One item moved is enough for the drop to report success, although the other was refused.
    EXPECT_TRUE(drop({"top/c.txt", "top/a.txt"}, ""));
    EXPECT_TRUE(exists("other/a.txt"));
    EXPECT_EQ(temp_.get("top/c.txt"), "top's own");
    EXPECT_EQ(temp_.get("other/c.txt"), "x");
    EXPECT_NE(messages.last().find("c.txt"), std::string::npos) << messages.last();
    // The message may name only what stayed behind; a.txt did move.
    EXPECT_EQ(messages.last().find("a.txt"), std::string::npos) << messages.last();

    messages.clear();
    temp_.put("top/o.txt", "again");
    // Here the only item is refused, so the drop reports that nothing moved, and the reason is
    // still given. The row has the same name as the dropped file but belongs to the other folder.
    EXPECT_FALSE(drop({"top/o.txt"}, "o.txt"));
    EXPECT_NE(messages.last().find("o.txt"), std::string::npos) << messages.last();
}

TEST_F(FileListGridTest, ActivationGoesToPathActivatedAloneWhenItIsConnected)
{
    // One receiver for each signal, so that a call to the wrong signal shows up in the wrong list.
    Received folders, files, paths;
    grid_->folderActivated.connect(&folders, [&](const String& path) { folders.texts.push_back(toUtf8(path)); });
    grid_->fileActivated.connect(&files, [&](const String& path) { files.texts.push_back(toUtf8(path)); });
    list("top");

    selectName("sub");
    wxKeyEvent enter = key(WXK_RETURN);
    grid_->onKeyDown(enter);
    selectName("a.txt");
    wxKeyEvent numpadEnter = key(WXK_NUMPAD_ENTER);
    grid_->onKeyDown(numpadEnter);
    EXPECT_EQ(folders.texts, std::vector<std::string>{toUtf8(at("top/sub"))});
    EXPECT_EQ(files.texts, std::vector<std::string>{toUtf8(at("top/a.txt"))});
    // Enter activates; it opens no editor.
    EXPECT_EQ(grid_->renameEdit(), nullptr);

    // From this connection on, the two text signals must stay silent, so their counts remain at
    // the one entry each got above.
    grid_->pathActivated.connect(&paths, [&](ShellPath path) { paths.paths.push_back(path); });
    selectName("sub");
    grid_->onKeyDown(enter);
    // The Enter key and this direct call each activate the selected folder once, which makes the
    // two paths checked next.
    grid_->activateCurrent();
    ASSERT_EQ(paths.paths.size(), 2u);
    EXPECT_EQ(paths.paths[0], pathOf("top/sub"));
    EXPECT_EQ(folders.texts.size(), 1u);
    EXPECT_EQ(files.texts.size(), 1u);

    // Nothing selected, nothing activated.
    grid_->clearSelection();
    grid_->activateCurrent();
    EXPECT_EQ(paths.paths.size(), 2u);
}

TEST_F(FileListGridTest, ADoubleClickActivatesTheRow)
{
    // The test uses the real pointer, so it holds the input lock until it ends.
    const test::UiInputLock lock;
    Received files;
    grid_->fileActivated.connect(&files, [&](const String& path) { files.texts.push_back(toUtf8(path)); });
    list("top");
    ASSERT_TRUE(test::activate(*frame_));
    const int row = viewRow("b.txt");
    ASSERT_GE(row, 0);
    wxUIActionSimulator sim;
    // pointAt answers in viewport coordinates, while the pointer is moved in screen coordinates.
    ASSERT_TRUE(test::movePointer(sim, grid_->viewport()->ClientToScreen(pointAt(row))));
    sim.MouseDblClick();
    // The double click arrives through the event loop, so the result cannot be read straight after
    // sending it.
    ASSERT_TRUE(test::waitUntil([&] { return !files.texts.empty(); }));
    EXPECT_EQ(files.texts, std::vector<std::string>{toUtf8(at("top/b.txt"))});
    test::parkPointer();
}

TEST_F(FileListGridTest, SelectedPathChangedConnectedMeansSelectionTextIsNeverEmitted)
{
    Received texts, paths;
    grid_->selectionText.connect(&texts, [&](const String& path) { texts.texts.push_back(toUtf8(path)); });
    list("top");
    selectName("a.txt");
    EXPECT_EQ(texts.texts, std::vector<std::string>{toUtf8(at("top/a.txt"))});
    EXPECT_EQ(toUtf8(grid_->selectedPathText()), toUtf8(at("top/a.txt")));
    EXPECT_EQ(toUtf8(grid_->currentName()), "a.txt");

    // With this signal connected, selectionText must stay at its single entry from a.txt.
    grid_->selectedPathChanged.connect(&paths, [&](ShellPath path) { paths.paths.push_back(path); });
    selectName("b.txt");
    grid_->clearSelection();
    EXPECT_EQ(texts.texts.size(), 1u);
    ASSERT_EQ(paths.paths.size(), 2u);
    EXPECT_EQ(paths.paths[0], pathOf("top/b.txt"));
    // Clearing the selection is reported as well, as an empty path, so a listener learns that
    // nothing is chosen any more.
    EXPECT_TRUE(paths.paths[1].isEmpty());
    EXPECT_EQ(grid_->currentName(), String());
}

TEST_F(FileListGridTest, TheSelectionStaysAcrossARelistAndAReSort)
{
    list("top");
    selectName("b.txt");
    // The selection is compared by path, because rows change with each listing and each sort
    // order.
    const std::vector<ShellPath> kept = grid_->selectedPaths();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0], pathOf("top/b.txt"));

    grid_->sort().setSort(0, ModelSortMode::Descending);
    EXPECT_EQ(selectedNames(), std::vector<std::string>{"b.txt"});

    // New items before it move its row.
    temp_.put("top/0.txt");
    temp_.put("top/1.txt");
    // After this relist b.txt must be found again by what it is, not by the row it had.
    grid_->refresh();
    settle(*grid_);
    EXPECT_EQ(selectedNames(), std::vector<std::string>{"b.txt"});
    EXPECT_EQ(grid_->sort().mapTo(grid_->selection().first(), &grid_->model()).row() >= 0, true);
    std::vector<ShellPath> now;
    grid_->getSelectedPaths(now);
    EXPECT_EQ(now, kept);
    // The flag must be down again after the selection was put back, or later choices by the user
    // could not be told from the grid's own.
    EXPECT_FALSE(grid_->applyingSelection());

    grid_->sort().setSort(0, ModelSortMode::Ascending);
    EXPECT_EQ(selectedNames(), std::vector<std::string>{"b.txt"});

    // The last row chosen, then fewer rows than it was down: the grid's own
    // trimming of its selection is not the user's choice.
    selectName("c.txt");
    // Six rows are shown: sub, 0, 1, a, b, c, with c.txt at row 5. Without these three files only
    // sub, b and c remain, and c.txt is at row 2. Row 5 no longer exists, so a selection kept by
    // row number would be lost.
    fs::remove(temp_.dir() / "top/0.txt");
    fs::remove(temp_.dir() / "top/1.txt");
    fs::remove(temp_.dir() / "top/a.txt");
    grid_->refresh();
    settle(*grid_);
    EXPECT_EQ(selectedNames(), std::vector<std::string>{"c.txt"});
    grid_->getSelectedPaths(now);
    EXPECT_EQ(now, std::vector<ShellPath>{pathOf("top/c.txt")});
}

TEST_F(FileListGridTest, HeaderSortsAndMeasureColumnsReplacesTheColumns)
{
    list("top");
    ASSERT_NE(grid_->header(), nullptr);
    // A sort chosen on the header reaches the proxy.
    grid_->header()->setSortIndicator(0, ModelSortMode::Descending);
    EXPECT_EQ(grid_->sort().sortMode(), ModelSortMode::Descending);
    // Descending turns the whole order round, folders included: "sub" goes from the first row to
    // the last and c.txt comes first.
    EXPECT_EQ(viewRow("sub"), grid_->rowAxis().count() - 1);
    EXPECT_EQ(viewRow("c.txt"), 0);

    // Two columns take the place of the four. Column 1 is now the date, so its first sort
    // direction and its title must follow what the column shows, not its number.
    grid_->measureColumns({FileListColumn::Name, FileListColumn::DateModified});
    EXPECT_EQ(grid_->columnAxis().count(), 2);
    EXPECT_EQ(grid_->header()->initialSortOrder(1), ModelSortMode::Descending);
    // The mark follows the proxy.
    EXPECT_EQ(grid_->header()->GetSortIndicator(0), toHeaderSort(ModelSortMode::Descending));
    EXPECT_EQ(toUtf8(grid_->model().columnName(1)), "Date Modified");
    // The header holds the two columns and nothing of the four before.
    grid_->header()->Refresh();
    EXPECT_EQ(grid_->header()->GetItemCount(), 2);
}

TEST_F(FileListGridTest, SelectPathSelectsTheItemOnceItIsListed)
{
    // Asked for before any folder is listed: nothing can be selected yet, so the path has to wait
    // until a listing brings the item.
    grid_->selectPath(pathOf("top/c.txt"));
    EXPECT_TRUE(grid_->selection().isEmpty());
    list("top");
    EXPECT_EQ(selectedNames(), std::vector<std::string>{"c.txt"});
    EXPECT_EQ(grid_->currentFolder(), pathOf("top"));
}

TEST_F(FileListGridTest, RenameInPlaceTakesTheTypedName)
{
    const test::UiInputLock lock;
    KeptMessages messages;
    list("top");
    ASSERT_TRUE(test::activate(*frame_));
    // rename takes a row of the model, while viewRow gives a row on screen, so the index is mapped
    // back through the sort proxy.
    const int row = grid_->sort().mapTo(ModelIndex(viewRow("a.txt"), 0), &grid_->model()).row();
    grid_->rename(row);
    TextEdit* edit = grid_->renameEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(toUtf8(edit->text()), "a.txt");
    // Opening the editor also selects the row, although the test selected nothing itself.
    EXPECT_EQ(selectedNames(), std::vector<std::string>{"a.txt"});
    ASSERT_TRUE(test::waitUntil([&] { return edit->HasFocus(); }));
    long from = 0;
    long to = 0;
    // All five characters of "a.txt" are selected, extension included, so typing replaces the
    // whole name.
    edit->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 5);

    ASSERT_TRUE(typeIntoRenameEdit("z.md", WXK_RETURN));
    // The new name appears in the list only after the folder was listed again.
    settle(*grid_);
    EXPECT_TRUE(exists("top/z.md"));
    EXPECT_FALSE(exists("top/a.txt"));
    EXPECT_EQ(messages.last(), "");
    EXPECT_GE(viewRow("z.md"), 0);
}

TEST_F(FileListGridTest, ARefusedRenameShowsItsReason)
{
    const test::UiInputLock lock;
    KeptMessages messages;
    list("top");
    ASSERT_TRUE(test::activate(*frame_));
    selectName("b.txt");
    // F2 opens the name of the selected row.
    wxKeyEvent f2 = key(WXK_F2);
    grid_->onKeyDown(f2);
    ASSERT_NE(grid_->renameEdit(), nullptr);
    // c.txt is taken in the same folder, so the rename must fail and leave both files where they
    // are.
    ASSERT_TRUE(typeIntoRenameEdit("c.txt", WXK_RETURN));
    settle(*grid_);
    EXPECT_TRUE(exists("top/b.txt"));
    EXPECT_EQ(temp_.get("top/c.txt"), "x");
    // The message has to name both the file to be renamed and the name that was in the way.
    EXPECT_NE(messages.last().find("b.txt"), std::string::npos) << messages.last();
    EXPECT_NE(messages.last().find("c.txt"), std::string::npos) << messages.last();
}

// A rename ended by a click on another row, in a folder longer than the
// list: the clicked file is selected and stays in view, wherever the new name
// sorts the renamed one, also once the folder is listed again.
TEST_F(FileListGridTest, ARenameEndedByAClickOnAnotherRowKeepsThatRowInView)
{
    const test::UiInputLock lock;
    KeptMessages messages;
    // Numbers are padded to two digits, so the order by name is also the order by number: file_09
    // before file_10.
    for (int i = 0; i < 60; ++i)
        temp_.put("long/file_" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".txt", "x");
    list("long");
    ASSERT_TRUE(test::activate(*frame_));
    settle(*grid_);
    int first = 0;
    int last = 0;
    grid_->visibleRows(first, last);
    // At least ten rows must be out of view at the start, or scrolling would prove nothing.
    ASSERT_LT(last + 10, grid_->rowAxis().count()) << "the folder is longer than the list";
    // Scrolled to the middle, the middle row of the view renamed to sort first.
    grid_->ensureCellVisible(40, 0);
    test::drainEvents();
    // The visible range is read again after scrolling; a first row above 0 shows that the list did
    // scroll.
    grid_->visibleRows(first, last);
    ASSERT_GT(first, 0);
    // "0first.txt" sorts before every "file_" name, so the renamed file leaves the middle of the
    // view for the top of the list. A view that followed it would lose the clicked row.
    const int renamed = (first + last) / 2;
    const std::string oldName = toUtf8(grid_->cellText(renamed, 0));
    selectName(oldName);
    wxKeyEvent f2 = key(WXK_F2);
    grid_->onKeyDown(f2);
    TextEdit* edit = grid_->renameEdit();
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return edit->HasFocus(); }));
    {
        test::InputArrivals arrivals;
        wxUIActionSimulator sim;
        // Ctrl+A selects the old name, so the first typed character replaces all of it.
        ASSERT_TRUE(arrivals.type(sim, 'a', wxMOD_CONTROL));
        for (const char c : std::string("0first.txt"))
            ASSERT_TRUE(arrivals.type(sim, c));
    }
    // One row above the last visible one, which may be cut off at the lower edge.
    const int target = last - 1;
    // The name is read before the click: after the rename and the relist the same row may show
    // another file.
    const std::string clicked = toUtf8(grid_->cellText(target, 0));
    {
        wxUIActionSimulator sim;
        const wxRect cell = grid_->cellRect(target, 0);
        // The centre of the cell, turned from viewport into screen coordinates.
        ASSERT_TRUE(test::movePointer(sim, grid_->viewport()->ClientToScreen(cell.GetPosition() + cell.GetSize() / 2)));
        test::InputArrivals arrivals;
        sim.MouseDown();
        ASSERT_TRUE(arrivals.release(sim));
    }
    // The effects come one after another through the event loop: the edit closes, the file gets
    // its new name, the list shows it. Each is waited for separately, so a failure tells which
    // step did not happen.
    ASSERT_TRUE(test::waitUntil([&] { return grid_->renameEdit() == nullptr; }));
    ASSERT_TRUE(test::waitUntil([&] { return exists("long/0first.txt"); }));
    // The folder listed again after the rename.
    ASSERT_TRUE(test::waitUntil([&] {
        settle(*grid_);
        return viewRow("0first.txt") >= 0;
    }));
    // Work left for idle time or a late listing could still scroll the list or change the
    // selection. Three rounds let it run before the view is judged.
    for (int pass = 0; pass < 3; ++pass) {
        test::drainEvents();
        wxTheApp->ProcessIdle();
        settle(*grid_);
    }
    EXPECT_EQ(messages.last(), "");
    EXPECT_EQ(selectedNames(), std::vector<std::string>{clicked});
    // Both the row and the visible range are taken afresh, since the values from before the click
    // belong to the old order.
    const int now = viewRow(clicked);
    ASSERT_GE(now, 0);
    grid_->visibleRows(first, last);
    EXPECT_TRUE(now >= first && now <= last) << clicked << " at row " << now << ", rows " << first << "-" << last;
}

TEST_F(FileListGridTest, EscapeKeepsTheName)
{
    const test::UiInputLock lock;
    KeptMessages messages;
    list("top");
    ASSERT_TRUE(test::activate(*frame_));
    selectName("b.txt");
    grid_->rename(grid_->sort().mapTo(grid_->selection().first(), &grid_->model()).row());
    ASSERT_NE(grid_->renameEdit(), nullptr);
    // The "q" has already replaced the text in the edit when Escape closes it, so the typed name
    // must be thrown away and not applied.
    ASSERT_TRUE(typeIntoRenameEdit("q", WXK_ESCAPE));
    settle(*grid_);
    EXPECT_TRUE(exists("top/b.txt"));
    EXPECT_FALSE(exists("top/q"));
    EXPECT_EQ(messages.last(), "");
}

TEST_F(FileListGridTest, TheContextMenuRenamesInPlaceAndTheBackgroundMenuListsAgain)
{
    const test::UiInputLock lock;
    KeptMessages messages;
    list("top");
    ASSERT_TRUE(test::activate(*frame_));
    int listings = 0;
    // Connected after the first listing, so only later ones are counted.
    grid_->model().reset.connect([&] { ++listings; });
    // Sends the event without a mouse position. The menu opens and closes within this call, so a
    // MenuCloser has to be in place before it.
    const auto openMenu = [&] {
        wxContextMenuEvent event(wxEVT_CONTEXT_MENU, grid_->GetId(), wxDefaultPosition);
        event.SetEventObject(grid_);
        grid_->GetEventHandler()->ProcessEvent(event);
    };

    selectName("b.txt");
    {
        // Chooses the rename command by its id, which must open the editor in the list.
        MenuCloser closer(*grid_, shellcmd::kRename);
        openMenu();
        EXPECT_NE(std::find(closer.labels().begin(), closer.labels().end(), "Rename"), closer.labels().end());
    }
    ASSERT_NE(grid_->renameEdit(), nullptr);
    EXPECT_EQ(toUtf8(grid_->renameEdit()->text()), "b.txt");
    // The edit is cancelled, so no rename happens that would cause a listing of its own and spoil
    // the count below.
    grid_->closeEditor(CloseEditorAction::Cancel);
    settle(*grid_);
    // Renaming through the menu lists nothing again by itself.
    EXPECT_EQ(listings, 0);

    // With nothing selected the menu is the one for the folder's background.
    grid_->clearSelection();
    {
        // The id 0 closes the menu without choosing anything, and still the folder is listed once
        // more.
        MenuCloser closer(*grid_, 0);
        openMenu();
        EXPECT_FALSE(closer.labels().empty());
    }
    settle(*grid_);
    EXPECT_EQ(listings, 1);
    EXPECT_EQ(messages.last(), "");
}

TEST_F(FileListGridTest, AnItemWithoutAnEditingNameOpensNoEditor)
{
    temp_.put("gone/f.txt");
    list("gone");
    const int row = viewRow("f.txt");
    ASSERT_GE(row, 0);
    // Its folder goes before the list hears of it: the item has no name left.
    fs::remove_all(temp_.dir() / "gone");
    // Nothing is settled between the removal and this call, so the model still has the row while
    // the disk no longer has the file.
    grid_->rename(grid_->sort().mapTo(ModelIndex(row, 0), &grid_->model()).row());
    EXPECT_EQ(grid_->renameEdit(), nullptr);
    EXPECT_EQ(grid_->editor(), nullptr);
}

TEST_F(FileListGridTest, NewFolderMakesTheNamedFolderAndSelectsIt)
{
    KeptMessages messages;
    list("top");
    {
        // Has to exist before newFolder, which blocks until its prompt is answered. The scope ends
        // the timer before the next prompt gets its own.
        PromptAnswer answer(std::string("made"));
        grid_->newFolder();
        EXPECT_TRUE(answer.answered());
        EXPECT_EQ(answer.shown(), "New Folder - " + toUtf8(fromWx(wxTheApp->GetAppDisplayName())));
        EXPECT_NE(answer.caption().find("Name for New Folder"), std::string::npos) << answer.caption();
    }
    settle(*grid_);
    EXPECT_TRUE(fs::is_directory(temp_.dir() / "top/made"));
    // The folder made a moment ago is selected only once the relist has brought its row, hence the
    // settling first.
    EXPECT_EQ(selectedNames(), std::vector<std::string>{"made"});
    EXPECT_EQ(messages.last(), "");

    // A name that is there already selects that folder.
    {
        // "sub" is already a folder, which is treated as success: no message, and the existing
        // folder is selected.
        PromptAnswer answer(std::string("sub"));
        grid_->newFolder();
    }
    settle(*grid_);
    EXPECT_EQ(selectedNames(), std::vector<std::string>{"sub"});
    EXPECT_EQ(messages.last(), "");

    // Cancel makes nothing.
    const auto count = std::distance(fs::directory_iterator(temp_.dir() / "top"), fs::directory_iterator());
    {
        // No text means Cancel. The number of entries in the folder is compared before and after,
        // so a folder under any name would be noticed.
        PromptAnswer answer(std::nullopt);
        grid_->newFolder();
        EXPECT_TRUE(answer.answered());
    }
    settle(*grid_);
    EXPECT_EQ(std::distance(fs::directory_iterator(temp_.dir() / "top"), fs::directory_iterator()), count);
}

TEST_F(FileListGridTest, NewFolderSaysWhyItCouldNotBeMade)
{
    KeptMessages messages;
    list("top");
    struct Case {
        std::string name;
        std::string says;
    };
    // Three names that cannot become a new folder here: one in use by a file, one with a separator
    // in it, and the parent folder's own name.
    const std::vector<Case> cases = {
        {"a.txt", "a.txt"},
        {"x/y", "x/y"},
        {"..", ".."},
    };
    for (const Case& c : cases) {
        // Otherwise the message of the case before could pass for this one.
        messages.clear();
        {
            PromptAnswer answer(c.name);
            grid_->newFolder();
        }
        EXPECT_NE(messages.last().find(c.says), std::string::npos) << c.name << ": " << messages.last();
    }
    // Refusing "x/y" must not leave a half-made "x" behind.
    EXPECT_FALSE(fs::exists(temp_.dir() / "top/x"));
    EXPECT_TRUE(fs::is_regular_file(temp_.dir() / "top/a.txt"));
}

TEST_F(FileListGridTest, NewFolderInAFolderThatMayNotBeWrittenSaysWhy)
{
    // Root may write regardless of the permission bits, so the failure could not be brought about.
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root: every folder may be written";
    KeptMessages messages;
    fs::create_directories(temp_.dir() / "locked");
    list("locked");
    // Read and execute remain, so the folder can still be listed; only making something in it
    // fails.
    fs::permissions(temp_.dir() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    {
        PromptAnswer answer(std::string("new"));
        grid_->newFolder();
    }
    // Given back before the checks, so that the temporary directory can be removed whatever they
    // find.
    fs::permissions(temp_.dir() / "locked", fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(temp_.dir() / "locked/new"));
    EXPECT_NE(messages.last().find("new"), std::string::npos) << messages.last();
    EXPECT_NE(messages.last().find(": "), std::string::npos) << messages.last();
}

// How many pixels of the strip [left, right) differ from white.
int inkIn(const wxBitmap& picture, int left, int right)
{
    const wxImage image = picture.ConvertToImage();
    int ink = 0;
    // One channel below 255 is enough to count, so faint edge pixels of text count too. The right
    // end is cut at the picture's width; left must not be negative.
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = left; x < right && x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) != 255 || image.GetGreen(x, y) != 255 || image.GetBlue(x, y) != 255)
                ++ink;
    return ink;
}

// Draws one cell 200 x 24 on white with the renderer; host null: no grid.
wxBitmap drawnCell(IGridCellRenderer& renderer, wxWindow* window, const IGridCellHost* host, int row, int column,
                   const String& text = {})
{
    wxBitmap picture(200, 24, 24);
    wxMemoryDC dc(picture);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    GridCellRenderInfo info(window, &dc);
    info.grid = host;
    info.row = row;
    info.column = column;
    // The cell fills the whole picture, so x positions in the bitmap are also distances from the
    // cell's left edge.
    info.cellRect = info.rect = wxRect(0, 0, 200, 24);
    info.background = *wxWHITE;
    info.text = *wxBLACK;
    info.cellText = text;
    renderer.draw(info);
    // The bitmap must be taken out of the memory DC before others read it.
    dc.SelectObject(wxNullBitmap);
    return picture;
}

TEST_F(FileListGridTest, TheNameColumnDrawsTheIconAndTheOthersTextOnly)
{
    list("top");
    const int folder = viewRow("sub");
    ASSERT_GE(folder, 0);
    IGridCellRenderer& renderer = grid_->cellRenderer();
    const IGridCellHost* host = grid_;
    // A folder's size is empty: its Size cell stays blank, its Name cell has
    // the icon before the name.
    EXPECT_EQ(inkIn(drawnCell(renderer, grid_->viewport(), host, folder, 1), 0, 200), 0);
    // The first 22 pixels are enough to see that something is drawn where the icon belongs.
    EXPECT_GT(inkIn(drawnCell(renderer, grid_->viewport(), host, folder, 0), 0, 22), 0);
    // The Type column writes its text from the left edge: no room for an icon.
    const wxBitmap type = drawnCell(renderer, grid_->viewport(), host, folder, 2);
    EXPECT_GT(inkIn(type, 0, 12), 0);

    // With the model gone, the text given is drawn and nothing else.
    auto model = std::make_unique<FileListModel>();
    // The renderer is given a plain pointer to the model, and the model is deleted before the
    // first drawing. It must then get by with the text in the render info.
    RCPtr<FileListModelRenderer> orphan(new FileListModelRenderer(model.get()));
    model.reset();
    EXPECT_GT(inkIn(drawnCell(*orphan, grid_->viewport(), nullptr, 0, 0, u"WWWW"), 0, 200), 0);
    // Without text the cell stays white, which shows that no icon is drawn once the model is gone.
    EXPECT_EQ(inkIn(drawnCell(*orphan, grid_->viewport(), nullptr, 0, 0), 0, 200), 0);
}

TEST_F(FileListGridTest, ColumnsAndPicturesInBothThemes)
{
    const test::UiInputLock lock;
    // The grid from SetUp goes first, so that the frame holds a single grid at a time and each one
    // is made under its theme.
    grid_->Destroy();
    grid_ = nullptr;
    for (const bool dark : {false, true}) {
        // Set before the grid is made and kept until the end of the round, so that creation,
        // layout and painting all see the same theme.
        test::ScopedTheme theme(dark);
        grid_ = makeGrid();
        list("top", grid_);
        EXPECT_EQ(grid_->model().columnCount(ModelIndex::invalid()), 4);
        EXPECT_EQ(grid_->sort().sortColumn(), 0);
        EXPECT_EQ(grid_->sort().sortMode(), ModelSortMode::Ascending);
        // Folders first.
        EXPECT_EQ(viewRow("sub"), 0);
        ASSERT_NE(grid_->header(), nullptr);
        EXPECT_EQ(grid_->header()->initialSortOrder(0), ModelSortMode::Ascending);
        // Size and date start with the largest or newest on the first click, name and type from
        // the beginning of the alphabet.
        EXPECT_EQ(grid_->header()->initialSortOrder(1), ModelSortMode::Descending);
        EXPECT_EQ(grid_->header()->initialSortOrder(2), ModelSortMode::Ascending);
        EXPECT_EQ(grid_->header()->initialSortOrder(3), ModelSortMode::Descending);
        EXPECT_EQ(grid_->columnAlignment(1), kAlignEnd);
        EXPECT_EQ(grid_->columnAlignment(0), kAlignStart);
        // The widths must fall from name over date to size.
        EXPECT_GT(grid_->cellRect(0, 0).width, grid_->cellRect(0, 3).width);
        EXPECT_GT(grid_->cellRect(0, 3).width, grid_->cellRect(0, 1).width);
        ASSERT_TRUE(test::activate(*frame_));
        // Each try asks for a repaint, because the window may not be on screen yet when the first
        // one is made. The picture is saved only after that.
        ASSERT_TRUE(test::waitUntil([&] {
            grid_->Refresh();
            grid_->Update();
            return test::isPaintedOnScreen(*grid_->viewport());
        }));
        EXPECT_TRUE(test::saveControlPng(*grid_, dark ? wxS("FileListGrid-dark") : wxS("FileListGrid-light")));
        // The grid is removed before the next round adds its own, and the pointer is cleared so
        // that nothing reaches the dead grid.
        grid_->Destroy();
        grid_ = nullptr;
        frame_->Layout();
    }
}

} // namespace
