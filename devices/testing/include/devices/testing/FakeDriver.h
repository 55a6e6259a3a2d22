#pragma once
// Test doubles of the device layer: a model descriptor, a driver whose
// answers a test scripts, a factory that opens it and a task callback that
// records the questions and gives set answers. No hardware is touched.

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "devices/drivers/Driver.h"
#include "devices/drivers/DriverFactory.h"
#include "devices/drivers/DriverInfo.h"
#include "devices/transport/Stream.h"
#include "devices/service/Task.h"

namespace Display::testing {

class FakeDriverInfo : public DriverInfo {
public:
    explicit FakeDriverInfo(int family = 1, bool vectorFonts = false, zarn::String name = u"Fake Display")
        : DriverInfo(0x1234, 0x0042, std::move(name)), family_(family), vectorFonts_(vectorFonts)
    {
    }
    bool setupSizeInHeader() const override { return false; }
    bool modelFlag3() const override { return false; }
    bool isLogger() const override { return false; }
    bool usesSecondRecordTable(const DeviceInfo&) const override { return false; }
    bool isAutoSelectable() const override { return true; }
    std::vector<zarn::String> firmwarePrefixes() const override { return {}; }
    std::vector<zarn::String> obdAppletPrefixes() const override { return {}; }
    bool hasDeviceInfo() const override { return true; }
    uint16_t type() const override { return 0; }
    bool supportsVectorFonts(const DeviceInfo&, NumberPair) const override { return vectorFonts_; }
    NumberPair trackDbVersion(const DeviceInfo&) const override { return {}; }
    int family() const override { return family_; }

private:
    int family_;
    bool vectorFonts_;
};

// A gate a test opens once; threads waiting on it go on then.
class Gate {
public:
    void open()
    {
        {
            std::lock_guard guard(lock_);
            open_ = true;
        }
        wake_.notify_all();
    }
    void wait()
    {
        std::unique_lock lock(lock_);
        wake_.wait(lock, [this] { return open_; });
    }
    bool isOpen()
    {
        std::lock_guard guard(lock_);
        return open_;
    }

private:
    std::mutex lock_;
    std::condition_variable wake_;
    bool open_ = false;
};

// What the fake driver answers, shared between the test and the service thread.
struct DriverScript {
    std::mutex lock;
    // Per operation name; a missing name answers success.
    std::map<std::string, Error> errors;
    DeviceInfo deviceInfo;
    std::string bootCode = "01.05";
    uint32_t logRunCount = 0;
    // Bytes a download writes.
    std::string downloadData = std::string(4096, 'd');
    size_t blockSize = 256;
    // Every operation and every transfer block ("<operation>#<n>"), in order.
    std::vector<std::string> calls;
    // Runs on the service thread at every call and block, before the answer;
    // it may block on a gate or throw.
    std::function<void(const std::string&)> onCall;

    Error errorFor(const std::string& operation)
    {
        std::lock_guard guard(lock);
        auto it = errors.find(operation);
        return it != errors.end() ? it->second : Error();
    }
    std::vector<std::string> callList()
    {
        std::lock_guard guard(lock);
        return calls;
    }
};

class FakeDriver : public Driver {
public:
    FakeDriver(std::shared_ptr<const DriverInfo> info, std::shared_ptr<DriverScript> script)
        : Driver(std::move(info)), script_(std::move(script))
    {
    }

