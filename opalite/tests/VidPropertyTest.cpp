#include <opalite/VidProperty.h>

#include <opalite5/Identifiers.h>
#include <opalite5/op5.h>

#include "zarn/value/ArchiveXmlDoc.h"
#include "zarn/base/Exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// A channel item's values in memory, with the store's VID widths; counts the
// values written.
class ItemValues : public ValueInterface {
public:
    bool getValue(uint16_t vid, void* buffer, uint32_t size) const override
    {
        const auto found = bytes.find(vid);
        if (found == bytes.end() || found->second.size() != size)
            return false;
        std::memcpy(buffer, found->second.data(), size);
        return true;
    }
    bool setValue(uint16_t vid, const void* buffer, uint32_t size) override
    {
        if (gone)
            return false;
        ++writes;
        const auto* first = static_cast<const uint8_t*>(buffer);
        bytes[vid].assign(first, first + size);
        return true;
    }
    bool hasValue(uint16_t vid) const override { return bytes.count(vid) != 0 || texts.count(vid) != 0; }
    uint32_t vidSize(uint16_t vid, uint32_t flags) const override
    {
        const auto width = widths.find(vid);
        return width != widths.end() ? width->second : OP5_vidSize(vid, flags);
    }
    bool setUtf16(uint16_t vid, const char16_t* text) override
    {
        if (gone)
            return false;
        ++writes;
        texts[vid] = text;
        return true;
    }
    bool getUtf16(uint16_t vid, std::u16string& text) const override
    {
        const auto found = texts.find(vid);
        if (found == texts.end())
            return false;
        text = found->second;
        return true;
    }

    // Not reached by the setting fields.
    bool valueList(std::vector<uint16_t>&) const override { return false; }
    uint32_t valueSize(uint16_t) const override { return 0; }
    bool isTextVid(uint16_t) const override { return false; }
    bool isLongTextVid(uint16_t) const override { return false; }
    bool deleteValue(uint16_t) override { return false; }
    bool setText(uint16_t, const char*) override { return false; }
    bool setUtf8(uint16_t, const char*) override { return false; }
    bool insertData(uint32_t, const void*) override { return false; }
    bool insertDataFromFile(const zarn::String&) override { return false; }
    bool getRawString(uint16_t, std::string&) const override { return false; }
    bool getUtf8(uint16_t, std::string&) const override { return false; }
    uint32_t getUtf8Buffer(uint16_t, char*, uint32_t) const override { return 0; }
    uint32_t getUtf16Buffer(uint16_t, char16_t*, uint32_t) const override { return 0; }

    template <class T>
    void put(uint16_t vid, T value)
    {
        const auto* first = reinterpret_cast<const uint8_t*>(&value);
        bytes[vid].assign(first, first + sizeof value);
    }
    template <class T>
    T stored(uint16_t vid) const
    {
        T value{};
        EXPECT_TRUE(getValue(vid, &value, sizeof value)) << vid;
        return value;
    }

    std::map<uint16_t, std::vector<uint8_t>> bytes;
    std::map<uint16_t, std::u16string> texts;
    // Widths that differ from the store's table, as a damaged or newer VID table gives.
    std::map<uint16_t, uint32_t> widths;
    int writes = 0;
    // The item was deleted: the store drops every write.
    bool gone = false;
};

std::string documentText(const zarn::ArchiveXmlDoc& archive)
{
    std::string text;
    archive.toString(text);
    return text;
}

double doubled(const double& value)
{
    return value * 2;
}

class VidPropertyTest : public ::testing::Test {
protected:
    ItemValues values;
    ItemValues other;
};

