#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "opalite5/Identifiers.h"
#include "qmr/stf/File.h"
#include "qmr/stf/StfChannelReader.h"
#include "qmr/stf/StfValues.h"
#include "qmr/testing/StfBuilder.h"
#include "zarn/base/Exception.h"
#include "zarncom/values/ScalarValue.h"

namespace {

using qmr::ChannelSettings;
using Opened = qmr::testing::OpenedStf;
using Reopened = qmr::testing::ReopenedStf;
using qmr::testing::StfBuilder;

constexpr uint32_t kExtended = 1u << 29;

TEST(StfChannelsTest, SourcesReadTheirInputKindAndCanData)
{
    struct Case {
        const char* what;
        uint16_t loggerType;
        std::function<void(StfBuilder&, OP5_ITEM)> fill;
        int32_t inputType;
        int32_t canCode;
        uint32_t flagsSet;
        uint32_t flagsClear;
        uint8_t canChannel;
    };
    const uint32_t can = ChannelSettings::kCanSource;
    const Case cases[] = {
        {"QL1 CAN", 25, [](StfBuilder&, OP5_ITEM s) { StfBuilder::set<uint16_t>(s, VID_CANCODE, 0x580 * 32); }, 0, 0x580,
         can, 0, 0},
        {"QL1 analogue", 25, [](StfBuilder&, OP5_ITEM) {}, 1, 0, 0, can, 0},
        {"QL2 kind 2", 28, [](StfBuilder&, OP5_ITEM s) { StfBuilder::set<uint16_t>(s, VID_INPUT_TYPE, 2); }, 2, 0, 0,
         can, 1},
        {"QL2 kind 3 is no CAN", 28,
         [](StfBuilder&, OP5_ITEM s) {
             StfBuilder::set<uint16_t>(s, VID_INPUT_TYPE, 3);
             StfBuilder::set<uint16_t>(s, VID_CANCODE, 0x100 * 32);
         },
         3, 0x100, 0, can | ChannelSettings::kPullupGroup1, 0},
        {"QL3 kind 3 pull-up group", 30, [](StfBuilder&, OP5_ITEM s) { StfBuilder::set<uint16_t>(s, VID_INPUT_TYPE, 3); },
         3, 0, ChannelSettings::kPullupGroup1, can, 0},
        {"extended identifier", 21, [](StfBuilder&, OP5_ITEM s) { StfBuilder::set<uint32_t>(s, VID_EXT_CAN_CODE, 2048); },
         0, int32_t(256 | kExtended), can, 0, 0},
        {"protected", 21,
         [](StfBuilder&, OP5_ITEM s) { StfBuilder::set<uint16_t>(s, VID_PROTECTED_CANCODE, 0x7E8 * 32); }, 0, 0x7E8,
         can | ChannelSettings::kProtectedSource, 0, 0},
        {"CCP request", 21,
         [](StfBuilder&, OP5_ITEM s) {
             StfBuilder::set<uint16_t>(s, VID_INPUT_TYPE, 5);
             StfBuilder::set<uint16_t>(s, VID_CANCODE, 0x600 * 32);
             OP5_ITEM request = StfBuilder::add(s, TID_CCP_TX);
             StfBuilder::set<uint16_t>(request, VID_CANCODE, 0x601 * 32);
             StfBuilder::set<uint32_t>(request, VID_ADDRESS_32, 0x1234);
             StfBuilder::set<uint8_t>(request, VID_BYTE_LENGTH, 2);
         },
         5, 0x600, ChannelSettings::kCcpSource, can, 1},
        {"display logger CAN", 23,
         [](StfBuilder&, OP5_ITEM s) { StfBuilder::set<uint16_t>(s, VID_CAN_OUTPUT, 0x300 * 32); }, 3, 0x300, can, 0,
         0},
        {"display logger input", 23, [](StfBuilder&, OP5_ITEM) {}, 5, 0, 0, can, 0},
    };
    for (const Case& c : cases) {
        StfBuilder builder(c.loggerType);
        OP5_ITEM parent = builder.main();
        if (c.loggerType == 23)
            parent = StfBuilder::add(builder.root(), EQUIP_EXTERNAL);
        OP5_ITEM source = builder.named(TID_SOURCE, u"in", parent);
        c.fill(builder, source);
        Opened opened(builder);
        ASSERT_EQ(opened.file.sourceCount(), 1u) << c.what;
        const auto& d = *opened.file.sourceDefinitionAt(0);
        EXPECT_EQ(d.inputType, c.inputType) << c.what;
        EXPECT_EQ(d.canCode, c.canCode) << c.what;
        EXPECT_EQ(d.flags & c.flagsSet, c.flagsSet) << c.what;
        EXPECT_EQ(d.flags & c.flagsClear, 0u) << c.what;
        EXPECT_EQ(d.canChannel, c.canChannel) << c.what;
        if (c.flagsSet & ChannelSettings::kCcpSource) {
            EXPECT_EQ(d.ecuCode, 0x601);
            EXPECT_EQ(d.ecuMemory.address, 0x1234);
            EXPECT_EQ(d.ecuMemory.byteLength, 2);
        }
    }
}

TEST(StfChannelsTest, DisplayLoggersReadTheirOwnSourceKinds)
{
    StfBuilder builder(EQUIP_QD10);
    builder.named(TID_A2D, u"analogue");
    builder.named(TID_SPEED_SSR, u"speed");
    StfBuilder::set<uint8_t>(builder.named(TID_MOTEC_CAN_SOURCE, u"motec"), VID_CAN_PORT, 1);
    builder.named(TID_UBLOX_GPS_SOURCE, u"gps");
    builder.named(TID_SOURCE, u"ignored: not under EQUIP_EXTERNAL");
    Opened opened(builder);
    ASSERT_EQ(opened.file.sourceCount(), 4u);
    const int32_t kinds[] = {1, 2, 7, 8};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(opened.file.sourceDefinitionAt(i)->inputType, kinds[i]) << i;
}

TEST(StfChannelsTest, EarlyLoggersTakeCanAndPullUpGroupsFromTheIndex)
{
    StfBuilder builder(EQUIP_QL99);
    for (int i = 0; i < 41; ++i)
        builder.named(TID_SOURCE, zarn::String(u"s") + zarn::String(std::to_string(i)));
    Opened opened(builder);
    ASSERT_EQ(opened.file.sourceCount(), 41u);
    EXPECT_TRUE(opened.file.sourceDefinitionAt(40)->hasFlag(ChannelSettings::kCanSource));
    EXPECT_FALSE(opened.file.sourceDefinitionAt(38)->hasFlag(ChannelSettings::kCanSource));
    EXPECT_TRUE(opened.file.sourceDefinitionAt(12)->hasFlag(ChannelSettings::kPullupGroup1));
    EXPECT_TRUE(opened.file.sourceDefinitionAt(20)->hasFlag(ChannelSettings::kPullupGroup2));
    EXPECT_FALSE(opened.file.sourceDefinitionAt(20)->hasFlag(ChannelSettings::kPullupGroup1));
}

TEST(StfChannelsTest, SampleTypeComesFromGainStoredTypeLengthAndDbcType)
{
    struct Case {
        const char* what;
        std::function<void(StfBuilder&, OP5_ITEM)> fill;
        int32_t storageType;
        int32_t sampleBytes;
        bool isSigned;
    };
    const int32_t stored = int32_t(zarncom::ScalarValue::typeCodeOf(4));
    const Case cases[] = {
        {"gain entry, no stored type",
         [](StfBuilder& b, OP5_ITEM s) {
             StfBuilder::set<uint8_t>(s, VID_DATA_TYPE, 255);
             b.recordEntry(u"in", 1, 3);
         },
         1, 1, false},
        {"no entry", [](StfBuilder&, OP5_ITEM) {}, 2, 2, false},
        {"stored type", [](StfBuilder&, OP5_ITEM s) { StfBuilder::set<uint8_t>(s, VID_DATA_TYPE, 4); }, stored,
         stored & 0xF, (stored & 0x80) != 0},
        {"DBC signed of 2 bytes",
         [](StfBuilder&, OP5_ITEM s) {
             StfBuilder::set<uint8_t>(s, VID_BYTE_LENGTH, 2);
             StfBuilder::set<uint8_t>(s, VID_CAN_DBC_DATA_TYPE, 0);
         },
         0x82, 2, true},
        {"DBC double of 8 bytes",
         [](StfBuilder&, OP5_ITEM s) {
             StfBuilder::set<uint8_t>(s, VID_BYTE_LENGTH, 8);
             StfBuilder::set<uint8_t>(s, VID_CAN_DBC_DATA_TYPE, 3);
         },
         72, 8, false},
        {"byte mask",
         [](StfBuilder&, OP5_ITEM s) {
             StfBuilder::set<uint8_t>(s, VID_BYTE_LENGTH, 3);
             StfBuilder::set<uint32_t>(s, VID_BYTE_MASK, 0x0E);
         },
         0x8003, 3, false},
    };
    for (const Case& c : cases) {
        StfBuilder builder(EQUIP_QL1);
        OP5_ITEM source = builder.named(TID_SOURCE, u"in");
        c.fill(builder, source);
        Opened opened(builder);
        ASSERT_EQ(opened.file.sourceCount(), 1u) << c.what;
        const auto& d = *opened.file.sourceDefinitionAt(0);
        EXPECT_EQ(d.rawLayout.storageType, c.storageType) << c.what;
        EXPECT_EQ(d.rawLayout.sampleBytes, c.sampleBytes) << c.what;
        EXPECT_EQ(d.hasFlag(ChannelSettings::kSignedType), c.isSigned) << c.what;
    }
}

TEST(StfChannelsTest, MultiplexedSourcesFollowTheirParentOneLevelDeep)
{
    StfBuilder builder(EQUIP_QL1);
    OP5_ITEM parent = builder.named(TID_SOURCE, u"frame");
    builder.named(TID_MULTIPLEX, u"page 0", parent);
    OP5_ITEM page1 = builder.named(TID_MULTIPLEX, u"page 1", parent);
    builder.named(TID_MULTIPLEX, u"too deep", page1);
    StfBuilder::add(parent, TID_MULTIPLEX); // without a name: skipped
    builder.named(TID_SOURCE, u"next");
    Opened opened(builder);
    ASSERT_EQ(opened.file.sourceCount(), 4u);
    const char16_t* names[] = {u"frame", u"page 0", u"page 1", u"next"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(opened.file.sourceDefinitionAt(i)->name, names[i]) << i;
}

TEST(StfChannelsTest, OutputsReadThroughTheirLinksAndRefuseCycles)
{
    StfBuilder builder(EQUIP_QL1, 4);
    OP5_ITEM source = builder.named(TID_SOURCE, u"RPM");
    builder.recordEntry(u"RPM", 0, 0);
    builder.data(u"RPM", {0, 1, 0, 2, 0, 3, 0, 4});
    OP5_ITEM engine = builder.named(TID_OUTPUT, u"Engine");
    StfBuilder::refer(engine, 1, source);
    OP5_ITEM twice = builder.named(TID_OUTPUT, u"Engine again");
    StfBuilder::refer(twice, 1, engine);
    OP5_ITEM a = builder.named(TID_OUTPUT, u"A");
    OP5_ITEM b = builder.named(TID_OUTPUT, u"B");
    StfBuilder::refer(a, 1, b);
    StfBuilder::refer(b, 1, a);
    builder.named(TID_OUTPUT, u"loose");
    Opened opened(builder);
    ASSERT_TRUE(opened.loaded) << std::string(opened.file.errorText().begin(), opened.file.errorText().end());
    qmr::stf::File& file = opened.file;
    ASSERT_EQ(file.outputCount(), 5u);
    const qmr::stf::Source* rpm = file.sourceAt(0).get();
    EXPECT_EQ(file.outputAt(0)->dataSource(), rpm);
    EXPECT_EQ(file.outputAt(1)->dataSource(), rpm);
    EXPECT_EQ(file.outputAt(1)->parent(), file.outputAt(0));
    EXPECT_EQ(file.outputDefinitionAt(1)->source(), file.outputDefinitionAt(0));
    // A reads B; B reading A back would close a cycle and stays unlinked.
    EXPECT_EQ(file.outputAt(2)->parent(), file.outputAt(3));
    EXPECT_EQ(file.outputAt(3)->parent(), nullptr);
    EXPECT_EQ(file.outputAt(2)->dataSource(), nullptr);
    EXPECT_EQ(file.outputAt(4)->dataSource(), nullptr);
    EXPECT_EQ(file.findOutputByName(u"B"), file.outputAt(3));
    EXPECT_EQ(file.findOutputByName(u"b"), nullptr);

    // The reader takes an output's samples from the source it resolved to.
    qmr::StfReaderPool pool;
    std::atomic<bool> streams{true};
    qmr::StfChannelReader reader(file, file.outputAt(1)->dataSource(), pool, streams);
    qmr::RawSampleBlock block;
    block.rawStride = 2;
    block.rawBytes.resize(8);
    uint64_t next = 0;
    ASSERT_EQ(reader.readBlock(block, 0, 4, next), 4u);
    EXPECT_EQ(block.rawBytes[0], 1);
    EXPECT_EQ(block.rawBytes[6], 4);
}

TEST(StfChannelsTest, OutputValuesSurviveAFlush)
{
    StfBuilder builder(EQUIP_QL1);
    OP5_ITEM source = builder.named(TID_SOURCE, u"RPM");
    OP5_ITEM output = builder.named(TID_OUTPUT, u"Engine");
    StfBuilder::refer(output, 1, source);
    StfBuilder::text(output, VID_UNITS, u"rpm");
    StfBuilder::text(output, VID_FORMAT, u"%.1f");
    StfBuilder::text(output, VID_COMMENT, u"crank");
    StfBuilder::text(output, VID_CANSPEC, u"0x100:0:16");
    StfBuilder::set<int8_t>(output, VID_INTERPOLATE, 1);
    StfBuilder::set<uint8_t>(output, VID_VISIBLE, 0);
    StfBuilder::set<int16_t>(output, VID_ZERO_TRIGGER_INDEX, 3);
    StfBuilder::set<uint8_t>(output, VID_ABS_RATE, 6);
    StfBuilder::set<uint8_t>(output, VID_CAN_DBC_LENGTH, 12);
    StfBuilder::set<uint8_t>(output, VID_CAN_DBC_START_BIT, 4);
    StfBuilder::set<uint8_t>(output, VID_LITTLE_ENDIAN, 0);
    StfBuilder::set<uint8_t>(output, VID_CAN_DBC_DATA_TYPE, 1);
    Opened opened(builder);
    Reopened again(opened.file);
    for (qmr::stf::File* file : {&opened.file, &again.file}) {
        ASSERT_EQ(file->outputCount(), 1u);
        const auto& d = *file->outputDefinitionAt(0);
        EXPECT_EQ(d.sourceUnits.toString(), u"rpm");
        EXPECT_EQ(d.displayFormat, u"%.1f");
        EXPECT_EQ(d.comment, u"crank");
        EXPECT_EQ(d.canSpec, u"0x100:0:16");
        EXPECT_EQ(d.interpolate.current, 1);
        EXPECT_FALSE(d.hasFlag(ChannelSettings::kVisible));
        EXPECT_EQ(d.zeroTriggerIndex, 3);
        EXPECT_EQ(d.rate.periodNs(), 100000000);
        EXPECT_EQ(d.rawLayout.dbcLength, 12);
        EXPECT_EQ(d.rawLayout.dbcStartBit, 4);
        EXPECT_EQ(d.rawLayout.byteOrder, qmr::RawSampleLayout::kBigEndian);
        EXPECT_EQ(d.rawLayout.valueKindCode(), 1);
        EXPECT_EQ(file->outputAt(0)->parent(), file->sourceAt(0));
    }
    EXPECT_EQ(again.file.outputDefinitionAt(0)->guid, opened.file.outputDefinitionAt(0)->guid);
}

TEST(StfChannelsTest, SourceValuesSurviveAFlushButAProtectedCanCodeIsLeftAlone)
{
    StfBuilder builder(EQUIP_QL60);
    OP5_ITEM open = builder.named(TID_SOURCE, u"open");
    StfBuilder::set<uint32_t>(open, VID_EXT_CAN_CODE, 0x18FF0000u * 8);
    StfBuilder::set<uint8_t>(open, VID_CANMASK, 0x0F);
    StfBuilder::set<int16_t>(open, VID_IDNUM, 7);
    OP5_ITEM locked = builder.named(TID_SOURCE, u"locked");
    StfBuilder::set<uint16_t>(locked, VID_PROTECTED_CANCODE, 0x123 * 32);
    Opened opened(builder);
    ASSERT_EQ(opened.file.sourceCount(), 2u);
    opened.file.sourceDefinitionAt(1)->canCode = 0x456; // an edit that must not reach the item
    Reopened again(opened.file);
    ASSERT_EQ(again.file.sourceCount(), 2u);
    const auto& d = *again.file.sourceDefinitionAt(0);
    EXPECT_EQ(uint32_t(d.canCode), 0x18FF0000u | kExtended);
    EXPECT_EQ(d.canMask, 0x0F);
    EXPECT_EQ(d.idNumber, 7);
    EXPECT_EQ(d.guid, opened.file.sourceDefinitionAt(0)->guid);
    OP5_ITEM stored = OP5_getItem(again.file.mainItem(), TID_SOURCE, 1);
    uint16_t code = 0;
    EXPECT_TRUE(qmr::stf::readFixed(stored, VID_PROTECTED_CANCODE, code));
    EXPECT_EQ(code, 0x123 * 32);
    EXPECT_FALSE(OP5_hasValue(stored, VID_CANCODE));
}

TEST(StfChannelsTest, ASourcePeriodPastWhatTheFileStoresRefusesTheSaveBeforeTheTreeChanges)
{
    // The slow source comes second, so that a late refusal would already have
    // rewritten the first one's entry.
    StfBuilder builder(EQUIP_QL1, 100);
    for (const char16_t* name : {u"Fast", u"Slow"}) {
        const zarn::String in = zarn::String(name) + u" in";
        OP5_ITEM source = builder.named(TID_SOURCE, in);
        StfBuilder::set<uint8_t>(source, VID_DATA_TYPE, 3);
        OP5_ITEM entry = builder.recordEntry(in, 0, 0);
        if (zarn::String(name) == u"Slow")
            StfBuilder::set<int64_t>(entry, VID_RATE_64, INT64_C(10000000000000));
        builder.data(in, std::vector<uint8_t>(16, 1));
        OP5_ITEM output = builder.named(TID_OUTPUT, name);
        StfBuilder::refer(output, 1, source);
    }
    Opened opened(builder);
    ASSERT_TRUE(opened.loaded);
    OP5_ITEM main = opened.file.mainItem();
    struct Entry {
        OP5_ITEM item;
        std::vector<std::pair<uint16_t, std::vector<uint8_t>>> values;
    };
    const auto entries = [&] {
        std::vector<Entry> all;
        for (uint32_t i = 0; i < OP5_getItemCount(main, TID_QL99RECTAB); ++i) {
            Entry entry{OP5_getItem(main, TID_QL99RECTAB, int32_t(i)), {}};
            for (uint16_t vid : {uint16_t(VID_NAME), uint16_t(VID_GAIN), uint16_t(VID_ABS_RATE),
                                 uint16_t(VID_RATE_MICROSEC), uint16_t(VID_RATE_64)}) {
                std::vector<uint8_t> bytes(OP5_getValueSize(entry.item, vid));
                if (!bytes.empty())
                    OP5_getValue(entry.item, vid, bytes.data(), uint32_t(bytes.size()));
                entry.values.emplace_back(vid, std::move(bytes));
            }
            all.push_back(std::move(entry));
        }
        return all;
    };
    const std::vector<Entry> before = entries();
    ASSERT_EQ(before.size(), 2u);

    // Refused as every other failed save: false, and the reason kept.
    zarn::ByteBuffer image;
    EXPECT_FALSE(opened.file.saveToBuffer(image));
    EXPECT_EQ(zarn::toUtf8(opened.file.errorText()),
              "Cannot save channel 'Slow in': its sample period of 1e+10 s is outside the range the file stores "
              "(0 to 2147.483647 s).");
    EXPECT_TRUE(image.empty());
    const std::vector<Entry> after = entries();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after[i].item, before[i].item);
        EXPECT_FALSE(OP5_isItemDetached(before[i].item));
        EXPECT_EQ(after[i].values, before[i].values);
    }
}

