#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "opalite/ValueAccessors.h"
#include "opalite5/Identifiers.h"
#include "qmr/stf/TimeSource.h"
#include "qmr/stf/File.h"
#include "qmr/stf/StfValues.h"
#include "qmr/testing/StfBuilder.h"

namespace {

namespace fs = std::filesystem;
using qmr::stf::ExportRequest;
using qmr::stf::File;
using qmr::testing::StfBuilder;

constexpr uint32_t kRunMs = 10000;

// Three u32 sources, each read by an output: "fast" and "spare" at 10 ms,
// "slow" at 100 ms; sample i holds i. Lap marks at 1 s and 2.5 s.
class StfExportTest : public ::testing::Test {
protected:
    StfExportTest()
        : folder_(fs::temp_directory_path() / ("stf-export-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        fs::create_directories(folder_);
        StfBuilder builder(EQUIP_QL1, kRunMs);
        addChannel(builder, u"fast", u"Fast", 3, 1000);
        addChannel(builder, u"slow", u"Slow", 6, 100);
        addChannel(builder, u"spare", u"Spare", 3, 1000);
        addVariableChannel(builder);
        for (uint32_t at : {1000u, 2500u})
            StfBuilder::set<uint32_t>(StfBuilder::add(builder.main(), TID_LAPMARK), VID_RUNTIME, at);
        source_ = path("source.stf");
        builder.saveTo(source_);
        loaded_ = file_.open(source_);
    }
    ~StfExportTest() override { fs::remove_all(folder_); }

    static void addChannel(StfBuilder& builder, const zarn::String& name, const zarn::String& output, uint8_t rate,
                           uint32_t count)
    {
        OP5_ITEM source = builder.named(TID_SOURCE, name);
        StfBuilder::set<uint8_t>(source, VID_DATA_TYPE, 3);
        builder.recordEntry(name, 0, rate);
        std::vector<uint8_t> bytes(count * 4);
        for (uint32_t i = 0; i < count; ++i)
            std::memcpy(bytes.data() + i * 4, &i, 4);
        builder.data(name, bytes);
        StfBuilder::refer(builder.named(TID_OUTPUT, output), 1, source);
    }

    // "var": 20 samples (i) at 0, 0.5, ... 9.5 s, stamped by the time index "Time".
    static void addVariableChannel(StfBuilder& builder)
    {
        OP5_ITEM index = builder.named(TID_ZERO_SOURCE, u"Time");
        StfBuilder::set<uint8_t>(index, VID_BYTE_LENGTH, 2);
        OP5_ITEM base = StfBuilder::add(index, TID_TIME_BASE);
        StfBuilder::set<int64_t>(base, VID_MULTIPLIER_64, 1);
        StfBuilder::set<int64_t>(base, VID_DIVISOR_64, 1000);
        std::vector<uint8_t> times(40), values(80);
        for (uint32_t i = 0; i < 20; ++i) {
            const uint16_t at = uint16_t(i * 500);
            std::memcpy(times.data() + i * 2, &at, 2);
            std::memcpy(values.data() + i * 4, &i, 4);
        }
        OP5_ITEM timeData = StfBuilder::add(index, TID_DATA);
        Opalite5::insertData(timeData, uint32_t(times.size()), times.data());
        OP5_ITEM source = builder.named(TID_SOURCE, u"var");
        StfBuilder::set<uint8_t>(source, VID_DATA_TYPE, 3);
        if (!OP5_createReference(source, 96, VID_NAME, index))
            throw std::runtime_error("no time index reference");
        builder.data(u"var", values);
        StfBuilder::refer(builder.named(TID_OUTPUT, u"Var"), 1, source);
    }

    zarn::String path(const char* name) const { return zarn::String((folder_ / name).u16string()); }

    static std::vector<uint32_t> samples(const File& file, const zarn::String& name)
    {
        for (size_t i = 0; i < file.sourceCount(); ++i) {
            const auto& source = file.sourceAt(i);
            if (source->definition()->name != name)
                continue;
            std::vector<uint32_t> values(source->dataSize() / 4);
            source->readBytes(nullptr, 0, reinterpret_cast<uint8_t*>(values.data()), values.size() * 4,
                              file.session());
            return values;
        }
        return {};
    }

    // Samples stored in the named data item, whatever the run time lets a reader see.
    static uint32_t storedSamples(const File& file, const zarn::String& name)
    {
        for (uint32_t i = 0; i < OP5_getItemCount(file.mainItem(), TID_DATA); ++i) {
            OP5_ITEM data = OP5_getItem(file.mainItem(), TID_DATA, int32_t(i));
            uint32_t size = 0;
            if (qmr::stf::readText(data, VID_NAME) == name && qmr::stf::readFixed(data, VID_DATA_SIZE, size))
                return size / 4;
        }
        return 0;
    }

    ExportRequest request(int64_t startMs, int64_t endMs, const char* name) const
    {
        ExportRequest r;
        r.channels = {u"Fast", u"Slow"};
        r.start = startMs * 1000000;
        r.end = endMs * 1000000;
        r.path = path(name);
        r.comment = u"cut";
        return r;
    }

    fs::path folder_;
    zarn::String source_;
    File file_;
    bool loaded_ = false;
};

TEST_F(StfExportTest, ARangeKeepsItsSamplesAndMovesLapMarks)
{
    ASSERT_TRUE(loaded_) << zarn::toUtf8(file_.errorText());
    std::vector<double> reported;
    auto progress = [](void* user, double fraction) { static_cast<std::vector<double>*>(user)->push_back(fraction); };
    ASSERT_TRUE(file_.exportRange(request(2000, 5000, "range.stf"), progress, &reported)) << zarn::toUtf8(file_.errorText());
    File exported;
    ASSERT_TRUE(exported.open(path("range.stf"))) << zarn::toUtf8(exported.errorText());
    EXPECT_EQ(exported.runTime(), 3000u);
    EXPECT_EQ(exported.comment(), u"cut");
    EXPECT_EQ(exported.outputCount(), 2u);
    EXPECT_EQ(exported.sourceCount(), 2u); // "spare", "var" and its time index went with their outputs
    // 200 to 500 are stored; a reader sees those within the run time, 200 to 499.
    EXPECT_EQ(storedSamples(exported, u"fast"), 301u);
    const std::vector<uint32_t> fast = samples(exported, u"fast");
    ASSERT_EQ(fast.size(), 300u);
    EXPECT_EQ(fast.front(), 200u);
    EXPECT_EQ(fast.back(), 499u);
    EXPECT_EQ(storedSamples(exported, u"slow"), 31u);
    const std::vector<uint32_t> slow = samples(exported, u"slow");
    ASSERT_EQ(slow.size(), 30u);
    EXPECT_EQ(slow.front(), 20u);
    ASSERT_EQ(exported.lapMarks().size(), 1u);
    EXPECT_EQ(exported.lapMarks()[0].runTime, 500u);
    ASSERT_FALSE(reported.empty());
    EXPECT_DOUBLE_EQ(reported.front(), 0.1);
    EXPECT_DOUBLE_EQ(reported.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
}

// The end used to move by its remainder instead of aligning down.
TEST_F(StfExportTest, BothEndsAlignDownToTheShortestPeriod)
{
    ASSERT_TRUE(loaded_);
    ASSERT_TRUE(file_.exportRange(request(2005, 5007, "aligned.stf")));
    File exported;
    ASSERT_TRUE(exported.open(path("aligned.stf")));
    EXPECT_EQ(exported.runTime(), 3000u);
    EXPECT_EQ(storedSamples(exported, u"fast"), 301u);
    const std::vector<uint32_t> fast = samples(exported, u"fast");
    ASSERT_FALSE(fast.empty());
    EXPECT_EQ(fast.front(), 200u);
}

// Lap marks used to keep their times when the window started at 0.
TEST_F(StfExportTest, LapMarksAreCutAtTheEndWhenTheWindowStartsAtZero)
{
    ASSERT_TRUE(loaded_);
    ASSERT_TRUE(file_.exportRange(request(0, 2000, "head.stf")));
    File exported;
    ASSERT_TRUE(exported.open(path("head.stf")));
    EXPECT_EQ(exported.runTime(), 2000u);
    ASSERT_EQ(exported.lapMarks().size(), 1u);
    EXPECT_EQ(exported.lapMarks()[0].runTime, 1000u);
    EXPECT_EQ(storedSamples(exported, u"fast"), 201u);
}

TEST_F(StfExportTest, TheWholeRunKeepsEverySample)
{
    ASSERT_TRUE(loaded_);
    ExportRequest all = request(0, kRunMs, "all.stf");
    all.channels = {u"Fast", u"Slow", u"Spare"};
    ASSERT_TRUE(file_.exportRange(all));
    File exported;
    ASSERT_TRUE(exported.open(path("all.stf")));
    EXPECT_EQ(exported.runTime(), kRunMs);
    for (const char16_t* name : {u"fast", u"slow", u"spare"})
        EXPECT_EQ(samples(exported, name), samples(file_, name)) << zarn::toUtf8(zarn::String(name));
    EXPECT_EQ(exported.lapMarks().size(), 2u);
}

// Variable-rate sources used to keep every sample.
TEST_F(StfExportTest, VariableRateSamplesAreCutByTheirTimes)
{
    ASSERT_TRUE(loaded_);
    ExportRequest r = request(2000, 5000, "variable.stf");
    r.channels = {u"Var"};
    ASSERT_TRUE(file_.exportRange(r)) << zarn::toUtf8(file_.errorText());
    File exported;
    ASSERT_TRUE(exported.open(path("variable.stf"))) << zarn::toUtf8(exported.errorText());
    const std::vector<uint32_t> var = samples(exported, u"var");
    ASSERT_EQ(var.size(), 7u); // 2 s, 2.5 s ... 5 s
    EXPECT_EQ(var.front(), 4u);
    EXPECT_EQ(var.back(), 10u);
    std::shared_ptr<qmr::stf::TimeSource> times;
    for (size_t i = 0; i < exported.sourceCount(); ++i)
        if (exported.sourceAt(i)->definition()->name == u"var")
            times = exported.sourceAt(i)->timeSource();
    ASSERT_NE(times, nullptr);
    ASSERT_EQ(times->sampleCount(), 7u);
    EXPECT_EQ(times->timeAt(0, nullptr, exported.session()), 0);
    EXPECT_EQ(times->timeAt(6, nullptr, exported.session()), INT64_C(3000000000));
}

TEST_F(StfExportTest, CancellingWritesNoFile)
{
    ASSERT_TRUE(loaded_);
    const std::atomic<uint8_t> stop{0};
    EXPECT_FALSE(file_.exportRange(request(2000, 5000, "cancelled.stf"), nullptr, nullptr, &stop));
    EXPECT_FALSE(fs::exists(folder_ / "cancelled.stf"));
}

TEST_F(StfExportTest, TheOpenFileIsNeverTheTarget)
{
    ASSERT_TRUE(loaded_);
    const auto before = fs::file_size(folder_ / "source.stf");
    ExportRequest self = request(2000, 5000, "source.stf");
    EXPECT_FALSE(file_.exportRange(self));
    EXPECT_NE(file_.errorText().find(u"open log file"), zarn::String::npos);
    EXPECT_EQ(fs::file_size(folder_ / "source.stf"), before);
    self.path = zarn::String((folder_ / "." / "source.stf").u16string());
    EXPECT_FALSE(file_.exportRange(self));
}

TEST_F(StfExportTest, CopySetupTakesEverythingButTheSamples)
{
    ASSERT_TRUE(loaded_);
    File target;
    ASSERT_TRUE(file_.copySetupTo(target));
    EXPECT_EQ(target.sourceCount(), 5u);
    EXPECT_EQ(target.outputCount(), 4u);
    EXPECT_EQ(target.lapMarks().size(), 2u);
    EXPECT_EQ(target.runTime(), 0u);
    EXPECT_FALSE(target.hasData());
    EXPECT_EQ(OP5_getItemCount(target.mainItem(), TID_DATA), 0u);
    EXPECT_FALSE(OP5_hasValue(target.mainItem(), VID_RUNTIME));
    EXPECT_EQ(target.sourceAt(0)->dataSize(), 0u);
    EXPECT_FALSE(file_.copySetupTo(file_));
}

TEST_F(StfExportTest, CopySetupNeedsExtractSetupAndLeavesTheTargetUntouched)
{
    const qmr::testing::SessionGrantsRestored restored;
    StfBuilder builder(EQUIP_QL1, kRunMs);
    addChannel(builder, u"fast", u"Fast", 3, 10);
    builder.aclGroup("Everyone", {}, {"view_log"});
    builder.aclGroup("Team", qmr::buildPasswordRecord("0", "cs", "copy-pw"), {"extract_setup"});
    const zarn::String locked = path("locked.stf");
    builder.saveTo(locked);
    File file;
    ASSERT_TRUE(file.open(locked));
    ASSERT_TRUE(file_.session());
    EXPECT_FALSE(file.copySetupTo(file_));
    EXPECT_EQ(file_.sourceCount(), 5u);
    EXPECT_EQ(file_.runTime(), kRunMs);
    file.groupInfo("copy-pw").addToSession();
    File target;
    ASSERT_TRUE(file.copySetupTo(target));
    EXPECT_TRUE(target.hasAcl());
    EXPECT_EQ(target.sourceCount(), 1u);
}

TEST_F(StfExportTest, DropLogDataLeavesTheSetup)
{
    ASSERT_TRUE(loaded_);
    file_.dropLogData();
    EXPECT_FALSE(file_.hasData());
    EXPECT_EQ(OP5_getItemCount(file_.mainItem(), TID_DATA), 0u);
    EXPECT_EQ(file_.sourceCount(), 5u);
    EXPECT_EQ(file_.sourceAt(0)->dataSize(), 0u);
}

} // namespace
