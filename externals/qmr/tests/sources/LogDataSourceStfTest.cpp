// The stf kind of data source: its channels read from the file's outputs,
// times by rate, notes and comment, saving and its refusals, maths channels.

#include "LogFileTestSupport.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "qmr/channels/ChannelCursor.h"
#include "qmr/logger/LoggerSetup.h"
#include "qmr/sources/LogDataSourceStf.h"

namespace {

using qmr::LogDataSourceStf;
using qmr::testing::StfBuilder;

class LogDataSourceStfTest : public qmr::testing::LogFileTestBase {
protected:
    zarn::RCPtr<LogDataSourceStf> opened(const zarn::String& path)
    {
        zarn::RCPtr<LogDataSourceStf> source(new LogDataSourceStf(nullptr));
        zarn::String error;
        EXPECT_TRUE(source->open(path, &error)) << zarn::toUtf8(error);
        return source;
    }
};

TEST_F(LogDataSourceStfTest, ChannelsAreTheOutputsReadingTheirStoredSamples)
{
    const zarn::String path = stfLog("run.stf", {"RPM", "Speed", "Gear"}, 200);
    auto source = opened(path);
    qmr::LogDataInfo info;
    source->readInfo(info);
    EXPECT_EQ(info.channelCount, 3u);
    EXPECT_EQ(info.duration, 200 * 1000000LL);
    EXPECT_EQ(info.flag, 1);
    for (size_t c = 0; c < 3; ++c) {
        const char16_t* names[] = {u"RPM", u"Speed", u"Gear"};
        qmr::LogChannel::Ptr channel = source->findChannelByName(names[c]);
        ASSERT_TRUE(channel) << c;
        qmr::ChannelCursor cursor(channel);
        ASSERT_EQ(cursor.count(), 200u);
        cursor.seek(150);
        EXPECT_EQ(cursor.currentValue().toDouble(), double(qmr::testing::logTestSample(c, 150)));
        int64_t duration = 0;
        source->duration(duration, *channel);
        EXPECT_EQ(duration, 200 * 1000000LL);
    }
    // By time at 1 ms from 0.
    uint64_t index = 0;
    EXPECT_TRUE(source->indexAtTime(0, 2500000, index));
    EXPECT_EQ(index, 2u);
    EXPECT_FALSE(source->indexAtTime(0, -1, index));
    int64_t time = 0;
    source->timeAt(time, 0, 3);
    EXPECT_EQ(time, 3000000);
    double low = 0;
    double high = 0;
    EXPECT_FALSE(source->storedLimits(*source->findChannelByName(u"RPM"), low, high));
    source->close();
    EXPECT_FALSE(source->indexAtTime(0, 2500000, index));
    EXPECT_EQ(source->readSamples(0, *std::make_unique<qmr::RawSampleBlock>(), index), 0u);
}

TEST_F(LogDataSourceStfTest, AConstantRateGivesNoIndexInsteadOfDividingByItsPeriod)
{
    StfBuilder builder(EQUIP_QL1, 100);
    OP5_ITEM source = builder.named(TID_SOURCE, u"Fixed in");
    StfBuilder::set<uint8_t>(source, VID_DATA_TYPE, 3);
    OP5_ITEM entry = builder.recordEntry(u"Fixed in", 0, 0);
    StfBuilder::set<int32_t>(entry, VID_RATE_MICROSEC, int32_t(qmr::SampleRate::Constant));
    builder.data(u"Fixed in", std::vector<uint8_t>(16, 1));
    StfBuilder::refer(builder.named(TID_OUTPUT, u"Fixed"), 1, source);
    builder.saveTo(pathOf("constant.stf"));
    auto opened = this->opened(pathOf("constant.stf"));
    uint64_t index = 7;
    EXPECT_FALSE(opened->indexAtTime(0, 5000000, index));
    int64_t time = 1;
    opened->timeAt(time, 0, 2);
    EXPECT_EQ(time, 0);
}

TEST_F(LogDataSourceStfTest, CommentNotesAndLoggerValuesAreKeptAndSaved)
{
    const zarn::String path = stfLog("notes.stf", {"RPM"});
    {
        auto source = opened(path);
        source->setComment(u"Dry track, new tyres");
        source->setLoggerVersion(u"1.2.3");
        source->setLoggerSerial(u"4711");
        zarn::String comment;
        source->getComment(comment);
        EXPECT_EQ(comment, u"Dry track, new tyres");
        zarn::String notes;
        source->getNotesText(notes);
        EXPECT_NE(notes.find(u"1.2.3"), zarn::String::npos);
        EXPECT_NE(notes.find(u"4711"), zarn::String::npos);
        zarn::String error;
        ASSERT_TRUE(source->save(&error, u"")) << zarn::toUtf8(error);
    }
    auto again = opened(path);
    zarn::String comment;
    again->getComment(comment);
    EXPECT_EQ(comment, u"Dry track, new tyres");
    zarn::String notes;
    again->getNotesText(notes);
    EXPECT_NE(notes.find(u"4711"), zarn::String::npos);
    // Notes replaced from text.
    again->setNotesText(notes);
    zarn::String back;
    again->getNotesText(back);
    EXPECT_EQ(back, notes);
}

std::string logStfFileBytes(const zarn::String& path)
{
    std::ifstream in(zarn::toUtf8(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(LogDataSourceStfTest, SavesThatCannotBeDoneSayWhyAndLeaveTheOldFileAlone)
{
    const zarn::String path = stfLog("kept.stf", {"RPM"});
    const std::string before = logStfFileBytes(path);
    auto source = opened(path);
    source->setComment(u"changed");

    struct SaveCase {
        const char* name;
        zarn::String target;
        std::string expected;
    };
    const zarn::String readOnly = stfLog("readonly.stf", {"RPM"});
    ::chmod(zarn::toUtf8(readOnly).c_str(), 0444);
    const std::string readOnlyBefore = logStfFileBytes(readOnly);
    const zarn::String missingFolder = pathOf("missing/run.stf");
    const std::vector<SaveCase> cases = {
        {"read only", readOnly, "'" + zarn::toUtf8(readOnly) + "' is read only."},
        {"a folder that is not there", missingFolder, "Failed to save '" + zarn::toUtf8(missingFolder) + "'"},
        {"onto a folder", zarn::String(folder_.u16string()), "Failed to save '" + zarn::toUtf8(zarn::String(folder_.u16string())) + "'"},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        zarn::String error;
        EXPECT_FALSE(source->save(&error, c.target));
        EXPECT_EQ(zarn::toUtf8(error), c.expected);
        EXPECT_FALSE(source->save(nullptr, c.target));
    }
    EXPECT_EQ(logStfFileBytes(readOnly), readOnlyBefore);
    EXPECT_FALSE(std::filesystem::exists(zarn::toUtf8(missingFolder)));
    EXPECT_EQ(logStfFileBytes(path), before);
    EXPECT_EQ(source->path(), path);

    // The copy's own refusals.
    zarn::String error;
    EXPECT_FALSE(source->saveTo(missingFolder, &error));
    EXPECT_EQ(zarn::toUtf8(error), "Failed to save to file.");
    source->close();
    EXPECT_FALSE(source->saveTo(pathOf("copy.stf"), &error));
    EXPECT_EQ(zarn::toUtf8(error), "Log file is not open.");
    EXPECT_EQ(logStfFileBytes(path), before);
    ::chmod(zarn::toUtf8(readOnly).c_str(), 0644);
}

TEST_F(LogDataSourceStfTest, ASourceWithoutAPathHasNothingToSaveTo)
{
    zarn::RCPtr<LogDataSourceStf> source(new LogDataSourceStf(nullptr));
    zarn::String error;
    EXPECT_FALSE(source->save(&error, u""));
    EXPECT_EQ(zarn::toUtf8(error), "Invalid filename");
    EXPECT_FALSE(source->save(nullptr, u""));
    zarn::String extension;
    source->fileExtension(extension);
    EXPECT_EQ(extension, u".stf");
}

TEST_F(LogDataSourceStfTest, TheLoggerSetupIsMadeForTheFilesLoggerType)
{
    auto source = opened(stfLog("setup.stf", {"RPM"}));
    std::unique_ptr<qmr::LoggerSetup> setup;
    source->loggerSetup(setup);
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->loggerType(), EQUIP_QL1);
}

TEST_F(LogDataSourceStfTest, TheExtensionKeepsItsCase)
{
    auto source = opened(stfLog("run1.STF", {"RPM"}));
    zarn::String extension;
    source->fileExtension(extension);
    EXPECT_EQ(extension, u".STF");
}

TEST_F(LogDataSourceStfTest, AMathsChannelIsCopiedIntoTheFileAndOpensAgainAsAChannel)
{
    const zarn::String path = stfLog("maths.stf", {"RPM"});
    qmr::LogChannelInfo::Ptr twice = qmr::LogChannelInfo::create();
    twice->name = u"Twice";
    twice->makeMathDefaults();
    twice->script = u"2 * RPM";
    {
        auto source = opened(path);
        source->addMathChannel(twice);
        // A copy: the caller's definition stays its own.
        twice->script = u"3 * RPM";
        zarn::String error;
        ASSERT_TRUE(source->save(&error, u"")) << zarn::toUtf8(error);
    }
    auto again = opened(path);
    qmr::LogDataInfo info;
    again->readInfo(info);
    EXPECT_EQ(info.mathsCount, 1u);
    qmr::LogChannel::Ptr channel = again->findChannelByName(u"Twice");
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->getInfo()->script, u"2 * RPM");
}

TEST_F(LogDataSourceStfTest, ChannelDataMovesIntoMemoryWithinTheBudgetAndBack)
{
    const zarn::String path = stfLog("budget.stf", {"RPM", "Speed"}, 1000);
    const uint64_t before = LogDataSourceStf::memoryInUse();
    auto source = opened(path);
    source->setPassive(false);
    source->updateActivation();
    EXPECT_EQ(LogDataSourceStf::memoryInUse(), before + 2 * 4000u);
    qmr::ChannelCursor cursor(source->findChannelByName(u"Speed"));
    cursor.seek(999);
    EXPECT_EQ(cursor.currentValue().toDouble(), double(qmr::testing::logTestSample(1, 999)));
    source->setPassive(true);
    source->updateActivation();
    EXPECT_EQ(LogDataSourceStf::memoryInUse(), before);
    cursor.seek(998);
    EXPECT_EQ(cursor.currentValue().toDouble(), double(qmr::testing::logTestSample(1, 998)));
}

} // namespace
