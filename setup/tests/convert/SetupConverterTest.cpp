// Converting a setup to another display type: what is copied, rescaled,
// skipped and reported, and that the source stays as it was.

#include <opalite/ValueAccessors.h>
#include <setup/convert/SetupConverter.h>
#include <setup/document/ProgramSetupParts.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/sensors/ColourMap.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/os/Path.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// One logged message. The comparison covers both members, so a line is found only where the level
// and the whole text agree.
struct Line {
    int level = 0;
    std::string text;
    bool operator==(const Line&) const = default;
};

// Pictures whose bytes start with "IMG", then width and height as bytes, or
// (11 bytes in all) as 32-bit numbers. A sixth byte '!' makes scaling fail.
class FakeScaler : public SetupImageScaler {
public:
    // Bytes that are too short or lack the mark give no size, which tells the converter that this
    // is no picture it can scale. Otherwise the length alone picks the form: exactly 11 bytes hold
    // two 32-bit sides, any other length holds one byte for each side.
    std::optional<Size> imageSize(std::span<const uint8_t> data) const override
    {
        if (data.size() < 5 || data[0] != 'I' || data[1] != 'M' || data[2] != 'G')
            return std::nullopt;
        if (data.size() == 11) {
            Size size;
            // Copied bytewise, as offsets 3 and 7 are not aligned for a 32-bit read.
            std::memcpy(&size.width, data.data() + 3, 4);
            std::memcpy(&size.height, data.data() + 7, 4);
            return size;
        }
        return Size{data[3], data[4]};
    }
    std::vector<uint8_t> scale(std::span<const uint8_t> data, Size size) const override
    {
        // Counted before the failure is decided, so a failed attempt counts as a call too.
        ++calls;
        // An empty result is how a scaler reports failure. A five-byte picture has no sixth byte
        // to look at, hence the length test first.
        if (data.size() > 5 && data[5] == '!')
            return {};
        // The closing S marks the bytes as the scaler's work, which sets them apart from a picture
        // copied whole. The sides are cut to one byte, so expected results must stay within 255.
        return {'I', 'M', 'G', uint8_t(size.width), uint8_t(size.height), 'S'};
    }
    // Mutable because scale is const in the interface.
    mutable int calls = 0;
};

// The type argument must have the width of the stored value, or the size check fails; signedness
// does not matter to it. The check does not end the test, so the value starts zeroed in case
// nothing can be read.
template <class T>
T read(OP5_ITEM item, uint16_t vid)
{
    T value{};
    EXPECT_EQ(OP5_getValueSize(item, vid), sizeof value) << "VID " << vid;
    OP5_getValue(item, vid, &value, sizeof value);
    return value;
}

// The type argument decides how many bytes are stored, so callers spell it out. A failed assertion
// leaves this helper only; the calling test goes on.
template <class T>
void write(OP5_ITEM item, uint16_t vid, T value)
{
    ASSERT_EQ(OP5_setValue(item, vid, &value, sizeof value), OP5_OK);
}

// Without a name the item gets no name value at all, not an empty one. The checks are not fatal,
// since a fatal assertion cannot be used in a function that returns a value.
OP5_ITEM append(OP5_ITEM parent, uint16_t tid, const char* name = nullptr)
{
    OP5_ITEM item = Opalite5::appendItem(parent, tid);
    EXPECT_NE(item, nullptr);
    if (name) {
        EXPECT_EQ(OP5_setUtf8(item, VID_NAME, name), OP5_OK);
    }
    return item;
}

// The display item lies below the store root under the tid of the setup's own kind. Outputs,
// sensors, pictures and screens are its children.
OP5_ITEM display(const SetupModel& setup)
{
    return OP5_getItem(setup.storeRoot(), setup.setupKindTid(), 0);
}

// Finds a screen by its id, not by its position, and gives null where the setup has none; several
// tests rely on that null.
OP5_ITEM screen(const SetupModel& setup, uint16_t id)
{
    return OP5_findShallow(display(setup), TID_SCREEN_PAGES, VID_IDNUM, &id);
}

OP5_ITEM output(const SetupModel& setup, const char* name)
{
    return OP5_findShallowUtf8(display(setup), TID_OUTPUT, VID_NAME, name);
}

// Accepts a null screen, so a screen that did not come along reads as a missing gauge and fails a
// comparison instead of being searched.
OP5_ITEM gaugeNamed(OP5_ITEM screen, const char* name)
{
    return screen ? OP5_findShallowUtf8(screen, TID_GAUGE, VID_NAME, name) : nullptr;
}

// A folder that was never made counts as empty. The existence test goes first, because is_empty
// throws on a missing path.
bool filesIn(const std::string& folder)
{
    return std::filesystem::exists(folder) && !std::filesystem::is_empty(folder);
}

// The setup parts are installed by address for the length of one test and taken out in TearDown,
// before the member they point to is destroyed.
class SetupConverterTest : public ::testing::Test {
protected:
    void SetUp() override { setupparts::SetupPartsFactory::install(&parts); }
    void TearDown() override { setupparts::SetupPartsFactory::install(nullptr); }

    // Saves the raw edits and opens the file again, as a user's setup would be.
    std::shared_ptr<SetupModel> saved(SetupModel& setup, const std::string& stem)
    {
        const zarn::String path = dir.at(stem + "." + zarn::toUtf8(setup.fileExtension()));
        // The result is a new model read from the file. Item handles taken from the edited setup
        // do not belong to it, so tests look their items up again.
        EXPECT_TRUE(setup.saveAs(path));
        return SetupModel::create(path);
    }

