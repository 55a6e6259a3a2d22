// The request grid's cell editors and its respond-to question over a real
// document with its channel layer and undo history: each edit one step with
// the setter's label, the When editor's choices and what it opens on,
// "Respond To..." answered by typing and Enter or cancelled, the editor
// closed whatever was chosen, grey bytes past the length without editors,
// and pictures of the grid and of the question in both themes.

#include "SignalPropertiesSetup.h"

#include <can/records/CanRequestItem.h>
#include <can/view/CanRequestModel.h>
#include <can/view/CanRespondToDialog.h>

#include "ProgramIcons.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/GenericModelEditor.h"
#include "zarn/gui/wx/grid/HeaderView.h"
#include "zarn/gui/wx/grid/ModelTraitsRenderer.h"
#include "zarn/gui/wx/text/IntEdit.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/CanIdEdit.h"
#include "zarn/gui/wx/values/DataBoundComboBox.h"
#include "zarn/gui/wx/values/SpinBox.h"
#include "zarn/model/ModelEditorHost.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Named: the unity build puts this file beside others with helpers of their own.
namespace requesteditorstest {

namespace gw = zarn::gui::wx;
using can::CanRequestItem;
using can::CanRequestModel;
using can::CanRequestModelTraits;
using can::CanRespondToDialog;
using signalproperties::utf8;
using zarn::ModelIndex;
using zarn::String;
using zarn::Variant;

// Counts the closes the editors ask of the grid.
struct CountingHost : zarn::ModelEditorHost {
    // Counts the request without closing anything, so an editor made on this host stays valid
    // until the test destroys it.
    void closeEditor(zarn::CloseEditorAction) override { ++closes; }
    int closes = 0;
};

// Offers two ways to an editor. editor() takes it straight from the model, with the plain frame as
// parent and the counting host in place of a grid; openGrid() puts the same model into a real
// grid, which opens and closes the editors itself. Edits go through the setup's undo history in
// both.
class CanRequestEditorsTest : public signalproperties::SignalSetup<zarn::test::WxAppTest<::testing::Test>> {
public:
    static void SetUpTestSuite()
    {
        SignalSetup::SetUpTestSuite();
        channeltest::useProgramIcons();
    }
    void SetUp() override
    {
        SignalSetup::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "requests", wxPoint(40, 40), wxSize(900, 500));
        frame->Show();
        // The question is centred on the page; here on the test's frame.
        model.setOwner(frame);
        model.setCanIdFlags(0);
    }
    void TearDown() override
    {
        // The grid lets go of the model first, then the frame goes with the editors made on it.
        // The model drops its rows before the base class takes down the setup that those rows
        // belong to.
        closeGrid();
        if (frame)
            frame->Destroy();
        zarn::test::drainEvents();
        model.setRequests({});
        SignalSetup::TearDown();
    }

    CanRequestItem request()
    {
        CanRequestItem made = CanRequestItem::create(*setup, CanRequestItem(), 0);
        // Delivers the notifications of the creation now, so they don't arrive in the middle of
        // the edit under test.
        setup->flushNodeNotifications();
        return made;
    }
    void show(const std::vector<CanRequestItem>& rows)
    {
        model.setRequests(rows);
        // Cleared after the rows are set, so whatever a test did to prepare them is not counted.
        // Changes that should count must come after show().
        history.clear();
    }
    wxWindow* editor(int row, int column)
    {
        // Returns null for a cell that can't be edited, such as a byte past the length.
        return model.createEditor(frame, model, ModelIndex(row, column), Variant(), &host);
    }
    static void type(gw::TextEdit& edit, const char* text)
    {
        edit.Remove(0, edit.GetLastPosition());
        edit.WriteText(wxString::FromUTF8(text));
        edit.TransferDataFromWindow();
    }
    size_t steps() const { return static_cast<size_t>(history.position()); }

