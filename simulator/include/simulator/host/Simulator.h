#pragma once
// One run of the display simulator: the pipe to the host program and the
// link over it, the host process, its shared memory, the simulated device's
// layout and inputs, and the 100 ms step that feeds them. Everything runs on
// the GUI thread: the link's completions, the accept and the timer run only
// inside pollIo, which spends at most 10 ms per call; the host process's
// monitor thread reports the host's end through a message delegate.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/steady_timer.hpp>

#include "simulator/device/SimDevice.h"
#include "simulator/device/SimLayout.h"
#include "simulator/device/SimMilliClock.h"
#include "simulator/host/SimSharedMemory.h"
#include "simulator/link/HostIo.h"
#include "simulator/link/HostMessage.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/markup/JsonValue.h"
#include "zarn/net/PipeAcceptor.h"
#include "zarn/os/FileStream.h"
#include "zarn/os/Process.h"

class SetupModel;

namespace simulator {

class Simulator : public zarn::Message::Handler, public HostMessageSink, public zarn::GuardedObject {
public:
    static constexpr std::chrono::milliseconds kStepPeriod{100};
    static constexpr uint32_t kPollBudgetMs = 10;
    static constexpr int kCloseWaitMs = 200;

    explicit Simulator(std::shared_ptr<SetupModel> setup, const zarn::TimerClock& clock = zarn::systemTimerClock(),
                       zarn::ProcessSystem& processes = zarn::realProcessSystem());
    ~Simulator() override;
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // --- set before the start ---
    void setSetupFile(const zarn::String& path) { setupFile_ = path; }
    // The folder the host's file-system root is made in (the program's
    // temporary folder); the system's temporary folder when not set.
    void setTempFolder(const zarn::String& folder) { tempFolder_ = folder; }
    void setStartupDelay(uint32_t milliseconds) noexcept { startupDelayMs_ = milliseconds; }
    // red << 16 | green << 8 | blue; sent at once while running.
    void setBackgroundColour(uint32_t rgb);
    void setBackgroundColour(uint8_t red, uint8_t green, uint8_t blue)
    {
        setBackgroundColour(uint32_t(red) << 16 | uint32_t(green) << 8 | blue);
    }

    // --- the run ---
    // Throws zarn::Exception when the pipe or the process cannot be had.
    void startHost(const zarn::String& hostPath, const zarn::String& firmwarePath);
    void stopHost();
    // Runs ready completions one at a time for at most 10 ms; exceptions
    // from them reach the caller. Nothing without an acceptor.
    void pollIo();
    // pollIo with the service failure handling.
    void serviceIo();
    // Sends the adapters' frames, due CAN frames, channel values and GPS
    // output, with the service failure handling.
    void servicePorts();
    void service();
    // After a channel edit: the inputs at once, whatever is queued, then the I/O.
    void sendChannelValuesNow();

    // --- the device's buttons and beacon ---
    void readLayout(const zarn::JsonObject& description);
    zarn::String buttonName(size_t index) const;
    void setButtonState(size_t index, bool pressed);
    void sendButton(size_t index);
    void sendAllButtons();
    void setBeacon(bool pressed);

    // --- state ---
    bool isStarting() const noexcept { return starting_; }
    bool hostStarted() const noexcept { return hostStarted_; }
    bool isRunning() const noexcept { return running_; }
    bool isActive() const noexcept { return starting_ || hostStarted_; }
    const zarn::String& hostLog() const noexcept { return hostLog_; }
    const SimLayout& layout() const noexcept { return layout_; }
    SimLayout& layout() noexcept { return layout_; }
    const zarn::JsonObject& deviceInformation() const noexcept { return deviceInfo_; }
    const zarn::String& hostSetupPath() const noexcept { return hostSetupPath_; }
    const std::string& pipeId() const noexcept { return pipeId_; }
    const zarn::String& fileSystemRoot() const noexcept { return fsRoot_; }
    uint32_t backgroundColour() const noexcept { return backgroundColour_; }
    // The mapping, or null before SharedMemory.
    const SimSharedMemory* sharedMemory() const noexcept { return sharedMemory_.get(); }
    uint8_t* sharedMemoryBase() const noexcept { return sharedMemory_ ? sharedMemory_->view().base() : nullptr; }
    SimDevice& device() noexcept { return device_; }
    HostIo* link() noexcept { return link_.get(); }
    zarn::PipeAcceptor* acceptor() noexcept { return acceptor_.get(); }
    zarn::Process& process() noexcept { return *process_; }
    boost::asio::io_context& ioContext() noexcept { return io_; }
    bool timerPending() const noexcept { return timerPending_; }
    const std::shared_ptr<SetupModel>& setup() const noexcept { return setup_; }

    zarn::Signal<> sharedMemoryReady;
    zarn::Signal<> stopped;
    zarn::Signal<> layoutChanged;
    zarn::Signal<> channelValuesChanged;

    // --- what the host's messages do (HostMessageSink) ---
    void handleMessage(zarn::Message::Record& record) override;
    void onHostClose() override;
    void onAlert(int32_t code, const std::string& text) override;
    void initSharedMemory(const std::string& name) override;
    void onDeviceDescription(const std::string& json) override;
    void onCanFrame(const SimCanFrame& frame) override;
    void onPortData(uint8_t port, const uint8_t* bytes, size_t length) override;

    // One timer step; also run at the run start.
    void onTimer();
    // The host's end (the process's exit signal).
    void onHostExit(int exitCode, zarn::ProcessStatus status);

    // The exit report's code text: decimal up to 100 either way, else 0x and eight digits.
    static zarn::String exitCodeText(int32_t code);

private:
    void onAccept(const boost::system::error_code& error);
    void uploadSetup();
    void uploadSetupBlock();
    void beginRun();
    void armTimer();
    void cancelTimer();
    void serviceFailure(const std::exception& error);
    void appendHostLog(const zarn::String& line);
    // Where the host's "setup_path" may be written: inside the file-system
    // root only; empty when it points elsewhere.
    std::string checkedHostSetupPath() const;
    void askHostToClose();

    std::shared_ptr<SetupModel> setup_;
    SimMilliClock clock_;
    // First: destroyed last, after everything that has work queued on it.
    boost::asio::io_context io_;
    boost::asio::steady_timer timer_;
    bool timerPending_ = false;
    uint64_t timerGeneration_ = 0;
    std::unique_ptr<zarn::PipeAcceptor> acceptor_;
    HostIo::Socket acceptSocket_;
    std::unique_ptr<HostIo> link_;
    std::unique_ptr<zarn::Process> process_;
    std::unique_ptr<SimSharedMemory> sharedMemory_;
    SimDevice device_;
    SimLayout layout_;
    zarn::JsonObject deviceInfo_;

    bool starting_ = false;
    bool hostStarted_ = false;
    bool running_ = false;
    std::string pipeId_;
    zarn::String tempFolder_;
    zarn::String fsRoot_;
    uint32_t startupDelayMs_ = 0;
    zarn::String hostSetupPath_;
    zarn::String setupFile_;
    std::unique_ptr<zarn::TFileStream> upload_;
    std::vector<uint8_t> block_;
    uint32_t backgroundColour_ = 0;
    zarn::String hostLog_;
    uint64_t lastRefresh_ = 0;
};

} // namespace simulator
