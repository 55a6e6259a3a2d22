// The XML setup exchange of a large setup: 2,000 channels, 200 CAN signals,
// 40 pages of 30 value gauges and 50 graphics, about 5 MB of XML. The
// document is generated as a person or another tool would write one, then
// imported once to give the setup the export measures. What each side does:
// - document: ours parses the text into ArchiveXmlDoc and writes it back;
//   pugixml parses the same text into its DOM and saves it, indented the same.
//   Before measuring, both walks must meet the same elements with the same
//   texts.
// - import: the whole import into a new setup (sections, inputs bound, the
//   checks), against pugixml's parse and write of the same bytes.
// - export: the whole export of the imported setup, ours alone.
//   bench_export --benchmark_filter=SetupXml

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "PugiStringWriter.h"

#include <export/exchange/SetupXmlDocument.h>
#include <screens/pages/ScreenPartsFactory.h>

#include <setup/document/SetupModel.h>

#include "zarn/io/Base64.h"
#include "zarn/markup/XmlNodeTable.h"
#include "zarn/image/ImageReaders.h"
#include "zarn/image/RgbaImage.h"
#include "zarn/io/Archive.h"
#include "zarn/value/ArchiveXmlDoc.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The counts that set the size of generatedDocument. Gauges are given per page, so the full scale
// makes 40 * 30 = 1,200 of them.
struct ExchangeScale {
    int channels;
    int canSignals;
    int pages;
    int gaugesPerPage;
    int graphics;
};

ExchangeScale exchangeScale()
{
    // A smoke run keeps every section of the document but makes it tiny: 20 channels, 4 CAN
    // signals, 2 pages of 3 gauges and 2 graphics.
    return vantic::bench::smoke() ? ExchangeScale{20, 4, 2, 3, 2} : ExchangeScale{2000, 200, 40, 30, 50};
}

// Noisy gradients, so that the PNGs weigh what pictures weigh.
std::string graphicData(int n)
{
    // The size must agree with the width and height elements that generatedDocument writes beside
    // this data.
    zarn::image::RgbaImage image(280, 168, false);
    // The seed depends only on n, so each picture differs from the others while every run
    // generates the same document.
    uint32_t noise = 91u + uint32_t(n);
    for (int y = 0; y < 168; ++y)
        for (int x = 0; x < 280; ++x) {
            // A linear congruential step that relies on uint32_t wrapping modulo 2^32. The jitter
            // comes from bit 16 upwards because the low bits of such a generator repeat after
            // short periods; it lies between 0 and 16.
            noise = noise * 1103515245u + 12345u;
            const int jitter = int((noise >> 16) % 17);
            // The mask wraps the gradient instead of clamping it: for picture 0 at x = 279 with
            // jitter 16, red is 295 & 255 = 39.
            image.setPixel(x, y, uint8_t((x + n * 7 + jitter) & 255), uint8_t((y * 2 + jitter) & 255),
                           uint8_t((x + y) & 255), 255);
        }
    const std::vector<uint8_t> png = zarn::image::writePng(image);
    return zarn::base64Encode(png.data(), png.size());
}

