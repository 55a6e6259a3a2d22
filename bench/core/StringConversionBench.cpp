// UTF-8 <-> UTF-16 conversion of zarn::String against iconv on the same
// 10 MB of text (larger than the caches, so neither side runs from them).
//   Utf8ToUtf16  ours: fromUtf8N into a new String | iconv into a new,
//                unfilled buffer of the worst-case size
//   Utf16ToUtf8  ours: toUtf8 into a new std::string | the same with iconv
// The outputs of both sides are checked equal first.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <iconv.h>

#include <cstring>
#include <memory>
#include <string>

#include "zarn/base/String.h"

namespace {

// Mostly ASCII with some Latin, Greek and emoji: what setup texts look like.
const std::string& sampleUtf8()
{
    static const std::string text = [] {
        std::string s;
        const std::string chunk = "Engine RPM \xC3\xBC\xC3\xB6 \xCE\xB1\xCE\xB2 oil pressure 4.5 bar \xF0\x9F\x8F\x81 ";
        const size_t size = vantic::bench::scaled<size_t>(10 << 20, 64 << 10);
        while (s.size() < size)
            s += chunk;
        return s;
    }();
    return text;
}

const zarn::String& sampleUtf16()
{
    static const zarn::String text = zarn::fromUtf8(sampleUtf8());
    return text;
}

// A converted text in a buffer that was never filled before iconv wrote it.
struct Converted {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
};

Converted iconvRun(iconv_t cd, const char* in, size_t inBytes, size_t outCapacity)
{
    Converted out{std::unique_ptr<char[]>(new char[outCapacity]), 0};
    char* src = const_cast<char*>(in);
    char* dst = out.bytes.get();
    size_t srcLeft = inBytes, dstLeft = outCapacity;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1))
        throw vantic::bench::Mismatch("iconv failed");
    out.size = outCapacity - dstLeft;
    return out;
}

void checkConvertersAgree()
{
    static const bool checked = [] {
        const std::string& utf8 = sampleUtf8();
        const zarn::String& utf16 = sampleUtf16();
        iconv_t toUtf16 = iconv_open("UTF-16LE", "UTF-8");
        iconv_t toUtf8 = iconv_open("UTF-8", "UTF-16LE");
        const Converted a = iconvRun(toUtf16, utf8.data(), utf8.size(), utf8.size() * 2);
        const Converted b = iconvRun(toUtf8, reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2,
                                     utf16.size() * 3);
        iconv_close(toUtf16);
        iconv_close(toUtf8);
        vantic::bench::require(a.size == utf16.size() * 2 && std::memcmp(a.bytes.get(), utf16.data(), a.size) == 0,
                               "UTF-8 to UTF-16 differs from iconv");
        const std::string back = zarn::toUtf8(utf16);
        vantic::bench::require(back == std::string(b.bytes.get(), b.size) && back == utf8,
                               "UTF-16 to UTF-8 differs from iconv");
        return true;
    }();
    benchmark::DoNotOptimize(checked);
}

void BM_Utf8ToUtf16_Zarn(benchmark::State& state)
{
    checkConvertersAgree();
    const auto& in = sampleUtf8();
    for (auto _ : state)
        benchmark::DoNotOptimize(zarn::fromUtf8N(in.data(), in.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}

void BM_Utf8ToUtf16_Iconv(benchmark::State& state)
{
    checkConvertersAgree();
    const auto& in = sampleUtf8();
    iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
    for (auto _ : state)
        benchmark::DoNotOptimize(iconvRun(cd, in.data(), in.size(), in.size() * 2));
    iconv_close(cd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}

void BM_Utf16ToUtf8_Zarn(benchmark::State& state)
{
    checkConvertersAgree();
    const zarn::String& in = sampleUtf16();
    for (auto _ : state)
        benchmark::DoNotOptimize(zarn::toUtf8(in));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size() * 2));
}

void BM_Utf16ToUtf8_Iconv(benchmark::State& state)
{
    checkConvertersAgree();
    const zarn::String& in = sampleUtf16();
    iconv_t cd = iconv_open("UTF-8", "UTF-16LE");
    for (auto _ : state)
        benchmark::DoNotOptimize(
            iconvRun(cd, reinterpret_cast<const char*>(in.data()), in.size() * 2, in.size() * 3));
    iconv_close(cd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size() * 2));
}

} // namespace

BENCHMARK(BM_Utf8ToUtf16_Zarn)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_Utf8ToUtf16_Iconv)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_Utf16ToUtf8_Zarn)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_Utf16ToUtf8_Iconv)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

VANTIC_BENCH_RATIO("BM_Utf8ToUtf16_Zarn", "BM_Utf8ToUtf16_Iconv", "text: UTF-8 to UTF-16, 10 MB");
VANTIC_BENCH_RATIO("BM_Utf16ToUtf8_Zarn", "BM_Utf16ToUtf8_Iconv", "text: UTF-16 to UTF-8, 10 MB");
