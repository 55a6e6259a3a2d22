#pragma once
// Writes ITLog files in either byte order for tests, fuzz seeds and
// benchmarks: a header of channel descriptors, then one word per channel a
// record.

#include <cstdint>
#include <string>
#include <vector>

namespace qmr::testing {

class ITLogBuilder {
public:
    explicit ITLogBuilder(bool bigEndian = false) : bigEndian(bigEndian) {}

    // A file with "TimeHigh" and "TimeLow" first, then the named channels,
    // and records whose time stamps are the given 100 ns counts.
    static ITLogBuilder timed(const std::vector<std::string>& channels, bool bigEndian = false);
    // A record of a timed() file: its time stamp and a value per named channel.
    void timedRecord(uint64_t ticks, const std::vector<float>& values);

    // Appends a descriptor text.
    void channel(std::string text) { descriptors.push_back(std::move(text)); }
    // Appends a record of words as values (written in the file's byte order).
    void record(const std::vector<uint32_t>& words) { records.push_back(words); }

    static uint32_t floatWord(float value);
    // The whole file; extra bytes follow the records.
    std::string bytes() const;
    void save(const std::string& path) const;

    // A large timed() file written in pieces: channels in all (two of them
    // the time channels, the others "Channel <n> [V]"), records of
    // syntheticTicks and syntheticValue.
    static void writeSynthetic(const std::string& path, uint32_t channels, uint64_t recordCount, bool bigEndian);
    static uint64_t syntheticTicks(uint64_t record) { return 1000000 + record * 100; }
    static float syntheticValue(uint64_t record, uint32_t channel)
    {
        return float((record * 7 + uint64_t(channel) * 13) % 4093) * 0.25f - 100.0f;
    }

    bool bigEndian = false;
    uint32_t version = 516;
    uint16_t headerWord = 0;
    // Written as the count when set; else the number of descriptors.
    int32_t countOverride = -1;
    std::vector<std::string> descriptors;
    std::vector<uint8_t> trailer;
    std::vector<std::vector<uint32_t>> records;
    std::string extra;
};

} // namespace qmr::testing
