// One element with 100,000 attributes through the DOM: reading it from text,
// building it by setAttribute and writing it back; and through the XML
// archive: writing it attribute by attribute and reading each one back by
// name. Each step must stay linear in the number of attributes.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <string>
#include <vector>

#include "zarn/markup/Dom.h"
#include "zarn/markup/XmlDoc.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace {

// Loops and item counts all use this number, so they stay in step when scaled gives another one;
// the 100k in the benchmark names is fixed text.
const int kAttributes = vantic::bench::scaled(100000, 1000);

// Built on the first call and kept for the whole run, so views into the text stay valid. Attribute
// i has the value i * 7: the third is a2="14".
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

// The Dom and the codec are new in each pass, so making and destroying them is timed along with
// the parse.
void BM_DomReadElementWith100kAttributes(benchmark::State& state)
{
    const std::string& xml = manyAttributesXml();
    for (auto _ : state) {
        zarn::Dom dom;
        zarn::XmlDoc codec;
        benchmark::DoNotOptimize(codec.read(dom, std::string_view(xml)));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}

// Names are converted before the loop, which leaves only the element's own work in the timing.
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
    // Two passes over the names: 100,000 attributes count as 200,000 items per iteration.
    state.SetItemsProcessed(state.iterations() * 2 * kAttributes);
}

// The element is parsed once, untimed; each iteration writes the same Dom again.
void BM_DomWriteElementWith100kAttributes(benchmark::State& state)
{
    zarn::Dom dom;
    zarn::XmlDoc codec;
    codec.read(dom, std::string_view(manyAttributesXml()));
    for (auto _ : state)
        benchmark::DoNotOptimize(codec.writeUtf8(dom));
}

// The writer and the reader share this list, so each name looked up is one that was written.
const std::vector<std::wstring>& archiveNames()
{
    static const std::vector<std::wstring> names = [] {
        std::vector<std::wstring> n;
        for (int i = 0; i < kAttributes; ++i)
            n.push_back(L"a" + std::to_wstring(i));
        return n;
    }();
    return names;
}

// The element scope ends on return, before the callers take the text with toString.
void writeArchiveElement(zarn::ArchiveXmlDoc& ar)
{
    zarn::ArchiveElementScope e(ar, L"e");
    int i = 0;
    for (const std::wstring& name : archiveNames()) {
        // A named variable, since the same serializeAttribute call fills its argument when the
        // archive is reading.
        int value = i++ * 7;
        zarn::serializeAttribute(ar, name.c_str(), value);
    }
}

void BM_ArchiveWriteElementWith100kAttributes(benchmark::State& state)
{
    for (auto _ : state) {
        zarn::ArchiveXmlDoc ar(zarn::archiveflags::kWrite);
        writeArchiveElement(ar);
        std::string text;
        ar.toString(text);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * kAttributes);
}

// The text is made once in a block of its own, so the writing archive is gone before timing
// starts.
void BM_ArchiveReadElementWith100kAttributes(benchmark::State& state)
{
    std::string text;
    {
        zarn::ArchiveXmlDoc ar(zarn::archiveflags::kWrite);
        writeArchiveElement(ar);
        ar.toString(text);
    }
    for (auto _ : state) {
        zarn::ArchiveXmlDoc ar(zarn::archiveflags::kRead);
        // Parsing is inside the timed loop, so the item rate covers it as well as the lookups by
        // name.
        ar.parse(text);
        zarn::ArchiveElementScope e(ar, L"e");
        // With 100,000 attributes the sum is 7 * 4,999,950,000 = 34,999,650,000, more than 32 bits
        // hold.
        long sum = 0;
        for (const std::wstring& name : archiveNames()) {
            int value = 0;
            zarn::serializeAttribute(ar, name.c_str(), value);
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kAttributes);
}

} // namespace

// Times are for a whole element; divided by kAttributes, they should stay about level as the count
// grows if a step is linear.
BENCHMARK(BM_DomReadElementWith100kAttributes)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_DomSetAttribute100kNames)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_DomWriteElementWith100kAttributes)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_ArchiveWriteElementWith100kAttributes)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_ArchiveReadElementWith100kAttributes)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
