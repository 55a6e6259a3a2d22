// The request grid's model, headless, over a real document with its channel
// layer and undo history: the twelve columns with their headers, samples,
// ids and help keys, the When texts and choices, identifier texts in both
// display forms, byte texts within and past the length, the cells' flags,
// rows beyond the end, and the rows following the document. Editors and
// grey cells need a display: the editors' tests show them.

#include "SignalPropertiesSetup.h"

#include <can/records/CanRequestItem.h>
#include <can/view/CanRequestModel.h>

#include "zarn/model/Model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named: the unity build puts this file beside others with helpers of their own.
namespace requestmodeltest {

using can::CanRequestItem;
using can::CanRequestModel;
using can::CanRequestModelTraits;
using signalproperties::utf8;
using zarn::ModelIndex;
using zarn::String;

// The fixture's state is one model over the document that the base fixture sets up. Tests make
// requests in that document, hand them over with setRequests, and then compare what the cells
// answer. The model works on live items: a request changed after setRequests is read with its new
// values.
class CanRequestModelTest : public signalproperties::SignalSetup<::testing::Test> {
public:
    void TearDown() override
    {
        // The model lets go of its requests before the base fixture's tear-down runs, so it holds
        // no item of the document by then.
        model.setRequests({});
        SignalSetup::TearDown();
    }
    // Makes a request under no particular parent item, with defaults the tests rely on: an
    // interval of 100 ms and identifier 0x100. The flush delivers the notifications queued by the
    // creation, so they cannot arrive in the middle of a later check.
    CanRequestItem request(int port = 0)
    {
        CanRequestItem made = CanRequestItem::create(*setup, CanRequestItem(), port);
        setup->flushNodeNotifications();
        return made;
    }
    // Asks for the display text as a view would, under the invalid root index. It may be called
    // with a row past the end, and the expected answer is then an empty text.
    std::string cell(int row, int column) const
    {
        return utf8(model.text(model.index(row, column, ModelIndex::invalid()), zarn::kDisplayRole));
    }
    // Raw bits, so that a whole combination is compared at once: 0x07 for an editable cell, 0x05
    // for one that is not, 0 for no cell at all.
    unsigned flags(int row, int column) const
    {
        return model.flags(model.index(row, column, ModelIndex::invalid())).bits();
    }