TEST(VidPropertyTable, StoredWidthsMatchTheFieldTypes)
{
    const struct {
        uint16_t vid;
        uint32_t size;
    } fields[] = {
        {VID_ALWAYS_USE_DEFAULT, 1}, {VID_BOOL, 1}, {VID_LAP_PREDICT_MODE, 1}, {VID_COMPARATOR, 1},
        {VID_MILLISECS, 2}, {VID_TIME_DELAY_MS, 2}, {VID_TRACK_WIDTH_M, 4}, {VID_RESET_VALUE, 8},
        {VID_OFFSET, 8}, {VID_MULTIPLIER, 8}, {VID_MIN, 8}, {VID_DOUBLE, 8},
        {VID_USE_AIM_BEACON, 1}, {VID_SCREEN_BRIGHT_DAY, 1}, {VID_SCREEN_BRIGHT_NIGHT, 1},
        {VID_SHIFTLIGHT_BRIGHT_DAY, 1}, {VID_SHIFTLIGHT_BRIGHT_NIGHT, 1}, {VID_RECIPROCAL, 1},
        {VID_SIGNED, 1}, {VID_WRAP_AROUND, 1}, {VID_TYPE, 4}, {VID_RESOLUTION, 8}, {VID_MAX, 8},
    };
    for (const auto& field : fields)
        EXPECT_EQ(OP5_vidSize(field.vid, 0), field.size) << field.vid;
}

TEST_F(VidPropertyTest, BoolByteTwoReadsTrueAndIsRewrittenOnlyWhenTheValueDiffers)
{
    values.put<uint8_t>(VID_BOOL, 2);
    VidProperty<VID_BOOL, bool> field;
    EXPECT_TRUE(field.read(values));

    field.apply(values, true);
    EXPECT_EQ(values.writes, 0);
    EXPECT_EQ(values.stored<uint8_t>(VID_BOOL), 2);

    field.apply(values, false);
    EXPECT_EQ(values.stored<uint8_t>(VID_BOOL), 0);
    field.apply(values, true);
    EXPECT_EQ(values.stored<uint8_t>(VID_BOOL), 1);
    EXPECT_EQ(values.writes, 2);
    EXPECT_TRUE(field.value);
}

TEST_F(VidPropertyTest, DoubleWritesOnlyAChangeAndAlwaysNaN)
{
    VidProperty<VID_OFFSET, double> field(1.5);
    // A missing value is written even when it equals the default.
    field.apply(values, 1.5);
    EXPECT_EQ(values.writes, 1);
    field.apply(values, 1.5);
    EXPECT_EQ(values.writes, 1);
    field.apply(values, -0.25);
    EXPECT_EQ(values.stored<double>(VID_OFFSET), -0.25);
    EXPECT_EQ(values.writes, 2);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    field.apply(values, nan);
    field.apply(values, nan);
    EXPECT_EQ(values.writes, 4);
    EXPECT_TRUE(std::isnan(values.stored<double>(VID_OFFSET)));
}

TEST_F(VidPropertyTest, ClampActsOnChangedValuesAfterTheComparison)
{
    VidProperty<VID_MULTIPLIER, double> field(0.0, doubled);
    values.put(VID_MULTIPLIER, 10.0);
    field.apply(values, 10.0);  // equal as read: not converted, not written
    EXPECT_EQ(values.writes, 0);
    field.apply(values, 3.0);
    EXPECT_EQ(values.stored<double>(VID_MULTIPLIER), 6.0);
    EXPECT_EQ(field.value, 6.0);
}

TEST_F(VidPropertyTest, IntegerFieldsKeepTheirWidth)
{
    VidProperty<VID_MILLISECS, uint16_t> millis;
    VidProperty<VID_LAP_PREDICT_MODE, uint8_t> mode;
    VidProperty<VID_TRACK_WIDTH_M, int32_t> width(12);
    millis.apply(values, 65000);
    mode.apply(values, 3);
    EXPECT_EQ(width.read(values), 12);  // absent: the default
    width.apply(values, -7);
    EXPECT_EQ(values.stored<uint16_t>(VID_MILLISECS), 65000);
    EXPECT_EQ(values.stored<uint8_t>(VID_LAP_PREDICT_MODE), 3);
    EXPECT_EQ(values.stored<int32_t>(VID_TRACK_WIDTH_M), -7);
}

TEST_F(VidPropertyTest, WrongWidthIsRefusedBeforeAnythingIsWritten)
{
    VidProperty<VID_MILLISECS, double> wrong;
    try {
        wrong.apply(values, 1.0);
        FAIL() << "not refused";
    } catch (const zarn::InternalException& e) {
        EXPECT_STREQ(e.what(), "ValueInterface::insertValueT: incorrect sizeof");
    }
    values.put<uint16_t>(VID_MILLISECS, 5);
    try {
        wrong.apply(values, 1.0);
        FAIL() << "not refused";
    } catch (const zarn::InternalException& e) {
        EXPECT_STREQ(e.what(), "ValueInterface::getValueTP: incorrect sizeof");
    }
    EXPECT_EQ(values.writes, 0);
}