    Error programLocalTime() override { return plain("programLocalTime"); }
    Error eraseLog() override { return plain("eraseLog"); }
    Error eraseOriginalSetup() override { return plain("eraseOriginalSetup"); }
    Error uploadSetup(const StreamPtr& stream) override { return upload("uploadSetup", stream); }
    Error uploadFirmware(const StreamPtr& stream) override { return upload("uploadFirmware", stream); }
    Error uploadOriginalSetup(const StreamPtr& stream) override { return upload("uploadOriginalSetup", stream); }
    Error programLogSetup(const StreamPtr& stream) override { return upload("programLogSetup", stream); }
    Error downloadSetup(const StreamPtr& stream) override { return download("downloadSetup", stream); }
    Error downloadAppletLog(const StreamPtr& stream, AppletLogDownload) override
    {
        return download("downloadAppletLog", stream);
    }
    Error uploadTrackDb(const StreamPtr& stream) override { return upload("uploadTrackDb", stream); }
    Error downloadTrackDb(const StreamPtr& stream) override { return download("downloadTrackDb", stream); }
    Error sendCommand6(double) override { return plain("sendCommand6"); }
    Error sendCommand5() override { return plain("sendCommand5"); }
    Error sendCommand13() override { return plain("sendCommand13"); }
    Error sendCommand4(uint32_t) override { return plain("sendCommand4"); }
    Error sendCommand24(uint32_t) override { return plain("sendCommand24"); }
    Error waitForDeviceReady() override { return plain("waitForDeviceReady"); }
    std::tuple<Error, DeviceInfo> getDeviceInfo() override
    {
        Error error = plain("getDeviceInfo");
        std::lock_guard guard(script_->lock);
        DeviceInfo info = script_->deviceInfo;
        if (!info.driverInfo)
            info.driverInfo = driverInfo();
        return {error, error.ok() ? info : DeviceInfo()};
    }
    std::tuple<Error, uint32_t> logRunCount() override
    {
        Error error = plain("logRunCount");
        std::lock_guard guard(script_->lock);
        return {error, error.ok() ? script_->logRunCount : 0};
    }
    std::tuple<Error, std::shared_ptr<std::vector<LogRun>>> logRuns() override
    {
        Error error = plain("logRuns");
        std::lock_guard guard(script_->lock);
        return {error, std::make_shared<std::vector<LogRun>>(script_->logRunCount)};
    }
    std::tuple<Error, std::string> getBootCodeVersion() override
    {
        Error error = plain("getBootCodeVersion");
        std::lock_guard guard(script_->lock);
        return {error, error.ok() ? script_->bootCode : std::string()};
    }

private:
    void record(const std::string& name)
    {
        std::function<void(const std::string&)> hook;
        {
            std::lock_guard guard(script_->lock);
            script_->calls.push_back(name);
            hook = script_->onCall;
        }
        if (hook)
            hook(name);
    }
    Error plain(const std::string& operation)
    {
        record(operation);
        return script_->errorFor(operation);
    }
    size_t blockSize()
    {
        std::lock_guard guard(script_->lock);
        return std::max<size_t>(1, script_->blockSize);
    }
    Error upload(const std::string& operation, const StreamPtr& stream)
    {
        record(operation);
        std::vector<char> block(blockSize());
        // The length is taken once, as a device transfer announces it.
        int64_t left = stream->size();
        for (int n = 0; left > 0; ++n) {
            record(operation + "#" + std::to_string(n));
            const size_t count = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(block.size()), left));
            if (Error error = stream->read(block.data(), count); !error.ok())
                return error;
            left -= static_cast<int64_t>(count);
        }
        return script_->errorFor(operation);
    }
    Error download(const std::string& operation, const StreamPtr& stream)
    {
        record(operation);
        std::string data;
        {
            std::lock_guard guard(script_->lock);
            data = script_->downloadData;
        }
        stream->setSize(static_cast<int64_t>(data.size()));
        const size_t step = blockSize();
        for (size_t offset = 0, n = 0; offset < data.size(); offset += step, ++n) {
            record(operation + "#" + std::to_string(n));
            if (Error error = stream->write(data.data() + offset, std::min(step, data.size() - offset)); !error.ok())
                return error;
        }
        return script_->errorFor(operation);
    }

    std::shared_ptr<DriverScript> script_;
};

class ScriptedDriverFactory : public DriverFactory {
public:
    ScriptedDriverFactory(std::shared_ptr<const DriverInfo> info, std::shared_ptr<DriverScript> script)
        : info_(std::move(info)), script_(std::move(script))
    {
    }

    std::tuple<Error, std::shared_ptr<Driver>> open() override
    {
        Error error;
        bool simulated = false;
        {
            std::lock_guard guard(script_->lock);
            script_->calls.push_back("open");
            if (auto it = script_->errors.find("open"); it != script_->errors.end())
                error = it->second;
            simulated = simulatedDriver;
        }
        if (!error.ok())
            return {error, nullptr};
        auto driver = std::make_shared<FakeDriver>(info_, script_);
        driver->setSimulated(simulated);
        return {error, driver};
    }
    std::shared_ptr<const DriverInfo> driverInfo() const override { return info_; }
    bool isSameDevice(const DriverFactory& other) const override { return &other == this; }

    bool simulatedDriver = false;

private:
    std::shared_ptr<const DriverInfo> info_;
    std::shared_ptr<DriverScript> script_;
};

// Answers with set values and counts the questions; GUI thread only.
class FakeTaskCallback : public TaskCallback {
public:
    std::shared_ptr<DriverFactory> driverFactory() override { return factory; }
    int confirmEraseLog(Task&) override
    {
        ++eraseLogQuestions;
        return eraseLogAnswer;
    }
    int confirmMemory(Task&, uint64_t, uint64_t) override { return 2; }
    int confirmDisplayType(Task&, const DeviceInfo&, uint16_t) override { return 2; }
    int offerFirmwareUpdate(Task&, const DeviceInfo&, const FirmwareFile&) override { return 3; }
    int requireFirmwareUpdate(Task&, const DeviceInfo&, const FirmwareFile&) override { return 3; }
    FirmwareFile newerFirmware(const DeviceInfo&) override { return {}; }
    std::vector<FirmwareFile> firmwareFiles(Task&, const DeviceInfo&, int) override { return {}; }
    int scanFinished(Task&, const zarn::String&) override { return 2; }

    std::shared_ptr<DriverFactory> factory;
    int eraseLogAnswer = 2;
    int eraseLogQuestions = 0;
};

} // namespace Display::testing
