/*
 * Checks the two lists of log rates a logger can offer: LogRateModelQL1 with absolute periods and
 * LogRateModelQV80 with multiples of a base period. The tests read the rows through the general
 * model interface, then look rates up by value and by text, snap odd rates to offered ones, change
 * the base period and clone. A rate holds its period in seconds as a fraction and is compared by
 * value, so fractions need not be reduced.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qmr/logger/LogRateModel.h"
#include "zarn/testing/ModelSignalRecorder.h"

namespace {

using qmr::LogRateItem;
using qmr::LogRateModel;
using qmr::LogRateModelQL1;
using qmr::LogRateModelQV80;
using qmr::Rational;
using qmr::SampleRate;

SampleRate rateMs(int64_t ms)
{
    // The fraction stays unreduced: 20 ms is 20/1000 of a second.
    return SampleRate(Rational{ms, 1000});
}

std::vector<zarn::String> rateTexts(const LogRateModel& model)
{
    std::vector<zarn::String> texts;
    // The invalid index stands for the root of the model, whose children are the rows.
    for (int row = 0; row < model.rowCount(zarn::ModelIndex::invalid()); ++row)
        texts.push_back(model.text(model.index(row, 0, zarn::ModelIndex::invalid()), zarn::kDisplayRole));
    return texts;
}

TEST(LogRateModelTest, EachVariantOffersItsRows)
{
    const std::vector<zarn::String> ql1 = {u"OFF",  u"1 KHz", u"500 Hz", u"200 Hz", u"100 Hz", u"50 Hz",
                                           u"20 Hz", u"10 Hz", u"5 Hz",   u"2 Hz",   u"1 s",    u"2 s",
                                           u"5 s",  u"10 s",  u"30 s",   u"1 min",  u"2 min",  u"5 min"};
    const std::vector<zarn::String> qv80 = {u"OFF",  u"1 KHz", u"500 Hz", u"250 Hz", u"200 Hz", u"125 Hz",
                                            u"100 Hz", u"50 Hz", u"40 Hz",  u"25 Hz",  u"20 Hz",  u"10 Hz",
                                            u"8 Hz",  u"5 Hz",  u"4 Hz",   u"2 Hz",   u"1 s"};
    EXPECT_EQ(rateTexts(LogRateModelQL1()), ql1);
    EXPECT_EQ(rateTexts(LogRateModelQV80()), qv80);
    LogRateModelQL1 model;
    EXPECT_EQ(model.columnHeaderText(0, zarn::ModelIndex::invalid()), u"Rate");
    // The period is kept in millionths of a second: 300000000 / 1000000 = 300 s, which the row
    // shows as "5 min".
    EXPECT_EQ(model.item(17).rate().period.numerator, 300000000);
    EXPECT_EQ(model.item(17).rate().period.denominator, 1000000);
    LogRateModelQV80 ecu;
    // Here a row stores a multiplier: 1000 times the base of 1 ms gives the "1 s" row.
    EXPECT_EQ(ecu.item(16).multiplier, 1000);
}

TEST(LogRateModelTest, NearestRateSnapsToTheFasterNeighbour)
{
    struct Case {
        const char* what;
        SampleRate asked;
        SampleRate expected;
    };
    // A rate between two rows takes the shorter period, so 3 ms becomes 2 ms. Rates beyond either
    // end take the end row, and 2/100 s finds the 20 ms row because values are compared.
    const Case cases[] = {
        {"between 2 and 5 ms", rateMs(3), rateMs(2)},
        {"faster than any", SampleRate(Rational{1, 2000}), rateMs(1)},
        {"slower than any", rateMs(600000), rateMs(300000)},
        {"offered", rateMs(20), rateMs(20)},
        {"offered in other terms", SampleRate(Rational{2, 100}), rateMs(20)},
        {"off", SampleRate(SampleRate::Off), SampleRate(SampleRate::Off)},
    };
    LogRateModelQL1 model;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(model.nearestRate(c.asked).equals(c.expected)) << zarn::toUtf8(model.nearestRate(c.asked).toText());
    }
    // Without fixed rows there is nothing to snap to.
    LogRateModelQL1 empty;
    empty.clear();
    // An emptied model answers with a rate of kind Undefined, not with Off.
    EXPECT_EQ(empty.nearestRate(rateMs(3)).kind, SampleRate::Undefined);
}

TEST(LogRateModelTest, LookupsFindRowsOrGiveTheDefault)
{
    LogRateModelQL1 model;
    // No row has 7 ms, and this lookup does not snap: it gives the default 1 kHz item. Only
    // indexOfRate() shows the miss, with row -1.
    const LogRateItem missing = model.itemForRate(rateMs(7));
    EXPECT_TRUE(missing.rate().equals(rateMs(1)));
    EXPECT_EQ(missing.text, u"1 KHz");
    EXPECT_EQ(model.indexOfRate(rateMs(7)).row(), -1);
    EXPECT_EQ(model.indexOfRate(rateMs(1)).row(), 1);
    EXPECT_EQ(model.indexOfRate(SampleRate(SampleRate::Off)).row(), 0);
    EXPECT_TRUE(model.itemForRate(rateMs(500)).rate().equals(rateMs(500)));
    EXPECT_TRUE(model.itemForText(u"1 min").rate().equals(rateMs(60000)));
    // Text is matched with regard to case, so "1 MIN" finds nothing and yields the default.
    EXPECT_TRUE(model.itemForText(u"1 MIN").rate().equals(rateMs(1)));
    EXPECT_EQ(model.itemForText(u"1 MIN").text, u"1 KHz");
}

TEST(LogRateModelTest, RateForAndFitsPeriodFollowTheVariant)
{
    LogRateModelQL1 ql1;
    // The period counts units of 100 ns: 100000 is 10 ms. 30000 is 3 ms, which no row offers, so
    // it snaps to 2 ms.
    EXPECT_TRUE(ql1.rateFor({100000, 0}).equals(rateMs(10)));
    EXPECT_TRUE(ql1.rateFor({30000, 0}).equals(rateMs(2)));
    EXPECT_FALSE(ql1.fitsPeriod({0, 0}));
    // Beside this period the second number may be at most 10000000; one more no longer fits. A
    // period of 0 fits neither variant.
    EXPECT_TRUE(ql1.fitsPeriod({100000, 10000000}));
    EXPECT_FALSE(ql1.fitsPeriod({100000, 10000001}));
    LogRateModelQV80 qv80;
    // This variant gives 1 s for each period tried, however short.
    EXPECT_TRUE(qv80.rateFor({100000, 0}).equals(rateMs(1000)));
    EXPECT_TRUE(qv80.rateFor({1, 0}).equals(rateMs(1000)));
    EXPECT_FALSE(qv80.fitsPeriod({0, 0}));
}

TEST(LogRateModelTest, AnEqualBasePeriodChangesNothing)
{
    LogRateModelQL1 model;
    zarn::test::ModelSignalRecorder recorder(model);
    // 2/2000 equals the 1/1000 already in use, so no signal is sent and the rows stay as they are.
    model.setBasePeriod(Rational{2, 2000});
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(model.item(3).text, u"200 Hz");
    // Rows of absolute periods take another base; multiples keep theirs.
    model.setBasePeriod(Rational{1, 100});
    // A real change is announced by one selection reset. Row 3 then reads 100 Hz, since its former
    // 5 ms is shorter than the new 10 ms base, and the number of rows stays the same.
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"selection()"}));
    EXPECT_EQ(model.item(3).text, u"100 Hz");
    EXPECT_EQ(model.rowCount(zarn::ModelIndex::invalid()), 18);
    LogRateModelQV80 ecu;
    ecu.setBasePeriod(Rational{1, 100});
    EXPECT_EQ(ecu.item(2).text, u"500 Hz");
    EXPECT_EQ(ecu.basePeriod().denominator, 100);
}

TEST(LogRateModelTest, AClonePreservesVariantRowsAndBase)
{
    LogRateModelQL1 model;
    // A base other than the default shows that the clone copies it and does not start afresh.
    model.setBasePeriod(Rational{1, 100});
    const auto copy = model.clone();
    EXPECT_EQ(rateTexts(*copy), rateTexts(model));
    EXPECT_EQ(copy->rowCount(zarn::ModelIndex::invalid()), 18);
    EXPECT_TRUE(copy->rateFor({100000, 0}).equals(model.rateFor({100000, 0})));
    EXPECT_EQ(copy->basePeriod().denominator, 100);
    const auto ecu = LogRateModelQV80().clone();
    EXPECT_EQ(ecu->rowCount(zarn::ModelIndex::invalid()), 17);
    // An empty period answered with 1 s proves that the clone is still the QV80 variant.
    EXPECT_TRUE(ecu->rateFor({}).equals(rateMs(1000)));
}

} // namespace
