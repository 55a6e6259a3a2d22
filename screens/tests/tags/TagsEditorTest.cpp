// The tags row's editor through real input: typing into the picker, the
// definition question, the refusal of bad names, the buttons' crosses, the
// definitions dialog with its question for used tags; and the library's tag
// filter selector with its pop-up. Pictures in both themes.
#include <screens/tags/TagsDefinitionsDialog.h>
#include <screens/tags/TagsEditor.h>
#include <screens/tags/TagsFilterPopup.h>
#include <screens/tags/TagsFilterSelector.h>

#include <opalite5/Identifiers.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>
#include <setup/document/TagDefinitionsModel.h>

#include "vantic/resources/FileResources.h"
#include "vantic/resources/iconResources.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/TaskDialog.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/resource/AppObject.h"
#include "zarn/settings/Settings.h"
#include "zarn/testing/ControlEvents.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/GridInput.h"
#include "zarn/testing/MessageBoxAnswers.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace gw = zarn::gui::wx;
using zarn::RCPtr;
using zarn::String;

std::string tagsU8(const String& text)
{
    return zarn::toUtf8(std::u16string_view(text));
}

// Answers task dialogs by pressing their button or link of the id, once the
// dialog's loop runs; notes each one's content.
class TaskDialogAnswers : public wxModalDialogHook {
public:
    // Registering makes wx call Enter for modal dialogs from here on, so the object has to exist
    // before the code that opens one.
    explicit TaskDialogAnswers(std::vector<int> answers) : answers_(std::move(answers)) { Register(); }
    ~TaskDialogAnswers() override
    {
        // The hook is removed first. The comparison then catches both a dialog that never came and
        // one too many; with an empty list of answers it proves that nothing was asked.
        Unregister();
        EXPECT_EQ(contents.size(), answers_.size()) << "task dialogs asked for but not shown";
    }
    std::vector<std::string> contents;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* task = dynamic_cast<gw::TaskDialog*>(dialog);
        // wxID_NONE lets wx show the dialog as usual. Another value would become the dialog's
        // result without it being shown. Dialogs of other kinds pass through unnoted.
        if (task == nullptr)
            return wxID_NONE;
        contents.push_back(tagsU8(gw::fromWx(task->contentLabel()->GetLabel())));
        // A dialog beyond the expected ones is cancelled, so its loop ends and the test does not
        // hang; the destructor then reports the difference in number.
        const int answer = contents.size() <= answers_.size() ? answers_[contents.size() - 1] : wxID_CANCEL;
        // The dialog may be gone by the time the deferred call runs; the weak reference is then
        // empty and the call does nothing.
        wxWeakRef<wxDialog> weak(task);
        // Enter runs before the dialog's own loop starts, so a press made right here would come
        // too early. The deferred call is handled once that loop processes events.
        wxTheApp->CallAfter([weak, task, answer] {
            if (!weak)
                return;
            for (wxControl* element : task->elements())
                if (element->GetId() == answer) {
                    // The event is sent to the button itself and travels up from there, as a real
                    // click would.
                    wxCommandEvent press(wxEVT_BUTTON, answer);
                    press.SetEventObject(element);
                    element->ProcessWindowEvent(press);
                    return;
                }
            ADD_FAILURE() << "the task dialog has no button " << answer;
            // Without this the modal loop would wait for ever for a button that does not exist.
            task->EndModal(wxID_CANCEL);
        });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    std::vector<int> answers_;
};

class TagsEditorTest : public zarn::test::WxAppTest<>, public zarn::test::TempDir {
protected:
    TagsEditorTest() : TempDir("tags-editor") {}

