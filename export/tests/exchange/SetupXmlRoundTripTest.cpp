// Every setup the project keeps, a setup of every display model that uses
// every feature and setups made from real CAN databases come back from their
// own document whole: export, import of that document and export again give
// the same document, the import files no message, and the setup and the
// import, each saved and opened again, hold the same items and values. What
// cannot travel is named once by the export, and only that is missing.

#include "EveryFeatureSetup.h"
#include "ExchangeTestSupport.h"
#include "RoundTripExpectations.h"
#include "RoundTripOracle.h"

#include <channels/model/UnifiedChannelModel.h>
#include <setup/document/SetupFileTypes.h>

#include "zarn/base/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace exchangetest;

// A kept file: a setup, or a document of the exchange.
struct KeptFile {
    fs::path path;
    bool document = false;
};

void PrintTo(const KeptFile& file, std::ostream* out)
{
    *out << file.path.filename().string();
}

bool isSetupFile(const fs::path& path)
{
    return path.extension() == ".zvs";
}

// Every setup under a tests/data folder of the tree and every document of
// the exchange's fixtures, found anew each run: a file added is taken up.
std::vector<KeptFile> keptFiles()
{
    std::vector<KeptFile> files;
    const fs::path source(VANTIC_SOURCE_DIR);
    for (const auto& top : fs::directory_iterator(source)) {
        const std::string name = top.path().filename().string();
        if (!top.is_directory() || name.starts_with(".") || name.starts_with("build"))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(top.path())) {
            if (!entry.is_regular_file())
                continue;
            const std::string folder = entry.path().parent_path().string();
            if (isSetupFile(entry.path()) && folder.find("/tests/data") != std::string::npos)
                files.push_back({entry.path(), false});
        }
    }
    for (const auto& entry : fs::directory_iterator(fs::path(VANTIC_TEST_DATA_DIR) / "exchange"))
        if (entry.is_regular_file() && entry.path().extension() == ".xml")
            files.push_back({entry.path(), true});
    std::sort(files.begin(), files.end(), [](const KeptFile& a, const KeptFile& b) { return a.path < b.path; });
    return files;
}

