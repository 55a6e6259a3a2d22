// The items of a text channel's sensor as grid rows: the blank row that makes
// an item, the simple form's automatic priorities, 64-bit numbers, removal
// and moves, the match mode, the cell editors' commits, and undo of each
// edit as one labelled step.

#include "ChannelDocument.h"
#include "TextChannelDocument.h"

#include <channels/model/BitStringModel.h>
#include <channels/model/CellEditorHooks.h>

#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"

#include <optional>
#include <string>
#include <vector>

namespace bitstringmodel_test {

using channels::BitStringModel;
using channeltest::FileBuilder;
using zarn::ModelIndex;
using zarn::RCPtr;
using zarn::String;
using zarn::Variant;

using Entry = channeltest::TextItem;

// Gives back the build step that open() runs on a fresh file. The entries and the mode are
// captured by value, so the step stays good after the arguments are gone. With no match mode the
// sensor holds no VID_KEY_ID, and the model then works the mode out from the values.
std::function<void(FileBuilder&)> gearWith(std::vector<Entry> entries, std::optional<uint8_t> matchMode = {})
{
    return [entries, matchMode](FileBuilder& f) { channeltest::textChannelGear(f, entries, matchMode); };
}

// Two models look at one sensor, so an edit made through one form can be read back through the
// other.
class BitStringModelTest : public channeltest::ChannelDocumentTest {
protected:
    BitStringModelTest()
    {
        // The order of these calls gives the column numbers used throughout the tests: in the
        // simple form 0 is the value and 1 the text; in the advanced form 0 is the mask, 1 the
        // priority and 2 the text.
        simple.columns().addValueColumn();
        simple.columns().addTextColumn();
        advanced.columns().addMaskColumn();
        advanced.columns().addPriorityColumn();
        advanced.columns().addTextColumn();
    }
    void TearDown() override
    {
        // The editor hooks are set by free functions, not on a model, and the editors a test
        // installs capture its locals by reference. Left in place they would refer to variables
        // that are gone.
        channels::setUnsignedCellEditor({});
        channels::setTextCellEditor({});
        // The models let go of the sensor before the base class resets the document that holds it.
        simple.setSensor(nullptr);
        advanced.setSensor(nullptr);
        ChannelDocumentTest::TearDown();
    }

    // Both models get the same sensor. A failed assertion returns from here before either model is
    // given one.
    void openGear(std::vector<Entry> entries, std::optional<uint8_t> matchMode = {})
    {
        open(gearWith(std::move(entries), matchMode));
        sensor = model->findItemNamed(TID_BIT_STRING, String(u"Gear text"));
        ASSERT_TRUE(sensor);
        simple.setSensor(sensor);
        advanced.setSensor(sensor);
    }
    // A fresh document for the next case; the history's older steps stay
    // behind, so cases undo only their own.
    void reopenGear(std::vector<Entry> entries)
    {
        // Everything that points into the old document is let go before the document itself. No
        // match mode is passed on to openGear, so in these cases the mode follows from the values.
        simple.setSensor(nullptr);
        advanced.setSensor(nullptr);
        sensor = nullptr;
        // A test may call this without an openGear first, so there is no document yet on its first
        // case.
        if (model)
            model->setUndoHandler(nullptr);
        model.reset();
        openGear(std::move(entries));
    }
    // The row count includes the blank row, which comes last; with an empty sensor it is row 0.
    int blankRow() const { return simple.rowCount() - 1; }
    std::vector<uint16_t> priorities() const
    {
        std::vector<uint16_t> out;
        // Stops before the blank row, whose rowItem is the sensor and not an item. With two items
        // the count is 3 and rows 0 and 1 are read.
        for (int row = 0; row + 1 < simple.rowCount(); ++row)
            out.push_back(BitStringModel::readItemPriority(simple.rowItem(row)));
        return out;
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (int row = 0; row + 1 < simple.rowCount(); ++row)
            out.push_back(zarn::toUtf8(BitStringModel::itemText(simple.rowItem(row))));
        return out;
    }
    // Goes through the model's display text, where priorities() and texts() read the items, so it
    // also tests what a column shows.
    std::string cell(BitStringModel& shown, int row, int column) const
    {
        return zarn::toUtf8(shown.text(ModelIndex(row, column), zarn::kDisplayRole));
    }

