// The receive grids over a real document with its channel layer and undo
// history: the column sets of both port modes and of the OBD-II grid, the
// kept column widths, the cells of protected and predefined signals, the
// editors' ranges, each edit one labelled step, the alias tint and tips, the
// row refresh, and pictures of the grid in both themes.

#include "SetupFileBuilder.h"

#include <can/records/CanSetupSignal.h>
#include <can/records/CanSignalAliasMap.h>
#include <can/view/CanMultiplexSpinBox.h>
#include <can/view/CanSignalAliases.h>
#include <can/view/CanSignalsModel.h>
#include <can/view/ObdiiSignalsModel.h>

#include "ProgramIcons.h"

#include <channels/filters/ChannelFilterListPicker.h>
#include <channels/model/ChannelPartsFactory.h>
#include <channels/pages/ChannelScalingPicker.h>
#include <setup/channels/InputModifierChain.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include <qmr/units/UnitSelector.h>

#include <opalite5/Identifiers.h>

#include <wx/frame.h>
#include <wx/sizer.h>

#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/VariantWx.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/DefaultColumnWidths.h"
#include "zarn/gui/wx/grid/GenericModelEditor.h"
#include "zarn/gui/wx/grid/HeaderView.h"
#include "zarn/gui/wx/grid/ModelTraitsRenderer.h"
#include "zarn/gui/wx/grid/TaggedGridColumnWidths.h"
#include "zarn/gui/wx/grid/AbstractBitmapGridCellRenderer.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/gui/wx/values/CanIdEdit.h"
#include "zarn/gui/wx/values/DataBoundComboBox.h"
#include "zarn/gui/wx/text/IntEdit.h"
#include "zarn/gui/wx/values/SpinBox.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

// Named: the unity build puts this file beside others with helpers of their own.
namespace signalsmodeltest {

namespace gw = zarn::gui::wx;
using can::CanMultiplexor;
using can::CanSetupSignal;
using can::CanSignalsModel;
using can::CanSignalsModelTraitsBase;
using zarn::ModelIndex;
using zarn::String;
using zarn::Variant;

// Turns the program's UTF-16 text into UTF-8, so that cells, headers and step labels can be
// compared with plain literals and a failed expectation prints readable text.
std::string utf8(const String& text)
{
    return zarn::toUtf8(std::u16string_view(text));
}

// The receive page's answers, over the alias map it keeps.
class MapAliases : public can::CanSignalAliases {
public:
    // Both answers come straight from the map, which knows the signals it was last rebuilt from. A
    // test that expects tints or tips calls map.rebuild before it looks at the cells.
    bool hasAliases(const CanSetupSignal& signal) override { return map.hasAliases(signal); }
    String aliasesText(const CanSetupSignal& signal) override { return map.aliasesText(signal); }
    // Counts the call and leaves the map as it is. The edit test reads the count to see that a
    // multiplex edit reports a changed message layout once and that its other edits do not report
    // one.
    void invalidateMessageLayout() override { ++invalidated; }

    can::CanSignalAliasMap map;
    int invalidated = 0;
};

// A test calls openSetup first, because signal() works on the document, then makes its signals and
// hands them to show(). Cells can be read from the model alone. Editors need a window: either the
// grid of openGrid, or a bare frame put into the frame member, which closeGrid destroys as well.
class CanSignalsModelTest : public zarn::test::WxAppTest<::testing::Test> {
public:
    static void SetUpTestSuite()
    {
        // This static function hides the one of the base class, so the base has to be called by
        // name. Without the call the wx application would not be set up for the suite.
        WxAppTest::SetUpTestSuite();
        channeltest::useProgramIcons();
    }
    // The factory is installed by address and belongs to the fixture. TearDown therefore installs
    // nullptr again before the fixture object goes.
    void SetUp() override { setupparts::SetupPartsFactory::install(&factory); }
    // Takes things down from the user to the used: first the grid that shows the model, then the
    // model's rows, then the document those rows refer to, and last the parts factory. The setup
    // is checked because some tests never open one, such as the one on port modes.
    void TearDown() override
    {
        closeGrid();
        model.setSignals({});
        if (setup)
            setup->setUndoHandler(nullptr);
        setup.reset();
        setupparts::SetupPartsFactory::install(nullptr);
    }

    // A setup on disk with two CAN ports and a function table to convert with.
    void openSetup()
    {
        const String file = dir.at("columns.vx24.zvs");
        {
            // The inner block ends the builder and its session before SetupModel opens the same
            // path. The gtest ASSERT macros leave the enclosing function with a plain return,
            // which is why this helper returns void.
            setuptest::FileBuilder f;
            f.append(f.session.root(), EQUIP_QL97, nullptr);
            f.append(f.session.root(), EQUIP_QL97, nullptr);
            // This is the table that the conversion test later fetches as item 0 of TID_TABLE and
            // sets as a channel's sensor.
            f.append(f.setupItem, TID_TABLE, "Table");
            ASSERT_EQ(f.session.saveToFile(file), 0u);
        }
        setup = SetupModel::create(file);
        ASSERT_TRUE(setup);
        // From here on the document's undoable steps land in the fixture's history. The tests
        // count them by its position and read their labels with lastStep.
        setup->setUndoHandler(&history);
    }
    // A signal of port 0 with a live channel, named as asked.
    CanSetupSignal signal(const char* name)
    {
        // The tests lean on what a new signal starts with: identifier 0x400, unsigned, Motorola,
        // not multiplexed and without an initial value. One step up is expected to give start bit
        // 9 and one step down length 15, so it starts at bit 8 with 16 bits. Two new signals thus
        // share one message until a test moves one of them.
        CanSetupSignal made = CanSetupSignal::create(*setup, CanSetupSignal(), 0);
        made.setName(String(name));
        setup->flushNodeNotifications();
        return made;
    }
    // The mode comes first, as it decides the columns. The history is cleared last, so the steps
    // that created and prepared the signals do not count in the test. Mode 1 gives the 14 classic
    // columns, mode 2 adds the FD column.
    void show(const std::vector<CanSetupSignal>& signals, uint16_t mode = 1)
    {
        model.setPortMode(mode);
        model.setSignals(signals);
        history.clear();
    }
    // The grid over the model, as the receive page shows it.
    gw::AbstractModelGrid& openGrid(wxSize size = wxSize(900, 260))
    {
        // Closing first makes a second call replace the frame and editor of the first instead of
        // leaving them open beside the new ones.
        closeGrid();
        frame = new wxFrame(nullptr, wxID_ANY, "signals", wxPoint(40, 40), wxDefaultSize);
        editor = std::make_unique<gw::GenericModelEditor>();
        wxBoxSizer* inner = editor->createGrid(frame, gw::GenericModelEditor::kColumnHeader |
                                                          gw::GenericModelEditor::kResizableColumns);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(inner, 1, wxEXPAND);
        frame->SetSizer(sizer);
        renderer = model.createRenderer<CanSignalsModel>();
        editor->setCellRenderer(renderer);
        // The fixture's model serves both as the data and as the maker of the cell editors, so it
        // has to outlive the grid's use of it. closeGrid takes the model away again.
        editor->setEditorFactory(&model);
        editor->setModel(&model);
        // The default widths are set after setModel, because the grid has its columns from the
        // model by then.
        model.traits().setDefaultColumnWidths(*editor->grid());
        frame->SetClientSize(frame->FromDIP(size));
        frame->Show();
        frame->Layout();
        zarn::test::drainEvents();
        return *editor->grid();
    }
    void closeGrid()
    {
        // Model and renderer are taken from the editor while its windows still exist. The editor
        // is checked apart from the frame, since several tests make a bare frame without a grid.
        if (editor) {
            editor->setModel(nullptr);
            editor->setCellRenderer({});
        }
        if (frame)
            frame->Destroy();
        frame = nullptr;
        // wx does not delete a frame inside Destroy but later, from the event loop. Draining the
        // events here lets the windows go before the editor and renderer they used are released.
        zarn::test::drainEvents();
        editor.reset();
        renderer = {};
    }

