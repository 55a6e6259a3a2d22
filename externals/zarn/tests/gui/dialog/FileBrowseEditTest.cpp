/*
 * Drives a real FileBrowseEdit inside a shown frame by browsing, clicking, typing, dropping and
 * calling setPath, then compares the path, the text and the tooltip with what was reported. The
 * fixture listens to two signals: pathChanged fills reports_ and the text edit's valueChanged
 * fills commits_, so a silent change can be told from an announced one. A file dialog blocks its
 * caller until it ends, so its Answer has to be registered with answerNextFileDialog before
 * browse() or the button is used. What the dialog looked like is read afterwards from the shared
 * SeenDialog.
 */
#include "zarn/gui/wx/dialog/FileBrowseEdit.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/tooltip.h>

#include "FileDialogTestSupport.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;
using namespace filedialogtest;

namespace {

class FileBrowseEditTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "file edit", wxDefaultPosition, wxSize(420, 120));
        auto* panel = new wxPanel(frame_);
        // The edit is a child of the panel and the panel of the frame, so wx deletes it with the
        // frame; the fixture's pointers own nothing.
        edit_ = new FileBrowseEdit(panel, u"...");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(edit_, 0, wxEXPAND | wxALL, 8);
        panel->SetSizer(sizer);
        frame_->Show();
        frame_->Layout();
        edit_->pathChanged.connect([this](const String& path) { reports_.push_back(path); });
        edit_->edit().valueChanged.connect([this](const String& text) { commits_.push_back(text); });
    }
    void TearDown() override
    {
        // Destroy() on a frame only queues its deletion. The idle pass carries it out now, while
        // the vectors that the connected lambdas write to still exist.
        frame_->Destroy();
        wxTheApp->ProcessIdle();
    }

    String toolTip() const
    {
        // A window without a tooltip gives null here; turning it into an empty string lets a
        // missing tip fail the comparison instead of crashing the test.
        wxToolTip* tip = edit_->edit().GetToolTip();
        return tip != nullptr ? fromWx(tip->GetTip()) : String();
    }
    // As a user types the text and presses Enter.
    void typeAndCommit(const String& text)
    {
        TextEdit& edit = edit_->edit();
        // Selecting everything makes WriteText replace the old text. Without it a second call
        // would insert its path into the first one.
        edit.SetSelection(-1, -1);
        edit.WriteText(toWx(text));
        wxCommandEvent enter(wxEVT_TEXT_ENTER, edit.GetId());
        enter.SetEventObject(&edit);
        // The event is handled before this call returns, so reports_ can be checked straight after
        // typeAndCommit.
        edit.ProcessWindowEvent(enter);
    }

    wxFrame* frame_ = nullptr;
    FileBrowseEdit* edit_ = nullptr;
    std::vector<String> reports_;
    std::vector<String> commits_;
    TempFolder files_{{"anim.gif", "other.gif", "third.gif"}};
};