// Builds the text section by section: CAN ports, channels, pages, graphics. The tabs match the
// indent that pugiParseAndWrite saves with, and the escaped ampersand in the notes makes both
// parsers decode an entity.
std::string generatedDocument()
{
    const ExchangeScale scale = exchangeScale();
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                      "<display_setup type=\"VX34\" OriginalFilename=\"\" XMLFilename=\"bench.xml\">\n"
                      "\t<notes>Generated for the exchange benchmark &amp; its peer.</notes>\n"
                      "\t<can_ports>\n\t\t<can_port>\n\t\t\t<index>0</index>\n\t\t\t<bitrate>500k</bitrate>\n"
                      "\t\t\t<can_channels>\n";
    // Reused for every formatted block. snprintf cuts off what does not fit, which would leave
    // broken XML, so a block that grows must still fit in 512 bytes with its terminator.
    char line[512];
    for (int i = 0; i < scale.canSignals; ++i) {
        // Four signals of 16 bits share an id and fill 64 bits. Signal 5 gets id #101, bit 16 and
        // msb_first, signal 4 the same id, bit 0 and lsb_first.
        std::snprintf(line, sizeof line,
                      "\t\t\t\t<can_channel>\n\t\t\t\t\t<name>CAN Signal %d</name>\n\t\t\t\t\t<id>#%03X</id>\n"
                      "\t\t\t\t\t<bit>%d</bit>\n\t\t\t\t\t<length>16</length>\n\t\t\t\t\t<dbc_type>unsigned</dbc_type>\n"
                      "\t\t\t\t\t<endian>%s</endian>\n\t\t\t\t\t<factor>0.25</factor>\n\t\t\t\t\t<offset>-10.0</offset>\n"
                      "\t\t\t\t\t<output type=\"Scalar\" output_type=\"1\">\n\t\t\t\t\t\t<name>CAN Signal %d</name>\n"
                      "\t\t\t\t\t</output>\n\t\t\t\t</can_channel>\n",
                      i, 0x100 + i / 4, (i % 4) * 16, i % 2 ? "msb_first" : "lsb_first", i);
        xml += line;
    }
    xml += "\t\t\t</can_channels>\n\t\t</can_port>\n\t</can_ports>\n\t<channels>\n";
    for (int i = 0; i < scale.channels; ++i) {
        // The channel and its sensor carry the same name, which the gauges below use as their
        // input. Factors cycle through 1.5 to 7.5 and offsets through 0 to -49: channel 9 has
        // factor 3.5 and offset -9.0.
        std::snprintf(line, sizeof line,
                      "\t\t<channel type=\"Scalar\" output_type=\"1\">\n\t\t\t<name>Channel %d</name>\n"
                      "\t\t\t<input_units>temperature:C</input_units>\n\t\t\t<units_mode>Preferences</units_mode>\n"
                      "\t\t\t<sensor type=\"Scalar\" name=\"Channel %d\">\n\t\t\t\t<factor>%d.5</factor>\n"
                      "\t\t\t\t<offset>-%d.0</offset>\n\t\t\t</sensor>\n\t\t</channel>\n",
                      i, i, 1 + i % 7, i % 50);
        xml += line;
    }
    xml += "\t</channels>\n\t<pages>\n";
    for (int p = 0; p < scale.pages; ++p) {
        xml += "\t\t<page id=\"" + std::to_string(p + 1) + "\">\n\t\t\t<gauges>\n";
        for (int g = 0; g < scale.gaugesPerPage; ++g) {
            // Gauges sit in a grid of six columns, 120 apart, with rows 80 apart. Gauge 7 of page
            // index 1 shows channel 37 at left 120, top 80. The modulo keeps the channel number
            // within those written above, even if a scale has more gauges than channels.
            std::snprintf(line, sizeof line,
                          "\t\t\t\t<gauge type=\"VALUE\">\n\t\t\t\t\t<properties>\n"
                          "\t\t\t\t\t\t<name value=\"Gauge: Channel %d\"/>\n\t\t\t\t\t\t<input value=\"Channel %d\"/>\n"
                          "\t\t\t\t\t\t<left value=\"%d\"/>\n\t\t\t\t\t\t<top value=\"%d\"/>\n"
                          "\t\t\t\t\t\t<textColour value=\"#6680FF\"/>\n\t\t\t\t\t\t<formatString value=\"999.9\"/>\n"
                          "\t\t\t\t\t</properties>\n\t\t\t\t</gauge>\n",
                          (p * scale.gaugesPerPage + g) % scale.channels, (p * scale.gaugesPerPage + g) % scale.channels,
                          (g % 6) * 120, (g / 6) * 80);
            xml += line;
        }
        xml += "\t\t\t</gauges>\n\t\t</page>\n";
    }
    xml += "\t</pages>\n\t<graphics>\n";
    for (int i = 0; i < scale.graphics; ++i)
        xml += "\t\t<graphic>\n\t\t\t<filename>graphic" + std::to_string(i) +
               ".png</filename>\n\t\t\t<width>280</width>\n\t\t\t<height>168</height>\n\t\t\t<data>" +
               graphicData(i) + "</data>\n\t\t</graphic>\n";
    xml += "\t</graphics>\n</display_setup>\n";
    return xml;
}