    // The usual way through a conversion, with the temporary folder inside the test's own
    // directory. Tests that examine the scale factors, or a failure, set up a converter
    // themselves.
    std::shared_ptr<SetupModel> convert(std::shared_ptr<SetupModel> source, uint16_t type, bool rescale,
                                        const SetupImageScaler* scaler = nullptr)
    {
        SetupConverter converter(std::move(source), type, logger(), rescale);
        converter.setImageScaler(scaler);
        converter.setTemporaryFolder(dir.at("tmp"));
        return converter.convert();
    }

    // The returned function holds this, so a converter given it must not outlive the fixture.
    // Messages are kept in the order in which they arrive.
    SetupConverter::Log logger()
    {
        return [this](int level, const zarn::String& text) { lines.push_back({level, zarn::toUtf8(text)}); };
    }

    // Tests compare this with 1, which shows both that a message came and that it was not
    // repeated.
    size_t count(const Line& line) const { return size_t(std::count(lines.begin(), lines.end(), line)); }

    ProgramSetupParts parts;
    zarn::test::TempDir dir{"setup-converter"};
    std::vector<Line> lines;
};

// A kind the target's gauge list has, and one it has not.
uint16_t supportedGauge(uint16_t type)
{
    DisplayTypeInfo info;
    info.setType(type);
    // Any kind on the list will do: the tests need a gauge that the target does not drop.
    return info.supportedGaugeTypes.front();
}

TEST_F(SetupConverterTest, SameScreenSizeCopiesGeometryAndPicturesWhole)
{
    auto made = SetupModel::createNew(1);
    // Asked of type 5, the target, and not of the source: a kind the target lacks would be skipped
    // before its geometry could be compared.
    const uint16_t kind = supportedGauge(5);
    OP5_ITEM gauge = append(screen(*made, 1), TID_GAUGE, "Speed");
    write<uint32_t>(gauge, VID_GAUGE, kind);
    write<int16_t>(gauge, VID_POSX, 15);
    write<int16_t>(gauge, VID_SIZE, 40);
    OP5_ITEM picture = append(display(*made), TID_BITMAP, "logo");
    const std::vector<uint8_t> image{'I', 'M', 'G', 10, 6};
    ASSERT_EQ(Opalite5::insertData(picture, uint32_t(image.size()), image.data()), OP5_OK);
    auto source = saved(*made, "same");

    FakeScaler scaler;
    SetupConverter converter(source, 5, logger(), true);
    // Rescaling was asked for, yet it stays off because the two types have the same screen size.
    EXPECT_FALSE(converter.rescaleActive());
    EXPECT_EQ(converter.scaleX(), 1.0);
    converter.setImageScaler(&scaler);
    converter.setTemporaryFolder(dir.at("tmp"));
    auto target = converter.convert();

    OP5_ITEM copy = gaugeNamed(screen(*target, 1), "Speed");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(read<int16_t>(copy, VID_POSX), 15);
    EXPECT_EQ(read<int16_t>(copy, VID_SIZE), 40);
    // The picture is one the fake could scale, so no calls means that the converter never tried.
    EXPECT_EQ(scaler.calls, 0);
    OP5_ITEM pictureCopy = OP5_findShallowUtf8(display(*target), TID_BITMAP, VID_NAME, "logo");
    ASSERT_NE(pictureCopy, nullptr);
    EXPECT_EQ(Opalite5::getData(pictureCopy, VID_DATA), image);
}

TEST_F(SetupConverterTest, WiderTargetScalesAcrossOnly)
{
    // 320 x 480 to 640 x 480.
    auto made = SetupModel::createNew(18);
    const uint16_t kind = supportedGauge(1);
    OP5_ITEM gauge = append(screen(*made, 1), TID_GAUGE, "Revs");
    write<uint32_t>(gauge, VID_GAUGE, kind);
    write<int16_t>(gauge, VID_POSX, 15);
    write<int16_t>(gauge, VID_SIZEX, -7);
    write<int16_t>(gauge, VID_POSY, 9);
    write<int16_t>(gauge, VID_SIZE, 40);
    auto source = saved(*made, "narrow");

    SetupConverter converter(source, 1, logger(), true);
    EXPECT_TRUE(converter.rescaleActive());
    // 640 / 320 gives 2 across and 480 / 480 gives 1 down. The uniform factor is 1 here, the
    // smaller of the two.
    EXPECT_EQ(converter.scaleX(), 2.0);
    EXPECT_EQ(converter.scaleY(), 1.0);
    EXPECT_EQ(converter.uniformScale(), 1.0);
    converter.setTemporaryFolder(dir.at("tmp"));
    auto target = converter.convert();

    OP5_ITEM copy = gaugeNamed(screen(*target, 1), "Revs");
    ASSERT_NE(copy, nullptr);
    // Values across double and keep their sign: 15 becomes 30 and -7 becomes -14. The vertical
    // position takes the factor 1, and VID_SIZE goes by the uniform factor, so 9 and 40 stay.
    EXPECT_EQ(read<int16_t>(copy, VID_POSX), 30);
    EXPECT_EQ(read<int16_t>(copy, VID_SIZEX), -14);
    EXPECT_EQ(read<int16_t>(copy, VID_POSY), 9);
    EXPECT_EQ(read<int16_t>(copy, VID_SIZE), 40);
}

