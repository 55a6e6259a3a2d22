#include <opalite/Session.h>
#include <opalite/ValueAccessors.h>
#include <opalite/CanSource.h>
#include <opalite5/Identifiers.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Three external items (buses 0, 1 and a third), an output under the root.
class CanSourceRelinkTest : public ::testing::Test {
protected:
    OP5_ITEM addSource(int bus, const char* name, uint16_t id, uint8_t startBit, bool littleEndian, bool protectedForm)
    {
        OP5_ITEM source = Opalite5::appendItem(externals[bus], TID_SOURCE);
        SetupItemAdaptor values(source);
        values.setUtf8(VID_NAME, name);
        values.insertValueT<uint8_t>(VID_ABS_RATE, 3);
        if (protectedForm) {
            values.insertValueT<uint16_t>(VID_PROTECTED_CANCODE, protectedCanCode16(uint16_t(id << 5)));
            values.insertValueT<uint8_t>(VID_PROTECTED_CAN_DBC_START_BIT, startBit);
            values.insertValueT<uint8_t>(VID_PROTECTED_CAN_DBC_LENGTH, 8);
            values.insertValueT<uint8_t>(VID_PROTECTED_CAN_DBC_DATA_TYPE, 1);
            values.insertValueT<uint8_t>(VID_PROTECTED_LITTLE_ENDIAN, littleEndian ? 1 : 0);
        } else {
            values.insertValueT<uint16_t>(VID_CAN_OUTPUT, uint16_t(id << 5));
            values.insertValueT<uint8_t>(VID_CAN_DBC_START_BIT, startBit);
            values.insertValueT<uint8_t>(VID_CAN_DBC_LENGTH, 8);
            values.insertValueT<uint8_t>(VID_CAN_DBC_DATA_TYPE, 1);
            values.insertValueT<uint8_t>(VID_BOOL, littleEndian ? 1 : 0);
        }
        return source;
    }

    // The message lists as the export builds them: every readable source of
    // buses 0 and 1, grouped.
    CanBusMessages group()
    {
        CanBusMessages buses;
        for (size_t bus = 0; bus < 2; ++bus) {
            auto sources = SetupItemAdaptor(externals[bus]).childIterator(TID_SOURCE);
            for (SetupItemAdaptor source = sources.next(); source.isValid(); source = sources.next()) {
                CanSource record;
                if (readCanSource(record, source))
                    addCanSourceToMessages(buses[bus], record);
            }
        }
        return buses;
    }

    SetupItemAdaptor outputFor(OP5_ITEM source)
    {
        SetupItemAdaptor output(Opalite5::appendItem(session.root(), TID_OUTPUT));
        EXPECT_NE(OP5_createReference(output.item(), 1, VID_NAME, source), nullptr);
        return output;
    }

    Opalite5::Session session;
    OP5_ITEM externals[3] = {Opalite5::appendItem(session.root(), EQUIP_EXTERNAL),
                             Opalite5::appendItem(session.root(), EQUIP_EXTERNAL),
                             Opalite5::appendItem(session.root(), EQUIP_EXTERNAL)};
};

TEST_F(CanSourceRelinkTest, OutputPointsAtTheMessagesFirstSourceWithItsOwnLayout)
{
    OP5_ITEM first = addSource(1, "Oil", 0x120, 0, true, false);
    OP5_ITEM second = addSource(1, "Water", 0x120, 16, false, false);
    const CanBusMessages buses = group();
    ASSERT_EQ(buses[1].size(), 1u);
    ASSERT_EQ(buses[1][0].signals.size(), 2u);

    SetupItemAdaptor source(second);
    SetupItemAdaptor output = outputFor(second);
    EXPECT_TRUE(relinkCanOutputPlain(buses, source, output));

    EXPECT_EQ(output.reference(1).item(), first);
    uint8_t value = 0xEE;
    EXPECT_TRUE(output.getValueTP(VID_CAN_DBC_START_BIT, &value));
    EXPECT_EQ(value, 16);
    EXPECT_TRUE(output.getValueTP(VID_CAN_DBC_LENGTH, &value));
    EXPECT_EQ(value, 8);
    EXPECT_TRUE(output.getValueTP(VID_CAN_DBC_DATA_TYPE, &value));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(output.getValueTP(VID_LITTLE_ENDIAN, &value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(source.getValueTP(VID_LITTLE_ENDIAN, &value));
    EXPECT_EQ(value, 0);
}

TEST_F(CanSourceRelinkTest, BusIsThePositionOfTheExternalItem)
{
    // The same identifier on bus 0 must not capture a bus-1 output.
    OP5_ITEM busZero = addSource(0, "A", 0x300, 0, true, false);
    OP5_ITEM busOne = addSource(1, "B", 0x300, 8, true, false);
    const CanBusMessages buses = group();
    SetupItemAdaptor source(busOne);
    SetupItemAdaptor output = outputFor(busOne);
    EXPECT_TRUE(relinkCanOutputPlain(buses, source, output));
    EXPECT_EQ(output.reference(1).item(), busOne);
    EXPECT_NE(output.reference(1).item(), busZero);
}

TEST_F(CanSourceRelinkTest, ThirdBusIsLeftAlone)
{
    OP5_ITEM third = addSource(2, "C", 0x400, 0, true, false);
    const CanBusMessages buses = group();
    SetupItemAdaptor source(third);
    SetupItemAdaptor output = outputFor(third);
    EXPECT_FALSE(relinkCanOutputPlain(buses, source, output));
    EXPECT_FALSE(output.hasValue(VID_CAN_DBC_START_BIT));
    EXPECT_FALSE(source.hasValue(VID_LITTLE_ENDIAN));
}

TEST_F(CanSourceRelinkTest, SourceWithoutRateOrFormIsNotRelinked)
{
    OP5_ITEM noRate = addSource(0, "D", 0x500, 0, true, false);
    OP5_deleteValue(noRate, VID_ABS_RATE);
    OP5_ITEM protectedOnly = addSource(0, "E", 0x501, 0, true, true);
    const CanBusMessages buses = group();

    SetupItemAdaptor source(noRate);
    SetupItemAdaptor output = outputFor(noRate);
    EXPECT_FALSE(relinkCanOutputPlain(buses, source, output));

    SetupItemAdaptor guarded(protectedOnly);
    SetupItemAdaptor guardedOutput = outputFor(protectedOnly);
    EXPECT_FALSE(relinkCanOutputPlain(buses, guarded, guardedOutput));
    EXPECT_TRUE(relinkCanOutputProtected(buses, guarded, guardedOutput));
    uint8_t value = 0;
    EXPECT_TRUE(guardedOutput.getValueTP(VID_PROTECTED_CAN_DBC_LENGTH, &value));
    EXPECT_EQ(value, 8);
    EXPECT_TRUE(guardedOutput.getValueTP(VID_PROTECTED_LITTLE_ENDIAN, &value));
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(guardedOutput.hasValue(VID_CAN_DBC_LENGTH));
    EXPECT_EQ(guardedOutput.reference(1).item(), protectedOnly);
}

TEST_F(CanSourceRelinkTest, NoMatchingMessageStillReportsTrue)
{
    OP5_ITEM lone = addSource(0, "F", 0x600, 0, true, false);
    const CanBusMessages empty;
    SetupItemAdaptor source(lone);
    SetupItemAdaptor output = outputFor(lone);
    EXPECT_TRUE(relinkCanOutputPlain(empty, source, output));
    EXPECT_FALSE(output.hasValue(VID_CAN_DBC_START_BIT));
    EXPECT_EQ(output.reference(1).item(), lone);
}

} // namespace