    // Builds a setup with two items that can carry tags, one named and one without a name, and an
    // empty frame for the controls under test.
    void SetUp() override
    {
        ASSERT_GT(vantic::resources::fileResources(zarn::getResourceProvider(), {vantic::resources::iconResources()}), 0u);
        // Points the settings into the temporary folder. The tag definitions file, user/tags.xml,
        // is then found there too, and the user's own files are left alone.
        zarn::Settings::setDefaultPath(at("user/user_settings.xml"));
        setup_ = SetupModel::createNew(12);
        page_ = setup_->rootItem()->insertItem(TID_SCREEN_PAGES, -1);
        ASSERT_TRUE(page_);
        page_->setValueT<uint16_t>(VID_IDNUM, 1);
        page_->setUtf16(VID_NAME, u"Race");
        // Has no name on purpose: the question about used tags must still list it, and shows it as
        // "Item".
        other_ = setup_->rootItem()->insertItem(TID_OUTPUT, -1);
        // Connected after the items are in place, so that history_ starts without steps for them.
        setup_->setUndoHandler(&history_);
        frame_ = new wxFrame(nullptr, wxID_ANY, wxS("tags"), wxDefaultPosition, wxSize(360, 200));
    }
    void TearDown() override
    {
        frame_->Destroy();
        // Destroy only marks the frame for deletion; wx deletes it in idle time. Running that here
        // takes the controls down while the setup and the history they use still exist.
        wxTheApp->ProcessIdle();
        // The setup lets go of history_ before the fixture's members are destroyed.
        setup_->setUndoHandler(nullptr);
        zarn::Settings::setDefaultPath(String());
    }
    TagsEditor* makeEditor()
    {
        auto* editor = new TagsEditor(frame_, page_);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(editor, 1, wxEXPAND);
        frame_->SetSizer(sizer);
        // Real keys and clicks need an active frame. EXPECT is used because an ASSERT cannot stand
        // in a function that returns a value.
        EXPECT_TRUE(zarn::test::activate(*frame_));
        frame_->Layout();
        zarn::test::drainEvents();
        return editor;
    }
    setupparts::TagDefinitionsModel& definitions() { return setup_->tagDefinitionsModel(); }
    // Clears the history afterwards, so that a test sees only the steps of its own actions. It
    // must not be called in the middle of a test that still wants to undo something.
    void define(const char16_t* name)
    {
        definitions().define(String(name));
        history_.clear();
    }
    std::string tagText(const RCPtr<SetupItem>& item) const
    {
        // Stays empty if the item has no tags, which is what the tests compare with.
        std::u16string text;
        item->getUtf16(VID_TAGS, text);
        return tagsU8(String(text));
    }
    std::vector<std::string> labels() const
    {
        std::vector<std::string> out;
        for (size_t i = 0; i < history_.entryCount(); ++i)
            out.push_back(tagsU8(history_.entryCommand(i)->text()));
        return out;
    }
    std::vector<std::string> buttonTexts(const TagsEditor& editor) const
    {
        std::vector<std::string> out;
        for (const TagButton* button : editor.buttons())
            out.push_back(tagsU8(button->text()));
        return out;
    }
    // Types a name and confirms it with Return, as a user would. A failed focus ends just this
    // helper, not the calling test, whose own checks then fail.
    void typeIntoPicker(TagsEditor& editor, const std::string& text)
    {
        const zarn::test::UiInputLock lock;
        // Keys go to whichever window has the focus, so it is made sure of before the first key is
        // sent.
        ASSERT_TRUE(zarn::test::focus(*editor.picker()->textEdit()));
        zarn::test::typeKeys(text);
        zarn::test::pressKey(WXK_RETURN);
    }
    void clickWindow(wxWindow& window)
    {
        const zarn::test::UiInputLock lock;
        zarn::test::clickWindow(window);
    }

    zarn::CommandHistory history_;
    std::shared_ptr<SetupModel> setup_;
    RCPtr<SetupItem> page_, other_;
    wxFrame* frame_ = nullptr;
};

} // namespace

