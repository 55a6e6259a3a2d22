/*
 * Checks the list models that present channel definitions and sensor infos by name. Lookup and
 * text go through row indexes, while sorting rearranges a separate list of row numbers and leaves
 * the model's own rows alone. Copying a model copies the list but shares the definitions in it.
 */
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "qmr/channels/LogChannelInfoModel.h"

namespace {

using qmr::LogChannelInfo;
using qmr::LogChannelInfoModel;
using qmr::LogSensorInfo;
using qmr::LogSensorInfoModel;

LogChannelInfo::Ptr listModelDefinition(const zarn::String& name)
{
    LogChannelInfo::Ptr definition = LogChannelInfo::create();
    definition->name = name;
    return definition;
}

zarn::RCPtr<LogSensorInfo> listModelScalar(const zarn::String& name)
{
    zarn::RCPtr<LogSensorInfo> scalar(new LogSensorInfo);
    scalar->name = name;
    return scalar;
}

// Turns sorted row numbers back into names, so that an expected order can be written as text.
std::vector<zarn::String> listModelOrder(const LogChannelInfoModel& model, const std::deque<int>& rows)
{
    std::vector<zarn::String> names;
    for (int row : rows)
        names.push_back(model.item(row)->name);
    return names;
}

TEST(LogChannelInfoModelTest, FindTakesTheFirstMatchWithOrWithoutCase)
{
    LogSensorInfoModel scalars;
    // A row of -1 is the answer for no match, also on an empty model.
    EXPECT_EQ(scalars.findRow(u"Speed", zarn::kDisplayRole, false).row(), -1);
    scalars.append(listModelScalar(u"Speed"));
    scalars.append(listModelScalar(u"speed"));
    EXPECT_EQ(scalars.findRow(u"SPEED", zarn::kDisplayRole, false).row(), 0);
    // With case respected, row 0 "Speed" is passed over and row 1 matches. The whole name has to
    // match: "Spee" finds nothing below.
    EXPECT_EQ(scalars.findRow(u"speed", zarn::kDisplayRole, true).row(), 1);
    EXPECT_EQ(scalars.findRow(u"SPEED", zarn::kDisplayRole, true).row(), -1);
    EXPECT_EQ(scalars.findRow(u"Spee", zarn::kDisplayRole, false).row(), -1);
    EXPECT_EQ(scalars.text(scalars.index(0, 0, zarn::ModelIndex::invalid()), zarn::kToolTipRole), u"");
    // Row 5 does not exist; asking for its text gives an empty string.
    EXPECT_EQ(scalars.text(scalars.index(5, 0, zarn::ModelIndex::invalid()), zarn::kDisplayRole), u"");
}

TEST(LogChannelInfoModelTest, SortingOrdersNamesIgnoringCase)
{
    struct Case {
        zarn::ModelSortMode mode;
        std::vector<zarn::String> expected;
    };
    const Case cases[] = {
        {zarn::ModelSortMode::Ascending, {u"A", u"b", u"c"}},
        {zarn::ModelSortMode::Descending, {u"c", u"b", u"A"}},
        {zarn::ModelSortMode::None, {u"b", u"A", u"c"}},
    };
    LogChannelInfoModel model;
    for (const char16_t* name : {u"b", u"A", u"c"})
        model.append(listModelDefinition(name));
    for (const Case& c : cases) {
        // The rows start as 0, 1, 2 for each mode, so None has to leave b, A, c as appended, and
        // Ascending has to give 1, 0, 2.
        std::deque<int> rows{0, 1, 2};
        model.sort(nullptr, zarn::ModelSortRows(rows), 0, c.mode);
        EXPECT_EQ(listModelOrder(model, rows), c.expected);
    }
    LogChannelInfoModel empty;
    std::deque<int> none;
    empty.sort(nullptr, zarn::ModelSortRows(none), 0, zarn::ModelSortMode::Ascending);
    EXPECT_TRUE(none.empty());
}

TEST(LogChannelInfoModelTest, ACopyHoldsTheSameDefinitionsInOrder)
{
    LogChannelInfoModel model;
    const LogChannelInfo::Ptr first = listModelDefinition(u"First");
    const LogChannelInfo::Ptr second = listModelDefinition(u"Second");
    model.append(first);
    model.append(second);
    const LogChannelInfoModel copy(model);
    ASSERT_EQ(copy.rows().size(), 2u);
    EXPECT_EQ(copy.item(0), first);
    EXPECT_EQ(copy.item(1), second);
    // Three owners: the local pointer, the model's row and the copy's row. A copy that cloned the
    // definitions would leave this at 2.
    EXPECT_EQ(first.use_count(), 3);
    EXPECT_EQ(copy.text(copy.index(1, 0, zarn::ModelIndex::invalid()), zarn::kDisplayRole), u"Second");
    // The copy is a list of its own.
    model.clear();
    EXPECT_EQ(copy.rows().size(), 2u);
}

} // namespace
