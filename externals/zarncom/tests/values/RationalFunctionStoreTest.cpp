#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include <opalite5/Identifiers.h>
#include <opalite5/op5.h>

#include "zarn/base/Exception.h"
#include "zarncom/values/RationalFunction.h"

#include "StoreFixtures.h"

using zarncom::RationalFunction;
using zarncom::ScalarValue;
using zarncom::test::StoreItem;

namespace {

// The store's numbers of the four coefficients.
constexpr uint16_t kN0 = 12011;
constexpr uint16_t kN1 = 12012;
constexpr uint16_t kD0 = 12014;
constexpr uint16_t kD1 = 12015;

void storeDouble(OP5_ITEM item, uint16_t vid, double value)
{
    ASSERT_EQ(OP5_setValue(item, vid, &value, sizeof value), OP5_OK);
}

void storeByte(OP5_ITEM item, uint16_t vid, uint8_t value)
{
    ASSERT_EQ(OP5_setValue(item, vid, &value, sizeof value), OP5_OK);
}

// The stored 8-byte double; NaN when it is missing or of another size.
double storedDouble(OP5_ITEM item, uint16_t vid)
{
    double value = 0;
    if (OP5_getValueSize(item, vid) != sizeof value || OP5_getValue(item, vid, &value, sizeof value) != sizeof value)
        return std::numeric_limits<double>::quiet_NaN();
    return value;
}

bool storeHolds(OP5_ITEM item, uint16_t vid)
{
    return OP5_getValueSize(item, vid) != 0;
}

void expectStoredDoubles(const RationalFunction& f, double a, double b, double c, double d, const std::string& what)
{
    EXPECT_EQ(f.a.code(), ScalarValue::kDouble) << what;
    EXPECT_EQ(f.b.code(), ScalarValue::kDouble) << what;
    EXPECT_EQ(f.c.code(), ScalarValue::kDouble) << what;
    EXPECT_EQ(f.d.code(), ScalarValue::kDouble) << what;
    EXPECT_EQ(f.a.toDouble(), a) << what;
    EXPECT_EQ(f.b.toDouble(), b) << what;
    EXPECT_EQ(f.c.toDouble(), c) << what;
    EXPECT_EQ(f.d.toDouble(), d) << what;
}

ScalarValue storeS32(int32_t value)
{
    return ScalarValue::fromSigned(value, ScalarValue::kS32);
}

} // namespace

TEST(RationalFunctionStoreTest, FourCoefficientsAsDoubles)
{
    StoreItem store;
    // Integer coefficients are stored as doubles.
    ASSERT_TRUE(RationalFunction(storeS32(2), storeS32(3), storeS32(4), storeS32(5)).writeOpalite(store.item()));
    EXPECT_EQ(storedDouble(store.item(), kN1), 2.0);
    EXPECT_EQ(storedDouble(store.item(), kN0), 3.0);
    EXPECT_EQ(storedDouble(store.item(), kD1), 4.0);
    EXPECT_EQ(storedDouble(store.item(), kD0), 5.0);
    expectStoredDoubles(RationalFunction::readOpalite(store.item()), 2, 3, 4, 5, "read back");
}

TEST(RationalFunctionStoreTest, AbsentCoefficientsReadAsTheIdentity)
{
    StoreItem empty;
    expectStoredDoubles(RationalFunction::readOpalite(empty.item()), 1, 0, 0, 1, "empty item");

    StoreItem partial;
    storeDouble(partial.item(), kN0, 7.5);
    // A value of another size is not a coefficient.
    storeByte(partial.item(), kD1, 3);
    expectStoredDoubles(RationalFunction::readOpalite(partial.item()), 1, 7.5, 0, 1, "offset only");
}

