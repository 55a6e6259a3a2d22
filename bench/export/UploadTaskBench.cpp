// The setup upload task end to end over TCP to the simulated display against
// a peer that does the same work in a straight line on one thread.
// Ours: UploadSetupTask with its driver service thread, this thread as the
// GUI thread: a copy of the open setup, its SHA-1, the boot-code version and
// the device information twice, the export on the service thread, the erase
// of the original setup, the binary uploaded in the version-1 driver's blocks
// and the wait for the display's device information.
// The peer: the store writes the open setup's session to a file, libcrypto
// hashes it, the same export runs on the same copy, and the same commands,
// blocks and answers go over a plain socket (DisplayPeer.h); the benchmark
// checks that the display saw the same requests from both. The ratio is what
// the task's steps, threads and waits cost beyond the work itself.

#include <benchmark/benchmark.h>

#include <export/pipeline/DeviceSetupExport.h>
#include <opalite/ValueAccessors.h>
#include <opalite5/Identifiers.h>
#include <setup/document/SetupModel.h>

#include <openssl/evp.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "DisplayPeer.h"
#include "devices/drivers/DriverFactory.h"
#include "devices/service/DriverService.h"
#include "devices/service/DriverServiceThread.h"
#include "devices/tasks/UploadSetupTask.h"
#include "devices/simdisplay/SimDisplay.h"
#include "devices/simdisplay/SimDisplayLinks.h"
#include "devices/testing/FakeDriver.h"
#include "zarn/os/Files.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarn/thread/Thread.h"

namespace {

using Display::simdisplay::SimDisplay;

constexpr uint16_t kUploadBenchDisplayType = 17;

class UploadBenchModel : public Display::testing::FakeDriverInfo {
public:
    uint16_t type() const override { return kUploadBenchDisplayType; }
};

class UploadBenchFactory : public Display::DriverFactory {
public:
    explicit UploadBenchFactory(Display::simdisplay::SimDisplayLink& link) : link_(link) {}
    Display::OpenResult open() override
    {
        auto driver = link_.open(info_);
        if (!driver)
            return Display::makeOpenResult(Display::Error(Display::Error::NotOpen), nullptr);
        return Display::makeOpenResult(Display::Error(), std::move(driver));
    }
    std::shared_ptr<const Display::DriverInfo> driverInfo() const override { return info_; }
    bool isSameDevice(const DriverFactory& other) const override { return &other == this; }

private:
    std::shared_ptr<const Display::DriverInfo> info_ = std::make_shared<UploadBenchModel>();
    Display::simdisplay::SimDisplayLink& link_;
};

// A setup of channels fed by CAN sources (at most 8 in a smoke run), each
// shown by a gauge, saved as a document.
zarn::String uploadBenchDocument(zarn::test::TempDir& folder, int count)
{
    const int channels = vantic::bench::scaled(count, std::min(count, 8));
    Opalite5::Session session;
    OP5_ITEM display = Opalite5::appendItem(session.root(), EQUIP_VX24);
    const uint16_t type = kUploadBenchDisplayType;
    OP5_setValue(display, VID_DISPLAY_TYPE, &type, sizeof type);
    const uint16_t loggerScreen = 0;
    OP5_setValue(Opalite5::appendItem(display, TID_SCREEN_PAGES), VID_IDNUM, &loggerScreen, sizeof loggerScreen);
    OP5_ITEM connection = Opalite5::appendItem(display, TID_CONNECTION);
    OP5_ITEM page = nullptr;
    for (int i = 0; i < channels; ++i) {
        OP5_ITEM source = Opalite5::appendItem(connection, TID_SOURCE);
        OP5_setUtf8(source, VID_NAME, ("CAN source " + std::to_string(i)).c_str());
        const uint16_t id = uint16_t(0x100 + i % 0x700);
        OP5_setValue(source, VID_CAN_OUTPUT, &id, sizeof id);
        OP5_ITEM channel = Opalite5::appendItem(display, TID_OUTPUT);
        OP5_setUtf8(channel, VID_NAME, ("Upload channel " + std::to_string(i)).c_str());
        OP5_createReference(channel, 1, VID_NAME, source);
        // Screens of twenty gauges, each showing one channel.
        if (i % 20 == 0) {
            page = Opalite5::appendItem(display, TID_SCREEN_PAGES);
            const uint16_t screen = uint16_t(1 + i / 20);
            OP5_setValue(page, VID_IDNUM, &screen, sizeof screen);
        }
        OP5_ITEM gauge = Opalite5::appendItem(page, TID_GAUGE);
        OP5_setUtf8(gauge, VID_NAME, ("Gauge " + std::to_string(i)).c_str());
        OP5_createReference(gauge, 1, VID_NAME, channel);
    }
    const zarn::String path = folder.at("upload-" + std::to_string(count) + ".vx24.zvs");
    vantic::bench::require(session.saveToFile(path) == OP5_OK, "the setup was saved");
    return path;
}

struct UploadTaskBenchSetup {
    zarn::test::TempDir folder{"upload-task-bench"};
    std::shared_ptr<SimDisplay> display = std::make_shared<SimDisplay>();
    std::unique_ptr<Display::simdisplay::SimDisplayLink> link;
    std::shared_ptr<SetupModel> setup;
    Display::DriverService service;
    std::unique_ptr<Display::DriverServiceThread> thread;
    Display::testing::FakeTaskCallback callback;
    int temps = 0;

