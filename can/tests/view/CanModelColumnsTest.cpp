// The CAN receive grids' column sets, one table per port mode and for the
// OBD-II grid: headers in order, the width samples the grids size them by,
// and the ids the grids keep their widths under.

#include <can/view/CanSignalsModel.h>
#include <can/view/ObdiiSignalsModel.h>

#include "zarn/testing/WxTestApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace canmodelcolumnstest {

using zarn::ModelIndex;
using zarn::String;

// One declared column; a sample or id left out is not fixed for it.
struct Declared {
    String header;
    std::optional<String> sample;
    std::optional<int> id;
};

template <typename Model>
void expectColumns(const Model& model, const std::vector<Declared>& declared, const char* what)
{
    ASSERT_EQ(model.columnCount(ModelIndex::invalid()), static_cast<int>(declared.size())) << what;
    for (int c = 0; c < static_cast<int>(declared.size()); ++c) {
        const Declared& d = declared[static_cast<std::size_t>(c)];
        EXPECT_EQ(model.columnHeaderText(c, ModelIndex::invalid()), d.header) << what << " " << c;
        if (d.sample) {
            // The grids widen a sample shorter than its header to the header.
            const String& expected = d.sample->size() >= d.header.size() ? *d.sample : d.header;
            EXPECT_EQ(model.traits().columns[static_cast<std::size_t>(c)].widthSample, expected) << what << " " << c;
        }
        if (d.id) {
            EXPECT_EQ(model.columnHeaderValue(ModelIndex(0, c), zarn::kAlignmentRole).toInt(), *d.id)
                << what << " " << c;
        }
    }
}

std::vector<Declared> receiveColumns(bool fd)
{
    std::vector<Declared> columns{
        {u"Signal", String(u"Long-ish Channel Name 12345678"), {}},
        {u"ID", String(u"0x00000000XXX"), 1},
        {u"Start Bit", {}, 2},
        {u"Length", {}, 3},
        {u"Value Type", String(u"Unsigned Integer"), {}},
        {u"Byte Order", String(u"Motorola BE"), {}},
        {u"Multiplex", String(u"Multiplexor 1234"), {}},
        {u"Conversion", String(u"Function Table XXX"), {}},
        {u"Scalar", String(u"99999999"), {}},
        {u"Offset", String(u"99999999"), {}},
        {u"Reciprocal", {}, 10},
        {u"Base Units", String(u"aaaaaaa:bbbbbb"), {}},
        {u"Initial Value", String(u"99999999"), {}},
        {u"Filter / Timeout", String(u"Input Timeout Fallback XXXX"), {}},
    };
    if (fd)
        columns.insert(columns.begin() + 2, Declared{u"FD", {}, 16});
    return columns;
}

class CanModelColumnsTest : public zarn::test::WxAppTest<::testing::Test> {};

TEST_F(CanModelColumnsTest, TheReceiveGridsDeclareTheirColumns)
{
    struct Case {
        const char* what;
        uint16_t mode;
        std::vector<Declared> columns;
    };
    const std::vector<Case> cases{
        {"classic CAN", 1, receiveColumns(false)},
        {"CAN FD", 2, receiveColumns(true)},
        {"classic CAN again", 1, receiveColumns(false)},
    };
    can::CanSignalsModel model;
    for (const Case& c : cases) {
        model.setPortMode(c.mode);
        expectColumns(model, c.columns, c.what);
    }
    EXPECT_EQ(receiveColumns(true).size(), 15u);

    can::ObdiiSignalsModel obdii;
    expectColumns(obdii,
                  {{u"OBDII Signal", String(u"Long-ish Channel Name 12345678"), {}}, {u"Request Rate", {}, {}}},
                  "OBD-II");
}

// A sample shorter than its header is widened to the header, so no header is cut.
TEST_F(CanModelColumnsTest, NoSampleIsNarrowerThanItsHeader)
{
    can::CanSignalsModel model;
    model.setPortMode(2);
    for (const auto& column : model.traits().columns)
        EXPECT_GE(column.widthSample.size(), column.headerText.size()) << zarn::toUtf8(column.headerText);
}

} // namespace canmodelcolumnstest
