/*
 * Checks the behaviour that the definition's item classes share: visitor dispatch, kind names,
 * text columns, cloning, raw value conversion, stepping, profile filters, element addressing,
 * display precision and versioned records. The tests build their items around a local Zin, and
 * those that need memory attach a FakeCalibration to it. Small visitors and subclasses declared
 * beside the tests override just enough to isolate one path through the base classes. The record
 * tests use RecordFixture to write an item at a chosen file version, then read the bytes into a
 * second item and compare the fields.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "RecordFixture.h"
#include "zarn/io/ArchiveException.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/objects/ObjectKinds.h"
#include "zarncom/testing/FakeCalibration.h"

namespace zarncom {
namespace {

using testing::FakeCalibration;

// --- visitors ---

struct MetaOnly : zarn::Visitor, zarn::VTarget<MetaObject> {
    // Runs on over successive accept() calls, so one visitor can total a whole loop of objects.
    int visits = 0;
    void visit(MetaObject&) override { ++visits; }
};

// ComType is the only target, so an object without ComType among its bases finds nothing here to
// take it.
struct ComTypeOnly : zarn::Visitor, zarn::VTarget<ComType> {
    void visit(ComType&) override {}
};

// Records which target of the chain took the object.
struct Chain : zarn::Visitor,
               zarn::VTarget<MetaObject>,
               zarn::VTarget<ZinItem>,
               zarn::VTarget<EcuObject>,
               zarn::VTarget<ComType>,
               zarn::VTarget<Enumeration>,
               zarn::VTarget<Axis> {
    // Each visit overwrites this, so it names the last target taken and must be read before the
    // next accept().
    std::string seen;
    void visit(MetaObject&) override { seen = "MetaObject"; }
    void visit(ZinItem&) override { seen = "ZinItem"; }
    void visit(EcuObject&) override { seen = "EcuObject"; }
    void visit(ComType&) override { seen = "ComType"; }
    void visit(Enumeration&) override { seen = "Enumeration"; }
    void visit(Axis&) override { seen = "Axis"; }
};

// None of the five classes has a target of its own in MetaOnly, so each accept() has to climb to
// the common MetaObject target. The total of 5 shows that each object was visited exactly once.
TEST(ObjectBasesTest, AVisitorOfMetaObjectsVisitsEveryKind)
{
    Zin zin;
    Parameter parameter(&zin);
    Region region(&zin);
    Axis axis(&zin);
    Enumeration enumeration(&zin);
    // The definition already holds this register, so it is borrowed by reference while the other
    // four objects are made here.
    EcuRegister& reg = zin.registers[0];
    MetaOnly visitor;
    for (MetaObject* object : std::initializer_list<MetaObject*>{&parameter, &region, &axis, &enumeration, &reg})
        object->accept(visitor);
    EXPECT_EQ(visitor.visits, 5);
}

// A visitor with no fitting target is an error, not a silent skip. Region is not a ComType and
// throws; Parameter is one and is taken by the same visitor.
TEST(ObjectBasesTest, AChainWithoutTheObjectsTargetThrowsBadCast)
{
    Zin zin;
    Region region(&zin);
    ComTypeOnly visitor;
    EXPECT_THROW(region.accept(visitor), std::bad_cast);
    Parameter parameter(&zin);
    EXPECT_NO_THROW(parameter.accept(visitor));
}

// Dispatch prefers the most derived class that the visitor has a target for. Chain has no
// Parameter target, so a Parameter climbs to ComType and goes no further, although the EcuObject,
// ZinItem and MetaObject targets are there too. Axis and Enumeration have their own targets and
// stop at once.
TEST(ObjectBasesTest, TheNearestTargetUpTheChainTakesTheObject)
{
    Zin zin;
    Chain visitor;
    // The rows hold owning raw pointers, which the loop below deletes one by one.
    const std::pair<MetaObject*, const char*> cases[] = {
        {new Parameter(&zin), "ComType"},     {new DataStream(&zin), "ComType"},
        {new EcuRegister(&zin), "EcuObject"}, {new SecurityChar(&zin), "EcuObject"},
        {new Enumeration(&zin), "Enumeration"}, {new Region(&zin), "ZinItem"},
        {new Profile(&zin), "ZinItem"},       {new Axis(&zin), "Axis"},
    };
    for (const auto& [object, expected] : cases) {
        object->accept(visitor);
        EXPECT_EQ(visitor.seen, expected) << typeid(*object).name();
        // Comes last because the failure message above still asks the object for its run-time
        // type.
        delete object;
    }
}

// --- kinds, texts and clones ---

TEST(ObjectBasesTest, KindCodesAndKindNames)
{
    Zin zin;
    // The item is held by its base class, so kindCode() and text() are reached as a caller with a
    // mixed list would reach them.
    struct Case {
        std::unique_ptr<ZinItem> item;
        int32_t code;
        std::string kindName;
    };
    // The display name need not match the class name: a Parameter shows as "Channel" and a
    // ParameterTable as "Channel Table".
    Case cases[] = {
        {std::make_unique<Parameter>(&zin), 8, "Channel"},
        {std::make_unique<ParameterTable>(&zin), 15, "Channel Table"},
        {std::make_unique<Option>(&zin), 7, "Option"},
        {std::make_unique<Enumeration>(&zin), 14, "Enumeration"},
        {std::make_unique<EcuRegister>(&zin), 0, "ECU Register"},
        {std::make_unique<DataStream>(&zin), 23, "Data Stream"},
        {std::make_unique<Category>(&zin), 18, "Category"},
    };
    for (Case& c : cases) {
        EXPECT_EQ(c.item->kindCode(), c.code);
        EXPECT_EQ(zarn::toUtf8(c.item->text(2)), c.kindName);
    }
    // A kind without a display name shows its run-time type name.
    Region region(&zin);
    EXPECT_EQ(zarn::toUtf8(region.text(2)), typeid(Region).name());
}

// Region answers mark() from a flag of its own, not from the one in MetaObject. Both start set,
// and a clone takes over the current state of its source instead of starting set again.
TEST(ObjectBasesTest, MarksStartSetAndRegionsKeepTheirOwn)
{
    Zin zin;
    Parameter parameter(&zin);
    Region region(&zin);
    EXPECT_TRUE(parameter.mark());
    EXPECT_TRUE(region.mark());
    // The call goes through the base type to show that setMark() still reaches Region's override.
    static_cast<MetaObject&>(region).setMark(false);
    EXPECT_FALSE(region.mark());
    // The qualified call skips the override and reads the base's flag, which the line above the
    // previous check left alone.
    EXPECT_TRUE(static_cast<MetaObject&>(region).MetaObject::mark());
    parameter.setMark(false);
    EXPECT_FALSE(parameter.mark());
    EXPECT_FALSE(parameter.clone()->mark());
}

// Column 0 and column 4 both give the name, 1 the description and 5 the value of the "_v"
// attribute. Column 3 is empty for this item, and an attribute that was never set reads as empty
// text instead of failing.
TEST(ObjectBasesTest, TextColumns)
{
    Zin zin;
    Parameter parameter(&zin, u"Boost");
    parameter.setDescription(u"Turbo pressure");
    parameter.setAttribute(u"_v", u"7");
    EXPECT_EQ(parameter.text(0), u"Boost");
    EXPECT_EQ(parameter.text(1), u"Turbo pressure");
    EXPECT_EQ(parameter.text(4), u"Boost");
    EXPECT_EQ(parameter.text(5), u"7");
    EXPECT_EQ(parameter.text(3), u"");
    EXPECT_EQ(parameter.attribute(u"missing"), u"");
}

// Cloning copies the name, data reference, profiles and attributes, but the function table is
// shared by reference count: both objects point at the same FunctionTable.
TEST(ObjectBasesTest, AClonedComTypeSharesItsFunctionTable)
{
    Zin zin;
    zarn::RCPtr<FunctionTable> table(new FunctionTable());
    auto parameter = std::make_unique<Parameter>(&zin, u"Lambda", DataRef(0x40, 2, 0));
    parameter->setFunctionTable(table);
    parameter->profiles = {1, 2};
    parameter->setAttribute(u"k", u"v");
    std::unique_ptr<MetaObject> copy = parameter->clone();
    // clone() returns the base type; asParameter() gives the typed view, which is null for another
    // kind, hence the ASSERT before it is used.
    auto* cloned = copy->asParameter();
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->functionTable(nullptr), table.get());
    EXPECT_EQ(cloned->storedName(), u"Lambda");
    EXPECT_EQ(cloned->dataRef(), DataRef(0x40, 2, 0));
    EXPECT_EQ(cloned->profiles, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(cloned->attribute(u"k"), u"v");
    // The address is kept as a plain pointer because the next two steps give up the test's own
    // reference and then the source object's, leaving the clone as the holder.
    const FunctionTable* raw = table.get();
    table = nullptr;
    parameter.reset();
    // The clone still holds the table.
    EXPECT_EQ(cloned->functionTable(nullptr), raw);
}

// The label set on the source is not carried into the clone, which starts with an empty one, while
// the element count of 4 is part of what gets copied.
TEST(ObjectBasesTest, AClonedAxisHasNoDerivedData)
{
    Axis axis(nullptr, 4);
    axis.label() = u"rpm";
    const std::unique_ptr<MetaObject> copy = axis.clone();
    EXPECT_EQ(copy->asAxis()->label(), u"");
    EXPECT_EQ(copy->elementCount(nullptr), 4u);
}

// --- raw values ---

TEST(ObjectBasesTest, RawTypeBySizeSignAndAttributes)
{
    // The floating flag matters only at sizes that have a floating type: 4 bytes give kFloat and 8
    // give kDouble, but 2 bytes stay kU16. A size without a scalar type, such as 5, gives 0.
    Zin zin;
    struct Case {
        uint32_t size;
        bool isSigned;
        bool floating;
        bool boolAttribute;
        uint32_t type;
    };
    const Case cases[] = {
        {1, false, false, false, ScalarValue::kU8}, {1, true, false, false, ScalarValue::kS8},
        {1, false, false, true, ScalarValue::kBool}, {2, true, false, false, ScalarValue::kS16},
        {3, false, false, false, ScalarValue::kU24}, {4, false, true, false, ScalarValue::kFloat},
        {2, false, true, false, ScalarValue::kU16}, {8, false, true, false, ScalarValue::kDouble},
        {5, false, false, false, 0},
    };
    for (const Case& c : cases) {
        Parameter p(&zin, u"p", DataRef(0, c.size, 0));
        p.setSigned(c.isSigned);
        p.floatingPoint = c.floating;
        // The attribute's presence is what counts: it is set with an empty value and still turns
        // one byte into kBool.
        if (c.boolAttribute)
            p.setAttribute(u"bool", u"");
        EXPECT_EQ(p.rawType(), c.type) << c.size;
    }
}

// With no mask, shift or sign set, decoding returns all 32 bits of the word unchanged and only
// adds the unsigned type of that size.
TEST(ObjectBasesTest, DecodeRawWithDefaultsKeepsTheWord)
{
    Zin zin;
    Parameter p(&zin, u"p", DataRef(0, 4, 0));
    zin.byteOrder = 1;
    p.prepare();
    const ScalarValue value = p.decodeRaw(EcuRaw(0x12345678, 4));
    EXPECT_EQ(value, ScalarValue(0x12345678, ScalarValue::kU32));
}

// 0xF0 in a signed byte is -16. The decoded value carries the sign through all 64 bits, giving
// 0xFFFFFFFFFFFFFFF0, while its type remains the one-byte kS8.
TEST(ObjectBasesTest, DecodeRawExtendsTheSign)
{
    Zin zin;
    zin.byteOrder = 1;
    Parameter p(&zin, u"p", DataRef(0, 1, 0));
    p.setSigned(true);
    p.prepare();
    EXPECT_EQ(p.decodeRaw(EcuRaw(0xF0, 1)), ScalarValue(0xFFFFFFFFFFFFFFF0ull, ScalarValue::kS8));
}

// The masked bits are not shifted down. Memory 0x12, 0x34 read most significant byte first is
// 0x1234, and the mask 0x0FF0 leaves 0x0230. Writing 0x0AB0 keeps 0x1004 from outside the mask and
// gives 0x1AB4, so the bytes become 0x1A and 0xB4.
TEST(ObjectBasesTest, ABitFieldMostSignificantByteFirstKeepsItsPlace)
{
    Zin zin;
    FakeCalibration cal;
    zin.setCalibration(&cal);
    Parameter p(&zin, u"p", DataRef(0x10, 2, 0));
    p.endianMode = 2;
    p.setBitMask(0x0FF0);
    p.prepare();
    // Bytes 0x12, 0x34 in address order.
    cal.setBytes(0x10, 0x3412, 2);
    EXPECT_EQ(p.readValue(kNoIndexes), ScalarValue(0x0230, ScalarValue::kU16));
    // ASSERT, because the byte checks below mean nothing if the write was refused.
    ASSERT_TRUE(p.writeValue(ScalarValue(0x0AB0, ScalarValue::kU16), kNoIndexes));
    // Only the bits of the mask changed.
    EXPECT_EQ(cal.byteAt(0x10), 0x1A);
    EXPECT_EQ(cal.byteAt(0x11), 0xB4);
    EXPECT_EQ(p.readValue(kNoIndexes), ScalarValue(0x0AB0, ScalarValue::kU16));
}

// Both the encoder and the EcuRaw constructor report an unusable size with std::domain_error. A
// kU16 value takes its size from its type, so 0x1234 becomes a raw value of 2 bytes.
TEST(ObjectBasesTest, EncodeRawRefusesMoreThanEightBytes)
{
    Zin zin;
    Profile item(&zin);
    EXPECT_THROW(static_cast<MetaObject&>(item).encodeRaw(ScalarValue(1, 0x0F)), std::domain_error);
    try {
        EcuRaw(0, 9);
    } catch (const std::domain_error& e) {
        EXPECT_STREQ(e.what(), "Invalid size for zarncom::EcuRaw");
    }
    EXPECT_EQ(static_cast<MetaObject&>(item).encodeRaw(ScalarValue(0x1234, ScalarValue::kU16)), EcuRaw(0x1234, 2));
}

// One row of the stepping table: an object of the given size, sign and mask steps from one raw
// value to another. A mask of 0 means the whole value, and negative steps go down.
struct StepCase {
    uint64_t mask;
    uint32_t size;
    bool isSigned;
    ScalarValue from;
    int64_t steps;
    ScalarValue to;
};

// Runs one test body over the table of StepCase rows, each picked by its position.
class StepRawTest : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<StepCase>& cases();
    static const StepCase& row() { return cases()[GetParam()]; }
};

// The object is configured completely before prepare() and stepRaw(), and nothing is shared
// between rows, so each row stands alone.
TEST_P(StepRawTest, StepsWithinTheTypeAndTheMask)
{
    const StepCase& c = row();
    Zin zin;
    zin.byteOrder = 1;
    Parameter p(&zin, u"p", DataRef(0, c.size, 0));
    p.setSigned(c.isSigned);
    p.setBitMask(c.mask);
    p.prepare();
    EXPECT_EQ(p.stepRaw(c.from, c.steps), c.to);
}

// A step is one unit of the mask's lowest bit: under 0x30 it is 0x10, so 0x10 goes to 0x20 and
// 0x30 has nowhere higher to go. A single-bit mask such as 0x08 just switches between 0 and 8.
// Values at a limit stay there instead of wrapping.
const std::vector<StepCase>& StepRawTest::cases()
{
    // A local static is built on the first call, so the table is ready whoever asks first, the
    // instantiation below or a test.
    static const std::vector<StepCase> cases{
        // A flag.
        StepCase{0x08, 1, false, ScalarValue(0, ScalarValue::kU8), 1, ScalarValue(8, ScalarValue::kU64)},
        StepCase{0x08, 1, false, ScalarValue(8, ScalarValue::kU8), -1, ScalarValue(0, ScalarValue::kU32)},
        // An unsigned bit field stays within its mask.
        StepCase{0x30, 1, false, ScalarValue(0x30, ScalarValue::kU8), 1, ScalarValue(0x30, ScalarValue::kU8)},
        StepCase{0x30, 1, false, ScalarValue(0x00, ScalarValue::kU8), -1, ScalarValue(0, ScalarValue::kU8)},
        StepCase{0x30, 1, false, ScalarValue(0x10, ScalarValue::kU8), 1, ScalarValue(0x20, ScalarValue::kU8)},
        // A whole value stops at the type's ends.
        StepCase{0, 1, false, ScalarValue(0xFF, ScalarValue::kU8), 1, ScalarValue(0xFF, ScalarValue::kU8)},
        StepCase{0, 1, false, ScalarValue(0, ScalarValue::kU8), -1, ScalarValue(0, ScalarValue::kU8)},
        StepCase{0, 2, false, ScalarValue(5, ScalarValue::kU16), 3, ScalarValue(8, ScalarValue::kU16)},
        StepCase{0, 1, false, ScalarValue(5, ScalarValue::kU8), 0, ScalarValue(5, ScalarValue::kU8)}};
    return cases;
}

// Range leaves out its end, so the nine rows give the indexes 0 to 8, and a row added to the table
// is picked up without a change here.
INSTANTIATE_TEST_SUITE_P(Cases, StepRawTest, ::testing::Range<std::size_t>(0, StepRawTest::cases().size()));

// With an enumeration, one step moves to the next entry, not to the next number: from 0x100000000
// to 0x200000000. The one-byte object makes the same move but keeps only the low byte of the
// result, which is 0.
TEST(ObjectBasesTest, StepsThroughAnEnumerationOfEightByteValues)
{
    Zin zin;
    // The list owns the enumeration and hands back a plain pointer. As the first one appended it
    // has index 0, which both parameters refer to below.
    auto* names = zin.enumerations.append(std::make_unique<Enumeration>(&zin));
    names->addEntry(ScalarValue(0x100000000ull, ScalarValue::kU64), u"Low");
    names->addEntry(ScalarValue(0x200000000ull, ScalarValue::kU64), u"High");
    Parameter p(&zin, u"p", DataRef(0, 8, 0));
    p.setEnumerationIndex(0);
    // Eight bytes hold the whole value: no mask.
    EXPECT_EQ(p.stepRaw(ScalarValue(0x100000000ull, ScalarValue::kU64), 1),
              ScalarValue(0x200000000ull, ScalarValue::kU64));
    Parameter small(&zin, u"s", DataRef(0, 1, 0));
    small.setEnumerationIndex(0);
    // One byte keeps the low byte only, as a raw value of the object's own type.
    EXPECT_EQ(small.stepRaw(ScalarValue(0x100000000ull, ScalarValue::kU64), 1), ScalarValue(0, ScalarValue::kU8));
}

// --- profiles ---

TEST(ObjectBasesTest, MatchesProfiles)
{
    // Negative ids are special filters. -1 accepts an item without profiles and refuses one that
    // has some; -2 accepts the item with a profile. -3 alone does not accept the item without
    // profiles, and beside 5 it does not keep that id from matching. An empty filter accepts both
    // items it is tried on. A Profile object carries no profile list here, yet it passes -2 and
    // fails a concrete id.
    Zin zin;
    Parameter without(&zin);
    Parameter with(&zin);
    with.profiles = {5};
    Profile plain(&zin);
    using Ids = std::vector<int32_t>;
    EXPECT_TRUE(without.matchesProfiles({}));
    EXPECT_FALSE(without.matchesProfiles(Ids{-3}));
    EXPECT_TRUE(without.matchesProfiles(Ids{-1}));
    EXPECT_FALSE(with.matchesProfiles(Ids{-1}));
    EXPECT_TRUE(with.matchesProfiles(Ids{-2}));
    EXPECT_TRUE(with.matchesProfiles(Ids{-3, 5}));
    EXPECT_FALSE(with.matchesProfiles(Ids{4}));
    EXPECT_TRUE(plain.matchesProfiles({}));
    EXPECT_TRUE(plain.matchesProfiles(Ids{-2}));
    EXPECT_FALSE(plain.matchesProfiles(Ids{5}));
}

// --- element layout ---

TEST(ObjectBasesTest, ElementAddressesStepBySizeAndPadding)
{
    // The distance between elements is size plus padding, 2 + 2 = 4, so element 3 lies at 0x100 +
    // 12 = 0x10C. Going back, 0x10D is 13 bytes in, and 13 / 4 is again 3. An address below the
    // start empties the result. The total of 38 bytes omits the padding after the last element.
    Zin zin;
    DataStream stream(&zin, u"s", DataRef(0x100, 2, 0));
    stream.axis().setElementCount(10);
    stream.setElementPadding(2);
    const uint32_t three[] = {3};
    EXPECT_EQ(stream.elementRef({1, three}), DataRef(0x10C, 2, 0));
    EXPECT_EQ(stream.elementRef(kNoIndexes), DataRef(0x100, 2, 0));
    std::vector<uint32_t> indexes;
    stream.addressToIndexes(0x10D, indexes);
    EXPECT_EQ(indexes, std::vector<uint32_t>{3});
    stream.addressToIndexes(0xFF, indexes);
    EXPECT_TRUE(indexes.empty());
    EXPECT_EQ(stream.byteSize(), 10u * 4 - 2);
}

// With 4 elements the valid indexes are 0 to 3. Index 4 gives the default DataRef, an empty value
// on reading and false on writing, instead of an address next to the data.
TEST(ObjectBasesTest, AnIndexBeyondItsAxisAddressesNothing)
{
    Zin zin;
    FakeCalibration cal;
    zin.setCalibration(&cal);
    zin.byteOrder = 1;
    DataStream stream(&zin, u"s", DataRef(0x100, 2, 0));
    stream.axis().setElementCount(4);
    stream.prepare();
    // Places a known value in the two bytes just before the stream, where an element of index -1
    // would lie, so that a stray read or write there would show. setBytes() does not count as a
    // write, which is why the counter can still be 0.
    cal.setBytes(0xFE, 0xBEEF, 2);
    const uint32_t beyond[] = {4};
    EXPECT_EQ(stream.elementRef({1, beyond}), DataRef());
    EXPECT_EQ(stream.readValue({1, beyond}).code(), ScalarValue::kEmpty);
    EXPECT_FALSE(stream.writeValue(ScalarValue(1, ScalarValue::kU16), {1, beyond}));
    EXPECT_EQ(cal.byteAt(0xFE), 0xEF);
    EXPECT_EQ(cal.writes, 0);
}

// The axis has 8 elements but only 4 stored breakpoints, so index 6 is held to the last stored
// one, index 3, at 0x100 + 3.
TEST(ObjectBasesTest, StoredBreakpointCountsHoldTheLayout)
{
    Zin zin;
    DataStream stream(&zin, u"s", DataRef(0x100, 1, 0));
    stream.axis().setElementCount(8);
    stream.axis().setStoredCount(4);
    const uint32_t six[] = {6};
    // An element past the stored breakpoints is the last one.
    EXPECT_EQ(stream.elementRef({1, six}).address, 0x103u);
}

// An item with axes that the base's element split works over.
class TwoAxes : public Profile {
public:
    using Profile::Profile;
    Axis first{nullptr, 3};
    Axis second{nullptr, 4};
    uint32_t axisCount(ICalibration*) override { return 2; }
    // Hands out pointers to the item's own members, so they are valid only as long as the item is.
    MetaObject* axisAt(uint32_t i, ICalibration*) override { return i == 0 ? &first : &second; }
};

// The last axis varies fastest: with 4 elements on it, element 7 is 7 / 4 = 1 on the first axis
// and the remainder 3 on the second. A count of 0 would leave nothing to divide by, so the output
// is then not touched at all.
TEST(ObjectBasesTest, AnAxisWithoutElementsGivesNoIndexes)
{
    Zin zin;
    TwoAxes item(&zin);
    uint32_t out[2] = {99, 99};
    item.elementToIndexes(7, out, 2);
    EXPECT_EQ(out[0], 1u);
    EXPECT_EQ(out[1], 3u);
    item.second.setElementCount(0);
    // 99 is refilled as a marker that neither axis can produce, to tell an untouched output from a
    // written one.
    out[0] = out[1] = 99;
    item.elementToIndexes(7, out, 2);
    EXPECT_EQ(out[0], 99u);
    EXPECT_EQ(out[1], 99u);

    // The same rule for a stream whose axis was never given a count. The vector starts with an
    // entry so that the clearing can be seen.
    DataStream stream(&zin, u"s", DataRef(0x100, 1, 0));
    std::vector<uint32_t> indexes{5};
    stream.addressToIndexes(0x104, indexes);
    EXPECT_TRUE(indexes.empty());
}

// --- precision ---

class Scaled : public Parameter {
public:
    // The gain is the change in engineering value for one raw step, which is what precision() has
    // to make visible.
    Scaled(Zin* zin, double gain) : Parameter(zin, u"x", DataRef(0, 2, 0)), gain_(gain) {}
    bool isFractional(ICalibration*) override { return true; }
    RationalFunction scaling(ICalibration*) override
    {
        return RationalFunction::makeLinear(ScalarValue::fromDouble(gain_), ScalarValue::fromDouble(0));
    }

private:
    double gain_;
};

// Enough decimals are shown for one raw step to be seen: a step of 0.25 needs two and 0.1 needs
// one. An object that is not fractional gets none.
TEST(ObjectBasesTest, PrecisionFromTheGain)
{
    Zin zin;
    EXPECT_EQ(Scaled(&zin, 0.25).precision(), 2);
    EXPECT_EQ(Scaled(&zin, 0.1).precision(), 1);
    // Gain 1 of an integer value: no floating view range, no decimals.
    EXPECT_EQ(Scaled(&zin, 1.0).precision(), 0);
    // Not fractional: none.
    Parameter plain(&zin, u"p", DataRef(0, 2, 0));
    EXPECT_EQ(plain.precision(), 0);
}

// A floating view range of nothing (its magnitude has no logarithm), and a
// step that changes nothing, so the range alone decides.
class ZeroRange : public Scaled {
public:
    using Scaled::Scaled;
    // Returning the same raw value makes the difference between neighbours zero, so no step size
    // can be taken from it.
    ScalarValue stepRaw(const ScalarValue& raw, int64_t, const IndexVector&, ICalibration*) override { return raw; }
    void viewRange(ScalarValue* min, ScalarValue* max, ICalibration*) override
    {
        *min = ScalarValue::fromDouble(0.0);
        *max = ScalarValue::fromDouble(0.0);
    }
};

// The same gain of 1 gave 0 decimals for Scaled above, so the 3 here comes from the overridden
// range and step.
TEST(ObjectBasesTest, PrecisionOfAViewRangeOfZeroIsThatOfASmallRange)
{
    Zin zin;
    EXPECT_EQ(ZeroRange(&zin, 1.0).precision(), 3);
}

// The pairs 0.05 and 0.06, and 1.5 and 1.6, lie on either side of a change in the exponent. It
// does not simply grow with the step: 0.6 gives 0 but 1.5 gives -1. decimalsForStep() never turns
// a large step into a negative count, so 10 gives 0.
TEST(ObjectBasesTest, StepExponents)
{
    const std::pair<double, int32_t> cases[] = {{0.25, -1}, {0.05, -2}, {0.06, -1}, {0.6, 0}, {1.5, -1}, {1.6, 0}};
    for (const auto& [step, exponent] : cases)
        EXPECT_EQ(stepExponent(step), exponent) << step;
    EXPECT_EQ(decimalsForStep(0.05), 2);
    EXPECT_EQ(decimalsForStep(10), 0);
}

// --- records ---

class ObjectRecordTest : public ::testing::Test, protected test::RecordFixture {};

// Nearly every field is moved off its default, so a field lost or read out of order shows up in
// the comparison. validMinimum is left unset on purpose and must come back as kEmpty, not as a
// number.
TEST_F(ObjectRecordTest, AnObjectRecordReadsBackAsWritten)
{
    Zin zin;
    Parameter p(&zin, u"Fuel", DataRef(0x1234, 2, 7));
    p.setSigned(true);
    p.readOnly = true;
    p.profiles = {3};
    p.aliases() = {u"Fuel1"};
    p.defaultValues = {1, 2};
    p.validMaximum = ScalarValue::fromDouble(99.5);
    p.hidden = true;
    p.floatingPoint = true;
    p.discrete = true;
    p.bitShift = -3;
    p.endianMode = 2;
    p.setElementPadding(4);
    p.identifier = u"ID";
    p.setAttribute(u"a", u"b");
    const std::string bytes = written(kZinV334, [&](ZinArchive& a) { p.serialize(a); });
    EXPECT_TRUE(warnings.empty());
    Parameter q(&zin);
    // The archive belongs to the fixture, and the next reading() call replaces it.
    q.serialize(reading(kZinV334, bytes));
    EXPECT_EQ(q.storedName(), u"Fuel");
    EXPECT_EQ(q.dataRef(), DataRef(0x1234, 2, 7));
    EXPECT_TRUE(q.isSigned(nullptr));
    EXPECT_TRUE(q.readOnly);
    EXPECT_EQ(q.profiles, std::vector<int32_t>{3});
    EXPECT_EQ(q.aliases(), std::vector<zarn::String>{u"Fuel1"});
    EXPECT_EQ(q.defaultValues, (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(q.validMaximum, ScalarValue::fromDouble(99.5));
    EXPECT_EQ(q.validMinimum.code(), ScalarValue::kEmpty);
    EXPECT_TRUE(q.hidden && q.floatingPoint && q.discrete);
    EXPECT_EQ(q.bitShift, -3);
    EXPECT_EQ(q.endianMode, 2u);
    EXPECT_EQ(q.elementPadding(), 4);
    EXPECT_EQ(q.identifier, u"ID");
    EXPECT_EQ(q.attribute(u"a"), u"b");
}

// Writing to an older version succeeds and leaves out the fields that version has no place for,
// with one warning for each, in this order. The spelling in the second message is part of the
// expected text.
TEST_F(ObjectRecordTest, AnOlderVersionDropsWhatItCannotHoldWithAWarning)
{
    Zin zin;
    Parameter p(&zin, u"Gear", DataRef(0x10, 1, 0));
    p.discrete = true;
    p.identifier = u"GEAR";
    const std::string bytes = written(kZinV331, [&](ZinArchive& a) { p.serialize(a); });
    EXPECT_EQ(warnings, (std::vector<std::string>{"'Identifier' field not supported in ZIN versions prior to 3.32",
                                                  "DISCRETE specifier not supported in ZIN verions < 3.32."}));
    Parameter q(&zin);
    ZinArchive& archive = reading(kZinV331, bytes);
    q.serialize(archive);
    // Nothing left over shows that the reader skipped the same fields as the writer; otherwise
    // what follows the record would be read from the wrong place.
    EXPECT_EQ(archive.remaining(), 0u);
    EXPECT_FALSE(q.discrete);
    EXPECT_TRUE(q.identifier.empty());
    EXPECT_EQ(q.storedName(), u"Gear");
}

TEST_F(ObjectRecordTest, BeforeV330LimitsAre32BitIntegers)
{
    Zin zin;
    Parameter p(&zin, u"T", DataRef(0x10, 1, 0));
    p.validMinimum = ScalarValue::fromDouble(-12.7);
    // The qualified call writes only the EcuObject part, so the limits lie near the end of the
    // bytes. One more byte follows them, hence the start at 17 from the end for a length of 16.
    const std::string bytes = written(kZinV328, [&](ZinArchive& a) { p.EcuObject::serialize(a); });
    // The last sixteen bytes: -12, the missing maximum 2^31 - 1, then the missing view range.
    EXPECT_EQ(bytes.substr(bytes.size() - 17, 16),
              test::le32(uint32_t(-12)) + test::le32(0x7FFFFFFF) + test::le32(0x80000000) + test::le32(0x7FFFFFFF));
    Parameter q(&zin);
    q.EcuObject::serialize(reading(kZinV328, bytes));
    // The fraction is cut off, so -12.7 returns as the integer -12. The extreme integers that
    // stood for missing limits turn back into kEmpty.
    EXPECT_EQ(q.validMinimum, ScalarValue::fromSigned(-12, ScalarValue::kS32));
    EXPECT_EQ(q.validMaximum.code(), ScalarValue::kEmpty);
    EXPECT_EQ(q.viewMinimum.code(), ScalarValue::kEmpty);
}

TEST_F(ObjectRecordTest, TheOldComCodeFormHoldsTwoBytes)
{
    Zin zin;
    Parameter p(&zin, u"A", DataRef(0x1234, 2, 0));
    const std::string bytes = written(kZinV315, [&](ZinArchive& a) { p.serializeDataRef(a); });
    // The address is written high byte first, each byte in a two-byte slot: 0x12, 0, 0x34, 0. The
    // explicit length of 10 is needed because the literal contains zero bytes.
    EXPECT_EQ(bytes, std::string("\x12\0\x34\0\1\0\1\0\1\0", 10));
    Parameter q(&zin);
    q.serializeDataRef(reading(kZinV315, bytes));
    EXPECT_EQ(q.dataRef(), DataRef(0x1234, 2, 0));
    Parameter wide(&zin, u"W", DataRef(0x10, 4, 0));
    // A reference of 4 bytes does not fit this form, and the writer throws instead of shortening
    // it.
    EXPECT_THROW(written(kZinV315, [&](ZinArchive& a) { wide.serializeDataRef(a); }), zarn::ArchiveException);
}

// The older form is a six-byte field padded with zeros that holds the main part alone, so the
// prefix is lost in writing and cleared in reading. By V3.24 both parts are stored as texts.
TEST_F(ObjectRecordTest, UnitsRecordsByVersion)
{
    zarn::units::UnitID units(u"kPa", u"pressure");
    EXPECT_EQ(written(kZinV322, [&](ZinArchive& a) { ZinItem::serializeUnits(units, a); }),
              std::string("kPa\0\0\0", 6));
    zarn::units::UnitID read(u"x", u"y");
    ZinItem::serializeUnits(read, reading(kZinV322, std::string("degC\0\0", 6)));
    EXPECT_EQ(read.mainPart, u"degC");
    EXPECT_EQ(read.prefix, u"");
    const std::string both = written(kZinV324, [&](ZinArchive& a) { ZinItem::serializeUnits(units, a); });
    EXPECT_EQ(both, test::utf8Text("kPa") + test::utf8Text("pressure"));
}

} // namespace
} // namespace zarncom