TEST_F(SetupConverterTest, PicturesRescaleThroughTheScalerAndBadOnesAreCopiedWhole)
{
    // 320 x 240 to 640 x 480: everything doubles.
    auto made = SetupModel::createNew(2);
    OP5_ITEM good = append(display(*made), TID_BITMAP, "good");
    const std::vector<uint8_t> image{'I', 'M', 'G', 10, 7};
    ASSERT_EQ(Opalite5::insertData(good, uint32_t(image.size()), image.data()), OP5_OK);
    ASSERT_EQ(OP5_setUtf8(good, VID_FILE_NAME, "good.png"), OP5_OK);
    OP5_ITEM bad = append(display(*made), TID_BITMAP, "bad");
    // Five bytes are long enough for the fake's length test, so it is the missing mark that leaves
    // this one without a size.
    const std::vector<uint8_t> junk{'J', 'U', 'N', 'K', 0};
    ASSERT_EQ(Opalite5::insertData(bad, uint32_t(junk.size()), junk.data()), OP5_OK);
    const uint16_t kind = supportedGauge(1);
    OP5_ITEM gauge = append(screen(*made, 1), TID_GAUGE, "Text");
    write<uint32_t>(gauge, VID_GAUGE, kind);
    write<int16_t>(gauge, VID_SIZE, 11);
    write<uint16_t>(gauge, VID_FONT_POINT_SIZE, 9);
    // A group inside the gauge with a font size of its own, to show that scaling reaches below the
    // gauge's own values.
    OP5_ITEM row = append(gauge, TID_GROUP);
    write<uint16_t>(row, VID_FONT_POINT_SIZE, 5);
    auto source = saved(*made, "small");

    FakeScaler scaler;
    auto target = convert(source, 1, true, &scaler);

    // Taken by position: the target keeps the order of the source, the good picture first.
    const std::vector<OP5_ITEM> pictures{OP5_getItem(display(*target), TID_BITMAP, 0),
                                         OP5_getItem(display(*target), TID_BITMAP, 1)};
    // A second picture implies a first, so this one assertion covers both.
    ASSERT_NE(pictures[1], nullptr);
    // 10 x 7 doubled is 20 x 14, and the S shows that the bytes came from the scaler. The new size
    // is also written to the item as 16-bit values.
    EXPECT_EQ(Opalite5::getData(pictures[0], VID_DATA), (std::vector<uint8_t>{'I', 'M', 'G', 20, 14, 'S'}));
    EXPECT_EQ(read<uint16_t>(pictures[0], VID_SIZEX), 20);
    EXPECT_EQ(read<uint16_t>(pictures[0], VID_SIZEY), 14);
    EXPECT_EQ(Opalite5::getUtf8Value(pictures[0], VID_FILE_NAME), "good.png");
    // A picture without a readable size is not dropped: its bytes and name go over as they are.
    EXPECT_EQ(Opalite5::getData(pictures[1], VID_DATA), junk);
    EXPECT_EQ(Opalite5::getUtf8Value(pictures[1], VID_NAME), "bad");

    OP5_ITEM copy = gaugeNamed(screen(*target, 1), "Text");
    ASSERT_NE(copy, nullptr);
    // Sizes and fonts double together: 11 to 22, 9 to 18, and 5 to 10 in the nested group.
    EXPECT_EQ(read<int16_t>(copy, VID_SIZE), 22);
    EXPECT_EQ(read<int16_t>(copy, VID_FONT_POINT_SIZE), 18);
    EXPECT_EQ(read<int16_t>(OP5_getItem(copy, TID_GROUP, 0), VID_FONT_POINT_SIZE), 10);
}

// A picture whose scaled size is no picture, or does not fit the item's
// 16-bit size, is copied whole and reported, as one the scaler fails on.
TEST_F(SetupConverterTest, PicturesThatCannotBeScaledAreCopiedWholeAndReported)
{
    // Builds the fake's 11-byte form, which is needed for sides beyond 255: the mark, the width at
    // offset 3 and the height at offset 7.
    auto large = [](int32_t width, int32_t height) {
        std::vector<uint8_t> bytes{'I', 'M', 'G'};
        bytes.resize(11);
        std::memcpy(bytes.data() + 3, &width, 4);
        std::memcpy(bytes.data() + 7, &height, 4);
        return bytes;
    };
    // Doubled, a width of 40000 would be 80000, beyond the 65535 of a 16-bit size; 2000000000
    // would be 4000000000, beyond a signed 32-bit number as well; and a height of 0 stays 0. The
    // last picture has a valid target size of 20 x 14, but its sixth byte makes the scaler fail,
    // which gives the other message.
    const struct {
        const char* name;
        std::vector<uint8_t> image;
        const char* message;
    } cases[] = {
        {"wide.png", large(40000, 10),
         "Bitmap 'wide.png' copied without rescaling: 40000 x 10 pixels cannot be scaled to a valid size"},
        {"huge.png", large(2000000000, 2000000000),
         "Bitmap 'huge.png' copied without rescaling: 2000000000 x 2000000000 pixels cannot be scaled to a valid size"},
        {"flat.png", {'I', 'M', 'G', 10, 0},
         "Bitmap 'flat.png' copied without rescaling: 10 x 0 pixels cannot be scaled to a valid size"},
        {"odd.png", {'I', 'M', 'G', 10, 7, '!'},
         "Bitmap 'odd.png' copied without rescaling: the picture could not be scaled"},
    };
    // 320 x 240 to 640 x 480: everything doubles.
    auto made = SetupModel::createNew(2);
    for (const auto& c : cases) {
        // Name and file name are the same text, so the expected message holds whichever of the two
        // it quotes.
        OP5_ITEM bitmap = append(display(*made), TID_BITMAP, c.name);
        ASSERT_EQ(Opalite5::insertData(bitmap, uint32_t(c.image.size()), c.image.data()), OP5_OK);
        ASSERT_EQ(OP5_setUtf8(bitmap, VID_FILE_NAME, c.name), OP5_OK);
    }
    auto source = saved(*made, "pictures");

    FakeScaler scaler;
    auto target = convert(source, 1, true, &scaler);

    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // The copies are in the order of the table, so the index of a case is also that of its
        // picture.
        OP5_ITEM copy = OP5_getItem(display(*target), TID_BITMAP, int32_t(i));
        ASSERT_NE(copy, nullptr) << c.name;
        EXPECT_EQ(Opalite5::getData(copy, VID_DATA), c.image) << c.name;
        // A value size of 0 means that the item has no such value: a picture copied whole gets no
        // scaled size.
        EXPECT_EQ(OP5_getValueSize(copy, VID_SIZEX), 0u) << c.name;
        EXPECT_EQ(count({2, c.message}), 1u) << c.name;
    }
    EXPECT_EQ(scaler.calls, 1); // only the one whose size could be scaled
}

