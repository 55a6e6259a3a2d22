// The largest DBC file of the corpus (dbc__ford_lincoln_base_pt.dbc, 807 KB:
// 331 messages, 2,150 signals, 1,571 value tables) read by our reader and
// every signal imported by ImportDbc, all ticked, onto the first CAN port of
// a fresh setup of a CAN FD display (one undo step), against
// python3-canmatrix loading the same file.
//
//   ours: sdb::dbc::parse into the import tree's database and the tree
//         built (the read, canmatrix's work); then also ImportDbc run (the
//         fresh setup is made outside the timing)
//   peer: canmatrix.formats.loadp in one /usr/bin/python3 started once; it
//         times its own loads with perf_counter_ns and the peer's case
//         reports those times as its own
// Before timing, both sides' frame, signal and value-table counts must be
// equal, every 25th signal (by frame identifier and name) must have the same
// start bit, length, factor, offset, minimum and maximum on both sides, and
// the import must have made one source per signal.
//
// The growth with the number of messages: generated files of 1,000, 10,000
// and 100,000 messages (two signals each) read, read and imported, and
// loaded by canmatrix, one load a repetition; each growth ratio is a size
// over the one ten times smaller (10.00 is linear).
//   bench_can_import --benchmark_filter=Growth

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "PythonPeer.h"

#include <can/dbc/DbcReader.h>
#include <can/import/ImportDbc.h>
#include <can/import/ImportDbcModel.h>

#include <channels/model/ChannelPartsFactory.h>
#include <opalite5/Identifiers.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include "zarn/command/CommandHistory.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {
namespace dbcimport {

using vantic::bench::require;

// A display model with CAN FD, so that no signal is skipped.
constexpr uint16_t kCanFdDisplay = 21;

struct Counts {
    int frames = 0;
    int signals = 0;
    int tables = 0;
    std::string text() const
    {
        return std::to_string(frames) + " frames, " + std::to_string(signals) + " signals, " +
               std::to_string(tables) + " value tables";
    }
};

Counts countsOf(const sdb::database& db)
{
    Counts counts;
    for (size_t n = 0; n < db.network_count(); ++n) {
        const sdb::network* network = db.network_at(n);
        counts.frames += static_cast<int>(network->frame_count());
        for (size_t f = 0; f < network->frame_count(); ++f) {
            const sdb::frame* frame = network->frame_at(f);
            counts.signals += static_cast<int>(frame->signal_count());
            for (size_t s = 0; s < frame->signal_count(); ++s)
                counts.tables += frame->signal_at(s)->info().value_descriptions.empty() ? 0 : 1;
        }
    }
    return counts;
}

// One signal as the sample compares it.
struct SampledSignal {
    uint32_t frame = 0;
    std::string name;
    int startBit = 0;
    int length = 0;
    double factor = 0;
    double offset = 0;
    double minimum = 0;
    double maximum = 0;

