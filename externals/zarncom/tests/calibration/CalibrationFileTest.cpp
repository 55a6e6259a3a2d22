#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "CalibrationFixtures.h"
#include "opalite5/Identifiers.h"
#include "opalite5/op5.h"
#include "zarn/base/Exception.h"
#include "zarncom/calibration/CalibrationAspect.h"
#include "zarncom/calibration/CalibrationException.h"
#include "zarncom/calibration/CalibrationFileReader.h"
#include "zarncom/objects/ObjectKinds.h"

namespace zarncom {
namespace {

using test::definitionWith;

std::vector<uint8_t> saved(Calibration& cal)
{
    std::vector<uint8_t> bytes;
    EXPECT_EQ(cal.saveToBuffer(bytes), Calibration::Saved);
    return bytes;
}

// A session over a file's bytes (null when they do not open); the caller
// releases it.
OP5_SESSION storeOf(const std::vector<uint8_t>& bytes)
{
    OP5_SESSION session = OP5_newSession();
    OP5_addRefCount(session);
    OP5_PARAMS source;
    source.kind = OP5_KIND_MEMORY;
    source.size = bytes.size();
    source.pointer = reinterpret_cast<uint64_t>(bytes.data());
    if (OP5_open(session, &source) != OP5_OK) {
        OP5_remRefCount(session);
        return nullptr;
    }
    return session;
}

// The file a session saves.
std::vector<uint8_t> bytesOf(OP5_SESSION session)
{
    OP5_PARAMS target;
    target.kind = OP5_KIND_MEMORY;
    std::vector<uint8_t> bytes(OP5_saveSize(session, &target));
    target.size = bytes.size();
    target.pointer = reinterpret_cast<uint64_t>(bytes.data());
    EXPECT_EQ(OP5_save(session, &target), OP5_OK);
    return bytes;
}

zarn::RefCountedGuardedPtr<Calibration> filled(const zarn::RefCountedGuardedPtr<Zin>& zin)
{
    zarn::RefCountedGuardedPtr<Calibration> cal(new Calibration(zin));
    for (size_t r = 0; r < cal->images().size(); ++r) {
        const DataRef range = cal->regionRanges()[r];
        std::vector<uint8_t> bytes(range.size), states(range.size);
        for (size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = uint8_t(i * 7 + r);
            states[i] = uint8_t(i % 3 == 0 ? 0x01 : 0x40);
        }
        cal->writeBytesWithStates(range, bytes.data(), states.data());
    }
    return cal;
}

TEST(CalibrationFile, RoundTripKeepsEverythingWithoutWarnings)
{
    auto zin = definitionWith({{0x1000, 64}, {0x2000, 32, 1}});
    auto cal = filled(zin);
    cal->setNotes(u"Tuned at the track \u00e9");
    cal->setOutputName(u"OUT1", u"Fan");
    cal->setOutputName(u"OUT2", u"Pump");
    cal->setValueForKey(u"alpha", zarn::Variant(zarn::String(u"1")));
    cal->setUserScalarsText(u"scalars");
    cal->setTemplateText("template");
    auto source = std::make_shared<ExtensionFileSource>();
    source->fileName = u"ext.json";
    source->digest = "abc";
    source->contents = {1, 2, 3};
    cal->extensionSources().push_back(source);

    const std::vector<uint8_t> bytes = saved(*cal);
    std::vector<zarn::String> warnings;
    auto other = definitionWith({{0x1000, 64}, {0x2000, 32, 1}});
    auto read = Calibration::open(bytes.data(), bytes.size(), other, warnings);
    EXPECT_TRUE(warnings.empty()) << zarn::toUtf8(warnings.front());
    EXPECT_EQ(read->images(), cal->images());
    EXPECT_EQ(read->baseline(), cal->images());
    EXPECT_EQ(read->states(), cal->states());
    EXPECT_EQ(read->notes(), cal->notes());
    EXPECT_EQ(read->outputNameCount(), 2);
    EXPECT_EQ(read->outputName(u"OUT2"), u"Pump");
    EXPECT_EQ(read->settings(), cal->settings());
    EXPECT_EQ(read->userScalarsText(), u"scalars");
    EXPECT_EQ(read->templateText(), "template");
    ASSERT_EQ(read->extensionSources().size(), 1u);
    EXPECT_EQ(*read->extensionSources()[0], *source);
    EXPECT_EQ(read->fileName(), u"buffer");
    // Equal content gives equal bytes.
    EXPECT_EQ(saved(*read), bytes);
}

TEST(CalibrationFile, RegionsByAddressReportMissingAndDroppedRanges)
{
    auto writer = definitionWith({{0x1000, 16}, {0x3000, 4}, {0x40, 4, 2}});
    auto cal = filled(writer);
    const std::vector<uint8_t> bytes = saved(*cal);
    // The reader's first region covers half of the file's, its second lies
    // beyond it; the file's second and third regions fall in none.
    auto reader = definitionWith({{0x1008, 16}, {0x5000, 2}});
    std::vector<zarn::String> warnings;
    auto read = Calibration::open(bytes.data(), bytes.size(), reader, warnings);
    std::vector<std::string> lines;
    for (const zarn::String& w : warnings)
        lines.push_back(zarn::toUtf8(w));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Region data missing (uninitialized) for address range [x1010..x1018). 8 bytes.",
                         "Region data missing (uninitialized) for address range [x5000..x5002). 2 bytes.",
                         "Un-assigned (dropped) calibration data for address range [x1000..x1008). 8 bytes.",
                         "Un-assigned (dropped) calibration data for address range [x3000..x3004). 4 bytes.",
                         "Un-assigned (dropped) calibration data for address range "
                         "[x0002000000000040..x0002000000000044). 4 bytes.",
                     }));
    // The overlap was copied with its states.
    EXPECT_EQ(read->images()[0][0], cal->images()[0][8]);
    EXPECT_EQ(read->states()[0][0], cal->states()[0][8]);
    EXPECT_EQ(read->images()[0][8], 0);
}

