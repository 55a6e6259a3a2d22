// Separate edits of a large setup, each its own undo step, with the filtered
// channel views that pickers and lists hold open (numeric outputs, with the
// hidden ones, inputs): a step that changed k channels should cost O(k) in
// the unified and filtered views, not a walk of every channel.
//   steps:  every channel's log rate set, one step each, on setups of 2,000
//           and 16,000 channels (16,000 steps against 2,000: 8.00 is linear)
//   rename: one channel of a 20,000-channel setup renamed (one step), the
//           views told of the change (goal: well under 1 ms)
// Ours alone: each ratio is one size against the other. Before timing, the
// rates are checked as set and each view still shows every row it offers,
// the renamed one by its new name.
//   bench_channels --benchmark_filter=ChannelSteps

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <channels/logger/LoggerChannel.h>
#include <channels/model/ChannelFilterModel.h>
#include <channels/model/ChannelPartsFactory.h>
#include <channels/model/UnifiedChannelModel.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupModel.h>
#include <opalite/Session.h>

#include <opalite5/Identifiers.h>

#include "zarn/command/CommandHistory.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {
namespace channelsteps {

namespace fs = std::filesystem;

const int kSmall = vantic::bench::scaled(2000, 20);
const int kLarge = vantic::bench::scaled(16000, 160);
const int kRename = vantic::bench::scaled(20000, 200);
// Numeric outputs, the same with hidden ones, inputs.
constexpr std::array<uint32_t, 3> kViews{0x400, 0x404, 0x2};

fs::path folder()
{
    static const fs::path dir = [] {
        fs::path d = vantic::bench::scratchFolder("channel-steps-bench");
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// A setup of `count` sources, open with its channel layer and the views.
struct Side {
    channels::ChannelPartsFactory factory;
    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> model;
    channels::UnifiedChannelModel* unified = nullptr;
    std::vector<channels::LoggerChannel> list;
    std::vector<zarn::RefCountedGuardedPtr<channels::ChannelFilterModel>> views;

    explicit Side(int count)
    {
        setupparts::SetupPartsFactory::install(&factory);
        const zarn::String path = zarn::fromUtf8((folder() / ("steps-" + std::to_string(count) + ".vx34.zvs")).string());
        {
            Opalite5::Session session;
            OP5_appendItems(session.root(), 23, 1);
            OP5_ITEM setup = OP5_getItem(session.root(), 23, 0);
            OP5_appendItems(setup, TID_SOURCE, static_cast<uint32_t>(count));
            for (int i = 0; i < count; ++i)
                OP5_setUtf8(OP5_getItem(setup, TID_SOURCE, i), VID_NAME, ("input " + std::to_string(i)).c_str());
            vantic::bench::require(session.saveToFile(path) == 0, "the benchmark's setup could not be saved");
        }
        model = SetupModel::create(path);
        model->setUndoHandler(&history);
        unified = &dynamic_cast<channels::UnifiedChannelModel&>(model->channelModel());
        for (size_t i = 0; i < unified->size(); ++i) {
            channels::LoggerChannel entry = channels::LoggerChannel::fromChannel(zarn::GuardedPtr<Channel>(unified->at(i)));
            if (!entry.isEmpty())
                list.push_back(entry);
        }
        vantic::bench::require(list.size() == size_t(count), "the setup lists another number of channels");
        for (uint32_t flags : kViews)
            views.push_back(unified->getFilterModel(flags));
    }
    ~Side()
    {
        views.clear();
        list.clear();
        model->setUndoHandler(nullptr);
        model.reset();
        setupparts::SetupPartsFactory::install(nullptr);
    }
    int shownRows() const
    {
        int rows = 0;
        for (const auto& view : views)
            rows += view->rowCount();
        return rows;
    }
};

void setEveryRate(Side& side, uint8_t rate)
{
    for (channels::LoggerChannel& channel : side.list)
        channel.setRate(rate);
}

void runSteps(benchmark::State& state, int count)
{
    Side side(count);
    const int shown = side.shownRows();
    setEveryRate(side, 3);
    for (const channels::LoggerChannel& channel : side.list)
        vantic::bench::require(channel.rate() == 3, "a rate was not set");
    vantic::bench::require(side.history.position() == count, "one step per channel");
    vantic::bench::require(side.shownRows() == shown, "the views lost rows");
    side.history.clear();
    uint8_t rate = 4;
    for (auto _ : state) {
        setEveryRate(side, rate);
        rate = rate == 4 ? 5 : 4;
        state.PauseTiming();
        side.history.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void ChannelStepsSmall(benchmark::State& state)
{
    runSteps(state, kSmall);
}
void ChannelStepsLarge(benchmark::State& state)
{
    runSteps(state, kLarge);
}
BENCHMARK(ChannelStepsSmall)->Name("ChannelSteps/2000")->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(ChannelStepsLarge)->Name("ChannelSteps/16000")->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

void ChannelRename(benchmark::State& state)
{
    Side side(kRename);
    const int shown = side.shownRows();
    const zarn::GuardedPtr<channels::UnifiedChannel> target(side.unified->at(size_t(kRename / 2)));
    const std::array<zarn::String, 2> names{zarn::String(u"renamed a"), zarn::String(u"renamed b")};
    side.unified->renameChannel(target, names[0]);
    vantic::bench::require(target->name() == names[0], "the channel was not renamed");
    vantic::bench::require(side.shownRows() == shown, "the views lost rows");
    vantic::bench::require(side.views[2]->findByName(names[0]) == target.get(), "the inputs view shows the new name");
    size_t next = 1;
    for (auto _ : state) {
        side.unified->renameChannel(target, names[next++ % 2]);
        state.PauseTiming();
        side.history.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(ChannelRename)->Name("ChannelSteps/Rename")->Unit(benchmark::kMicrosecond)->Apply(vantic::bench::fair);

VANTIC_BENCH_RATIO("ChannelSteps/16000", "ChannelSteps/2000", "separate channel steps: 16,000 over 2,000");

} // namespace channelsteps
} // namespace