TEST_F(TagsEditorTest, ADefinedTagIsAddedInOneStep)
{
    // With the definition in place no question is due, hence the empty list of answers below.
    define(u"wet");
    TagsEditor* editor = makeEditor();
    EXPECT_EQ(editor->picker()->GetName(), "TagsEditor/tagPicker");
    EXPECT_EQ(editor->picker()->textEdit()->GetHint(), "Add Tag...");
    {
        zarn::test::MessageBoxAnswers none({});
        typeIntoPicker(*editor, "wet");
    }
    EXPECT_EQ(tagText(page_), "wet");
    EXPECT_EQ(labels(), (std::vector<std::string>{"Add tag \"wet\" to Race"}));
    EXPECT_EQ(buttonTexts(*editor), (std::vector<std::string>{"wet"}));
    EXPECT_EQ(tagsU8(editor->picker()->text()), "");
    // The item already has it: the picker is only cleared.
    {
        zarn::test::MessageBoxAnswers none({});
        typeIntoPicker(*editor, "wet");
    }
    // Still the one step of the first time: adding a tag the item already has must not record
    // anything.
    EXPECT_EQ(labels().size(), 1u);
    EXPECT_EQ(tagsU8(editor->picker()->text()), "");
}

// The tags' wrapping row hears the width it is laid out in and reports no
// change of its minimum, whichever way it is told.
TEST_F(TagsEditorTest, TheWrappingRowReportsNoChangeOfItsMinimum)
{
    TagsEditor* editor = makeEditor();
    // Item 1 of the editor's sizer is a sizer itself and not a window, which the second assert
    // makes sure of.
    wxSizerItem* row = editor->GetSizer()->GetItem(static_cast<size_t>(1));
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->GetSizer(), nullptr);
    for (const int direction : {wxHORIZONTAL, wxVERTICAL})
        EXPECT_FALSE(row->GetSizer()->InformFirstDirection(direction, 200, 100)) << direction;
}

TEST_F(TagsEditorTest, AnUnknownNameIsOfferedForDefinition)
{
    TagsEditor* editor = makeEditor();
    {
        // The answer has to be ready before the name is typed, since Return brings up the
        // question.
        zarn::test::MessageBoxAnswers answers({wxID_NO});
        typeIntoPicker(*editor, "dry");
        EXPECT_EQ(answers.texts,
                  (std::vector<std::string>{"The tag 'dry' has not been defined.  Create a new tag definition?"}));
    }
    // A No leaves both the item and the definitions as they were.
    EXPECT_EQ(tagText(page_), "");
    EXPECT_FALSE(definitions().contains(String(u"dry")));
    {
        zarn::test::MessageBoxAnswers answers({wxID_YES});
        typeIntoPicker(*editor, "dry");
    }
    EXPECT_EQ(tagText(page_), "dry");
    EXPECT_EQ(definitions().find(String(u"dry"))->flags, 3);
    // Definition and tagging are two undo steps, the definition first, so the tag can be taken
    // back while its definition stays.
    EXPECT_EQ(labels(), (std::vector<std::string>{"Define Tag: dry", "Add tag \"dry\" to Race"}));
    // The new definition is also written to the user's file, not just kept in the setup.
    EXPECT_NE(get("user/tags.xml").find("name=\"dry\""), std::string::npos);
}

TEST_F(TagsEditorTest, BadNamesAreRefused)
{
    TagsEditor* editor = makeEditor();
    // The first name has a character that is not allowed, the second is one longer than the limit
    // of 32.
    for (const std::string& name : std::vector<std::string>{"a/b", std::string(33, 'x')}) {
        zarn::test::MessageBoxAnswers answers({wxID_OK});
        typeIntoPicker(*editor, name);
        ASSERT_EQ(answers.texts.size(), 1u) << name;
        EXPECT_EQ(answers.texts[0], "The tag name \"" + name +
                                        "\" is not valid - it may only contain alphanumeric characters, spaces, or "
                                        "any of '+-._', with a maximum of 32 characters.");
        // The refused text is cleared away, and the checks after the loop show that neither name
        // left a tag or an undo step.
        EXPECT_EQ(tagsU8(editor->picker()->text()), "");
    }
    EXPECT_EQ(tagText(page_), "");
    EXPECT_TRUE(labels().empty());
}

