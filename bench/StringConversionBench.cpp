// UTF-8 <-> UTF-16 conversion of zarn::String against iconv on the same text.

#include <benchmark/benchmark.h>
#include <iconv.h>

#include <string>

#include "zarn/base/String.h"

namespace {

// Mostly ASCII with some Latin, Greek and emoji: what setup texts look like.
const std::string& sampleUtf8()
{
    static const std::string text = [] {
        std::string s;
        const std::string chunk = "Engine RPM \xC3\xBC\xC3\xB6 \xCE\xB1\xCE\xB2 oil pressure 4.5 bar \xF0\x9F\x8F\x81 ";
        // Whole chunks are appended, so the text ends slightly above 64 KB and never in the middle
        // of a multi-byte character.
        while (s.size() < 64 * 1024)
            s += chunk;
        return s;
    }();
    return text;
}

// Converts in a single call, so outCapacity must cover the worst case for the input.
std::string iconvRun(iconv_t cd, const char* in, size_t inBytes, size_t outCapacity)
{
    std::string out(outCapacity, '\0');
    char* src = const_cast<char*>(in);
    char* dst = out.data();
    size_t srcLeft = inBytes, dstLeft = out.size();
    // Puts the descriptor back into its initial state, since the same one serves all iterations.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    // iconv lowers dstLeft by what it wrote, so the difference is the output length: capacity 100
    // with 40 left gives 60 bytes.
    out.resize(out.size() - dstLeft);
    return out;
}

void BM_Utf8ToUtf16_Zarn(benchmark::State& state)
{
    const auto& in = sampleUtf8();
    for (auto _ : state)
        benchmark::DoNotOptimize(zarn::fromUtf8N(in.data(), in.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}

void BM_Utf8ToUtf16_Iconv(benchmark::State& state)
{
    const auto& in = sampleUtf8();
    // Naming the byte order keeps iconv from writing a byte order mark.
    iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
    for (auto _ : state)
        benchmark::DoNotOptimize(iconvRun(cd, in.data(), in.size(), in.size() * 2));
    iconv_close(cd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}

void BM_Utf16ToUtf8_Zarn(benchmark::State& state)
{
    const zarn::String in = zarn::fromUtf8(sampleUtf8());
    for (auto _ : state)
        benchmark::DoNotOptimize(zarn::toUtf8(in));
    // Throughput counts input bytes, and a UTF-16 unit has two.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size() * 2));
}

void BM_Utf16ToUtf8_Iconv(benchmark::State& state)
{
    const zarn::String in = zarn::fromUtf8(sampleUtf8());
    iconv_t cd = iconv_open("UTF-8", "UTF-16LE");
    for (auto _ : state)
        benchmark::DoNotOptimize(
            iconvRun(cd, reinterpret_cast<const char*>(in.data()), in.size() * 2, in.size() * 3));
    iconv_close(cd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size() * 2));
}

} // namespace

BENCHMARK(BM_Utf8ToUtf16_Zarn);
BENCHMARK(BM_Utf8ToUtf16_Iconv);
BENCHMARK(BM_Utf16ToUtf8_Zarn);
BENCHMARK(BM_Utf16ToUtf8_Iconv);
BENCHMARK_MAIN();
