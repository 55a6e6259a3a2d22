/*
 * Checks LoggerSetupStu from building a logger type's catalogue to saving, cloning and announcing
 * changes. A setup keeps its definitions in an stf File and also files them in list models by kind
 * and bus; many tests compare the two, since counts in the file and in the lists can differ.
 * Setups come either from build() or from a log that SetupSource writes to memory and opens.
 * Changes made through the setup are posted to a shared dispatcher and arrive when it is pumped,
 * while the file's own signal arrives at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "opalite5/Identifiers.h"
#include "qmr/logger/DisplayLoggerSetupBuilder.h"
#include "qmr/logger/LogRateModel.h"
#include "qmr/logger/LoggerSetupStu.h"
#include "qmr/stf/File.h"
#include "qmr/stf/LogFileType.h"
#include "qmr/stf/SetupAcl.h"
#include "qmr/testing/StfBuilder.h"
#include "zarn/base/Exception.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace {

using qmr::ChannelSettings;
using qmr::LogChannelInfo;
using qmr::LoggerSetupStu;
using qmr::testing::StfBuilder;

zarn::ManualDispatcher& setupDispatcher()
{
    // One dispatcher serves the whole process, so anything left in it would be delivered during
    // another test.
    return zarn::MessageDelegateServer::instance().manualDispatcher();
}

// Every test leaves no posted change behind.
class LoggerSetupTest : public ::testing::Test {
protected:
    void TearDown() override { setupDispatcher().pump(); }
};

std::unique_ptr<LoggerSetupStu> builtSetup(uint16_t type)
{
    auto setup = std::make_unique<LoggerSetupStu>();
    // No calibration is given, so this helper cannot be used for type 32, whose build throws
    // without one.
    setup->build(type);
    return setup;
}

// A log of the type opened from memory: the source of a new setup.
struct SetupSource {
    // The contents have to be added before the image is taken, because the file is opened from
    // that image and not from the builder.
    explicit SetupSource(uint16_t type, const std::function<void(StfBuilder&)>& fill = {}) : builder(type)
    {
        if (fill)
            fill(builder);
        image = builder.image();
        // This provider answers every identity with a null definition, so a log naming an ECU is
        // opened without one.
        file.setZinProvider([](const zarncom::EcuIdentity&) { return zarn::RefCountedGuardedPtr<zarncom::Zin>(); });
        opened = file.openFromMemory(image.data(), image.size());
    }
    StfBuilder builder;
    // Declared before file, so the bytes exist for as long as the file opened over them.
    zarn::ByteBuffer image;
    qmr::stf::File file;
    bool opened = false;
};

LogChannelInfo::Ptr sourceNamed(const LoggerSetupStu& setup, const zarn::String& name)
{
    // The first source with exactly this name wins; without one the result is null.
    for (size_t i = 0; i < setup.sourceCount(); ++i)
        if (setup.sourceAt(i)->name == name)
            return setup.sourceAt(i);
    return nullptr;
}

std::vector<zarn::String> namesOf(const qmr::LogChannelInfoModel& list)
{
    std::vector<zarn::String> names;
    for (const auto& definition : list.rows())
        names.push_back(definition->name);
    return names;
}

bool listHolds(const qmr::LogChannelInfoModel& list, const LogChannelInfo::Ptr& definition)
{
    // Compares pointers, not names: the question is whether this very definition is in the list.
    return std::find(list.rows().begin(), list.rows().end(), definition) != list.rows().end();
}

// --- catalogues ---

TEST_F(LoggerSetupTest, EachLoggerTypeGetsItsCatalogue)
{
    struct Case {
        uint16_t type;
        uint16_t reported;
        size_t sources;
        size_t outputs;
        size_t scalars;
        const char16_t* first;
        const char16_t* last;
        bool displayBuilder;
    };
    // Some types are reported as another: 21 and 99 as 25, and 26 as 23. The catalogue still
    // follows the type asked for, since 21 has no sources while 25 has 28.
    const Case cases[] = {
        {2, 2, 0, 0, 0, nullptr, nullptr, false},
        {3, 3, 154, 4, 2, u"Analogue 1", u"Logger CheckSum", false},
        {10, 10, 154, 4, 2, u"Analogue 1", u"Logger CheckSum", false},
        {12, 12, 109, 4, 2, u"CAN1", u"Logger CheckSum", false},
        {14, 14, 0, 0, 0, nullptr, nullptr, false},
        {15, 15, 0, 0, 0, nullptr, nullptr, false},
        {21, 25, 0, 0, 0, nullptr, nullptr, false},
        {22, 22, 154, 4, 2, u"Analogue 1", u"Logger CheckSum", false},
        {23, 23, 0, 0, 0, nullptr, nullptr, true},
        {25, 25, 28, 0, 0, u"Serial 1", u"Serial 28", false},
        {26, 23, 0, 0, 0, nullptr, nullptr, true},
        {28, 28, 38, 0, 0, u"Serial 1", u"Internal 10", false},
        {29, 29, 127, 0, 0, u"Internal 1", u"Internal 127", false},
        {30, 30, 39, 2, 3, u"Serial 1", u"Status", false},
        {31, 31, 39, 2, 3, u"Serial 1", u"Status", false},
        {99, 25, 0, 0, 0, nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto setup = builtSetup(c.type);
        ASSERT_TRUE(setup->file());
        EXPECT_EQ(setup->loggerType(), c.reported);
        EXPECT_EQ(setup->sourceCount(), c.sources);
        // The file and the list of all sources agree right after a build; copying a log's setup
        // makes them differ.
        EXPECT_EQ(setup->sources.rows().size(), c.sources);
        EXPECT_EQ(setup->outputCount(), c.outputs);
        EXPECT_EQ(setup->outputs.rows().size(), c.outputs);
        EXPECT_EQ(setup->scalars.rows().size(), c.scalars);
        EXPECT_EQ(setup->displayLoggerBuilder() != nullptr, c.displayBuilder);
        // Types with an empty catalogue have no first name, and for them sources - 1 would wrap
        // around.
        if (c.first) {
            EXPECT_EQ(setup->sourceAt(0)->name, c.first);
            EXPECT_EQ(setup->sourceAt(c.sources - 1)->name, c.last);
        }
        // ECU loggers alone offer multiples of a base period.
        EXPECT_NE(dynamic_cast<qmr::LogRateModelQL1*>(setup->rateModel()), nullptr);
    }
}

TEST_F(LoggerSetupTest, TheQl99FamilyCarriesItsIdentifiersAndCommsCodes)
{
    auto setup = builtSetup(3);
    struct Case {
        const char16_t* name;
        int32_t inputType;
        int32_t address;
        int16_t comCode;
        uint32_t flag;
    };
    // Most codes here follow the position in the catalogue, -1024 + 2 * index: "Analogue 9" has
    // index 8, so -1008, and "CAN 80" has index 138, so -748. The status, the ECU strings and the
    // checksum have fixed codes outside that sequence.
    const Case cases[] = {
        {u"Analogue 1", 2, 1, -1024, 0},
        {u"Analogue 9", 2, 1, -1008, ChannelSettings::kPullupGroup1},
        {u"Analogue 17", 2, 1, -992, ChannelSettings::kPullupGroup2},
        {u"Temperature 8", 2, 1, -962, 0},
        {u"Speed 1", 6, 9, -960, 0},
        {u"Distance Raw", 6, 9, -948, 0},
        {u"CAN 1", 0, 0x4BC, -946, ChannelSettings::kCanSource},
        {u"CAN 4", 0, 0x4BC, -940, ChannelSettings::kCanSource},
        {u"CAN 5", 0, 0x4B4, -938, ChannelSettings::kCanSource},
        {u"CAN 40", 0, 0x67F, -868, ChannelSettings::kCanSource},
        {u"Serial 1", 4, 5, -866, 0},
        {u"CAN 41", 1, 0x4BC, -826, ChannelSettings::kCanSource},
        {u"CAN 44", 1, 0x4BC, -820, ChannelSettings::kCanSource},
        {u"CAN 80", 1, 0x67F, -748, ChannelSettings::kCanSource},
        {u"Speed 7", 3, 3, -746, 0},
        {u"Internal 10", 3, 3, -728, 0},
        {u"Logger Status Raw", 3, 3, -9828, 0},
        {u"ECU String 1", 3, 3, -9257, 0},
        {u"ECU String 2", 3, 3, -9263, 0},
        {u"ECU String 3", 3, 3, -9001, 0},
        {u"Logger CheckSum", 3, 3, -9280, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(zarn::toUtf8(zarn::String(c.name)));
        const LogChannelInfo::Ptr source = sourceNamed(*setup, c.name);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->inputType, c.inputType);
        EXPECT_EQ(source->canCode, c.address);
        EXPECT_EQ(source->comCode, c.comCode);
        // A zero in the table means the flags are not examined, not that none may be set.
        if (c.flag) {
            EXPECT_TRUE(source->hasFlag(ChannelSettings::Flag(c.flag)));
        }
        EXPECT_EQ(source->canChannel, 0);
    }
    EXPECT_EQ(setup->canSources.rows().size(), 80u);
    // The second bus's catalogue sources keep bus 0, as stored files have them.
    EXPECT_EQ(setup->buses[0]->channels.rows().size(), 80u);
    // The temperature inputs share input type 2 with the analogue ones and are counted here.
    EXPECT_EQ(setup->analogueSources.rows().size(), 32u);
    // Speed 7 has input type 3 and is therefore filed as internal. The seven speed sources are
    // those with codes from -960 to -948 in steps of 2.
    EXPECT_EQ(setup->speedSources.rows().size(), 7u);
    EXPECT_EQ(setup->internalSources.rows().size(), 15u);
    EXPECT_EQ(setup->serialSources.rows().size(), 20u);
    // The status and ECU-string outputs and their scalars.
    EXPECT_EQ(namesOf(setup->outputs), (std::vector<zarn::String>{u"Logger Status", u"ECU String 1", u"ECU String 2",
                                                                   u"ECU String 3"}));
    const auto& status = setup->outputs.item(0);
    EXPECT_EQ(status->channelKind, 2);
    // The output has to point at the catalogue's own source object, not at an equal copy.
    EXPECT_EQ(status->source(), sourceNamed(*setup, u"Logger Status Raw"));
    ASSERT_TRUE(status->sensorInfo());
    EXPECT_EQ(status->sensorInfo()->name, u"Logger Status");
    const auto& bits = status->sensorInfo()->bitString.items;
    ASSERT_EQ(bits.size(), 5u);
    EXPECT_EQ(bits[0].text, u"Card In");
    EXPECT_EQ(bits[0].priority, 5);
    // Each bit has its own mask, and the fifth and last one is 1 << 4 = 16.
    EXPECT_EQ(bits[4].mask, 16u);
    EXPECT_EQ(setup->outputs.item(3)->source(), sourceNamed(*setup, u"ECU String 3"));
    EXPECT_EQ(setup->outputs.item(3)->sensorInfo()->name, u"8 byte string");
    EXPECT_EQ(setup->outputs.item(3)->sensorInfo()->count, 8);
    EXPECT_EQ(setup->scalarsByKind[5].rows().size(), 1u);
    const qmr::stf::LoggerConfiguration& configuration = setup->loggerConfiguration();
    // The catalogue clears both sizes; a new file starts with 11 in each.
    EXPECT_EQ(configuration.telemetrySize, 0);
    EXPECT_EQ(configuration.telemetrySize2, 0);
    EXPECT_EQ(configuration.pairs.size(), 8u);
    EXPECT_EQ(configuration.telemetryBaud, 9600u);
}

TEST_F(LoggerSetupTest, TheQl99L2GroupsFourSourcesToAnIdentifier)
{
    auto setup = builtSetup(12);
    struct Case {
        const char16_t* name;
        int32_t inputType;
        int32_t address;
    };
    // Four neighbouring sources share an identifier: CAN44 is in group (44 - 1) / 4 = 10, so 0x580
    // + 10 = 0x58A. A new range begins at CAN45, and input type 1 begins at CAN53.
    const Case cases[] = {{u"CAN1", 0, 0x580},  {u"CAN5", 0, 0x581},  {u"CAN44", 0, 0x58A}, {u"CAN45", 0, 0x700},
                          {u"CAN52", 0, 0x701}, {u"CAN53", 1, 0x4C4}, {u"CAN57", 1, 0x4CD}, {u"CAN104", 1, 0x500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(zarn::toUtf8(zarn::String(c.name)));
        const LogChannelInfo::Ptr source = sourceNamed(*setup, c.name);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->inputType, c.inputType);
        EXPECT_EQ(source->canCode, c.address);
        EXPECT_TRUE(source->hasFlag(ChannelSettings::kCanSource));
    }
    std::map<int32_t, int> perIdentifier;
    // The CAN sources are the first 104 of this catalogue's 109; the ones after them are left out
    // of the count.
    for (size_t i = 0; i < 104; ++i)
        ++perIdentifier[setup->sourceAt(i)->canCode];
    EXPECT_EQ(perIdentifier.size(), 26u);
    // With 104 sources on 26 identifiers and at most four on each, each identifier must have
    // exactly four.
    for (const auto& [identifier, count] : perIdentifier)
        EXPECT_LE(count, 4) << identifier;
    // CAN104 has index 103, so the sequence gives -818, while the checksum keeps the same fixed
    // code as in the type 3 catalogue.
    EXPECT_EQ(sourceNamed(*setup, u"CAN104")->comCode, 2 * 103 - 1024);
    EXPECT_EQ(sourceNamed(*setup, u"Logger CheckSum")->comCode, -9280);
    EXPECT_EQ(setup->outputCount(), 4u);
}

TEST_F(LoggerSetupTest, BeaconLoggersGetTheirSerialInternalAndConfiguration)
{
    struct Case {
        uint16_t type;
        uint8_t can2Timing0;
        size_t internal;
        size_t serial;
    };
    // Type 25 has no internal sources and leaves the second bus's timing at 0; the other three set
    // it like the first bus's.
    const Case cases[] = {{25, 0, 0, 28}, {28, 0x45, 10, 28}, {30, 0x45, 11, 28}, {31, 0x45, 11, 28}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto setup = builtSetup(c.type);
        EXPECT_EQ(setup->loggerConfiguration().can1Timing0, 0x45);
        EXPECT_EQ(setup->loggerConfiguration().can1Timing1, 0x43);
        EXPECT_EQ(setup->loggerConfiguration().can2Timing0, c.can2Timing0);
        EXPECT_EQ(setup->internalSources.rows().size(), c.internal);
        EXPECT_EQ(setup->serialSources.rows().size(), c.serial);
        ASSERT_EQ(setup->beaconChannels.rows().size(), 1u);
    }
    auto wf90 = builtSetup(29);
    // Identifiers count from 0 although the names count from 1: "Internal 127" has number 126.
    EXPECT_EQ(wf90->sourceAt(126)->idNumber, 126);
    EXPECT_EQ(wf90->sourceAt(0)->idNumber, 0);
    EXPECT_EQ(wf90->loggerConfiguration().telemetrySize, 0);
    EXPECT_EQ(wf90->internalSources.rows().size(), 127u);
    // This type is the exception: it gets no beacon channel.
    EXPECT_TRUE(wf90->beaconChannels.rows().empty());
}

TEST_F(LoggerSetupTest, TheQl3CatalogueHasItsScalarsOutputsAndOneStatus)
{
    auto setup = builtSetup(30);
    const LogChannelInfo::Ptr vbatt = sourceNamed(*setup, u"Internal Vbatt");
    ASSERT_TRUE(vbatt);
    // The pull-up is a number of its own on each source: 12 for the battery, 4 for "Analogue 5"
    // and 0 for "Analogue 4".
    EXPECT_EQ(vbatt->pullup, 12);
    EXPECT_TRUE(vbatt->hasFlag(ChannelSettings::kPullupGroup1));
    EXPECT_EQ(sourceNamed(*setup, u"Analogue 5")->pullup, 4);
    EXPECT_EQ(sourceNamed(*setup, u"Analogue 4")->pullup, 0);
    ASSERT_EQ(setup->scalars.rows().size(), 3u);
    const auto& temperature = setup->scalars.item(0);
    EXPECT_EQ(temperature->name, u"Internal Temp");
    EXPECT_EQ(temperature->byteSelect, 0);
    EXPECT_DOUBLE_EQ(temperature->conversion.a.toDouble(), 0.0413262);
    EXPECT_DOUBLE_EQ(temperature->conversion.b.toDouble(), -20.5128205);
    // All three scalars are filed under kind 0 as well as in the common list.
    EXPECT_EQ(setup->scalarsByKind[0].rows().size(), 3u);
    const auto& battery = setup->outputs.item(0);
    EXPECT_EQ(battery->name, u"Battery");
    EXPECT_EQ(battery->effectiveUnits().toString(), u"voltage:V");
    // The output, its source and its scalar have three different names, so the links are checked
    // one by one.
    EXPECT_EQ(battery->source(), vbatt);
    EXPECT_EQ(battery->sensorInfo()->name, u"Battery 12v");
    EXPECT_EQ(battery->rate.kind, qmr::SampleRate::Off);
    EXPECT_EQ(setup->outputs.item(1)->name, u"CJT");
    // Counts by name in the internal list, so a second "Status" made by a rebuild would show.
    const auto statusCount = [&] {
        return std::count_if(setup->internalSources.rows().begin(), setup->internalSources.rows().end(),
                             [](const LogChannelInfo::Ptr& d) { return d->name == u"Status"; });
    };
    EXPECT_EQ(statusCount(), 1);
    // Rebuilding twice must neither add another "Status" nor change the number of sources in the
    // file.
    setup->rebuildLists();
    setup->rebuildLists();
    EXPECT_EQ(statusCount(), 1);
    EXPECT_EQ(setup->sourceCount(), 39u);
    EXPECT_EQ(setup->typeLimit(), 4096u);
    EXPECT_EQ(builtSetup(29)->typeLimit(), 0u);
}

TEST_F(LoggerSetupTest, ConfigurationOfANewFileAndOfTheSerialType)
{
    // These are the values of a file that no catalogue has touched, which is why they differ from
    // those of a built setup.
    const qmr::stf::File fresh;
    EXPECT_EQ(fresh.loggerConfiguration().telemetryBaud, 9600u);
    EXPECT_EQ(fresh.loggerConfiguration().telemetrySize, 11);
    EXPECT_EQ(fresh.loggerConfiguration().telemetrySize2, 11);
    EXPECT_EQ(fresh.loggerConfiguration().beaconMask, 5000);
    EXPECT_EQ(fresh.loggerConfiguration().can0Id, 0x580);
    EXPECT_EQ(fresh.loggerConfiguration().can1Id, 0x580);
    EXPECT_TRUE(fresh.loggerConfiguration().options[0]);

    auto setup = builtSetup(30);
    // Starts from the setup's own configuration and changes one field, so the serial type stays
    // the same and the sources are left alone.
    qmr::stf::LoggerConfiguration same = setup->loggerConfiguration();
    same.beaconMask = 100;
    setup->applyConfiguration(same);
    EXPECT_EQ(setup->sourceCount(), 39u);
    EXPECT_EQ(setup->loggerConfiguration().beaconMask, 100);
    qmr::stf::LoggerConfiguration wide = same;
    wide.serialType = 10;
    setup->applyConfiguration(wide);
    // The 11 internal sources stay and 100 serial ones replace the 28, which makes 111.
    EXPECT_EQ(setup->sourceCount(), 111u);
    EXPECT_EQ(setup->serialSources.rows().size(), 100u);
    // The new serial sources come after the internal ones, so the last index, 110, is "Serial
    // 100".
    EXPECT_EQ(setup->sourceAt(110)->name, u"Serial 100");
    wide.serialType = 3;
    setup->applyConfiguration(wide);
    // Going back to serial type 3 restores the 28 serial sources: 28 + 11 = 39.
    EXPECT_EQ(setup->serialSources.rows().size(), 28u);
    EXPECT_EQ(setup->sourceCount(), 39u);
}

TEST_F(LoggerSetupTest, AnEcuLoggerWithoutCalibrationFailsAndKeepsItsNewFile)
{
    auto setup = std::make_unique<LoggerSetupStu>();
    try {
        setup->build(32);
        // Reached only if build() returns normally, which would mean that the missing calibration
        // went unnoticed.
        ADD_FAILURE() << "no refusal";
    } catch (const zarn::InternalException& error) {
        EXPECT_EQ(error.message(), u"ECU calibration object required");
    }
    // The new file, its type and its rate model are set before the calibration is asked for, so
    // they remain after the exception. No sources have been added by then.
    ASSERT_TRUE(setup->file());
    EXPECT_EQ(setup->loggerType(), 32);
    EXPECT_EQ(setup->sourceCount(), 0u);
    EXPECT_NE(dynamic_cast<qmr::LogRateModelQV80*>(setup->rateModel()), nullptr);

    // A calibration whose definition is gone.
    zarn::RefCountedGuardedPtr<zarncom::Calibration> orphan(
        new zarncom::Calibration(zarn::RefCountedGuardedPtr<zarncom::Zin>()));
    // This calibration exists but holds no definition. It gets past the first check and fails the
    // second, which has its own message.
    setup->setCalibration(orphan);
    try {
        setup->build(32);
        ADD_FAILURE() << "no refusal";
    } catch (const zarn::InternalException& error) {
        EXPECT_EQ(error.message(), u"ECU definition object required");
    }
    // A log without calibration, as the log model asks for its setup.
    SetupSource log(32);
    ASSERT_TRUE(log.file.mainItem());
    auto fromLog = std::make_unique<LoggerSetupStu>();
    // Making a setup from such a log throws as well; it does not return false as it does for a
    // refused copy.
    EXPECT_THROW(qmr::LoggerSetup::createNewSetup(*fromLog, log.file), zarn::InternalException);
}

// --- a new setup from a log ---

TEST_F(LoggerSetupTest, ANewSetupCopiesTheLogsSetupOverTheCatalogue)
{
    // The log holds one source of its own, which is told apart from the 28 of its type's catalogue
    // by name and by count.
    SetupSource log(25, [](StfBuilder& stf) { stf.named(TID_SOURCE, u"Own source"); });
    ASSERT_TRUE(log.file.mainItem());
    bool copied = false;
    auto setup = qmr::loggerSetupOf(log.file, &copied);
    EXPECT_TRUE(copied);
    // Counts in the file: the copied setup has replaced the catalogue there.
    ASSERT_EQ(setup->sourceCount(), 1u);
    EXPECT_EQ(setup->sourceAt(0)->name, u"Own source");
    // The lists keep what the catalogue put in them.
    EXPECT_EQ(setup->sources.rows().size(), 28u);
    EXPECT_EQ(setup->description(), u"QL1");
}

TEST_F(LoggerSetupTest, ASourceRefusingExtractSetupLeavesTheCatalogue)
{
    SetupSource log(25, [](StfBuilder& stf) {
        stf.named(TID_SOURCE, u"Own source");
        // Everyone may view the log, but extracting the setup is granted to another group that
        // asks for a password, and this test never enters one.
        stf.aclGroup("Everyone", {}, {"view_log"});
        stf.aclGroup("Owner", qmr::buildPasswordRecord("0", "ls", "logger-setup-test-pw"), {"extract_setup"});
    });
    ASSERT_TRUE(log.file.mainItem());
    auto setup = std::make_unique<LoggerSetupStu>();
    // A refusal is a false result, not an exception, and leaves a complete catalogue to work with.
    EXPECT_FALSE(qmr::LoggerSetup::createNewSetup(*setup, log.file));
    EXPECT_EQ(setup->sourceCount(), 28u);
    EXPECT_EQ(setup->sourceAt(0)->name, u"Serial 1");
    // A clone of such a setup is made over an empty file.
    auto lockedSetup = std::make_unique<LoggerSetupStu>();
    lockedSetup->build(25);
    // Takes over the log's access list, so this setup refuses extraction in the same way.
    lockedSetup->file()->replaceAclFrom(log.file.session());
    ASSERT_TRUE(lockedSetup->accessControl()->hasAcl());
    const auto clone = lockedSetup->clone();
    // The locked setup still has its 28 sources; the clone starts with none because they may not
    // be copied.
    EXPECT_EQ(static_cast<LoggerSetupStu&>(*clone).sourceCount(), 0u);
    lockedSetup->refreshProtection();
    EXPECT_TRUE(lockedSetup->file()->isProtectedContainer());
}

// --- classification ---

TEST_F(LoggerSetupTest, SourcesAreFiledByTheirLoggersPredicates)
{
    // The order is that of the array of lists in the loop below, and None doubles as the number of
    // lists.
    enum List { Can, Analogue, Speed, Internal, Serial, None };
    struct Case {
        uint16_t type;
        bool imported;
        int32_t inputType;
        uint32_t flags;
        List expected;
    };
    const uint32_t can = ChannelSettings::kCanSource;
    // One input type means different things to different loggers: 1 is CAN for type 21, analogue
    // for 23 and serial for 25. The CAN flag outranks the input type, and in imported data the
    // sources without that flag are internal.
    const Case cases[] = {
        {21, false, 1, 0, Can},       {21, false, 2, 0, Analogue},  {21, false, 3, 0, Internal},
        {21, false, 5, 0, None},      {21, false, 4, can, Can},     {23, false, 3, 0, Can},
        {23, false, 1, 0, Analogue},  {23, false, 2, 0, Speed},     {23, false, 5, 0, Serial},
        {25, false, 0, 0, Can},       {25, false, 1, 0, Serial},    {25, false, 3, 0, Serial},
        {28, false, 3, 0, Internal},  {28, false, 7, 0, Serial},    {29, false, 0, 0, None},
        {29, false, 0, can, Can},     {29, false, 3, 0, Internal},  {30, false, 6, 0, Internal},
        {30, false, 1, 0, Serial},    {30, false, 0, 0, Can},       {30, false, 2, 0, None},
        {3, false, 6, 0, Speed},      {3, false, 9, 0, Speed},      {3, false, 4, 0, Serial},
        {3, false, 5, 0, Serial},     {3, false, 2, 0, Analogue},   {3, false, 0, 0, Can},
        {3, true, 0, 0, Internal},    {3, true, 2, 0, Internal},    {3, true, 0, can, Can},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.imported ? " imported " : " ") + std::to_string(c.inputType));
        SetupSource log(c.type, [&](StfBuilder& stf) {
            // The import mark has to be in the image before the file is opened, since the setup
            // learns of it from the log.
            if (c.imported)
                StfBuilder::set<uint8_t>(stf.main(), VID_IS_CSV_IMPORT, 1);
        });
        ASSERT_TRUE(log.file.mainItem());
        auto setup = qmr::loggerSetupOf(log.file);
        ASSERT_EQ(setup->isImportedData(), c.imported);
        LogChannelInfo::Ptr source = LogChannelInfo::create();
        source->name = u"Probe";
        // Just these two properties vary between cases, so they alone decide the list.
        source->inputType = c.inputType;
        source->flags |= c.flags;
        setup->addSource(source);
        const qmr::LogChannelInfoModel* lists[] = {&setup->canSources, &setup->analogueSources, &setup->speedSources,
                                                   &setup->internalSources, &setup->serialSources};
        // Looks through all five lists, so a source filed twice fails too. For None the source
        // must be in none of them.
        for (int list = Can; list < None; ++list)
            EXPECT_EQ(listHolds(*lists[list], source), list == c.expected) << "list " << list;
        // The list of all sources takes the source whatever its kind.
        EXPECT_TRUE(listHolds(setup->sources, source));
        // The probe's channel is left at its default, bus 0, whose list must hold it exactly when
        // it counts as CAN.
        EXPECT_EQ(listHolds(setup->buses[0]->channels, source), c.expected == Can);
    }
}

TEST_F(LoggerSetupTest, EcuAndProtocolSourcesGoToTheirOwnLists)
{
    auto setup = builtSetup(21);
    LogChannelInfo::Ptr ecu = LogChannelInfo::create();
    ecu->inputType = 252;
    // Both flags are set on purpose: input type 252 outranks them, so the source goes to the ECU
    // list and to neither the CCP nor the CAN list.
    ecu->flags |= ChannelSettings::kCcpSource | ChannelSettings::kCanSource;
    setup->addSource(ecu);
    LogChannelInfo::Ptr other = LogChannelInfo::create();
    other->inputType = 253;
    setup->addSource(other);
    LogChannelInfo::Ptr ccp = LogChannelInfo::create();
    ccp->flags |= ChannelSettings::kCcpSource;
    // Channel numbers count from 0, so this source belongs to buses[1], where a group is made for
    // it.
    ccp->canChannel = 1;
    ccp->canCode = 0x123;
    ccp->ecuCode = 0x7E0;
    ccp->ecuIdNumber = 1;
    setup->addSource(ccp);
    LogChannelInfo::Ptr xcp = LogChannelInfo::create();
    xcp->flags |= ChannelSettings::kXcpSource;
    // Channel 2 is a third bus: the source is listed as XCP but joins no group.
    xcp->canChannel = 2;
    setup->addSource(xcp);
    EXPECT_EQ(setup->sources.rows().size(), 4u);
    EXPECT_EQ(namesOf(setup->ecuSources).size(), 1u);
    EXPECT_FALSE(listHolds(setup->ccpSources, ecu));
    EXPECT_FALSE(listHolds(setup->canSources, ecu));
    EXPECT_TRUE(listHolds(setup->type253Sources, other));
    EXPECT_TRUE(listHolds(setup->ccpSources, ccp));
    ASSERT_EQ(setup->buses[1]->ccpGroups.groups.rows().size(), 1u);
    EXPECT_EQ(setup->buses[1]->ccpGroups.groups.item(0)->channels.item(0), ccp);
    // A third bus has no group list.
    EXPECT_TRUE(listHolds(setup->xcpSources, xcp));
    EXPECT_TRUE(setup->buses[0]->xcpGroups.groups.rows().empty());
    // Rebuilding files each source once, however often it runs.
    setup->rebuildLists();
    setup->rebuildLists();
    EXPECT_EQ(setup->ccpSources.rows().size(), 1u);
    EXPECT_EQ(setup->xcpSources.rows().size(), 1u);
    EXPECT_EQ(setup->ecuSources.rows().size(), 1u);
    EXPECT_EQ(setup->type253Sources.rows().size(), 1u);
    EXPECT_EQ(setup->buses[1]->ccpGroups.groups.item(0)->channels.rows().size(), 1u);
    // Removing a source takes it out of every list.
    setup->removeSource(ccp);
    // Removal has to reach the typed lists and the groups too, not just the file.
    setup->removeSource(ecu);
    EXPECT_FALSE(listHolds(setup->ccpSources, ccp));
    EXPECT_FALSE(listHolds(setup->ecuSources, ecu));
    // The group itself stays when its last channel goes.
    EXPECT_TRUE(setup->buses[1]->ccpGroups.groups.item(0)->channels.rows().empty());
    // Four sources were added and two removed, which leaves the type 253 and the XCP one.
    EXPECT_EQ(setup->sourceCount(), 2u);
}

TEST_F(LoggerSetupTest, ASecondMasterIdentifierIsRefusedBeforeAnythingIsAdded)
{
    auto setup = builtSetup(21);
    // Both sources share a CAN identifier and a bus and differ only in the master identifier,
    // which is kept in ecuCode.
    const auto ccpSource = [](uint32_t master) {
        LogChannelInfo::Ptr source = LogChannelInfo::create();
        source->flags |= ChannelSettings::kCcpSource;
        source->canCode = 0x300;
        source->ecuCode = int32_t(master);
        return source;
    };
    setup->addSource(ccpSource(0x7E1));
    const LogChannelInfo::Ptr refused = ccpSource(0x7E0);
    try {
        setup->addSource(refused);
        ADD_FAILURE() << "no refusal";
    } catch (const zarn::Exception& error) {
        EXPECT_EQ(error.message(), u"XCP: Multiple master CAN IDs not supported");
    }
    // The identifier is checked before the source is stored, so the refusal leaves the file and
    // both lists with just the first source.
    EXPECT_EQ(setup->sourceCount(), 1u);
    EXPECT_EQ(setup->sources.rows().size(), 1u);
    EXPECT_EQ(setup->ccpSources.rows().size(), 1u);
    EXPECT_FALSE(listHolds(setup->sources, refused));
}

// --- names, rates, texts ---

TEST_F(LoggerSetupTest, UniqueOutputNamesCountOnwards)
{
    auto setup = builtSetup(21);
    for (const char16_t* name : {u"Speed", u"Speed.1", u"rpm"}) {
        LogChannelInfo::Ptr output = LogChannelInfo::create();
        output->name = name;
        setup->addOutput(output);
    }
    struct Case {
        const char16_t* asked;
        const char16_t* unique;
        bool exists;
    };
    // Names are compared without regard to case, and the asked spelling is kept: "RPM" meets "rpm"
    // and becomes "RPM.1". A number already at the end is part of the name, so "speed.1" becomes
    // "speed.1.1" and not "speed.2".
    const Case cases[] = {
        {u"Speed", u"Speed.2", true}, {u"Throttle", u"Throttle", false}, {u"RPM", u"RPM.1", true},
        {u"speed.1", u"speed.1.1", true}};
    // Asking for a name does not reserve it, so the cases do not influence one another.
    for (const Case& c : cases) {
        EXPECT_EQ(setup->outputNameExists(c.asked), c.exists) << zarn::toUtf8(zarn::String(c.asked));
        EXPECT_EQ(setup->uniqueOutputName(c.asked), c.unique) << zarn::toUtf8(zarn::String(c.asked));
    }
}

TEST_F(LoggerSetupTest, DataRateCountsEachSourceAtItsFastestOutput)
{
    struct Case {
        const char* what;
        uint16_t type;
        uint8_t gain;
        std::vector<qmr::SampleRate> rates;
        double expected;
    };
    const qmr::SampleRate variable(qmr::SampleRate::Variable);
    // The rate is the samples per second of the fastest output times the bytes per sample. Periods
    // of 1/10 s and 1/100 s on one source give 100 * 2 = 200, not 220. With gain 10 a sample has
    // one byte on type 2 but still two on type 25. Variable and switched-off outputs add nothing.
    const Case cases[] = {
        {"two outputs", 2, 0, {qmr::SampleRate(qmr::Rational{1, 10}), qmr::SampleRate(qmr::Rational{1, 100})}, 200.0},
        {"one-byte samples", 2, 10, {qmr::SampleRate(qmr::Rational{1, 100})}, 100.0},
        {"wide on QL1", 25, 10, {qmr::SampleRate(qmr::Rational{1, 100})}, 200.0},
        {"variable", 2, 0, {variable, variable}, 0.0},
        {"off", 2, 0, {qmr::SampleRate(qmr::SampleRate::Off)}, 0.0},
        {"no output", 2, 0, {}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto setup = builtSetup(c.type);
        // Type 25 brings 28 sources of its own. They have to go, both for the sum and because
        // sourceAt(0) below must be the test's source.
        while (setup->sourceCount() > 0)
            setup->removeSource(setup->sourceAt(0));
        LogChannelInfo::Ptr source = LogChannelInfo::create();
        source->name = u"In";
        setup->addSource(source);
        // The gain is set on the file's source record, not on the definition.
        setup->file()->sourceAt(0)->setGain(c.gain);
        for (const qmr::SampleRate& rate : c.rates) {
            LogChannelInfo::Ptr output = LogChannelInfo::create();
            output->name = u"Out";
            // The link to the source is what lets several outputs share one stream of samples.
            output->setSourceInfo(source);
            output->rate = rate;
            setup->addOutput(output);
        }
        EXPECT_DOUBLE_EQ(setup->dataRate(), c.expected);
    }
}

TEST_F(LoggerSetupTest, DescriptionsNameTheLogsKind)
{
    struct Case {
        const char* what;
        uint16_t type;
        std::function<void(StfBuilder&)> fill;
        zarn::String expected;
    };
    // Writes the ECU's identity into the log. On its own it does not make an ECU log; the mark set
    // in the case below does.
    const auto ecuName = [](StfBuilder& stf) {
        OP5_ITEM ecu = StfBuilder::add(stf.main(), TID_ECU_NAME);
        OP5_setUtf8(ecu, VID_LONG_VARSTR, R"({"Name":"M150","Version":"1.02","DefinitionType":"zin"})");
    };
    const Case cases[] = {
        {"plain", 28, {}, u"QL2"},
        {"ECU log", 25,
         [&](StfBuilder& stf) {
             ecuName(stf);
             StfBuilder::set<uint8_t>(stf.main(), VID_IS_ECU_LOG, 1);
         },
         u"ECU: " + zarn::fromUtf8([] {
             // The expected name is made by parsing the same identity, so the test does not depend
             // on how a display name is put together.
             zarncom::EcuIdentity made;
             made.parse(R"({"Name":"M150","Version":"1.02","DefinitionType":"zin"})");
             return made.displayName();
         }())},
        {"imported", 21,
         [](StfBuilder& stf) {
             StfBuilder::set<uint8_t>(stf.main(), VID_IS_CSV_IMPORT, 1);
             // The folder is dropped and the blanks around the name are trimmed, which leaves "run
             // 7.csv". The blank inside the name stays.
             StfBuilder::text(stf.main(), VID_FILE_NAME, u"/logs/ run 7.csv ");
         },
         u"Imported Data\nrun 7.csv"},
        {"imported without name", 21, [](StfBuilder& stf) { StfBuilder::set<uint8_t>(stf.main(), VID_IS_CSV_IMPORT, 1); },
         u"Imported Data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetupSource log(c.type, c.fill);
        ASSERT_TRUE(log.file.mainItem());
        auto setup = qmr::loggerSetupOf(log.file);
        EXPECT_EQ(setup->description(), c.expected);
    }
    // This log names an ECU but has no ECU-log mark, and the display logger's own wording is used.
    SetupSource display(23, ecuName);
    auto setup = qmr::loggerSetupOf(display.file);
    ASSERT_TRUE(setup->isDisplayLogger());
    EXPECT_EQ(setup->description(), u"Display Logger\n" + zarn::fromUtf8(setup->ecuIdentity().displayName()));
}

// --- saves, copies, notifications ---

TEST_F(LoggerSetupTest, SaveAsKeepsThePathAndSaveCopyDoesNot)
{
    zarn::test::TempDir folder("logger-setup");
    auto setup = builtSetup(25);
    setup->setComment(u"Test day");
    // A successful save makes this the setup's path; the copy saved next must leave it alone.
    ASSERT_TRUE(setup->saveAs(folder.at("setup.stu")));
    EXPECT_EQ(setup->filePath(), folder.at("setup.stu"));
    ASSERT_TRUE(setup->saveCopyAs(folder.at("copy.stu")));
    EXPECT_EQ(setup->filePath(), folder.at("setup.stu"));
    qmr::stf::File reread;
    // Reading also counts as successful when open() reports false but the main item is there.
    ASSERT_TRUE(reread.open(folder.at("copy.stu")) || reread.mainItem());
    EXPECT_EQ(reread.sourceCount(), 28u);
    EXPECT_EQ(reread.comment(), u"Test day");
    EXPECT_EQ(setup->fileKind(), uint32_t(qmr::StfNoData));
    // A failed save keeps the path and says so.
    EXPECT_FALSE(setup->saveAs(folder.at("missing/setup.stu")));
    EXPECT_EQ(setup->filePath(), folder.at("setup.stu"));
}

TEST_F(LoggerSetupTest, ADisplayLoggerSetupIsSavedThroughItsBuilder)
{
    zarn::test::TempDir folder("logger-setup");
    // Type 26 is built as a display logger, so it has a builder that takes over saving.
    auto setup = builtSetup(26);
    ASSERT_TRUE(setup->displayLoggerBuilder());
    std::vector<zarn::String> messages;
    // Connected before the saves, because the builder gives its reasons through this signal while
    // save calls return just false.
    setup->displayLoggerBuilder()->message.connect([&](const zarn::String& text) { messages.push_back(text); });
    setup->setComment(u"Notes for the display");
    // The comment is passed on to the builder, whose notes hold the same text.
    EXPECT_EQ(setup->displayLoggerBuilder()->notes(), u"Notes for the display");
    EXPECT_FALSE(setup->saveAs(folder.at("display.stu")));
    EXPECT_FALSE(setup->saveCopyAs(folder.at("display-copy.stu")));
    // One message for each attempt: both ways of saving go through the builder and stop for the
    // same reason.
    EXPECT_EQ(messages, (std::vector<zarn::String>{u"No base QD10 fragment", u"No base QD10 fragment"}));
    EXPECT_EQ(setup->filePath(), u"");
    // The failed save has to leave neither a path in the setup nor a file on disk.
    EXPECT_FALSE(std::filesystem::exists(folder.file("display.stu")));
}

TEST_F(LoggerSetupTest, ACloneCarriesTheSetupButNoLists)
{
    auto setup = builtSetup(28);
    setup->setComment(u"Original");
    const auto clone = setup->clone();
    auto& copy = static_cast<LoggerSetupStu&>(*clone);
    EXPECT_EQ(copy.sourceCount(), 38u);
    EXPECT_EQ(copy.loggerType(), 28);
    EXPECT_EQ(copy.comment(), u"Original");
    // The copied sources are in the clone's file alone; its lists have no rows.
    EXPECT_TRUE(copy.sources.rows().empty());
    // The clone has a file of its own, so changing one setup does not change the other.
    EXPECT_NE(copy.file(), setup->file());
    zarn::String notes;
    copy.notesText(notes);
    EXPECT_FALSE(notes.empty());
}

TEST_F(LoggerSetupTest, TenAdditionsPostOneNotification)
{
    // Delivers whatever is still waiting, so that the count below concerns this setup alone.
    setupDispatcher().pump();
    auto setup = builtSetup(21);
    qmr::MathInfoRef info;
    // Asking for the table caches it, which lets the later comparison show that the additions made
    // it out of date.
    setup->getMathInfo(info);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->channels.back()->name, u"Calculated Distance");
    int delivered = 0;
    setup->mathInfoChanged.connect([&] { ++delivered; });
    // Taken after the build, so that work scheduled by building is not charged to the additions.
    const size_t before = setupDispatcher().scheduledCount();
    for (int i = 0; i < 10; ++i) {
        LogChannelInfo::Ptr source = LogChannelInfo::create();
        source->name = zarn::format(u"In %0").arg(i).str();
        setup->addSource(source);
    }
    // The first addition posts the notification, and the nine after it find it pending and post no
    // more.
    EXPECT_EQ(setupDispatcher().scheduledCount(), before + 1);
    // Nothing is delivered from inside addSource(); listeners hear of it when the dispatcher runs.
    EXPECT_EQ(delivered, 0);
    setupDispatcher().pump();
    EXPECT_EQ(delivered, 1);
    qmr::MathInfoRef fresh;
    setup->getMathInfo(fresh);
    // A different object shows that the cached table was thrown away and built anew.
    EXPECT_NE(fresh.get(), info.get());
    EXPECT_EQ(fresh->channels.back()->name, u"Calculated Distance");
    EXPECT_EQ(fresh->channels.back()->effectiveUnits().toString(), u"distance:m");
    EXPECT_EQ(fresh->channels.back()->interpolate.current, 1);
    EXPECT_TRUE(fresh->channels.back()->sensorInfo());
    // The Calculated Distance definition is made once.
    EXPECT_EQ(fresh->channels.back(), info->channels.back());
    // A setup gone before the delivery is not called.
    LogChannelInfo::Ptr late = LogChannelInfo::create();
    setup->addSource(late);
    // The setup goes while a notification is still queued, so the pump below has to drop it
    // without calling the listener.
    setup.reset();
    setupDispatcher().pump();
    EXPECT_EQ(delivered, 1);
}

TEST_F(LoggerSetupTest, TheFilesOwnChangeReachesTheSetupsListeners)
{
    auto setup = builtSetup(25);
    int delivered = 0;
    setup->mathInfoChanged.connect([&] { ++delivered; });
    qmr::MathInfoRef info;
    setup->getMathInfo(info);
    // Unlike a change posted by addSource(), the file's signal is passed on at once, without a
    // pump.
    setup->file()->mathInfoChanged.emit();
    EXPECT_EQ(delivered, 1);
    // The cached table is made again.
    qmr::MathInfoRef fresh;
    setup->getMathInfo(fresh);
    // The file's signal also drops the cached table, so the next request makes a new one.
    EXPECT_NE(fresh.get(), info.get());
    // A new build connects its new file.
    setup->build(28);
    setup->file()->mathInfoChanged.emit();
    EXPECT_EQ(delivered, 2);
}

TEST_F(LoggerSetupTest, ASelectionInAnyListIsAnnounced)
{
    auto setup = builtSetup(30);
    int announced = 0;
    setup->selectionChanged.connect([&] { ++announced; });
    // One list of each sort is tried: a source list, the groups of the second bus and a list of
    // scalars by kind. Each reset must be passed on exactly once, so three resets give 3.
    setup->serialSources.notifySelectionReset();
    setup->buses[1]->xcpGroups.groups.notifySelectionReset();
    setup->scalarsByKind[6].notifySelectionReset();
    EXPECT_EQ(announced, 3);
}

} // namespace
