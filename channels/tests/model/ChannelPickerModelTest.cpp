// The picker's list model: the None row in front of a filter model's rows,
// the mapping between the two, the sort comparison and the source's changes.

#include "PickerDocument.h"

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/ChannelPickerModel.h>

#include <opalite5/Identifiers.h>

#include "zarn/model/ModelProxySort.h"

#include <memory>

using zarn::ModelIndex;
using zarn::String;

namespace {

using channeltest::ChannelDocumentTest;
using channeltest::pickerDocument;

class ChannelPickerModelTest : public ChannelDocumentTest {
protected:
    static std::vector<std::string> texts(const zarn::Model& model)
    {
        std::vector<std::string> out;
        for (int row = 0; row < model.rowCount(); ++row)
            out.push_back(zarn::toUtf8(model.text(model.index(row, 0, ModelIndex::invalid()), zarn::kDisplayRole)));
        return out;
    }
};

TEST_F(ChannelPickerModelTest, TheNoneRowComesFirstAndMapsToNothing)
{
    open(pickerDocument);
    const auto filter = channels->getFilterModel(0x400);
    struct Case {
        bool showNone;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {true, {"{None}", "water", "Oil", "Boost", "WATER2"}},
        {false, {"water", "Oil", "Boost", "WATER2"}},
    };
    for (const Case& c : cases) {
        channels::ChannelPickerModel picker(c.showNone);
        EXPECT_EQ(picker.rowCount(), c.showNone ? 1 : 0);
        EXPECT_EQ(texts(picker), std::vector<std::string>(c.rows.begin(), c.rows.begin() + (c.showNone ? 1 : 0)));
        picker.setSource(filter.get());
        EXPECT_EQ(texts(picker), c.rows) << c.showNone;
        const int n = c.showNone ? 1 : 0;
        EXPECT_EQ(picker.columnCount(ModelIndex::invalid()), 1);
        EXPECT_EQ(picker.rowCount(ModelIndex(0, 0)), 0);
        EXPECT_EQ(picker.columnHeaderText(0, ModelIndex::invalid()), String(u"Name"));
        EXPECT_EQ(picker.isNoneRow(0), c.showNone);
        EXPECT_EQ(picker.channelAt(0).get() == nullptr, c.showNone);
        EXPECT_EQ(picker.mapToSource(ModelIndex(0, 0)).isValid(), !c.showNone);
        EXPECT_EQ(picker.mapToSource(ModelIndex(2, 0)).row(), 2 - n);
        EXPECT_EQ(picker.mapFromSource(ModelIndex(1, 0)).row(), 1 + n);
        // A whole-row index keeps its column; another column maps to nothing.
        EXPECT_EQ(picker.mapFromSource(ModelIndex(1, -1)), ModelIndex(1 + n, -1));
        EXPECT_FALSE(picker.mapFromSource(ModelIndex(1, 1)).isValid());
        EXPECT_EQ(picker.channelAt(1 + n).get(), &unified(u"Oil"));
        EXPECT_EQ(picker.rowOf(zarn::GuardedPtr<Channel>(&unified(u"Oil"))), 1 + n);
        EXPECT_EQ(picker.rowOf(zarn::GuardedPtr<Channel>(&unified(u"Hid"))), -1);
        EXPECT_EQ(picker.rowOf({}), -1);
        EXPECT_FALSE(picker.channelAt(99).get());
    }
}

TEST_F(ChannelPickerModelTest, TheNoneRowTakesItsOwnTextAndTheWindowLayersGrey)
{
    open(pickerDocument);
    channels::ChannelPickerModel picker;
    picker.setSource(channels->getFilterModel(0x400).get());
    picker.setNoneText(String());
    EXPECT_EQ(picker.text(ModelIndex(0, 0), zarn::kDisplayRole), String());
    channels::ChannelPickerModel::setNoneColour([] { return zarn::Variant(int32_t{0x808080}); });
    EXPECT_EQ(picker.value(ModelIndex(0, 0), zarn::kTextColourRole), zarn::Variant(int32_t{0x808080}));
    EXPECT_TRUE(picker.value(ModelIndex(1, 0), zarn::kTextColourRole).isNull());
    channels::ChannelPickerModel::setNoneColour({});
    EXPECT_TRUE(picker.value(ModelIndex(0, 0), zarn::kTextColourRole).isNull());
}

TEST_F(ChannelPickerModelTest, SortingKeepsTheNoneRowFirstAndIgnoresCase)
{
    open(pickerDocument);
    channels::ChannelPickerModel picker;
    picker.setSource(channels->getFilterModel(0x400).get());
    zarn::ModelProxySort sort;
    sort.setSorter(picker.sortPolicy());
    sort.setSource(&picker);
    struct Case {
        zarn::ModelSortMode mode;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {zarn::ModelSortMode::Ascending, {"{None}", "Boost", "Oil", "water", "WATER2"}},
        {zarn::ModelSortMode::Descending, {"{None}", "WATER2", "water", "Oil", "Boost"}},
        {zarn::ModelSortMode::None, {"{None}", "water", "Oil", "Boost", "WATER2"}},
    };
    for (const Case& c : cases) {
        sort.setSort(0, c.mode);
        EXPECT_EQ(texts(sort), c.rows) << static_cast<int>(c.mode);
    }
    // Names that differ only in case are not ordered either way.
    EXPECT_FALSE(picker.sortsBefore(1, 1, true));
    channels->renameChannel(zarn::GuardedPtr<channels::UnifiedChannel>(&unified(u"Boost")), String(u"OIL"));
    EXPECT_FALSE(picker.sortsBefore(2, 3, true));
    EXPECT_FALSE(picker.sortsBefore(3, 2, true));
    EXPECT_FALSE(picker.sortsBefore(2, 3, false));
    EXPECT_FALSE(picker.sortsBefore(1, 0, false));
    EXPECT_TRUE(picker.sortsBefore(0, 1, false));
}

TEST_F(ChannelPickerModelTest, FollowsTheSourceAndIgnoresTheSameSourceAgain)
{
    open(pickerDocument);
    const auto filter = channels->getFilterModel(0x400);
    channels::ChannelPickerModel picker;
    auto resets = std::make_shared<int>(0);
    auto selections = std::make_shared<std::vector<zarn::ModelSelection>>();
    picker.reset.connect([resets] { ++*resets; });
    picker.selectionChanged.connect(
        [selections](const zarn::ModelSelection& selection, const zarn::Model*) { selections->push_back(selection); });
    picker.setSource(filter.get());
    EXPECT_EQ(*resets, 1);
    picker.setSource(filter.get());
    EXPECT_EQ(*resets, 1);
    // The source's selection arrives in this model's rows.
    selections->clear();
    filter->notifySelection(zarn::ModelSelection(ModelIndex(2, 0)));
    ASSERT_EQ(selections->size(), 1u);
    ASSERT_EQ(selections->front().size(), 1u);
    EXPECT_EQ(*selections->front().begin(), ModelIndex(3, 0));
    // A rename arrives as its row's change, not as a reset.
    selections->clear();
    channels->renameChannel(zarn::GuardedPtr<channels::UnifiedChannel>(&unified(u"Oil")), String(u"Fuel"));
    EXPECT_EQ(*resets, 1);
    EXPECT_EQ(texts(picker)[2], "Fuel");
    ASSERT_EQ(selections->size(), 1u);
    ASSERT_EQ(selections->front().size(), 1u);
    EXPECT_EQ(*selections->front().begin(), ModelIndex(2, 0));
    // A rebuild of the source resets this model with it.
    channels->rebuild();
    EXPECT_EQ(*resets, 2);
    // Another source replaces the old one's connections.
    const auto all = channels->getFilterModel(0x404);
    picker.setSource(all.get());
    EXPECT_EQ(*resets, 3);
    EXPECT_EQ(picker.rowCount(), 6);
    selections->clear();
    filter->notifySelection(zarn::ModelSelection(ModelIndex(0, 0)));
    EXPECT_TRUE(selections->empty());
    picker.setSource(nullptr);
    EXPECT_EQ(texts(picker), std::vector<std::string>{"{None}"});
    EXPECT_EQ(picker.text(ModelIndex(1, 0), zarn::kDisplayRole), String());
}

TEST_F(ChannelPickerModelTest, ASourceThatDiedLeavesTheNoneRowAlone)
{
    open(pickerDocument);
    channels::ChannelPickerModel picker;
    {
        channels::ChannelFilterModel filter(0x400);
        filter.setSource(channels);
        picker.setSource(&filter);
        EXPECT_EQ(picker.rowCount(), 5);
    }
    EXPECT_EQ(picker.rowCount(), 1);
    EXPECT_FALSE(picker.channelAt(1).get());
    EXPECT_EQ(picker.rowOf(zarn::GuardedPtr<Channel>(&unified(u"Oil"))), -1);
}

} // namespace
