// Live telemetry: 10,000 messages of 200 channel values each, sent over a
// socket pair by a writer thread, against RapidJSON doing the same work.
//   QmrTelemetryReceive   ours: the pipe message reader (asynchronous reads on
//                         the link's I/O context) and QmrTelemetry::onMessage
//                         (JSON object, beacon, values into the name map, the
//                         values signal)
//   RapidJsonReceive      peer: the same frames read raw from the socket with
//                         blocking reads, each body parsed by RapidJSON's
//                         Document (full precision, as ours reads numbers
//                         exactly) and its values stored in a name map
// Both sides must end with the same values.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/local/connect_pair.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <rapidjson/document.h>

#include "devices/telemetry/QmrTelemetry.h"

namespace {

using TelemetrySocket = boost::asio::local::stream_protocol::socket;

constexpr int kTelemetryChannels = 200;

// The wire and the arrival checks of both sides all take their count from here, so a scaled-down
// run stays consistent.
int telemetryMessageCount() { return vantic::bench::scaled(10000, 20); }

// Built once on first use, then shared read-only by each run's writer, so both sides receive
// identical bytes.
const std::vector<uint8_t>& telemetryWire()
{
    static const std::vector<uint8_t> wire = [] {
        std::vector<uint8_t> out;
        for (int m = 0; m < telemetryMessageCount(); ++m) {
            std::string body = std::string("{\"bcn\":") + (m % 2 ? "true" : "false") + ",\"cd\":[";
            for (int c = 0; c < kTelemetryChannels; ++c) {
                body += "{\"n\":\"Channel_" + std::to_string(c) + "\",\"v\":";
                // Every third channel is an integer, the others are multiples of 0.125: message 1
                // gives Channel_3 the value 10 and Channel_1 the text 0.250000. Eighths need three
                // decimals at most, so the six that to_string prints lose nothing and the sides
                // can be compared exactly.
                body += c % 3 == 0 ? std::to_string(m * 7 + c) : std::to_string((m + c) * 0.125);
                body += c + 1 < kTelemetryChannels ? "}," : "}";
            }
            body += "]}";
            // The terminating NUL belongs to the body and is counted in the header's length.
            body.push_back('\0');
            // An offset, not a pointer, because the resize may move the buffer.
            const size_t at = out.size();
            out.resize(at + 6 + body.size());
            zarn::Message::encodeHeader(out.data() + at, 0, uint32_t(body.size()));
            std::memcpy(out.data() + at + 6, body.data(), body.size());
        }
        return out;
    }();
    return wire;
}

// Writes every frame from another thread, then hangs up.
std::thread telemetryWriter(TelemetrySocket& peer)
{
    // The thread holds the socket by reference, so the caller must join it before the socket goes
    // out of scope. Closing gives the reader its end of stream, without which the reading side
    // would keep waiting.
    return std::thread([&peer] {
        boost::asio::write(peer, boost::asio::buffer(telemetryWire()));
        peer.close();
    });
}

std::map<std::string, double> gOursLast;
std::map<std::string, double> gPeerLast;

// Compares nothing until both benchmarks have stored a result, so a run filtered to one side
// passes without a comparison. Names and doubles must then match exactly.
void checkTelemetrySides()
{
    if (!gOursLast.empty() && !gPeerLast.empty())
        vantic::bench::require(gOursLast == gPeerLast, "telemetry values differ from RapidJSON's");
}

void QmrTelemetryReceive(benchmark::State& state)
{
    for (auto _ : state) {
        // Made anew for each iteration, since the writer closes its end and a context that ran out
        // of work would need a restart.
        boost::asio::io_context context;
        TelemetrySocket ours(context), peer(context);
        boost::asio::local::connect_pair(ours, peer);
        QmrTelemetry telemetry;
        int emitted = 0;
        telemetry.valuesSignal().connect([&](const QmrChannelValues*) { ++emitted; });
        zarn::PipeMessageReader reader(ours, telemetry);
        std::thread writer = telemetryWriter(peer);
        // The first read has to be pending before run(), which returns at once when the context
        // has no work.
        reader.readHeader();
        context.run();
        writer.join();
        vantic::bench::require(emitted == telemetryMessageCount(), "not every message arrived");
        // Converting the names and comparing are kept out of the measured time.
        state.PauseTiming();
        gOursLast.clear();
        for (const auto& [name, value] : telemetry.values().values)
            gOursLast[zarn::toUtf8(name)] = value;
        checkTelemetrySides();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * telemetryMessageCount());
}
BENCHMARK(QmrTelemetryReceive)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

void RapidJsonReceive(benchmark::State& state)
{
    for (auto _ : state) {
        boost::asio::io_context context;
        TelemetrySocket ours(context), peer(context);
        boost::asio::local::connect_pair(ours, peer);
        std::thread writer = telemetryWriter(peer);
        std::map<std::string, double> values;
        bool beacon = false;
        int received = 0;
        std::vector<char> body;
        uint8_t header[6];
        boost::system::error_code error;
        // A blocking read returns fewer than 6 bytes only on end of stream or error, which ends
        // the loop.
        while (boost::asio::read(ours, boost::asio::buffer(header), error) == 6) {
            // The length is little-endian in bytes 2 to 5: 2C 01 00 00 gives 44 + 256 = 300.
            const uint32_t length = uint32_t(header[2]) | uint32_t(header[3]) << 8 | uint32_t(header[4]) << 16 |
                                    uint32_t(header[5]) << 24;
            body.resize(length);
            if (boost::asio::read(ours, boost::asio::buffer(body), error) != length)
                break;
            rapidjson::Document document;
            // strnlen leaves the trailing NUL out of the parsed text and never looks past the
            // body.
            document.Parse<rapidjson::kParseFullPrecisionFlag>(body.data(), strnlen(body.data(), body.size()));
            // A message skipped here or below is not counted, so the arrival check after the loop
            // fails.
            if (document.HasParseError() || !document.IsObject())
                continue;
            auto bcn = document.FindMember("bcn");
            beacon = bcn != document.MemberEnd() && bcn->value.IsBool() && bcn->value.GetBool();
            auto cd = document.FindMember("cd");
            if (cd == document.MemberEnd() || !cd->value.IsArray())
                continue;
            for (const auto& entry : cd->value.GetArray()) {
                if (!entry.IsObject())
                    continue;
                auto n = entry.FindMember("n");
                auto v = entry.FindMember("v");
                // GetDouble also converts the integer channels. Later messages overwrite earlier
                // ones, so the map ends with the last message's 200 values.
                if (n != entry.MemberEnd() && n->value.IsString() && v != entry.MemberEnd() && v->value.IsNumber())
                    values[std::string(n->value.GetString(), n->value.GetStringLength())] = v->value.GetDouble();
            }
            ++received;
        }
        writer.join();
        // Nothing else reads the beacon, so this keeps its lookup from being optimized away.
        benchmark::DoNotOptimize(beacon);
        vantic::bench::require(received == telemetryMessageCount(), "not every message arrived");
        state.PauseTiming();
        gPeerLast = values;
        checkTelemetrySides();
        state.ResumeTiming();
    }
    // An item is a whole message, not a single channel value.
    state.SetItemsProcessed(state.iterations() * telemetryMessageCount());
}
BENCHMARK(RapidJsonReceive)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

VANTIC_BENCH_RATIO("QmrTelemetryReceive", "RapidJsonReceive", "telemetry receive, ours / RapidJSON");

} // namespace