    // The model's column of an id, -1 when the set has none.
    template <class M>
    static int column(const M& m, int id)
    {
        // Column ids are not positions, and positions shift with the port mode. The FD column has
        // id 16: in mode 2 this finds it at position 2, in mode 1 it runs through all 14 columns
        // and returns -1.
        for (int c = 0; c < m.columnCount(ModelIndex::invalid()); ++c)
            if (m.traits().columns[static_cast<size_t>(c)].columnId == id)
                return c;
        return -1;
    }
    // Reads one cell by column id. The id must be in the current column set, or the index is built
    // with column -1.
    std::string cell(int row, int id, int role = zarn::kDisplayRole) const
    {
        return utf8(model.text(ModelIndex(row, column(model, id)), role));
    }
    Variant value(int row, int id, int role) const { return model.value(ModelIndex(row, column(model, id)), role); }
    wxWindow* editorOf(int row, int id)
    {
        // The frame is the editor's parent, so a test creates one before it calls this. The result
        // is null where the model refuses to edit the cell, which the tests on protected signals
        // check for.
        const ModelIndex at(row, column(model, id));
        wxWindow* made = model.createEditor(frame, model, at, Variant(), nullptr);
        return made;
    }
    std::string lastStep() const
    {
        // The position counts the steps done, so the last one stands one below it: at position 3
        // this reads entry 2. At position 0 it returns an empty string, as 0 - 1 cast to size_t
        // would be a huge index.
        return history.position() > 0
                   ? utf8(history.entryCommand(static_cast<size_t>(history.position()) - 1)->text())
                   : std::string();
    }
    static Variant grey() { return gw::toVariant(gw::systemColour(gw::SystemColour::GreyText)); }
    static void type(gw::TextEdit& edit, const char* text)
    {
        // Replaces the whole text and then commits it. TransferDataFromWindow stands for leaving
        // the field, so a test needs no keyboard focus to finish an edit.
        edit.Remove(0, edit.GetLastPosition());
        edit.WriteText(wxString::FromUTF8(text));
        edit.TransferDataFromWindow();
    }
    // A cell's spin box writes when its edit ends: one step, then Enter.
    static void stepThenEnter(wxWindow& editor, int direction)
    {
        // The cast is to a reference, so a cell with another kind of editor throws std::bad_cast
        // and fails the test instead of going on with a null pointer.
        auto& box = dynamic_cast<gw::SpinBox&>(editor);
        box.step(direction);
        // The Enter event is built by hand and given straight to the handler of the inner edit,
        // with that edit as its source. No real key press is involved, so the result does not
        // depend on which window has the focus.
        wxCommandEvent enter(wxEVT_TEXT_ENTER, box.edit()->GetId());
        enter.SetEventObject(box.edit());
        box.edit()->GetEventHandler()->ProcessEvent(enter);
    }