TEST_F(VidPropertyTest, ElementsTravelFromOneItemToAnother)
{
    VidProperty<VID_BOOL, bool> flag;
    VidProperty<VID_TIME_DELAY_MS, uint16_t> delay;
    VidProperty<VID_DOUBLE, double> number;
    VidProperty<VID_MIN, double> minimum;
    flag.apply(values, true);
    delay.apply(values, 250);
    number.apply(values, 0.125);

    zarn::ArchiveXmlDoc writer(zarn::archiveflags::kWrite);
    serializeVidElement(writer, L"bool", values, flag);
    serializeVidElement(writer, L"time_delay_ms", values, delay);
    serializeVidElement(writer, L"double", values, number);
    serializeVidElement(writer, L"min", values, minimum);  // the item lacks it
    const std::string text = documentText(writer);
    EXPECT_NE(text.find("<time_delay_ms>250</time_delay_ms>"), std::string::npos) << text;
    EXPECT_EQ(text.find("<min"), std::string::npos) << text;

    zarn::ArchiveXmlDoc reader(zarn::archiveflags::kRead);
    reader.parse(text);
    serializeVidElement(reader, L"bool", other, flag);
    serializeVidElement(reader, L"time_delay_ms", other, delay);
    serializeVidElement(reader, L"double", other, number);
    serializeVidElement(reader, L"min", other, minimum);
    EXPECT_EQ(other.stored<uint8_t>(VID_BOOL), 1);
    EXPECT_EQ(other.stored<uint16_t>(VID_TIME_DELAY_MS), 250);
    EXPECT_EQ(other.stored<double>(VID_DOUBLE), 0.125);
    EXPECT_FALSE(other.hasValue(VID_MIN));
    EXPECT_EQ(other.writes, 3);
}

TEST_F(VidPropertyTest, VarStrElementWritesOnlyAChangedText)
{
    bool present = true;
    EXPECT_EQ(readVarStr(values, &present), u"");
    EXPECT_FALSE(present);
    zarn::ArchiveXmlDoc empty(zarn::archiveflags::kWrite);
    serializeVarStrElement(empty, L"text", values);
    EXPECT_EQ(documentText(empty).find("<text"), std::string::npos);

    values.texts[VID_VARSTR] = u"Gear \u00B0";
    zarn::ArchiveXmlDoc writer(zarn::archiveflags::kWrite);
    serializeVarStrElement(writer, L"text", values);

    zarn::ArchiveXmlDoc same(zarn::archiveflags::kRead);
    same.parse(documentText(writer));
    serializeVarStrElement(same, L"text", values);
    EXPECT_EQ(values.writes, 0);

    zarn::ArchiveXmlDoc again(zarn::archiveflags::kRead);
    again.parse(documentText(writer));
    serializeVarStrElement(again, L"text", other);
    EXPECT_EQ(readVarStr(other, &present), u"Gear \u00B0");
    EXPECT_TRUE(present);
    EXPECT_EQ(other.writes, 1);

    zarn::ArchiveXmlDoc changed(zarn::archiveflags::kRead);
    changed.parse("<text>Gear</text>");
    serializeVarStrElement(changed, L"text", values);
    EXPECT_EQ(readVarStr(values), u"Gear");
    serializeVarStrElement(changed, L"missing", values);
    EXPECT_EQ(values.writes, 1);
}

TEST(Utf8Element, RoundTripsAndReportsAbsence)
{
    zarn::ArchiveXmlDoc writer(zarn::archiveflags::kWrite);
    std::string text = "Z\xC3\xBCndung";
    EXPECT_TRUE(zarn::serializeElement<std::string>(writer, L"name", text));
    zarn::ArchiveXmlDoc reader(zarn::archiveflags::kRead);
    reader.parse(documentText(writer));
    std::string back = "old";
    EXPECT_FALSE(zarn::serializeElement<std::string>(reader, L"other", back));
    EXPECT_EQ(back, "old");
    EXPECT_TRUE(zarn::serializeElement<std::string>(reader, L"name", back));
    EXPECT_EQ(back, text);
}

} // namespace