TEST_F(SetupConverterTest, OutputsTakeTheirSensorsAndSkipsAreReported)
{
    auto made = SetupModel::createNew(1);
    OP5_ITEM shared = append(display(*made), TID_SCALAR, "Shared scale");
    for (const char* name : {"Oil", "Fuel"}) {
        OP5_ITEM channel = append(display(*made), TID_OUTPUT, name);
        // Reference 65 ties an output to its sensor. Both outputs point to the same item, which
        // must not be copied twice.
        ASSERT_NE(OP5_createReference(channel, 65, VID_NAME, shared), nullptr);
    }
    append(display(*made), TID_OUTPUT, "Orphan");
    OP5_ITEM lonely = append(display(*made), TID_OUTPUT, "Vendor Only");
    // This output has no sensor either, but as a predefined channel it is reported as such, at
    // level 3, and not as missing its sensor.
    write<uint8_t>(lonely, VID_PREDEFINED, 1);
    // A tid the target does not list as a sensor type, so the output that uses it has to be
    // skipped.
    OP5_ITEM odd = append(display(*made), 9999, "Odd");
    OP5_ITEM oddChannel = append(display(*made), TID_OUTPUT, "Strange");
    ASSERT_NE(OP5_createReference(oddChannel, 65, VID_NAME, odd), nullptr);
    auto source = saved(*made, "outputs");

    auto target = convert(source, 5, false);

    for (const char* name : {"Oil", "Fuel"}) {
        OP5_ITEM channel = output(*target, name);
        ASSERT_NE(channel, nullptr) << name;
        OP5_ITEM sensor = OP5_getReference(channel, 65);
        ASSERT_NE(sensor, nullptr) << name;
        EXPECT_EQ(Opalite5::getUtf8Value(sensor, VID_NAME), "Shared scale");
    }
    // A new setup of the target type may bring scalars of its own. They are subtracted, which
    // leaves those that the conversion added.
    EXPECT_EQ(OP5_getItemCount(display(*target), TID_SCALAR) - OP5_getItemCount(display(*SetupModel::createNew(5)), TID_SCALAR), 1u)
        << "a sensor shared by two outputs is copied once";
    EXPECT_EQ(output(*target, "Orphan"), nullptr);
    EXPECT_EQ(output(*target, "Strange"), nullptr);
    EXPECT_EQ(count({2, "Output 'Orphan' skipped: Missing sensor"}), 1u);
    // The number in brackets is the tid of the sensor, not an id of the output.
    EXPECT_EQ(count({2, "Output 'Strange' skipped: Sensor type not supported (9999)"}), 1u);
    EXPECT_EQ(count({3, "Skipped predefined channel 'Vendor Only'; The target setup type does not define it."}), 1u);
    // The source is left alone.
    EXPECT_FALSE(source->isModified());
    // The file is loaded afresh and compared as a whole with the model in memory, so a change that
    // did not set the modified flag would show as well.
    EXPECT_TRUE(SetupModel::create(source->path())->storeRootItem()->isEqual(*source->storeRootItem()));
}

TEST_F(SetupConverterTest, ScreensAndGaugesTheTargetLacksAreReportedOnce)
{
    auto made = SetupModel::createNew(1);
    OP5_ITEM page = screen(*made, 1);
    ASSERT_NE(page, nullptr);
    // A value of the screen itself, to show that it comes along even though the gauge on that
    // screen is dropped.
    write<uint16_t>(page, VID_FONT_POINT_SIZE, 3);
    OP5_ITEM unknown = append(page, TID_GAUGE, "Mystery");
    write<uint32_t>(unknown, VID_GAUGE, 9999);
    OP5_ITEM far = append(display(*made), TID_SCREEN_PAGES, "Far");
    write<uint16_t>(far, VID_IDNUM, 4000);
    // Looked up first and made only when absent, since two screens with one id could not be told
    // apart by a search for it.
    OP5_ITEM stored = screen(*made, 0x7fff);
    if (!stored) {
        stored = append(display(*made), TID_SCREEN_PAGES);
        write<uint16_t>(stored, VID_IDNUM, 0x7fff);
    }
    // This gauge has no kind at all and still arrives: the gauges of the stored screen are not
    // held against the target's list.
    append(stored, TID_GAUGE, "Kept font");
    auto source = saved(*made, "screens");

    auto target = convert(source, 5, false);

    // The number in brackets is the gauge's kind.
    EXPECT_EQ(count({2, "Target display type does not support gauge 'Mystery' (9999)"}), 1u);
    EXPECT_EQ(gaugeNamed(screen(*target, 1), "Mystery"), nullptr);
    EXPECT_EQ(read<uint16_t>(screen(*target, 1), VID_FONT_POINT_SIZE), 3) << "the screen's values are copied";
    EXPECT_EQ(count({2, "Target display type does not have screen '4000'"}), 1u);
    EXPECT_NE(gaugeNamed(screen(*target, 0x7fff), "Kept font"), nullptr) << "the stored screen is copied whole";
}