    // The respond-to question that is showing, if any.
    static CanRespondToDialog* showing()
    {
        // wxTopLevelWindows lists all top-level windows of the program. A hidden dialog is passed
        // over, so one that has ended but is not yet deleted isn't taken for the open question.
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CanRespondToDialog*>(window); dialog && dialog->IsShown())
                return dialog;
        return nullptr;
    }
    // Runs the step once the question shows, from inside its modal loop.
    void whenShown(std::function<void(CanRespondToDialog&)> step)
    {
        // Must be called before the action that opens the question, because that action does not
        // return until the question has ended. The queued call then runs in the dialog's own event
        // loop. For the same reason the steps may capture the test's locals by reference: the test
        // is still waiting further up the stack.
        frame->CallAfter([step = std::move(step)] {
            ASSERT_TRUE(zarn::test::waitUntil([] { return showing() != nullptr; }));
            CanRespondToDialog& dialog = *showing();
            ASSERT_TRUE(zarn::test::activate(dialog));
            step(dialog);
        });
    }
    // Types over the selected identifier and presses Enter, as a user would.
    static void typeAndEnter(CanRespondToDialog& dialog, const wxString& text)
    {
        gw::CanIdEdit& edit = *dialog.idEdit();
        // Simulated keys go to whichever window has the focus, so typing must wait until the
        // identifier field has it.
        ASSERT_TRUE(zarn::test::waitUntil([&] { return edit.edit().HasFocus(); }));
        wxUIActionSimulator sim;
        sim.Text(text.utf8_str());
        // The keys arrive as queued events. Enter is held back until the whole text is in the
        // field, or the question could end on half an identifier.
        ASSERT_TRUE(zarn::test::waitUntil([&] { return edit.edit().GetValue() == text; }));
        sim.Char(WXK_RETURN);
        ASSERT_TRUE(zarn::test::waitUntil([&] { return dialog.hasEnded(); }));
    }
    static void press(wxWindow& button)
    {
        // Sends the button's event directly, so neither the mouse nor the focus is involved.
        wxCommandEvent event(wxEVT_BUTTON, button.GetId());
        event.SetEventObject(&button);
        button.ProcessWindowEvent(event);
    }

    void openGrid()
    {
        // Allows a second call within one test, as the picture test makes for each theme.
        closeGrid();
        gridFrame = new wxFrame(nullptr, wxID_ANY, "request grid", wxPoint(40, 40), wxDefaultSize);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        grid = std::make_unique<gw::GenericModelEditor>();
        sizer->Add(grid->createGrid(gridFrame, gw::GenericModelEditor::kColumnHeader |
                                                   gw::GenericModelEditor::kResizableColumns),
                   1, wxEXPAND);
        gridFrame->SetSizer(sizer);
        renderer = model.createRenderer<CanRequestModel>();
        grid->setCellRenderer(renderer);
        grid->setEditorFactory(&model);
        // The renderer and the editor factory are in place before the model brings in its rows.
        // The default widths come after it, since the columns they apply to come from the model.
        grid->setModel(&model);
        model.traits().setDefaultColumnWidths(*grid->grid());
        gridFrame->SetClientSize(gridFrame->FromDIP(wxSize(1060, 160)));
        gridFrame->Show();
        gridFrame->Layout();
        zarn::test::drainEvents();
    }
    void closeGrid()
    {
        if (grid) {
            // The order matters. The grid first lets go of the model and the renderer, then the
            // frame is destroyed and the events drained, so that the grid's window is really gone.
            // The object that created the window is freed after that, and the renderer last.
            grid->setModel(nullptr);
            grid->setCellRenderer({});
        }
        if (gridFrame)
            gridFrame->Destroy();
        gridFrame = nullptr;
        zarn::test::drainEvents();
        grid.reset();
        renderer = {};
    }

    CanRequestModel model;
    CountingHost host;
    wxFrame* frame = nullptr;
    wxFrame* gridFrame = nullptr;
    std::unique_ptr<gw::GenericModelEditor> grid;
    gw::GridCellRendererPtr renderer;
};

