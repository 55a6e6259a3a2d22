// The setup upload task end to end (copy of the open setup, its hash, the
// export on the service thread, the transfer with the version-1 driver over
// TCP to the simulated display) against the raw copy of the binary it sends
// over the same link to the same display. The ratio is what the task's steps
// cost beyond moving the bytes.

#include <benchmark/benchmark.h>

#include <export/pipeline/DeviceSetupExport.h>
#include <export/pipeline/SetupBinaryExporter.h>
#include <opalite/ValueAccessors.h>
#include <opalite5/Identifiers.h>
#include <setup/document/SetupModel.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "devices/DriverFactory.h"
#include "devices/DriverService.h"
#include "devices/DriverServiceThread.h"
#include "devices/UploadSetupTask.h"
#include "devices/simdisplay/SimDisplay.h"
#include "devices/simdisplay/SimDisplayLinks.h"
#include "devices/testing/FakeDriver.h"
#include "zarn/os/Files.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarn/thread/Thread.h"

namespace {

using Display::simdisplay::SimDisplay;

// Written into the document and reported by the driver info, so the setup and the simulated
// display agree on the type.
constexpr uint16_t kUploadBenchDisplayType = 17;

class UploadBenchModel : public Display::testing::FakeDriverInfo {
public:
    uint16_t type() const override { return kUploadBenchDisplayType; }
};

class UploadBenchFactory : public Display::DriverFactory {
public:
    // Keeps only a reference, so the link must outlive the factory.
    explicit UploadBenchFactory(Display::simdisplay::SimDisplayLink& link) : link_(link) {}
    Display::OpenResult open() override
    {
        // Each call opens a new driver over the shared link. A null driver becomes a NotOpen error
        // rather than a successful result without a driver.
        auto driver = link_.open(info_);
        if (!driver)
            return Display::makeOpenResult(Display::Error(Display::Error::NotOpen), nullptr);
        return Display::makeOpenResult(Display::Error(), std::move(driver));
    }
    std::shared_ptr<const Display::DriverInfo> driverInfo() const override { return info_; }
    // Compares identity, so two factories count as different devices even when they use the same
    // link.
    bool isSameDevice(const DriverFactory& other) const override { return &other == this; }

private:
    std::shared_ptr<const Display::DriverInfo> info_ = std::make_shared<UploadBenchModel>();
    Display::simdisplay::SimDisplayLink& link_;
};

// A setup of times x 2,000 channels fed by CAN sources, each shown by a
// gauge, saved as a document.
zarn::String uploadBenchDocument(zarn::test::TempDir& folder, int times)
{
    // The factor is applied after scaling, so the document for 10 keeps ten times the channels of
    // the one for 1.
    const int channels = vantic::bench::scaled(2000, 8) * times;
    Opalite5::Session session;
    OP5_ITEM display = Opalite5::appendItem(session.root(), EQUIP_VX24);
    const uint16_t type = kUploadBenchDisplayType;
    OP5_setValue(display, VID_DISPLAY_TYPE, &type, sizeof type);
    // Number 0 is taken by this page, which is why the gauge screens below start at 1.
    const uint16_t loggerScreen = 0;
    OP5_setValue(Opalite5::appendItem(display, TID_SCREEN_PAGES), VID_IDNUM, &loggerScreen, sizeof loggerScreen);
    OP5_ITEM connection = Opalite5::appendItem(display, TID_CONNECTION);
    OP5_ITEM page = nullptr;
    for (int i = 0; i < channels; ++i) {
        OP5_ITEM source = Opalite5::appendItem(connection, TID_SOURCE);
        OP5_setUtf8(source, VID_NAME, ("CAN source " + std::to_string(i)).c_str());
        // Ids run from 0x100 to 0x7FF and then start over: channel 1,791 gets 0x7FF and channel
        // 1,792 gets 0x100 again.
        const uint16_t id = uint16_t(0x100 + i % 0x700);
        OP5_setValue(source, VID_CAN_OUTPUT, &id, sizeof id);
        OP5_ITEM channel = Opalite5::appendItem(display, TID_OUTPUT);
        OP5_setUtf8(channel, VID_NAME, ("Upload channel " + std::to_string(i)).c_str());
        // Links the channel to its source; the gauge below links to the channel in turn, so each
        // gauge leads to a source in two steps.
        OP5_createReference(channel, 1, VID_NAME, source);
        // Screens of twenty gauges, each showing one channel.
        if (i % 20 == 0) {
            // The first pass has i = 0 and always comes here, so page is set before a gauge is
            // appended to it.
            page = Opalite5::appendItem(display, TID_SCREEN_PAGES);
            // Channels 0 to 19 go to screen 1 and channel 40 opens screen 3. With 20,000 channels
            // the last number is 1,000.
            const uint16_t screen = uint16_t(1 + i / 20);
            OP5_setValue(page, VID_IDNUM, &screen, sizeof screen);
        }
        OP5_ITEM gauge = Opalite5::appendItem(page, TID_GAUGE);
        OP5_setUtf8(gauge, VID_NAME, ("Gauge " + std::to_string(i)).c_str());
        OP5_createReference(gauge, 1, VID_NAME, channel);
    }
    const zarn::String path = folder.at("upload-" + std::to_string(times) + ".vx24.zvs");
    vantic::bench::require(session.saveToFile(path) == OP5_OK, "the setup was saved");
    return path;
}

// Everything one benchmark needs around the upload task. Members are destroyed in reverse order,
// so the folder goes last, after the objects that use its files. The constructor installs
// process-wide hooks that capture this object, so only one instance may live at a time.
struct UploadTaskBenchSetup {
    zarn::test::TempDir folder{"upload-task-bench"};
    std::shared_ptr<SimDisplay> display = std::make_shared<SimDisplay>();
    std::unique_ptr<Display::simdisplay::SimDisplayLink> link;
    std::shared_ptr<SetupModel> setup;
    Display::DriverService service;
    std::unique_ptr<Display::DriverServiceThread> thread;
    Display::testing::FakeTaskCallback callback;
    // Shared by both file name generators, so each name is used once per instance.
    int temps = 0;