    bool operator<(const SampledSignal& other) const
    {
        return frame != other.frame ? frame < other.frame : name < other.name;
    }
    bool matches(const SampledSignal& other) const
    {
        using vantic::bench::nearlyEqual;
        return frame == other.frame && name == other.name && startBit == other.startBit && length == other.length &&
               nearlyEqual(factor, other.factor) && nearlyEqual(offset, other.offset) &&
               nearlyEqual(minimum, other.minimum) && nearlyEqual(maximum, other.maximum);
    }
    std::string text() const
    {
        return std::to_string(frame) + " " + name + ": start " + std::to_string(startBit) + ", length " +
               std::to_string(length) + ", factor " + vantic::bench::exactText(factor) + ", offset " +
               vantic::bench::exactText(offset) + ", range " + vantic::bench::exactText(minimum) + " to " +
               vantic::bench::exactText(maximum);
    }
};

constexpr int kSampleEvery = 25;

std::vector<SampledSignal> sampleOf(const sdb::database& db)
{
    std::vector<SampledSignal> all;
    for (size_t n = 0; n < db.network_count(); ++n) {
        const sdb::network* network = db.network_at(n);
        for (size_t f = 0; f < network->frame_count(); ++f) {
            const sdb::frame* frame = network->frame_at(f);
            for (size_t s = 0; s < frame->signal_count(); ++s) {
                const sdb::signal_info& info = frame->signal_at(s)->info();
                all.push_back({frame->identifier(), info.name, info.start_bit, info.length, info.factor, info.offset,
                               info.minimum, info.maximum});
            }
        }
    }
    std::sort(all.begin(), all.end());
    std::vector<SampledSignal> sample;
    for (size_t i = 0; i < all.size(); i += kSampleEvery)
        sample.push_back(all[i]);
    return sample;
}

// The peer's answer: signals split by ';', fields by '|'.
std::vector<SampledSignal> parseSample(const std::string& reply)
{
    std::vector<SampledSignal> sample;
    std::istringstream signalsIn(reply);
    std::string one;
    while (std::getline(signalsIn, one, ';')) {
        std::istringstream fields(one);
        std::vector<std::string> parts;
        for (std::string part; std::getline(fields, part, '|');)
            parts.push_back(part);
        require(parts.size() == 8, "canmatrix's sample is malformed: " + one);
        sample.push_back({static_cast<uint32_t>(std::stoul(parts[0])), parts[1], std::stoi(parts[2]),
                          std::stoi(parts[3]), std::stod(parts[4]), std::stod(parts[5]), std::stod(parts[6]),
                          std::stod(parts[7])});
    }
    return sample;
}

vantic::bench::PythonPeer& canmatrix()
{
    static vantic::bench::PythonPeer peer(VANTIC_BENCH_CANMATRIX_PYTHON3, VANTIC_BENCH_CANMATRIX_PEER);
    return peer;
}

// The channel layer, as the program installs it.
struct Parts {
    Parts() { setupparts::SetupPartsFactory::install(&factory); }
    ~Parts() { setupparts::SetupPartsFactory::install(nullptr); }
    channels::ChannelPartsFactory factory;
};

// One read and import; the number of sources the port holds afterwards.
class OurImport {
public:
    OurImport()
    {
        setup_ = SetupModel::createNew(kCanFdDisplay);
        require(setup_ && setup_->displayTypeInfo().hasCANFD, "no setup of a CAN FD display");
        // A new setup has no CAN ports yet: the display's, each an
        // external-equipment item (where the sources go) and a connection.
        for (int i = setup_->displayTypeInfo().nCAN; i > 0; --i) {
            setup_->storeRootItem()->insertItem(EQUIP_QL97, -1);
            setup_->rootItem()->insertItem(TID_CONNECTION, -1);
        }
        setup_->setUndoHandler(&history_);
    }
    ~OurImport() { setup_->setUndoHandler(nullptr); }

    Counts run(const std::string& path = VANTIC_BENCH_DBC_FILE)
    {
        std::ifstream in(path, std::ios::binary);
        require(sdb::dbc::parse(model_.database(), in), "our reader refused " + path);
        model_.buildTree();
        const can::UserTask task(zarn::String(u"Import CAN"), nullptr, setup_);
        can::ImportDbc import(model_, 0, can::ImportDbc::ImportMode, task, [](const can::ImportCan::Conflict&) {
            return can::ImportCan::ResolutionResult{can::ImportCan::Rename, true};
        });
        import.run();
        return countsOf(model_.database());
    }

    std::vector<SampledSignal> sample() const { return sampleOf(model_.database()); }