std::string caseName(const fs::path& path)
{
    std::string name = fs::relative(path, VANTIC_SOURCE_DIR).string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

class RoundTripTest : public zarn::test::TempDirTest {
protected:
    RoundTripTest() : TempDirTest("export-round-trip") {}
    void SetUp() override { environment_ = std::make_unique<ProgramEnvironment>(); }
    void TearDown() override { environment_.reset(); }

    std::unique_ptr<ProgramEnvironment> environment_;
};

class KeptSetupTest : public RoundTripTest, public ::testing::WithParamInterface<KeptFile> {};

TEST_P(KeptSetupTest, ComesBackWhole)
{
    const KeptFile& kept = GetParam();
    const std::string name = kept.path.filename().string();
    std::shared_ptr<SetupModel> setup;
    if (kept.document) {
        // A document the project keeps imports without a message, and the
        // setup it gives travels as any other.
        auto [read, log] = importDisplaySetupXml(zarn::fromUtf8(kept.path.string()));
        ASSERT_TRUE(read) << ::testing::PrintToString(texts(log));
        EXPECT_EQ(texts(log), std::vector<std::string>{});
        setup = std::move(read);
    } else {
        const fs::path copy = dir() / "opened" / name;
        fs::create_directories(copy.parent_path());
        fs::copy_file(kept.path, copy, fs::copy_options::overwrite_existing);
        setup = SetupModel::create(zarn::fromUtf8(copy.string()));
    }
    ASSERT_TRUE(setup);
    // The display-type table has no row for the model: the export refuses it whole.
    if (findDisplayTypeExtension(setup->displayTypeInfo().type) == nullptr) {
        std::string text;
        EXPECT_THROW(exportDisplaySetupXmlText(*setup, u"exchange.xml", text), zarn::Exception);
        return;
    }
    const std::string fileName =
        kept.document ? kept.path.stem().string() + "." + zarn::toUtf8(setupExtensionFor(setup->displayTypeInfo().type))
                      : name;
    expectWhole(roundTrip(*setup, dir(), fileName, documentAllowance(name)), name);
}

INSTANTIATE_TEST_SUITE_P(Kept, KeptSetupTest, ::testing::ValuesIn(keptFiles()),
                         [](const ::testing::TestParamInfo<KeptFile>& info) { return caseName(info.param.path); });

// The glob finds the setups of every folder the project keeps them in, and
// every setup the user guide sends a reader to.
TEST(KeptSetupFiles, AreAllFound)
{
    const std::vector<KeptFile> files = keptFiles();
    const auto found = [&](const fs::path& path) {
        return std::any_of(files.begin(), files.end(), [&](const KeptFile& kept) { return kept.path == path; });
    };
    for (const char* folder : {VANTIC_APP_TEST_DATA, VANTIC_CHECK_FIXTURES_DIR})
        EXPECT_TRUE(std::any_of(files.begin(), files.end(),
                                [&](const KeptFile& kept) { return kept.path.parent_path() == fs::path(folder); }))
            << folder;
    EXPECT_TRUE(std::any_of(files.begin(), files.end(), [](const KeptFile& kept) { return kept.document; }));
    std::ifstream guide(VANTIC_USER_GUIDE);
    const std::string text{std::istreambuf_iterator<char>(guide), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(text.empty()) << VANTIC_USER_GUIDE;
    static const std::regex named(R"(([a-z]+/tests/data/[A-Za-z0-9._/-]+\.zvs))");
    size_t count = 0;
    for (auto at = std::sregex_iterator(text.begin(), text.end(), named); at != std::sregex_iterator(); ++at, ++count)
        EXPECT_TRUE(found(fs::path(VANTIC_SOURCE_DIR) / (*at)[1].str())) << (*at)[1].str();
    EXPECT_GT(count, 0u) << "the guide names no setup the project keeps";
}

// The units an imported signal is shown in, and whether a units channel of
// its own shows it so: the database's unit is or is not the preference.
struct ShownUnits {
    const char* signal;
    const char* units;
    bool converted;
};

const ShownUnits kImportedSignals[] = {
    {"VehicleSpeed", "speed:mph", true},
    {"GroundSpeed", "speed:mph", false},
    {"WheelSlip", "speed:mph", true},
    {"OilPress", "pressure:bar", true},
    {"BoostPress", "pressure:bar", false},
    {"AmbientPress", "pressure:bar", true},
    {"FuelPressGauge", "pressure_gauge:psi(g)", true},
    {"BrakePressGauge", "pressure_gauge:psi(g)", false},
    {"CoolantTemp", "temperature:C", false},
    {"IntakeTemp", "temperature:C", true},
};

void expectShownUnits(SetupModel& setup)
{
    auto* model = dynamic_cast<channels::UnifiedChannelModel*>(&setup.channelModel());
    ASSERT_NE(model, nullptr);
    for (const ShownUnits& expected : kImportedSignals) {
        channels::UnifiedChannel* channel = model->findByName(zarn::String(zarn::fromUtf8(expected.signal)));
        ASSERT_NE(channel, nullptr) << expected.signal;
        EXPECT_EQ(zarn::toUtf8(channel->effectiveUnits().toString()), expected.units) << expected.signal;
        EXPECT_EQ(static_cast<bool>(channel->unitsChannel()), expected.converted) << expected.signal;
    }
}

// A setup of each display model with a row in the display-type table, made
// through the program's models with every feature the model offers.
class EveryFeatureTest : public RoundTripTest, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(EveryFeatureTest, ComesBackWhole)
{
    const DisplayTypeRow* row = findDisplayTypeExtension(GetParam());
    ASSERT_NE(row, nullptr);
    const std::shared_ptr<SetupModel> setup = buildEveryFeatureSetup(GetParam(), dir().string());
    // The trip carries the imported signals with and without their units channels.
    expectShownUnits(*setup);
    const std::string name = "every-feature." + zarn::toUtf8(setupExtensionFor(GetParam()));
    expectWhole(roundTrip(*setup, dir(), name), name);
}

std::vector<uint16_t> displayTypes()
{
    std::set<uint16_t> types;
    for (const DisplayTypeRow& row : displayTypeTable())
        types.insert(row.typeId);
    return {types.begin(), types.end()};
}

// The same with the LEDs set up by rules, on the models that offer them.
class EveryFeatureWithLedRulesTest : public RoundTripTest, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(EveryFeatureWithLedRulesTest, ComesBackWhole)
{
    const std::shared_ptr<SetupModel> setup = buildEveryFeatureSetup(GetParam(), dir().string(), LedSetupKind::Rules);
    const std::string name = "led-rules." + zarn::toUtf8(setupExtensionFor(GetParam()));
    expectWhole(roundTrip(*setup, dir(), name), name);
}

std::vector<uint16_t> ledRuleTypes()
{
    std::vector<uint16_t> types;
    for (const uint16_t type : displayTypes())
        if (offersLedRules(type))
            types.push_back(type);
    return types;
}

std::string modelName(const ::testing::TestParamInfo<uint16_t>& info)
{
    std::string name = zarn::toUtf8(findDisplayTypeExtension(info.param)->name);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// A real database and the signals it holds.
struct RealDatabase {
    const char* file;
    size_t signals;
};

void PrintTo(const RealDatabase& database, std::ostream* out)
{
    *out << database.file;
}

// A setup made from a real database, every message ticked, then shown in
// other units than the defaults.
class RealDatabaseTest : public RoundTripTest, public ::testing::WithParamInterface<RealDatabase> {};

TEST_P(RealDatabaseTest, ComesBackWhole)
{
    const fs::path database = fs::path(VANTIC_TEST_DATA_DIR) / "opendbc" / GetParam().file;
    const std::shared_ptr<SetupModel> setup = newProgramSetup(4);
    auto* channels = dynamic_cast<channels::UnifiedChannelModel*>(&setup->channelModel());
    ASSERT_NE(channels, nullptr);
    const size_t before = channels->size();
    importCanDatabase(setup, database.string(), 0);
    // Each signal is a source on the port and a channel reading it.
    EXPECT_EQ(channels->size() - before, 2 * GetParam().signals);
    preferOtherUnits(*setup);
    const std::string name = database.stem().string() + ".vx34.zvs";
    expectWhole(roundTrip(*setup, dir(), name), name);
}

INSTANTIATE_TEST_SUITE_P(Opendbc, RealDatabaseTest,
                         ::testing::Values(RealDatabase{"dbc__mazda_3_2019.dbc", 246}, RealDatabase{"dbc__mg.dbc", 167},
                                           RealDatabase{"dbc__rivian_primary_actuator.dbc", 392}),
                         [](const ::testing::TestParamInfo<RealDatabase>& info) {
                             std::string name = fs::path(info.param.file).stem().string();
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

INSTANTIATE_TEST_SUITE_P(Models, EveryFeatureTest, ::testing::ValuesIn(displayTypes()), modelName);
INSTANTIATE_TEST_SUITE_P(Models, EveryFeatureWithLedRulesTest, ::testing::ValuesIn(ledRuleTypes()), modelName);

} // namespace
