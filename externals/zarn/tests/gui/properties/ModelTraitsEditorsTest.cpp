// The cell editors of column tables and their write-back: the order in which
// an edit reaches the row, the model and the grid, which editors end the
// edit, the busy flag around every write (also when the write throws), the
// choices of a drop-down, the identifier edit and a model that went away.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <wx/frame.h>

#include "zarn/gui/wx/properties/ModelTraitsEditors.h"
#include "zarn/model/Model.h"
#include "zarn/model/ModelEditorFactory.h"
#include "zarn/model/ModelEditorHost.h"
#include "zarn/property/ChoicePolicy.h"

#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

// Named: the unity build puts this file beside others with helpers of their own.
namespace traitseditorstest {

using namespace zarn;
using namespace zarn::gui::wx;

using Log = std::vector<std::string>;

// The name also serves as a marker: setter() puts "written" into whichever row it is given, so a
// test can tell whether its own row_ or a copy was changed.
struct Row {
    String name = u"alpha";
    double ratio = 1.5;
    int bits = 8;
    int kind = 1;
    CanId id = 0x100;
};

class RowTraits : public ModelTraitsEditors<Row> {};

// A model that is its own editor factory and logs the selections it announces.
class LogModel : public Model, public ModelEditorFactory {
public:
    explicit LogModel(Log& log) : log_(log)
    {
        selectionChanged.connect(this, [this](const ModelSelection& selection, const Model*) {
            // A selection is logged by the column of its first index. Since params() always points
            // at column 2, a correct announcement reads "cell 2"; an empty selection would show up
            // as "reset".
            log_.push_back(selection.isEmpty() ? "reset" : "cell " + std::to_string(selection.first().column()));
        });
    }
    int rowCount(const ModelIndex&) const override { return 1; }
    int columnCount(const ModelIndex&) const override { return 3; }
    wxWindow* createEditor(wxWindow*, Model&, const ModelIndex&, const Variant&, ModelEditorHost*) override
    {
        return nullptr;
    }

private:
    Log& log_;
};

class LogHost : public ModelEditorHost {
public:
    explicit LogHost(Log& log) : log_(log) {}
    void closeEditor(CloseEditorAction action) override
    {
        // Every action other than Commit is logged as "end cancel".
        log_.push_back(action == CloseEditorAction::Commit ? "end commit" : "end cancel");
    }

private:
    Log& log_;
};

// The members are public because the case table in WhichEditsEndTheEdit reaches them through a
// ModelTraitsEditorsTest reference. A test class derived from the fixture could not use protected
// members that way.
class ModelTraitsEditorsTest : public zarn::test::WxAppTest<> {
public:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, wxS("cell editors"));
        // Held by pointer so that a test can delete the model while its editors are still alive.
        model_ = new LogModel(log_);
    }
    void TearDown() override
    {
        // The order matters: the frame and the editors in it go first, the drain carries out the
        // scheduled deletion, and only then is the model they refer to deleted.
        frame_->Destroy();
        zarn::test::drainEvents();
        delete model_;
    }

    FieldTraitsEditorParams params(int editorKind = 0)
    {
        FieldTraitsEditorParams p;
        p.factory = model_;
        p.parent = frame_;
        // Column 2 is the last of the model's three columns and is the number in the expected
        // "cell 2" entries.
        p.index = model_->index(0, 2, ModelIndex());
        p.host = &host_;
        p.editorKind = editorKind;
        return p;
    }

    // A setter that logs what it is given and whether the traits were busy.
    template <typename V>
    auto setter(const char* what)
    {
        // The flag is read inside the write, not when the setter is made, so "busy" proves that it
        // was raised before the row was touched. Only the pointer to the text is captured, so it
        // has to be a literal or something else that lives as long as the editor.
        return [this, what](Row& row, const V& value) {
            log_.push_back(std::string(what) + " " + toUtf8(Variant(value).toString()) +
                           (traits_.inUpdate ? " busy" : " idle"));
            row.name = u"written";
        };
    }

    // Typed over and committed as leaving the field does.
    static void type(TextEdit& edit, const char* text)
    {
        // Remove() and WriteText() change just the text of the control; TransferDataFromWindow()
        // is the commit. It runs the write directly, which is why an exception from a setter comes
        // out of type() and can be caught by EXPECT_THROW.
        edit.Remove(0, edit.GetLastPosition());
        edit.WriteText(wxString::FromUTF8(text));
        edit.TransferDataFromWindow();
    }
    // The handlers run inside ProcessEvent(), so their log entries are there when this returns.
    static void pressEnter(wxWindow& edit)
    {
        wxCommandEvent enter(wxEVT_TEXT_ENTER, edit.GetId());
        enter.SetEventObject(&edit);
        edit.GetEventHandler()->ProcessEvent(enter);
    }

    Log log_;
    LogModel* model_ = nullptr;
    LogHost host_{log_};
    RowTraits traits_;
    Row row_;
    wxFrame* frame_ = nullptr;
};