    // Set anew by each openGear, and cleared by reopenGear before the old document goes.
    RCPtr<SetupItem> sensor;
    BitStringModel simple;
    BitStringModel advanced;
};

TEST_F(BitStringModelTest, AnEmptySensorShowsOneBlankRowAndMatchesOnValue)
{
    openGear({});
    EXPECT_EQ(simple.rowCount(), 1);
    EXPECT_EQ(advanced.rowCount(), 1);
    EXPECT_EQ(simple.columnCount(ModelIndex::invalid()), 2);
    EXPECT_EQ(advanced.columnCount(ModelIndex::invalid()), 3);
    EXPECT_EQ(simple.columnHeaderText(0, ModelIndex::invalid()), u"Value");
    EXPECT_EQ(advanced.columnHeaderText(1, ModelIndex::invalid()), u"Priority");
    EXPECT_EQ(simple.columns().helpEntry(1), "BitStringModel/Text");
    EXPECT_EQ(advanced.columnHeaderValue(ModelIndex(-1, 0), zarn::kAlignmentRole).toInt64(), 2) << "Mask's id";
    // The blank row answers with the sensor itself and the row after it with null, so a loop over
    // the items has to end one row early.
    EXPECT_EQ(simple.rowItem(0), sensor);
    EXPECT_FALSE(simple.rowItem(1));
    EXPECT_EQ(cell(simple, 0, 0), "");
    EXPECT_EQ(cell(simple, 0, 1), "");
    // An empty list counts as ordered. With no stored mode that makes it match on value, and there
    // is nothing to prioritise.
    EXPECT_TRUE(BitStringModel::isValueOrdered(sensor));
    EXPECT_TRUE(BitStringModel::matchOnValue(sensor));
    EXPECT_FALSE(BitStringModel::needsPrioritizing(sensor));

    // A model without a sensor still counts one row but has no item behind it. The static
    // functions take a null item too: the question is answered with true, and the write is refused
    // with false.
    BitStringModel none;
    EXPECT_EQ(none.rowCount(), 1);
    EXPECT_FALSE(none.rowItem(0));
    EXPECT_TRUE(BitStringModel::matchOnValue(nullptr));
    EXPECT_FALSE(BitStringModel::setItemValue(nullptr, 3));
    EXPECT_FALSE(none.removeRows(zarn::ModelSelection(ModelIndex(0, 0))));
}

// The simple form: each value typed into the blank row makes one item and
// prioritises the list by descending value, in the same step.
TEST_F(BitStringModelTest, ValuesTypedIntoTheBlankRowArePrioritisedByDescendingValue)
{
    openGear({});
    const int start = history.position();
    for (unsigned long long value : {3ull, 7ull, 5ull}) {
        // blankRow() is asked again on each pass, because each value adds an item and pushes the
        // blank row down: 0, then 1, then 2.
        ASSERT_TRUE(simple.setValue(ModelIndex(blankRow(), 0), zarn::kEditRole, Variant(value)));
        EXPECT_EQ(lastStep(), "Set Text Sensor Item Value");
    }
    // Making the item, writing its value and numbering the list again count as one step per value,
    // so three values give three steps.
    EXPECT_EQ(history.position(), start + 3);
    EXPECT_EQ(simple.rowCount(), 4);
    EXPECT_EQ(cell(simple, 0, 0), "3");
    EXPECT_EQ(cell(simple, 1, 0), "7");
    EXPECT_EQ(cell(simple, 2, 0), "5");
    // The rows keep the order of typing and the priorities carry the order of the values: 7 gets
    // 1, 5 gets 2 and 3 gets 3.
    EXPECT_EQ(priorities(), (std::vector<uint16_t>{3, 1, 2}));
    EXPECT_EQ(cell(advanced, 0, 1), "3") << "the other form follows";

    // One undo takes back the 5 together with the numbering it caused, so 3 and 7 return to
    // priorities 2 and 1.
    history.undo();
    EXPECT_EQ(simple.rowCount(), 3);
    EXPECT_EQ(priorities(), (std::vector<uint16_t>{2, 1}));
}

TEST_F(BitStringModelTest, TextTypedIntoTheBlankRowMakesOneItemWithPriorityOne)
{
    openGear({});
    const int start = history.position();
    ASSERT_TRUE(simple.setValue(ModelIndex(blankRow(), 1), zarn::kEditRole, Variant(String(u"N"))));
    EXPECT_EQ(history.position(), start + 1);
    EXPECT_EQ(lastStep(), "Set Text Sensor Item Text");
    ASSERT_EQ(simple.rowCount(), 2);
    // An item made by its text starts with the value 0, and as the sole item it gets priority 1.
    EXPECT_EQ(BitStringModel::readItemBitmask(simple.rowItem(0)), 0u);
    EXPECT_EQ(priorities(), (std::vector<uint16_t>{1}));
    EXPECT_EQ(texts(), (std::vector<std::string>{"N"}));

    // The same text again writes nothing new into the item.
    ASSERT_TRUE(simple.setValue(ModelIndex(0, 1), zarn::kEditRole, Variant(String(u"N"))));
    EXPECT_EQ(simple.rowCount(), 2);

    history.undo();
    history.undo();
    EXPECT_EQ(simple.rowCount(), 1);
}

// The advanced form keeps the user's priorities; Add makes an empty item.
TEST_F(BitStringModelTest, AdvancedEditsKeepPrioritiesAndAppendMakesAnEmptyItem)
{
    // The last argument stores the match mode 0, which turns matching on value off.
    openGear({{1, 0x1, "one"}, {2, 0x2, "two"}}, 0);
    EXPECT_FALSE(BitStringModel::matchOnValue(sensor));
    ASSERT_TRUE(advanced.setValue(ModelIndex(0, 0), zarn::kEditRole, Variant(0x10ull)));
    EXPECT_EQ(priorities(), (std::vector<uint16_t>{1, 2}));
    // 70000 does not fit into 16 bits. It becomes the greatest priority, 65535, and does not wrap
    // round to 4464.
    ASSERT_TRUE(advanced.setValue(ModelIndex(1, 1), zarn::kEditRole, Variant(70000ull)));
    EXPECT_EQ(lastStep(), "Set Text Sensor Item Priority");
    EXPECT_EQ(priorities(), (std::vector<uint16_t>{1, 65535})) << "a priority is 16 bits: clamped";
    // Text that is not a number to its end is refused as a whole; the leading 12 is not taken.
    EXPECT_FALSE(advanced.setValue(ModelIndex(1, 1), zarn::kEditRole, Variant(String(u"12x"))));

    const RCPtr<SetupItem> added = BitStringModel::appendItem(sensor);
    ASSERT_TRUE(added);
    EXPECT_EQ(lastStep(), "Append to Text Sensor");
    // The new item takes row 2, where the blank row was.
    EXPECT_EQ(advanced.rowItem(2), added);
    EXPECT_EQ(BitStringModel::readItemPriority(added), 0);
    EXPECT_EQ(BitStringModel::readItemBitmask(added), 0u);
    EXPECT_TRUE(BitStringModel::itemText(added).empty());
    // Even a mask of 0 is written, in the 32-bit value; the 16-bit one is left out.
    EXPECT_TRUE(added->hasValue(VID_LONG_BITMASK));
    EXPECT_FALSE(added->hasValue(VID_BITMASK));
}

TEST_F(BitStringModelTest, WhatNeedsPrioritising)
{
    // The two flags ask different things: ordered looks at whether the values descend, needs at
    // whether the priorities state that order. Values 9 and 5 with priorities 1 and 1 are ordered,
    // yet still need prioritising.
    const struct Case {
        const char* what;
        std::vector<Entry> entries;
        bool ordered;
        bool needs;
    } cases[] = {
        {"descending values", {{1, 9, "a"}, {2, 5, "b"}, {3, 1, "c"}}, true, false},
        {"a priority of 0", {{0, 9, "a"}, {1, 5, "b"}}, true, true},
        {"equal priorities though values descend", {{1, 9, "a"}, {1, 5, "b"}}, true, true},
        {"rising values", {{1, 1, "a"}, {2, 5, "b"}}, false, true},
        {"64-bit order", {{1, 0x1'0000'0000ull, "a"}, {2, 0xFFFF'FFFFull, "b"}}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reopenGear(c.entries);
        // In the 64-bit case the first value has 0 in its low 32 bits, so a comparison of 32 bits
        // would take the list as rising.
        EXPECT_EQ(BitStringModel::isValueOrdered(sensor), c.ordered);
        EXPECT_EQ(BitStringModel::needsPrioritizing(sensor), c.needs);
        // No mode is stored here, so the answer comes from the order of the values. An item passed
        // in place of the sensor gives the answer for its whole list.
        EXPECT_EQ(BitStringModel::matchOnValue(simple.rowItem(0)), c.ordered) << "derived from an item's handle too";
        const int before = history.position();
        BitStringModel::prioritize(sensor);
        // A list whose priorities already fit is left alone and adds no step to the history.
        EXPECT_EQ(history.position(), before + (c.needs ? 1 : 0));
        if (c.needs) {
            EXPECT_EQ(lastStep(), "Prioritize Text Sensor");
        }
        // Holds for both kinds of case: one call is enough to settle a list that needed it.
        EXPECT_FALSE(BitStringModel::needsPrioritizing(sensor));
    }
}

// Numbers are 64 bits through the whole way: shown, edited and stored.
TEST_F(BitStringModelTest, SixtyFourBitNumbersAreShownAndEdited)
{
    openGear({{1, 0x1'0000'0005ull, "big"}}, 0);
    // 0x100000005 is 4294967296 + 5; cut to 32 bits the cell would show 5.
    EXPECT_EQ(cell(advanced, 0, 0), "4294967301");
    EXPECT_EQ(advanced.value(ModelIndex(0, 0), zarn::kEditRole).toUInt64(), 0x1'0000'0005ull);

    // The second number is what the 32-bit value must hold, the low half of the typed one:
    // 0xFFFFFFFF00000001 leaves 1 and 0x100000000 leaves 0.
    const struct Case {
        unsigned long long typed;
        uint32_t low;
    } cases[] = {{5, 5}, {0xFFFF'FFFF'0000'0001ull, 1}, {0x1'0000'0000ull, 0}};
    // The handle is fetched once, since an edit writes into the existing item and does not replace
    // it.
    const RCPtr<SetupItem> item = advanced.rowItem(0);
    for (const Case& c : cases) {
        ASSERT_TRUE(advanced.setValue(ModelIndex(0, 0), zarn::kEditRole, Variant(c.typed)));
        EXPECT_EQ(BitStringModel::readItemBitmask(item), c.typed);
        EXPECT_EQ(cell(advanced, 0, 0), std::to_string(c.typed));
        // The number is stored twice, whole in VID_BITMASK_64 and its low half in
        // VID_LONG_BITMASK. getValueTP checks the width of the variable it fills against the
        // stored one, so these two types must stay as they are.
        uint64_t wide = 0;
        uint32_t low = 0;
        ASSERT_TRUE(item->getValueTP(VID_BITMASK_64, &wide));
        ASSERT_TRUE(item->getValueTP(VID_LONG_BITMASK, &low));
        EXPECT_EQ(wide, c.typed);
        EXPECT_EQ(low, c.low);
        EXPECT_FALSE(item->hasValue(VID_BITMASK));
    }
    // A typed decimal text reads as the number.
    ASSERT_TRUE(advanced.setValue(ModelIndex(0, 0), zarn::kDisplayRole, Variant(String(u" 18446744073709551615 "))));
    // The blanks around the digits are passed over. The text is 2^64 - 1, the greatest number a
    // mask can hold, which neither a signed 64-bit number nor a double could carry exactly.
    EXPECT_EQ(BitStringModel::readItemBitmask(item), 0xFFFF'FFFF'FFFF'FFFFull);
}

TEST_F(BitStringModelTest, RemovingSkipsTheBlankRowAndRefusesAnEmptyChoice)
{
    const struct Case {
        const char* what;
        // Rows 0 to 2 are the items, row 3 is the blank row and 7 lies past the end. The rows may
        // come in any order: {2, 0, 3} takes c and a and leaves b.
        std::vector<int> rows;
        bool removed;
        std::vector<std::string> left;
    } cases[] = {
        {"only the blank row", {3}, false, {"a", "b", "c"}},
        {"past the end", {7}, false, {"a", "b", "c"}},
        {"nothing", {}, false, {"a", "b", "c"}},
        {"two items and the blank row", {2, 0, 3}, true, {"b"}},
        {"one item", {1}, true, {"a", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reopenGear({{1, 9, "a"}, {2, 5, "b"}, {3, 1, "c"}});
        zarn::ModelSelection selection;
        for (int row : c.rows)
            selection.add(ModelIndex(row, 0));
        const int before = history.position();
        // The result says whether an item was removed. Rows without an item are passed over and do
        // not stop the others, so {3} gives false but {2, 0, 3} gives true.
        EXPECT_EQ(simple.removeRows(selection), c.removed);
        EXPECT_EQ(texts(), c.left);
        // Removing several items counts as one step, and a refusal adds none.
        EXPECT_EQ(history.position(), before + (c.removed ? 1 : 0));
        // A refused removal left no step, and since the history outlives reopenGear, an undo here
        // could reach a step of another case.
        if (!c.removed)
            continue;
        EXPECT_EQ(lastStep(), "Erase text sensor items");
        history.undo();
        EXPECT_EQ(texts(), (std::vector<std::string>{"a", "b", "c"}));
    }
}

TEST_F(BitStringModelTest, MovesShiftTheSelectedItemsOrRefuseAtTheEdge)
{
    const struct Case {
        const char* what;
        std::vector<int> rows;
        // A negative offset moves up. With -2, row 3 passes both c and b and lands in row 1, which
        // gives a, d, b, c.
        int offset;
        // A move is made for the whole selection or not at all: rows 0 and 1 cannot go up because
        // row 0 has no place above it. The last item cannot pass the blank row, and the blank row
        // itself cannot be moved.
        bool moved;
        std::vector<std::string> order;
    } cases[] = {
        {"one down", {0}, 1, true, {"b", "a", "c", "d"}},
        {"a block up", {2, 3}, -1, true, {"a", "c", "d", "b"}},
        {"two apart down", {0, 2}, 1, true, {"b", "a", "d", "c"}},
        {"two places up", {3}, -2, true, {"a", "d", "b", "c"}},
        {"the first up", {0, 1}, -1, false, {"a", "b", "c", "d"}},
        {"the last down", {3}, 1, false, {"a", "b", "c", "d"}},
        {"the blank row", {4}, -1, false, {"a", "b", "c", "d"}},
        {"nothing", {}, 1, false, {"a", "b", "c", "d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reopenGear({{1, 9, "a"}, {2, 7, "b"}, {3, 5, "c"}, {4, 3, "d"}});
        zarn::ModelSelection selection;
        for (int row : c.rows)
            selection.add(ModelIndex(row, 0));
        const int before = history.position();
        EXPECT_EQ(simple.moveRows(selection, c.offset), c.moved);
        // For the block {2, 3} moved up, b ends below both items, and c and d keep their order.
        EXPECT_EQ(texts(), c.order);
        EXPECT_EQ(history.position(), before + (c.moved ? 1 : 0));
        if (!c.moved)
            continue;
        EXPECT_EQ(lastStep(), "Move text sensor items");
        history.undo();
        EXPECT_EQ(texts(), (std::vector<std::string>{"a", "b", "c", "d"}));
    }
}

TEST_F(BitStringModelTest, TheFormIsStoredAsTheMatchMode)
{
    openGear({{1, 9, "a"}});
    // Nothing is stored yet, and a single item counts as ordered.
    ASSERT_TRUE(BitStringModel::matchOnValue(sensor));
    simple.setAdvancedMode(true);
    EXPECT_EQ(lastStep(), "Change advanced channel text mode");
    // Starts at 9, so that the 0 found below must have come from the sensor. The stored number
    // says whether to match on value, so the advanced form is 0.
    uint8_t stored = 9;
    ASSERT_TRUE(sensor->getValueTP(VID_KEY_ID, &stored));
    EXPECT_EQ(stored, 0);
    // The value 9 has not changed, so the stored mode now decides in place of the order of the
    // values.
    EXPECT_FALSE(BitStringModel::matchOnValue(sensor));

    const int position = history.position();
    simple.setAdvancedMode(true);
    EXPECT_EQ(history.position(), position) << "the same form writes nothing";
    simple.setAdvancedMode(false);
    EXPECT_TRUE(BitStringModel::matchOnValue(sensor));
    // Two undos for the two calls that wrote; the repeated one in between left no step. The first
    // write had added the value, so undoing it removes the value altogether.
    history.undo();
    history.undo();
    EXPECT_FALSE(sensor->hasValue(VID_KEY_ID));
}

// The number editor commits through the column's setter: the blank row's
// first commit makes the item, a second commit of the same editor writes it.
TEST_F(BitStringModelTest, CellEditorsCommitThroughTheSetters)
{
    openGear({});
    // The requests are copied out of the hooks so that the test can call their commit functions
    // later, in place of a user. The hooks give back null, so no window is made.
    std::vector<channels::UnsignedEditorRequest> numbers;
    std::vector<channels::TextEditorRequest> textRequests;
    channels::setUnsignedCellEditor([&](const channels::UnsignedEditorRequest& request) -> wxWindow* {
        numbers.push_back(request);
        return nullptr;
    });
    channels::setTextCellEditor([&](const channels::TextEditorRequest& request) -> wxWindow* {
        textRequests.push_back(request);
        return nullptr;
    });
    simple.createEditor(nullptr, simple, ModelIndex(0, 0), Variant(), nullptr);
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_EQ(numbers[0].current, 0u);
    EXPECT_EQ(numbers[0].base, 10);
    EXPECT_EQ(numbers[0].style, channels::kThemedBorderEditorStyle);
    // The first commit turns row 0 into an item and moves the blank row to row 1. The second must
    // still reach row 0: it changes 9 to 4 and does not start another item.
    numbers[0].committed(9);
    numbers[0].committed(4);
    ASSERT_EQ(simple.rowCount(), 2) << "one item";
    EXPECT_EQ(BitStringModel::readItemBitmask(simple.rowItem(0)), 4u);

    advanced.createEditor(nullptr, advanced, ModelIndex(0, 1), Variant(), nullptr);
    ASSERT_EQ(numbers.size(), 2u);
    // The priority editor is told the 16-bit limit beforehand. It opens with 1, the priority the
    // simple form gave its sole item.
    EXPECT_EQ(numbers[1].maximum, 65535u);
    EXPECT_EQ(numbers[1].current, 1u);

    simple.createEditor(nullptr, simple, ModelIndex(0, 1), Variant(), nullptr);
    ASSERT_EQ(textRequests.size(), 1u);
    textRequests[0].committed(String(u"Fourth"));
    EXPECT_EQ(texts(), (std::vector<std::string>{"Fourth"}));
    EXPECT_EQ(lastStep(), "Set Text Sensor Item Text");

    // An edit ended without committing writes nothing as its window goes.
    const int position = history.position();
    // Ends the edits opened by the simple form's columns, the number as well as the text. Their
    // commit functions may still be held and called, but no longer write.
    simple.columns().dropOpenEdits();
    textRequests[0].committed(String(u"Late"));
    numbers[0].committed(1);
    EXPECT_EQ(history.position(), position);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Fourth"}));
}

// A number stored at another width is the document's fault: it throws the
// store's own message and nothing else.
TEST_F(BitStringModelTest, ANumberOfTheWrongWidthThrowsTheDocumentFault)
{
    openGear({{1, 9, "a"}});
    const RCPtr<SetupItem> item = simple.rowItem(0);
    const uint32_t four = 5;
    // Four bytes go in where the reader expects eight. The store accepts this; the width is
    // checked when the number is read.
    ASSERT_TRUE(item->setValue(VID_BITMASK_64, &four, sizeof four));
    try {
        BitStringModel::readItemBitmask(item);
        ADD_FAILURE() << "no fault";
    } catch (const zarn::InternalException& e) {
        EXPECT_EQ(e.message(), u"ValueInterface::getValueTP: incorrect sizeof");
    }
    // The fault passes through the cell's text unchanged, but just for a column that reads the
    // mask.
    EXPECT_THROW(simple.text(ModelIndex(0, 0), zarn::kDisplayRole), zarn::InternalException);
    EXPECT_EQ(cell(simple, 0, 1), "a") << "the text still shows";
}

// The number is written before the list is prioritised again; when that
// fails on a broken neighbour, the write is taken back with it and no step
// is left.
TEST_F(BitStringModelTest, AnEditThatFailsPartWayIsTakenBackWhole)
{
    // Mode 1 is stored, so an edit of a value also numbers the list again, which is where this
    // test needs the fault to arise.
    openGear({{1, 9, "a"}, {2, 5, "b"}}, 1);
    const RCPtr<SetupItem> first = simple.rowItem(0);
    const RCPtr<SetupItem> broken = simple.rowItem(1);
    const uint8_t odd[3] = {1, 2, 3};
    // Three bytes cannot be read as a 16-bit priority. The damage is done before the position is
    // noted, so it cannot count as part of the edit.
    ASSERT_TRUE(broken->setValue(VID_PRIORITY, odd, sizeof odd));
    const int position = history.position();
    // A value of 3 would put the first item below its neighbour's 5, so the priorities have to be
    // worked out anew.
    EXPECT_THROW(BitStringModel::setItemValue(first, 3), zarn::InternalException);
    EXPECT_EQ(history.position(), position);
    EXPECT_EQ(BitStringModel::readItemBitmask(first), 9u);
    uint32_t low = 0;
    // The 32-bit value may be missing or may hold something else; it must not hold the new 3. It
    // is read after hasValue has found it, so a missing one is never fetched.
    EXPECT_FALSE(first->hasValue(VID_LONG_BITMASK) && first->getValueTP(VID_LONG_BITMASK, &low) && low == 3);
}

// The mask that orders an item: its 64-bit mask when not zero, else its
// 32-bit one, else its 16-bit one. Every mask is read before anything moves,
// so that a broken one fails the step with nothing reordered.
TEST_F(BitStringModelTest, PrioritisingOrdersByTheFirstNonZeroMaskReadBeforeAnythingMoves)
{
    // Reads the sensor's groups directly, past the model's rows, until an index gives no item.
    const auto itemsInStore = [this] {
        std::vector<RCPtr<SetupItem>> items;
        for (int i = 0;; ++i) {
            RCPtr<SetupItem> item = sensor->item(TID_GROUP, i);
            if (!item)
                return items;
            items.push_back(item);
        }
    };
    const auto prioritiesInStore = [&] {
        std::vector<uint16_t> out;
        for (const RCPtr<SetupItem>& item : itemsInStore()) {
            // Starts at 0xFFFF, a priority that none of the cases expects.
            uint16_t priority = 0xFFFF;
            item->getValueTP<uint16_t>(VID_PRIORITY, &priority);
            out.push_back(priority);
        }
        return out;
    };
    const struct Case {
        const char* what;
        // Written over the first item's 64-bit mask of 0: VID_LONG_BITMASK, then VID_BITMASK (0 leaves it out).
        uint32_t longMask;
        uint16_t shortMask;
        std::vector<uint16_t> priorities;
    } cases[] = {
        {"32-bit mask", 0x10, 0, {1, 2}},
        {"16-bit mask", 0, 0x10, {1, 2}},
        {"no mask", 0, 0, {2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both priorities start at 0, so there is work to do in each case. The second item's mask
        // of 5 is the one the first item's has to beat.
        reopenGear({{0, 0, "a"}, {0, 5, "b"}});
        const RCPtr<SetupItem> first = itemsInStore().at(0);
        if (c.longMask) {
            ASSERT_TRUE(first->setValue(VID_LONG_BITMASK, &c.longMask, sizeof c.longMask));
        }
        if (c.shortMask) {
            ASSERT_TRUE(first->setValue(VID_BITMASK, &c.shortMask, sizeof c.shortMask));
        }
        BitStringModel::prioritize(sensor);
        // 0x10 is 16, more than 5, so the first item comes first when either narrower mask is set.
        // With none it counts as 0 and comes second.
        EXPECT_EQ(prioritiesInStore(), c.priorities);
    }

    reopenGear({{0, 1, "a"}, {0, 9, "b"}, {0, 5, "c"}});
    const uint8_t odd[3] = {1, 2, 3};
    // The broken mask sits on the last item: if priorities were written while the masks were still
    // being read, the first two items would already have changed.
    ASSERT_TRUE(itemsInStore().at(2)->setValue(VID_BITMASK_64, odd, sizeof odd));
    const int position = history.position();
    try {
        BitStringModel::prioritize(sensor);
        ADD_FAILURE() << "no fault";
    } catch (const zarn::InternalException& e) {
        EXPECT_EQ(e.message(), u"ValueInterface::getValueTP: incorrect sizeof");
    }
    EXPECT_EQ(history.position(), position);
    // All three priorities are still the 0 they were built with.
    EXPECT_EQ(prioritiesInStore(), (std::vector<uint16_t>{0, 0, 0}));
}

} // namespace bitstringmodel_test
