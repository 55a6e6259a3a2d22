/*
 * Checks how ECU log codes in a definition become log slots, slot names, sources and outputs.
 * EcuLogDefinition builds a small definition in memory; EcuLogLayout reads it and yields groups, a
 * log type and slot names. The fixture at the end hands the same kind of definition to
 * LoggerSetupStu, whose build for type 32 puts that layout into its lists. The calibration has to
 * be set before that build. Expected bit positions, masks and scalings follow from 2-byte
 * big-endian slots, so a change to an address or size in the set-up changes the tables below it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "qmr/logger/EcuLogLayout.h"
#include "qmr/logger/LoggerSetupStu.h"
#include "qmr/stf/File.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarncom/calibration/Calibration.h"
#include "zarncom/comtype/Parameter.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/objects/ObjectKinds.h"
#include "zarncom/testing/FakeCalibration.h"

namespace {

using qmr::EcuLogLayout;
using qmr::LogChannelInfo;
using qmr::LoggerSetupStu;
using zarncom::DataRef;

// An ECU definition whose log codes name slots, with parameters in them; the
// option values live in a calibration held in memory.
class EcuLogDefinition {
public:
    // The definition is given a plain pointer to values_, which this object owns.
    EcuLogDefinition() : zin_(new zarncom::Zin()) { zin_->setCalibration(&values_); }
    // The definition is reference counted and a Calibration may still hold it, so the pointer to
    // values_ is taken back before values_ goes away.
    ~EcuLogDefinition() { zin_->setCalibration(nullptr); }

    // A log code naming the slot of size bytes at address; 0 names none.
    void logCode(const zarn::String& name, uint32_t address, uint32_t size = 2)
    {
        // Each option gets its own four bytes: the first lies at 0x100, the second at 0x104, so
        // one code never overwrites another.
        const uint32_t at = 0x100 + 4 * uint32_t(zin_->options.size());
        auto* option = zin_->options.append(std::make_unique<zarncom::Option>(zin_.get(), name, DataRef(at, 4)));
        uint32_t code = 0;
        if (address != 0) {
            // The size is packed into the 32-bit code along with the address. For address 0 the
            // code stays plain 0, which is what marks a slot as unused.
            zarncom::EcuComCode data{address, 0};
            data.setByteSize(size);
            code = data.toCode32();
        }
        // ASSERT macros return from this helper only, so the calling test runs on after a failure
        // here. They also require the helper to return void.
        ASSERT_TRUE(option->writeValue(zarncom::ScalarValue(code, zarncom::ScalarValue::kU32), zarncom::kNoIndexes, 0,
                                       &values_));
        // Reading the code back proves that the packing keeps the address, and that an unused code
        // reads as address 0.
        ASSERT_EQ(option->readValue(zarncom::kNoIndexes).toComCode().address, address);
    }
    zarncom::Parameter& parameter(const zarn::String& name, uint32_t address, uint32_t size)
    {
        // The definition owns the parameter, so the reference lets a test set scaling or units
        // after it has been added.
        return *zin_->parameters.append(std::make_unique<zarncom::Parameter>(zin_.get(), name, DataRef(address, size)));
    }
    void logType(const zarn::String& key, const zarn::String& kind = {})
    {
        // The key comes first and the kind second. Without a kind the list has one entry, a case
        // the layout treats differently from an unknown kind.
        std::vector<zarn::String> list{key};
        if (!kind.empty())
            list.push_back(kind);
        zin_->stringLists.push_back(list);
    }
    zarncom::Zin& zin() { return *zin_; }
    zarn::RefCountedGuardedPtr<zarncom::Calibration> calibration()
    {
        // Each call makes a new calibration, all of them over the same definition.
        return zarn::RefCountedGuardedPtr<zarncom::Calibration>(new zarncom::Calibration(zin_));
    }

private:
    zarncom::testing::FakeCalibration values_;
    zarn::RefCountedGuardedPtr<zarncom::Zin> zin_;
};

// The whole name has to fit: the words in any case, one space between them, then digits up to the
// end. A leading space, a doubled space, a sign or a trailing letter each make it fail.
TEST(EcuLogLayoutTest, LogCodeNamesMatchWithoutRegardToCase)
{
    struct Case {
        const char16_t* name;
        bool matches;
        uint32_t number;
    };
    const Case cases[] = {{u"log code 1", true, 1},  {u"Log Code 2", true, 2}, {u"LOG CODE 12", true, 12},
                          {u"log code", false, 0},   {u"log code 1a", false, 0}, {u" log code 1", false, 0},
                          {u"log code -1", false, 0}, {u"log  code 1", false, 0}};
    for (const Case& c : cases) {
        // A new matcher for each case keeps a number found earlier from showing up in a later one.
        qmr::LogCodeMatcher matcher;
        EXPECT_EQ(matcher.matches(c.name), c.matches) << zarn::toUtf8(zarn::String(c.name));
        // The number is looked at only after a match; the cases promise nothing about it
        // otherwise.
        if (c.matches) {
            EXPECT_EQ(matcher.number(), c.number);
        }
    }
}

TEST(EcuLogLayoutTest, GroupsComeFromNonZeroLogCodes)
{
    EcuLogDefinition definition;
    definition.logCode(u"log code 1", 0x1000);
    definition.logCode(u"Log Code 2", 0x1002);
    // This name matches but its address is 0, so it gives no group. The next two have addresses
    // but names that do not match.
    definition.logCode(u"log code 3", 0);
    definition.logCode(u"log code", 0x1004);
    definition.logCode(u"log code 1a", 0x1006);
    definition.parameter(u"RPM", 0x1000, 2);
    // Wide covers 0x1001 and 0x1002: the last byte of the first slot and the first byte of the
    // second. Touching a slot is enough, so it is a member of both.
    definition.parameter(u"Wide", 0x1001, 2);
    definition.parameter(u"Elsewhere", 0x2000, 2);
    // A parameter of no bytes belongs to no slot, even when its address lies inside one.
    definition.parameter(u"Empty", 0x1000, 0);
    const EcuLogLayout layout(definition.zin());
    ASSERT_EQ(layout.groups().size(), 2u);
    EXPECT_EQ(layout.groups()[0].index, 0);
    EXPECT_EQ(layout.groups()[0].address, 0x1000);
    EXPECT_EQ(layout.groups()[0].byteSize, 2u);
    // Group indexes count from 0 while log codes count from 1, so "Log Code 2" has index 1.
    EXPECT_EQ(layout.groups()[1].index, 1);
    ASSERT_EQ(layout.groups()[0].members.size(), 2u);
    EXPECT_EQ(layout.groups()[0].members[0]->name(), u"RPM");
    EXPECT_EQ(layout.groups()[0].members[1]->name(), u"Wide");
    ASSERT_EQ(layout.groups()[1].members.size(), 1u);
    EXPECT_EQ(layout.groups()[1].members[0]->name(), u"Wide");
    // Neither list: every slot is a slow one.
    EXPECT_EQ(layout.logType(), EcuLogLayout::kNormal);
    EXPECT_EQ(layout.groupName(0), u"ECU Slow 1");
    // Names are worked out from the slot number alone: slot 4 has a name although this layout has
    // only two groups.
    EXPECT_EQ(layout.groupName(4), u"ECU Slow 5");
}

// A slot's name depends on how many slots each speed class takes, and numbering starts again at 1
// in each class. The cases therefore ask for the first and last slots around each change of class.
TEST(EcuLogLayoutTest, TheLogTypeNamesTheSlots)
{
    struct Case {
        const char* what;
        const char16_t* key;
        const char16_t* kind;
        int32_t type;
        std::vector<const char16_t*> names;
    };
    // An unrecognised kind is reported as such but names its slots like the normal kind. A list
    // holding the key without a kind is reported as normal, yet all the slots asked for are slow.
    const Case cases[] = {
        {"linear list", u"linear_log", nullptr, EcuLogLayout::kLinear, {u"ECU Log 1", u"ECU Log 2"}},
        {"linear", u"LOG_TYPE", u"LINEAR", EcuLogLayout::kLinear, {u"ECU Log 1", u"ECU Log 2"}},
        {"normal", u"LOG_TYPE", u"normal", EcuLogLayout::kNormal, {u"ECU Fast 1", u"ECU Fast 7", u"ECU Slow 1"}},
        {"v0.06", u"LOG_TYPE", u"v0.06", EcuLogLayout::kV006, {u"ECU Fast 1", u"ECU Fast 6", u"ECU Medium 1",
                                                              u"ECU Medium 8", u"ECU Slow 1", u"ECU Slow 6"}},
        {"QV80", u"LOG_TYPE", u"qv80_00V01", EcuLogLayout::kQv80, {u"ECU Fast 1", u"ECU Fast 24", u"ECU Slow 1"}},
        {"other", u"LOG_TYPE", u"fast", EcuLogLayout::kUnrecognised, {u"ECU Fast 1", u"ECU Fast 7", u"ECU Slow 1"}},
        {"short list", u"LOG_TYPE", nullptr, EcuLogLayout::kNormal, {u"ECU Slow 1", u"ECU Slow 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EcuLogDefinition definition;
        // A null kind turns into empty text, which logType() leaves out of the list.
        definition.logType(c.key, c.kind ? c.kind : u"");
        const EcuLogLayout layout(definition.zin());
        EXPECT_EQ(layout.logType(), c.type);
        std::vector<int32_t> slots;
        // For v0.06, slots 0 to 5 are fast, 6 to 13 medium and slow begins at 14, so slot 13 is
        // "ECU Medium 8". For QV80 slot 23 is the last fast one. With seven fast slots, slot 6 is
        // "ECU Fast 7" and slot 7 is "ECU Slow 1".
        if (c.type == EcuLogLayout::kV006)
            slots = {0, 5, 6, 13, 14, 19};
        else if (c.type == EcuLogLayout::kQv80)
            slots = {0, 23, 24};
        else if (c.names.size() == 3)
            slots = {0, 6, 7};
        else
            slots = {0, 1};
        // Both lists are read with one index below, so a length mismatch has to stop the test
        // first.
        ASSERT_EQ(slots.size(), c.names.size());
        for (size_t i = 0; i < slots.size(); ++i)
            EXPECT_EQ(layout.groupName(slots[i]), c.names[i]) << slots[i];
    }
}

class EcuLoggerSetupTest : public ::testing::Test {
protected:
    // The dispatcher is shared by the whole process. Pumping it while setup_ still exists keeps
    // posted changes from reaching a later test.
    void TearDown() override { zarn::MessageDelegateServer::instance().manualDispatcher().pump(); }

    // Slots at 0x1000 and 0x1002 of a "v0.06" log, parameters over them.
    void SetUp() override
    {
        // This log type gives the two slots the names "ECU Fast 1" and "ECU Fast 2".
        definition_.logType(u"LOG_TYPE", u"v0.06");
        definition_.logCode(u"log code 1", 0x1000);
        definition_.logCode(u"log code 2", 0x1002);
        zarncom::Parameter& rpm = definition_.parameter(u"RPM", 0x1000, 2);
        rpm.setGain(zarncom::ScalarValue::fromDouble(0.5));
        rpm.setOffset(zarncom::ScalarValue::fromDouble(10.0));
        rpm.setUnits(zarn::units::UnitID(u"rpm", u"angular_velocity"));
        // Slots are big endian, so the byte at 0x1002 is the high byte of the second slot and
        // starts at bit 8. Trim at 0x1003 is the low byte and starts at bit 0.
        definition_.parameter(u"Gear", 0x1002, 1);
        zarncom::Parameter& trim = definition_.parameter(u"Trim", 0x1003, 1);
        trim.setSigned(true);
        // Four bytes from 0x1000 fill both slots, so this one parameter becomes two outputs,
        // "Wide" and "Wide.1".
        zarncom::Parameter& wide = definition_.parameter(u"Wide", 0x1000, 4);
        wide.setBitMask(0xFFFF0000);
        zarncom::Parameter& table = definition_.parameter(u"Table", 0x1002, 2);
        const int32_t raws[] = {0, 100, 0, 100};
        const float reals[] = {0.0f, 1.0f, 0.0f, 1.0f};
        table.setFunctionTable(zarn::RCPtr<zarncom::FunctionTable>(new zarncom::FunctionTable(2, raws, reals)));
        // Lambda runs from 0x1002 to 0x1005, but the slot ends at 0x1003. Its output covers just
        // the 16 bits that are logged.
        zarncom::Parameter& lambda = definition_.parameter(u"Lambda", 0x1002, 4);
        lambda.floatingPoint = true;
        // The order matters: building type 32 throws when no calibration has been set.
        setup_.setCalibration(definition_.calibration());
        setup_.build(32);
    }

    // Finds the first output with exactly this name, or null when there is none.
    LogChannelInfo::Ptr output(const zarn::String& name) const
    {
        for (size_t i = 0; i < setup_.outputCount(); ++i)
            if (setup_.outputAt(i)->name == name)
                return setup_.outputAt(i);
        return nullptr;
    }

    // Declared before setup_ and so destroyed after it: the setup lets go of its calibration
    // before the definition is taken apart.
    EcuLogDefinition definition_;
    LoggerSetupStu setup_;
};

TEST_F(EcuLoggerSetupTest, EachSlotBecomesAnEcuSource)
{
    EXPECT_EQ(setup_.loggerType(), 32);
    ASSERT_EQ(setup_.sourceCount(), 2u);
    const LogChannelInfo::Ptr slot = setup_.sourceAt(0);
    EXPECT_EQ(slot->name, u"ECU Fast 1");
    EXPECT_EQ(setup_.sourceAt(1)->name, u"ECU Fast 2");
    EXPECT_EQ(slot->inputType, 252);
    EXPECT_EQ(slot->idNumber, 0);
    EXPECT_EQ(slot->rawLayout.sampleBytes, 2);
    // The byte order and the swap flag sit on the source; the outputs cut from it carry neither.
    EXPECT_EQ(slot->rawLayout.byteOrder, qmr::RawSampleLayout::kBigEndian);
    EXPECT_TRUE(slot->hasFlag(qmr::ChannelSettings::kByteSwapped));
    // The expected codes are packed again from address and size, then narrowed to the signed types
    // the source stores.
    zarncom::EcuComCode code{0x1000, 0};
    code.setByteSize(2);
    EXPECT_EQ(slot->comCode, int16_t(code.toCode13()));
    EXPECT_EQ(slot->ecuCode, int32_t(code.toCode32()));
    // An ECU source is listed twice, among the ECU sources and in the list of all sources.
    EXPECT_EQ(setup_.ecuSources.rows().size(), 2u);
    EXPECT_EQ(setup_.sources.rows().size(), 2u);
}

TEST_F(EcuLoggerSetupTest, ParametersArePlacedInTheirSlot)
{
    struct Case {
        const char16_t* name;
        uint8_t startBit;
        uint8_t length;
        int32_t valueKind;
        const char16_t* source;
    };
    const Case cases[] = {
        {u"RPM", 0, 16, qmr::RawSampleLayout::kUnsigned, u"ECU Fast 1"},
        {u"Gear", 8, 8, qmr::RawSampleLayout::kUnsigned, u"ECU Fast 2"},
        {u"Trim", 0, 8, qmr::RawSampleLayout::kSigned, u"ECU Fast 2"},
        {u"Wide", 0, 16, qmr::RawSampleLayout::kUnsigned, u"ECU Fast 1"},
        {u"Wide.1", 0, 16, qmr::RawSampleLayout::kUnsigned, u"ECU Fast 2"},
        {u"Table", 0, 16, qmr::RawSampleLayout::kUnsigned, u"ECU Fast 2"},
        {u"Lambda", 0, 16, qmr::RawSampleLayout::kFloating, u"ECU Fast 2"},
    };
    // Six parameters give seven outputs, because Wide is split over two slots.
    ASSERT_EQ(setup_.outputCount(), 7u);
    for (const Case& c : cases) {
        SCOPED_TRACE(zarn::toUtf8(zarn::String(c.name)));
        const LogChannelInfo::Ptr out = output(c.name);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->rawLayout.dbcStartBit, c.startBit);
        EXPECT_EQ(out->rawLayout.dbcLength, c.length);
        EXPECT_EQ(out->rawLayout.valueKind, c.valueKind);
        EXPECT_EQ(out->rawLayout.byteMask, 3);
        // The source already describes the swap, so its outputs must not ask for another.
        EXPECT_EQ(out->rawLayout.byteOrder, qmr::RawSampleLayout::kByteOrderNone);
        EXPECT_FALSE(out->hasFlag(qmr::ChannelSettings::kByteSwapped));
        ASSERT_TRUE(out->source());
        EXPECT_EQ(out->source()->name, c.source);
        ASSERT_TRUE(out->sensorInfo());
        // Each output has a sensor of its own name, so the second half of Wide has its own sensor
        // "Wide.1".
        EXPECT_EQ(out->sensorInfo()->name, c.name);
        EXPECT_EQ(out->sensorInfo()->byteSelect, 0);
        const bool table = zarn::String(c.name) == u"Table";
        // The two flags exclude each other: the table parameter is a lookup and not a scalar, and
        // the others are the reverse.
        EXPECT_EQ((out->sensorInfo()->flags & qmr::LogSensorInfo::kScalar) != 0, !table);
        EXPECT_EQ((out->sensorInfo()->flags & qmr::LogSensorInfo::kLookupTable) != 0, table);
    }
    EXPECT_TRUE(output(u"Trim")->sensorInfo()->isSigned());
    EXPECT_EQ(output(u"Table")->sensorInfo()->table.breakpoints().size(), 2u);
    // All seven sensors are in the common list, and the one lookup table is also filed under kind
    // 2.
    EXPECT_EQ(setup_.scalars.rows().size(), 7u);
    EXPECT_EQ(setup_.scalarsByKind[2].rows().size(), 1u);
}

TEST_F(EcuLoggerSetupTest, ConversionsComposeTheParametersScalingAndTheCutOffBytes)
{
    const auto value = [&](const zarn::String& name, double raw) {
        return output(name)->sensorInfo()->conversion.evaluate(zarncom::ScalarValue::fromDouble(raw)).toDouble();
    };
    // Gain 0.5 and offset 10 give 100 * 0.5 + 10 = 60. Gear has no scaling set, so its raw value
    // comes through unchanged.
    EXPECT_DOUBLE_EQ(value(u"RPM", 100), 60.0);
    EXPECT_DOUBLE_EQ(value(u"Gear", 3), 3.0);
    // The first slot holds the high half of Wide: its value is 2^16 times the slot's.
    EXPECT_DOUBLE_EQ(value(u"Wide", 2), 131072.0);
    // The mask moves down with the high half: 0xFFFF0000 shifted right by 16 is 0xFFFF. The low
    // half below keeps the parameter's mask as it is.
    EXPECT_EQ(output(u"Wide")->sensorInfo()->bitMask, 0xFFFFu);
    EXPECT_DOUBLE_EQ(value(u"Wide.1", 2), 2.0);
    EXPECT_EQ(output(u"Wide.1")->sensorInfo()->bitMask, 0xFFFF0000u);
    // The parameter's units text.
    EXPECT_EQ(output(u"RPM")->effectiveUnits().toString(),
              zarn::units::UnitID(definition_.zin().parameterAt(0)->unitsText()).toString());
    // Without this check the comparison above would also pass if both units were empty.
    EXPECT_FALSE(output(u"RPM")->effectiveUnits().empty());
}

TEST_F(EcuLoggerSetupTest, AParameterNamedLikeAnOutputIsSkipped)
{
    LoggerSetupStu again;
    EcuLogDefinition definition;
    definition.logCode(u"log code 1", 0x1000);
    definition.parameter(u"RPM", 0x1000, 2);
    again.setCalibration(definition.calibration());
    again.build(32);
    // A separate layout over the same definition finds the same slot and parameter that the build
    // has already used.
    const EcuLogLayout layout(definition.zin());
    // The setup's lists hold RPM now: a second fill skips it.
    layout.fill(again);
    EXPECT_EQ(again.outputCount(), 1u);
    // Just the parameter is skipped; the slot's source is added a second time, which makes two.
    EXPECT_EQ(again.sourceCount(), 2u);
}

} // namespace
