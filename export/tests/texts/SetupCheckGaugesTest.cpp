// The gauges check over its fixture, opened with the screens layer: a gauge
// of a kind the display cannot show is reported while it exists, and a text
// channel with a character past ASCII shown in both kinds of font is
// reported on a display that may draw vector fonts. Nothing changes.

#include "CheckFixtureTest.h"

#include <export/texts/FontUsage.h>
#include <export/texts/SetupCheckGauges.h>

#include <screens/pages/ScreenPartsFactory.h>

#include <opalite/ValueAccessors.h>

#include <opalite5/Identifiers.h>

#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ct = checktest;

namespace {

class SetupCheckGaugesTest : public ct::CheckFixtureTest {
protected:
    void SetUp() override
    {
        setupparts::SetupPartsFactory::install(&factory);
        use<SetupCheckGauges>(SetupCheck::Gauges);
    }
    void TearDown() override
    {
        CheckFixtureTest::TearDown();
        setupparts::SetupPartsFactory::install(nullptr);
    }

    // The check's own findings; the display's built-in pages bring gauges
    // whose own checks file messages too.
    std::vector<ct::Finding> ownFindings() const
    {
        std::vector<ct::Finding> own;
        for (const ct::Finding& f : findings<SetupCheckGauges>())
            if (f.text.rfind("Unsupported Gauge: ", 0) == 0 || f.text.rfind("Charset Conflict: ", 0) == 0)
                own.push_back(f);
        return own;
    }
    bool holds(const FontUsage::ItemSet& set, const char* gauge) const
    {
        std::string name;
        for (OP5_ITEM item : set.items())
            if (Opalite5::getUtf8(item, VID_NAME, name) && name == gauge)
                return true;
        return false;
    }

    screens::ScreenPartsFactory factory;
};

const ct::Finding kArc{ct::kWarning, "Unsupported Gauge: Gauge 'Arc' is not supported by the current display type.",
                       "Arc", false};
const ct::Finding kCharset{ct::kWarning,
                           "Charset Conflict: Channel 'Gänge' is used by some gauges that use bitmap fonts and some "
                           "that use vector fonts. This may result in incorrect characters being displayed.",
                           "Gänge", false};

} // namespace

TEST_F(SetupCheckGaugesTest, UnsupportedKindsAndCharsetConflictsAreReported)
{
    open("gauges.vx34.zvs");
    EXPECT_EQ(ownFindings(), (std::vector<ct::Finding>{kArc, kCharset}));

    const uint64_t before = revision();
    model->setupCheckModel().checkGauges();
    EXPECT_EQ(revision(), before);
    EXPECT_EQ(ownFindings(), (std::vector<ct::Finding>{kArc, kCharset}));

    // The gauge goes: its message goes with the next run.
    model->pageItem(1)->findShallowUtf8(TID_GAUGE, VID_NAME, "Arc")->remove();
    model->setupCheckModel().checkGauges();
    EXPECT_EQ(ownFindings(), (std::vector<ct::Finding>{kCharset}));
}

TEST_F(SetupCheckGaugesTest, TheAnalysisSortsGaugesByFontKind)
{
    open("gauges.vx34.zvs");
    FontUsage usage;
    usage.collect(model->rootItem()->storeItem());
    OP5_ITEM gear = output("Gänge")->storeItem();
    EXPECT_TRUE(usage.bitmapChannels().contains(gear));
    EXPECT_TRUE(usage.vectorChannels().contains(gear));
    EXPECT_TRUE(usage.hasCharsetConflict(gear));
    // The screens layer names the two gauges after the channel they show.
    EXPECT_TRUE(holds(usage.bitmapGauges(), "Gauge: Gänge"));
    EXPECT_TRUE(holds(usage.vectorGauges(), "Gauge: Gänge"));
    EXPECT_EQ(usage.vectorGauges().items().size(), 1u);
}
