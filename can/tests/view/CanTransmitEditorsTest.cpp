// The transmit grids' cell editors over a real document with its channel
// layer and undo history: the length and position ranges of classic and CAN
// FD messages, each edit one step with the setter's label, the Type list,
// grey rows (predefined messages and signals, special types' channels),
// the kept identifier editor, and pictures of both grids in both themes.

#include "SignalPropertiesSetup.h"

#include <can/records/CanTransmitMsg.h>
#include <can/records/CanTransmitSignal.h>
#include <can/view/CanTransmitModel.h>
#include <can/view/CanTransmitSignalsModel.h>

#include "ProgramIcons.h"

#include <channels/model/ChannelFilterModel.h>
#include <channels/pickers/ChannelPicker.h>
#include <setup/channels/Channel.h>

#include <qmr/units/UnitSelector.h>

#include <wx/frame.h>
#include <wx/sizer.h>

#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/DefaultColumnWidths.h"
#include "zarn/gui/wx/grid/GenericModelEditor.h"
#include "zarn/gui/wx/grid/HeaderView.h"
#include "zarn/gui/wx/grid/ModelTraitsRenderer.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/CanIdEdit.h"
#include "zarn/gui/wx/values/DataBoundComboBox.h"
#include "zarn/gui/wx/values/SpinBox.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Named: the unity build puts this file beside others with helpers of their own.
namespace transmiteditorstest {

namespace gw = zarn::gui::wx;
using can::CanTransmitModel;
using can::CanTransmitModelTraits;
using can::CanTransmitMsg;
using can::CanTransmitSignal;
using can::CanTransmitSignalsModel;
using can::CanTransmitSignalsModelTraits;
using signalproperties::utf8;
using zarn::ModelIndex;
using zarn::String;
using zarn::Variant;

// Fixture that builds transmit messages in a real setup document, shows them through the two grid
// models and drives the cell editors those models create. Most tests open an editor directly on a
// bare frame, with no grid; only the picture test builds both grids. The order is the same
// throughout: make the records, call show(), then edit. The undo history is shared by both models,
// and show() empties it last, so steps() counts just what the editors did afterwards.
class CanTransmitEditorsTest : public signalproperties::SignalSetup<zarn::test::WxAppTest<::testing::Test>> {
public:
    static void SetUpTestSuite()
    {
        SignalSetup::SetUpTestSuite();
        channeltest::useProgramIcons();
    }
    void SetUp() override
    {
        // The base set-up comes first because the signals model is handed the setup document it
        // creates.
        SignalSetup::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "transmit", wxPoint(40, 40), wxSize(900, 500));
        signals.setSetup(setup.get());
    }
    void TearDown() override
    {
        // The order matters. The grids go first because they point at the two models; the frame
        // takes any editors still parented to it. The drained events let those windows really go
        // before the models drop their messages and setup, and the base class tears the document
        // down last.
        closeGrids();
        if (frame)
            frame->Destroy();
        zarn::test::drainEvents();
        messages.setMessages({});
        signals.setMessage(CanTransmitMsg());
        signals.setSetup(nullptr);
        SignalSetup::TearDown();
    }