    channels::ChannelPartsFactory factory;
    // Members are destroyed in reverse order, so the history, declared before the document,
    // outlives it. The document reports its steps to this object until TearDown clears the
    // handler.
    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> setup;
    zarn::test::TempDir dir{"can-columns"};
    CanSignalsModel model;
    wxFrame* frame = nullptr;
    std::unique_ptr<gw::GenericModelEditor> editor;
    gw::GridCellRendererPtr renderer;
};

// Collects the header texts from left to right, so one comparison checks the wording, the number
// and the order of the columns.
std::vector<std::string> headers(const zarn::Model& m)
{
    std::vector<std::string> texts;
    for (int c = 0; c < m.columnCount(ModelIndex::invalid()); ++c)
        texts.push_back(utf8(m.columnHeaderText(c, ModelIndex::invalid())));
    return texts;
}

// --- the column sets ---

TEST_F(CanSignalsModelTest, EachPortModeHasItsColumnsWithFdThird)
{
    EXPECT_EQ(model.columnCount(ModelIndex::invalid()), 0) << "no columns before the first mode";
    std::vector<std::string> changes;
    // The three handlers write into one list, which records the order of the notices as well as
    // their ranges. Columns have to be reported removed before the new ones are inserted, and the
    // reset comes after both.
    model.columnsRemoved.connect([&](const ModelIndex&, int first, int last) {
        changes.push_back("removed " + std::to_string(first) + "-" + std::to_string(last));
    });
    model.columnsInserted.connect([&](const ModelIndex&, int first, int last) {
        changes.push_back("inserted " + std::to_string(first) + "-" + std::to_string(last));
    });
    model.reset.connect([&] { changes.push_back("reset"); });

    const std::vector<std::string> classic{"Signal", "ID",         "Start Bit", "Length",     "Value Type",
                                           "Byte Order", "Multiplex", "Conversion", "Scalar", "Offset",
                                           "Reciprocal", "Base Units", "Initial Value", "Filter / Timeout"};
    std::vector<std::string> fd = classic;
    // The FD set is the classic one with a single column put in at position 2, right after Signal
    // and ID. Columns from Start Bit on move one place to the right.
    fd.insert(fd.begin() + 2, "FD");

    struct Case {
        uint16_t mode;
        bool changed;
        std::vector<std::string> headers;
        std::vector<std::string> changes;
    };
    // The rows run in order on one model, so each starts from the columns the row before it left.
    // The first has nothing to remove and inserts 0-13. Going to FD removes those 14 and inserts
    // 0-14. Repeating a mode, or giving the unsupported 7, returns false, sends no notice and
    // keeps whichever columns stand.
    const std::vector<Case> cases{
        {1, true, classic, {"inserted 0-13", "reset"}},
        {1, false, classic, {}},
        {2, true, fd, {"removed 0-13", "inserted 0-14", "reset"}},
        {7, false, fd, {}},
        {2, false, fd, {}},
        {1, true, classic, {"removed 0-14", "inserted 0-13", "reset"}},
        {7, false, classic, {}},
    };
    for (const Case& c : cases) {
        changes.clear();
        EXPECT_EQ(model.setPortKind(c.mode), c.changed) << c.mode;
        EXPECT_EQ(headers(model), c.headers) << c.mode;
        EXPECT_EQ(changes, c.changes) << c.mode;
    }
    // The last call above passed 7, yet the mode is still 1: a refused mode is not stored.
    EXPECT_EQ(model.portMode(), 1);

    // Ids and help keys, as the column header answers them.
    model.setPortMode(2);
    // The left number is the column's id, which the header answers under the alignment role. The
    // help key is asked for with row -1, which stands for the header. The ids run out of step with
    // the positions, as with 16 in third place, so code that keeps anything per column has to use
    // the id.
    const std::vector<std::pair<int, const char*>> expected{
        {0, "CanSignalsModel/Signal"},      {1, "CanSignalsModel/ID"},          {16, "CanSignalsModel/CanFD"},
        {2, "CanSignalsModel/StartBit"},    {3, "CanSignalsModel/Length"},      {4, "CanSignalsModel/ValueType"},
        {5, "CanSignalsModel/ByteOrder"},   {6, "CanSignalsModel/Multiplex"},   {17, "CanSignalsModel/Conversion"},
        {8, "CanSignalsModel/Scalar"},      {9, "CanSignalsModel/Offset"},      {10, "CanSignalsModel/Reciprocal"},
        {11, "CanSignalsModel/BaseUnits"},  {14, "CanSignalsModel/InitialValue"}, {15, "CanSignalsModel/Filter"},
    };
    ASSERT_EQ(model.columnCount(ModelIndex::invalid()), static_cast<int>(expected.size()));
    for (int c = 0; c < static_cast<int>(expected.size()); ++c) {
        EXPECT_EQ(model.columnHeaderValue(ModelIndex(0, c), zarn::kAlignmentRole).toInt(), expected[c].first);
        EXPECT_EQ(utf8(model.value(ModelIndex(-1, c), zarn::kKeyRole).toString()), expected[c].second);
    }
}

TEST_F(CanSignalsModelTest, TheObdiiGridHasItsTwoColumns)
{
    // This grid has a model of its own beside the fixture's. Its ids 12 and 13 do not occur among
    // the receive grid's columns checked above, while its help keys carry the same CanSignalsModel
    // prefix.
    can::ObdiiSignalsModel obdii;
    EXPECT_EQ(headers(obdii), (std::vector<std::string>{"OBDII Signal", "Request Rate"}));
    EXPECT_EQ(obdii.columnHeaderValue(ModelIndex(0, 0), zarn::kAlignmentRole).toInt(), 12);
    EXPECT_EQ(obdii.columnHeaderValue(ModelIndex(0, 1), zarn::kAlignmentRole).toInt(), 13);
    EXPECT_EQ(utf8(obdii.value(ModelIndex(-1, 1), zarn::kKeyRole).toString()), "CanSignalsModel/OBDIIRequestRate");

    openSetup();
    CanSetupSignal rpm = signal("Rpm");
    obdii.setSignals({rpm});
    // The value is written directly into the signal's source item, so that 9, which is none of the
    // four rates, can be tried too. Such a value gives an empty cell and is not shown as one of
    // the known rates.
    const struct {
        uint8_t rate;
        const char* text;
    } rates[] = {{0, "Fast"}, {1, "Medium"}, {2, "Slow"}, {3, "Very Slow"}, {9, ""}};
    for (const auto& r : rates) {
        rpm.sourceItem()->setValueT<uint8_t>(VID_REL_RATE, r.rate);
        EXPECT_EQ(utf8(obdii.text(ModelIndex(0, 1), zarn::kDisplayRole)), r.text);
    }
    EXPECT_EQ(utf8(obdii.text(ModelIndex(0, 0), zarn::kDisplayRole)), "Rpm");

    // The rate is chosen from the four in order; the choice is written.
    rpm.sourceItem()->setValueT<uint8_t>(VID_REL_RATE, 2);
    // The editors made below are children of this frame, and closeGrid destroys it in TearDown
    // though no grid was opened.
    frame = new wxFrame(nullptr, wxID_ANY, "obdii");
    auto* box = dynamic_cast<gw::DataBoundComboBox<uint8_t>*>(
        obdii.createEditor(frame, obdii, ModelIndex(0, 1), Variant(), nullptr));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(box->valueAt(i), i);
    EXPECT_EQ(box->value(), std::optional<uint8_t>(2));
    history.clear();
    // The rate stood at 2, so picking entry 0 is a real change and gives one step. The selection
    // is written at once, without a separate commit.
    box->setSelection(0);
    EXPECT_EQ(rpm.requestRate(), 0);
    // The rate has no label of its own: the document's step names the value.
    EXPECT_EQ(history.position(), 1);

    // The name is edited as the receive grid's.
    history.clear();
    auto* name = dynamic_cast<gw::TextEdit*>(obdii.createEditor(frame, obdii, ModelIndex(0, 0), Variant(), nullptr));
    ASSERT_NE(name, nullptr);
    type(*name, "Engine Rpm");
    EXPECT_EQ(utf8(rpm.name()), "Engine Rpm");
    EXPECT_EQ(history.position(), 1);
    EXPECT_EQ(lastStep(), "Rename channel 'Rpm' to 'Engine Rpm'");
    // TearDown empties the fixture's model alone, so the rows of this local one are dropped here,
    // while the document is still open.
    obdii.setSignals({});
}

TEST_F(CanSignalsModelTest, ColumnWidthsStayWithTheirColumnsAcrossPortModes)
{
    openSetup();
    show({signal("Rpm")}, 1);
    gw::AbstractModelGrid& grid = openGrid();
    ASSERT_EQ(grid.columnAxis().count(), 14);
    // ID stays at position 1 in both modes, while Filter moves from 13 to 14 when FD comes in.
    // Widths kept by position would give the 77 to Initial Value in mode 2, which is what the loop
    // below rules out.
    grid.setColWidth(column(model, CanSignalsModelTraitsBase::kId), 151);
    grid.setColWidth(column(model, CanSignalsModelTraitsBase::kFilter), 77);
    // This column is not resized. Its default width is noted so the loop can check that restoring
    // the layout leaves it alone, though it moves from position 6 to 7.
    const float multiplex = grid.columnAxis().itemSize(column(model, CanSignalsModelTraitsBase::kMultiplex));

    // The receive page keeps the grid's layout by the columns' tags.
    const String layout = zarn::TaggedGridColumnWidths::settingsText(grid);
    ASSERT_FALSE(layout.empty());
    // The grid opened in mode 1, so 2, 1, 2 changes the column set on each pass and covers both
    // directions.
    for (const uint16_t mode : {uint16_t{2}, uint16_t{1}, uint16_t{2}}) {
        // The order matters: a new mode replaces the columns, the defaults then give each a width,
        // and the saved layout goes over them last. Setting the defaults after the layout would
        // overwrite the 151 and the 77.
        model.setPortMode(mode);
        model.traits().setDefaultColumnWidths(grid);
        zarn::TaggedGridColumnWidths::applySettingsText(grid, layout);
        ASSERT_EQ(grid.columnAxis().count(), mode == 2 ? 15 : 14);
        EXPECT_EQ(grid.columnAxis().itemSize(column(model, CanSignalsModelTraitsBase::kId)), 151) << mode;
        EXPECT_EQ(grid.columnAxis().itemSize(column(model, CanSignalsModelTraitsBase::kFilter)), 77) << mode;
        EXPECT_EQ(grid.columnAxis().itemSize(column(model, CanSignalsModelTraitsBase::kMultiplex)), multiplex) << mode;
    }
    EXPECT_EQ(column(model, CanSignalsModelTraitsBase::kFD), 2);
}

// --- cells ---

TEST_F(CanSignalsModelTest, CellTextsAndTips)
{
    openSetup();
    using T = CanSignalsModelTraitsBase;
    // A case changes a fresh signal with edit, or leaves it as created when edit is null, and
    // names the column, role and exact text expected. The identifier 0x123 reads 291 in decimal.
    // In the multiplex tips the index 7 is written 0x07 and 300 is written 0x012C, that is 1 * 256
    // + 44.
    struct Case {
        const char* what;
        std::function<void(CanSetupSignal&)> edit;
        int id;
        int role;
        const char* text;
    };
    const int tip = zarn::kToolTipRole;
    const std::vector<Case> cases{
        {"decimal identifier", [](CanSetupSignal& s) { s.setCanId(0x123); }, T::kId, zarn::kDisplayRole, "291"},
        {"start bit", [](CanSetupSignal& s) { s.setBitOffset(12); }, T::kStartBit, zarn::kDisplayRole, "12"},
        {"length", [](CanSetupSignal& s) { s.setBitLength(12); }, T::kLength, zarn::kDisplayRole, "12"},
        {"unsigned", nullptr, T::kDataType, zarn::kDisplayRole, "Unsigned Integer"},
        {"signed", [](CanSetupSignal& s) { s.setDataType(0); }, T::kDataType, zarn::kDisplayRole, "Signed Integer"},
        {"double", [](CanSetupSignal& s) { s.setDataType(3); }, T::kDataType, zarn::kDisplayRole, "IEEE Double"},
        {"a value type of another tool",
         [](CanSetupSignal& s) { s.sourceItem()->setValueT<uint8_t>(VID_CAN_DBC_DATA_TYPE, 7); }, T::kDataType,
         zarn::kDisplayRole, ""},
        {"Motorola", nullptr, T::kEndian, zarn::kDisplayRole, "BE/Motorola"},
        {"Intel", [](CanSetupSignal& s) { s.setByteOrder(zarn::CanEndian::Intel); }, T::kEndian, zarn::kDisplayRole,
         "LE/Intel"},
        {"not multiplexed", nullptr, T::kMultiplex, zarn::kDisplayRole, "Off"},
        {"not multiplexed, tip", nullptr, T::kMultiplex, tip, "Not Multiplexed"},
        {"multiplexor", [](CanSetupSignal& s) { s.setMultiplexMode(1, 0); }, T::kMultiplex, zarn::kDisplayRole,
         "Multiplexor"},
        {"multiplexor, tip", [](CanSetupSignal& s) { s.setMultiplexMode(1, 0); }, T::kMultiplex, tip,
         "This signal is the multiplexor for this CAN frame"},
        {"index 300", [](CanSetupSignal& s) { s.setMultiplexMode(2, 300); }, T::kMultiplex, zarn::kDisplayRole,
         "m=300"},
        {"index 300, tip", [](CanSetupSignal& s) { s.setMultiplexMode(2, 300); }, T::kMultiplex, tip,
         "Multiplex Index: 300 (0x012C)"},
        {"index 7, tip", [](CanSetupSignal& s) { s.setMultiplexMode(2, 7); }, T::kMultiplex, tip,
         "Multiplex Index: 7 (0x07)"},
        {"scalar", [](CanSetupSignal& s) { s.setMultiplier(0.5); }, T::kScalar, zarn::kDisplayRole, "0.5"},
        {"offset", [](CanSetupSignal& s) { s.setOffset(-40); }, T::kOffset, zarn::kDisplayRole, "-40"},
        {"no initial value", nullptr, T::kInitialValue, zarn::kDisplayRole, "-"},
        {"initial value", [](CanSetupSignal& s) { s.setInitialValue(2.5); }, T::kInitialValue, zarn::kDisplayRole,
         "2.5"},
        {"units", [](CanSetupSignal& s) { s.setUnits(zarn::units::UnitID(String(u"pressure:kPa"))); }, T::kUnits,
         zarn::kDisplayRole, "kPa"},
        {"no filter", nullptr, T::kFilter, zarn::kDisplayRole, ""},
        {"two filters",
         [this](CanSetupSignal& s) {
             // The chain is changed inside a SetupUndoStep, as the table reference is in the
             // conversion test. Two modifiers are added, even if of the same kind, so the cell
             // gives the collective text instead of describing one filter.
             InputModifierChain chain(s.channelItem(), ChannelRid::Source);
             SetupUndoStep::run(*setup, String(u"filters"), [&](SetupUndoScope&) {
                 chain.addModifier(12);
                 chain.addModifier(12);
             });
         },
         T::kFilter, zarn::kDisplayRole, "Multiple Filters"},
        {"the name's tip without a comment", nullptr, T::kName, tip, "Rpm"},
        {"the name's tip is the comment", [](CanSetupSignal& s) { s.setComment(String(u"Engine speed")); }, T::kName,
         tip, "Engine speed"},
        {"the identifier's tip without aliases", nullptr, T::kId, tip, ""},
        {"the FD box has no text", nullptr, T::kFD, zarn::kDisplayRole, ""},
    };
    for (const Case& c : cases) {
        // Each case gets its own signal and erases it afterwards, so one case's edit cannot show
        // up in the next. Mode 2 is used because the last case asks for the FD column.
        CanSetupSignal rpm = signal("Rpm");
        if (c.edit)
            c.edit(rpm);
        show({rpm}, 2);
        EXPECT_EQ(cell(0, c.id, c.role), c.text) << c.what;
        rpm.erase();
        setup->flushNodeNotifications();
    }

    // The display flags follow the receive page's choice.
    CanSetupSignal rpm = signal("Rpm");
    rpm.setCanId(0x123);
    show({rpm});
    model.setCanIdFlags(0);
    EXPECT_EQ(cell(0, T::kId), utf8(zarn::formatCanId(0x123, uint8_t{0})));
    // The comparison above would also hold if the flags were ignored and both texts were decimal.
    // This line shows that clearing them did change the text from 291.
    EXPECT_NE(cell(0, T::kId), "291");
    // The conversion is the channel's.
    EXPECT_EQ(cell(0, T::kScaling),
              utf8(channels::ChannelScalingPicker::conversionText(zarn::GuardedPtr<Channel>(rpm.channel()))));
    // As above, guards against a match without meaning: the signal has a conversion of its own and
    // the cell names it.
    EXPECT_NE(cell(0, T::kScaling), "None");
    EXPECT_EQ(cell(0, T::kName), "Rpm");
}

TEST_F(CanSignalsModelTest, TheNameShowsWhetherTheSignalHasAComment)
{
    openSetup();
    CanSetupSignal plain = signal("Plain");
    CanSetupSignal told = signal("Told");
    told.setComment(String(u"a note"));
    show({plain, told});
    const ModelIndex plainName(0, 0);
    // The name is the first column in both port modes, so column 0 is used directly. The icon is
    // the visible sign of a comment, whose text is in the tip.
    EXPECT_EQ(gw::iconFromVariant(model.value(plainName, zarn::kIconRole)).name(), String(u"can-signal.png"));
    EXPECT_EQ(gw::iconFromVariant(model.value(ModelIndex(1, 0), zarn::kIconRole)).name(),
              String(u"can-signal-info.png"));
}

TEST_F(CanSignalsModelTest, AProtectedSignalHidesItsLayout)
{
    openSetup();
    CanSetupSignal hidden = signal("Hidden");
    // A value under the protected length id is what makes the signal count as protected. It goes
    // straight into the source item, and the next line makes sure that it took effect before the
    // cells are checked.
    hidden.sourceItem()->setValueT<uint8_t>(VID_PROTECTED_CAN_DBC_LENGTH, 8);
    ASSERT_TRUE(hidden.isProtected());
    show({hidden}, 2);
    frame = new wxFrame(nullptr, wxID_ANY, "protected");
    using T = CanSignalsModelTraitsBase;
    // These columns would give away where and how the value lies in the frame. Each shows a dash
    // in place of its value and offers no editor, so the value cannot be read through an editor
    // either.
    for (const int id : {T::kId, T::kStartBit, T::kLength, T::kDataType, T::kEndian, T::kMultiplex, T::kScaling}) {
        EXPECT_EQ(cell(0, id), "-") << id;
        EXPECT_EQ(editorOf(0, id), nullptr) << id;
    }
    EXPECT_EQ(cell(0, T::kMultiplex, zarn::kToolTipRole), "-");
    // Its name, scaling, units, initial value and filters stay editable.
    for (const int id : {T::kName, T::kScalar, T::kOffset, T::kUnits, T::kInitialValue, T::kFilter}) {
        wxWindow* made = editorOf(0, id);
        // EXPECT lets the loop go on after a null editor, so the pointer is checked again before
        // use. No grid manages these editors, so the test destroys each one itself.
        EXPECT_NE(made, nullptr) << id;
        if (made)
            made->Destroy();
    }
    EXPECT_EQ(cell(0, T::kName), "Hidden");
}

TEST_F(CanSignalsModelTest, APredefinedSignalIsGreyAndReadOnly)
{
    openSetup();
    CanSetupSignal fixed = signal("Fixed");
    // Marked before show() clears the history, so the checks on the history below see nothing of
    // it.
    fixed.markPredefined();
    CanSetupSignal own = signal("Own");
    show({fixed, own}, 2);
    frame = new wxFrame(nullptr, wxID_ANY, "predefined");
    for (int c = 0; c < model.columnCount(ModelIndex::invalid()); ++c) {
        const int id = model.traits().columns[static_cast<size_t>(c)].columnId;
        // The rule covers all 15 columns of the FD set. The second, ordinary signal is checked
        // alongside, so that a grey given to a whole column would be noticed.
        EXPECT_EQ(model.value(ModelIndex(0, c), zarn::kTextColourRole), grey()) << id;
        EXPECT_TRUE(model.value(ModelIndex(1, c), zarn::kTextColourRole).isEmpty()) << id;
        EXPECT_EQ(model.createEditor(frame, model, ModelIndex(0, c), Variant(), nullptr), nullptr) << id;
    }
    // Its check boxes refuse; another signal's take the click.
    const int historyBefore = history.position();
    for (const int id : {CanSignalsModelTraitsBase::kFD, CanSignalsModelTraitsBase::kReciprocal}) {
        const ModelIndex box(0, column(model, id));
        // The cell stays checkable although the click is refused, so the refusal has to come from
        // setValue. It returns false, leaves the state at 0 and adds no step to the history.
        EXPECT_TRUE(model.flags(box).testFlag(zarn::ModelFlag::Checkable));
        EXPECT_FALSE(model.setValue(box, zarn::kCheckStateRole, Variant(true))) << id;
        EXPECT_EQ(model.value(box, zarn::kCheckStateRole).toInt(), 0) << id;
    }
    EXPECT_FALSE(fixed.isCanFd());
    EXPECT_FALSE(fixed.readItemReciprocal());
    EXPECT_EQ(history.position(), historyBefore);
    // The same click on the other row succeeds, which shows that the refusal depends on the signal
    // and not on the column.
    EXPECT_TRUE(model.setValue(ModelIndex(1, column(model, CanSignalsModelTraitsBase::kReciprocal)),
                               zarn::kCheckStateRole, Variant(true)));
    EXPECT_TRUE(own.readItemReciprocal());
}

TEST_F(CanSignalsModelTest, ScalingOfAnotherConversionIsGreyButEditable)
{
    openSetup();
    CanSetupSignal tabled = signal("Tabled");
    const zarn::RCPtr<SetupItem> table = setup->rootItem()->item(TID_TABLE, 0);
    ASSERT_TRUE(table);
    // Referring the channel's sensor to the table replaces its scalar conversion. The signal keeps
    // its scalar, offset and reciprocal, but the channel is no longer a scalar sensor, as the next
    // assertion confirms.
    SetupUndoStep::run(*setup, String(u"table"), [&](SetupUndoScope&) {
        tabled.channelItem()->setReference(ChannelRid::Sensor, VID_NAME, table);
    });
    ASSERT_FALSE(tabled.channel()->isScalarSensor());
    CanSetupSignal scaled = signal("Scaled");
    show({tabled, scaled});
    frame = new wxFrame(nullptr, wxID_ANY, "conversion");
    using T = CanSignalsModelTraitsBase;
    for (int c = 0; c < model.columnCount(ModelIndex::invalid()); ++c) {
        const int id = model.traits().columns[static_cast<size_t>(c)].columnId;
        // Grey marks just the three columns of the scalar conversion, and just for the signal with
        // the table. For a predefined signal grey goes with no editor at all, whereas here the
        // Scalar cell still opens one.
        const bool scaling = id == T::kScalar || id == T::kOffset || id == T::kReciprocal;
        EXPECT_EQ(model.value(ModelIndex(0, c), zarn::kTextColourRole).isEmpty(), !scaling) << id;
        EXPECT_TRUE(model.value(ModelIndex(1, c), zarn::kTextColourRole).isEmpty()) << id;
    }
    wxWindow* scalar = editorOf(0, T::kScalar);
    EXPECT_NE(dynamic_cast<gw::DoubleEdit*>(scalar), nullptr);
    if (scalar)
        scalar->Destroy();
}

// --- editors ---

TEST_F(CanSignalsModelTest, EditorsKeepToTheirRanges)
{
    openSetup();
    CanSetupSignal classic = signal("Classic");
    CanSetupSignal fd = signal("Fd");
    fd.setCanFdMode(true);
    // Gives the FD signal a message of its own. New signals start with the same identifier, and
    // ticking FD in the grid applies to the whole message, so the classic signal should not share
    // it.
    fd.setCanId(0x401);
    show({classic, fd}, 2);
    frame = new wxFrame(nullptr, wxID_ANY, "ranges");
    using T = CanSignalsModelTraitsBase;
    struct Case {
        int row;
        int id;
        int minimum;
        int maximum;
    };
    // A classic frame holds 8 bytes, so its start bits run from 0 to 63. A CAN FD frame holds up
    // to 64 bytes, which is 512 bits, hence 511. The length stays within 1 to 64 bits for both
    // kinds.
    for (const Case c : {Case{0, T::kStartBit, 0, 63}, Case{1, T::kStartBit, 0, 511}, Case{0, T::kLength, 1, 64},
                         Case{1, T::kLength, 1, 64}}) {
        auto* box = dynamic_cast<gw::SpinBox*>(editorOf(c.row, c.id));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->minimum(), c.minimum);
        EXPECT_EQ(box->maximum(), c.maximum);
        // Values beyond the range are held at its ends, not refused: 63 + 100 becomes 63, and for
        // the length 1 - 100 becomes 1.
        box->setValue(c.maximum + 100);
        EXPECT_EQ(box->value(), c.maximum);
        box->setValue(c.minimum - 100);
        EXPECT_EQ(box->value(), c.minimum);
    }
    // The loop left each box at its minimum, and setValue has written that through to the signal:
    // start bit 0 and length 1.
    EXPECT_EQ(fd.bitOffset(), 0);
    EXPECT_EQ(fd.bitLength(), 1);
    auto* box = dynamic_cast<gw::SpinBox*>(editorOf(1, T::kStartBit));
    box->setValue(511);
    EXPECT_EQ(fd.bitOffset(), 511);