const std::string& documentText()
{
    // Generated on first use and kept, so the PNG encoding is paid once and every benchmark of
    // this document reads the same bytes.
    static const std::string text = generatedDocument();
    return text;
}

// The import and export benchmarks call this before their first import. The factory is static, so
// the installed pointer stays valid after the call; calling again installs the same object.
screens::ScreenPartsFactory& parts()
{
    static screens::ScreenPartsFactory factory;
    setupparts::SetupPartsFactory::install(&factory);
    return factory;
}

// Every element's name, and each leaf's text, depth first.
struct Walk {
    // Walk collects what both parsers saw in a form that can be compared. A channel holding a name
    // begins as "<channel<name=Channel 0": a name follows '<', and a leaf's text follows '='. An
    // empty leaf still adds its '='.
    size_t elements = 0;
    std::string signature;
    void element(const std::string& name)
    {
        ++elements;
        signature += '<';
        signature += name;
    }
    void text(const std::string& value)
    {
        signature += '=';
        signature += value;
    }
};

// The archive's own document, as its readers see it.
void walkOurs(const zarn::XmlNodeTable& doc, zarn::XmlNodeId node, Walk& walk)
{
    // Node id 0 stands for no node, which ends the sibling loops and, below, tells that an element
    // has no element child.
    for (zarn::XmlNodeId child = doc.firstChild(node); child != 0; child = doc.nextSibling(child)) {
        if (!doc.isElement(child))
            continue;
        walk.element(std::string(doc.name(child)));
        // Only elements without element children give text, so the indentation between nested
        // elements never enters the signature.
        if (doc.firstChildOfKind(child, zarn::XmlNodeKind::Element) == 0) {
            std::string text;
            for (zarn::XmlNodeId t = doc.firstChild(child); t != 0; t = doc.nextSibling(t))
                if (doc.kind(t) == zarn::XmlNodeKind::Text || doc.kind(t) == zarn::XmlNodeKind::CData) {
                    // Stops at the first text or CDATA node, because pugixml's child_value, used
                    // in walkPugixml, also returns just the first one.
                    text = doc.textUtf8(t);
                    break;
                }
            walk.text(text);
        } else {
            walkOurs(doc, child, walk);
        }
    }
}

void walkPugixml(const pugi::xml_node& node, Walk& walk)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        walk.element(child.name());
        // The same leaf rule as in walkOurs: find_child returns an empty node when no child is an
        // element. The two walks must change together, or the signatures differ though the parsers
        // agree.
        if (!child.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; }))
            walk.text(child.child_value());
        else
            walkPugixml(child, walk);
    }
}

// Both read the same elements and texts, once, before anything is measured.
void checkAgreement()
{
    // The initializer of a function static runs once, so the second document benchmark to call
    // this skips the check.
    static const bool checked = [] {
        const std::string& text = documentText();
        zarn::ArchiveXmlDoc archive(zarn::archiveflags::kRead);
        archive.parse(text.data(), text.size());
        Walk ours;
        walkOurs(archive.document(), zarn::XmlNodeTable::root(), ours);
        pugi::xml_document doc;
        vantic::bench::require(static_cast<bool>(doc.load_buffer(text.data(), text.size())), "pugixml: not parsed");
        Walk peer;
        walkPugixml(doc, peer);
        // The counts are compared first because their message says how far apart the walks are;
        // the signatures can only tell that something differs.
        vantic::bench::require(ours.elements == peer.elements,
                               "element counts differ: " + std::to_string(ours.elements) + " against " +
                                   std::to_string(peer.elements));
        vantic::bench::require(ours.signature == peer.signature, "element names or texts differ");
        return true;
    }();
    static_cast<void>(checked);
}

