// A gauge's clamped 16-bit setting in a real setup: what reaches the item,
// what the field keeps, and that each write is one undo step.
#include "SetupPropertyTestFixture.h"

#include <opalite5/Identifiers.h>
#include <setup/document/ClampedVidValue.h>
#include <setup/document/SetupUndoScope.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

using Offset = ClampedVidValue<int16_t, VID_RT_CENTRE_OFFSET>;

int16_t clampTo100(const int16_t& v)
{
    return v > 100 ? int16_t{100} : v;
}

struct StoreCase {
    const char* name;
    std::optional<int16_t> held;  // what the item holds first, if anything
    bool clamped;
    int16_t stored;
    std::optional<int16_t> inItem;  // what the item holds after
    int16_t value;                  // the field after
    size_t undoSteps;
};

class ClampedVidValueTest : public SetupPropertyTestFixture, public ::testing::WithParamInterface<std::size_t> {
protected:
    ClampedVidValueTest() : SetupPropertyTestFixture("setup-clamped-vid") {}

    void SetUp() override
    {
        SetupPropertyTestFixture::SetUp();
        item = model->rootItem()->item(kChannelTid, 0);
        ASSERT_TRUE(item);
    }
    std::optional<int16_t> held() const
    {
        uint16_t raw = 0;
        if (!item->getValueTP<uint16_t>(VID_RT_CENTRE_OFFSET, &raw))
            return std::nullopt;
        return static_cast<int16_t>(raw);
    }

    zarn::RCPtr<SetupItem> item;
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<StoreCase>& cases();
    static const StoreCase& row() { return cases()[GetParam()]; }
};

TEST_P(ClampedVidValueTest, StoreWritesOnlyAChangeAndOnlyTheClampedValue)
{
    const StoreCase& c = row();
    if (c.held) {
        ASSERT_TRUE(item->insertValueT<uint16_t>(VID_RT_CENTRE_OFFSET, static_cast<uint16_t>(*c.held)));
    }
    ASSERT_EQ(held(), c.held);
    const size_t before = history.entryCount();

    Offset offset(7, c.clamped ? Offset::Clamp(&clampTo100) : Offset::Clamp());
    {
        SetupUndoScope scope = SetupModel::UndoScope(item, "Set centre offset");
        offset.store(item, c.stored);
        scope.close();
    }
    EXPECT_EQ(held(), c.inItem);
    EXPECT_EQ(offset.value, c.value);
    EXPECT_EQ(history.entryCount() - before, c.undoSteps);
    if (c.undoSteps == 1) {
        history.undo();
        EXPECT_EQ(held(), c.held) << "the write is undone";
    }
}

const std::vector<StoreCase>& ClampedVidValueTest::cases()
{
    static const std::vector<StoreCase> cases{
        // Nothing held: the value, through the clamp when there is one.
        StoreCase{"new_unclamped", std::nullopt, false, 500, 500, 500, 1},
        StoreCase{"new_clamped", std::nullopt, true, 500, 100, 100, 1},
        StoreCase{"new_in_range", std::nullopt, true, -5, -5, -5, 1},
        // The same value again writes nothing, even where the clamp would move it.
        StoreCase{"same_value_unclamped", 40, false, 40, 40, 40, 0},
        StoreCase{"same_value_out_of_range", 500, true, 500, 500, 500, 0},
        // A change out of range goes in clamped, never as given.
        StoreCase{"change_out_of_range", 40, true, 900, 100, 100, 1},
        StoreCase{"change_in_range", 40, true, 60, 60, 60, 1},
        StoreCase{"change_unclamped", 40, false, 900, 900, 900, 1}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, ClampedVidValueTest,
                         ::testing::Range<std::size_t>(0, ClampedVidValueTest::cases().size()),
                         [](const auto& info) { return std::string(ClampedVidValueTest::cases()[info.param].name); });

TEST_F(ClampedVidValueTest, NoItemLeavesTheFieldAsItWas)
{
    Offset offset(7, &clampTo100);
    offset.store(zarn::RCPtr<SetupItem>(), 900);
    EXPECT_EQ(offset.value, 7);
    EXPECT_EQ(history.entryCount(), 0u);
}

} // namespace