    CanRequestModel model;
};

TEST_F(CanRequestModelTest, TwelveColumnsWithTheirHeadersSamplesIdsAndKeys)
{
    struct Declared {
        const char* header;
        const char* sample;
        const char* key;
    };
    // The position in this table is the column number, so the order of the entries is checked as
    // well as their texts.
    const std::vector<Declared> declared{
        {"Name", "Longish Channel Name", "CanRequestModel/Name"},
        {"When", "Rsp: 0x00000000XXX", "CanRequestModel/When"},
        {"ID", "0x00000000XXX", "CanRequestModel/ID"},
        {"Length", "LengthX", "CanRequestModel/Length"},
        {"Byte 0", "Byte 0X", "CanRequestModel/Byte0"},
        {"Byte 1", "Byte 1X", "CanRequestModel/Byte1"},
        {"Byte 2", "Byte 2X", "CanRequestModel/Byte2"},
        {"Byte 3", "Byte 3X", "CanRequestModel/Byte3"},
        {"Byte 4", "Byte 4X", "CanRequestModel/Byte4"},
        {"Byte 5", "Byte 5X", "CanRequestModel/Byte5"},
        {"Byte 6", "Byte 6X", "CanRequestModel/Byte6"},
        {"Byte 7", "Byte 7X", "CanRequestModel/Byte7"},
    };
    ASSERT_EQ(model.columnCount(ModelIndex::invalid()), 12);
    for (int c = 0; c < 12; ++c) {
        const Declared& d = declared[static_cast<size_t>(c)];
        SCOPED_TRACE(d.header);
        EXPECT_EQ(utf8(model.columnHeaderText(c, ModelIndex::invalid())), d.header);
        EXPECT_EQ(utf8(model.traits().columns[static_cast<size_t>(c)].widthSample), d.sample);
        // The header's alignment role carries the column id here, hence the comparison with c.
        EXPECT_EQ(model.columnHeaderValue(ModelIndex(0, c), zarn::kAlignmentRole).toInt(), c) << "column id";
        // The help key belongs to the column, not to a request, so it is asked for at row -1 and
        // must be there while the model has no rows.
        EXPECT_EQ(utf8(model.value(ModelIndex(-1, c), zarn::kKeyRole).toString()), d.key);
        EXPECT_EQ(CanRequestModelTraits::columnKey(c), d.key);
    }
    // The ninth column is byte number 4.
    EXPECT_EQ(utf8(model.columnHeaderText(8, ModelIndex::invalid())), "Byte 4");
    EXPECT_TRUE(model.traits().columns[CanRequestModelTraits::kName].hasIcon);
    // One past the last column and one before the first: both ends of the range must give an empty
    // key.
    EXPECT_TRUE(CanRequestModelTraits::columnKey(12).empty());
    EXPECT_TRUE(CanRequestModelTraits::columnKey(-1).empty());
}

TEST_F(CanRequestModelTest, WhenChoicesInTheirOrder)
{
    const auto& choices = CanRequestModelTraits::whenChoices().choices;
    // The value is the interval in milliseconds, with 0 for sending at start-up. -1 is no interval
    // but the mark of the entry that answers another message.
    const std::vector<std::pair<const char*, int>> expected{
        {"Startup Only", 0},     {"Every 20ms", 20},     {"Every 50ms", 50},    {"Every 100ms", 100},
        {"Every 500ms", 500},    {"Every 1000ms", 1000}, {"Respond To...", -1},
    };
    // Stops the test on a mismatch, since the loop below indexes the expected list by the size of
    // the actual one.
    ASSERT_EQ(choices.size(), expected.size());
    for (size_t i = 0; i < choices.size(); ++i) {
        EXPECT_EQ(utf8(choices[i].text), expected[i].first);
        EXPECT_EQ(choices[i].value, expected[i].second);
    }
}

TEST_F(CanRequestModelTest, WhenAndIdentifierTextsFollowTheDisplayForm)
{
    CanRequestItem plain = request();
    CanRequestItem startup = request();
    startup.setInterval(0);
    CanRequestItem odd = request();
    // 250 is not among the offered choices. The cell must still read "Every 250ms", and the editor
    // value stays 250.
    odd.setInterval(250);
    CanRequestItem answering = request();
    // Both an interval and an identifier to answer are set. The answer wins: row 3 reads "Rsp:
    // 0x7E8", not "Every 20ms".
    answering.setInterval(20);
    answering.setRespondToId(0x7E8);
    answering.setCanId(0x7E0);
    CanRequestItem extended = request();
    // The extended mark is a bit inside the stored identifier. It must not leak into the text,
    // which shows 0x18DAF110 alone.
    extended.setRespondToId(0x18DAF110u | zarn::kCanIdExtended);
    extended.setCanId(0x18DB33F1u | zarn::kCanIdExtended);
    model.setRequests({plain, startup, odd, answering, extended});

    struct Case {
        uint8_t flags;
        int row;
        std::string when;
        std::string id;
        int editorValue;
    };
    // With flags 0 identifiers show in hexadecimal, with 2 in decimal: 0x7E8 becomes 2024, 0x7E0
    // becomes 2016 and 0x100 becomes 256. Interval texts stay the same in both forms.
    const std::vector<Case> cases{
        {0, 0, "Every 100ms", "0x100", 100},
        {0, 1, "Startup Only", "0x100", 0},
        {0, 2, "Every 250ms", "0x100", 250},
        {0, 3, "Rsp: 0x7E8", "0x7E0", CanRequestModelTraits::kNoWhenChoice},
        {0, 4, "Rsp: 0x18DAF110", "0x18DB33F1", CanRequestModelTraits::kNoWhenChoice},
        {2, 3, "Rsp: 2024", "2016", CanRequestModelTraits::kNoWhenChoice},
        {2, 0, "Every 100ms", "256", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " flags " + std::to_string(c.flags));
        // The form is a setting of the whole model, and changing it needs no new setRequests. Each
        // case sets it, so the cases do not depend on their order.
        model.setCanIdFlags(c.flags);
        EXPECT_EQ(cell(c.row, CanRequestModelTraits::kWhen), c.when);
        EXPECT_EQ(cell(c.row, CanRequestModelTraits::kId), c.id);
        EXPECT_EQ(CanRequestModelTraits::whenEditorValue(model.rows()[static_cast<size_t>(c.row)]), c.editorValue);
    }
    EXPECT_EQ(cell(0, CanRequestModelTraits::kName), "CAN Request P1-1");
}

TEST_F(CanRequestModelTest, BytesShowWithinTheLengthAndOnlyThereAreEditable)
{
    CanRequestItem full = request();
    // Byte 0 is the lowest byte of the value: 0x5A123F gives 0x3F, 0x12, 0x5A and then zeros.
    // Zeros within the length show as "0x00", unlike the empty cells past it.
    full.setValue(0x5A123Full);
    CanRequestItem shortened = request();
    shortened.setValue(0x1122334455667788ull);
    // Shortening comes after the value is set, so five bytes already stored fall outside the
    // length.
    shortened.setDlc(3);
    model.setRequests({full, shortened});
    const std::vector<std::string> fullTexts{"0x3F", "0x12", "0x5A", "0x00", "0x00", "0x00", "0x00", "0x00"};
    const std::vector<std::string> shortTexts{"0x88", "0x77", "0x66", "", "", "", "", ""};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const int column = CanRequestModelTraits::kByte0 + i;
        EXPECT_EQ(cell(0, column), fullTexts[static_cast<size_t>(i)]);
        EXPECT_EQ(cell(1, column), shortTexts[static_cast<size_t>(i)]);
        EXPECT_EQ(flags(0, column), 0x07u);
        // The two results differ in bit 0x02 alone. With length 3, bytes 0 to 2 keep it and byte 3
        // is the first without it.
        EXPECT_EQ(flags(1, column), i < 3 ? 0x07u : 0x05u) << "past the length: not editable";
    }
    EXPECT_EQ(cell(1, CanRequestModelTraits::kLength), "3");
    EXPECT_EQ(shortened.readItemRawValue64(), 0x1122334455667788ull) << "the hidden bytes are kept";
    // The length limits the byte columns only; the other four stay editable in the shortened row.
    for (int column : {CanRequestModelTraits::kName, CanRequestModelTraits::kWhen, CanRequestModelTraits::kId,
                       CanRequestModelTraits::kLength})
        EXPECT_EQ(flags(1, column), 0x07u) << column;
}