    explicit UploadTaskBenchSetup(int times)
    {
        // Makes the benchmark's thread the main thread for zarn before the service and tasks
        // start; the destructor takes this back.
        zarn::Thread::setMainThread();
        // The check after the upload needs only the number of bytes received, not their contents.
        display->setKeepUploadBytes(false);
        link = Display::simdisplay::makeLink("tcp", display);
        // The factory refers to the link, so the link is made first. As a later member, the
        // callback with its factory is also destroyed before the link.
        callback.factory = std::make_shared<UploadBenchFactory>(*link);
        setup = SetupModel::create(uploadBenchDocument(folder, times));
        Display::installUploadTempFileName(
            [this] { return folder.at("temp-" + std::to_string(++temps) + ".tmp"); });
        Display::installUploadSetupExport([](const Display::ExportSetupParams& params) {
            // The export asks for its temporary names through the generator installed just above,
            // so its files land in this folder too.
            return exportSetupForDevice(params, [] { return Display::uploadTempFileName(); });
        });
        thread = std::make_unique<Display::DriverServiceThread>(service);
        thread->start();
    }
    ~UploadTaskBenchSetup()
    {
        // The thread stops first, so that it no longer produces work. Messages already queued are
        // then delivered while the hooks and members still exist, and only after that are the
        // hooks, which capture this, removed.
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
        // A task is created for each run, while the service, its thread and the display stay up,
        // so their start is not part of the measured time.
        auto task = std::make_shared<Display::UploadSetupTask>(args, options);
        task->start();
        // Waits for the end of the upload. The error text is printed before the check below, so
        // the reason for a failure is visible.
        if (!task->wait())
            std::fprintf(stderr, "upload task: %s\n", zarn::toUtf8(task->errorText()).c_str());
        vantic::bench::require(task->state().load() == Job::Succeeded, "the upload task succeeded");
        return task;
    }
    // The binary the task sends: the same export of the same document.
    std::vector<uint8_t> sentBinary()
    {
        std::vector<uint8_t> bytes;
        SetupExportOptions options;
        // Exports from the path of the loaded setup, the same file the task's model was created
        // from.
        options.sourcePath = setup->path();
        options.tempFileName = [this] { return folder.at("binary-" + std::to_string(++temps) + ".bin"); };
        const SetupExportRun run = exportSetupBinary(options);
        vantic::bench::require(run.code == 0, "the binary was exported");
        zarn::readFileBytes(run.result.binaryPath, bytes);
        return bytes;
    }
};

void UploadTaskEndToEnd(benchmark::State& state)
{
    UploadTaskBenchSetup setup(int(state.range(0)));
    uint64_t sent = 0;
    for (auto _ : state) {
        auto task = setup.runTask();
        // Overwritten by each iteration, so the check after the loop compares the last task with
        // the display's last upload.
        sent = uint64_t(task->streams().front()->size());
    }
    vantic::bench::require(sent == setup.display->uploads().back().received, "the display took the whole binary");
    state.counters["binary_bytes"] = double(sent);
}

void UploadTaskRawCopy(benchmark::State& state)
{
    UploadTaskBenchSetup setup(int(state.range(0)));
    // The export runs once before the loop, so the raw copy is timed without it.
    const std::vector<uint8_t> binary = setup.sentBinary();
    const std::string path = zarn::toUtf8(setup.folder.put("raw.bin", std::string(binary.begin(), binary.end())));
    // Set before the port opens, since the raw bytes that follow are plain file contents without
    // the driver's protocol.
    setup.display->setRawSink(true);
    auto port = setup.link->openRaw();
    vantic::bench::require(port && port->statusLocked() == 0, "the simulated display cannot be reached");
    for (auto _ : state) {
        std::vector<uint8_t> bytes;
        // Reading the file belongs to the timed copy, as the task also has to bring its binary
        // from disk to the link.
        zarn::readFileBytes(zarn::fromUtf8(path), bytes);
        // The display's counter keeps growing over iterations, so the amount of this pass is the
        // difference from its value before the write.
        const uint64_t start = setup.display->bytesIn();
        vantic::bench::require(port->writeAll(bytes) == 0, "the raw write failed");
        // A finished write only means that the bytes were handed to the connection. Waiting until
        // the display has counted them makes the time cover the arrival.
        while (setup.display->bytesIn() - start < bytes.size())
            std::this_thread::yield();
    }
    state.counters["binary_bytes"] = double(binary.size());
}

// Wall-clock time is used because much of the work happens on the service thread and in the
// display, which the CPU time of the benchmark's thread would miss.
BENCHMARK(UploadTaskEndToEnd)->Arg(1)->Arg(10)->UseRealTime()->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(UploadTaskRawCopy)->Arg(1)->Arg(10)->UseRealTime()->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

} // namespace

// The number after the slash is the benchmark argument, so each ratio compares an upload and a raw
// copy of the same document size.
VANTIC_BENCH_RATIO_REAL("UploadTaskEndToEnd/1", "UploadTaskRawCopy/1",
                        "upload task, 2,000 channels over TCP");
VANTIC_BENCH_RATIO_REAL("UploadTaskEndToEnd/10", "UploadTaskRawCopy/10",
                        "upload task, 20,000 channels over TCP");