TEST_F(SetupConverterTest, TheStoredScreenComesAlongWithItsFonts)
{
    auto made = SetupModel::createNew(1);
    const uint16_t id = 0x7fff;
    // The count further down depends on this: only if a new target has no such screen does the
    // copy add exactly one.
    ASSERT_EQ(screen(*SetupModel::createNew(5), id), nullptr) << "a new setup has no stored screen";
    OP5_ITEM stored = screen(*made, id);
    if (!stored) {
        stored = append(display(*made), TID_SCREEN_PAGES);
        write<uint16_t>(stored, VID_IDNUM, id);
    }
    // Left without a name, so the test finds it again by its font.
    OP5_ITEM font = append(stored, TID_GAUGE);
    ASSERT_EQ(OP5_setUtf8(font, VID_FONT, "DejaVuSans-a1b2c3"), OP5_OK);
    auto source = saved(*made, "stored");

    auto target = convert(source, 5, false);
    ASSERT_EQ(OP5_getItemCount(display(*target), TID_SCREEN_PAGES),
              OP5_getItemCount(display(*SetupModel::createNew(5)), TID_SCREEN_PAGES) + 1);
    OP5_ITEM page = screen(*target, id);
    ASSERT_NE(page, nullptr);
    EXPECT_NE(OP5_findShallowUtf8(page, TID_GAUGE, VID_FONT, "DejaVuSans-a1b2c3"), nullptr);
}

TEST_F(SetupConverterTest, EventManagerKeepsItsIdentityAndTakesTheRest)
{
    auto made = SetupModel::createNew(1);
    OP5_ITEM manager = output(*made, "EVENT MGR");
    ASSERT_NE(manager, nullptr);
    write<uint16_t>(manager, VID_UNITS, 77);
    OP5_ITEM channel = append(display(*made), TID_OUTPUT, "Trigger");
    write<uint16_t>(channel, VID_IDNUM, 5);
    // Counted before the loop, because the loop adds references to the same item and its bound
    // must not grow along. With 3 there before, it would add 5, numbered 101 to 105, for 8 in all.
    const uint32_t referencesBefore = OP5_getItemCount(manager, TID_REFERENCE);
    for (uint16_t rid = 1; rid <= referencesBefore + 2; ++rid)
        ASSERT_NE(OP5_createReference(manager, uint16_t(100 + rid), VID_NAME, channel), nullptr);
    auto source = saved(*made, "events");
    // Looked up again, as the handle above belongs to the setup before it was saved.
    OP5_ITEM sourceManager = output(*source, "EVENT MGR");

    auto target = convert(source, 5, false);
    OP5_ITEM copy = output(*target, "EVENT MGR");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(read<uint16_t>(copy, VID_UNITS), 77);
    EXPECT_EQ(Opalite5::getUtf8Value(copy, VID_NAME), "EVENT MGR");
    EXPECT_EQ(OP5_getItemCount(copy, TID_REFERENCE), OP5_getItemCount(sourceManager, TID_REFERENCE));
    // Compared pair by pair at the same index, so the order of the references must carry over, not
    // just their number.
    for (uint32_t i = 0; i < OP5_getItemCount(sourceManager, TID_REFERENCE); ++i)
        EXPECT_TRUE(OP5_areValuesEqual(OP5_getItem(copy, TID_REFERENCE, int32_t(i)),
                                       OP5_getItem(sourceManager, TID_REFERENCE, int32_t(i))));
}