TEST_F(ModelTraitsEditorsTest, ATextEditWritesThenTellsTheModelThenEndsTheEdit)
{
    TextEdit* edit = traits_.createTextEdit(params(), row_.name, row_, setter<String>("name"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetValue(), wxS("alpha"));
    EXPECT_TRUE(edit->HasFlag(wxBORDER_THEME));
    type(*edit, "beta");
    // The three entries fix the order: the row is written while the flag is up, then the model
    // announces the cell, and the host is told last, when the data is already in place.
    EXPECT_EQ(log_, (Log{"name beta busy", "cell 2", "end commit"}));
    EXPECT_FALSE(traits_.inUpdate);
    // The editor writes through its own copy of the row.
    EXPECT_EQ(row_.name, u"alpha");
}

TEST_F(ModelTraitsEditorsTest, EditorsAlignAsTheirColumn)
{
    struct Case {
        int editorKind;
        long alignment;
    };
    // Kind 0 asks for neither flag, kind 1 for centred and kind 2 for right-aligned text. Checking
    // both flags each time also catches an editor that sets the two together.
    for (const Case c : {Case{0, 0}, Case{1, wxTE_CENTRE}, Case{2, wxTE_RIGHT}}) {
        TextEdit* text = traits_.createTextEdit(params(c.editorKind), row_.name, row_, setter<String>("name"));
        DoubleEdit* number = traits_.createDoubleEdit(params(c.editorKind), row_.ratio, row_, setter<double>("ratio"));
        for (wxWindow* edit : {static_cast<wxWindow*>(text), static_cast<wxWindow*>(number)}) {
            EXPECT_EQ(edit->HasFlag(wxTE_CENTRE), c.alignment == wxTE_CENTRE) << c.editorKind;
            EXPECT_EQ(edit->HasFlag(wxTE_RIGHT), c.alignment == wxTE_RIGHT) << c.editorKind;
        }
    }
}

TEST_F(ModelTraitsEditorsTest, WhichEditsEndTheEdit)
{
    struct Case {
        const char* what;
        // Copied into traits_.closeAfterCommit before the editor is made. With false, the same
        // commit of a number lacks its "end commit".
        bool closeAfterCommit;
        std::function<void(ModelTraitsEditorsTest&)> edit;
        Log log;
    };
    const std::vector<Case> cases{
        {"a number", true,
         [](ModelTraitsEditorsTest& t) {
             type(*t.traits_.createDoubleEdit(t.params(), 1.5, t.row_, t.setter<double>("ratio")), "2.25");
         },
         {"ratio 2.25 busy", "cell 2", "end commit"}},
        {"a number, the edit kept open", false,
         [](ModelTraitsEditorsTest& t) {
             type(*t.traits_.createDoubleEdit(t.params(), 1.5, t.row_, t.setter<double>("ratio")), "3");
         },
         {"ratio 3 busy", "cell 2"}},
        {"Enter without a change", true,
         [](ModelTraitsEditorsTest& t) {
             // The text is unchanged, so there is no write and no "cell 2", but Enter still has to
             // end the edit.
             pressEnter(*t.traits_.createTextEdit(t.params(), t.row_.name, t.row_, t.setter<String>("name")));
         },
         {"end commit"}},
        {"a spin step writes and stays", true,
         [](ModelTraitsEditorsTest& t) {
             // One step takes 8 to 9. It is written at once, yet no "end commit" follows even
             // though closeAfterCommit is true, so the user can go on stepping.
             t.traits_.createSpinBox(t.params(), 0, 63, 8, t.row_, t.setter<int>("bits"))->step(1);
         },
         {"bits 9 busy", "cell 2"}},
        {"Enter in a spin box writes and ends", true,
         [](ModelTraitsEditorsTest& t) {
             // The log expects the write of 12 and the model's announcement twice, followed by a
             // single end of the edit.
             SpinBox* box = t.traits_.createSpinBox(t.params(), 0, 63, 8, t.row_, t.setter<int>("bits"));
             box->edit()->Remove(0, box->edit()->GetLastPosition());
             box->edit()->WriteText(wxS("12"));
             pressEnter(*box->edit());
         },
         {"bits 12 busy", "cell 2", "bits 12 busy", "cell 2", "end commit"}},
        {"a spin box clamps and reports no step past its end", true,
         [](ModelTraitsEditorsTest& t) {
             // The box starts at its maximum of 64, so the step changes nothing and logs nothing.
             // Setting "0" is raised to the minimum of 1, and that is the one write expected.
             SpinBox* box = t.traits_.createSpinBox(t.params(), 1, 64, 64, t.row_, t.setter<int>("bits"));
             box->step(1);
             EXPECT_EQ(box->value(), 64);
             box->setText(u"0");
             EXPECT_EQ(box->value(), 1);
         },
         {"bits 1 busy", "cell 2"}},
    };
    for (const Case& c : cases) {
        // All cases share one log and one traits object, so both are set up again here; otherwise
        // entries or the closing rule of one case would leak into the next.
        log_.clear();
        traits_.closeAfterCommit = c.closeAfterCommit;
        c.edit(*this);
        EXPECT_EQ(log_, c.log) << c.what;
        EXPECT_FALSE(traits_.inUpdate) << c.what;
    }
}

TEST_F(ModelTraitsEditorsTest, AChoiceBoxListsThePolicyInOrderAndWritesWithoutEnding)
{
    // The values 1, 0, 2 are deliberately not in step with their positions: position 0 holds 1 and
    // position 1 holds 0. A box that mixed up index and value, or sorted its entries, would fail
    // the checks below.
    const ChoicePolicy<int> policy({{String(u"Unsigned"), 1}, {String(u"Signed"), 0}, {String(u"Float"), 2}}, 1);
    DataBoundComboBox<int>* box = traits_.createChoiceBox(params(), policy, 0, row_, setter<int>("kind"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->HasFlag(wxCB_READONLY));
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->valueAt(0), 1);
    EXPECT_EQ(box->valueAt(1), 0);
    EXPECT_EQ(box->valueAt(2), 2);
    EXPECT_EQ(box->value(), std::optional<int>(0));
    EXPECT_TRUE(log_.empty());

    // Position 2 holds the value 2. The choice is written and announced, but the log has no "end
    // commit".
    box->setSelection(2);
    EXPECT_EQ(log_, (Log{"kind 2 busy", "cell 2"}));

    // A value no choice has selects nothing.
    DataBoundComboBox<int>* other = traits_.createChoiceBox(params(), policy, 7, row_, setter<int>("kind"));
    // 7 is not among the choices, so the box reports no value instead of falling back to one of
    // them.
    EXPECT_EQ(other->value(), std::nullopt);
}

TEST_F(ModelTraitsEditorsTest, TheIdentifierEditWritesEachIdentifierAndEnterEndsTheEdit)
{
    CanIdEdit::Options decimal;
    decimal.decimal = true;
    // Creating the edit and binding it are separate steps: this call makes the control and gives
    // it the value, and connectCanIdEdit() below adds the writing to the row.
    CanIdEdit* edit = traits_.createCanIdEditor(params(1), 0x123, decimal);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->edit().HasFlag(wxTE_CENTRE));
    // 0x123 is 256 + 32 + 3 = 291, shown in decimal because of the option.
    EXPECT_EQ(edit->edit().GetValue(), wxS("291"));
    traits_.connectCanIdEdit(*edit, params(1), row_, setter<CanId>("id"));

    // Leaving the field writes the identifier but does not end the edit. Enter afterwards finds
    // 300 already committed, so it adds no second write.
    type(edit->edit(), "300");
    EXPECT_EQ(log_, (Log{"id 300 busy", "cell 2"}));
    log_.clear();
    pressEnter(edit->edit());
    // The edit's own close first, then the binding's completion.
    EXPECT_EQ(log_, (Log{"end cancel", "end commit"}));

    // Without the binding Enter only closes.
    log_.clear();
    traits_.closeAfterCommit = false;
    CanIdEdit* plain = traits_.createCanIdEditor(params(0), 0x7FF, CanIdEdit::Options());
    EXPECT_FALSE(plain->edit().HasFlag(wxTE_CENTRE));
    pressEnter(plain->edit());
    EXPECT_EQ(log_, (Log{"end cancel"}));
}