TEST_F(TagsEditorTest, ACrossRemovesItsTagInOneStep)
{
    define(u"a");
    define(u"b");
    {
        // The tags are set on the item before the editor exists, so the editor has to build its
        // buttons from what is stored.
        SetupUndoScope scope(*setup_, String(u"tags"));
        page_->setUtf16(VID_TAGS, u"a;b");
    }
    // Drops the step made by the preparation, leaving the removal as the single entry.
    history_.clear();
    TagsEditor* editor = makeEditor();
    ASSERT_EQ(buttonTexts(*editor), (std::vector<std::string>{"a", "b"}));
    clickWindow(*editor->buttons()[0]->removeButton());
    EXPECT_EQ(tagText(page_), "b");
    EXPECT_EQ(labels(), (std::vector<std::string>{"Remove tag \"a\" from Race"}));
    // The clicked cross belongs to the button that is to go, so the buttons are compared only
    // after the waiting events have run.
    zarn::test::drainEvents();
    EXPECT_EQ(buttonTexts(*editor), (std::vector<std::string>{"b"}));
    // Undo reaches the buttons through the item.
    history_.undo();
    // Sends the update event now, without waiting for idle time, so that the editor takes in the
    // item's restored tags.
    editor->UpdateWindowUI();
    EXPECT_EQ(buttonTexts(*editor), (std::vector<std::string>{"a", "b"}));
}

TEST_F(TagsEditorTest, AnUnreadableDefinitionsFileIsToldOnce)
{
    // The XML breaks off in the middle of an attribute. It is written after SetUp made the setup,
    // so the test relies on the definitions being read later, when the editor is built.
    put("user/tags.xml", "<tags><tag name=");
    zarn::test::MessageBoxAnswers answers({wxID_OK});
    makeEditor();
    zarn::test::drainEvents();
    // Building the editor and running its events may both ask for the definitions, but the user is
    // told just once.
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0].rfind("Failed to load tag definitions file: " + file("user/tags.xml"), 0), 0u)
        << answers.texts[0];
    // The unreadable file must be left as it was, so that its content is not lost to an empty
    // list.
    EXPECT_EQ(get("user/tags.xml"), "<tags><tag name=");
}

TEST_F(TagsEditorTest, RemovingAUsedDefinitionAsksFirst)
{
    define(u"b");
    define(u"c");
    {
        SetupUndoScope scope(*setup_, String(u"tags"));
        // The tag b is used by both items. The tag a is used without being defined, and must come
        // through the removal untouched.
        page_->setUtf16(VID_TAGS, u"a;b");
        other_->setUtf16(VID_TAGS, u"b");
    }
    history_.clear();
    frame_->Show();
    TagsDefinitionsDialog dialog(frame_, *setup_);
    EXPECT_EQ(dialog.GetTitle(), "Edit Tag Definitions");
    // The rows are in the order b, c, so row 0 is the used tag.
    dialog.grid()->setBaseSelection(zarn::ModelSelection(zarn::ModelIndex(0, 0)));
    ASSERT_EQ(tagsU8(dialog.selectedNames().at(0)), "b");
    {
        TaskDialogAnswers answers({wxID_CANCEL});
        dialog.onRemove();
        // The question lists the items that use the tag, one to a line.
        EXPECT_EQ(answers.contents, (std::vector<std::string>{"Race\nItem"}));
    }
    // After Cancel the definition is still there and no step has been recorded.
    EXPECT_TRUE(definitions().contains(String(u"b")));
    EXPECT_TRUE(labels().empty());
    {
        TaskDialogAnswers answers({wxID_YES});
        dialog.onRemove();
    }
    EXPECT_FALSE(definitions().contains(String(u"b")));
    // Tags are one text joined by semicolons, and taking b out of "a;b" leaves the separator
    // behind. To TagFilter the empty piece after it is no tag.
    EXPECT_EQ(tagText(page_), "a;");
    EXPECT_EQ(tagText(other_), "");
    // The definition and both items change in a single step, so the one undo below brings
    // everything back together.
    EXPECT_EQ(labels(), (std::vector<std::string>{"Remove Tags: b"}));
    history_.undo();
    EXPECT_TRUE(definitions().contains(String(u"b")));
    EXPECT_EQ(tagText(page_), "a;b");
    // An unused one goes without a question.
    dialog.grid()->setBaseSelection(zarn::ModelSelection(zarn::ModelIndex(1, 0)));
    {
        // An empty list of answers: the destructor fails the test if a dialog was shown after all.
        TaskDialogAnswers none({});
        dialog.onRemove();
    }
    EXPECT_FALSE(definitions().contains(String(u"c")));
}

