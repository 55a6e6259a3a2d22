// Log channels' raw samples decoded: 10,000,000 samples of one big raw buffer
// in blocks of 4,096, as a cursor fills them, in three layouts:
//   window16: 16-bit words, the 8-bit window at bit 4, then 0.5 x + 10
//   canbe:    a 12-bit big-endian field (DBC start bit 20) of 8-byte CAN
//             frames, cut by the map a layout builds (byte group of 8, 0x8008)
//   table24:  signed 24-bit words (raw type 131) through a 32-point table
//
//   ours: each block's raw bytes copied into a RawSampleBlock and
//         LogSensorInfo::decodeBlock
//   peer: NumPy (frombuffer, shifts, masks, sign, interp) on the same bytes,
//         in one python3 started once; it times its own work with
//         perf_counter_ns and the peer's case reports that time as its own
// Before timing, every value of ours must equal NumPy's as a double: exactly
// for the integer field, within 1e-12 relative for the converted ones.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "PythonPeer.h"

#include <qmr/channels/BitOperation.h>
#include <qmr/channels/LogSensorInfo.h>
#include <qmr/channels/RawSampleBlock.h>
#include <qmr/channels/RawSampleLayout.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using vantic::bench::require;
using zarncom::ScalarValue;

namespace {

constexpr uint64_t kBlockSamples = 4096;
constexpr unsigned kWindowShift = 4;
constexpr int kCanStartBit = 20;
constexpr int kCanLength = 12;
constexpr size_t kTablePoints = 32;

uint64_t sampleCount()
{
    return vantic::bench::scaled<uint64_t>(10'000'000, 5'000);
}

enum class Layout { Window16, CanBigEndian, Table24 };

const char* layoutName(Layout layout)
{
    switch (layout) {
    case Layout::Window16: return "window16";
    case Layout::CanBigEndian: return "canbe";
    case Layout::Table24: return "table24";
    }
    return "";
}

uint64_t rawStride(Layout layout)
{
    switch (layout) {
    case Layout::Window16: return 2;
    case Layout::CanBigEndian: return 8;
    case Layout::Table24: return 3;
    }
    return 0;
}

const std::vector<double>& tableRaws()
{
    static const std::vector<double> raws = [] {
        std::vector<double> out;
        for (size_t i = 0; i < kTablePoints; ++i)
            out.push_back(std::round(-8388608.0 + double(i) * 16777215.0 / double(kTablePoints - 1)));
        return out;
    }();
    return raws;
}

// Well away from zero, so that a relative tolerance means something.
const std::vector<double>& tableReals()
{
    static const std::vector<double> reals = [] {
        std::vector<double> out;
        for (size_t i = 0; i < kTablePoints; ++i)
            out.push_back(500.0 + 300.0 * std::sin(double(i) * 0.4) + 7.25 * double(i));
        return out;
    }();
    return reals;
}

// The layout's raw samples, the same every run: the extremes first, random
// words after them.
const std::vector<uint8_t>& rawBuffer(Layout layout)
{
    static std::vector<uint8_t> buffers[3];
    std::vector<uint8_t>& bytes = buffers[int(layout)];
    if (!bytes.empty())
        return bytes;
    const uint64_t stride = rawStride(layout);
    bytes.resize(sampleCount() * stride);
    uint64_t state = 0x9E3779B97F4A7C15ull + uint64_t(layout);
    for (uint64_t i = 0; i < sampleCount(); ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        uint64_t word = state ^ (state >> 29);
        if (i < 4)
            word = i == 0 ? 0 : i == 1 ? ~uint64_t(0) : i == 2 ? uint64_t(0x800000) : uint64_t(0x7FFFFF);
        else if (layout == Layout::Table24 && i < 4 + kTablePoints)
            word = uint64_t(int64_t(tableRaws()[i - 4]));
        std::memcpy(bytes.data() + i * stride, &word, stride);
    }
    return bytes;
}

// The raw file NumPy reads: the very bytes ours decodes.
std::string rawFile(Layout layout)
{
    static std::string paths[3];
    std::string& path = paths[int(layout)];
    if (path.empty()) {
        const std::string file =
            (vantic::bench::scratchFolder("raw_decode") / (std::string(layoutName(layout)) + ".raw")).string();
        const std::vector<uint8_t>& bytes = rawBuffer(layout);
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.close();
        require(bool(out), "the raw samples could not be written to " + file);
        path = file;
    }
    return path;
}

// The layout's parameters as the peer's command takes them.
std::string peerParameters(Layout layout)
{
    switch (layout) {
    case Layout::Window16: return std::to_string(kWindowShift) + " 0.5 10";
    case Layout::CanBigEndian: return std::to_string(kCanStartBit) + " " + std::to_string(kCanLength);
    case Layout::Table24: {
        std::string text = std::to_string(kTablePoints);
        for (double raw : tableRaws())
            text += " " + vantic::bench::exactText(raw);
        for (double real : tableReals())
            text += " " + vantic::bench::exactText(real);
        return text;
    }
    }
    return "";
}

// The sensor and the block a cursor would hand it for the layout.
struct OurDecoder {
    explicit OurDecoder(Layout layout) : layout(layout)
    {
        const uint64_t stride = rawStride(layout);
        switch (layout) {
        case Layout::Window16:
            block.fieldMap.storageType = 2;
            sensor.setSigned(false);
            sensor.byteSelect = uint8_t(kWindowShift + 1);
            sensor.conversion = zarncom::RationalFunction::makeLinear(ScalarValue::fromDouble(0.5),
                                                                      ScalarValue::fromDouble(10.0));
            break;
        case Layout::CanBigEndian: {
            qmr::RawSampleLayout field;
            field.sampleBytes = 8;
            field.setGroupStorageType();
            field.byteOrder = qmr::RawSampleLayout::kBigEndian;
            field.valueKind = qmr::RawSampleLayout::kUnsigned;
            field.dbcStartBit = uint8_t(kCanStartBit);
            field.dbcLength = uint8_t(kCanLength);
            block.fieldMap.addOperation(qmr::BitOperation::fromLayout(field));
            block.fieldMap.storageType = field.storageType;
            block.fieldMap.resultType = field.storageType;
            block.fieldMap.valueKind = field.valueKind;
            block.fieldMap.bitWidth = kCanLength;
            block.fieldMap.sampleBytes = field.sampleBytes;
            sensor.setSigned(false);
            break;
        }
        case Layout::Table24:
            block.fieldMap.storageType = 131;
            sensor.setSigned(true);
            sensor.flags |= qmr::LogSensorInfo::kLookupTable;
            for (size_t i = 0; i < kTablePoints; ++i)
                sensor.table.breakpoints().push_back(
                    {ScalarValue::fromSigned(int64_t(tableRaws()[i]), ScalarValue::kS32),
                     ScalarValue::fromDouble(tableReals()[i])});
            sensor.table.updateEnds();
            break;
        }
        block.fetchRaw = qmr::RawSampleBlock::readerFor(block.fieldMap.storageType);
        require(block.fetchRaw != nullptr, std::string("no raw reader for the layout ") + layoutName(layout));
        block.rawStride = stride;
        block.rawBits = stride * 8;
        block.values.resizeDiscard(kBlockSamples);
    }

    // Decodes the samples from first on, at most one block of them.
    void decode(const std::vector<uint8_t>& raw, uint64_t first)
    {
        const uint64_t stride = block.rawStride;
        const uint64_t n = std::min<uint64_t>(kBlockSamples, raw.size() / stride - first);
        block.start = first;
        block.count = n;
        block.rawBytes.resizeDiscard(n * stride);
        std::memcpy(block.rawBytes.data(), raw.data() + first * stride, n * stride);
        sensor.decodeBlock(block);
    }

    Layout layout;
    qmr::LogSensorInfo sensor;
    qmr::RawSampleBlock block;
};

// The one python3 of the run: a line to it, a line back.
vantic::bench::PythonPeer& numpyPeer()
{
    static vantic::bench::PythonPeer peer(VANTIC_BENCH_PYTHON3, VANTIC_BENCH_NUMPY_PEER);
    return peer;
}

// Every sample of ours against NumPy's, once per layout.
void requireSameValues(Layout layout)
{
    static bool checked[3] = {};
    if (checked[int(layout)])
        return;
    const std::vector<uint8_t>& raw = rawBuffer(layout);
    const std::string outFile =
        (vantic::bench::scratchFolder("raw_decode") / (std::string(layoutName(layout)) + ".numpy")).string();
    const std::string written = numpyPeer().ask(std::string("check ") + layoutName(layout) + " " + rawFile(layout) +
                                                    " " + outFile + " " + peerParameters(layout),
                                                "written");
    require(written == std::to_string(sampleCount()),
            std::string("NumPy decoded ") + written + " samples of " + std::to_string(sampleCount()));
    std::vector<double> theirs(sampleCount());
    std::ifstream in(outFile, std::ios::binary);
    in.read(reinterpret_cast<char*>(theirs.data()), std::streamsize(theirs.size() * sizeof(double)));
    require(bool(in), "NumPy's values could not be read from " + outFile);

    const bool exact = layout == Layout::CanBigEndian;
    OurDecoder ours(layout);
    for (uint64_t first = 0; first < sampleCount(); first += kBlockSamples) {
        ours.decode(raw, first);
        for (uint64_t i = 0; i < ours.block.count; ++i) {
            const ScalarValue value = ours.block.values[i].value();
            const double mine = value.toDouble();
            const double peer = theirs[first + i];
            // The message only for a mismatch: building it for every sample would swamp the check.
            if (value.code() == ScalarValue::kEmpty || !(exact ? mine == peer : vantic::bench::nearlyEqual(mine, peer)))
                require(false, std::string(layoutName(layout)) + " sample " + std::to_string(first + i) +
                                   " decodes to " + vantic::bench::exactText(mine) + " here, " + vantic::bench::exactText(peer) +
                                   " through NumPy");
        }
    }
    checked[int(layout)] = true;
}

void oursCase(benchmark::State& state, Layout layout)
{
    requireSameValues(layout);
    const std::vector<uint8_t>& raw = rawBuffer(layout);
    OurDecoder ours(layout);
    for (auto _ : state) {
        for (uint64_t first = 0; first < sampleCount(); first += kBlockSamples) {
            ours.decode(raw, first);
            benchmark::DoNotOptimize(ours.block.values.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(sampleCount()));
}

// NumPy's own times of as many repetitions as the case runs.
void peerCase(benchmark::State& state, Layout layout)
{
    requireSameValues(layout);
    const std::string reply = numpyPeer().ask(std::string("time ") + layoutName(layout) + " " + rawFile(layout) +
                                                  " " + std::to_string(state.max_iterations) + " " +
                                                  peerParameters(layout),
                                              "times");
    vantic::bench::takePeerTimes(state, reply, "NumPy");
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(sampleCount()));
}

void RawDecodeWindow16(benchmark::State& state) { oursCase(state, Layout::Window16); }
void NumPyWindow16(benchmark::State& state) { peerCase(state, Layout::Window16); }
void RawDecodeCanBigEndian(benchmark::State& state) { oursCase(state, Layout::CanBigEndian); }
void NumPyCanBigEndian(benchmark::State& state) { peerCase(state, Layout::CanBigEndian); }
void RawDecodeTable24(benchmark::State& state) { oursCase(state, Layout::Table24); }
void NumPyTable24(benchmark::State& state) { peerCase(state, Layout::Table24); }

BENCHMARK(RawDecodeWindow16)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(NumPyWindow16)->Unit(benchmark::kMillisecond)->UseManualTime()->Apply(vantic::bench::fair);
BENCHMARK(RawDecodeCanBigEndian)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(NumPyCanBigEndian)->Unit(benchmark::kMillisecond)->UseManualTime()->Apply(vantic::bench::fair);
BENCHMARK(RawDecodeTable24)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(NumPyTable24)->Unit(benchmark::kMillisecond)->UseManualTime()->Apply(vantic::bench::fair);

} // namespace

// The peer's times are its own wall-clock measure: the ratios compare real times.
VANTIC_BENCH_RATIO_REAL("RawDecodeWindow16", "NumPyWindow16", "u16, window at bit 4, 0.5 x + 10");
VANTIC_BENCH_RATIO_REAL("RawDecodeCanBigEndian", "NumPyCanBigEndian", "CAN frame, big-endian 12-bit field");
VANTIC_BENCH_RATIO_REAL("RawDecodeTable24", "NumPyTable24", "s24 through a 32-point table");