namespace {

uint32_t addHundred(const uint32_t& value)
{
    return value + 100;
}

} // namespace

TEST_F(VidPropertyTest, ARefusedWriteLeavesTheFieldAsItWas)
{
    using Index = VidProperty<VID_SELF_TEST_ICON_INDEX, uint32_t>;
    struct Case {
        const char* what;
        std::function<void(Index&, ItemValues&)> write;
    } cases[] = {
        {"apply", [](Index& field, ItemValues& item) { field.apply(item, 7); }},
        {"insert", [](Index& field, ItemValues& item) { field.insert(item, 7); }},
        {"force", [](Index& field, ItemValues& item) { field.force(item, 7); }},
    };
    for (const Case& c : cases) {
        ItemValues item;
        item.widths[VID_SELF_TEST_ICON_INDEX] = 2;
        Index field(3, addHundred);
        try {
            c.write(field, item);
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const zarn::InternalException& e) {
            EXPECT_EQ(e.message(), u"ValueInterface::insertValueT: incorrect sizeof") << c.what;
        }
        EXPECT_EQ(field.value, 3u) << c.what;
        EXPECT_EQ(item.writes, 0) << c.what;
    }
}

TEST_F(VidPropertyTest, InsertStoresTheClampedValueWithoutComparing)
{
    VidProperty<VID_SELF_TEST_ICON_INDEX, uint32_t> field(0, addHundred);
    values.put<uint32_t>(VID_SELF_TEST_ICON_INDEX, 105);
    field.insert(values, 5);
    EXPECT_EQ(values.stored<uint32_t>(VID_SELF_TEST_ICON_INDEX), 105u);
    EXPECT_EQ(field.value, 105u);
    EXPECT_EQ(values.writes, 1);
}

namespace {

// An owner over the in-memory values that counts what its setter asks of it.
class ValuesOwner : public VidPropertyOwner {
public:
    explicit ValuesOwner(ValueInterface& item) : item(item) {}
    void writeVidValue(const std::function<void(ValueInterface&)>& write) override
    {
        ++scopes;
        write(item);
    }
    void vidValueChanged() override { ++changes; }

    ValueInterface& item;
    int scopes = 0;
    int changes = 0;
};

} // namespace

TEST_F(VidPropertyTest, TheSetterWritesTheStoreBeforeTheCache)
{
    ValuesOwner owner(values);
    VidProperty<VID_MULTIPLIER, double> field(1.0, doubled);
    field.set(owner, 1.0);  // the cached value: nothing at all
    EXPECT_EQ(owner.scopes, 0);
    EXPECT_EQ(values.writes, 0);

    field.set(owner, 3.0);
    EXPECT_EQ(values.stored<double>(VID_MULTIPLIER), 6.0);
    EXPECT_EQ(field.value, 6.0);
    EXPECT_EQ(owner.changes, 1);

    // A store that refuses the write leaves the cache where the store is.
    VidProperty<VID_MILLISECS, double> wrong(2.0);
    EXPECT_THROW(wrong.set(owner, 5.0), zarn::InternalException);
    EXPECT_EQ(wrong.value, 2.0);
    EXPECT_FALSE(values.hasValue(VID_MILLISECS));
    EXPECT_EQ(owner.changes, 1);
}

namespace {

enum class Justify : uint8_t { Left, Centre, Right };
enum class Trigger : uint16_t { Never = 0, Wide = 0x1FF };

constexpr uint16_t kVidPropertyTextVid = 4100;

} // namespace

