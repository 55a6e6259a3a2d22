/*
 * Checks how a stored list of math tokens becomes the script, range, flags and sensor of a channel
 * definition. The first tests build a LegacyMathExpression in memory and call applyTo. The last
 * one stores the same kind of data as items in an Opalite session and lets importLegacyMathChannel
 * read it. A list that does not parse has to throw before the definition is touched.
 */
#include "qmr/legacy/LegacyMath.h"

#include <opalite/Session.h>
#include <opalite/ValueAccessors.h>
#include <opalite5/Identifiers.h>

#include <gtest/gtest.h>

#include "qmr/channels/LogChannelInfo.h"
#include "qmr/grammar/MathVMException.h"

namespace qmr {
namespace legacy_math_channel_test {

using Flag = ChannelSettings::Flag;

LegacyMathExpression boostExpression()
{
    LegacyMathExpression expression;
    expression.name = zarn::String(u"Boost");
    // Tokens stand in reading order, operand, operator, operand. Operand 0 is the first input and
    // -1 the second, and the sum is bracketed before the multiplication, giving ('MAP' + $2) * 2.
    expression.tokens = {{0, 0.0}, {OpaliteMath::kTokenAdd, 0.0}, {-1, 0.0}, {OpaliteMath::kTokenMultiply, 0.0},
                         {OpaliteMath::kTokenConstant, 2.0}};
    // Two inputs are used but only one has a name, so the second appears in the script as $2.
    expression.channelNames = {zarn::String(u"MAP")};
    expression.autoRange = false;
    // The lower bound is above the upper one, which lets the tests tell an ordered range from one
    // copied as stored.
    expression.minimum = 300.0;
    expression.maximum = -20.0;
    return expression;
}

TEST(LegacyMathChannelTest, ApplyToFillsTheDefinitionAndItsSensor)
{
    const LogChannelInfo::Ptr definition = LogChannelInfo::create();
    // Both flags start opposite to the expected result, so the checks below prove that applyTo
    // writes them.
    definition->setFlag(Flag::kRaw, true);
    definition->setFlag(Flag::kOwnData, false);
    boostExpression().applyTo(*definition);

    EXPECT_EQ(definition->name, zarn::String(u"Boost"));
    EXPECT_TRUE(definition->hasFlag(Flag::kOwnData));
    EXPECT_FALSE(definition->hasFlag(Flag::kRaw));
    EXPECT_FALSE(definition->hasFlag(Flag::kAutoRange));
    EXPECT_EQ(definition->rawLayout.storageType, 72);
    EXPECT_EQ(definition->rawLayout.sampleBytes, 8);
    EXPECT_EQ(definition->script, zarn::String(u"('MAP' + $2) * 2"));
    // The definition's range is ordered, the sensor's kept as stored.
    EXPECT_EQ(definition->minimum, -20.0);
    EXPECT_EQ(definition->maximum, 300.0);
    const zarn::RCPtr<LogSensorInfo>& sensor = definition->sensorInfo();
    ASSERT_TRUE(sensor);
    EXPECT_EQ(sensor->dataType, 72);
    EXPECT_EQ(sensor->sampleBytes, 8);
    EXPECT_EQ(sensor->rangeLow, 300.0);
    EXPECT_EQ(sensor->rangeHigh, -20.0);
}

TEST(LegacyMathChannelTest, ApplyToKeepsAnExistingSensorAndSetsAutoRange)
{
    const LogChannelInfo::Ptr definition = LogChannelInfo::create();
    definition->setFlag(Flag::kAutoRange, false);
    // The sensor exists before applyTo here. It has to be kept with its name, since replacing it
    // would leave other holders with a stale object.
    definition->ensureSensorInfo();
    const LogSensorInfo* existing = definition->sensorInfo().get();
    definition->sensorInfo()->name = zarn::String(u"kept");

    // Only the tokens are set, so the automatic range and the bounds 0 and 65535 come from the
    // expression's own defaults.
    LegacyMathExpression expression;
    expression.tokens = {{OpaliteMath::kTokenConstant, 1.5}};
    expression.applyTo(*definition);
    EXPECT_EQ(definition->sensorInfo().get(), existing);
    EXPECT_EQ(definition->sensorInfo()->name, zarn::String(u"kept"));
    EXPECT_TRUE(definition->hasFlag(Flag::kAutoRange));
    EXPECT_EQ(definition->script, zarn::String(u"1.5"));
    EXPECT_EQ(definition->minimum, 0.0);
    EXPECT_EQ(definition->maximum, 65535.0);
}

TEST(LegacyMathChannelTest, ATokenListThatDoesNotParseLeavesTheDefinitionAsItWas)
{
    const LogChannelInfo::Ptr definition = LogChannelInfo::create();
    definition->name = zarn::String(u"before");
    LegacyMathExpression expression = boostExpression();
    // The trailing operator has no right operand, which makes the list invalid as a whole although
    // everything before it parses.
    expression.tokens.push_back({OpaliteMath::kTokenAdd, 0.0});
    EXPECT_THROW(expression.applyTo(*definition), MathVMException);
    EXPECT_EQ(definition->name, zarn::String(u"before"));
    // Neither the name nor a sensor may be left behind, so the tokens must be parsed before the
    // first write to the definition.
    EXPECT_FALSE(definition->sensorInfo());
}

TEST(LegacyMathChannelTest, ImportReadsTheMathsItemIntoTheDefinition)
{
    Opalite5::Session session;
    // The token list is a sibling of the maths item, not its child; only the reference created
    // below links the two.
    OP5_ITEM list = Opalite5::appendItem(session.root(), TID_GROUP);
    OP5_setUtf16(list, VID_NAME, u"tokens");
    const double low = 0.0;
    const double high = 5.0;
    OP5_setValue(list, VID_MIN, &low, sizeof low);
    OP5_setValue(list, VID_MAX, &high, sizeof high);
    // The order of the child items is the order of the tokens: 19 followed by input 0 gives
    // sin('Angle'). Each value is stored with the size of its type, here two bytes.
    const int16_t kinds[] = {19, 0};
    for (const int16_t kind : kinds)
        OP5_setValue(Opalite5::appendItem(list, TID_GROUP), VID_OPERATOR, &kind, sizeof kind);

    OP5_ITEM maths = Opalite5::appendItem(session.root(), TID_MATHS);
    OP5_setUtf16(maths, VID_NAME, u"Wave");
    // The reference number tells the roles apart: 65 leads to the token list, 1 to the first
    // input. Without either link the import would not see the data, so a failure stops the test
    // here.
    ASSERT_NE(OP5_createReference(maths, 65, VID_NAME, list), nullptr);
    OP5_ITEM input = Opalite5::appendItem(session.root(), TID_CHANNEL);
    OP5_setUtf16(input, VID_NAME, u"Angle");
    ASSERT_NE(OP5_createReference(maths, 1, VID_NAME, input), nullptr);

    const LogChannelInfo::Ptr definition = LogChannelInfo::create();
    importLegacyMathChannel(maths, *definition);
    EXPECT_EQ(definition->name, zarn::String(u"Wave"));
    EXPECT_EQ(definition->script, zarn::String(u"sin('Angle')"));
    EXPECT_FALSE(definition->hasFlag(Flag::kAutoRange));
    EXPECT_EQ(definition->maximum, 5.0);
    ASSERT_TRUE(definition->sensorInfo());
    EXPECT_EQ(definition->sensorInfo()->rangeHigh, 5.0);
}

} // namespace legacy_math_channel_test
} // namespace qmr