TEST(StfChannelsTest, AddsAndRemovesReachTheTree)
{
    qmr::stf::File file;
    auto rpm = qmr::LogChannelInfo::create();
    rpm->name = u"RPM";
    auto speed = qmr::LogChannelInfo::create();
    speed->name = u"Speed";
    file.addSource(rpm);
    file.addSource(speed);
    auto engine = qmr::LogChannelInfo::create();
    engine->name = u"Engine";
    engine->setSourceInfo(rpm);
    engine->rate = qmr::SampleRate::fromMilliseconds(10);
    file.addOutput(engine);
    auto wheels = qmr::LogChannelInfo::create();
    wheels->name = u"Wheels";
    wheels->setSourceInfo(speed);
    file.addOutput(wheels);
    EXPECT_EQ(file.outputAt(0)->dataSource(), file.sourceAt(0).get());

    file.removeSource(speed);
    EXPECT_EQ(file.sourceCount(), 1u);
    EXPECT_EQ(wheels->source(), nullptr);
    EXPECT_EQ(file.outputAt(1)->dataSource(), nullptr);
    file.removeOutput(wheels);
    EXPECT_EQ(file.outputCount(), 1u);

    Reopened again(file);
    ASSERT_EQ(again.file.sourceCount(), 1u);
    ASSERT_EQ(again.file.outputCount(), 1u);
    EXPECT_EQ(again.file.sourceDefinitionAt(0)->name, u"RPM");
    EXPECT_EQ(again.file.outputAt(0)->parent(), again.file.sourceAt(0));
    // Without data the source's entry takes the fastest rate of its outputs.
    EXPECT_EQ(again.file.sourceDefinitionAt(0)->rate.periodNs(), 10000000);
    // The output names its source's record-table entry.
    OP5_ITEM entry = OP5_getReference(again.file.outputAt(0)->item(again.file.session()), 70);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(OP5_getTid(entry, nullptr), TID_QL99RECTAB);
    EXPECT_EQ(OP5_getItemCount(again.file.mainItem(), TID_QL99RECTAB), 1u);
}