TEST_F(SetupConverterTest, ColourFunctionGaugesBecomeColourMaps)
{
    DisplayTypeInfo info;
    uint16_t targetType = 0;
    // Looks for a type that takes scalars but no function tables: the colour table must be refused
    // while the plain Speed output still comes across.
    for (uint16_t type : {7, 22}) {
        info.setType(type);
        if (!info.supportedSensorTypes.contains(TID_FUNCTION) && info.supportedSensorTypes.contains(TID_SCALAR)) {
            targetType = type;
            break;
        }
    }
    ASSERT_NE(targetType, 0) << "no type without function tables";
    auto made = SetupModel::createNew(1);
    OP5_ITEM scale = append(display(*made), TID_SCALAR, "Scale");
    OP5_ITEM speed = append(display(*made), TID_OUTPUT, "Speed");
    ASSERT_NE(OP5_createReference(speed, 65, VID_NAME, scale), nullptr);
    // The colours as 0xRRGGBB over the inputs, stored out of order and in
    // both raw forms.
    OP5_ITEM table = append(display(*made), TID_FUNCTION, "Colours");
    // Stores one pair of the table, with the input as a word or as a double and the colour as a
    // double in either case. The cast to a word is exact just for whole numbers from 0 to 65535.
    const auto point = [&](double raw, double real, bool asWord) {
        OP5_ITEM pair = append(table, TID_FT_IOPAIR);
        if (asWord)
            write<uint16_t>(pair, VID_FTI_WORD, static_cast<uint16_t>(raw));
        else
            write<double>(pair, VID_FTI_DOUBLE, raw);
        write<double>(pair, VID_FTO_DOUBLE, real);
    };
    point(50, double(0x00FF00), false);
    point(0, double(0xFF0000), false);
    point(100, double(0x0000FF), true);
    OP5_ITEM shade = append(display(*made), TID_OUTPUT, "Shade");
    ASSERT_NE(OP5_createReference(shade, 65, VID_NAME, table), nullptr);
    // Reference 1 is the channel whose value the table turns into a colour. The colour map has to
    // read it directly once the table is gone.
    ASSERT_NE(OP5_createReference(shade, 1, VID_NAME, speed), nullptr);
    // A channel without a source, and one whose source the target does not take.
    OP5_ITEM loose = append(display(*made), TID_OUTPUT, "Loose");
    ASSERT_NE(OP5_createReference(loose, 65, VID_NAME, table), nullptr);
    OP5_ITEM odd = append(display(*made), 9999, "Odd");
    OP5_ITEM oddSource = append(display(*made), TID_OUTPUT, "Odd source");
    // The sensor of this output is refused by the target, so the output does not come along and
    // Stray loses its source there.
    ASSERT_NE(OP5_createReference(oddSource, 65, VID_NAME, odd), nullptr);
    OP5_ITEM stray = append(display(*made), TID_OUTPUT, "Stray");
    ASSERT_NE(OP5_createReference(stray, 65, VID_NAME, table), nullptr);
    ASSERT_NE(OP5_createReference(stray, 1, VID_NAME, oddSource), nullptr);
    // Reference 66 is the channel a gauge shows. A failed assertion in here leaves the lambda
    // only.
    const auto colourGauge = [&](const char* name, OP5_ITEM channel) {
        OP5_ITEM gauge = append(screen(*made, 1), TID_GAUGE, name);
        write<uint32_t>(gauge, VID_GAUGE, 12);
        write<uint8_t>(gauge, VID_BOOL, 1);
        ASSERT_NE(OP5_createReference(gauge, 66, VID_NAME, channel), nullptr);
    };
    // Two gauges with the same name and channel, so their colour maps can be told apart by nothing
    // but the number in their names.
    colourGauge("Lamp", shade);
    colourGauge("Lamp", shade);
    colourGauge("Dim", loose);
    colourGauge("Faint", stray);
    auto source = saved(*made, "colours");

    auto target = convert(source, targetType, false);
    // The skipped output is reported once, however many gauges use it; the conversion to a colour
    // map is reported for each gauge.
    EXPECT_EQ(count({2, "Output 'Shade' skipped: Sensor type not supported (102), channel will be converted to "
                        "colour map."}),
              1u);
    EXPECT_EQ(count({3, "Converted colour function table to colour map for gauge 'Lamp'"}), 2u);
    EXPECT_EQ(count({2, "Failed to find source for gauge 'Dim'"}), 1u);
    EXPECT_EQ(count({2, "Failed to find source 'Odd source' for gauge 'Faint'"}), 1u);

    // A new setup of the target type has its gradient item already: both maps use it.
    const uint32_t gradients = OP5_getItemCount(display(*SetupModel::createNew(targetType)), TID_COLOUR_GRADIENT);
    // Without a gradient to begin with, the unchanged count below would say nothing about sharing
    // it.
    ASSERT_GE(gradients, 1u);
    EXPECT_EQ(OP5_getItemCount(display(*target), TID_COLOUR_GRADIENT), gradients);
    OP5_ITEM gradient = OP5_getItem(display(*target), TID_COLOUR_GRADIENT, 0);
    OP5_ITEM targetSpeed = output(*target, "Speed");
    ASSERT_NE(targetSpeed, nullptr);

    std::vector<OP5_ITEM> lamps;
    // A search by name would give just one of the two, so all gauges of the screen are walked
    // until the index runs out. The handles stay in screen order.
    for (int32_t i = 0; OP5_ITEM gauge = OP5_getItem(screen(*target, 1), TID_GAUGE, i); ++i)
        if (Opalite5::getUtf8Value(gauge, VID_NAME) == "Lamp")
            lamps.push_back(gauge);
    ASSERT_EQ(lamps.size(), 2u);
    for (int n = 1; n <= 2; ++n) {
        // The numbers start at 1 and follow the screen order: the first lamp gets Lamp.Modifier.1,
        // the second Lamp.Modifier.2.
        const std::string name = "Lamp.Modifier." + std::to_string(n);
        OP5_ITEM modifier = output(*target, name.c_str());
        ASSERT_NE(modifier, nullptr) << name;
        // The gauge now refers to its modifier in the place where it referred to Shade.
        EXPECT_EQ(OP5_getReference(lamps[size_t(n - 1)], 66), modifier) << name;
        EXPECT_EQ(read<uint16_t>(modifier, VID_OUTPUT), 1) << name;
        EXPECT_EQ(read<uint8_t>(modifier, VID_AUTO), 1) << name;
        EXPECT_EQ(read<uint8_t>(modifier, VID_HIDDEN), 1) << name;
        EXPECT_EQ(read<uint8_t>(modifier, VID_HX_MOD_TYPE), 2) << name;
        EXPECT_EQ(OP5_getReference(modifier, 65), gradient) << name;
        // The modifier reads what Shade read, as the target's own Speed output and not an item of
        // the source.
        EXPECT_EQ(OP5_getReference(modifier, 1), targetSpeed) << name;
        ColourMap map;
        map.load(*target->itemFor(modifier));
        EXPECT_EQ(map.style, colourmapstyle::Custom) << name;
        // Start and end are the lowest and highest inputs, 0 and 100. The points were stored as
        // 50, 0, 100 and come out sorted: 50 lies at (50 - 0) / 100 = 0.5, and 0x00FF00 there
        // becomes green at full opacity.
        EXPECT_EQ(map.start, 0.0) << name;
        EXPECT_EQ(map.end, 100.0) << name;
        EXPECT_EQ(map.breakpoints, (std::vector<ColourMapBreakpoint>{{zarn::Rgba{255, 0, 0, 255}, 0.0},
                                                                     {zarn::Rgba{0, 255, 0, 255}, 0.5},
                                                                     {zarn::Rgba{0, 0, 255, 255}, 1.0}}))
            << name;
    }
    // A gauge whose source cannot be found leaves no half-made modifier behind.
    EXPECT_EQ(output(*target, "Dim.Modifier.1"), nullptr);
    EXPECT_EQ(output(*target, "Faint.Modifier.1"), nullptr);
}

