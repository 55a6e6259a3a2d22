#pragma once
// What the log file tests share: a temporary folder per test, stf logs of
// numbered channels written there by the stf builder, and the GUI thread
// recorded so that workers hand their requests over to the pump.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "opalite5/Identifiers.h"
#include "qmr/sources/LogFile.h"
#include "qmr/sources/LogFileImpl.h"
#include "qmr/stf/SetupAcl.h"
#include "qmr/limits/LimitsQueue.h"
#include "qmr/testing/LogFilePump.h"
#include "qmr/testing/MemorySource.h"
#include "qmr/testing/StfBuilder.h"
#include "zarn/thread/Thread.h"

namespace qmr::testing {

// Sample i of channel c.
inline uint32_t logTestSample(size_t channel, uint64_t index) { return uint32_t(channel * 1000 + index); }

// An stf log of the channels, each an output reading a source of unsigned
// 32-bit samples at 1 ms; protected by a "viewers" group when password is
// given. Its run time is the samples' unless runTimeMs gives one.
inline void writeLogTestStf(const std::filesystem::path& path, const std::vector<std::string>& names,
                            uint32_t samples, const std::string& password = {}, uint32_t runTimeMs = 0)
{
    StfBuilder builder(EQUIP_QL1, runTimeMs != 0 ? runTimeMs : samples);
    std::vector<uint8_t> bytes(size_t(samples) * 4);
    for (size_t c = 0; c < names.size(); ++c) {
        const zarn::String name = zarn::fromUtf8(names[c]);
        OP5_ITEM source = builder.named(TID_SOURCE, name + u" in");
        StfBuilder::set<uint8_t>(source, VID_DATA_TYPE, 3);
        builder.recordEntry(name + u" in", 0, 0);
        for (uint32_t i = 0; i < samples; ++i) {
            const uint32_t value = logTestSample(c, i);
            std::memcpy(bytes.data() + size_t(i) * 4, &value, 4);
        }
        builder.data(name + u" in", bytes);
        OP5_ITEM output = builder.named(TID_OUTPUT, name);
        StfBuilder::refer(output, 1, source);
    }
    if (!password.empty())
        builder.aclGroup("viewers", buildPasswordRecord("0", "log-test", password), {"view_log"});
    builder.saveTo(zarn::String(path.u16string()));
}

inline constexpr int64_t kLogTestPeriod = 10000000;

struct MemoryLogChannel {
    zarn::String name;
    std::vector<double> values;
};

// Options whose source is a memory log of the channels at 10 ms; its limits
// jobs go to queue; adjust sets the rest before the open.
inline LogFileOptions memoryLogOptions(std::vector<MemoryLogChannel> channels, LimitsQueue* queue,
                                       std::function<void(MemorySource&)> adjust = {})
{
    LogFileOptions options;
    options.makeSource = [channels, queue, adjust](LogDataSourceHost* host) {
        auto* source = new MemorySource(host);
        size_t longest = 0;
        for (size_t i = 0; i < channels.size(); ++i) {
            LogChannelInfo::Ptr definition = LogChannelInfo::create();
            definition->name = channels[i].name;
            definition->rate = SampleRate::fromNanoseconds(kLogTestPeriod);
            definition->sampleCount = channels[i].values.size();
            definition->zeroTriggerIndex = -1;
            // The source hands its samples over typed, as doubles.
            definition->setFlag(ChannelSettings::kRawBitOps, false);
            definition->rawLayout.storageType = int32_t(zarncom::ScalarValue::kDouble);
            definition->rawLayout.sampleBytes = 8;
            source->definitions.push_back(definition);
            source->stored[i].values = channels[i].values;
            for (size_t j = 0; j < channels[i].values.size(); ++j)
                source->stored[i].times.push_back(int64_t(j) * kLogTestPeriod);
            longest = std::max(longest, channels[i].values.size());
        }
        source->durationNs = int64_t(longest) * kLogTestPeriod;
        source->setLimitsQueue(queue);
        if (adjust)
            adjust(*source);
        return LogDataSource::Ptr(source);
    };
    return options;
}

class LogFileTestBase : public ::testing::Test {
protected:
    LogFileTestBase()
        : folder_(std::filesystem::temp_directory_path() / ("qmr-logfile-" + std::to_string(::getpid()) + "-" + caseName()))
    {
        std::filesystem::create_directories(folder_);
        zarn::Thread::setMainThread();
    }
    ~LogFileTestBase() override
    {
        setLogAccessPrompt({});
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
        zarn::Thread::clearMainThread();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // A parameterised case's name holds a '/': as a path it would make a folder
    // inside a folder, and only the inner one would be removed.
    static std::string caseName()
    {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        return name;
    }

    zarn::String pathOf(const std::string& name) const { return zarn::String((folder_ / name).u16string()); }
    zarn::String stfLog(const std::string& name, const std::vector<std::string>& channels, uint32_t samples = 100,
                        const std::string& password = {}) const
    {
        writeLogTestStf(folder_ / name, channels, samples, password);
        return pathOf(name);
    }

    // Limits jobs of memory logs end here, doing nothing.
    LimitsQueue queue_{1, [](LimitsThread&, LimitThreadTask&) {}};
    std::filesystem::path folder_;
};

} // namespace qmr::testing