TEST_F(TagsEditorTest, NewDefinitionsAreTypedIntoTheLastRow)
{
    define(u"b");
    ASSERT_TRUE(zarn::test::activate(*frame_));
    auto* dialog = new TagsDefinitionsDialog(frame_, *setup_);
    dialog->Show();
    ASSERT_TRUE(zarn::test::activate(*dialog));
    // Opens the name field in the last row, which is why nameEditor() can be asserted after the
    // events have run.
    dialog->onAdd();
    zarn::test::drainEvents();
    ASSERT_NE(dialog->nameEditor(), nullptr);
    {
        const zarn::test::UiInputLock lock;
        ASSERT_TRUE(zarn::test::focus(*dialog->nameEditor()));
        zarn::test::typeKeys("night");
        zarn::test::pressKey(WXK_RETURN);
    }
    EXPECT_TRUE(definitions().contains(String(u"night")));
    // After a name has been accepted the field opens again by itself; onAdd is not called a second
    // time. It is fetched anew each time because the earlier control need not be the same one.
    zarn::test::drainEvents();
    // A name already defined is told.
    ASSERT_NE(dialog->nameEditor(), nullptr);
    {
        // Has to exist before Return is pressed: the message box is modal and would otherwise wait
        // for a user.
        zarn::test::MessageBoxAnswers answers({wxID_OK});
        const zarn::test::UiInputLock lock;
        ASSERT_TRUE(zarn::test::focus(*dialog->nameEditor()));
        zarn::test::typeKeys("b");
        zarn::test::pressKey(WXK_RETURN);
        EXPECT_EQ(answers.texts, (std::vector<std::string>{"The tag 'b' has already been defined."}));
    }
    dialog->Destroy();
}

TEST_F(TagsEditorTest, FilterSelectorTextPopupAndTicks)
{
    auto* selector = new TagsFilterSelector(frame_);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(selector, 0, wxEXPAND | wxALL, 5);
    frame_->SetSizer(sizer);
    ASSERT_TRUE(zarn::test::activate(*frame_));
    frame_->Layout();
    EXPECT_EQ(tagsU8(selector->text()), "(None)");
    TagFilterModel counts;
    // Gives four rows: Untagged 1, Favourites 0, dry 1 and wet 2. The height and the row index
    // below depend on this.
    for (const char16_t* text : {u"wet", u"wet;dry", u""})
        counts.countEntry(String(text), false);
    selector->mergeCounts(counts);
    int changes = 0;
    // Connected after the counts are merged, so that just the user's own changes are counted.
    selector->changed.connect([&] { ++changes; });
    selector->openPopup();
    zarn::test::drainEvents();
    TagsFilterPopup* popup = selector->popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetSize().y, TagsFilterPopup::heightFor(4));
    // Enabling shows the ticked special rows.
    zarn::test::clickBox(*popup->enabledBox());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(tagsU8(selector->text()), "Any Of: Untagged, Favourites");
    // Two of the four rows are ticked, so the box for all tags shows the state in between.
    EXPECT_EQ(popup->allTagsBox()->Get3StateValue(), wxCHK_UNDETERMINED);
    // A tick on the row "wet".
    {
        const zarn::test::UiInputLock lock;
        // Row 3 is wet: the two special rows come first, then dry.
        popup->grid()->toggleCheck(zarn::ModelIndex(3, 0));
        zarn::test::drainEvents();
    }
    EXPECT_EQ(tagsU8(selector->text()), "Any Of: Untagged, Favourites, wet");
    EXPECT_EQ(changes, 2);
    // From the state in between, a click ticks all rows. The one new tag is dry, which is listed
    // before wet by sort order and not by the order of ticking.
    zarn::test::clickBox(*popup->allTagsBox());
    EXPECT_EQ(tagsU8(selector->text()), "Any Of: Untagged, Favourites, dry, wet");
    EXPECT_EQ(popup->allTagsBox()->Get3StateValue(), wxCHK_CHECKED);
    popup->dismiss();
}