TEST_F(FileBrowseEditTest, ABrowsedFileIsShownInFullAndReportedOnce)
{
    edit_->options.message = u"Select Animation File";
    edit_->options.directory = fromWx(files_.folder());
    edit_->options.wildcard = u"Animation Files (*.gif)|*.gif";
    edit_->options.filter = u"*.gif";
    edit_->options.style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    auto seen = std::make_shared<SeenDialog>();
    answerNextFileDialog(seen, Answer{{files_.file("anim.gif")}});

    EXPECT_TRUE(edit_->browse());
    // The other fields of seen mean something only once a dialog was answered, so the test stops
    // here otherwise.
    ASSERT_TRUE(seen->answered);
    EXPECT_EQ(seen->message, "Select Animation File");
    EXPECT_EQ(seen->wildcard, "Animation Files (*.gif)|*.gif");
    EXPECT_EQ(seen->parent, wxGetTopLevelParent(edit_)) << "dialogs belong to the edit's window";

    const String chosen = fromWx(files_.file("anim.gif"));
    EXPECT_EQ(edit_->path(), chosen);
    EXPECT_EQ(edit_->edit().text(), chosen);
    EXPECT_EQ(toolTip(), chosen);
    EXPECT_EQ(reports_, std::vector<String>{chosen});
    EXPECT_EQ(commits_, std::vector<String>{chosen}) << "the edit's own listeners hear it once";
    EXPECT_EQ(edit_->options.directory, fromWx(files_.folder()));
    EXPECT_TRUE(test::saveControlPng(*edit_, "file-browse-edit"));

    // Leaving the edit afterwards commits nothing more.
    EXPECT_TRUE(edit_->edit().TransferDataFromWindow());
    // The text was already committed by browse(), so transferring it again must not add a second
    // entry.
    EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(FileBrowseEditTest, TheButtonOpensTheDialogAndCancelChangesNothing)
{
    // setPath reports nothing, so both vectors are still empty when the button is pressed.
    edit_->setPath(u"/kept/as/it/was.gif");
    edit_->options.directory = fromWx(files_.folder());
    auto seen = std::make_shared<SeenDialog>();
    // The answer picks other.gif and then cancels, so a control that took the selection without
    // looking at the dialog's result would show the wrong path.
    answerNextFileDialog(seen, Answer{{files_.file("other.gif")}, -1, wxID_CANCEL});

    // A click on the button, as the user gives it.
    wxCommandEvent click(wxEVT_BUTTON, edit_->button().GetId());
    click.SetEventObject(&edit_->button());
    edit_->button().ProcessWindowEvent(click);

    EXPECT_TRUE(seen->answered) << "the button opened the dialog";
    EXPECT_EQ(edit_->path(), u"/kept/as/it/was.gif");
    EXPECT_EQ(edit_->edit().text(), u"/kept/as/it/was.gif");
    EXPECT_EQ(edit_->options.directory, fromWx(files_.folder()));
    EXPECT_TRUE(reports_.empty());
    EXPECT_TRUE(commits_.empty());
}

TEST_F(FileBrowseEditTest, ASeveralFileDialogGivesTheEditItsFirstFile)
{
    edit_->setPath(fromWx(files_.file("anim.gif")));
    // With wxFD_MULTIPLE the choice arrives in the options' paths and their single path is left
    // empty, so the edit has to take its text from the list.
    edit_->options.style = wxFD_OPEN | wxFD_MULTIPLE;
    auto seen = std::make_shared<SeenDialog>();
    answerNextFileDialog(seen, Answer{{files_.file("third.gif")}});

    EXPECT_TRUE(edit_->browse());
    ASSERT_TRUE(seen->answered) << "the dialog held " << ::testing::PrintToString(seen->heldAtTheEnd);
    const String chosen = fromWx(files_.file("third.gif"));
    EXPECT_EQ(edit_->path(), chosen) << "not the empty path of a several-file answer";
    EXPECT_EQ(reports_, std::vector<String>{chosen});
}

TEST_F(FileBrowseEditTest, AnEditDestroyedWhileItsDialogRunsIsLeftAlone)
{
    edit_->options.directory = fromWx(files_.folder());
    auto seen = std::make_shared<SeenDialog>();
    Answer answer{{files_.file("anim.gif")}};
    // This runs while browse() is still on the stack. Destroy() deletes a child window at once, so
    // browse() must not touch its own members after the dialog returns. Clearing edit_ keeps the
    // fixture from holding a dangling pointer.
    answer.beforeEnd = [this] {
        edit_->Destroy();
        edit_ = nullptr;
    };
    answerNextFileDialog(seen, answer);
    // A copy for the call alone, because edit_ becomes null during it; the copy dangles once
    // browse() has returned.
    FileBrowseEdit* edit = edit_;
    EXPECT_FALSE(edit->browse()) << "nobody is left to take the path";
    EXPECT_TRUE(seen->answered);
    EXPECT_EQ(edit_, nullptr);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(FileBrowseEditTest, SetPathShowsWithoutReporting)
{
    edit_->setPath(u"/a/b/c.gif");
    EXPECT_EQ(edit_->path(), u"/a/b/c.gif");
    EXPECT_EQ(edit_->edit().text(), u"/a/b/c.gif");
    EXPECT_EQ(toolTip(), u"/a/b/c.gif");
    EXPECT_TRUE(reports_.empty());
    EXPECT_TRUE(commits_.empty());
}

TEST_F(FileBrowseEditTest, ATypedPathCountsOnCommitWithItsFolder)
{
    struct Case {
        String typed;
        String directory;
    };
    // The last path does not exist, yet its parent is still taken from the text:
    // "/no/such/place/x.gif" gives "/no/such/place".
    const std::vector<Case> cases = {
        {fromWx(files_.folder()), fromWx(files_.folder())},         // a folder is its own
        {fromWx(files_.file("anim.gif")), fromWx(files_.folder())}, // a file its parent
        {u"/no/such/place/x.gif", u"/no/such/place"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.typed));
        // Emptied for each case, so a vector with one element means one report for this commit and
        // not for an earlier one.
        reports_.clear();
        typeAndCommit(c.typed);
        EXPECT_EQ(reports_, std::vector<String>{c.typed}) << "one report per commit";
        EXPECT_EQ(edit_->path(), c.typed);
        EXPECT_EQ(edit_->options.directory, c.directory);
    }
    // Typing alone reports nothing until the commit.
    reports_.clear();
    edit_->edit().WriteText("x");
    EXPECT_TRUE(reports_.empty());
}

TEST_F(FileBrowseEditTest, OnlyTheFirstDroppedFileIsTaken)
{
    FileBrowseEditDropTarget* target = edit_->dropTarget();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(edit_->GetDropTarget(), target) << "the whole control takes drops";
    // Offered a copy, the target answers with a link, which is the result the drag then shows to
    // the user.
    EXPECT_EQ(target->OnDragOver(4, 4, wxDragCopy), wxDragLink);

    wxArrayString dropped;
    // The order of adding matters: anim.gif is at index 0 and is the one taken.
    dropped.Add(files_.file("anim.gif"));
    dropped.Add(files_.file("other.gif"));
    dropped.Add(files_.file("third.gif"));
    EXPECT_TRUE(target->OnDropFiles(4, 4, dropped));
    const String first = fromWx(files_.file("anim.gif"));
    EXPECT_EQ(edit_->path(), first);
    EXPECT_EQ(edit_->edit().text(), first);
    EXPECT_EQ(reports_, std::vector<String>{first});
    EXPECT_EQ(commits_, std::vector<String>{first}) << "a bound property takes a drop too";
    EXPECT_EQ(edit_->options.directory, fromWx(files_.folder()));

    // An empty array has no first element, so the target must check the count before it reads one.
    EXPECT_TRUE(target->OnDropFiles(4, 4, wxArrayString())) << "an empty drop is accepted";
    EXPECT_EQ(reports_.size(), 1u) << "and ignored";
    EXPECT_EQ(edit_->path(), first);
}

TEST_F(FileBrowseEditTest, TheTextTakesDropsAsTheControlDoes)
{
    // A drop goes to the window under the pointer, and a wxWindow owns its drop target, so the
    // text needs an instance of its own beside the control's.
    auto* onText = dynamic_cast<FileBrowseEditDropTarget*>(edit_->edit().GetDropTarget());
    ASSERT_NE(onText, nullptr);
    wxArrayString dropped;
    dropped.Add(files_.file("other.gif"));
    EXPECT_TRUE(onText->OnDropFiles(2, 2, dropped));
    EXPECT_EQ(reports_, std::vector<String>{fromWx(files_.file("other.gif"))});
    EXPECT_EQ(edit_->edit().text(), fromWx(files_.file("other.gif")));
}

TEST_F(FileBrowseEditTest, ADropAfterTheEditIsGoneIsStillAccepted)
{
    // A target outliving its edit (the toolkit frees it with the window, but a
    // drop may be on its way): the guarded connection calls nobody.
    auto target = std::make_unique<FileBrowseEditDropTarget>();
    {
        auto* gone = new FileBrowseEdit(frame_, u"...");
        // Naming gone as the first argument ties the connection to the edit's lifetime. The lambda
        // holds a plain pointer, so running it after the edit was deleted would write to freed
        // memory.
        target->dropped.connect(gone, [gone](const String& file) { gone->setPath(file); });
        gone->Destroy();
        // Any deletion still pending is finished before the drop is made.
        wxTheApp->ProcessIdle();
    }
    wxArrayString dropped;
    dropped.Add(files_.file("anim.gif"));
    EXPECT_TRUE(target->OnDropFiles(0, 0, dropped));
}

} // namespace