    explicit UploadTaskBenchSetup(int channels)
    {
        zarn::Thread::setMainThread();
        display->setKeepUploadBytes(false);
        link = Display::simdisplay::makeLink("tcp", display);
        callback.factory = std::make_shared<UploadBenchFactory>(*link);
        setup = SetupModel::create(uploadBenchDocument(folder, channels));
        Display::installUploadTempFileName(
            [this] { return folder.at("temp-" + std::to_string(++temps) + ".tmp"); });
        Display::installUploadSetupExport([](const Display::ExportSetupParams& params) {
            return exportSetupForDevice(params, [] { return Display::uploadTempFileName(); });
        });
        thread = std::make_unique<Display::DriverServiceThread>(service);
        thread->start();
    }
    ~UploadTaskBenchSetup()
    {
        thread->stop();
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
        Display::installUploadSetupExport({});
        Display::installUploadTempFileName({});
        zarn::Thread::clearMainThread();
    }

    std::shared_ptr<Display::UploadSetupTask> runTask()
    {
        Display::TaskArgs args;
        args.service = &service;
        args.callback = &callback;
        args.info.title = u"Upload setup";
        args.info.setup = setup;
        Display::UploadSetupOptions options;
        options.checkFirmwareUpdate = false;
        auto task = std::make_shared<Display::UploadSetupTask>(args, options);
        task->start();
        if (!task->wait())
            std::fprintf(stderr, "upload task: %s\n", zarn::toUtf8(task->errorText()).c_str());
        vantic::bench::require(task->state().load() == Job::Succeeded, "the upload task succeeded");
        return task;
    }
    // The request codes the display has seen since the first count of them.
    std::vector<uint8_t> requestsSince(size_t first) const
    {
        std::vector<uint8_t> codes;
        const auto requests = display->requests();
        for (size_t i = first; i < requests.size(); ++i)
            codes.push_back(requests[i][0]);
        return codes;
    }
};

// Takes the export's message lines as the task's would be, and drops them.
class UploadBenchMessages : public Display::TaskMsgDelegate {
public:
    void taskMessage(zarn::logging::Level, const zarn::String&) override { ++lines; }
    int lines = 0;
};

std::string uploadBenchSha1(const std::string& path)
{
    std::vector<uint8_t> bytes;
    zarn::readFileBytes(zarn::fromUtf8(path), bytes);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    vantic::bench::require(EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha1(), nullptr) == 1,
                           "libcrypto hashed the copy");
    return std::string(reinterpret_cast<const char*>(digest), length);
}

// One upload as the task makes it, without the task: the binary's size.
uint64_t uploadByPeer(UploadTaskBenchSetup& setup)
{
    const zarn::String copy = setup.folder.at("peer-copy-" + std::to_string(++setup.temps) + ".tmp");
    vantic::bench::require(setup.setup->proxy().session().saveToFile(copy) == 0, "the store wrote the copy");
    benchmark::DoNotOptimize(uploadBenchSha1(zarn::toUtf8(copy)));
    vantic::bench::DisplayPeer peer(setup.link->openDescriptor());
    peer.bootCodeVersion();
    peer.deviceInfo();
    peer.deviceInfo();
    UploadBenchMessages messages;
    Display::ExportSetupParams params;
    params.setupFile = copy;
    params.messages = &messages;
    const auto [error, exported] = exportSetupForDevice(params, [] { return Display::uploadTempFileName(); });
    vantic::bench::require(error.ok(), "the export succeeded");
    peer.command(17);
    peer.upload(2, zarn::toUtf8(exported.binaryFile));
    peer.deviceInfo();
    for (const zarn::String* file : {&copy, &exported.binaryFile})
        std::filesystem::remove(zarn::toUtf8(*file));
    return exported.binarySize;
}

void UploadTaskEndToEnd(benchmark::State& state)
{
    UploadTaskBenchSetup setup(int(state.range(0)));
    uint64_t sent = 0;
    for (auto _ : state) {
        auto task = setup.runTask();
        sent = uint64_t(task->streams().front()->size());
    }
    vantic::bench::require(sent == setup.display->uploads().back().received, "the display took the whole binary");
    state.counters["binary_bytes"] = double(sent);
}

void UploadTaskPeer(benchmark::State& state)
{
    UploadTaskBenchSetup setup(int(state.range(0)));
    // The task's own exchanges, to hold the peer to them.
    setup.runTask();
    const std::vector<uint8_t> taskRequests = setup.requestsSince(0);
    uint64_t sent = 0;
    for (auto _ : state) {
        const size_t first = setup.display->requests().size();
        sent = uploadByPeer(setup);
        state.PauseTiming();
        vantic::bench::require(setup.requestsSince(first) == taskRequests, "the peer made the task's requests");
        state.ResumeTiming();
    }
    vantic::bench::require(sent == setup.display->uploads().back().received, "the display took the whole binary");
    state.counters["binary_bytes"] = double(sent);
}

void uploadTaskArgs(benchmark::internal::Benchmark* bench)
{
    bench->ArgName("channels")->Arg(8)->Arg(2000)->Arg(20000)->UseRealTime()->Unit(benchmark::kMillisecond);
    bench->Apply(vantic::bench::fair);
}

BENCHMARK(UploadTaskEndToEnd)->Apply(uploadTaskArgs);
BENCHMARK(UploadTaskPeer)->Apply(uploadTaskArgs);

} // namespace

VANTIC_BENCH_RATIO_REAL("UploadTaskEndToEnd/channels:8", "UploadTaskPeer/channels:8", "upload task, 8 channels over TCP");
VANTIC_BENCH_RATIO_REAL("UploadTaskEndToEnd/channels:2000", "UploadTaskPeer/channels:2000",
                        "upload task, 2,000 channels over TCP");
VANTIC_BENCH_RATIO_REAL("UploadTaskEndToEnd/channels:20000", "UploadTaskPeer/channels:20000",
                        "upload task, 20,000 channels over TCP");
