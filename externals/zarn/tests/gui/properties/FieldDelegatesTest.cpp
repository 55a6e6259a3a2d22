// The ready-made text and unsigned cell editors of grid columns: the order in
// which a commit reaches the row, the model and the grid, centred columns,
// the new row, and the one event proxy.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include <wx/frame.h>

#include "zarn/gui/wx/properties/FieldDelegates.h"
#include "zarn/gui/wx/support/EventProxy.h"
#include "zarn/model/Model.h"
#include "zarn/model/ModelEditorFactory.h"
#include "zarn/model/ModelEditorHost.h"

#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

using Log = std::vector<std::string>;

// The defaults are the starting values the tests compare with: "alpha" in a text editor, 42 in an
// unsigned one, which reads 2A in base 16.
struct FieldRow {
    String name = u"alpha";
    unsigned int count = 42;
};

// A model that is its own editor factory and logs what reaches it.
class FieldLogModel : public Model, public ModelEditorFactory {
public:
    explicit FieldLogModel(Log& log) : log_(log)
    {
        // Logs only that a selection was announced, not which cell, so the entry fixes its place
        // in the order of a commit and nothing more.
        selectionChanged.connect(this, [this](const ModelSelection&, const Model*) { log_.emplace_back("selection"); });
    }
    int rowCount(const ModelIndex&) const override { return 1; }
    int columnCount(const ModelIndex&) const override { return 2; }
    bool setValue(const ModelIndex& index, int role, const Variant& value) override
    {
        // The role is logged as its plain number, so "setValue 0 13 beta" reads as row 0, role 13,
        // value "beta". The column is left out.
        log_.push_back("setValue " + std::to_string(index.row()) + " " + std::to_string(role) + " " +
                       toUtf8(value.toString()));
        return true;
    }
    wxWindow* createEditor(wxWindow*, Model&, const ModelIndex&, const Variant&, ModelEditorHost*) override
    {
        // No test opens an editor through the model. The editor factories are called directly, and
        // the model only serves as the factory pointer and the source of the index in params().
        return nullptr;
    }

private:
    Log& log_;
};

class FieldLogHost : public ModelEditorHost {
public:
    explicit FieldLogHost(Log& log) : log_(log) {}
    void closeEditor(CloseEditorAction action) override
    {
        // The action appears as its enumerator's number, so a changed order of CloseEditorAction
        // would change the expected "endEdit 0" entries.
        log_.push_back("endEdit " + std::to_string(static_cast<int>(action)));
    }

private:
    Log& log_;
};

class FieldDelegatesTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override { frame_ = new wxFrame(nullptr, wxID_ANY, wxS("field delegates")); }
    void TearDown() override
    {
        // Destroy() on a frame only schedules its deletion. Draining the events afterwards lets
        // that happen while model_ and host_, to which the editors were given pointers, still
        // exist.
        frame_->Destroy();
        zarn::test::drainEvents();
    }

    FieldTraitsEditorParams params(int editorKind = 0, bool newRow = false)
    {
        FieldTraitsEditorParams p;
        p.factory = &model_;
        p.parent = frame_;
        p.index = model_.index(0, 1, ModelIndex());
        p.host = &host_;
        p.newRow = newRow;
        p.editorKind = editorKind;
        return p;
    }

    // The editor works on the row it is handed, not on a copy: after a commit the tests find the
    // new value in row_ itself.
    FieldDelegates::EditorFactory<FieldRow> textFactory()
    {
        return FieldDelegates::stringEditorFactory<FieldRow>(
            [](const FieldRow& row) { return row.name; },
            [this](FieldRow& row, const String& value) {
                log_.push_back("setter " + toUtf8(value));
                row.name = value;
            });
    }

    // The base affects only how the number is shown and typed. The setter logs it in decimal
    // whatever the base.
    FieldDelegates::EditorFactory<FieldRow> countFactory(int base = 10)
    {
        return FieldDelegates::uint32EditorFactory<FieldRow>(
            [](const FieldRow& row) { return row.count; },
            [this](FieldRow& row, unsigned int value) {
                log_.push_back("setter " + std::to_string(value));
                row.count = value;
            },
            base);
    }

    static void pressEnter(wxWindow& edit)
    {
        // A made-up event carries no source by itself, so the id and the event object are filled
        // in as a real Enter would have them. ProcessEvent() runs the handlers before it returns,
        // so the log is complete right after the call.
        wxCommandEvent enter(wxEVT_TEXT_ENTER, edit.GetId());
        enter.SetEventObject(&edit);
        edit.GetEventHandler()->ProcessEvent(enter);
    }

    // Must stay above model_ and host_: both take a reference to it when they are constructed, and
    // members are built in order of declaration.
    Log log_;
    FieldLogModel model_{log_};
    FieldLogHost host_{log_};
    FieldRow row_;
    wxFrame* frame_ = nullptr;
};

