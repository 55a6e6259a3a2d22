#pragma once
// The stf log the stf benchmarks read: 20 channels of unsigned 32-bit
// samples at 1 kHz, 2,500,000 samples each (200 MB of samples), each an
// output reading its source, written once; the byte range of each channel's
// samples in the file for the peer, and the peer itself: plain pread of the
// same ranges into one buffer, every value widened to double and scaled
// (0.01 x + 0.5) and summed, the raw values hashed.

#include "BenchSupport.h"

#include <fcntl.h>
#include <unistd.h>

#include <qmr/testing/StfBuilder.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vantic::bench::stflog {

inline constexpr size_t kChannels = 20;
inline constexpr uint64_t kBlockSamples = 65536;
inline constexpr uint32_t kSampleBytes = 4;

inline uint64_t samplesPerChannel() { return scaled<uint64_t>(2'500'000, 20'000); }

inline uint32_t sampleValue(size_t channel, uint64_t index)
{
    return uint32_t(channel << 24) ^ uint32_t(index * 2654435761u);
}

inline zarn::String channelName(size_t channel) { return zarn::String(u"ch") + zarn::String(std::to_string(channel)); }

// What a read of one channel yields: the sum of its scaled values and a hash of its raw values.
struct Digest {
    double sum = 0.0;
    uint64_t hash = 1469598103934665603ull;
    uint64_t count = 0;
    bool operator==(const Digest&) const = default;

    void add(uint32_t raw) noexcept
    {
        sum += double(raw) * 0.01 + 0.5;
        hash = (hash ^ raw) * 1099511628211ull;
    }
};

inline void widenAndScale(const uint8_t* bytes, uint64_t count, Digest& digest)
{
    for (uint64_t i = 0; i < count; ++i) {
        uint32_t raw;
        std::memcpy(&raw, bytes + i * kSampleBytes, kSampleBytes);
        digest.add(raw);
    }
    digest.count += count;
}

// Where the first 16 samples of each wanted channel (value(c, i)) lie in the
// container file at path: the start of that channel's byte range.
template <typename Value>
std::vector<uint64_t> sampleOffsets(const std::filesystem::path& path, size_t channels, size_t step, Value value)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> image{std::istreambuf_iterator<char>(in), {}};
    std::vector<uint64_t> offsets;
    for (size_t c = 0; c < channels; c += step) {
        uint32_t head[16];
        for (uint64_t i = 0; i < 16; ++i)
            head[i] = value(c, i);
        const auto found = std::search(image.begin(), image.end(), reinterpret_cast<const char*>(head),
                                       reinterpret_cast<const char*>(head) + sizeof head);
        require(found != image.end(), "the samples of a channel lie in one range of the file");
        offsets.push_back(uint64_t(found - image.begin()));
    }
    return offsets;
}

struct LogFixture {
    LogFixture()
    {
        path = scratchFolder("stf_read") / "log.stf";
        const uint64_t samples = samplesPerChannel();
        {
            qmr::testing::StfBuilder builder(EQUIP_QL1, uint32_t(samples));
            std::vector<uint8_t> bytes(samples * kSampleBytes);
            for (size_t c = 0; c < kChannels; ++c) {
                const zarn::String name = channelName(c);
                OP5_ITEM source = builder.named(TID_SOURCE, name);
                qmr::testing::StfBuilder::set<uint8_t>(source, VID_DATA_TYPE, 3); // unsigned 32-bit, little-endian
                builder.recordEntry(name, 0, 0);                                  // 1 ms
                for (uint64_t i = 0; i < samples; ++i) {
                    const uint32_t value = sampleValue(c, i);
                    std::memcpy(bytes.data() + i * kSampleBytes, &value, kSampleBytes);
                }
                builder.data(name, bytes);
                // The channel a log shows, reading the source.
                qmr::testing::StfBuilder::refer(builder.named(TID_OUTPUT, name + u" out"), 1, source);
            }
            builder.saveTo(zarn::String(path.u16string()));
        }
        // The peer's byte ranges: each channel's samples lie as written in the container file.
        offsets = sampleOffsets(path, kChannels, 1, sampleValue);
        fd = ::open(path.c_str(), O_RDONLY);
        require(fd >= 0, "the peer opens the file");
    }
    ~LogFixture()
    {
        if (fd >= 0)
            ::close(fd);
    }
    LogFixture(const LogFixture&) = delete;
    LogFixture& operator=(const LogFixture&) = delete;

    std::filesystem::path path;
    std::vector<uint64_t> offsets;
    int fd = -1;
};

inline LogFixture& logFixture()
{
    static LogFixture made;
    return made;
}

inline Digest readPeer(size_t channel, std::vector<uint8_t>& buffer)
{
    LogFixture& f = logFixture();
    const uint64_t total = samplesPerChannel();
    buffer.resize(kBlockSamples * kSampleBytes);
    Digest digest;
    for (uint64_t index = 0; index < total; index += kBlockSamples) {
        const uint64_t count = std::min(kBlockSamples, total - index);
        const size_t length = size_t(count * kSampleBytes);
        const ssize_t got = ::pread(f.fd, buffer.data(), length, off_t(f.offsets[channel] + index * kSampleBytes));
        if (got != ssize_t(length))
            throw Mismatch("pread came short");
        widenAndScale(buffer.data(), count, digest);
    }
    return digest;
}

} // namespace vantic::bench::stflog
