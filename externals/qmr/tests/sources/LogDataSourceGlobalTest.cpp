// The global maths layer's source: every answer of its kind.

#include <gtest/gtest.h>

#include "qmr/channels/RawSampleBlock.h"
#include "qmr/logger/LoggerSetup.h"
#include "qmr/sources/LogDataSourceGlobal.h"
#include "qmr/sources/LogFile.h"
#include "qmr/stf/File.h"

namespace {

using qmr::LogDataSourceGlobal;

// Outputs are given a non-neutral value before most calls, so a call that writes nothing is
// caught. All steps share one source, opened at the start and closed at the end.
TEST(LogDataSourceGlobalTest, EveryOperationAnswersItsNeutralValue)
{
    zarn::RCPtr<LogDataSourceGlobal> source(new LogDataSourceGlobal(nullptr));
    EXPECT_TRUE(source->isGlobal());
    // A successful open has to clear the old message, not just leave it.
    zarn::String error = u"left over";
    ASSERT_TRUE(source->open(qmr::kGlobalLayerPath, &error));
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(source->path(), zarn::String(qmr::kGlobalLayerPath));

    EXPECT_FALSE(source->isStreamed());
    zarn::String text = u"x";
    // The setters must drop what they are given: the comment and notes read back empty, and the x
    // already in text is cleared.
    source->setComment(u"comment");
    source->setNotesText(u"<notes/>");
    source->setLoggerVersion(u"1");
    source->setLoggerSerial(u"2");
    source->getComment(text);
    EXPECT_TRUE(text.empty());
    text = u"x";
    source->getNotesText(text);
    EXPECT_TRUE(text.empty());

    // Without a place for the message, save still has to report failure and must not write through
    // the null pointer.
    EXPECT_FALSE(source->save(nullptr, u"somewhere.stf"));
    EXPECT_FALSE(source->save(&error, u"somewhere.stf"));
    EXPECT_EQ(zarn::toUtf8(error), "Cannot save global maths data source");
    error.clear();
    EXPECT_FALSE(source->saveTo(u"somewhere.stf", &error));
    EXPECT_EQ(zarn::toUtf8(error), "Cannot save global maths data source");

    qmr::RawSampleBlock block;
    // Nothing is read, yet next must be set to 0. The failed index lookup below writes 0 as well,
    // unlike the fixed-rate channel, which leaves its output alone.
    uint64_t next = 9;
    EXPECT_EQ(source->readSamples(3, block, next), 0u);
    EXPECT_EQ(next, 0u);
    uint64_t index = 9;
    EXPECT_FALSE(source->indexAtTime(3, 1000, index));
    EXPECT_EQ(index, 0u);
    int64_t time = 9;
    source->timeAt(time, 3, 4);
    EXPECT_EQ(time, 0);

    // storedLimits and duration take a channel by reference, so a real one is needed; the base's
    // internal channels provide it even in this source without data.
    qmr::LogChannel::Ptr any = source->snapshot()->internalChannels().front();
    double low = 1;
    double high = 2;
    EXPECT_FALSE(source->storedLimits(*any, low, high));
    time = 9;
    source->duration(time, *any);
    EXPECT_EQ(time, 0);

    qmr::stf::File other;
    EXPECT_FALSE(source->copySetupTo(other));
    std::unique_ptr<qmr::LoggerSetup> setup;
    source->loggerSetup(setup);
    EXPECT_FALSE(setup);
    std::atomic<uint8_t> keepGoing{1};
    EXPECT_FALSE(source->exportChannels({}, {}, keepGoing));
    text = u"x";
    source->fileExtension(text);
    EXPECT_TRUE(text.empty());

    qmr::LogDataInfo info;
    // Set to 7 so that the 255 expected below can only come from readInfo overwriting it.
    info.lapBeaconCode = 7;
    source->readInfo(info);
    EXPECT_EQ(info.channelCount, 0u);
    EXPECT_EQ(info.mathsCount, 0u);
    EXPECT_EQ(info.duration, 0);
    EXPECT_EQ(info.lapBeaconCode, 255);
    EXPECT_EQ(info.flag, 1);

    // A definition handed over is dropped.
    qmr::LogChannelInfo::Ptr definition = qmr::LogChannelInfo::create();
    definition->name = u"Dropped";
    source->addMathChannel(definition);
    // Read again after the definition was handed over: the maths count must still be 0.
    source->readInfo(info);
    EXPECT_EQ(info.mathsCount, 0u);
    EXPECT_FALSE(source->findChannelByName(u"Dropped"));

    // The base's answers.
    EXPECT_FALSE(source->isEcuLog());
    EXPECT_FALSE(source->hasEcuDefinition());
    EXPECT_EQ(source->accessControl(), nullptr);
    ASSERT_TRUE(source->markerInfo());
    EXPECT_TRUE(source->markerInfo()->markers.empty());
    ASSERT_TRUE(source->lapInfo());

    // Only the base's own channels.
    EXPECT_EQ(source->snapshot()->dataChannels().size(), 0u);
    EXPECT_EQ(source->snapshot()->internalChannels().size(), 3u);

    // The source is still open from the first step, so a second open is refused with a message.
    // This has to run before close().
    EXPECT_FALSE(source->open(qmr::kGlobalLayerPath, &error));
    EXPECT_EQ(zarn::toUtf8(error), "File is already open.");
    source->close();
}

} // namespace