void BM_SetupXmlDocument_ArchiveXmlDoc(benchmark::State& state)
{
    // Stays ahead of the loop, where the parsing and walking of the check are not timed.
    checkAgreement();
    const std::string& text = documentText();
    for (auto _ : state) {
        // A new archive for each iteration, so the time holds the parse, the write and the freeing
        // of both the document and the output.
        zarn::ArchiveXmlDoc archive(zarn::archiveflags::kRead);
        archive.parse(text.data(), text.size());
        std::string out;
        archive.toString(out);
        benchmark::DoNotOptimize(out.data());
    }
    // Throughput counts the input text once, although each iteration also writes it. The pugixml
    // side counts the same way.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The peer's work on the same text: parsed whole, then written again.
void pugiParseAndWrite(benchmark::State& state, const std::string& text)
{
    // Shared by the peers of the whole document and of the channels document. Callers set the
    // throughput or counters themselves.
    for (auto _ : state) {
        pugi::xml_document doc;
        if (!doc.load_buffer(text.data(), text.size())) {
            // SkipWithError only marks the run as failed; the loop has to be left explicitly.
            state.SkipWithError("pugixml: not parsed");
            break;
        }
        vantic::bench::PugiStringWriter out;
        doc.save(out, "\t");
        benchmark::DoNotOptimize(out.text.data());
    }
}

void BM_SetupXmlDocument_Pugixml(benchmark::State& state)
{
    checkAgreement();
    const std::string& text = documentText();
    pugiParseAndWrite(state, text);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_SetupXmlImport(benchmark::State& state)
{
    parts();
    const std::string& text = documentText();
    for (auto _ : state) {
        SetupXmlImport result = importDisplaySetupXml(text.data(), text.size(), u"bench.xml");
        // An import counts only when it gave a setup and its second part is empty, so a partly
        // failed import is never timed as if it were the whole work.
        if (!result.first || !result.second.empty()) {
            state.SkipWithError("the generated document did not import cleanly");
            break;
        }
        // The result dies at the end of the body, so this time includes closing the setup, unlike
        // BM_SetupXmlImportChannels.
        benchmark::DoNotOptimize(result.first.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_SetupXmlExport(benchmark::State& state)
{
    parts();
    const std::string& text = documentText();
    // One import outside the loop supplies the setup that every iteration exports.
    SetupXmlImport imported = importDisplaySetupXml(text.data(), text.size(), u"bench.xml");
    if (!imported.first) {
        state.SkipWithError("the generated document did not import");
        return;
    }
    size_t bytes = 0;
    for (auto _ : state) {
        std::string out;
        exportDisplaySetupXmlText(*imported.first, u"bench.xml", out);
        // The size of the exported text, not of the imported document, is what the throughput
        // counts, taken from the last iteration.
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// A document of channels alone, each but the first ten reading one of those, so that
// the import's growth with the channel count shows apart from the pages and
// pictures: 2,000 and ten times that.
std::string channelsDocument(int channels)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                      "<display_setup type=\"VX34\" OriginalFilename=\"\" XMLFilename=\"bench.xml\">\n"
                      "\t<channels>\n";
    char line[512];
    for (int i = 0; i < channels; ++i) {
        char input[96] = "";
        // Channel 27 reads Channel 7, for example. The first ten have no inputs, so no chain is
        // longer than one step and the links grow only in number. For those ten `input` stays
        // empty and the %s adds nothing.
        if (i >= 10)
            std::snprintf(input, sizeof input, "\t\t\t<inputs>\n\t\t\t\t<input id=\"1\">Channel %d</input>\n\t\t\t</inputs>\n",
                          i % 10);
        std::snprintf(line, sizeof line,
                      "\t\t<channel type=\"Scalar\" output_type=\"1\">\n\t\t\t<name>Channel %d</name>\n%s"
                      "\t\t\t<sensor type=\"Scalar\" name=\"Channel %d\">\n\t\t\t\t<factor>%d.5</factor>\n"
                      "\t\t\t</sensor>\n\t\t</channel>\n",
                      i, input, i, 1 + i % 7);
        xml += line;
    }
    xml += "\t</channels>\n</display_setup>\n";
    return xml;
}

const std::string& channelsDocumentOf(int channels)
{
    static std::map<int, std::string> made;
    // try_emplace inserts an empty string only when the count is new, and `added` then says that
    // it must be filled. References to other counts' documents stay valid, since map elements do
    // not move.
    auto [at, added] = made.try_emplace(channels);
    if (added)
        at->second = channelsDocument(channels);
    return at->second;
}

int channelCount(const benchmark::State& state)
{
    // A smoke run takes a hundredth, so 2000 becomes 20 and 20000 becomes 200. Even 20 channels
    // leave ten that have inputs.
    return static_cast<int>(vantic::bench::scaled<int64_t>(state.range(0), state.range(0) / 100));
}

// Hands the setup out through `result`, so that the caller decides whether its destruction falls
// inside the time. On false the error is already recorded and the caller must leave its loop.
bool importChannels(benchmark::State& state, const std::string& text, SetupXmlImport& result)
{
    result = importDisplaySetupXml(text.data(), text.size(), u"bench.xml");
    if (result.first && result.second.empty())
        return true;
    state.SkipWithError("the channels document did not import cleanly");
    return false;
}

// The import alone: the setup it made goes outside the time, as it goes when
// the user closes it.
void BM_SetupXmlImportChannels(benchmark::State& state)
{
    parts();
    const std::string& text = channelsDocumentOf(channelCount(state));
    for (auto _ : state) {
        SetupXmlImport result;
        if (!importChannels(state, text, result))
            break;
        benchmark::DoNotOptimize(result.first.get());
        state.PauseTiming();
        // Assigning an empty result lets go of the setup while the clock is stopped; the
        // destructor at the end of the body then has nothing left to free.
        result = SetupXmlImport();
        state.ResumeTiming();
    }
    state.counters["channels"] = channelCount(state);
}

// Writes a block twice the size of the largest cache the processor reports
// (of 32 MB when it reports none smaller), so that nothing the import left
// there is found by the close.
void takeTheCaches()
{
    // Allocated and sized once. A largest cache of 36 MB gives a block of 72 MB and one of 8 MB
    // gives 64 MB, while a smoke run takes 1 MB.
    static std::vector<unsigned char> block = [] {
        size_t largest = 0;
        for (const benchmark::CPUInfo::CacheInfo& cache : benchmark::CPUInfo::Get().caches)
            largest = std::max(largest, static_cast<size_t>(cache.size));
        const size_t full = 2 * std::max(largest, size_t{32} << 20);
        return std::vector<unsigned char>(vantic::bench::scaled<size_t>(full, 1 << 20));
    }();
    static unsigned char pass = 0;
    // The value changes with every call, wrapping from 255 to 0, so each pass stores new bytes
    // over the whole block. ClobberMemory makes the compiler treat memory as read here, so that
    // the writes are not dropped as unused.
    std::memset(block.data(), ++pass, block.size());
    benchmark::ClobberMemory();
}

// Closing the setup the import made. Right after its import a small setup is
// still whole in the processor's cache and a large one is not; `cold` first
// takes the caches, as a user's other work does before the setup is closed.
void closeImportedSetup(benchmark::State& state, bool cold)
{
    // The reverse of BM_SetupXmlImportChannels: the import runs with the clock stopped and the
    // release of the setup is timed.
    parts();
    const std::string& text = channelsDocumentOf(channelCount(state));
    for (auto _ : state) {
        state.PauseTiming();
        SetupXmlImport result;
        const bool imported = importChannels(state, text, result);
        // Has to come after the import, which would otherwise fill the caches again, and before
        // the clock resumes.
        if (cold)
            takeTheCaches();
        state.ResumeTiming();
        // Tested only after ResumeTiming, so every pause is paired with a resume before the loop
        // can end.
        if (!imported)
            break;
        // This assignment is the measured work: it replaces the imported result with an empty one
        // and so releases the setup. The pointer read on the next line belongs to the empty
        // result.
        result = SetupXmlImport();
        benchmark::DoNotOptimize(result.first.get());
    }
    state.counters["channels"] = channelCount(state);
}

void BM_SetupXmlImportedSetupClose(benchmark::State& state)
{
    closeImportedSetup(state, false);
}

void BM_SetupXmlImportedSetupCloseCold(benchmark::State& state)
{
    closeImportedSetup(state, true);
}

void BM_SetupXmlImportChannels_Pugixml(benchmark::State& state)
{
    // The same cached text that BM_SetupXmlImportChannels imports at this count.
    const std::string& text = channelsDocumentOf(channelCount(state));
    pugiParseAndWrite(state, text);
    state.counters["channels"] = channelCount(state);
}

} // namespace

// The argument passes through channelCount, so in a smoke run the "channels" counter, not the
// argument, gives the number of channels used.
BENCHMARK(BM_SetupXmlImportChannels)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_SetupXmlImportedSetupClose)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_SetupXmlImportedSetupCloseCold)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Apply(vantic::bench::fair);
BENCHMARK(BM_SetupXmlImportChannels_Pugixml)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Apply(vantic::bench::fair);
BENCHMARK(BM_SetupXmlDocument_ArchiveXmlDoc)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_SetupXmlDocument_Pugixml)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_SetupXmlImport)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_SetupXmlExport)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
VANTIC_BENCH_RATIO("BM_SetupXmlDocument_ArchiveXmlDoc", "BM_SetupXmlDocument_Pugixml",
                   "exchange: document parse and write, 5 MB");