TEST_F(ModelTraitsEditorsTest, AThrowingWriteRestoresTheFlagAndTellsNobody)
{
    traits_.inUpdate = false;
    TextEdit* edit = traits_.createTextEdit(params(), row_.name, row_, [this](Row&, const String&) {
        log_.push_back(traits_.inUpdate ? "busy" : "idle");
        throw std::runtime_error("refused");
    });
    EXPECT_THROW(type(*edit, "beta"), std::runtime_error);
    // "busy" stands alone: once the setter has thrown, neither the model's announcement nor the
    // end of the edit may follow, as both would report a write that did not happen.
    EXPECT_EQ(log_, Log{"busy"});
    EXPECT_FALSE(traits_.inUpdate);

    // A flag already raised by an outer write stays raised.
    log_.clear();
    // The write has to put back the earlier state of the flag, not simply clear it, or a nested
    // write would end the busy state of the outer one too early.
    traits_.inUpdate = true;
    TextEdit* nested = traits_.createTextEdit(params(), row_.name, row_, setter<String>("name"));
    type(*nested, "gamma");
    EXPECT_TRUE(traits_.inUpdate);
}

TEST_F(ModelTraitsEditorsTest, AnEditorWhoseModelIsGoneWritesNothing)
{
    TextEdit* edit = traits_.createTextEdit(params(), row_.name, row_, setter<String>("name"));
    SpinBox* box = traits_.createSpinBox(params(), 0, 63, 8, row_, setter<int>("bits"));
    delete model_;
    // TearDown() deletes model_, so it must point to a live object again. The new model does not
    // revive the old editors: the empty log shows that even their setters are not called.
    model_ = new LogModel(log_);
    type(*edit, "beta");
    box->step(1);
    EXPECT_TRUE(log_.empty());
}