TEST_F(FieldDelegatesTest, CommitSetsTheRowThenTheModelThenEndsTheEditThenSelects)
{
    auto* edit = dynamic_cast<TextEdit*>(textFactory()(row_, params()));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetValue(), wxS("alpha"));
    // Emitting the signal directly leaves out the handling of the Enter key, so "endEdit 0" comes
    // once here, after the model was told. The tests that press Enter see another one in front.
    edit->editingFinished.emit(u"beta");
    EXPECT_EQ(log_, (Log{"setter beta", "setValue 0 13 beta", "endEdit 0", "selection"}));
    EXPECT_EQ(row_.name, u"beta");
}

TEST_F(FieldDelegatesTest, EnterInATextEditorEndsTheEditFirstAndCommitsEvenUnchanged)
{
    auto* edit = dynamic_cast<TextEdit*>(textFactory()(row_, params()));
    ASSERT_NE(edit, nullptr);
    pressEnter(*edit);
    ASSERT_FALSE(log_.empty());
    EXPECT_EQ(log_.front(), "endEdit 0");
    // The property leaves an equal value alone; the model still hears of it.
    EXPECT_EQ(log_, (Log{"endEdit 0", "setValue 0 13 alpha", "endEdit 0", "selection"}));
}

TEST_F(FieldDelegatesTest, EnterInAnUnsignedEditorCommitsOnlyAChangedValue)
{
    auto* edit = dynamic_cast<UIntEdit*>(countFactory()(row_, params()));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetValue(), wxS("42"));
    pressEnter(*edit);
    // 42 is what the row holds already, so Enter ends the edit and neither the setter nor the
    // model is called, unlike in the text editor.
    EXPECT_EQ(log_, Log{"endEdit 0"});

    log_.clear();
    // ChangeValue() sends no text event, unlike SetValue(), so the write seen below can only come
    // from Enter.
    edit->ChangeValue(wxS("7"));
    pressEnter(*edit);
    EXPECT_EQ(log_, (Log{"endEdit 0", "setter 7", "setValue 0 13 7", "endEdit 0", "selection"}));
    EXPECT_EQ(row_.count, 7u);
}

TEST_F(FieldDelegatesTest, CentredColumnGivesCentredText)
{
    struct Case {
        int editorKind;
        bool centred;
    };
    // Kind 1 alone asks for centring. Kind 2 is there to show that a nonzero kind is not enough.
    for (const Case c : {Case{1, true}, Case{0, false}, Case{2, false}}) {
        wxWindow* text = textFactory()(row_, params(c.editorKind));
        wxWindow* number = countFactory()(row_, params(c.editorKind));
        EXPECT_EQ(text->HasFlag(wxTE_CENTRE), c.centred) << c.editorKind;
        EXPECT_EQ(number->HasFlag(wxTE_CENTRE), c.centred) << c.editorKind;
    }
}

TEST_F(FieldDelegatesTest, NewRowOpensEmptyAndAnExistingRowFullySelected)
{
    // The row holds 42, yet the editor must start empty because newRow is set. Its committed text
    // is empty too, and that is what makes the typed 9 differ.
    auto* fresh = dynamic_cast<UIntEdit*>(countFactory()(row_, params(0, true)));
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->GetValue().empty());
    EXPECT_TRUE(fresh->committedText().empty());
    // A first value in the new row counts as a change.
    fresh->ChangeValue(wxS("9"));
    pressEnter(*fresh);
    EXPECT_EQ(log_, (Log{"endEdit 0", "setter 9", "setValue 0 13 9", "endEdit 0", "selection"}));
    log_.clear();
    // The row's own value typed into the new row still reaches the model.
    auto* again = dynamic_cast<UIntEdit*>(countFactory()(row_, params(0, true)));
    ASSERT_NE(again, nullptr);
    // The first commit left 9 in row_.count. The setter is therefore skipped for an equal value,
    // while setValue is still expected because the editor itself went from empty to "9".
    again->ChangeValue(wxS("9"));
    pressEnter(*again);
    EXPECT_EQ(log_, (Log{"endEdit 0", "setValue 0 13 9", "endEdit 0", "selection"}));

    row_.count = 42;
    auto* existing = dynamic_cast<UIntEdit*>(countFactory(16)(row_, params()));
    ASSERT_NE(existing, nullptr);
    // 42 is 2 * 16 + 10, hence 2A. Upper() keeps the check independent of the case of the hex
    // digits.
    EXPECT_EQ(existing->GetValue().Upper(), wxS("2A"));
    // Neither -1 can pass the checks below, so a selection that was not filled in fails the test.
    long from = -1;
    long to = -1;
    existing->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, existing->GetLastPosition());
}

TEST(EventProxyTest, OneProxyForTheWholeProcess)
{
    EventProxy* here = &EventProxy::instance();
    // std::launch::async forces a second thread. An instance kept per thread would have another
    // address there, and get() waits for the answer.
    auto other = std::async(std::launch::async, [] { return &EventProxy::instance(); });
    EXPECT_EQ(other.get(), here);
    // An event without a delegate goes on.
    wxCommandEvent event(wxEVT_BUTTON);
    // A new event starts out not skipped, so the flag checked next was set during dispatch().
    // Skipped is what makes wxWidgets go on looking for other handlers.
    here->dispatch(event);
    EXPECT_TRUE(event.GetSkipped());
}

} // namespace
