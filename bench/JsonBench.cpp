// Reading a few MB of JSON: zarn::JsonValue::parse against RapidJSON's
// Document::Parse, and the push tokenizer zarn::JsonTokenizer against
// RapidJSON's SAX Reader. RapidJSON is used by this benchmark alone.
//
// The text is a channel list as a setup might export it: objects with names,
// units, numbers of every kind, flags, small arrays and a nested source.

#include <benchmark/benchmark.h>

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

// The machine that runs this is often busy: the fastest of several runs is
// the figure to compare.
double fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

// With emoji, the description carries escaped surrogate pairs as many
// writers emit them.
std::string makeChannelList(bool emoji)
{
    // The fixed seed gives the plain and the emoji text the same numbers, so they differ only in
    // the description. Several draws share one expression below, where the compiler may choose
    // their order, so compare figures from one build.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> small(0, 999);
    std::uniform_real_distribution<double> real(-1000.0, 1000.0);
    static const char* const units[] = {"rpm", "kPa", "degC", "V", "km/h", "%", "bar", "lambda"};
    static const char* const groups[] = {"engine", "chassis", "gearbox", "driver", "logger", "can"};
    std::string out = "{\"version\": 3, \"model\": \"VX35\", \"channels\": [\n";
    const int count = 16000;
    for (int i = 0; i < count; ++i) {
        // Fields cycle with i. For i = 6: unit "bar", enabled false as 6 % 3 is 0, tags "engine"
        // and "chassis", bus 2, canId "0x106", bit 6. The last channel ends without a comma, since
        // JSON allows none before the closing bracket.
        out += "  {\"id\": " + std::to_string(i) + ", \"name\": \"Channel " + std::to_string(i) +
               "\", \"unit\": \"" + units[i % 8] + "\", \"enabled\": " + (i % 3 ? "true" : "false") +
               ", \"scale\": " + std::to_string(real(random)) + ", \"offset\": " +
               std::to_string(small(random) - 500) + ", \"limits\": [" + std::to_string(-small(random)) + ", " +
               std::to_string(small(random) * 10) + "], \"tags\": [\"" + groups[i % 6] + "\", \"" +
               groups[(i / 6) % 6] + "\"], \"description\": \"Measured value " + std::to_string(i) +
               " as sent by the \\\"ECU\\\" on its bus, filtered" +
               (emoji ? " \\uD83C\\uDFC1 \\uD83D\\uDE97" : "") + "\", \"source\": {\"bus\": " +
               std::to_string(i % 4) + ", \"canId\": \"0x" + std::to_string(100 + i % 700) +
               "\", \"bit\": " + std::to_string(i % 64) + ", \"length\": 16, \"signed\": false, \"gain\": " +
               std::to_string(real(random) / 7.0) + ", \"none\": null}}" + (i + 1 < count ? ",\n" : "\n");
    }
    out += "]}\n";
    return out;
}

const std::string& channelList()
{
    // Built on the first call and kept for the whole run. Callers fetch it before their timing
    // loop starts, so building the text is not measured.
    static const std::string text = makeChannelList(false);
    return text;
}

const std::string& emojiChannelList()
{
    // Each channel gains 26 bytes over the plain text, two spaces and two escaped pairs of 12
    // characters, so 416,000 bytes in all.
    static const std::string text = makeChannelList(true);
    return text;
}

void parseWithZarn(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        // Made anew in each pass, so destroying the parsed tree is part of the time, as it is for
        // the RapidJSON document.
        zarn::JsonValue value;
        const auto result = zarn::JsonValue::parse(text, value);
        if (!result.ok())
            state.SkipWithError(result.message.c_str());
        benchmark::DoNotOptimize(value);
    }
    // Counts bytes of input text, so the rates of two parsers over the same text compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The flags are a template argument because RapidJSON fixes its parse options at compile time.
template <unsigned Flags>
void parseWithRapidJson(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse<Flags>(text.data(), text.size());
        if (document.HasParseError())
            state.SkipWithError("RapidJSON parse error");
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void JsonValueParse(benchmark::State& state) { parseWithZarn(state, channelList()); }
// The min statistic is computed from the seven repetitions and reported beside the usual mean and
// median.
BENCHMARK(JsonValueParse)->Unit(benchmark::kMillisecond)->Repetitions(7)->ComputeStatistics("min", fastest);

void RapidJsonDocumentParse(benchmark::State& state)
{
    // The default flags let RapidJSON round a double slightly off for speed. The emoji case asks
    // for exact numbers, so the gap between the two RapidJSON cases is not the cost of the escapes
    // alone.
    parseWithRapidJson<rapidjson::kParseDefaultFlags>(state, channelList());
}
BENCHMARK(RapidJsonDocumentParse)->Unit(benchmark::kMillisecond)->Repetitions(7)->ComputeStatistics("min", fastest);

void JsonValueParseEmoji(benchmark::State& state) { parseWithZarn(state, emojiChannelList()); }
BENCHMARK(JsonValueParseEmoji)->Unit(benchmark::kMillisecond)->Repetitions(7)->ComputeStatistics("min", fastest);

// Full precision: our numbers are read exactly, so RapidJSON's must be too.
void RapidJsonDocumentParseEmoji(benchmark::State& state)
{
    parseWithRapidJson<rapidjson::kParseFullPrecisionFlag>(state, emojiChannelList());
}
BENCHMARK(RapidJsonDocumentParseEmoji)->Unit(benchmark::kMillisecond)->Repetitions(7)->ComputeStatistics("min", fastest);

struct Counts {
    uint64_t events = 0;
    uint64_t bytes = 0;
};

// The user pointer is the Counts address given to the tokenizer's constructor, so that object must
// outlive the parse.
void countEvent(zarn::JsonEventKind, const zarn::JsonTokenizer& tokenizer, void* user)
{
    auto* counts = static_cast<Counts*>(user);
    ++counts->events;
    counts->bytes += tokenizer.token().size();
}

void JsonTokenizerParseText(benchmark::State& state)
{
    const std::string& text = channelList();
    for (auto _ : state) {
        Counts counts;
        zarn::JsonTokenizer tokenizer(countEvent, &counts);
        const auto result = zarn::JsonTokenizer::parseText(text.data(), text.data() + text.size(), tokenizer);
        if (result.code != 0)
            state.SkipWithError("tokenizer error");
        benchmark::DoNotOptimize(counts);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(JsonTokenizerParseText)->Unit(benchmark::kMillisecond)->Repetitions(7)->ComputeStatistics("min", fastest);

// Takes what the tokenizer's callback takes: every event and the length of
// its text.
struct CountingHandler : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, CountingHandler> {
    Counts counts;
    // The base class sends every event without an override of its own here, such as numbers and
    // brackets, to this method. Returning false would stop the reader. For {"id": 0} the result is
    // 4 events and 2 bytes.
    bool Default()
    {
        ++counts.events;
        return true;
    }
    bool String(const char*, rapidjson::SizeType length, bool)
    {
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
        // This stream takes no length and stops at the terminating null, which c_str() guarantees.
        rapidjson::StringStream stream(text.c_str());
        if (reader.Parse(stream, handler).IsError())
            state.SkipWithError("RapidJSON reader error");
        benchmark::DoNotOptimize(handler.counts);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(RapidJsonReaderParse)->Unit(benchmark::kMillisecond)->Repetitions(7)->ComputeStatistics("min", fastest);

} // namespace

// Stays outside the unnamed namespace because it defines the program's main; the cases above have
// registered themselves before it runs.
BENCHMARK_MAIN();