    // Makes a message on port 0 of the document, switched to CAN FD on request. Pending
    // notifications are flushed before it returns, so the creation is settled before a test shows
    // or edits the message.
    CanTransmitMsg message(bool fd = false)
    {
        CanTransmitMsg made = CanTransmitMsg::createOnPort(*setup, CanTransmitMsg(), 0);
        if (fd)
            made.setCanFd(true);
        setup->flushNodeNotifications();
        return made;
    }
    // Fills both models and then clears the history, so creating and preparing the records leaves
    // no steps to count. Call it after the last preparing change and before the edit under test.
    // An empty message as the selection suits tests that use only the message grid.
    void show(const std::vector<CanTransmitMsg>& rows, const CanTransmitMsg& selected)
    {
        messages.setPortKind(2);
        messages.setMessages(rows);
        signals.setMessage(selected);
        history.clear();
    }
    // Turns a column id into its place in the traits' column list, or -1 if no column has that id.
    // Signal columns need no such step: the tests use their constants directly as column indexes.
    int messageColumn(int id) const
    {
        const auto& columns = messages.traits().columns;
        for (size_t c = 0; c < columns.size(); ++c)
            if (columns[c].columnId == id)
                return static_cast<int>(c);
        return -1;
    }
    // Opens the editor as a child of the bare frame and passes an empty value, so what the editor
    // shows has to come from the record behind the row, such as the rate of 8 that a new message
    // starts with.
    wxWindow* messageEditor(int row, int id)
    {
        return messages.createEditor(frame, messages, ModelIndex(row, messageColumn(id)), Variant(), nullptr);
    }
    wxWindow* signalEditor(int row, int column)
    {
        return signals.createEditor(frame, signals, ModelIndex(row, column), Variant(), nullptr);
    }
    static void type(gw::TextEdit& edit, const char* text)
    {
        // WriteText inserts at the caret, so the old text has to be removed first or the two would
        // mix. With no grid around the editor to commit it, the transfer call is what stores the
        // typed text.
        edit.Remove(0, edit.GetLastPosition());
        edit.WriteText(wxString::FromUTF8(text));
        edit.TransferDataFromWindow();
    }
    bool messageGrey(int row, int column) const
    {
        // Grey is recognised by the model giving some text colour at all; which colour it is goes
        // unchecked.
        return !messages.value(messages.index(row, column, ModelIndex::invalid()), zarn::kTextColourRole).isEmpty();
    }
    bool signalRole(int row, int column, int role) const
    {
        return !signals.value(signals.index(row, column, ModelIndex::invalid()), role).isEmpty();
    }
    size_t steps() const { return static_cast<size_t>(history.position()); }

    // Both grids in one frame, as the page stacks them.
    void openGrids()
    {
        // Closing first lets the function be called repeatedly, once per theme in the picture
        // test.
        closeGrids();
        gridFrame = new wxFrame(nullptr, wxID_ANY, "transmit grids", wxPoint(40, 40), wxDefaultSize);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        for (int i = 0; i < 2; ++i) {
            grids[i] = std::make_unique<gw::GenericModelEditor>();
            wxBoxSizer* inner = grids[i]->createGrid(gridFrame, gw::GenericModelEditor::kColumnHeader |
                                                                gw::GenericModelEditor::kResizableColumns);
            sizer->Add(inner, 1, wxEXPAND);
        }
        gridFrame->SetSizer(sizer);
        renderers[0] = messages.createRenderer<CanTransmitModel>();
        renderers[1] = signals.createRenderer<CanTransmitSignalsModel>();
        grids[0]->setCellRenderer(renderers[0]);
        grids[0]->setEditorFactory(&messages);
        grids[0]->setModel(&messages);
        messages.traits().setDefaultColumnWidths(*grids[0]->grid());
        grids[1]->setCellRenderer(renderers[1]);
        grids[1]->setEditorFactory(&signals);
        grids[1]->setModel(&signals);
        signals.traits().setDefaultColumnWidths(*grids[1]->grid());
        // The size is given in device-independent pixels, so the pictures keep their proportions
        // but grow in pixels on a scaled display.
        gridFrame->SetClientSize(gridFrame->FromDIP(wxSize(860, 380)));
        gridFrame->Show();
        gridFrame->Layout();
        zarn::test::drainEvents();
    }
    void closeGrids()
    {
        // Model and renderer are detached while the grid windows still exist. Destroy() on a frame
        // is deferred, so the events are drained before the editor objects are reset. With nothing
        // open, the loops skip the empty pointers and only the draining happens.
        for (auto& grid : grids)
            if (grid) {
                grid->setModel(nullptr);
                grid->setCellRenderer({});
            }
        if (gridFrame)
            gridFrame->Destroy();
        // Cleared so that a second call, such as the one in TearDown, does not destroy the same
        // frame twice.
        gridFrame = nullptr;
        zarn::test::drainEvents();
        for (auto& grid : grids)
            grid.reset();
        renderers[0] = {};
        renderers[1] = {};
    }

