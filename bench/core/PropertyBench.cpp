// A property set of 2,000 text properties in 40 categories: filling it,
// writing every value (serializeAll) and reading them back into a second set,
// side by side with pugixml building, writing and parsing the same tree with
// the same texts.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include <pugixml.hpp>

#include "PugiStringWriter.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "zarn/property/Properties.h"
#include "zarn/property/PropertyBase2.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace {

using zarn::String;

// Text passes through unchanged and parse accepts everything, so the property benchmarks measure
// the set and the archive and not a value conversion.
struct TextPolicy : zarn::PropertyPolicyBase {
    String text(const String& value) const { return value; }
    bool parse(const String& text, String& value) const
    {
        value = text;
        return true;
    }
};

using TextBase = zarn::PropertyBase2<zarn::IntToType<1>, String, TextPolicy>;

// Used both to assign the categories in Definitions and to find them again in writePugi; the two
// must agree for the trees to match.
constexpr int kCategories = 40;

int propertyCount()
{
    return vantic::bench::scaled(2000, 80);
}

// The two vectors run in parallel: texts[i] is the value of the property described by infos[i].
// Property i belongs to category i % 40, so property 41 lies in category_1, and the first 40 infos
// name each category once.
struct Definitions {
    std::vector<std::shared_ptr<const zarn::PropInfo>> infos;
    std::vector<String> texts;

    Definitions()
    {
        const int count = propertyCount();
        for (int i = 0; i < count; ++i) {
            const int category = i % kCategories;
            infos.push_back(std::make_shared<zarn::PropInfo>(
                "property_" + std::to_string(i), String(u"Property ") + String::number(static_cast<long long>(i)),
                String(u"What property ") + String::number(static_cast<long long>(i)) + String(u" does"),
                String(u"Category ") + String::number(static_cast<long long>(category)),
                String(u"category_") + String::number(static_cast<long long>(category))));
            // Every seventh text holds &, <, > and a degree sign, so writing has to escape and
            // reading has to decode. The others are short: i = 1 gives "value 31".
            texts.push_back(i % 7 == 0 ? String(u"Oil pressure & temperature <sensor> \u00b0C")
                                       : String(u"value ") + String::number(static_cast<long long>(i * 31)));
        }
    }
};

const Definitions& definitions()
{
    // Built once, on the first call. The benchmarks make that call before their timed loops, so
    // creating the infos is not measured.
    static const Definitions d;
    return d;
}

// A set over the first values.size() definitions; the caller keeps the values.
std::unique_ptr<zarn::Properties> fill(std::vector<String>& values)
{
    const Definitions& d = definitions();
    auto set = std::make_unique<zarn::Properties>();
    for (std::size_t i = 0; i < values.size() && i < d.infos.size(); ++i) {
        // The property keeps a pointer to the element, so the vector must not be resized or
        // destroyed while the set is in use. Overwriting the elements in place is fine.
        String* value = &values[i];
        auto getter = [value] { return *value; };
        auto setter = [value](const String& v) { *value = v; };
        using Accessor = zarn::PropertyAccessor<decltype(getter), decltype(setter)>;
        set->addProperty(zarn::PropertyPtr(new zarn::Property2<TextBase, Accessor>(d.infos[i], TextPolicy{},
                                                                                Accessor{getter, setter})),
                         d.infos[i]);
    }
    return set;
}

std::string writeSet(zarn::Properties& set)
{
    zarn::ArchiveXmlDoc doc(zarn::archiveflags::kWrite);
    {
        // The inner braces end the scope object's life before toString is called, so whatever its
        // destructor does to the document is already in the text.
        zarn::ArchiveElementScope root(doc, L"properties");
        // The same call serves both directions: with the kWrite flag it fills the document, and in
        // BM_Properties_Read, on a kRead document, it sets the values.
        set.tree().serializeAll(doc);
    }
    std::string text;
    doc.toString(text);
    return text;
}