    // The value types, Unsigned Integer first, and the byte orders.
    auto* types = dynamic_cast<gw::DataBoundComboBox<uint8_t>*>(editorOf(0, T::kDataType));
    ASSERT_NE(types, nullptr);
    std::vector<std::pair<std::string, int>> entries;
    for (int i = 0; i < types->count(); ++i)
        entries.emplace_back(utf8(types->itemText(i)), types->valueAt(i));
    // The place in the list is not the stored value: the first entry, Unsigned Integer, stores 1
    // and the second, Signed Integer, stores 0. Code that treats the selected index as the data
    // type would swap these two.
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, int>>{
                           {"Unsigned Integer", 1}, {"Signed Integer", 0}, {"IEEE Float", 2}, {"IEEE Double", 3}}));
    EXPECT_EQ(types->value(), std::optional<uint8_t>(1));
    auto* orders = dynamic_cast<gw::DataBoundComboBox<zarn::CanEndian>*>(editorOf(0, T::kEndian));
    ASSERT_NE(orders, nullptr);
    ASSERT_EQ(orders->count(), 2);
    EXPECT_EQ(utf8(orders->itemText(0)), "BE/Motorola");
    EXPECT_EQ(orders->valueAt(0), zarn::CanEndian::Motorola);
    EXPECT_EQ(orders->valueAt(1), zarn::CanEndian::Intel);
    EXPECT_EQ(orders->value(), std::optional<zarn::CanEndian>(zarn::CanEndian::Motorola));

    // The identifier edit shows the decimal identifier.
    classic.setCanId(0x123);
    // The identifier was changed before the editor is made, so the editor has to read it from the
    // signal at creation. It holds the number 0x123 and writes it as 291, in line with the cell.
    auto* id = dynamic_cast<gw::CanIdEdit*>(editorOf(0, T::kId));
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->getValue(), 0x123u);
    EXPECT_TRUE(id->options().decimal);
    EXPECT_EQ(id->edit().GetValue(), wxS("291"));

    // The pickers are the channel layer's.
    EXPECT_NE(dynamic_cast<channels::ChannelScalingPicker*>(editorOf(0, T::kScaling)), nullptr);
    EXPECT_NE(dynamic_cast<ChannelFilterListPicker*>(editorOf(0, T::kFilter)), nullptr);
    EXPECT_NE(dynamic_cast<qmr::UnitSelector*>(editorOf(0, T::kUnits)), nullptr);
    auto* multiplex = dynamic_cast<can::CanMultiplexSpinBox*>(editorOf(0, T::kMultiplex));
    ASSERT_NE(multiplex, nullptr);
    // Mode 0 with index 0 is the state of a signal that is not multiplexed.
    EXPECT_EQ(multiplex->multiplexor(), (CanMultiplexor{0, 0}));
}