    // Members are destroyed in reverse order, so the models declared here outlive the grids and
    // renderers below that refer to them.
    CanTransmitModel messages;
    CanTransmitSignalsModel signals;
    // Owned by wxWidgets, hence the raw pointer and Destroy() instead of delete. This frame is not
    // shown; it only serves as parent for editors.
    wxFrame* frame = nullptr;
    wxFrame* gridFrame = nullptr;
    // Index 0 is the message grid and index 1 the signal grid, here and in the renderers.
    std::unique_ptr<gw::GenericModelEditor> grids[2];
    gw::GridCellRendererPtr renderers[2];
};

// A length may be the full frame, 8 or 64 bytes, while a position counts from zero and so ends one
// lower, at 7 or 63.
TEST_F(CanTransmitEditorsTest, LengthAndPositionRangesFollowTheFrame)
{
    CanTransmitMsg classic = message();
    CanTransmitMsg fd = message(true);
    CanTransmitSignal classicSignal(classic.insertSignal(-1));
    CanTransmitSignal fdSignal(fd.insertSignal(-1));
    struct Case {
        const char* what;
        std::function<wxWindow*()> open;
        int maximum;
    };
    const std::vector<Case> cases{
        {"classic length", [&] { return messageEditor(0, CanTransmitModelTraits::kLength); }, 8},
        {"CAN FD length", [&] { return messageEditor(1, CanTransmitModelTraits::kLength); }, 64},
        {"classic position",
         [&] {
             // The signals model shows one message at a time, so the case selects its message just
             // before opening the editor on that message's first signal.
             signals.setMessage(classic);
             return signalEditor(0, CanTransmitSignalsModelTraits::kPosition);
         },
         7},
        {"CAN FD position",
         [&] {
             signals.setMessage(fd);
             return signalEditor(0, CanTransmitSignalsModelTraits::kPosition);
         },
         63},
    };
    show({classic, fd}, classic);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A pointer cast gives null for the wrong kind of editor, which the next line reports as a
        // failure instead of throwing.
        auto* box = dynamic_cast<gw::SpinBox*>(c.open());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->minimum(), 0);
        EXPECT_EQ(box->maximum(), c.maximum);
        box->Destroy();
    }
}