namespace {
// A fixture of its own, because the heights need a running wx application but no setup, frame or
// temporary folder.
class TagsFilterPopupTest : public zarn::test::WxAppTest<> {};
} // namespace

TEST_F(TagsFilterPopupTest, Heights)
{
    // Even a single row is given the height of four, so a quarter of it is the height of one.
    const int row = TagsFilterPopup::heightFor(1) / 4;
    // A row height of 0 would make the comparisons below hold for any number of rows.
    ASSERT_GT(row, 8);
    struct Case {
        int rows;
        int shown;
    };
    // The height fits rows + 3, kept between 4 and 19: 5 rows give 8, 16 give 19, and from 17 on
    // it grows no more. No rows would give 3 and are raised to 4.
    for (const Case c : {Case{0, 4}, Case{1, 4}, Case{16, 19}, Case{17, 19}, Case{20, 19}, Case{5, 8}})
        EXPECT_EQ(TagsFilterPopup::heightFor(c.rows), row * c.shown) << c.rows;
}

TEST_F(TagsEditorTest, PicturesInBothThemes)
{
    define(u"wet");
    define(u"Race day");
    {
        SetupUndoScope scope(*setup_, String(u"tags"));
        page_->setUtf16(VID_TAGS, u"wet;Race day");
    }
    for (const bool dark : {false, true}) {
        // Set before the controls are made, so that they are created in the theme of this round.
        // It lasts until the end of the loop body.
        const zarn::test::ScopedTheme theme(dark);
        // Each round starts from an empty frame. The old sizer goes as well, since makeEditor sets
        // a new one.
        frame_->DestroyChildren();
        frame_->SetSizer(nullptr);
        TagsEditor* editor = makeEditor();
        editor->Refresh();
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(*editor, dark ? "tags-editor-dark" : "tags-editor-light"));
        auto* dialog = new TagsDefinitionsDialog(frame_, *setup_);
        ASSERT_TRUE(zarn::test::activate(*dialog));
        EXPECT_TRUE(zarn::test::saveControlPng(*dialog, dark ? "tag-definitions-dark" : "tag-definitions-light"));
        dialog->Destroy();
        auto* selector = new TagsFilterSelector(frame_);
        // The selector is not in the frame's sizer, which holds just the editor, so it gets its
        // width by hand.
        selector->SetSize(wxSize(240, -1));
        TagFilterModel counts;
        // A favourite with two tags and an entry without any, so the pop-up's rows all show a
        // count of 1.
        counts.countEntry(String(u"wet;Race day"), true);
        counts.countEntry(String(u""), false);
        selector->mergeCounts(counts);
        selector->openPopup();
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(*selector->popup(), dark ? "tag-filter-dark" : "tag-filter-light"));
        // The pop-up is closed while the selector it was opened from still exists.
        selector->popup()->dismiss();
        selector->Destroy();
    }
}