TEST_F(CanSignalsModelTest, EachEditIsOneLabelledStep)
{
    openSetup();
    MapAliases aliases;
    // The model is given the address of a local object, so the pointer has to be taken back at the
    // end of the test, before the object goes.
    model.setAliases(&aliases);
    show({}, 2);
    // The grid is opened once with no rows. The cases then swap the rows under it, so each edit
    // goes through the grid's real cell editing.
    gw::AbstractModelGrid& grid = openGrid();
    using T = CanSignalsModelTraitsBase;
    // The edit works on the editor window, step is the exact undo label and check reads the signal
    // afterwards. The optional prepare comes last, so a case that needs no special start can leave
    // it out.
    struct Case {
        const char* what;
        int id;
        std::function<void(wxWindow*)> edit;
        const char* step;
        std::function<void(const CanSetupSignal&)> check;
        std::function<void(CanSetupSignal&)> prepare = {};
    };
    const std::vector<Case> cases{
        {"identifier", T::kId, [](wxWindow* w) { type(dynamic_cast<gw::CanIdEdit&>(*w).edit(), "300"); },
         "Set CAN ID on Rpm", [](const CanSetupSignal& s) { EXPECT_EQ(s.canId(), 300u); }},
        {"start bit", T::kStartBit, [](wxWindow* w) { stepThenEnter(*w, 1); }, "Set Bit Offset on Rpm",
         [](const CanSetupSignal& s) { EXPECT_EQ(s.bitOffset(), 9); }},
        {"length", T::kLength, [](wxWindow* w) { stepThenEnter(*w, -1); }, "Set Bit Length on Rpm",
         [](const CanSetupSignal& s) { EXPECT_EQ(s.bitLength(), 15); }},
        {"value type", T::kDataType,
         [](wxWindow* w) { dynamic_cast<gw::DataBoundComboBox<uint8_t>&>(*w).setSelection(2); },
         "Set DBC Data Type on Rpm", [](const CanSetupSignal& s) { EXPECT_EQ(s.dataType(), 2); }},
        {"byte order", T::kEndian,
         [](wxWindow* w) { dynamic_cast<gw::DataBoundComboBox<zarn::CanEndian>&>(*w).setSelection(1); },
         "Set Byte Order on Rpm", [](const CanSetupSignal& s) { EXPECT_EQ(s.byteOrder(), zarn::CanEndian::Intel); }},
        {"multiplex", T::kMultiplex, [](wxWindow* w) { dynamic_cast<can::CanMultiplexSpinBox&>(*w).step(-1); },
         "Set multiplex mode on Rpm", [](const CanSetupSignal& s) { EXPECT_TRUE(s.isMultiplexor()); }},
        {"scalar", T::kScalar, [](wxWindow* w) { type(dynamic_cast<gw::TextEdit&>(*w), "0.5"); },
         "Set Multipler on Rpm", [](const CanSetupSignal& s) { EXPECT_EQ(s.multiplier(), 0.5); }},
        {"offset", T::kOffset, [](wxWindow* w) { type(dynamic_cast<gw::TextEdit&>(*w), "-40"); },
         "Set Offset on Rpm", [](const CanSetupSignal& s) { EXPECT_EQ(s.offset(), -40.0); }},
        {"units", T::kUnits,
         [](wxWindow* w) { dynamic_cast<qmr::UnitSelector&>(*w).changeUnits(zarn::units::UnitID(String(u"mph"))); },
         "Set Units on Rpm", [](const CanSetupSignal& s) { EXPECT_EQ(utf8(s.units().mainPart), "mph"); }},
        {"initial value", T::kInitialValue, [](wxWindow* w) { type(dynamic_cast<gw::TextEdit&>(*w), "2.5"); },
         "Set Initial Value on Rpm", [](const CanSetupSignal& s) { EXPECT_EQ(s.initialValue(), 2.5); }},
        {"initial value cleared", T::kInitialValue, [](wxWindow* w) { type(dynamic_cast<gw::TextEdit&>(*w), "-"); },
         "Clear Initial Value on Rpm", [](const CanSetupSignal& s) { EXPECT_FALSE(s.initialValue()); },
         [](CanSetupSignal& s) { s.setInitialValue(4); }},
        {"a number that is none", T::kInitialValue,
         [](wxWindow* w) {
             // The valid number makes the one expected step. The text that is no number must
             // neither change the value nor add a step, so the position stays at 1 and the signal
             // keeps 2.5.
             type(dynamic_cast<gw::TextEdit&>(*w), "2.5");
             type(dynamic_cast<gw::TextEdit&>(*w), "abc");
         },
         "Set Initial Value on Rpm", [](const CanSetupSignal& s) { EXPECT_EQ(s.initialValue(), 2.5); }},
        {"name", T::kName, [](wxWindow* w) { type(dynamic_cast<gw::TextEdit&>(*w), "Engine"); },
         "Rename channel 'Rpm' to 'Engine'", [](const CanSetupSignal& s) { EXPECT_EQ(utf8(s.name()), "Engine"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model.setSignals({});
        CanSetupSignal rpm = signal("Rpm");
        if (c.prepare)
            c.prepare(rpm);
        model.setSignals({rpm});
        // Creating and preparing the signal made steps of their own. Clearing them here, just
        // before the cell opens, leaves the edit under test as the sole step that counts.
        history.clear();
        aliases.invalidated = 0;
        wxWindow* edit = grid.editCell(0, column(model, c.id), true);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(grid.editor(), edit);
        c.edit(edit);
        EXPECT_EQ(history.position(), 1);
        EXPECT_EQ(lastStep(), c.step);
        // The flag must be down again once an edit is done, whatever kind of editor made it.
        EXPECT_FALSE(model.traits().inUpdate);
        c.check(rpm);
        EXPECT_EQ(aliases.invalidated, c.id == T::kMultiplex ? 1 : 0);
        // The edit is already written, so closing with Cancel adds nothing to it. The editor is
        // closed and the events are drained before the signal it worked on is erased.
        grid.closeEditor(zarn::CloseEditorAction::Cancel);
        zarn::test::drainEvents();
        history.clear();
        rpm.erase();
    }

    // The check boxes: one step each, for the whole message.
    CanSetupSignal rpm = signal("Rpm");
    CanSetupSignal load = signal("Load");
    model.setSignals({rpm, load});
    history.clear();
    // Both signals still have the starting identifier 0x400 and so belong to one message. Ticking
    // FD on the first row switches the second as well, in one step whose label names the message
    // and not a signal.
    EXPECT_TRUE(model.setValue(ModelIndex(0, column(model, T::kFD)), zarn::kCheckStateRole, Variant(true)));
    EXPECT_EQ(history.position(), 1);
    EXPECT_EQ(lastStep(), "Set CAN-FD mode on Message #400");
    EXPECT_TRUE(load.isCanFd()) << "the whole message";
    EXPECT_EQ(model.value(ModelIndex(1, column(model, T::kFD)), zarn::kCheckStateRole).toInt(), 1);
    EXPECT_TRUE(model.setValue(ModelIndex(0, column(model, T::kFD)), zarn::kCheckStateRole, Variant(false)));
    EXPECT_EQ(lastStep(), "Set CAN mode on Message #400");
    EXPECT_TRUE(model.setValue(ModelIndex(1, column(model, T::kReciprocal)), zarn::kCheckStateRole, Variant(true)));
    // Three steps by now: FD on, FD off and the reciprocal. Unlike FD, the last belongs to one
    // signal, so its label names Load, the signal in row 1.
    EXPECT_EQ(history.position(), 3);
    EXPECT_EQ(lastStep(), "Set Reciprocal Scaling on Load");
    model.setAliases(nullptr);
}

TEST_F(CanSignalsModelTest, EditingIdentifiersOfSeveralRowsReusesOneEditor)
{
    openSetup();
    CanSetupSignal first = signal("First");
    CanSetupSignal second = signal("Second");
    second.setCanId(0x200);
    show({first, second});
    gw::AbstractModelGrid& grid = openGrid();
    const int idColumn = column(model, CanSignalsModelTraitsBase::kId);
    auto* edit = dynamic_cast<gw::CanIdEdit*>(grid.editCell(0, idColumn, true));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->getValue(), 0x400u);
    // The second cell is opened without closing the first. The grid has to hand out the same
    // window, now loaded with the value of row 1, and the model keeps just one editor for reuse.
    auto* again = dynamic_cast<gw::CanIdEdit*>(grid.editCell(1, idColumn, true));
    EXPECT_EQ(again, edit);
    EXPECT_EQ(edit->getValue(), 0x200u);
    EXPECT_EQ(model.traits().reusableEditors.size(), 1u);
    // Typed in the second row, it writes to the second signal alone.
    history.clear();
    // A reused editor still tied to its first row would write to the wrong signal. The typed 640
    // is decimal and must replace the 0x200 of Second, while First keeps 0x400.
    type(edit->edit(), "640");
    EXPECT_EQ(second.canId(), 640u);
    EXPECT_EQ(first.canId(), 0x400u);
    EXPECT_EQ(history.position(), 1);
    EXPECT_EQ(lastStep(), "Set CAN ID on Second");
}

TEST_F(CanSignalsModelTest, AliasedSignalsAreTintedAndNameEachOther)
{
    openSetup();
    CanSetupSignal a = signal("A");
    CanSetupSignal b = signal("B");
    // A and B share the identifier 0x400. A starts at bit 8 with 16 bits, and B starts at bit 12,
    // so the two overlap and count as aliases. Apart has the same layout as A but another
    // identifier, which keeps it out.
    b.setBitOffset(12);
    CanSetupSignal apart = signal("Apart");
    apart.setCanId(0x500);
    const std::vector<CanSetupSignal> signals{a, b, apart};
    show(signals);

    using T = CanSignalsModelTraitsBase;
    // Without the page's answers, nothing is tinted and the tips are empty.
    for (const int id : {T::kId, T::kStartBit, T::kLength}) {
        EXPECT_TRUE(value(0, id, zarn::kBackgroundColourRole).isEmpty()) << id;
        EXPECT_EQ(cell(0, id, zarn::kToolTipRole), "") << id;
    }

    MapAliases aliases;
    aliases.map.rebuild(signals);
    model.setAliases(&aliases);
    // The expected tint is worked out from the system's window colour and not fixed, so it fits
    // whatever theme the test runs in.
    const Variant orange = gw::toVariant(
        gw::blendColour(gw::systemColour(gw::SystemColour::Window), wxColour(255, 153, 0), 0.4));
    for (int c = 0; c < model.columnCount(ModelIndex::invalid()); ++c) {
        const int id = model.traits().columns[static_cast<size_t>(c)].columnId;
        const bool tinted = id == T::kId || id == T::kStartBit || id == T::kLength;
        for (int row = 0; row < 3; ++row) {
            const Variant background = model.value(ModelIndex(row, c), zarn::kBackgroundColourRole);
            // Rows 0 and 1 are the two aliases and row 2 is Apart. A tint is expected just where
            // such a row meets one of the three layout columns, and each other cell must have no
            // background of its own.
            if (tinted && row < 2)
                EXPECT_EQ(background, orange) << id << " " << row;
            else
                EXPECT_TRUE(background.isEmpty()) << id << " " << row;
        }
        if (tinted) {
            // The tip lists the other signals and leaves out the one it belongs to: A's names B
            // and B's names A.
            EXPECT_EQ(utf8(model.text(ModelIndex(0, c), zarn::kToolTipRole)), "Aliases:\nB") << id;
            EXPECT_EQ(utf8(model.text(ModelIndex(1, c), zarn::kToolTipRole)), "Aliases:\nA") << id;
            EXPECT_EQ(utf8(model.text(ModelIndex(2, c), zarn::kToolTipRole)), "") << id;
        }
    }
    // The map is local to this test, while TearDown still works with the model. The pointer is
    // taken back before the map goes.
    model.setAliases(nullptr);
}

TEST_F(CanSignalsModelTest, TheRowsFollowThePagesListOnlyWhenItChanged)
{
    openSetup();
    CanSetupSignal a = signal("A");
    CanSetupSignal b = signal("B");
    model.setPortMode(1);
    int resets = 0;
    // Adds 1 when the reported selection is empty and 0 otherwise, so the count tells how often
    // new rows cleared the selection.
    model.selectionChanged.connect([&](const zarn::ModelSelection& s, const zarn::Model*) { resets += s.isEmpty(); });
    EXPECT_TRUE(model.setSignals({a, b}));
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(resets, 1);
    // Copies of the same signals are the same rows.
    EXPECT_FALSE(model.setSignals({CanSetupSignal(a.channelItem()), b}));
    // The list was the same, so the selection was left alone. A refresh with unchanged signals
    // must not cost the user the selected rows.
    EXPECT_EQ(resets, 1);
    // The order is part of the comparison: the same two signals the other way round are a new
    // list.
    EXPECT_TRUE(model.setSignals({b, a}));
    EXPECT_EQ(cell(0, CanSignalsModelTraitsBase::kName), "B");
    EXPECT_TRUE(model.setSignals({b}));
    EXPECT_EQ(model.rowCount(), 1);
    // An empty entry stands only where an empty row stands.
    EXPECT_TRUE(model.setSignals({CanSetupSignal()}));
    // An empty signal equals another empty one, so the second call changes nothing. The call
    // before it did, because a real signal stood in that row.
    EXPECT_FALSE(model.setSignals({CanSetupSignal()}));
    EXPECT_TRUE(model.setSignals({}));
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(CanSignalsModelTest, PicturesInBothThemes)
{
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        // The second pass builds a new document under the same file name. The rows go first, as
        // they refer to the old document, which is then released before openSetup writes the file
        // again.
        model.setSignals({});
        setup.reset();
        openSetup();
        CanSetupSignal rpm = signal("Engine Speed");
        rpm.setCanId(0x100);
        rpm.setBitOffset(0);
        rpm.setComment(String(u"Crank speed from the ECU"));
        CanSetupSignal load = signal("Throttle");
        load.setCanId(0x100);
        load.setBitOffset(12);
        load.setBitLength(8);
        load.setByteOrder(zarn::CanEndian::Intel);
        CanSetupSignal mux = signal("Page");
        mux.setCanId(0x200);
        mux.setMultiplexMode(1, 0);
        mux.setBitLength(8);
        CanSetupSignal paged = signal("Oil Pressure");
        paged.setCanId(0x200);
        paged.setMultiplexMode(2, 300);
        paged.setUnits(zarn::units::UnitID(String(u"pressure:kPa")));
        paged.setMultiplier(0.1);
        paged.setInitialValue(0);
        CanSetupSignal fixed = signal("Fixed Input");
        fixed.setCanId(0x300);
        fixed.markPredefined();
        CanSetupSignal hidden = signal("Partner Signal");
        hidden.sourceItem()->setValueT<uint8_t>(VID_PROTECTED_CAN_DBC_LENGTH, 8);
        // The six rows put the special looks into one picture: two signals in one message, a
        // multiplexor with a signal under it, a predefined one in grey and a protected one with
        // dashes.
        const std::vector<CanSetupSignal> signals{rpm, load, mux, paged, fixed, hidden};
        MapAliases aliases;
        aliases.map.rebuild(signals);
        model.setAliases(&aliases);
        show(signals, 2);
        gw::AbstractModelGrid& grid = openGrid(wxSize(1760, 200));
        ASSERT_NE(editor->header(), nullptr);
        EXPECT_EQ(editor->header()->GetItemCount(), 15u);
        frame->Refresh();
        frame->Update();
        // Painting happens some time after Update, so the test waits for it instead of taking an
        // empty picture. The header is a window of its own and is waited for separately, until it
        // shows text.
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(grid); }));
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::showsText(*editor->header()); }));
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(*frame, dark ? "CanSignalsModel-dark" : "CanSignalsModel-light"));
        // The grid goes first, since a repaint could still ask the model for tints. Then the model
        // lets go of the alias map, which ends with this pass of the loop, and of the signals.
        closeGrid();
        model.setAliases(nullptr);
        model.setSignals({});
    }
}

} // namespace signalsmodeltest