TEST(RationalFunctionStoreTest, GainOffsetFormReads)
{
    StoreItem empty;
    expectStoredDoubles(RationalFunction::readOpaliteLinear(empty.item()), 1, 0, 0, 1, "empty item");

    StoreItem offsetOnly;
    storeDouble(offsetOnly.item(), VID_OFFSET, 3);
    expectStoredDoubles(RationalFunction::readOpaliteLinear(offsetOnly.item()), 1, 3, 0, 1, "offset only");
    storeByte(offsetOnly.item(), VID_RECIPROCAL, 1);
    expectStoredDoubles(RationalFunction::readOpaliteLinear(offsetOnly.item()), 3, 1, 1, 0, "reciprocal");

    StoreItem both;
    storeDouble(both.item(), VID_MULTIPLIER, 2);
    storeDouble(both.item(), VID_OFFSET, -4);
    storeByte(both.item(), VID_RECIPROCAL, 0);
    expectStoredDoubles(RationalFunction::readOpaliteLinear(both.item()), 2, -4, 0, 1, "reciprocal byte 0");
}

TEST(RationalFunctionStoreTest, GainOffsetFormWritesLinearAndReciprocalFunctions)
{
    StoreItem linear;
    storeByte(linear.item(), VID_RECIPROCAL, 1);
    ASSERT_TRUE(RationalFunction(storeS32(2), storeS32(3), storeS32(0), storeS32(1)).writeOpaliteLinear(linear.item()));
    EXPECT_FALSE(storeHolds(linear.item(), VID_RECIPROCAL));
    EXPECT_EQ(storedDouble(linear.item(), VID_MULTIPLIER), 2.0);
    EXPECT_EQ(storedDouble(linear.item(), VID_OFFSET), 3.0);
    expectStoredDoubles(RationalFunction::readOpaliteLinear(linear.item()), 2, 3, 0, 1, "linear read back");

    // 5 / x: the numerator is the gain, and there is no offset.
    StoreItem reciprocal;
    ASSERT_TRUE(RationalFunction::makeReciprocal(ScalarValue::fromDouble(5), ScalarValue::fromDouble(0))
                    .writeOpaliteLinear(reciprocal.item()));
    EXPECT_EQ(storedDouble(reciprocal.item(), VID_MULTIPLIER), 5.0);
    EXPECT_EQ(storedDouble(reciprocal.item(), VID_OFFSET), 0.0);

    StoreItem offsetReciprocal;
    ASSERT_TRUE(RationalFunction(storeS32(3), storeS32(5), storeS32(1), storeS32(0)).writeOpaliteLinear(offsetReciprocal.item()));
    uint8_t flag = 0;
    ASSERT_EQ(OP5_getValueSize(offsetReciprocal.item(), VID_RECIPROCAL), 1u);
    ASSERT_EQ(OP5_getValue(offsetReciprocal.item(), VID_RECIPROCAL, &flag, 1), 1u);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(storedDouble(offsetReciprocal.item(), VID_MULTIPLIER), 5.0);
    EXPECT_EQ(storedDouble(offsetReciprocal.item(), VID_OFFSET), 3.0);
    expectStoredDoubles(RationalFunction::readOpaliteLinear(offsetReciprocal.item()), 3, 5, 1, 0, "reciprocal read back");
}

TEST(RationalFunctionStoreTest, GainOffsetFormRefusesOtherFunctionsAndWritesNothing)
{
    for (const RationalFunction& f : {RationalFunction(storeS32(1), storeS32(0), storeS32(2), storeS32(1)),
                                      RationalFunction::makeReciprocal(ScalarValue::fromDouble(1),
                                                                       ScalarValue::fromDouble(2))}) {
        StoreItem store;
        try {
            f.writeOpaliteLinear(store.item());
            ADD_FAILURE() << "no exception";
        } catch (const zarn::Exception& error) {
            EXPECT_EQ(zarn::toUtf8(error.message()), "RationalFunction::writeOpaliteLinear can't extract offset");
        }
        EXPECT_FALSE(storeHolds(store.item(), VID_MULTIPLIER));
        EXPECT_FALSE(storeHolds(store.item(), VID_OFFSET));
        EXPECT_FALSE(storeHolds(store.item(), VID_RECIPROCAL));
    }
}