TEST_F(SetupConverterTest, EmbeddedFontsBecomeSystemFontsWhereTheTargetCannotDrawThem)
{
    DisplayTypeInfo info;
    uint16_t targetType = 0;
    for (uint16_t type : {1, 2, 3, 5, 12}) {
        info.setType(type);
        // Types without a screen 1 are passed over, as the label gauge is placed on that screen.
        if (!info.may_support_vector_fonts && screen(*SetupModel::createNew(type), 1)) {
            targetType = type;
            break;
        }
    }
    ASSERT_NE(targetType, 0);
    auto made = SetupModel::createNew(4);
    // The embedded fonts are kept as gauges of the stored screen, which is made here if the new
    // setup has none.
    OP5_ITEM fonts = screen(*made, 0x7fff);
    if (!fonts) {
        fonts = append(display(*made), TID_SCREEN_PAGES);
        write<uint16_t>(fonts, VID_IDNUM, 0x7fff);
    }
    OP5_ITEM font = append(fonts, TID_GAUGE);
    ASSERT_EQ(OP5_setUtf8(font, VID_FONT, "DejaVuSans-a1b2c3"), OP5_OK);
    append(font, TID_GROUP, "DejaVu Sans");
    // The order of these groups matters: the row below picks its face by index, and 1 is the bold
    // one.
    OP5_ITEM bold = append(font, TID_GROUP, "DejaVu Sans Bold");
    // The face's own name and its Windows name differ on purpose: the system font goes by the
    // Windows name, and the bold is carried by the style.
    ASSERT_EQ(OP5_setUtf16(bold, VID_FONT_WINDOWS_NAME, u"DejaVu Sans"), OP5_OK);
    write<uint32_t>(bold, VID_FONT_STYLE, 1);
    info.setType(targetType);
    OP5_ITEM gauge = append(screen(*made, 1), TID_GAUGE, "Label");
    write<uint32_t>(gauge, VID_GAUGE, info.supportedGaugeTypes.front());
    OP5_ITEM row = append(gauge, TID_GROUP);
    ASSERT_EQ(OP5_setUtf8(row, VID_FONT, "DejaVuSans-a1b2c3"), OP5_OK);
    write<uint16_t>(row, VID_FONT_REF_INDEX, 1);
    write<uint8_t>(row, VID_ANTI_ALIASED_FONT, 1);
    // A nested group whose font is not among the stored ones, so no system name can be found for
    // it.
    OP5_ITEM lost = append(row, TID_GROUP);
    ASSERT_EQ(OP5_setUtf8(lost, VID_FONT, "Gone-000000"), OP5_OK);
    write<uint8_t>(lost, VID_ANTI_ALIASED_FONT, 1);
    auto source = saved(*made, "fonts");

    auto target = convert(source, targetType, false);
    OP5_ITEM copy = gaugeNamed(screen(*target, 1), "Label");
    ASSERT_NE(copy, nullptr);
    OP5_ITEM rowCopy = OP5_getItem(copy, TID_GROUP, 0);
    // Index 1 leads to the bold face, which gives its Windows name and its style 1. With index 0
    // the style would be missing.
    EXPECT_EQ(Opalite5::getUtf8Value(rowCopy, VID_FONT), "DejaVu Sans");
    EXPECT_EQ(read<uint32_t>(rowCopy, VID_FONT_STYLE), 1u);
    // The flag is removed, not set to 0: there is no value left to find.
    EXPECT_FALSE(OP5_valueHandle(rowCopy, VID_ANTI_ALIASED_FONT));
    OP5_ITEM lostCopy = OP5_getItem(rowCopy, TID_GROUP, 0);
    // An unknown font keeps its name, but the flag goes all the same.
    EXPECT_EQ(Opalite5::getUtf8Value(lostCopy, VID_FONT), "Gone-000000");
    EXPECT_FALSE(OP5_valueHandle(lostCopy, VID_ANTI_ALIASED_FONT));
}

TEST_F(SetupConverterTest, TheResultIsNamedAfterTheSourceAndLeavesNoTemporaryFile)
{
    auto source = saved(*SetupModel::createNew(1), "Race car.v2");
    auto target = convert(source, 5, false);
    // The name is cut at its first dot before the suffix is added: "Race car.v2" gives "Race car
    // Converted". Cutting just the extension would have kept ".v2".
    const zarn::String expected = dir.at("Race car Converted." + zarn::toUtf8(target->fileExtension()));
    EXPECT_EQ(target->path(), expected);
    EXPECT_FALSE(target->isModified());
    EXPECT_FALSE(filesIn(dir.file("tmp")));

    // A file of that name already there: a free variant.
    dir.put("Race car Converted." + zarn::toUtf8(target->fileExtension()));
    auto again = convert(source, 5, false);
    EXPECT_NE(again->path(), expected);
    // The new path is only a proposal: the conversion has written no file there, and it stays in
    // the folder of the source.
    EXPECT_FALSE(zarn::pathExists(again->path()));
    EXPECT_EQ(zarn::parentPath(again->path()), zarn::parentPath(expected));

    // A source that was never saved has no path to derive a name from, so the result has none
    // either.
    auto unsaved = convert(SetupModel::createNew(1), 5, false);
    EXPECT_TRUE(unsaved->path().empty());
}