    int sources() const
    {
        const zarn::RCPtr<SetupItem> port = setup_->externalEquipmentItem(0);
        return port ? port->itemCount(TID_SOURCE) : -1;
    }

private:
    zarn::CommandHistory history_;
    std::shared_ptr<SetupModel> setup_;
    can::ImportDbcModel model_;
};

// Both sides read the same file alike, and the import brought every signal.
void requireSameCounts()
{
    static bool checked = false;
    if (checked)
        return;
    Parts parts;
    OurImport ours;
    const Counts counted = ours.run();
    std::istringstream reply(canmatrix().ask(std::string("counts ") + VANTIC_BENCH_DBC_FILE, "counts"));
    Counts theirs;
    reply >> theirs.frames >> theirs.signals >> theirs.tables;
    require(counted.frames == theirs.frames && counted.signals == theirs.signals && counted.tables == theirs.tables,
            "our reader finds " + counted.text() + ", canmatrix " + theirs.text());
    require(ours.sources() == counted.signals, "the import made " + std::to_string(ours.sources()) +
                                                   " sources for " + std::to_string(counted.signals) + " signals");
    const std::vector<SampledSignal> mine = ours.sample();
    const std::vector<SampledSignal> their =
        parseSample(canmatrix().ask(std::string("sample ") + VANTIC_BENCH_DBC_FILE + " " +
                                        std::to_string(kSampleEvery),
                                    "sample"));
    require(mine.size() == their.size(), "the samples differ in size: " + std::to_string(mine.size()) + " and " +
                                             std::to_string(their.size()));
    for (size_t i = 0; i < mine.size(); ++i)
        require(mine[i].matches(their[i]), "a signal decodes differently: ours " + mine[i].text() + ", canmatrix " +
                                               their[i].text());
    checked = true;
}

void DbcReadAndImport(benchmark::State& state)
{
    requireSameCounts();
    Parts parts;
    for (auto _ : state) {
        state.PauseTiming();
        auto ours = std::make_unique<OurImport>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(ours->run());
        state.PauseTiming();
        ours.reset();
        state.ResumeTiming();
    }
    state.SetLabel("2,150 signals");
}

// The read alone: the work canmatrix's load does.
void DbcRead(benchmark::State& state)
{
    requireSameCounts();
    for (auto _ : state) {
        can::ImportDbcModel model;
        std::ifstream in(VANTIC_BENCH_DBC_FILE, std::ios::binary);
        require(sdb::dbc::parse(model.database(), in), std::string("our reader refused ") + VANTIC_BENCH_DBC_FILE);
        model.buildTree();
        benchmark::DoNotOptimize(model.signalCount());
    }
}

// canmatrix's own times of as many loads as the case runs.
void CanmatrixLoad(benchmark::State& state)
{
    requireSameCounts();
    const std::string times = canmatrix().ask(
        std::string("time ") + VANTIC_BENCH_DBC_FILE + " " + std::to_string(state.max_iterations), "times");
    vantic::bench::takePeerTimes(state, times, "canmatrix");
    state.SetLabel("canmatrix " + canmatrix().version());
}

// --- growth with the number of messages ---

// A generated database of so many messages (1,000, 10,000 and 100,000; a
// hundredth of that in a smoke run), written once per size: 20 nodes, each
// message an extended identifier with a scaled signal and one with a value
// table, a comment on the message and on its first signal and a cycle-time
// attribute, as a large real file has them.
int messageCount(const benchmark::State& state)
{
    return static_cast<int>(vantic::bench::scaled<int64_t>(state.range(0), state.range(0) / 100));
}

std::string generatedDbc(int messages)
{
    constexpr int kNodes = 20;
    std::string text = "VERSION \"\"\n\nNS_ :\n\nBS_:\n\nBU_:";
    for (int n = 0; n < kNodes; ++n)
        text += " Node" + std::to_string(n);
    text += "\n\n";
    const auto id = [](int i) { return std::to_string(0x80000000u | (0x100000u + static_cast<uint32_t>(i))); };
    for (int i = 0; i < messages; ++i) {
        const std::string n = std::to_string(i);
        text += "BO_ " + id(i) + " Message_" + n + ": 8 Node" + std::to_string(i % kNodes) + "\n";
        text += " SG_ Value_" + n + " : 0|16@1+ (0.1,-40) [-40|6513.5] \"km/h\" Node" +
                std::to_string((i + 1) % kNodes) + "\n";
        text += " SG_ State_" + n + " : 16|4@1+ (1,0) [0|15] \"\" Node" + std::to_string((i + 1) % kNodes) + "\n\n";
    }
    for (int i = 0; i < messages; ++i) {
        text += "CM_ BO_ " + id(i) + " \"message " + std::to_string(i) + "\";\n";
        text += "CM_ SG_ " + id(i) + " Value_" + std::to_string(i) + " \"value of message " + std::to_string(i) + "\";\n";
    }
    text += "BA_DEF_ BO_ \"GenMsgCycleTime\" INT 0 10000;\nBA_DEF_DEF_ \"GenMsgCycleTime\" 100;\n";
    for (int i = 0; i < messages; ++i)
        text += "BA_ \"GenMsgCycleTime\" BO_ " + id(i) + " " + std::to_string(10 * (1 + i % 10)) + ";\n";
    for (int i = 0; i < messages; ++i)
        text += "VAL_ " + id(i) + " State_" + std::to_string(i) + " 0 \"Off\" 1 \"On\" 2 \"Error\" ;\n";
    return text;
}

// The file of a size, written on first use and checked once: both sides
// count the same frames, signals and value tables, and the import makes
// one source per signal.
const std::string& generatedFile(int messages)
{
    static std::map<int, std::string> files;
    auto [at, added] = files.try_emplace(messages);
    if (!added)
        return at->second;
    at->second = (vantic::bench::scratchFolder("dbc-growth") / ("messages-" + std::to_string(messages) + ".dbc")).string();
    std::ofstream(at->second, std::ios::binary) << generatedDbc(messages);
    Parts parts;
    OurImport ours;
    const Counts counted = ours.run(at->second);
    std::istringstream reply(canmatrix().ask("counts " + at->second, "counts"));
    Counts theirs;
    reply >> theirs.frames >> theirs.signals >> theirs.tables;
    require(counted.frames == messages && counted.signals == 2 * messages && counted.tables == messages,
            "our reader finds " + counted.text() + " in a file of " + std::to_string(messages) + " messages");
    require(counted.frames == theirs.frames && counted.signals == theirs.signals && counted.tables == theirs.tables,
            "our reader finds " + counted.text() + ", canmatrix " + theirs.text());
    require(ours.sources() == counted.signals, "the import made " + std::to_string(ours.sources()) +
                                                   " sources for " + std::to_string(counted.signals) + " signals");
    return at->second;
}

void DbcReadGrowth(benchmark::State& state)
{
    const std::string& path = generatedFile(messageCount(state));
    for (auto _ : state) {
        can::ImportDbcModel model;
        std::ifstream in(path, std::ios::binary);
        require(sdb::dbc::parse(model.database(), in), "our reader refused " + path);
        model.buildTree();
        benchmark::DoNotOptimize(model.signalCount());
    }
    state.counters["messages"] = messageCount(state);
}

void DbcReadAndImportGrowth(benchmark::State& state)
{
    const std::string& path = generatedFile(messageCount(state));
    Parts parts;
    for (auto _ : state) {
        state.PauseTiming();
        auto ours = std::make_unique<OurImport>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(ours->run(path));
        state.PauseTiming();
        ours.reset();
        state.ResumeTiming();
    }
    state.counters["messages"] = messageCount(state);
}

void CanmatrixLoadGrowth(benchmark::State& state)
{
    const std::string& path = generatedFile(messageCount(state));
    const std::string times =
        canmatrix().ask("time " + path + " " + std::to_string(state.max_iterations), "times");
    vantic::bench::takePeerTimes(state, times, "canmatrix");
    state.counters["messages"] = messageCount(state);
}

BENCHMARK(DbcRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(vantic::bench::fair);
BENCHMARK(DbcReadAndImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(vantic::bench::fair);
BENCHMARK(CanmatrixLoad)->Unit(benchmark::kMillisecond)->UseManualTime()->Apply(vantic::bench::fair);
// One iteration a repetition: the largest size takes seconds.
BENCHMARK(DbcReadGrowth)
    ->Arg(1000)->Arg(10000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Apply(vantic::bench::fair);
BENCHMARK(DbcReadAndImportGrowth)
    ->Arg(1000)->Arg(10000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Apply(vantic::bench::fair);
BENCHMARK(CanmatrixLoadGrowth)
    ->Arg(1000)->Arg(10000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Apply(vantic::bench::fair);

} // namespace dbcimport
} // namespace

// The peer's times are its own wall-clock measure: the ratio compares real times.
VANTIC_BENCH_RATIO_REAL("DbcRead", "CanmatrixLoad", "807 KB DBC read vs canmatrix's load");
VANTIC_BENCH_RATIO_REAL("DbcReadAndImport", "CanmatrixLoad", "807 KB DBC read and import vs its load");
// Each growth ratio is a size over the one ten times smaller: 10.00 is linear.
VANTIC_BENCH_RATIO_REAL("DbcReadGrowth/10000", "DbcReadGrowth/1000", "read of 10,000 / 1,000 messages (ours)");
VANTIC_BENCH_RATIO_REAL("DbcReadGrowth/100000", "DbcReadGrowth/10000", "read of 100,000 / 10,000 messages (ours)");
VANTIC_BENCH_RATIO_REAL("DbcReadAndImportGrowth/10000", "DbcReadAndImportGrowth/1000",
                        "read and import of 10,000 / 1,000 messages (ours)");
VANTIC_BENCH_RATIO_REAL("DbcReadAndImportGrowth/100000", "DbcReadAndImportGrowth/10000",
                        "read and import of 100,000 / 10,000 messages (ours)");
VANTIC_BENCH_RATIO_REAL("CanmatrixLoadGrowth/10000", "CanmatrixLoadGrowth/1000",
                        "load of 10,000 / 1,000 messages (canmatrix)");
VANTIC_BENCH_RATIO_REAL("CanmatrixLoadGrowth/100000", "CanmatrixLoadGrowth/10000",
                        "load of 100,000 / 10,000 messages (canmatrix)");
VANTIC_BENCH_RATIO_REAL("DbcReadGrowth/1000", "CanmatrixLoadGrowth/1000", "read of 1,000 messages vs canmatrix");
VANTIC_BENCH_RATIO_REAL("DbcReadGrowth/10000", "CanmatrixLoadGrowth/10000", "read of 10,000 messages vs canmatrix");
VANTIC_BENCH_RATIO_REAL("DbcReadGrowth/100000", "CanmatrixLoadGrowth/100000", "read of 100,000 messages vs canmatrix");
VANTIC_BENCH_RATIO_REAL("DbcReadAndImportGrowth/100000", "CanmatrixLoadGrowth/100000",
                        "read and import of 100,000 messages vs canmatrix's load");
