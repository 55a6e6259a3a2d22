// Reading a few MB of JSON: zarn::JsonValue::parse against RapidJSON's
// Document::Parse, and the push tokenizer zarn::JsonTokenizer against
// RapidJSON's SAX Reader. RapidJSON is used by this benchmark alone.
//   JsonValueParse          ours: the whole value tree | RapidJSON: Document,
//                           full-precision numbers (ours reads them exactly)
//   JsonTokenizerParseText  ours: every event and its text length | RapidJSON:
//                           Reader with a handler doing the same, full precision
// Both trees are checked equal on the numbers and the decoded texts first.
//
// The text is a channel list as a setup might export it: objects with names,
// units, numbers of every kind, flags, small arrays, a nested source and
// escaped text (quotes and an emoji as a surrogate pair); the value tree is
// also read from the same list with plain descriptions (argument 0).

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/reader.h>

#include "zarn/markup/JsonTokenizer.h"
#include "zarn/markup/JsonValue.h"

namespace {

// The seed is fixed and the argument changes only the description, so both variants carry the same
// numbers and differ only in that text. The values may vary between standard libraries, since the
// distributions are not specified bit for bit, but within a run both parsers read the very same
// string.
std::string makeChannelList(bool escaped)
{
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> small(0, 999);
    std::uniform_real_distribution<double> real(-1000.0, 1000.0);
    static const char* const units[] = {"rpm", "kPa", "degC", "V", "km/h", "%", "bar", "lambda"};
    static const char* const groups[] = {"engine", "chassis", "gearbox", "driver", "logger", "can"};
    std::string out = "{\"version\": 3, \"model\": \"VX35\", \"channels\": [\n";
    const int count = vantic::bench::scaled(16000, 100);
    for (int i = 0; i < count; ++i) {
        out += "  {\"id\": " + std::to_string(i) + ", \"name\": \"Channel " + std::to_string(i) +
               "\", \"unit\": \"" + units[i % 8] + "\", \"enabled\": " + (i % 3 ? "true" : "false") +
               ", \"scale\": " + std::to_string(real(random)) + ", \"offset\": " +
               std::to_string(small(random) - 500) + ", \"limits\": [" + std::to_string(-small(random)) + ", " +
               std::to_string(small(random) * 10) + "], \"tags\": [\"" + groups[i % 6] + "\", \"" +
               groups[(i / 6) % 6] + "\"], \"description\": \"Measured value " + std::to_string(i) +
               (escaped ? " as sent by the \\\"ECU\\\" on its bus, filtered \\uD83D\\uDE00\""
                        : " as sent by the ECU on its bus, filtered and scaled\"") +
               ", \"source\": {\"bus\": " +
               std::to_string(i % 4) + ", \"canId\": \"0x" + std::to_string(100 + i % 700) +
               "\", \"bit\": " + std::to_string(i % 64) + ", \"length\": 16, \"signed\": false, \"gain\": " +
               std::to_string(real(random) / 7.0) + ", \"none\": null}}" + (i + 1 < count ? ",\n" : "\n");
    }
    out += "]}\n";
    return out;
}

const std::string& channelList(bool escaped = true)
{
    // Both texts are built on the first call, whichever is asked for. The benchmarks fetch their
    // reference before the timed loop, so the building is never measured, and the reference stays
    // good until the program ends.
    static const std::string withEscapes = makeChannelList(true);
    static const std::string plain = makeChannelList(false);
    return escaped ? withEscapes : plain;
}

// RapidJSON's default number conversion may be off in the last digits. checkParsersAgree compares
// doubles with ==, so it needs this flag, and the timed runs use the same one so that they do the
// work that was checked.
constexpr unsigned kRapidFlags = rapidjson::kParseFullPrecisionFlag;

// Every channel's numbers and decoded description, read by both parsers.
void checkParsersAgree(bool escaped)
{
    // One flag for each variant, indexed by the bool. The library may call a benchmark function
    // several times while it looks for an iteration count, and the comparison should not be
    // repeated each time.
    static bool checked[2] = {false, false};
    if (checked[escaped])
        return;
    checked[escaped] = [escaped] {
        const std::string& text = channelList(escaped);
        zarn::JsonValue ours;
        vantic::bench::require(zarn::JsonValue::parse(text, ours).ok(), "our parser refused the text");
        rapidjson::Document theirs;
        // This overload parses a copy and not in place, so the shared text stays intact for the
        // other parser and later runs.
        theirs.Parse<kRapidFlags>(text.data(), text.size());
        vantic::bench::require(!theirs.HasParseError(), "RapidJSON refused the text");
        // The member names here and below must match the ones makeChannelList writes, as the
        // lookups are dereferenced directly.
        const zarn::JsonArray& a = ours.asObject().findMember("channels")->asArray();
        const auto& b = theirs["channels"].GetArray();
        // Comes before the loop, which indexes our array with RapidJSON's count.
        vantic::bench::require(a.size() == b.Size(), "the parsers read different channel counts");
        for (rapidjson::SizeType i = 0; i < b.Size(); ++i) {
            const zarn::JsonObject& x = a[i].asObject();
            const auto& y = b[i];
            // The scale is printed with six decimals and read back; both parsers must arrive at
            // the same double, with no tolerance.
            const double scale = x.findMember("scale")->asNumber().d;
            const double gain = x.findMember("source")->asObject().findMember("gain")->asNumber().d;
            vantic::bench::require(scale == y["scale"].GetDouble() && gain == y["source"]["gain"].GetDouble(),
                                   "the parsers read different numbers");
            vantic::bench::require(x.findMember("description")->asString() == y["description"].GetString(),
                                   "the parsers decoded a text differently");
        }
        return true;
    }();
}

// Argument 1 reads the escaped text, 0 the plain one. The comparison of the parsers runs before
// the loop and so stays out of the timing.
void JsonValueParse(benchmark::State& state)
{
    checkParsersAgree(state.range(0) != 0);
    const std::string& text = channelList(state.range(0) != 0);
    for (auto _ : state) {
        // Declared inside the loop, so each pass starts from an empty value and the time includes
        // destroying the tree as well as building it.
        zarn::JsonValue value;
        const auto result = zarn::JsonValue::parse(text, value);
        if (!result.ok())
            state.SkipWithError(result.message.c_str());
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(JsonValueParse)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

void RapidJsonDocumentParse(benchmark::State& state)
{
    const std::string& text = channelList(state.range(0) != 0);
    for (auto _ : state) {
        // Scoped like the value in JsonValueParse, so that allocating and freeing the document
        // count on this side too.
        rapidjson::Document document;
        document.Parse<kRapidFlags>(text.data(), text.size());
        if (document.HasParseError())
            state.SkipWithError("RapidJSON parse error");
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(RapidJsonDocumentParse)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

struct Counts {
    uint64_t events = 0;
    uint64_t bytes = 0;
};

// The user pointer is the Counts object handed to the tokenizer's constructor. The kind is
// ignored: an event counts one, plus whatever length its token has.
void countEvent(zarn::JsonEventKind, const zarn::JsonTokenizer& tokenizer, void* user)
{
    auto* counts = static_cast<Counts*>(user);
    ++counts->events;
    counts->bytes += tokenizer.token().size();
}

void JsonTokenizerParseText(benchmark::State& state)
{
    checkParsersAgree(true);
    const std::string& text = channelList();
    for (auto _ : state) {
        // Declared before the tokenizer that holds its address, so it is destroyed after it.
        Counts counts;
        zarn::JsonTokenizer tokenizer(countEvent, &counts);
        const auto result = zarn::JsonTokenizer::parseText(text.data(), text.data() + text.size(), tokenizer);
        if (result.code != 0)
            state.SkipWithError("tokenizer error");
        benchmark::DoNotOptimize(counts);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(JsonTokenizerParseText)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

// Takes what the tokenizer's callback takes: every event and the length of
// its text.
struct CountingHandler : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, CountingHandler> {
    Counts counts;
    // BaseReaderHandler forwards the events not overridden here, such as numbers, null and the
    // start and end of objects, to this method. Returning false would make the reader stop with an
    // error, so it returns true throughout.
    bool Default()
    {
        ++counts.events;
        return true;
    }
    bool String(const char*, rapidjson::SizeType length, bool)
    {
        // The length is that of the decoded text. A member "bus": 3 gives two events, the key and
        // the number, and adds 3 bytes, all from the key.
        counts.bytes += length;
        return Default();
    }
    bool Key(const char*, rapidjson::SizeType length, bool)
    {
        counts.bytes += length;
        return Default();
    }
};

void RapidJsonReaderParse(benchmark::State& state)
{
    const std::string& text = channelList();
    for (auto _ : state) {
        CountingHandler handler;
        rapidjson::Reader reader;
        // StringStream takes no length and stops at the terminating null, hence c_str(); the
        // generated text has no null character inside.
        rapidjson::StringStream stream(text.c_str());
        if (reader.Parse<kRapidFlags>(stream, handler).IsError())
            state.SkipWithError("RapidJSON reader error");
        benchmark::DoNotOptimize(handler.counts);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(RapidJsonReaderParse)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

} // namespace

// The strings name the registered benchmarks, with the argument after the slash, so renaming a
// function or changing its Arg values means changing them here too.
VANTIC_BENCH_RATIO("JsonValueParse/1", "RapidJsonDocumentParse/1", "json: value tree");
VANTIC_BENCH_RATIO("JsonValueParse/0", "RapidJsonDocumentParse/0", "json: value tree, plain texts");
VANTIC_BENCH_RATIO("JsonTokenizerParseText", "RapidJsonReaderParse", "json: tokenizer / SAX reader");