TEST(VidClampTable, ValuesStayWithinTheBounds)
{
    const struct {
        const char* what;
        std::function<int(int)> clamp;
        int in;
        int out;
    } cases[] = {
        {"2..10000 short below", [](int v) { return VidClamp<2, 10000>(static_cast<short>(v)); }, -5, 2},
        {"2..10000 short at the bound", [](int v) { return VidClamp<2, 10000>(static_cast<short>(v)); }, 2, 2},
        {"2..10000 short within", [](int v) { return VidClamp<2, 10000>(static_cast<short>(v)); }, 500, 500},
        {"2..10000 short above", [](int v) { return VidClamp<2, 10000>(static_cast<short>(v)); }, 12000, 10000},
        {"2..10000 unsigned short", [](int v) { return VidClamp<2, 10000>(static_cast<uint16_t>(v)); }, 0, 2},
        {"0..360 angle", [](int v) { return VidClamp<0, 360>(static_cast<uint16_t>(v)); }, 400, 360},
        {"0..360 angle within", [](int v) { return VidClamp<0, 360>(static_cast<uint16_t>(v)); }, 359, 359},
        {"at most 5000", [](int v) { return VidClamp<5000>(static_cast<uint16_t>(v)); }, 6000, 5000},
        {"at most 5000, small", [](int v) { return VidClamp<5000>(static_cast<uint16_t>(v)); }, 0, 0},
        {"at most 60000", [](int v) { return VidClamp<60000>(static_cast<uint16_t>(v)); }, 65000, 60000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.clamp(c.in), c.out) << c.what;

    // Stored as a member's clamp, and as a setting's function pointer.
    VidProperty<VID_RT_CENTRE_OFFSET, short> length(100, VidClamp<2, 10000, short>);
    EXPECT_EQ(length.clamp(12000), 10000);
    uint16_t (*atMost)(uint16_t) noexcept = &VidClamp<5000>;
    EXPECT_EQ(atMost(5001), 5000);
}

TEST_F(VidPropertyTest, StoredFormsFollowTheValueType)
{
    VidProperty<VID_JUSTIFY, Justify, uint8_t> justify(Justify::Left);
    justify.insert(values, Justify::Right);
    EXPECT_EQ(values.stored<uint8_t>(VID_JUSTIFY), 2);
    values.put<uint8_t>(VID_JUSTIFY, 1);
    EXPECT_EQ(justify.read(values), Justify::Centre);

    // An enumerator wider than the stored type is cut to it.
    VidProperty<6100, Trigger, uint8_t> trigger;
    trigger.insert(values, Trigger::Wide);
    EXPECT_EQ(values.stored<uint8_t>(6100), 0xFF);
    VidProperty<8100, Trigger, uint16_t> wide;
    wide.insert(values, Trigger::Wide);
    EXPECT_EQ(values.stored<uint16_t>(8100), 0x1FF);

    // Red, green and blue from the low byte up; the alpha is neither stored nor read.
    VidProperty<VID_LINE_RGB, zarn::Rgba> colour;
    colour.insert(values, zarn::Rgba{0x11, 0x22, 0x33, 0x80});
    EXPECT_EQ(values.stored<uint32_t>(VID_LINE_RGB), 0x332211u);
    values.put<uint32_t>(VID_LINE_RGB, 0xFF0A0B0Cu);
    EXPECT_EQ(colour.read(values), (zarn::Rgba{0x0C, 0x0B, 0x0A, 255}));

    VidProperty<VID_RT_CENTRE_OFFSET, short> offset;
    offset.insert(values, -5);
    EXPECT_EQ(values.stored<short>(VID_RT_CENTRE_OFFSET), -5);
    EXPECT_EQ(offset.read(values), -5);
}

TEST_F(VidPropertyTest, LoadingGivesTheDefaultAndNoClampWhenTheItemLacksTheValue)
{
    VidProperty<VID_RT_CENTRE_OFFSET, short> length(100, VidClamp<2, 10000, short>);
    length.value = 7;
    EXPECT_FALSE(length.load(values));
    EXPECT_EQ(length.value, 100);
    values.put<short>(VID_RT_CENTRE_OFFSET, 12000);
    EXPECT_TRUE(length.load(values));
    EXPECT_EQ(length.value, 12000);  // what the item holds, unclamped

    VidProperty<VID_MILLISECS, double> wrong(2.0);
    values.put<uint16_t>(VID_MILLISECS, 5);
    try {
        wrong.load(values);
        FAIL() << "not refused";
    } catch (const zarn::InternalException& e) {
        EXPECT_EQ(e.message(), u"ValueInterface::getValueTP: incorrect sizeof");
    }
    EXPECT_EQ(wrong.value, 2.0);
}

TEST_F(VidPropertyTest, AColourDiffersInAnyOfItsFourBytes)
{
    ValuesOwner owner(values);
    VidProperty<VID_LINE_RGB, zarn::Rgba> colour(zarn::Rgba{1, 2, 3, 255});
    colour.set(owner, zarn::Rgba{1, 2, 3, 255});
    EXPECT_EQ(values.writes, 0);
    colour.set(owner, zarn::Rgba{1, 2, 3, 128});
    EXPECT_EQ(values.writes, 1);
    EXPECT_EQ(values.stored<uint32_t>(VID_LINE_RGB), 0x030201u);
    EXPECT_EQ(owner.changes, 1);
    colour.load(values);
    EXPECT_EQ(colour.value.alpha, 255);
}

TEST_F(VidPropertyTest, ForcingWritesOnlyWhatTheItemDoesNotHold)
{
    using Length = VidProperty<VID_RT_CENTRE_OFFSET, short>;
    const struct {
        const char* what;
        std::optional<short> held;
        short forced;
        int writes;
        short stored;
    } cases[] = {
        {"absent, even at the default", std::nullopt, 100, 1, 100},
        {"absent, clamped", std::nullopt, 12000, 1, 10000},
        {"held already", 250, 250, 0, 250},
        {"held otherwise", 250, 300, 1, 300},
        {"held at the clamped value", 10000, 12000, 1, 10000},
    };
    for (const auto& c : cases) {
        ItemValues item;
        if (c.held)
            item.put<short>(VID_RT_CENTRE_OFFSET, *c.held);
        Length length(100, VidClamp<2, 10000, short>);
        length.force(item, c.forced);
        EXPECT_EQ(item.writes, c.writes) << c.what;
        EXPECT_EQ(item.stored<short>(VID_RT_CENTRE_OFFSET), c.stored) << c.what;
        EXPECT_EQ(length.value, c.stored) << c.what;
    }
}

TEST_F(VidPropertyTest, TheCacheOnlySetterClampsAndTouchesNoStore)
{
    VidProperty<VID_UPDATE_PERIOD, uint16_t> period(10, VidClamp<5000, uint16_t>);
    period.setCached(6000);
    EXPECT_EQ(period.value, 5000);
    VidProperty<VID_MIN, double> minimum(0.0);
    minimum.setCached(-1.5);
    EXPECT_EQ(minimum.value, -1.5);
    VidPropertyString<kVidPropertyTextVid> text;
    text.setCached(u"abc");
    EXPECT_EQ(text.value, u"abc");
    EXPECT_EQ(values.writes, 0);
}

TEST_F(VidPropertyTest, AWriteToAnItemThatIsGoneChangesNothing)
{
    ValuesOwner owner(values);
    values.gone = true;
    VidProperty<VID_MULTIPLIER, double> factor(1.0);
    factor.set(owner, 3.0);
    EXPECT_EQ(factor.value, 1.0);
    VidPropertyString<kVidPropertyTextVid> text;
    text.set(owner, u"abc");
    EXPECT_EQ(text.value, u"");
    EXPECT_EQ(owner.changes, 0);
    EXPECT_FALSE(values.hasValue(VID_MULTIPLIER));
}

TEST_F(VidPropertyTest, ATextIsWrittenWhenItChanges)
{
    ValuesOwner owner(values);
    VidPropertyString<kVidPropertyTextVid> text;
    EXPECT_FALSE(text.load(values));
    EXPECT_EQ(text.value, u"");
    text.set(owner, u"");  // the cached text: nothing
    EXPECT_EQ(owner.scopes, 0);

    text.set(owner, u"Gear \u00B0");
    EXPECT_EQ(values.texts[kVidPropertyTextVid], u"Gear \u00B0");
    text.set(owner, u"Gear \u00B0");
    text.set(owner, zarn::String(std::u16string(u"Oil\0Water", 9)));
    EXPECT_EQ(values.texts[kVidPropertyTextVid], u"Oil");
    EXPECT_EQ(text.value, u"Oil");  // as the store keeps it
    EXPECT_EQ(values.writes, 2);
    EXPECT_EQ(owner.changes, 2);

    values.texts[kVidPropertyTextVid] = u"Fuel";
    EXPECT_TRUE(text.load(values));
    EXPECT_EQ(text.value, u"Fuel");
}