void BM_Properties_Fill(benchmark::State& state)
{
    std::vector<String> values = definitions().texts;
    // Cut to size before fill takes pointers into the vector. An argument above the number of
    // definitions is limited to it, and the counter below reports the count really used.
    values.resize(std::min(values.size(), static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        // The set dies at the end of each pass, so its destruction is timed with its filling; the
        // values live outside the loop.
        auto set = fill(values);
        benchmark::DoNotOptimize(set.get());
    }
    state.counters["properties"] = static_cast<double>(values.size());
}

void BM_Properties_Write(benchmark::State& state)
{
    std::vector<String> values = definitions().texts;
    auto set = fill(values);
    for (auto _ : state) {
        std::string text = writeSet(*set);
        benchmark::DoNotOptimize(text.data());
    }
}

void BM_Properties_Read(benchmark::State& state)
{
    std::vector<String> values = definitions().texts;
    auto source = fill(values);
    const std::string text = writeSet(*source);
    std::vector<String> readValues(values.size());
    // Bound to empty strings, so a value can get its text only by being read from the document.
    auto target = fill(readValues);
    for (auto _ : state) {
        state.PauseTiming();
        // Blanked in every pass so that texts left from the pass before cannot satisfy the final
        // comparison. std::fill keeps the elements where they are, which the setters' pointers
        // depend on.
        std::fill(readValues.begin(), readValues.end(), String());
        state.ResumeTiming();
        zarn::ArchiveXmlDoc doc(zarn::archiveflags::kRead);
        doc.parse(text);
        // Declared after doc, so it is destroyed first, while the document still exists.
        zarn::ArchiveElementScope root(doc, L"properties");
        target->tree().serializeAll(doc);
    }
    vantic::bench::require(readValues == values, "property values read back differ");
}

// --- pugixml: the same tree, the same UTF-16 texts converted the same way ---

std::string writePugi(const std::vector<String>& values)
{
    const Definitions& d = definitions();
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("properties");
    std::vector<pugi::xml_node> categories;
    // Relies on info c belonging to category c for the first 40 infos, as Definitions lays them
    // out.
    for (int c = 0; c < kCategories && c < static_cast<int>(d.infos.size()); ++c) {
        pugi::xml_node node = root.append_child(zarn::toUtf8(d.infos[static_cast<std::size_t>(c)]->categoryKey).c_str());
        node.append_attribute("value").set_value("");
        categories.push_back(node);
    }
    for (std::size_t i = 0; i < d.infos.size(); ++i) {
        // The conversions to UTF-8 belong to the measured work, since the values are held as
        // UTF-16. pugixml copies the strings, so the temporaries may die at the end of the
        // statement.
        pugi::xml_node node = categories[i % kCategories].append_child(zarn::toUtf8(d.infos[i]->key).c_str());
        node.append_attribute("value").set_value(zarn::toUtf8(values[i]).c_str());
    }
    vantic::bench::PugiStringWriter out;
    doc.save(out, "\t");
    return out.text;
}

void BM_Pugixml_Write(benchmark::State& state)
{
    const std::vector<String>& values = definitions().texts;
    for (auto _ : state) {
        std::string text = writePugi(values);
        benchmark::DoNotOptimize(text.data());
    }
}

void BM_Pugixml_Read(benchmark::State& state)
{
    const Definitions& d = definitions();
    const std::string text = writePugi(d.texts);
    std::vector<String> readValues(d.texts.size());
    for (auto _ : state) {
        state.PauseTiming();
        std::fill(readValues.begin(), readValues.end(), String());
        state.ResumeTiming();
        pugi::xml_document doc;
        // load_buffer parses its own copy and leaves the text usable for the next pass. Its result
        // is not looked at here: after a failed parse the values would stay blank, and the
        // comparison after the loop would notice.
        doc.load_buffer(text.data(), text.size());
        pugi::xml_node root = doc.child("properties");
        // Looked up by key as the property model does.
        for (std::size_t i = 0; i < d.infos.size(); ++i) {
            // child() walks the siblings in order. For i = 85 it finds category_5 and then
            // property_85, the third child after property_5 and property_45. A missing name gives
            // a null node, on which further lookups are harmless and yield a null attribute.
            pugi::xml_node category = root.child(zarn::toUtf8(d.infos[i]->categoryKey).c_str());
            pugi::xml_node node = category.child(zarn::toUtf8(d.infos[i]->key).c_str());
            if (pugi::xml_attribute value = node.attribute("value"))
                readValues[i] = zarn::fromUtf8(value.value());
        }
    }
    vantic::bench::require(readValues == d.texts, "pugixml values read back differ");
}

} // namespace

// The first argument gives a small set of at most 100 properties; the second repeats the numbers
// in propertyCount and must follow them to cover the full set.
BENCHMARK(BM_Properties_Fill)->Arg(100)->Arg(vantic::bench::scaled(2000, 80))->Unit(benchmark::kMicrosecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_Properties_Write)->Unit(benchmark::kMicrosecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_Pugixml_Write)->Unit(benchmark::kMicrosecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_Properties_Read)->Unit(benchmark::kMicrosecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_Pugixml_Read)->Unit(benchmark::kMicrosecond)->Apply(vantic::bench::fair);

VANTIC_BENCH_RATIO("BM_Properties_Write", "BM_Pugixml_Write", "property set: write 2,000 values");
VANTIC_BENCH_RATIO("BM_Properties_Read", "BM_Pugixml_Read", "property set: read 2,000 values back");
