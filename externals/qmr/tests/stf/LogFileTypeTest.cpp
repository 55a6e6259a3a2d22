/*
 * Checks how the type of a log file is told from its leading bytes, its name and, for stores, the
 * items inside. The LogFileTypeTest cases write small files into a temporary folder and pass their
 * paths to logFileType or sniffLogFileType. The SessionLogFileTypeTest cases skip the disk and
 * build sessions item by item for sessionLogFileType, where equipment kind, data item, vendor and
 * application identifier decide. Broken content gives Unrecognised, whereas a file that is missing
 * or too short raises an exception naming its path.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "opalite/Session.h"
#include "opalite5/Identifiers.h"
#include "qmr/stf/LogFileType.h"
#include "qmr/testing/StfBuilder.h"
#include "zarn/base/Exception.h"
#include "zarn/io/Stream.h"

namespace {

namespace fs = std::filesystem;
using qmr::testing::StfBuilder;

class LogFileTypeTest : public ::testing::Test {
protected:
    // Process id and test name together keep tests that run in parallel processes out of each
    // other's folder, which the destructor deletes with all its files.
    LogFileTypeTest()
        : folder_(fs::temp_directory_path() / ("log-file-type-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        fs::create_directories(folder_);
    }
    ~LogFileTypeTest() override { fs::remove_all(folder_); }

    // A file of size bytes (zeros) with the text at the offset.
    zarn::String written(const std::string& name, size_t size, const std::string& text, size_t offset = 0)
    {
        std::string bytes(size, '\0');
        // The text replaces as many bytes as it has, so the size stays as asked while offset plus
        // length fits: 18 characters at 36 end at 54 of 64. A longer text would make the file
        // grow.
        bytes.replace(offset, text.size(), text);
        const fs::path path = folder_ / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a caller opens the path.
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return zarn::String(path.u16string());
    }

    fs::path folder_;
};

TEST_F(LogFileTypeTest, SignaturesAndNamesGiveTheirCodes)
{
    struct Case {
        const char* name;
        const char* text;
        size_t offset;
        qmr::LogFileType expected;
    };
    // The compound text counts at offset 36 but not at 35, and the file name then picks among the
    // three compound types. A file that merely starts with OPALITE is no readable store and stays
    // Unrecognised.
    const Case cases[] = {
        {"a.log", "EL-L", 0, qmr::ITLog},
        {"b.log", "L-LE", 0, qmr::ITLog},
        {"c.log", "LE-L", 0, qmr::Unrecognised},
        {"run.OVKVLOG", "ZARN COMPOUND FILE", 36, qmr::CompoundOvk},
        {"run.dorvelpclog", "ZARN COMPOUND FILE", 36, qmr::CompoundDorvel},
        {"run.bin", "ZARN COMPOUND FILE", 36, qmr::CompoundFile},
        {"run2.bin", "ZARN COMPOUND FILE", 35, qmr::Unrecognised},
        {"broken.stf", "OPALITE", 0, qmr::Unrecognised},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qmr::logFileType(written(c.name, 64, c.text, c.offset)), c.expected) << c.name;
}

TEST_F(LogFileTypeTest, ABrokenStoreWithTheCompoundTextStaysUnrecognised)
{
    std::string bytes = "OPALITE";
    // Padding to 36 puts the compound text just where the table above accepts it, so the file
    // carries both signs. The store text in front has to win, without falling back to the compound
    // type.
    bytes.resize(36, 'x');
    bytes += "ZARN COMPOUND FILE";
    bytes.resize(80, 'y');
    EXPECT_EQ(qmr::sniffLogFileType(written("both.bin", 80, bytes)), qmr::Unrecognised);
}

TEST_F(LogFileTypeTest, AShortFileGivesTheStreamsReadErrorNamingTheFile)
{
    // A valid signature is not enough: 40 bytes are too few for the reader, while the 64-byte
    // files above suffice.
    const zarn::String path = written("short.log", 40, "EL-L");
    try {
        qmr::sniffLogFileType(path);
        // FAIL leaves the test at once; without it, a call that throws nothing would pass
        // unnoticed.
        FAIL() << "no error";
    } catch (const zarn::EReadError& error) {
        EXPECT_NE(error.message().find(u"Failed to read from stream: End of stream"), zarn::String::npos);
        EXPECT_NE(error.message().find(path), zarn::String::npos);
    }
}

TEST_F(LogFileTypeTest, AMissingFileGivesTheOpenErrorNamingTheFile)
{
    const zarn::String path = zarn::String((folder_ / "none.log").u16string());
    try {
        qmr::sniffLogFileType(path);
        FAIL() << "no error";
    } catch (const zarn::Exception& error) {
        EXPECT_NE(error.message().find(path), zarn::String::npos);
    }
}

TEST_F(LogFileTypeTest, StoreFilesAreToldByTheirEquipmentItem)
{
    // Both stores use the same equipment kind. The one given a channel reads as StfLog, the one
    // without as StfNoData.
    StfBuilder withData(EQUIP_QL1);
    withData.data(u"Speed", {1, 2, 3, 4});
    const zarn::String dataPath = zarn::String((folder_ / "data.stf").u16string());
    withData.saveTo(dataPath);
    EXPECT_EQ(qmr::sniffLogFileType(dataPath), qmr::StfLog);

    StfBuilder setupOnly(EQUIP_QL1);
    const zarn::String setupPath = zarn::String((folder_ / "setup.stu").u16string());
    setupOnly.saveTo(setupPath);
    EXPECT_EQ(qmr::sniffLogFileType(setupPath), qmr::StfNoData);
}

TEST(SessionLogFileTypeTest, TheEquipmentKindFollowsTheTypeList)
{
    struct Case {
        std::vector<uint16_t> tids;
        qmr::LogFileType expected;
    };
    // Kinds 5 and 12 are accepted in either order, but a 33 between them makes the whole session
    // Unrecognised, as does having no items.
    const Case cases[] = {
        {{5, 12}, qmr::StfNoData}, {{12, 5}, qmr::StfNoData}, {{9}, qmr::Unrecognised},
        {{5, 33, 12}, qmr::Unrecognised}, {{34, 100}, qmr::Unrecognised}, {{}, qmr::Unrecognised},
    };
    for (const Case& c : cases) {
        // A new session for each case keeps the items of earlier cases from counting.
        Opalite5::LegacySession session;
        session.create();
        for (uint16_t tid : c.tids)
            StfBuilder::add(session.root(), tid);
        EXPECT_EQ(qmr::sessionLogFileType(session), c.expected) << c.tids.size();
    }
    // The last kind in store order decides: [12, 5] reads the item of 5.
    Opalite5::LegacySession session;
    session.create();
    StfBuilder::add(session.root(), 12);
    OP5_ITEM five = StfBuilder::add(session.root(), 5);
    // Only the item of 5 gets data; if the item of 12 were read, the result would be StfNoData.
    StfBuilder::add(five, TID_DATA);
    EXPECT_EQ(qmr::sessionLogFileType(session), qmr::StfLog);
}

TEST(SessionLogFileTypeTest, VendorAndApplicationIdentifierMarkPartnerFiles)
{
    struct Case {
        const char* vendor;
        std::string appId;
        bool data;
        qmr::LogFileType expected;
    };
    const std::string partner = qmr::partnerApplicationId();
    std::string otherCase = partner;
    // The lower-case copy must differ from the identifier, so this case needs at least one capital
    // letter in it. The cast is needed because tolower is undefined for negative char values.
    for (char& c : otherCase)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    // The vendor matches in any case but only as a whole, so "ovk1" fails. The identifier must
    // match exactly: another case or a cut to 31 characters fails. The data flag separately
    // chooses between the log and no-data types.
    const Case cases[] = {
        {"ZARN", {}, true, qmr::StfLog},
        {"zarn", {}, false, qmr::StfNoData},
        {"OVK", {}, true, qmr::StfLogOvk},
        {"Ovk", {}, false, qmr::StfNoDataOvk},
        {"ovk1", {}, true, qmr::StfLog},
        {nullptr, partner, true, qmr::StfLogOvk},
        {nullptr, otherCase, true, qmr::StfLog},
        {nullptr, partner.substr(0, 31), false, qmr::StfNoData},
    };
    for (const Case& c : cases) {
        StfBuilder builder(EQUIP_QL2);
        if (c.vendor)
            OP5_setUtf8(builder.main(), VID_VENDOR, c.vendor);
        if (!c.appId.empty())
            OP5_setUtf8(StfBuilder::add(builder.root(), TID_APP_ACCESS), VID_UUID_STR, c.appId.c_str());
        if (c.data)
            StfBuilder::add(builder.main(), TID_DATA);
        EXPECT_EQ(qmr::sessionLogFileType(builder.session()), c.expected) << (c.vendor ? c.vendor : c.appId);
    }
}

} // namespace
