// One element with 100,000 attributes through the DOM: reading it from text,
// building it by setAttribute and writing it back. Each step must stay linear
// in the number of attributes.

#include <benchmark/benchmark.h>

#include <string>

#include "zarn/markup/Dom.h"
#include "zarn/markup/XmlCodec.h"

namespace {

constexpr int kAttributes = 100000;

const std::string& manyAttributesXml()
{
    static const std::string text = [] {
        std::string s = "<e";
        for (int i = 0; i < kAttributes; ++i)
            s += " a" + std::to_string(i) + "=\"" + std::to_string(i * 7) + "\"";
        s += "/>";
        return s;
    }();
    return text;
}

void BM_DomReadElementWith100kAttributes(benchmark::State& state)
{
    const std::string& xml = manyAttributesXml();
    for (auto _ : state) {
        zarn::Dom dom;
        zarn::XmlCodec codec;
        benchmark::DoNotOptimize(codec.read(dom, std::string_view(xml)));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}

void BM_DomSetAttribute100kNames(benchmark::State& state)
{
    std::vector<zarn::String> names;
    for (int i = 0; i < kAttributes; ++i)
        names.push_back(zarn::String(u"a") + zarn::intToString(int32_t(i)));
    const zarn::String value(u"v");
    for (auto _ : state) {
        zarn::DomElement element(u"e");
        for (const auto& name : names)
            element.setAttribute(name, value);
        // Every name again: each one is found and replaced in place.
        for (const auto& name : names)
            element.setAttribute(name, value);
        benchmark::DoNotOptimize(element.attributes().size());
    }
    state.SetItemsProcessed(state.iterations() * 2 * kAttributes);
}

void BM_DomWriteElementWith100kAttributes(benchmark::State& state)
{
    zarn::Dom dom;
    zarn::XmlCodec codec;
    codec.read(dom, std::string_view(manyAttributesXml()));
    for (auto _ : state)
        benchmark::DoNotOptimize(codec.writeUtf8(dom));
}

} // namespace

BENCHMARK(BM_DomReadElementWith100kAttributes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DomSetAttribute100kNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DomWriteElementWith100kAttributes)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