// For each column, one edit must make one undo step with the right label and change the request as
// expected.
TEST_F(CanRequestEditorsTest, EachEditIsOneLabelledStep)
{
    struct Case {
        const char* what;
        int column;
        std::function<void(CanRequestItem&)> prepare;
        std::function<void(wxWindow*)> edit;
        const char* step;
        std::function<void(const CanRequestItem&)> check;
    };
    const std::vector<Case> cases{
        {"name", CanRequestModelTraits::kName, {},
         [](wxWindow* w) { type(dynamic_cast<gw::TextEdit&>(*w), "Ask ECU"); },
         "Rename channel 'CAN Request P1-1' to 'Ask ECU'",
         [](const CanRequestItem& r) { EXPECT_EQ(utf8(r.name()), "Ask ECU"); }},
        {"interval over an answer", CanRequestModelTraits::kWhen,
         [](CanRequestItem& r) { r.setRespondToId(0x7E8); },
         [](wxWindow* w) {
             // The seven entries include the one that asks for an identifier, at position 6.
             // Position 1 stands for an interval of 20, and choosing it also removes the
             // identifier the request was responding to.
             auto& box = dynamic_cast<gw::DataBoundComboBox<int>&>(*w);
             ASSERT_EQ(box.count(), 7);
             EXPECT_EQ(box.value(), std::nullopt) << "an answer matches no entry";
             box.setSelection(1);
         },
         "Set CAN Transmit Message Rate",
         [](const CanRequestItem& r) {
             EXPECT_EQ(r.interval(), 20);
             EXPECT_FALSE(r.hasRespondToId());
         }},
        {"identifier", CanRequestModelTraits::kId, {},
         [](wxWindow* w) { type(dynamic_cast<gw::CanIdEdit&>(*w).edit(), "7DF"); }, "Set CAN Transmit Message CAN ID",
         [](const CanRequestItem& r) { EXPECT_EQ(r.canId(), 0x7DFu); }},
        {"length", CanRequestModelTraits::kLength, {},
         [](wxWindow* w) {
             auto& box = dynamic_cast<gw::SpinBox&>(*w);
             EXPECT_EQ(box.minimum(), 0);
             EXPECT_EQ(box.maximum(), 8);
             box.setValue(3);
         },
         "Set CAN Transmit Message DLC", [](const CanRequestItem& r) { EXPECT_EQ(r.readItemCanDlc(), 3); }},
        {"byte 1", CanRequestModelTraits::kByte0 + 1, [](CanRequestItem& r) { r.setValue(0x5A123F); },
         [](wxWindow* w) {
             auto& edit = dynamic_cast<gw::UIntEdit&>(*w);
             // Byte n takes bits 8n to 8n + 7 of the value, so in 0x5A123F byte 0 is 3F, byte 1 is
             // 12 and byte 2 is 5A. Typing FF into byte 1 gives 0x5AFF3F.
             EXPECT_EQ(edit.getValue(), 0x12u);
             type(edit, "FF");
         },
         "Set CAN Transmit Message Value",
         [](const CanRequestItem& r) { EXPECT_EQ(r.readItemRawValue64(), 0x5AFF3Full) << "bytes 0 and 2 kept"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CanRequestItem row = request();
        // Runs before show(), which clears the history, so the preparation does not add to the
        // step count.
        if (c.prepare)
            c.prepare(row);
        show({row});
        wxWindow* made = editor(0, c.column);
        ASSERT_NE(made, nullptr);
        c.edit(made);
        EXPECT_EQ(steps(), 1u);
        EXPECT_EQ(lastStep(), c.step);
        // The model edited its own copy of the item. The change is visible through this one
        // because both refer to the same request in the setup.
        c.check(row);
        EXPECT_FALSE(model.traits().inUpdate);
        // The model keeps the identifier editor for its parent and hands it out again, so it is
        // left to go with the frame. The other editors belong to the test.
        if (c.column != CanRequestModelTraits::kId)
            made->Destroy();
        // Each case starts from a setup without the request of the case before.
        row.remove();
        setup->flushNodeNotifications();
    }
}

TEST_F(CanRequestEditorsTest, TheWhenEditorOpensOnTheIntervalAndClosesAfterAChoice)
{
    struct Case {
        uint16_t interval;
        std::optional<int> selected;
    };
    // An interval that is in the list is selected, with 0 being an entry like the others. 250 is
    // not in the list, so the editor opens with nothing selected.
    for (const Case c : {Case{0, 0}, Case{100, 100}, Case{1000, 1000}, Case{250, std::nullopt}}) {
        SCOPED_TRACE(c.interval);
        CanRequestItem row = request();
        row.setInterval(c.interval);
        show({row});
        auto* box = dynamic_cast<gw::DataBoundComboBox<int>*>(editor(0, CanRequestModelTraits::kWhen));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->value(), c.selected);
        // Reset after the editor is made, so that only the choice below is counted. Position 4
        // stands for an interval of 500, which none of the cases starts with.
        host.closes = 0;
        box->setSelection(4);
        EXPECT_EQ(row.interval(), 500);
        EXPECT_EQ(host.closes, 1) << "the choice is done with";
        box->Destroy();
        row.remove();
    }
}

TEST_F(CanRequestEditorsTest, RespondToAsksAndTypingWithEnterSetsTheIdentifier)
{
    // Held for the whole test, since the simulated keys go to whatever window has the focus.
    zarn::test::UiInputLock inputLock;
    CanRequestItem row = request();
    show({row});
    auto* box = dynamic_cast<gw::DataBoundComboBox<int>*>(editor(0, CanRequestModelTraits::kWhen));
    ASSERT_NE(box, nullptr);
    std::string prompt;
    std::string shown;
    whenShown([&](CanRespondToDialog& dialog) {
        prompt = dialog.promptLabel()->GetLabel().utf8_string();
        shown = dialog.idEdit()->edit().GetValue().utf8_string();
        long from = 0;
        long to = 0;
        dialog.idEdit()->edit().GetSelection(&from, &to);
        // Typing replaces a selection, so with all of the text selected "7E8" takes the place of
        // "0x000" instead of being added to it.
        EXPECT_EQ(to - from, dialog.idEdit()->edit().GetLastPosition()) << "the text is selected";
        typeAndEnter(dialog, "7E8");
    });
    host.closes = 0;
    // Opens the question and returns once it has ended, so the checks below already see the
    // answer.
    box->setSelection(6);
    EXPECT_EQ(prompt, "Enter a CAN ID to respond to:");
    EXPECT_EQ(shown, "0x000") << "no answer yet: 0";
    EXPECT_EQ(row.respondToId(), 0x7E8u);
    EXPECT_EQ(steps(), 1u);
    EXPECT_EQ(lastStep(), "Set CAN Transmit Message Respond-to CAN ID");
    EXPECT_EQ(host.closes, 1);
    EXPECT_EQ(utf8(model.text(model.index(0, CanRequestModelTraits::kWhen, ModelIndex::invalid()), 5)), "Rsp: 0x7E8");
    box->Destroy();

    // Asked again, the question starts at the identifier answered.
    whenShown([&](CanRespondToDialog& dialog) {
        shown = dialog.idEdit()->edit().GetValue().utf8_string();
        typeAndEnter(dialog, "18DAF110");
    });
    // Asks without going through the cell editor; true means that an identifier was set.
    EXPECT_TRUE(CanRespondToDialog::ask(frame, row, model.traits().idOptions()));
    EXPECT_EQ(shown, "0x7E8");
    // A standard CAN identifier has 11 bits and ends at 0x7FF. 18DAF110 is beyond that, so it is
    // stored with the extended flag.
    EXPECT_EQ(row.respondToId(), 0x18DAF110u | zarn::kCanIdExtended);
}

TEST_F(CanRequestEditorsTest, InTheGridTheQuestionAnswersAndTheEditorCloses)
{
    zarn::test::UiInputLock inputLock;
    CanRequestItem row = request();
    show({row});
    openGrid();
    // The grid owns this editor and may delete it when it closes. The weak reference then turns
    // null, where a plain pointer would dangle.
    wxWeakRef<wxWindow> opened(grid->grid()->editCell(0, CanRequestModelTraits::kWhen, true));
    auto* box = dynamic_cast<gw::DataBoundComboBox<int>*>(opened.get());
    ASSERT_NE(box, nullptr);
    whenShown([&](CanRespondToDialog& dialog) { typeAndEnter(dialog, "7E8"); });
    box->setSelection(6);
    zarn::test::drainEvents();
    EXPECT_EQ(row.respondToId(), 0x7E8u);
    EXPECT_EQ(steps(), 1u);
    // Drained events let a pending close finish. Either outcome counts as closed: the editor is
    // deleted, or it is kept but hidden.
    EXPECT_TRUE(!opened || !opened->IsShown()) << "the grid's editor is closed";
    EXPECT_EQ(utf8(grid->grid()->cellText(0, CanRequestModelTraits::kWhen)), "Rsp: 0x7E8");
    closeGrid();
}

TEST_F(CanRequestEditorsTest, CancellingTheQuestionChangesNothing)
{
    zarn::test::UiInputLock inputLock;
    CanRequestItem row = request();
    // A value other than the default, so that a cancelled question which still touched the
    // interval would show.
    row.setInterval(50);
    show({row});
    struct Case {
        const char* what;
        std::function<void(CanRespondToDialog&)> end;
    };
    const std::vector<Case> cases{
        {"Cancel",
         [](CanRespondToDialog& d) {
             // An identifier is entered before the cancel, which proves that it is dropped and not
             // merely that nothing was typed.
             d.idEdit()->setValueAndNotify(0x123);
             press(*d.cancelButton());
         }},
        {"close box", [](CanRespondToDialog& d) { d.Close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* box = dynamic_cast<gw::DataBoundComboBox<int>*>(editor(0, CanRequestModelTraits::kWhen));
        ASSERT_NE(box, nullptr);
        whenShown(c.end);
        host.closes = 0;
        box->setSelection(6);
        // Both cases use the same row. That works because neither may change it, so the count must
        // still be 0 in the second one.
        EXPECT_EQ(steps(), 0u);
        EXPECT_FALSE(row.hasRespondToId());
        EXPECT_EQ(row.interval(), 50);
        EXPECT_EQ(host.closes, 1) << "closed whatever was chosen";
        box->Destroy();
    }
}

TEST_F(CanRequestEditorsTest, BytesPastTheLengthAreGreyWithoutEditors)
{
    CanRequestItem row = request();
    row.setValue(0x1122334455667788ull);
    row.setDlc(3);
    show({row});
    // With a length of 3, bytes 0 to 2 have an editor and no background colour of their own. Bytes
    // 3 to 7 have a background colour and no editor.
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const int column = CanRequestModelTraits::kByte0 + i;
        const Variant background =
            model.value(model.index(0, column, ModelIndex::invalid()), zarn::kBackgroundColourRole);
        EXPECT_EQ(background.isEmpty(), i < 3);
        wxWindow* made = editor(0, column);
        EXPECT_EQ(made != nullptr, i < 3);
        if (made)
            made->Destroy();
    }
    // A shorter length hides the later bytes but does not cut them off: all eight are still
    // stored.
    EXPECT_EQ(row.readItemRawValue64(), 0x1122334455667788ull);
    EXPECT_EQ(steps(), 0u);
}

TEST_F(CanRequestEditorsTest, TheIdentifierEditorIsKeptForItsParent)
{
    CanRequestItem a = request();
    CanRequestItem b = request();
    b.setCanId(0x200);
    show({a, b});
    wxWindow* first = editor(0, CanRequestModelTraits::kId);
    ASSERT_NE(first, nullptr);
    // The second call returns the same window, now bound to row 1. Typing 400 must therefore reach
    // the second request and leave the first at 0x100.
    EXPECT_EQ(editor(1, CanRequestModelTraits::kId), first);
    type(dynamic_cast<gw::CanIdEdit&>(*first).edit(), "400");
    EXPECT_EQ(b.canId(), 0x400u);
    EXPECT_EQ(a.canId(), 0x100u);
    EXPECT_EQ(steps(), 1u);
}

TEST_F(CanRequestEditorsTest, PicturesOfTheGrid)
{
    // The three rows show different states: a plain value, an interval of 0 with bytes past a
    // length of 3, and a request that responds to an extended identifier.
    CanRequestItem plain = request();
    plain.setValue(0x5A123F);
    CanRequestItem startup = request();
    startup.setInterval(0);
    startup.setDlc(3);
    startup.setValue(0x1122334455667788ull);
    CanRequestItem answering = request();
    answering.setCanId(0x7E0);
    answering.setRespondToId(0x18DAF110u | zarn::kCanIdExtended);
    answering.setDlc(2);
    setup->flushNodeNotifications();
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const zarn::test::ScopedTheme theme(dark);
        show({plain, startup, answering});
        openGrid();
        gridFrame->Refresh();
        gridFrame->Update();
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*grid->grid()); }));
        // The header is a window of its own and may be painted later than the cells, so it is
        // waited for separately.
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::showsText(*grid->header()); }));
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(*gridFrame, dark ? "CanRequestGrid-dark" : "CanRequestGrid-light"));
        // Closed while this theme is still in force; the next pass builds a new grid under the
        // other one.
        closeGrid();
    }
}

TEST_F(CanRequestEditorsTest, PicturesOfTheQuestion)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const zarn::test::ScopedTheme theme(dark);
        // Shown without a modal loop, so the test goes on while it is open. It is declared after
        // the theme and therefore destroyed before the theme is switched back.
        CanRespondToDialog dialog(frame, 0x7E8, model.traits().idOptions());
        dialog.Show();
        ASSERT_TRUE(zarn::test::activate(dialog));
        EXPECT_EQ(dialog.idEdit()->edit().GetValue(), "0x7E8");
        EXPECT_TRUE(dialog.HasFlag(wxRESIZE_BORDER));
        EXPECT_TRUE(zarn::test::saveControlPng(dialog, dark ? "CanRespondToDialog-dark" : "CanRespondToDialog"));
    }
}

} // namespace requesteditorstest
