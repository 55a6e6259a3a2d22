// How the setup's costs grow with its size: the setup of K units (each 2,000
// channels with CAN sources, 50 screens of 40 value gauges, 8 fonts and 100
// images) at 1x, 10x and 100x, saved as a document file once per scale.
// Ours alone: the peer of each case is the same case one scale down, so each
// ratio is the growth from one scale to the next (10.00 is linear).
//   open:   SetupModel::create with the program's document parts (built-in
//           items repaired, channel and screen models, checks), then closed
//   export: the whole export of the file (working copy, preparation, font
//           tables, images, device binary and log setup, written durably);
//           past 65,535 referenced channels the device file cannot number
//           them and the run must be refused with that limit, which 100x is
//   reload: every screen page of the open document loaded again
//   bench_scaling --benchmark_filter=Scaling/Open

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "ScaledSetup.h"

#include <export/pipeline/SetupBinaryExporter.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/pages/Screen.h>
#include <screens/pages/ScreenPage.h>
#include <setup/document/SetupModel.h>

#include "document/DocumentParts.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The document files of the scales, each saved once, in a folder of this
// run that goes when the program ends.
class ScalingFiles {
public:
    ScalingFiles() : folder_(vantic::bench::scratchFolder("scaling-bench"))
    {
        fs::create_directories(folder_);
    }
    ~ScalingFiles()
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    ScalingFiles(const ScalingFiles&) = delete;
    ScalingFiles& operator=(const ScalingFiles&) = delete;

    zarn::String path(const std::string& name) const { return zarn::fromUtf8((folder_ / name).string()); }

    const zarn::String& setup(int times)
    {
        auto found = setups_.find(times);
        if (found == setups_.end()) {
            vantic::bench::ScaledSetup made(times, true);
            const zarn::String file = path("setup-" + std::to_string(times) + ".zvs");
            vantic::bench::require(made.session.saveToFile(file) == 0, "document saved");
            found = setups_.emplace(times, file).first;
        }
        return found->second;
    }

private:
    fs::path folder_;
    std::map<int, zarn::String> setups_;
};

// The program's document parts, installed before the first file is made.
ScalingFiles& scalingFiles()
{
    static const DocumentParts parts;
    static ScalingFiles files;
    return files;
}

// Whether the screens of the scale hold all their gauges; the display's
// built-in pages come beside them.
bool scalingGaugesLoaded(const SetupModel& model, int times)
{
    const vantic::bench::SetupScale scale = vantic::bench::setupScale(times);
    size_t gauges = 0;
    for (const auto& [id, page] : dynamic_cast<const Screen&>(model.screen()).pages())
        if (id >= 1 && id <= scale.screens)
            gauges += page->gaugeModel().size();
    return gauges == size_t(scale.screens) * size_t(scale.gaugesPerScreen);
}

void ScalingOpen(benchmark::State& state)
{
    const int times = int(state.range(0));
    const zarn::String& path = scalingFiles().setup(times);
    {
        const std::shared_ptr<SetupModel> model = SetupModel::create(path);
        vantic::bench::require(scalingGaugesLoaded(*model, times), "every gauge opened");
    }
    for (auto _ : state) {
        std::shared_ptr<SetupModel> model = SetupModel::create(path);
        benchmark::DoNotOptimize(model.get());
        model.reset();
    }
}
BENCHMARK(ScalingOpen)->Name("Scaling/Open")->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)
    ->Apply(vantic::bench::fair);

// A run of the export; false when it was refused for the device file's
// channel limit, which must be the case exactly past that limit.
bool scalingExportOnce(const SetupExportOptions& options, int times)
{
    const SetupExportRun run = exportSetupBinary(options);
    std::error_code ignored;
    fs::remove(zarn::toUtf8(run.result.binaryPath), ignored);
    fs::remove(zarn::toUtf8(run.result.logSetupPath), ignored);
    // Each channel and its source are numbered in the device file.
    const bool fits = 2 * vantic::bench::setupScale(times).channels <= 65535;
    if (fits) {
        vantic::bench::require(run.code == 0 && !run.result.binaryPath.empty(), "export with its log setup");
        return true;
    }
    vantic::bench::require(run.code != 0 && run.result.binaryPath.empty() &&
                               zarn::toUtf8(run.message).find("referenced channels") != std::string::npos &&
                               zarn::toUtf8(run.message).find("65535") != std::string::npos,
                           "export refused with the device file's channel limit");
    return false;
}

void ScalingExport(benchmark::State& state)
{
    const int times = int(state.range(0));
    SetupExportOptions options;
    options.sourcePath = scalingFiles().setup(times);
    options.logging = true;
    options.tempFileName = [n = std::make_shared<int>(0)] {
        return scalingFiles().path("run-" + std::to_string((*n)++) + ".tmp");
    };
    bool written = false;
    for (auto _ : state)
        written = scalingExportOnce(options, times);
    state.counters["written"] = written ? 1 : 0;
}
BENCHMARK(ScalingExport)->Name("Scaling/Export")->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)
    ->Apply(vantic::bench::fair);

void ScalingReload(benchmark::State& state)
{
    const int times = int(state.range(0));
    const std::shared_ptr<SetupModel> model = SetupModel::create(scalingFiles().setup(times));
    Screen& screen = dynamic_cast<Screen&>(model->screen());
    for (auto _ : state)
        screen.loadPages();
    vantic::bench::require(scalingGaugesLoaded(*model, times), "every gauge loaded");
}
BENCHMARK(ScalingReload)->Name("Scaling/Reload")->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)
    ->Apply(vantic::bench::fair);

} // namespace

VANTIC_BENCH_RATIO("Scaling/Open/10", "Scaling/Open/1", "open + close: 10x over 1x");
VANTIC_BENCH_RATIO("Scaling/Open/100", "Scaling/Open/10", "open + close: 100x over 10x");
VANTIC_BENCH_RATIO_REAL("Scaling/Export/10", "Scaling/Export/1", "export: 10x over 1x");
VANTIC_BENCH_RATIO("Scaling/Reload/10", "Scaling/Reload/1", "page reload: 10x over 1x");
VANTIC_BENCH_RATIO("Scaling/Reload/100", "Scaling/Reload/10", "page reload: 100x over 10x");