// The peer only parses and writes the text, so this ratio shows what the whole import costs beside
// plain document work on the same bytes.
VANTIC_BENCH_RATIO("BM_SetupXmlImport", "BM_SetupXmlDocument_Pugixml",
                   "exchange: whole import / document peer");
VANTIC_BENCH_RATIO("BM_SetupXmlImportChannels/2000", "BM_SetupXmlImportChannels_Pugixml/2000",
                   "exchange: import of 2,000 channels / document peer");
VANTIC_BENCH_RATIO("BM_SetupXmlImportChannels/20000", "BM_SetupXmlImportChannels_Pugixml/20000",
                   "exchange: import of 20,000 channels / document peer");
// Ten times the channels: a ratio near 10 means the import grows in step with their number, and a
// much larger one means it grows faster. The pugixml ratio below gives the same growth for
// document work alone.
VANTIC_BENCH_RATIO("BM_SetupXmlImportChannels/20000", "BM_SetupXmlImportChannels/2000",
                   "exchange: import of 20,000 / 2,000 channels (ours)");
VANTIC_BENCH_RATIO("BM_SetupXmlImportChannels_Pugixml/20000", "BM_SetupXmlImportChannels_Pugixml/2000",
                   "exchange: document of 20,000 / 2,000 channels (pugixml)");
VANTIC_BENCH_RATIO("BM_SetupXmlImportedSetupClose/20000", "BM_SetupXmlImportedSetupClose/2000",
                   "exchange: closing the import of 20,000 / 2,000 channels (ours)");
// Read beside the ratio above: with the caches taken before both sizes, the small setup loses the
// advantage of still being cached, so what remains is closer to the growth of the closing work
// itself.
VANTIC_BENCH_RATIO("BM_SetupXmlImportedSetupCloseCold/20000", "BM_SetupXmlImportedSetupCloseCold/2000",
                   "exchange: closing the import of 20,000 / 2,000 channels, caches taken first (ours)");
