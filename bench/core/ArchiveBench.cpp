// Writing and reading a settings archive of about 5 MB through ArchiveXmlDoc
// and ArchiveXml, side by side with pugixml doing the same work on the same
// document shape. Each pair uses one kind of sink and source: ArchiveXmlDoc
// and its pugixml peer a std::string, ArchiveXml and its peer a
// std::ostringstream to write and a std::istringstream to read.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include <pugixml.hpp>

#include "PugiStringWriter.h"

#include <charconv>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "zarn/markup/Dom.h"
#include "zarn/markup/XmlDoc.h"
#include "zarn/value/ArchiveXml.h"
#include "zarn/value/ArchiveXmlDoc.h"
#include "zarn/io/Stream.h"

namespace {

// One settings-like record: attributes for the key fields, child elements
// for the values, a free text that sometimes needs escaping.
struct Setting {
    zarn::String name;
    int id = 0;
    bool enabled = false;
    double value = 0;
    double scale = 0;
    unsigned int colour = 0;
    zarn::String description;
    std::vector<int> history;

    // One function serves both directions: the archive's kWrite or kRead flag decides whether the
    // fields go out or come in, which is why it takes the fields as non-const. The key fields are
    // attributes and come before the child elements. buildPugixml and readPugixml repeat these
    // names by hand, so a field added here must be added there too, or the pairs no longer do the
    // same work.
    void serialize(zarn::Archive& ar)
    {
        zarn::serializeAttribute(ar, L"name", name);
        zarn::serializeAttribute(ar, L"id", id);
        zarn::serializeAttribute(ar, L"enabled", enabled);
        zarn::serializeElement(ar, L"value", value);
        zarn::serializeElement(ar, L"scale", scale);
        zarn::serializeElement(ar, L"colour", colour);
        zarn::serializeElement(ar, L"description", description);
        // The scope stands for the history element while the vector is handled. If it tests false,
        // the vector is left as it is, which for a newly made Setting means empty.
        zarn::ArchiveElementScope h(ar, L"history");
        if (h)
            zarn::serializeVector(ar, history);
    }
};

// The first size is the full one, 5242880 bytes, the second the reduced one, 65536 bytes. It is a
// target for the XML text, not for the records in memory, and sampleSettings turns it into a
// record count.
const size_t kTargetBytes = vantic::bench::scaled<size_t>(5 * 1024 * 1024, 64 * 1024);

// Each field depends only on the index i, so two calls with the same count give equal records, and
// a longer run begins with the records of a shorter one.
std::vector<Setting> makeSettings(size_t count)
{
    std::vector<Setting> settings(count);
    for (size_t i = 0; i < count; ++i) {
        Setting& s = settings[i];
        s.name = zarn::String("channel_") + zarn::String(std::to_string(i));
        s.id = static_cast<int>(i * 7 + 1);
        s.enabled = (i % 3) != 0;
        // Adding 3 keeps the divisor above zero for the first record. It also mixes the lengths of
        // the texts: record 0 gets 333.33..., with many digits, while record 1 gets exactly 250.
        s.value = 1000.0 / static_cast<double>(i + 3);
        // Quarter steps from 0 to 24.75 are exact in binary, so these give short texts beside the
        // long ones of value.
        s.scale = static_cast<double>(i % 100) * 0.25;
        // The multiplication binds tighter than the mask: the product is cut to its low 24 bits,
        // then the top byte is set to FF. For i = 1 the product is 0x9E3779B1, the mask leaves
        // 0x3779B1 and the colour is 0xFF3779B1.
        s.colour = static_cast<unsigned int>(0xFF000000u | (i * 2654435761u & 0xFFFFFF));
        // Every fifth record carries &, < and >, which XML text has to escape, and a degree sign,
        // which takes two bytes in UTF-8. The other four are plain ASCII.
        s.description = (i % 5 == 0) ? zarn::String(u"Oil pressure & temperature <sensor> \u00b0C")
                                     : zarn::String(u"Engine speed sensor on the front axle");
        // Always three entries, one of them negative from the second record on: record 4 gets 4, 8
        // and -4.
        s.history = {static_cast<int>(i), static_cast<int>(i * 2), -static_cast<int>(i)};
    }
    return settings;
}

// Takes the records as non-const because Setting::serialize also reads into them. That is why
// callers copy sampleSettings() first. The root scope ends when this function returns, so the
// settings element is finished before a caller asks for the text or closes the archive.
void writeArchive(zarn::Archive& ar, std::vector<Setting>& settings)
{
    zarn::ArchiveElementScope root(ar, L"settings");
    zarn::serializeVector(ar, settings);
}

// The record count that gives about kTargetBytes of XML, found once.
const std::vector<Setting>& sampleSettings()
{
    // Built on the first call and kept for the rest of the run. The benchmarks reach it before
    // their loops, directly or through the sample texts, so the calls inside the read loops only
    // fetch a reference.
    static const std::vector<Setting> settings = [] {
        std::vector<Setting> probe = makeSettings(1000);
        zarn::ArchiveXmlDoc ar(zarn::archiveflags::kWrite);
        writeArchive(ar, probe);
        std::string text;
        ar.toString(text);
        // Scales the probe's size up to the target. If 1000 records took 300000 bytes, 5242880 *
        // 1000 / 300000 would give 17476 records. Multiplying first keeps the precision that
        // dividing first would lose; the product, 5242880000, takes a 64-bit size_t. Later records
        // hold longer numbers, so the text lands near the target rather than on it.
        return makeSettings(kTargetBytes * 1000 / text.size());
    }();
    return settings;
}

// The text both in-memory readers parse, BM_Read_ArchiveXmlDoc and BM_Read_Pugixml, so the two
// sides are measured on the same bytes.
const std::string& sampleText()
{
    static const std::string text = [] {
        std::vector<Setting> settings = sampleSettings();
        zarn::ArchiveXmlDoc ar(zarn::archiveflags::kWrite);
        writeArchive(ar, settings);
        std::string out;
        ar.toString(out);
        return out;
    }();
    return text;
}

// --- zarn ---

void BM_Write_ArchiveXmlDoc(benchmark::State& state)
{
    // The copy writeArchive needs is made once, outside the timed loop.
    std::vector<Setting> settings = sampleSettings();
    size_t bytes = 0;
    for (auto _ : state) {
        // Made anew in each pass, so the cost of building and freeing the archive counts, as the
        // pugi::xml_document does on the other side.
        zarn::ArchiveXmlDoc ar(zarn::archiveflags::kWrite);
        writeArchive(ar, settings);
        std::string text;
        ar.toString(text);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    // Each pass writes the same records, so the size of the last text times the number of passes
    // is the total.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["records"] = static_cast<double>(settings.size());
}

void BM_Read_ArchiveXmlDoc(benchmark::State& state)
{
    const std::string& text = sampleText();
    for (auto _ : state) {
        zarn::ArchiveXmlDoc ar(zarn::archiveflags::kRead);
        // The text has to be parsed before the root scope below can find the settings element in
        // it.
        ar.parse(text);
        std::vector<Setting> settings;
        zarn::ArchiveElementScope root(ar, L"settings");
        zarn::serializeVector(ar, settings);
        benchmark::DoNotOptimize(settings.data());
        // A cheap test that the read did its work: fewer or more records than were written make
        // the run count as an error instead of giving a time.
        if (settings.size() != sampleSettings().size())
            state.SkipWithError("record count differs");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The file archive over a stream: the same records, written and read back.
const std::string& sampleTextArchiveXml()
{
    static const std::string text = [] {
        std::vector<Setting> settings = sampleSettings();
        std::ostringstream out;
        {
            // The archive gets the stream's address, so out is declared first and outlives it.
            // kTyped is passed here and again in BM_Read_ArchiveXml, so the text is read with the
            // option it was written with.
            zarn::ArchiveXml ar(&out, zarn::archiveflags::kWrite | zarn::archiveflags::kTyped);
            writeArchive(ar, settings);
            // Closed, and destroyed at the end of the block, before out.str() takes the text, so
            // the archive has finished with the stream by then.
            ar.close();
        }
        return out.str();
    }();
    return text;
}

void BM_Write_ArchiveXml(benchmark::State& state)
{
    std::vector<Setting> settings = sampleSettings();
    size_t bytes = 0;
    for (auto _ : state) {
        std::ostringstream out;
        zarn::ArchiveXml ar(&out, zarn::archiveflags::kWrite | zarn::archiveflags::kTyped);
        writeArchive(ar, settings);
        // Has to come before the text is taken: ar itself lives on to the end of the pass, after
        // out has already been emptied.
        ar.close();
        // Taken out as pugixml's side takes its text: moved, not copied.
        std::string text = std::move(out).str();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_Read_ArchiveXml(benchmark::State& state)
{
    const std::string& text = sampleTextArchiveXml();
    for (auto _ : state) {
        // The string stream copies the text, and that copy is timed. BM_Read_PugixmlStream makes
        // the same copy, so it weighs on both sides.
        std::istringstream in(text);
        zarn::ArchiveXml ar(&in, zarn::archiveflags::kRead | zarn::archiveflags::kTyped);
        std::vector<Setting> settings;
        zarn::ArchiveElementScope root(ar, L"settings");
        zarn::serializeVector(ar, settings);
        benchmark::DoNotOptimize(settings.data());
        if (settings.size() != sampleSettings().size())
            state.SkipWithError("record count differs");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// --- pugixml: the same document shape, texts converted the same way ---

void appendNumber(pugi::xml_node node, double value)
{
    // The shortest text of a double takes at most 24 characters, which leaves ample room for the
    // terminator added below.
    char buffer[64];
    // Without a format argument to_chars writes the shortest text that reads back to the same
    // double: 250.0 becomes 250 and 0.25 stays 0.25. It writes no terminator, and the pugixml call
    // below needs one.
    const auto r = std::to_chars(buffer, buffer + sizeof(buffer), value);
    *r.ptr = '\0';
    node.text().set(buffer);
}

// The same document as the archives write, built through pugixml's DOM.
void buildPugixml(pugi::xml_document& doc, const std::vector<Setting>& settings)
{
    // An explicit declaration node, which is saved like any other node whatever the save flags say
    // about pugixml's default declaration.
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    decl.append_attribute("standalone") = "yes";
    pugi::xml_node root = doc.append_child("settings");
    // The element count goes with the list as an attribute, here and on history. readPugixml does
    // not use it and simply walks the item children.
    root.append_attribute("length") = static_cast<unsigned>(settings.size());
    // One string for both texts of a record. pugixml copies what it is given into the document, so
    // the name may be overwritten by the description further down.
    std::string utf8;
    for (const Setting& s : settings) {
        pugi::xml_node item = root.append_child("item");
        utf8 = zarn::toUtf8(s.name);
        item.append_attribute("name") = utf8.c_str();
        item.append_attribute("id") = s.id;
        // Written as 1 or 0 by hand, because pugixml would turn a bool into true or false.
        item.append_attribute("enabled") = s.enabled ? "1" : "0";
        appendNumber(item.append_child("value"), s.value);
        appendNumber(item.append_child("scale"), s.scale);
        item.append_child("colour").text().set(s.colour);
        utf8 = zarn::toUtf8(s.description);
        item.append_child("description").text().set(utf8.c_str());
        pugi::xml_node history = item.append_child("history");
        history.append_attribute("length") = static_cast<unsigned>(s.history.size());
        for (int h : s.history)
            history.append_child("item").text().set(h);
    }
}

// The records out of a document pugixml read, values converted as ours are.
std::vector<Setting> readPugixml(const pugi::xml_document& doc)
{
    std::vector<Setting> settings;
    // A missing settings element gives an empty node and so an empty range. The result then has no
    // records, and the callers' count test reports it.
    for (pugi::xml_node item : doc.child("settings").children("item")) {
        // The record is filled in place. The reference holds only until the next emplace_back,
        // which may move the vector's storage.
        Setting& s = settings.emplace_back();
        // Fields are looked up by name, so their order in the document does not matter. A missing
        // one gives an empty text, zero or false rather than an error.
        s.name = zarn::fromUtf8(item.attribute("name").value());
        s.id = item.attribute("id").as_int();
        s.enabled = item.attribute("enabled").as_bool();
        s.value = item.child("value").text().as_double();
        s.scale = item.child("scale").text().as_double();
        s.colour = item.child("colour").text().as_uint();
        s.description = zarn::fromUtf8(item.child("description").text().get());
        for (pugi::xml_node h : item.child("history").children("item"))
            s.history.push_back(h.text().as_int());
    }
    return settings;
}

// Into a std::string, the sink ArchiveXmlDoc::toString fills.
void BM_Write_Pugixml(benchmark::State& state)
{
    const std::vector<Setting>& settings = sampleSettings();
    size_t bytes = 0;
    for (auto _ : state) {
        pugi::xml_document doc;
        buildPugixml(doc, settings);
        vantic::bench::PugiStringWriter out;
        // format_raw leaves out indentation and line breaks. format_no_declaration only keeps
        // pugixml from adding a default declaration; the one buildPugixml put into the tree is
        // still written.
        doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
        std::string text = std::move(out.text);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// Into a std::ostringstream, the sink BM_Write_ArchiveXml hands its archive:
// both sides pay the stream's growth, and take the text out the same way.
void BM_Write_PugixmlStream(benchmark::State& state)
{
    const std::vector<Setting>& settings = sampleSettings();
    size_t bytes = 0;
    for (auto _ : state) {
        pugi::xml_document doc;
        buildPugixml(doc, settings);
        std::ostringstream out;
        doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
        std::string text = std::move(out).str();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// From the text in memory, as ArchiveXmlDoc::parse reads it.
void BM_Read_Pugixml(benchmark::State& state)
{
    const std::string& text = sampleText();
    for (auto _ : state) {
        pugi::xml_document doc;
        // load_buffer parses a copy of its own and leaves the shared text untouched, so the next
        // pass can read it again.
        const pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
        if (!result) {
            state.SkipWithError(result.description());
            break;
        }
        // Turning the tree into records is part of the timed work, since the archive side also
        // ends with a vector of Setting.
        std::vector<Setting> settings = readPugixml(doc);
        benchmark::DoNotOptimize(settings.data());
        if (settings.size() != sampleSettings().size())
            state.SkipWithError("record count differs");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// From a std::istringstream over the same text BM_Read_ArchiveXml reads:
// pugixml takes the stream's bytes into a buffer of its own, then parses.
void BM_Read_PugixmlStream(benchmark::State& state)
{
    const std::string& text = sampleTextArchiveXml();
    for (auto _ : state) {
        std::istringstream in(text);
        pugi::xml_document doc;
        const pugi::xml_parse_result result = doc.load(in);
        if (!result) {
            state.SkipWithError(result.description());
            break;
        }
        std::vector<Setting> settings = readPugixml(doc);
        benchmark::DoNotOptimize(settings.data());
        if (settings.size() != sampleSettings().size())
            state.SkipWithError("record count differs");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// One element with many attributes, as a DOM read from outside input can
// carry: each written attribute is checked for an earlier one of its name.
void BM_Write_ManyAttributes(benchmark::State& state)
{
    // The names a0, a1 and so on are made before the loop and are all different, so a search for
    // an earlier attribute of the same name finds none and has to rule out the whole set.
    std::vector<std::wstring> names;
    for (int64_t i = 0; i < state.range(0); ++i)
        names.push_back(L"a" + std::to_wstring(i));
    for (auto _ : state) {
        zarn::ArchiveXmlDoc ar(zarn::archiveflags::kWrite);
        zarn::ArchiveElementScope e(ar, L"e");
        // A named variable rather than a literal, because serializeAttribute can also read into
        // its argument.
        int value = 1;
        for (const std::wstring& name : names)
            zarn::serializeAttribute(ar, name.c_str(), value);
        // No text is produced: the loop times adding the attributes, not writing them out.
        benchmark::DoNotOptimize(ar.currentNode());
    }
    // One item is one attribute. If the cost of an attribute does not grow with the number before
    // it, the items per second stay level between the two sizes registered below.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// --- whole documents: XmlDoc against pugixml's DOM on an exchange-like file ---

// Channels with attributes, nested values and free texts: about 4 MB.
const std::string& exchangeText()
{
    static const std::string text = [] {
        zarn::Dom dom;
        // The element pointers used from here on lead into dom, which lives until the text has
        // been written.
        zarn::DomElement* root = dom.root().addElement(u"exchange");
        root->setAttribute(u"version", u"3");
        zarn::DomElement* channels = root->addElement(u"channels");
        for (int i = 0; i < vantic::bench::scaled(20000, 200); ++i) {
            zarn::DomElement* c = channels->addElement(u"channel");
            c->setAttribute(u"name", zarn::String(u"Channel ") + zarn::String::number(i));
            c->setAttribute(u"id", zarn::String::number(i * 7));
            // One channel in three has a unit outside ASCII, so the UTF-8 conversion has something
            // to do beyond single bytes.
            c->setAttribute(u"unit", i % 3 == 0 ? zarn::String(u"°C") : zarn::String(u"km/h"));
            c->addElement(u"rate")->appendChild(std::make_unique<zarn::DomText>(zarn::String::number(i % 1000)));
            c->addElement(u"comment")->appendChild(
                std::make_unique<zarn::DomText>(zarn::String(u"Front & rear <sensor> value, café ") + zarn::String::number(i)));
            zarn::DomElement* points = c->addElement(u"points");
            // Four points per channel: channel 10 gets x = 0, 25, 50, 75 with y = 10, 11, 12, 13.
            for (int k = 0; k < 4; ++k) {
                zarn::DomElement* p = points->addElement(u"p");
                p->setAttribute(u"x", zarn::String::number(k * 25));
                p->setAttribute(u"y", zarn::String::number(i + k));
            }
        }
        return zarn::XmlDoc().writeUtf8(dom);
    }();
    return text;
}

void BM_ReadWhole_XmlDoc(benchmark::State& state)
{
    const std::string& text = exchangeText();
    for (auto _ : state) {
        // The tree is new in each pass, so freeing its nodes is timed along with building them.
        // The pugixml peer does the same with its document.
        zarn::Dom dom;
        zarn::XmlDoc doc;
        if (!doc.read(dom, std::string_view(text))) {
            state.SkipWithError("parse failed");
            break;
        }
        benchmark::DoNotOptimize(dom.root().firstChild());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_ReadWhole_Pugixml(benchmark::State& state)
{
    const std::string& text = exchangeText();
    for (auto _ : state) {
        pugi::xml_document doc;
        if (!doc.load_buffer(text.data(), text.size())) {
            state.SkipWithError("parse failed");
            break;
        }
        benchmark::DoNotOptimize(doc.first_child());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_WriteWhole_XmlDoc(benchmark::State& state)
{
    zarn::Dom dom;
    // Reading the tree is preparation; only the writing is inside the loop.
    zarn::XmlDoc().read(dom, std::string_view(exchangeText()));
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = zarn::XmlDoc().writeUtf8(dom);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_WriteWhole_Pugixml(benchmark::State& state)
{
    pugi::xml_document doc;
    doc.load_buffer(exchangeText().data(), exchangeText().size());
    size_t bytes = 0;
    for (auto _ : state) {
        vantic::bench::PugiStringWriter out;
        // Loading with the default options does not keep the file's declaration in the tree.
        // Without format_no_declaration, save writes a default one, so this output starts with a
        // declaration too.
        doc.save(out, "", pugi::format_raw);
        bytes = out.text.size();
        benchmark::DoNotOptimize(out.text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

} // namespace

// Two sizes, so that a cost growing with the number of attributes shows. With a linear search per
// attribute, 20 times the attributes would mean about 400 times the comparisons.
BENCHMARK(BM_Write_ManyAttributes)->Arg(1000)->Arg(vantic::bench::scaled(20000, 2000))->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_Write_ArchiveXmlDoc)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_Write_Pugixml)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_Read_ArchiveXmlDoc)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_Read_Pugixml)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_Write_ArchiveXml)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_Read_ArchiveXml)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_Write_PugixmlStream)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_Read_PugixmlStream)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

BENCHMARK(BM_ReadWhole_XmlDoc)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_ReadWhole_Pugixml)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_WriteWhole_XmlDoc)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_WriteWhole_Pugixml)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

// Ours comes first, then its peer, then the label for the report. The names are plain strings, so
// renaming a benchmark function above means changing it here as well. Stream variants are paired
// only with stream variants.
VANTIC_BENCH_RATIO("BM_Write_ArchiveXmlDoc", "BM_Write_Pugixml", "XML archive: write");
VANTIC_BENCH_RATIO("BM_Read_ArchiveXmlDoc", "BM_Read_Pugixml", "XML archive: read");
VANTIC_BENCH_RATIO("BM_Write_ArchiveXml", "BM_Write_PugixmlStream", "XML value archive: write (streams)");
VANTIC_BENCH_RATIO("BM_Read_ArchiveXml", "BM_Read_PugixmlStream", "XML value archive: read (streams)");
VANTIC_BENCH_RATIO("BM_ReadWhole_XmlDoc", "BM_ReadWhole_Pugixml", "XML document: read whole");
VANTIC_BENCH_RATIO("BM_WriteWhole_XmlDoc", "BM_WriteWhole_Pugixml", "XML document: write whole");