// A store that does not open, or opens without an identity: the refusal
// names the file the bytes came from and says which.
TEST(CalibrationFile, AnUnreadableIdentityNamesTheFileAndWhy)
{
    auto zin = definitionWith({{0x1000, 16}});
    OP5_SESSION blank = OP5_newSession();
    OP5_addRefCount(blank);
    const std::vector<uint8_t> empty = bytesOf(blank);
    OP5_remRefCount(blank);
    std::vector<uint8_t> cut = empty;
    cut.resize(12);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* why;
    } cases[] = {
        {"a store with no identity", empty, "The store holds no ECU identity."},
        {"a store cut short", cut, "The file is damaged: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<zarn::String> warnings;
        try {
            Calibration::open(c.bytes.data(), c.bytes.size(), zin, warnings, u"/logs/run.stf");
            ADD_FAILURE() << "opened";
        } catch (const BadCalibration& e) {
            const std::string text = zarn::toUtf8(e.message());
            EXPECT_EQ(text.rfind(std::string("Failed to read ECU identity from \"/logs/run.stf\": ") + c.why, 0), 0u)
                << text;
        }
    }
}

// The refusals whose own text names no file say which file they read, when
// the caller named it as the log reader does.
TEST(CalibrationFile, RefusalsNameTheFileTheyRead)
{
    auto zin = definitionWith({{0x1000, 16}});
    const std::vector<uint8_t> good = saved(*filled(zin));
    // The same file as another maker's program writes it.
    OP5_SESSION session = storeOf(good);
    ASSERT_NE(session, nullptr);
    ASSERT_EQ(OP5_setUtf16(OP5_getRoot(session), VID_VENDOR, u"OTHER"), OP5_OK);
    const std::vector<uint8_t> foreign = bytesOf(session);
    OP5_remRefCount(session);
    const std::string text = "Not a store file at all";
    const std::vector<uint8_t> plain(text.begin(), text.end());
    const struct {
        const char* what;
        const std::vector<uint8_t>& bytes;
        zarn::RefCountedGuardedPtr<Zin> definition;
        const char* message;
    } cases[] = {
        {"no store", plain, zin, "This file does not appear to be a Vantic Studio calibration file: \"/logs/run.stf\""},
        {"another ECU", good, definitionWith({{0x1000, 16}}, "ECU2", "2.00"),
         "Incorrect Calibration: loading ECU1-1.00a for ECU2-2.00: \"/logs/run.stf\""},
        {"another vendor", foreign, zin, "This file can't be opened by Vantic Studio: \"/logs/run.stf\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<zarn::String> warnings;
        try {
            Calibration::open(c.bytes.data(), c.bytes.size(), c.definition, warnings, u"/logs/run.stf");
            ADD_FAILURE() << "opened";
        } catch (const CalibrationException& e) {
            EXPECT_EQ(zarn::toUtf8(e.message()), c.message);
        }
        EXPECT_EQ(c.definition->calibration(), nullptr);
    }
}

TEST(CalibrationFile, RefusesWhatIsNoCalibration)
{
    auto zin = definitionWith({{0x1000, 16}});
    std::vector<zarn::String> warnings;
    const std::string eight = "OPALITE ";
    try {
        Calibration::open(reinterpret_cast<const uint8_t*>(eight.data()), eight.size(), zin, warnings);
        FAIL() << "8 bytes accepted";
    } catch (const BadCalibration& e) {
        EXPECT_EQ(zarn::toUtf8(e.message()),
                  "Failed to read file - size is too small to be a valid calibration file: buffer");
    }
    const std::string nine = "OPALITE v";
    EXPECT_THROW(CalibrationFileReader(reinterpret_cast<const uint8_t*>(nine.data()), nine.size()), BadCalibration);
    const std::string text = "Not a store file at all";
    CalibrationFileReader plain(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    EXPECT_FALSE(plain.isStore());

    auto cal = filled(zin);
    const std::vector<uint8_t> bytes = saved(*cal);
    auto otherEcu = definitionWith({{0x1000, 16}}, "ECU2", "2.00");
    try {
        Calibration::open(bytes.data(), bytes.size(), otherEcu, warnings);
        FAIL() << "another ECU's file accepted";
    } catch (const IncorrectCalibration& e) {
        EXPECT_EQ(zarn::toUtf8(e.message()), "Incorrect Calibration: loading ECU1-1.00a for ECU2-2.00");
    }
    EXPECT_EQ(otherEcu->calibration(), nullptr);
    EXPECT_TRUE(warnings.empty());
}

// The 5-byte version of the stored identity holds Windows-1252 bytes, as the
// definition's own field: each byte is stored as it was and read back.
TEST(CalibrationFile, EveryByteOfTheStoredVersionComesBack)
{
    for (int b = 1; b <= 0xFF; b += 5) {
        std::string version;
        for (int i = 0; i < 5; ++i)
            version.push_back(char(std::min(b + i, 0xFF)));
        SCOPED_TRACE(b);
        auto zin = definitionWith({{0x1000, 16}}, "ECU1", version.c_str());
        const std::vector<uint8_t> bytes = saved(*filled(zin));

        OP5_SESSION session = storeOf(bytes);
        ASSERT_NE(session, nullptr);
        OP5_ITEM identity = OP5_getItem(OP5_getRoot(session), TID_ROOT, 0);
        char stored[5] = {};
        EXPECT_EQ(OP5_getValue(identity, VID_VERSION, stored, 5), 5u);
        EXPECT_EQ(std::string(stored, 5), version);
        // A file that keeps only the fixed fields reads its version from them.
        OP5_deleteValue(identity, VID_LONG_VARSTR);
        const std::vector<uint8_t> fixedOnly = bytesOf(session);
        OP5_remRefCount(session);

        CalibrationFileReader reader(fixedOnly.data(), fixedOnly.size());
        EXPECT_EQ(reader.identity().version(), zin->identity().version());
        std::vector<zarn::String> warnings;
        EXPECT_NO_THROW(Calibration::open(fixedOnly.data(), fixedOnly.size(), zin, warnings));
    }
}

TEST(CalibrationFile, AFileThatIsNoStoreIsRefusedAsNoCalibrationBeforeItsIdentity)
{
    auto zin = definitionWith({{0x1000, 16}});
    const std::string text = "Not a store file at all";
    std::vector<zarn::String> warnings;
    try {
        Calibration::open(reinterpret_cast<const uint8_t*>(text.data()), text.size(), zin, warnings);
        FAIL() << "accepted";
    } catch (const BadCalibration& e) {
        EXPECT_EQ(zarn::toUtf8(e.message()), "This file does not appear to be a Vantic Studio calibration file");
    }
    EXPECT_EQ(zin->calibration(), nullptr);
}

TEST(CalibrationFile, AnotherFormatIsNotThisProgramsCalibration)
{
    auto zin = definitionWith({{0x1000, 16}});
    zin->identity().setString("DefinitionType", "A2L");
    zin->identity().setTrue("ForceMatch");
    const std::string text = "Not a store file at all";
    std::vector<zarn::String> warnings;
    // A reader that is no store has no identity: the definition must force the match to get as far as loading.
    CalibrationFileReader reader(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    zarn::RefCountedGuardedPtr<Calibration> cal(new Calibration(zin));
    try {
        cal->load(reader, warnings);
        FAIL() << "accepted";
    } catch (const BadCalibration& e) {
        EXPECT_EQ(zarn::toUtf8(e.message()), "This file does not appear to be a Vantic Studio calibration file");
    }
}

TEST(CalibrationFile, AspectNamesTravelWithTheFile)
{
    auto zin = definitionWith({{0x1000, 16}});
    auto cal = filled(zin);
    CalibrationAspect aspect(cal.get());
    aspect.add(7, "Idle target");
    aspect.add(10, "Fuel");
    aspect.add(10, "Fuel");
    aspect.add(3, "ignored kind");
    const std::vector<uint8_t> bytes = saved(*cal);
    CalibrationFileReader reader(bytes.data(), bytes.size());
    EXPECT_EQ(reader.kind(), u"aspect");
    zarn::RefCountedGuardedPtr<Calibration> read(new Calibration(definitionWith({{0x1000, 16}})));
    CalibrationAspect readAspect(read.get());
    std::vector<zarn::String> warnings;
    read->load(reader, warnings);
    EXPECT_EQ(readAspect.names().count(9), 0u);
    ASSERT_EQ(readAspect.names().at(10).size(), 1u);
    EXPECT_EQ(readAspect.names().at(7).begin()->first, "Idle target");
    EXPECT_EQ(readAspect.names().count(3), 0u);
}

zarn::RefCountedGuardedPtr<Zin> definitionWithLogMap()
{
    auto zin = definitionWith({{0x1000, 16}});
    Map* base = zin->maps.append(std::make_unique<Map>(zin.get(), u"Base", DataRef(0x1000, 1, 0)));
    base->xAxis.setElementCount(4);
    base->yAxis.setElementCount(3);
    LogMap* map = zin->logMaps.append(std::make_unique<LogMap>(zin.get(), u"learn"));
    map->baseMap = 0;
    map->useModMap = true;
    map->ensureTarget();
    return zin;
}

TEST(CalibrationFile, LogMapDataReadsBack)
{
    auto zin = definitionWithLogMap();
    zarn::RefCountedGuardedPtr<Calibration> cal(new Calibration(zin));
    LogMap& map = *zin->logMapAt(0);
    std::vector<std::tuple<int, int>> signalled;
    cal->logMapChanged.connect([&](const LogMap*, int row, int column) { signalled.emplace_back(row, column); });
    EXPECT_TRUE(cal->setLogMapCell(map, 2, 3, 1.5f, 2.0f, 4));
    EXPECT_TRUE(cal->setLogMapCell(map, 2, 3, 1.5f, 3.0f, 4)) << "only the weight changed";
    EXPECT_TRUE(cal->setLogMapTargetValue(map, 1, 1, ScalarValue(14, ScalarValue::kU16)));
    EXPECT_TRUE(cal->setLogMapModEntry(map, 0, 2, 9));
    EXPECT_FALSE(cal->setLogMapCell(map, 3, 0, 1.0f, 1.0f, 0)) << "row outside the map";
    EXPECT_FALSE(cal->setLogMapCell(map, 0, 4, 1.0f, 1.0f, 0)) << "column outside the map";
    EXPECT_EQ(signalled, (std::vector<std::tuple<int, int>>{{2, 3}, {1, 1}, {0, 2}}));
    ASSERT_NE(cal->logMapData(map), nullptr);
    EXPECT_EQ(cal->logMapData(map)->cellCount(), 12u);

    const std::vector<uint8_t> bytes = saved(*cal);
    auto other = definitionWithLogMap();
    std::vector<zarn::String> warnings;
    auto read = Calibration::open(bytes.data(), bytes.size(), other, warnings);
    EXPECT_TRUE(warnings.empty()) << zarn::toUtf8(warnings.front());
    LogMap& readMap = *other->logMapAt(0);
    ASSERT_NE(read->logMapData(readMap), nullptr);
    EXPECT_EQ(*read->logMapData(readMap), *cal->logMapData(map));
    float x = 0, y = 0;
    uint8_t state = 0;
    ASSERT_TRUE(read->logMapCell(readMap, 2, 3, x, y, &state));
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(y, 3.0f);
    EXPECT_EQ(state, 4);
    ScalarValue target;
    ASSERT_TRUE(read->logMapTargetValue(readMap, 1, 1, target));
    EXPECT_EQ(target.toDouble(), 14.0);

    // A clone carries the log-map data of its own copy of the map.
    zarn::RefCountedGuardedPtr<Calibration> copy(read->clone());
    ASSERT_NE(copy->logMapData(*copy->definition()->logMapAt(0)), nullptr);
    EXPECT_EQ(*copy->logMapData(*copy->definition()->logMapAt(0)), *read->logMapData(readMap));
}

// The file holds no cell data for a log map without cells; reading it back is no mismatch.
TEST(CalibrationFile, LogMapWithoutCellsReadsBackWithoutWarning)
{
    auto zin = definitionWith({{0x1000, 16}});
    zin->logMaps.append(std::make_unique<LogMap>(zin.get(), u"Lambda log"));
    zarn::RefCountedGuardedPtr<Calibration> cal(new Calibration(zin));
    const std::vector<uint8_t> bytes = saved(*cal);
    auto other = definitionWith({{0x1000, 16}});
    other->logMaps.append(std::make_unique<LogMap>(other.get(), u"Lambda log"));
    std::vector<zarn::String> warnings;
    Calibration::open(bytes.data(), bytes.size(), other, warnings);
    EXPECT_TRUE(warnings.empty()) << zarn::toUtf8(warnings.front());
}

TEST(CalibrationFile, LogMapOfAnotherSizeIsReported)
{
    auto zin = definitionWithLogMap();
    zarn::RefCountedGuardedPtr<Calibration> cal(new Calibration(zin));
    const std::vector<uint8_t> bytes = saved(*cal);
    auto other = definitionWithLogMap();
    other->mapAt(0)->xAxis.setElementCount(5);
    std::vector<zarn::String> warnings;
    Calibration::open(bytes.data(), bytes.size(), other, warnings);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(zarn::toUtf8(warnings[0]),
              "Log Map learn: Data size in calibration file does not match ECU definition file.");
}

class CalibrationSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/calsaveXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(folder);
    }
    std::string folder;
};

std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(CalibrationSave, StatusesAndTheOldFileKept)
{
    auto zin = definitionWith({{0x1000, 16}});
    auto cal = filled(zin);
    EXPECT_EQ(cal->saveToFile(u"relative/x.cal"), Calibration::BadPath);
    const std::string path = folder + "/a.cal";
    EXPECT_EQ(cal->saveToFile(zarn::fromUtf8(path)), Calibration::Saved);
    const std::string first = contents(path);
    std::vector<zarn::String> warnings;
    auto read = Calibration::open(reinterpret_cast<const uint8_t*>(first.data()), first.size(),
                                  definitionWith({{0x1000, 16}}), warnings);
    EXPECT_EQ(read->images(), cal->images());

    ::chmod(path.c_str(), 0444);
    const uint8_t byte = 0xEE;
    cal->writeBytes(DataRef(0x1000, 1), &byte, 31);
    EXPECT_EQ(cal->saveToFile(zarn::fromUtf8(path)), Calibration::ReadOnly);
    EXPECT_EQ(contents(path), first);
    ::chmod(path.c_str(), 0644);
    EXPECT_EQ(cal->saveToFile(zarn::fromUtf8(folder + "/missing/b.cal")), Calibration::NotWritten);
}

// A save whose write fails part way (here the file-size limit) leaves the old file.
TEST_F(CalibrationSave, AFailedWriteKeepsTheOldFile)
{
    auto zin = definitionWith({{0x1000, 0x10000}});
    auto cal = filled(definitionWith({{0x1000, 16}}));
    const std::string path = folder + "/a.cal";
    ASSERT_EQ(cal->saveToFile(zarn::fromUtf8(path)), Calibration::Saved);
    const std::string first = contents(path);
    auto big = filled(zin);
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const int32_t status = big->saveToFile(zarn::fromUtf8(path));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(status, Calibration::NotWritten);
    EXPECT_EQ(contents(path), first);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"a.cal"}) << "no temporary file left behind";
}

} // namespace
} // namespace zarncom