TEST_F(ModelTraitsEditorsTest, AByteEditShowsTwoHexDigitsAndWritesOneByte)
{
    struct Case {
        uint8_t shown;
        const char* shownText;
        const char* typed;
        Log log;
    };
    // What is typed is read as hex and logged in decimal: "ff" is 15 * 16 + 15 = 255 and "80" is 8
    // * 16 = 128. A single digit is accepted, and a shown value is padded to two.
    const std::vector<Case> cases{
        {0x0A, "0A", "ff", {"byte 255 busy", "cell 2", "end commit"}},
        {0x00, "00", "7", {"byte 7 busy", "cell 2", "end commit"}},
        {0xFF, "FF", "80", {"byte 128 busy", "cell 2", "end commit"}},
    };
    for (const Case& c : cases) {
        log_.clear();
        UIntEdit* edit = traits_.createByteHexEdit(params(2), c.shown, row_, setter<uint8_t>("byte"));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->GetValue(), wxString(c.shownText));
        EXPECT_EQ(edit->base(), 16);
        EXPECT_EQ(edit->maximum(), 255u);
        EXPECT_TRUE(edit->HasFlag(wxTE_RIGHT));
        type(*edit, c.typed);
        EXPECT_EQ(log_, c.log) << c.typed;
        EXPECT_FALSE(traits_.inUpdate);
    }
}

