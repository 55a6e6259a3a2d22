// The logging check over its fixture: an analogue input past the loggable
// numbers is taken out of the logging setup, once; one at the edge, one with
// a log index of its own, and one not logged are left alone.

#include "CheckFixtureTest.h"

#include <channels/logger/LogRates.h>
#include <channels/logger/LoggerChannel.h>
#include <channels/logger/SetupCheckLogging.h>
#include <channels/model/ChannelPartsFactory.h>

#include <opalite5/Identifiers.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ct = checktest;

namespace {

class SetupCheckLoggingTest : public ct::CheckFixtureTest {
protected:
    void SetUp() override
    {
        setupparts::SetupPartsFactory::install(&factory);
        use<channels::SetupCheckLogging>(SetupCheck::Logging);
    }
    void TearDown() override
    {
        CheckFixtureTest::TearDown();
        setupparts::SetupPartsFactory::install(nullptr);
    }
    uint8_t rateOf(const char* a2d) const
    {
        return channels::logRateOfItem(model->rootItem()->findShallowUtf8(TID_A2D, VID_NAME, a2d));
    }

    channels::ChannelPartsFactory factory;
};

} // namespace

TEST_F(SetupCheckLoggingTest, AChannelThatCannotBeLoggedIsNotLogged)
{
    open("logging.vx34.zvs");
    EXPECT_EQ(findings<channels::SetupCheckLogging>(),
              (std::vector<ct::Finding>{
                  {ct::kWarning, "Fixed: Channel 'A2D 300 Out' was configured for logging but it can't be logged.",
                   "A2D 300 Out", true}}));
    EXPECT_EQ(rateOf("A2D 300"), channels::kNotLogged);
    EXPECT_EQ(rateOf("A2D 255"), 3);
    EXPECT_EQ(rateOf("A2D Indexed"), 3);
    EXPECT_EQ(rateOf("A2D Quiet"), channels::kNotLogged);

    // Sticky: the message stays after a run that finds nothing more.
    const uint64_t before = revision();
    model->setupCheckModel().runStartupChecks();
    EXPECT_EQ(revision(), before);
    EXPECT_EQ(findings<channels::SetupCheckLogging>().size(), 1u);

    reopenSaved();
    EXPECT_TRUE(findings<channels::SetupCheckLogging>().empty());
}