TEST(StfChannelsTest, SaveKeepsChannelEditsOutButSaveAsWritesThem)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("stf-channels-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    StfBuilder builder(EQUIP_QL1);
    builder.named(TID_OUTPUT, u"before");
    const zarn::String original = zarn::String((folder / "log.stf").u16string());
    builder.saveTo(original);
    const zarn::String plain = zarn::String((folder / "plain.stf").u16string());
    const zarn::String flushed = zarn::String((folder / "flushed.stf").u16string());
    {
        qmr::stf::File file;
        ASSERT_TRUE(file.open(original));
        file.outputDefinitionAt(0)->name = u"after";
        ASSERT_TRUE(file.save(plain));
        ASSERT_TRUE(file.saveAs(flushed));
        EXPECT_EQ(file.path(), flushed);
    }
    for (const auto& [path, name] : {std::pair{plain, u"before"}, std::pair{flushed, u"after"}}) {
        qmr::stf::File file;
        ASSERT_TRUE(file.open(path));
        ASSERT_EQ(file.outputCount(), 1u);
        EXPECT_EQ(file.outputDefinitionAt(0)->name, name);
        qmr::stf::File reader;
        ASSERT_TRUE(reader.openWithOption(path));
        EXPECT_EQ(reader.path(), path);
        ASSERT_EQ(reader.outputCount(), 1u);
        EXPECT_EQ(reader.outputDefinitionAt(0)->name, name);
    }
    std::filesystem::remove_all(folder);
}

} // namespace

