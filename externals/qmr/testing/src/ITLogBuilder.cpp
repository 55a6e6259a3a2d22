#include "qmr/testing/ITLogBuilder.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace qmr::testing {

namespace {

void itlogPut(std::string& out, uint64_t value, int bytes, bool bigEndian)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char(value >> (8 * (bigEndian ? bytes - 1 - i : i))));
}

void itlogWrite(std::ofstream& out, const std::string& bytes, const std::string& path)
{
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

} // namespace

ITLogBuilder ITLogBuilder::timed(const std::vector<std::string>& channels, bool bigEndian)
{
    ITLogBuilder builder(bigEndian);
    builder.channel("TimeHigh [100ns]");
    builder.channel("TimeLow [100ns]");
    for (const std::string& name : channels)
        builder.channel(name);
    return builder;
}

void ITLogBuilder::timedRecord(uint64_t ticks, const std::vector<float>& values)
{
    std::vector<uint32_t> words{uint32_t(ticks >> 32), uint32_t(ticks)};
    for (float value : values)
        words.push_back(floatWord(value));
    records.push_back(std::move(words));
}

uint32_t ITLogBuilder::floatWord(float value)
{
    uint32_t word;
    std::memcpy(&word, &value, 4);
    return word;
}

std::string ITLogBuilder::bytes() const
{
    std::string out = bigEndian ? "EL-L" : "L-LE";
    itlogPut(out, version, 4, bigEndian);
    itlogPut(out, countOverride >= 0 ? uint64_t(countOverride) : descriptors.size(), 2, bigEndian);
    itlogPut(out, headerWord, 2, bigEndian);
    for (const std::string& text : descriptors) {
        out.push_back(char(uint8_t(text.size())));
        out += text;
    }
    out.push_back(char(uint8_t(trailer.size())));
    out.append(trailer.begin(), trailer.end());
    for (const std::vector<uint32_t>& words : records)
        for (uint32_t word : words)
            itlogPut(out, word, 4, bigEndian);
    return out + extra;
}

void ITLogBuilder::save(const std::string& path) const
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    itlogWrite(out, bytes(), path);
}

void ITLogBuilder::writeSynthetic(const std::string& path, uint32_t channels, uint64_t recordCount, bool bigEndian)
{
    std::vector<std::string> names;
    for (uint32_t c = 2; c < channels; ++c)
        names.push_back("Channel " + std::to_string(c) + " [V]");
    const ITLogBuilder header = timed(names, bigEndian);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    itlogWrite(out, header.bytes(), path);
    std::string chunk;
    chunk.reserve(1 << 22);
    for (uint64_t r = 0; r < recordCount; ++r) {
        const uint64_t ticks = syntheticTicks(r);
        itlogPut(chunk, ticks >> 32, 4, bigEndian);
        itlogPut(chunk, uint32_t(ticks), 4, bigEndian);
        for (uint32_t c = 2; c < channels; ++c)
            itlogPut(chunk, floatWord(syntheticValue(r, c)), 4, bigEndian);
        if (chunk.size() >= (1 << 22) - 4 * size_t(channels)) {
            itlogWrite(out, chunk, path);
            chunk.clear();
        }
    }
    itlogWrite(out, chunk, path);
}

} // namespace qmr::testing
