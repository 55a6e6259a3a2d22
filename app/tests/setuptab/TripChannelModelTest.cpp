// The odometer page's trip options without a window: one row per trip
// channel the setup has, in the fixed order with its label, none for a
// channel the setup lacks, and the rows follow the setup they are filled from.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <opalite5/Identifiers.h>

#include <setup/channels/Channel.h>
#include <setup/displays/DisplayTypeInfo.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <channels/model/TripChannelModel.h>

#include "document/DocumentParts.h"

namespace {

using channels::TripChannelModel;

// Compares the rows of a TripChannelModel with freshly created setups, reading them back as label
// texts or as channel names. The display type is searched for by odometerDisplay, so no type
// number is written into the tests. Each test then creates a setup of that type and fills a model
// from it. The document parts have to be installed before a setup is created, which SetUp does.
class TripChannelModelTest : public ::testing::Test {
protected:
    void SetUp() override { setupparts::SetupPartsFactory::install(&parts_); }
    void TearDown() override { setupparts::SetupPartsFactory::install(nullptr); }

    // Asks the model by index and display role, the way a view does, from row 0 up to rowCount.
    static std::vector<std::string> labels(const TripChannelModel& model)
    {
        std::vector<std::string> out;
        for (int row = 0; row < model.rowCount(zarn::ModelIndex::invalid()); ++row)
            out.push_back(zarn::toUtf8(model.text(zarn::ModelIndex(row, 0), zarn::kDisplayRole)));
        return out;
    }
    static std::vector<std::string> channelNames(const TripChannelModel& model)
    {
        std::vector<std::string> out;
        for (int row = 0; row < model.rowCount(zarn::ModelIndex::invalid()); ++row)
            out.push_back(model.item(row).channel ? zarn::toUtf8(model.item(row).channel->name()) : "<none>");
        return out;
    }
    // The display of the first type with an odometer whose new setup has
    // (or lacks) the trip channels.
    static uint16_t odometerDisplay(bool trips)
    {
        // Type 0 is not tried, because the function returns 0 for "no such display". The callers
        // check for it before they use the result.
        for (uint16_t type = 1; type < 64; ++type) {
            DisplayTypeInfo info;
            info.setType(type);
            if (!info.hasOdometer)
                continue;
            const auto setup = SetupModel::createNew(type);
            // CalibFactor alone decides whether a type counts as one with trips; the seven-row
            // test then shows the other six for the type found.
            const bool has =
                setup->findChannelAs(zarn::String(u"CalibFactor"), TripChannelModel::kTripChannelMask).isValid();
            if (has == trips)
                return type;
        }
        return 0;
    }

    // SetUp installs this member's address, and TearDown takes it back before the fixture is
    // destroyed.
    ProgramDocumentParts parts_;
};

TEST_F(TripChannelModelTest, AllSevenRowsInTheirOrderWithTheirLabels)
{
    const uint16_t type = odometerDisplay(true);
    ASSERT_NE(type, 0);
    const auto setup = SetupModel::createNew(type);
    TripChannelModel model;
    model.fill(setup.get());
    EXPECT_EQ(labels(model), (std::vector<std::string>{"Distance Calibration Factor", "Total Distance",
                                                       "Interval Distance", "Countdown Distance", "Fuel Total",
                                                       "Fuel Interval", "Countdown Timer"}));
    EXPECT_EQ(channelNames(model), (std::vector<std::string>{"CalibFactor", "TotalTripRaw", "IntTripRaw", "CDTripRaw",
                                                             "FuelTotal", "FuelInterval", "CDTimer"}));
    EXPECT_EQ(model.columnCount(zarn::ModelIndex::invalid()), 1);
    // Row 3 is CDTripRaw, and its channel has to lead back to 3; a null channel belongs to no row
    // and gives -1.
    EXPECT_EQ(model.rowOf(model.item(3).channel.get()), 3);
    EXPECT_EQ(model.rowOf(nullptr), -1);
}

TEST_F(TripChannelModelTest, AChannelTheSetupLacksHasNoRow)
{
    const uint16_t type = odometerDisplay(true);
    ASSERT_NE(type, 0);
    struct Case {
        std::vector<const char16_t*> removed;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {{u"CalibFactor"},
         {"TotalTripRaw", "IntTripRaw", "CDTripRaw", "FuelTotal", "FuelInterval", "CDTimer"}},
        {{u"IntTripRaw", u"FuelInterval"}, {"CalibFactor", "TotalTripRaw", "CDTripRaw", "FuelTotal", "CDTimer"}},
        {{u"CDTimer"}, {"CalibFactor", "TotalTripRaw", "IntTripRaw", "CDTripRaw", "FuelTotal", "FuelInterval"}},
    };
    for (const Case& c : cases) {
        // The removals change the document, so a new setup keeps one case from reaching into the
        // next.
        const auto setup = SetupModel::createNew(type);
        for (const char16_t* name : c.removed) {
            const zarn::GuardedPtr<Channel> channel =
                setup->findChannelAs(zarn::String(name), TripChannelModel::kTripChannelMask);
            ASSERT_TRUE(channel) << zarn::toUtf8(zarn::String(name));
            channel->item()->remove();
        }
        TripChannelModel model;
        model.fill(setup.get());
        EXPECT_EQ(channelNames(model), c.rows);
    }
}

TEST_F(TripChannelModelTest, RowsFollowTheSetupTheyAreFilledFrom)
{
    const uint16_t trips = odometerDisplay(true);
    ASSERT_NE(trips, 0);
    TripChannelModel model;
    const auto with = SetupModel::createNew(trips);
    model.fill(with.get());
    EXPECT_EQ(model.rowCount(zarn::ModelIndex::invalid()), 7);
    model.fill(nullptr);
    EXPECT_EQ(model.rowCount(zarn::ModelIndex::invalid()), 0);
    // With 0 there is no display that has an odometer but no trips, and this last check is
    // skipped, not failed.
    if (const uint16_t plain = odometerDisplay(false); plain != 0) {
        const auto without = SetupModel::createNew(plain);
        // The model is empty here; filling it with seven rows first makes sure that the second
        // fill has something to replace.
        model.fill(with.get());
        model.fill(without.get());
        EXPECT_EQ(model.rowCount(zarn::ModelIndex::invalid()), 0);
    }
}

} // namespace