TEST_F(CanRequestModelTest, RowsBeyondTheEndHaveNoFlagsTextOrEditor)
{
    // A single request, so row 1 is the first one past the end.
    model.setRequests({request()});
    for (int column = 0; column < 12; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(flags(1, column), 0u);
        EXPECT_EQ(cell(1, column), "");
        // Checks the row right after the last one and one further on, because a null editor is
        // what keeps typing there from starting an edit.
        for (int row : {1, 2})
            EXPECT_EQ(model.createEditor(nullptr, model, ModelIndex(row, column), zarn::Variant(), nullptr), nullptr)
                << "no request is made by typing past the end";
    }
}

TEST_F(CanRequestModelTest, TheRowsFollowTheRequestsAndTheStartupOnes)
{
    CanRequestItem a = request();
    CanRequestItem b = request();
    // The result tells whether the rows changed. Order counts: {a, b} after {a, b} is no change,
    // {b, a} is one.
    EXPECT_TRUE(model.setRequests({a, b}));
    EXPECT_FALSE(model.setRequests({a, b})) << "the same requests: nothing announced";
    EXPECT_TRUE(model.setRequests({b, a}));
    EXPECT_EQ(model.rowOf(a), 1);
    // An empty item matches no row and gives -1 rather than a valid row number.
    EXPECT_EQ(model.rowOf(CanRequestItem()), -1);
    EXPECT_FALSE(model.hasStartupRequest());
    // No setRequests follows this edit, so the answer has to come from the item's present interval
    // and not from a state kept since the rows were set.
    a.setInterval(0);
    EXPECT_TRUE(model.hasStartupRequest());
    // The interval is still 0 here; the identifier to answer alone takes the request out of the
    // start-up ones.
    a.setRespondToId(0x7E8);
    EXPECT_FALSE(model.hasStartupRequest()) << "an answer is not sent at start-up";
    // The request leaves the document first, then the model is given the shorter list, which
    // counts as a change.
    b.remove();
    EXPECT_TRUE(model.setRequests({a}));
    EXPECT_EQ(model.rowCount(ModelIndex::invalid()), 1);
}

} // namespace requestmodeltest
