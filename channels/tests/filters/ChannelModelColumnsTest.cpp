// The column sets of the channel lists, one table: headers in order, the
// width samples the grids size them by, and the ids the grids keep their
// widths under; then the filter kinds' list, which has no extra row.
#include <channels/filters/ChannelFilterListModel.h>
#include <channels/filters/ChannelFilterTypeModel.h>
#include <channels/model/LogicConditionModel.h>
#include <channels/model/MonitorChannelModel.h>
#include <channels/model/TripChannelModel.h>
#include <channels/model/WarningMsgModelProxy.h>

#include "zarn/base/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using zarn::ModelIndex;
using zarn::String;
using zarn::Variant;

namespace {

// One declared column; a sample or id left out is the owner's choice.
struct Declared {
    String header;
    // An empty optional means no expectation: the test then skips the width sample for that
    // column.
    std::optional<String> sample;
    std::optional<int> id;
};

// What a column table declares, read from its traits.
struct Table {
    // The three lists run in step, so entry c of headers, samples and ids describes column c.
    std::vector<String> headers;
    std::vector<String> samples;
    std::vector<int> ids;
};

// Works on a traits object alone, without building a model, so it accepts whatever type offers
// columnCount, headerText, columns and columnHeaderValue.
template <typename Traits>
Table tableOf(const Traits& traits)
{
    Table table;
    for (int c = 0; c < traits.columnCount(); ++c) {
        table.headers.push_back(traits.headerText(c));
        table.samples.push_back(traits.columns[static_cast<std::size_t>(c)].widthSample);
        // The id is whatever the traits answer under the alignment role, read as an int.
        table.ids.push_back(traits.columnHeaderValue(c, zarn::kAlignmentRole).toInt());
    }
    return table;
}

// The model answers what its traits declare.
void expectModelHeaders(const zarn::Model& model, const std::vector<Declared>& declared, const char* what)
{
    // The count is asserted first because the loop relies on it. A failing ASSERT leaves this
    // helper but not the test that called it, so the next model is still compared.
    ASSERT_EQ(model.columnCount(ModelIndex::invalid()), static_cast<int>(declared.size())) << what;
    for (int c = 0; c < static_cast<int>(declared.size()); ++c) {
        EXPECT_EQ(model.columnHeaderText(c, ModelIndex::invalid()), declared[c].header) << what << " " << c;
        // Headers are compared for each column, ids where one is declared. A width sample in the
        // declaration is ignored here; the traits test covers those.
        if (declared[c].id) {
            EXPECT_EQ(model.columnHeaderValue(ModelIndex(0, c), zarn::kAlignmentRole).toInt(), *declared[c].id)
                << what << " " << c;
        }
    }
}

// The std::function hides the traits type, so unrelated traits classes can stand side by side in
// one list of cases.
struct Case {
    const char* what;
    std::function<Table()> declaredTable;
    std::vector<Declared> columns;
};

TEST(ChannelModelColumnsTest, EachListDeclaresItsColumns)
{
    // Empty braces leave a part unchecked: {u"Condition", {}, 1} compares the header and the id 1
    // but no sample, while {u"Limit", u"999999.999", {}} compares the header and the sample but no
    // id.
    const std::vector<Case> cases{
        {"monitor channels", [] { return tableOf(channels::MonitorChannelModelTraits()); }, {{u"Channel", {}, {}}}},
        {"trip channels", [] { return tableOf(channels::TripChannelModelTraits()); }, {{u"", u"", 7}}},
        {"logic conditions",
         [] { return tableOf(channels::LogicConditionTraits()); },
         {{u"Input", u"Long-ish Channel Name", {}},
          {u"Condition", {}, 1},
          {u"Limit", u"999999.999", {}},
          {u"Logic", {}, 3}}},
        {"notification messages",
         [] { return tableOf(channels::NotificationMessageTraits()); },
         {{u"Input", u"Long-ish Channel Name", {}},
          {u"Label", u"A relatively long warning text", {}},
          {u"Label Input", u"Long-ish Channel Name", {}},
          {u"Label Input Format", u"########.######", {}}}},
        {"filter chain", [] { return tableOf(ChannelFilter::ListModelTraits()); }, {{u"Filter / Modifier", {}, {}}}},
        {"filter kinds", [] { return tableOf(ChannelFilter::TypeModelTraits()); }, {{u"Type", {}, {}}}},
    };
    for (const Case& c : cases) {
        const Table table = c.declaredTable();
        // The loop below indexes the table by the declared columns, so a differing count has to
        // end the test here.
        ASSERT_EQ(table.headers.size(), c.columns.size()) << c.what;
        for (std::size_t i = 0; i < c.columns.size(); ++i) {
            EXPECT_EQ(table.headers[i], c.columns[i].header) << c.what << " " << i;
            if (c.columns[i].sample) {
                EXPECT_EQ(table.samples[i], *c.columns[i].sample) << c.what << " " << i;
            }
            if (c.columns[i].id) {
                EXPECT_EQ(table.ids[i], *c.columns[i].id) << c.what << " " << i;
            }
        }
    }
}

// Asks default-constructed models, with no setup behind them, for the same headers and ids the
// traits declare.
TEST(ChannelModelColumnsTest, TheModelsAnswerTheirDeclarations)
{
    channels::MonitorChannelModel monitor;
    expectModelHeaders(monitor, {{u"Channel", {}, {}}}, "monitor channels");
    channels::TripChannelModel trips;
    expectModelHeaders(trips, {{u"", {}, 7}}, "trip channels");
    channels::LogicConditionModel conditions;
    expectModelHeaders(conditions, {{u"Input", {}, {}}, {u"Condition", {}, 1}, {u"Limit", {}, {}}, {u"Logic", {}, 3}},
                       "logic conditions");
    channels::WarningMsgModelProxy messages;
    expectModelHeaders(messages,
                       {{u"Input", {}, {}}, {u"Label", {}, {}}, {u"Label Input", {}, {}}, {u"Label Input Format", {}, {}}},
                       "notification messages");
    ChannelFilter::TypeModel kinds;
    expectModelHeaders(kinds, {{u"Type", {}, {}}}, "filter kinds");
}

TEST(ChannelModelColumnsTest, TheFilterKindsHaveNoExtraRow)
{
    ChannelFilter::TypeModel kinds;
    // Existing rows are 0 to rows - 1, so the index rows is where an extra row for new entries
    // would sit.
    const int rows = kinds.rowCount(ModelIndex::invalid());
    bool refused = false;
    try {
        // Writing to that place must throw. If setValue returned normally, refused would stay
        // false and the test would fail; an exception of another type would also fail it.
        kinds.setValue(ModelIndex(rows, 0), zarn::kEditRole, Variant(String(u"Min")));
    } catch (const zarn::InternalException& e) {
        refused = e.message() == u"Virtual item not supported";
    }
    EXPECT_TRUE(refused);
    // One row further on, the answer is a plain false rather than an exception.
    EXPECT_FALSE(kinds.setValue(ModelIndex(rows + 1, 0), zarn::kEditRole, Variant(String(u"Min"))));
    // Neither attempt may have added a row.
    EXPECT_EQ(kinds.rowCount(ModelIndex::invalid()), rows);
}

} // namespace