namespace {

TEST(StfContainerKeyTest, AProtectedLogOpensWithItsKeyStaysProtectedAndRefusesAnother)
{
    const qmr::stf::File keyed;
    const std::string key = keyed.containerKey();
    EXPECT_EQ(key.size(), 40u);
    EXPECT_EQ(key.find_first_not_of("0123456789ABCDEF"), std::string::npos);

    StfBuilder builder(EQUIP_QL1);
    builder.named(TID_OUTPUT, u"Speed");
    OP5_PARAMS query{};
    query.accessKey = reinterpret_cast<uint64_t>(key.c_str());
    query.accessFlags = OP5_ACCESS_PROTECTED;
    std::vector<uint8_t> image(OP5_saveSize(builder.session().handle(), &query));
    ASSERT_FALSE(image.empty());
    OP5_PARAMS params = Opalite5::makeParams(OP5_KIND_MEMORY, reinterpret_cast<uint64_t>(image.data()), image.size());
    params.accessKey = query.accessKey;
    params.accessFlags = query.accessFlags;
    ASSERT_EQ(builder.session().save(&params), OP5_OK);

    qmr::stf::File file;
    ASSERT_TRUE(file.openFromMemory(image.data(), image.size())) << std::string(file.errorText().begin(), file.errorText().end());
    EXPECT_TRUE(file.isProtectedContainer());
    ASSERT_EQ(file.outputCount(), 1u);
    Reopened again(file);
    EXPECT_TRUE(again.loaded);
    EXPECT_TRUE(again.file.isProtectedContainer());
    EXPECT_EQ(OP5_fileType(again.file.session()), OP5_FILE_TYPE_PROTECTED);

    qmr::stf::File other;
    other.setContainerKeyTexts(u"{00000000-0000-0000-0000-000000000001}", u"{00000000-0000-0000-0000-000000000002}");
    EXPECT_NE(other.containerKey(), key);
    EXPECT_FALSE(other.openFromMemory(image.data(), image.size()));
    EXPECT_FALSE(other.errorText().empty());
    EXPECT_EQ(other.mainItem(), nullptr);
}

} // namespace

namespace {

TEST(StfChannelsTest, TheApplicationAccessKeyIsReadFromTheRoot)
{
    for (const bool stored : {true, false}) {
        StfBuilder builder(EQUIP_QL1);
        if (stored)
            OP5_setUtf8(StfBuilder::add(builder.root(), TID_APP_ACCESS), VID_UUID_STR, "8F2C41D0A95B4E77B1C3D2E4F5061728");
        Opened opened(builder);
        EXPECT_EQ(opened.file.applicationAccessKey(), stored ? "8F2C41D0A95B4E77B1C3D2E4F5061728" : "");
    }
}

} // namespace