TEST_F(SetupConverterTest, AFailedIntermediateSaveFailsWithTheStoresText)
{
    // A folder that cannot be made: its parent is a file.
    const zarn::String blocker = dir.put("blocker");
    SetupConverter converter(SetupModel::createNew(1), 5, logger(), false);
    // Lies below a plain file, so the folder cannot be created and the intermediate save has to
    // fail.
    converter.setTemporaryFolder(zarn::joinPath(blocker, zarn::String(u"tmp")));
    // Caught by hand, because the text of the exception matters and not just its type.
    try {
        converter.convert();
        FAIL() << "a failed save must not give a setup";
    } catch (const zarn::Exception& e) {
        // The fixed part is looked for anywhere in the message, which may carry more than that.
        EXPECT_NE(std::string(e.what()).find("Could not save the converted setup"), std::string::npos) << e.what();
    }
}

TEST_F(SetupConverterTest, ScreenZeroTakesOnlyWatchersOfChannelsThatCameAlong)
{
    auto made = SetupModel::createNew(1);
    OP5_ITEM zero = screen(*made, 0);
    ASSERT_NE(zero, nullptr);
    OP5_ITEM scale = append(display(*made), TID_SCALAR, "Scale");
    OP5_ITEM oil = append(display(*made), TID_OUTPUT, "Oil");
    ASSERT_NE(OP5_createReference(oil, 65, VID_NAME, scale), nullptr);
    // Has no sensor, so the conversion skips it and its watcher is left without a channel.
    OP5_ITEM gone = append(display(*made), TID_OUTPUT, "Gone");
    for (const auto& [name, watched] : {std::pair{"Watch Oil", oil}, std::pair{"Watch Gone", gone}}) {
        OP5_ITEM watcher = append(zero, TID_GAUGE, name);
        write<uint32_t>(watcher, VID_GAUGE, 10);
        ASSERT_NE(OP5_createReference(watcher, 66, VID_NAME, watched), nullptr);
    }
    // A gauge of another kind than the watchers, and without a channel.
    OP5_ITEM other = append(zero, TID_GAUGE, "Needle");
    write<uint32_t>(other, VID_GAUGE, 1);
    auto source = saved(*made, "zero");

    auto target = convert(source, 5, false);
    OP5_ITEM targetZero = screen(*target, 0);
    ASSERT_NE(targetZero, nullptr);
    // Oil has a sensor and came along, so its watcher does too. The other two are left out, one
    // for its lost channel and one for its kind.
    EXPECT_NE(gaugeNamed(targetZero, "Watch Oil"), nullptr);
    EXPECT_EQ(gaugeNamed(targetZero, "Watch Gone"), nullptr);
    EXPECT_EQ(gaugeNamed(targetZero, "Needle"), nullptr);
}

TEST_F(SetupConverterTest, CanConnectionsAndEquipmentGoByIndex)
{
    auto made = SetupModel::createNew(1);
    const uint32_t targetPorts = OP5_getItemCount(display(*SetupModel::createNew(5)), TID_CONNECTION);
    ASSERT_GT(targetPorts, 0u);
    // Gives the source at least one connection more than the target has. A source that already has
    // more is left as it is.
    while (OP5_getItemCount(display(*made), TID_CONNECTION) < targetPorts + 1)
        append(display(*made), TID_CONNECTION);
    write<uint32_t>(OP5_getItem(display(*made), TID_CONNECTION, 0), VID_CAN_PORT, 123456);
    // Counted after the loop, so that it includes the connections just added.
    const uint32_t sourcePorts = OP5_getItemCount(display(*made), TID_CONNECTION);
    auto source = saved(*made, "ports");

    auto target = convert(source, 5, false);
    EXPECT_EQ(read<uint32_t>(OP5_getItem(display(*target), TID_CONNECTION, 0), VID_CAN_PORT), 123456u);
    // A surplus connection is reported, not added: the number of connections is that of the target
    // type.
    EXPECT_EQ(OP5_getItemCount(display(*target), TID_CONNECTION), targetPorts);
    // The message counts from 1 where the index counts from 0: with two connections in the target,
    // index 2 is reported as channel '3'.
    for (uint32_t i = targetPorts; i < sourcePorts; ++i)
        EXPECT_EQ(count({2, "Target display type does not have CAN channel '" + std::to_string(i + 1) + "'"}), 1u);
}

TEST(SetupConverterStopsTest, StopsSpreadOverTheRangeAndEqualInputsStayAtZero)
{
    const std::vector<double> spread{10.0, 20.0, 15.0, 30.0};
    // Each stop is its distance from the lowest input divided by the range of 20: 15 gives 5 / 20
    // = 0.25. The stops keep the order of the inputs and are not sorted.
    EXPECT_EQ(SetupConverter::colourStopPositions(spread), (std::vector<double>{0.0, 0.5, 0.25, 1.0}));
    // No range to divide by: no NaN stops.
    const std::vector<double> flat{7.0, 7.0, 7.0};
    EXPECT_EQ(SetupConverter::colourStopPositions(flat), (std::vector<double>{0.0, 0.0, 0.0}));
    // An empty list has no lowest or highest input to measure from; it gives no stops.
    EXPECT_TRUE(SetupConverter::colourStopPositions({}).empty());
}

} // namespace