TEST_F(ModelTraitsEditorsTest, TheIdentifierEditorIsReusedUnderItsParentForTheNextRow)
{
    CanIdEdit::Options decimal;
    decimal.decimal = true;
    Row first;
    first.name = u"first";
    Row second;
    second.name = u"second";
    // Logs the name of the row it is handed along with the identifier, so a write that still went
    // to the first row would be visible. Unlike setter() it leaves out the busy flag.
    const auto named = [this](const char* what) {
        return [this, what](Row& row, CanId id) {
            log_.push_back(std::string(what) + " " + toUtf8(row.name) + " " + std::to_string(id));
        };
    };
    CanIdEdit* edit = traits_.reuseCanIdEditor(params(), 0x100, decimal, first, named("id"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(traits_.editors.size(), 1u);

    // The parent is the same, so the kept control comes back, now loaded with 0x200 and bound to
    // the second row.
    CanIdEdit* again = traits_.reuseCanIdEditor(params(), 0x200, decimal, second, named("id"));
    EXPECT_EQ(again, edit) << "the same control";
    EXPECT_EQ(traits_.editors.size(), 1u) << "the list does not grow";
    EXPECT_EQ(again->getValue(), 0x200u);
    type(again->edit(), "300");
    // Only the second row is written: the first row's slots are gone.
    EXPECT_EQ(log_, (Log{"id second 300", "cell 2"}));
    log_.clear();
    // Exactly one "end commit" is expected. A connection left over from the first use would add
    // another.
    pressEnter(again->edit());
    EXPECT_EQ(log_, (Log{"end commit"})) << "the reused edit completes once";

    // Under another parent the kept editor stays and a new one is not kept.
    auto* other = new wxFrame(nullptr, wxID_ANY, wxS("other"));
    FieldTraitsEditorParams elsewhere = params();
    elsewhere.parent = other;
    // The kept editor belongs to another parent and cannot serve here. The new control works, but
    // the list stays at one entry.
    CanIdEdit* second_ = traits_.reuseCanIdEditor(elsewhere, 0x7FF, decimal, first, named("id"));
    EXPECT_NE(second_, edit);
    EXPECT_EQ(traits_.editors.size(), 1u);

    // Once the kept editor is gone a new one is made and kept.
    edit->Destroy();
    zarn::test::drainEvents();
    CanIdEdit* fresh = traits_.reuseCanIdEditor(params(), 0x10, decimal, first, named("id"));
    ASSERT_NE(fresh, nullptr);
    // The entry of the destroyed editor is not removed: it stays in front as an empty reference,
    // and the new editor is added behind it, which makes two.
    EXPECT_EQ(traits_.editors.size(), 2u);
    EXPECT_FALSE(traits_.editors.front()) << "the list holds weak references";
    // TearDown() knows only frame_, so the second frame has to be destroyed by the test that made
    // it.
    other->Destroy();
}

TEST_F(ModelTraitsEditorsTest, AThrowingWriteOfEveryEditorKindRestoresTheFlag)
{
    // The argument is ignored. The returned lambda takes its value as const auto&, so one setter
    // fits the double, the byte and the int editor.
    const auto refuse = [this](auto) {
        return [this](Row&, const auto&) {
            log_.push_back(traits_.inUpdate ? "busy" : "idle");
            throw std::runtime_error("refused");
        };
    };
    const std::vector<std::function<void()>> edits{
        [&] { type(*traits_.createDoubleEdit(params(), 1.5, row_, refuse(0)), "2"); },
        [&] { type(*traits_.createByteHexEdit(params(), 1, row_, refuse(0)), "2"); },
        [&] { traits_.createSpinBox(params(), 0, 63, 8, row_, refuse(0))->step(1); },
    };
    for (const auto& edit : edits) {
        log_.clear();
        // Cleared by hand so that a flag left up by one kind of editor does not fail the next one
        // as well.
        traits_.inUpdate = false;
        EXPECT_THROW(edit(), std::runtime_error);
        EXPECT_EQ(log_, Log{"busy"}) << "written while busy, nothing told";
        EXPECT_FALSE(traits_.inUpdate);
    }
}

} // namespace traitseditorstest