// Each case gets a fresh message, edits one cell through its editor and expects exactly one undo
// step with the given label. The stored value is read through the test's own handle, which shows
// that the handles given to the model share its record.
TEST_F(CanTransmitEditorsTest, EachMessageEditIsOneLabelledStep)
{
    struct Case {
        const char* what;
        bool fd;
        int id;
        std::function<void(wxWindow*)> edit;
        const char* step;
        std::function<void(const CanTransmitMsg&)> check;
    };
    // Two cases convert their input. The identifier text is read as decimal, so "300" stores 300
    // and not 0x300. CAN FD has no 9-byte frame, the lengths above 8 starting at 12, so setting 9
    // stores 12.
    const std::vector<Case> cases{
        {"name", false, CanTransmitModelTraits::kMessage,
         [](wxWindow* w) { type(dynamic_cast<gw::TextEdit&>(*w), "Dash Out"); }, "Set CAN Transmit Message Name",
         [](const CanTransmitMsg& m) { EXPECT_EQ(utf8(m.name()), "Dash Out"); }},
        {"rate", false, CanTransmitModelTraits::kRate,
         [](wxWindow* w) {
             auto& box = dynamic_cast<gw::DataBoundComboBox<int>&>(*w);
             // An ASSERT inside a lambda leaves only the lambda. The selection is then skipped,
             // and the step count checked after the edit fails as well.
             ASSERT_EQ(box.count(), 7);
             EXPECT_EQ(box.value(), std::optional<int>(8));
             // The entry's place in the list is not the stored value: entry 0 stores a rate of 3.
             box.setSelection(0);
         },
         "Set CAN Transmit Message Rate", [](const CanTransmitMsg& m) { EXPECT_EQ(m.rate(), 3); }},
        {"identifier", false, CanTransmitModelTraits::kId,
         [](wxWindow* w) { type(dynamic_cast<gw::CanIdEdit&>(*w).edit(), "300"); }, "Set CAN Transmit Message CAN ID",
         [](const CanTransmitMsg& m) { EXPECT_EQ(m.canId(), 300u); }},
        {"classic length", false, CanTransmitModelTraits::kLength,
         [](wxWindow* w) { dynamic_cast<gw::SpinBox&>(*w).setValue(5); }, "Set CAN Transmit Message DLC",
         [](const CanTransmitMsg& m) { EXPECT_EQ(m.dlc(), 5); }},
        {"CAN FD length snaps", true, CanTransmitModelTraits::kLength,
         [](wxWindow* w) { dynamic_cast<gw::SpinBox&>(*w).setValue(9); }, "Set CAN Transmit Message DLC",
         [](const CanTransmitMsg& m) { EXPECT_EQ(m.dlc(), 12); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CanTransmitMsg row = message(c.fd);
        show({row}, CanTransmitMsg());
        wxWindow* editor = messageEditor(0, c.id);
        ASSERT_NE(editor, nullptr);
        c.edit(editor);
        EXPECT_EQ(steps(), 1u);
        EXPECT_EQ(lastStep(), c.step);
        c.check(row);
        // The traits' update flag has to be down again once the edit is finished.
        EXPECT_FALSE(messages.traits().inUpdate);
        // The identifier editor is kept by the traits for reuse, so it is left alone here and goes
        // with its parent frame.
        if (c.id != CanTransmitModelTraits::kId)
            editor->Destroy();
        row.remove();
    }
}

// All cases share one message and each appends a signal, so the edited row moves down: the first
// case edits row 0, the sixth row 5. Unlike the message labels, most labels here include the new
// value.
TEST_F(CanTransmitEditorsTest, EachSignalEditIsOneLabelledStep)
{
    CanTransmitMsg msg = message();
    // A receive signal's channel to send.
    signal("Engine Speed");
    // The channel has only just been added, so pending notifications are delivered before it is
    // looked up by name.
    setup->flushNodeNotifications();
    ASSERT_TRUE(signals.traits().channels.get());
    const zarn::GuardedPtr<Channel> rpm(signals.traits().channels->findByName(String(u"Engine Speed")));
    ASSERT_TRUE(rpm.get());

    struct Case {
        const char* what;
        int column;
        std::function<void(wxWindow*)> edit;
        const char* step;
        std::function<void(const CanTransmitSignal&)> check;
    };
    const std::vector<Case> cases{
        {"channel", CanTransmitSignalsModelTraits::kChannel,
         [&](wxWindow* w) { dynamic_cast<channels::ChannelPicker&>(*w).setChannel(rpm); },
         "Set CAN transmit signal source channel",
         [&](const CanTransmitSignal& s) { EXPECT_EQ(utf8(s.sourceChannelName()), "Engine Speed"); }},
        {"type", CanTransmitSignalsModelTraits::kType,
         [](wxWindow* w) {
             auto& box = dynamic_cast<gw::DataBoundComboBox<uint16_t>&>(*w);
             ASSERT_EQ(box.count(), 37);
             EXPECT_EQ(box.value(), std::optional<uint16_t>(11));
             // Entry 5 stores type 8, so list place and type number differ here too.
             box.setSelection(5);
         },
         "Set CAN transmit signal type to Signed Int16 BE", [](const CanTransmitSignal& s) { EXPECT_EQ(s.type(), 8); }},
        {"position", CanTransmitSignalsModelTraits::kPosition,
         [](wxWindow* w) { dynamic_cast<gw::SpinBox&>(*w).step(1); }, "Set CAN transmit signal byte position to 1",
         [](const CanTransmitSignal& s) { EXPECT_EQ(s.bytePosition(), 1); }},
        {"scalar", CanTransmitSignalsModelTraits::kScalar,
         [](wxWindow* w) { type(dynamic_cast<gw::TextEdit&>(*w), "0.5"); }, "Set CAN transmit signal multiplier to 0.5",
         [](const CanTransmitSignal& s) { EXPECT_EQ(s.multiplier(), 0.5); }},
        {"offset", CanTransmitSignalsModelTraits::kOffset,
         [](wxWindow* w) { type(dynamic_cast<gw::TextEdit&>(*w), "-40"); },
         "Set CAN transmit signal scale offset to -40", [](const CanTransmitSignal& s) { EXPECT_EQ(s.offset(), -40.0); }},
        {"units", CanTransmitSignalsModelTraits::kUnits,
         [](wxWindow* w) { dynamic_cast<qmr::UnitSelector&>(*w).changeUnits(zarn::units::UnitID(String(u"mph"))); },
         "Set CAN transmit signal units to mph",
         [](const CanTransmitSignal& s) { EXPECT_EQ(utf8(s.units().mainPart), "mph"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CanTransmitSignal row(msg.insertSignal(-1));
        setup->flushNodeNotifications();
        show({msg}, msg);
        const int last = signals.rowCount(ModelIndex::invalid()) - 1;
        // Inserting at -1 appends, and the model has to find the new signal in its last row;
        // otherwise the editor would open on another case's signal.
        ASSERT_EQ(signals.rowOf(row), last);
        wxWindow* editor = signalEditor(last, c.column);
        ASSERT_NE(editor, nullptr);
        c.edit(editor);
        EXPECT_EQ(steps(), 1u);
        EXPECT_EQ(lastStep(), c.step);
        c.check(row);
        EXPECT_FALSE(signals.traits().inUpdate);
        editor->Destroy();
    }
}

// The plain message in row 0 is the control: the same columns must be grey in row 1 and normal in
// row 0. Going through the model's own column count means a newly added column is checked too.
TEST_F(CanTransmitEditorsTest, PredefinedMessagesAreGreyAndUnchangeable)
{
    CanTransmitMsg plain = message();
    CanTransmitMsg fixed = message();
    fixed.setPredefined();
    fixed.setCanFd(true);
    show({plain, fixed}, CanTransmitMsg());
    zarn::FieldTraitsEditorParams params;
    for (int col = 0; col < messages.columnCount(ModelIndex::invalid()); ++col) {
        SCOPED_TRACE(col);
        EXPECT_FALSE(messageGrey(0, col));
        EXPECT_TRUE(messageGrey(1, col));
        const auto& column = messages.traits().columns[static_cast<size_t>(col)];
        // Columns without an editor function are skipped. The function is called directly with
        // just the cell index and no parent window, and has to refuse by returning null.
        if (column.editorFn) {
            CanTransmitMsg row = fixed;
            params.index = messages.index(1, col, ModelIndex::invalid());
            EXPECT_EQ(column.editorFn(row, params), nullptr);
        }
        // A column may be checkable by a fixed flag or through a function that works out its
        // flags, so both kinds are tried. The opposite of the current state is written, since
        // writing the same state would prove nothing; the model must refuse and read back the old
        // one.
        if (column.extraFlags.testFlag(zarn::ModelFlag::Checkable) || column.flagsFn) {
            const ModelIndex cell = messages.index(1, col, ModelIndex::invalid());
            const bool before = messages.value(cell, zarn::kCheckStateRole).toBool();
            EXPECT_FALSE(messages.setValue(cell, zarn::kCheckStateRole, Variant(!before)));
            EXPECT_EQ(messages.value(cell, zarn::kCheckStateRole).toBool(), before);
        }
    }
    // The refused changes must not leave empty steps in the history either.
    EXPECT_EQ(steps(), 0u);
}

// The type greys just the channel cell, column 0, while a predefined message greys all six. The
// records are changed after show(), so the model has to read them live.
TEST_F(CanTransmitEditorsTest, GreySignals)
{
    CanTransmitMsg msg = message();
    CanTransmitSignal row(msg.insertSignal(-1));
    show({msg}, msg);
    struct Case {
        uint16_t type;
        bool channelGrey;
    };
    // A special type's value does not come from its channel.
    for (const Case& c : std::vector<Case>{{11, false}, {35, false}, {22, false}, {12, true}, {46, true}, {18, true}}) {
        SCOPED_TRACE(c.type);
        row.setType(c.type);
        EXPECT_EQ(signalRole(0, 0, zarn::kTextColourRole), c.channelGrey);
        for (int col = 1; col < 6; ++col)
            EXPECT_FALSE(signalRole(0, col, zarn::kTextColourRole));
    }

    // A predefined message's signals are grey and open no editor.
    msg.setPredefined();
    // The signal itself was not touched: it counts as predefined because its message now is.
    EXPECT_TRUE(can::isPredefinedSignal(row));
    zarn::FieldTraitsEditorParams params;
    for (int col = 0; col < 6; ++col) {
        SCOPED_TRACE(col);
        EXPECT_TRUE(signalRole(0, col, zarn::kTextColourRole));
        CanTransmitSignal copy = row;
        params.index = signals.index(0, col, ModelIndex::invalid());
        ASSERT_TRUE(signals.traits().columns[static_cast<size_t>(col)].editorFn);
        EXPECT_EQ(signals.traits().columns[static_cast<size_t>(col)].editorFn(copy, params), nullptr);
    }
    // A signal that belongs to no message is accepted and counts as not predefined.
    EXPECT_FALSE(can::isPredefinedSignal(CanTransmitSignal()));
}

// Opening the identifier cell of a second row under the same parent returns the first window,
// bound anew, instead of a second one.
TEST_F(CanTransmitEditorsTest, TheIdentifierEditorIsKeptForItsParent)
{
    CanTransmitMsg a = message();
    CanTransmitMsg b = message();
    b.setCanId(0x200);
    show({a, b}, CanTransmitMsg());
    wxWindow* first = messageEditor(0, CanTransmitModelTraits::kId);
    ASSERT_NE(first, nullptr);
    wxWindow* again = messageEditor(1, CanTransmitModelTraits::kId);
    EXPECT_EQ(again, first);
    EXPECT_EQ(messages.traits().editors.size(), 1u);
    EXPECT_NE(messages.traits().reusableEditor(first), nullptr);
    // Bound to the second row alone now.
    type(dynamic_cast<gw::CanIdEdit&>(*again).edit(), "400");
    // Only the second message changes, from 0x200 to 400, and the first keeps its starting 0x100.
    // An editor still bound to both rows would alter the first as well.
    EXPECT_EQ(b.canId(), 400u);
    EXPECT_EQ(a.canId(), 0x100u);
    EXPECT_EQ(steps(), 1u);
}

// Saves one picture per theme showing a plain message, a CAN FD message with three signals and a
// grey predefined message.
TEST_F(CanTransmitEditorsTest, PicturesOfBothGrids)
{
    CanTransmitMsg plain = message();
    CanTransmitMsg fd = message(true);
    fd.setRate(3);
    // 16 is a real CAN FD length, so it is not rounded to another value.
    fd.setDlc(16);
    CanTransmitMsg fixed = message();
    fixed.setPredefined();
    signal("Engine Speed");
    setup->flushNodeNotifications();
    CanTransmitSignal speed(fd.insertSignal(-1));
    speed.setType(8);
    speed.setSourceChannel(zarn::GuardedPtr<Channel>(signals.traits().channels->findByName(String(u"Engine Speed"))));
    speed.setMultiplier(0.5);
    CanTransmitSignal hour(fd.insertSignal(0));
    hour.setType(12);
    // Types 12 and 46 have a grey channel cell, so the picture shows both looks beside the normal
    // signal. Byte 12 lies within the 16-byte frame but beyond the classic limit of 7.
    CanTransmitSignal past(fd.insertSignal(1));
    past.setType(46);
    past.setBytePosition(12);
    setup->flushNodeNotifications();
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // Set before the grids are built and held until after they are closed, so each pair lives
        // entirely within one theme.
        const zarn::test::ScopedTheme theme(dark);
        show({plain, fd, fixed}, fd);
        openGrids();
        gridFrame->Refresh();
        gridFrame->Update();
        // Showing a window does not mean it has been painted, so the test waits for the grid and
        // the header text before taking the picture. If a wait fails, the test ends here and
        // TearDown closes the grids.
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*grids[1]->grid()); }));
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::showsText(*grids[0]->header()); }));
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(*gridFrame, dark ? "CanTransmitGrids-dark" : "CanTransmitGrids-light"));
        closeGrids();
    }
}

} // namespace transmiteditorstest
