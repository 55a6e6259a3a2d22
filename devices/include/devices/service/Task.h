#pragma once
// Display::Task: the job that works on one display. It opens a driver for the
// device its owner chose, hands each driver operation to the driver service
// (run on the service thread) and goes on with its next step on the GUI
// thread when that operation has completed. Every step announces itself with
// a message line; a failed operation, a cancelled task, a missing device or an
// exception in a step ends the task, exactly once.

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "devices/service/Command.h"
#include "devices/drivers/DeviceInfo.h"
#include "devices/drivers/Driver.h"
#include "devices/base/Error.h"
#include "devices/base/FirmwareFile.h"
#include "devices/service/Job.h"
#include "devices/base/NumberPair.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"

class AppMainFrame;
class SetupModel;

namespace Display {

class DriverFactory;
class DriverService;
class Stream;
class Task;

// The factory's open (out of line, so this header needs no DriverFactory).
std::tuple<Error, std::shared_ptr<Driver>> openDriver(DriverFactory& factory);

// What a task is about; built by the driver controller.
struct TaskInfo {
    AppMainFrame* owner = nullptr;
    zarn::String title;
    zarn::String detail;
    // The setup open when the task was made; may be empty.
    std::shared_ptr<SetupModel> setup;
};

// Receives a task's message lines from any thread.
class TaskMsgDelegate {
public:
    virtual ~TaskMsgDelegate();
    virtual void taskMessage(zarn::logging::Level level, const zarn::String& text) = 0;
};

// How a task asks its owner for a device, a firmware file or a decision.
class TaskCallback {
public:
    virtual ~TaskCallback();
    // The device to work on; may be empty.
    virtual std::shared_ptr<DriverFactory> driverFactory() = 0;
    // 1 cancels; any other answer erases.
    virtual int confirmEraseLog(Task& task) = 0;
    // 2 proceeds; any other answer cancels.
    virtual int confirmMemory(Task& task, uint64_t requiredBytes, uint64_t availableBytes) = 0;
    // 1 cancels; any other answer goes on.
    virtual int confirmDisplayType(Task& task, const DeviceInfo& device, uint16_t setupTypeId) = 0;
    // 2 updates, 3 goes on without updating; any other answer cancels.
    virtual int offerFirmwareUpdate(Task& task, const DeviceInfo& device, const FirmwareFile& file) = 0;
    virtual int requireFirmwareUpdate(Task& task, const DeviceInfo& device, const FirmwareFile& file) = 0;
    // The newest installed firmware when newer than the display's, else an empty record.
    virtual FirmwareFile newerFirmware(const DeviceInfo& device) = 0;
    // Newest first; kind 0 application firmware, 1 the OBD-II scan applet.
    virtual std::vector<FirmwareFile> firmwareFiles(Task& task, const DeviceInfo& device, int kind) = 0;
    virtual int scanFinished(Task& task, const zarn::String& path) = 0;
};

struct TaskArgs {
    DriverService* service = nullptr;
    TaskCallback* callback = nullptr;
    TaskInfo info;
    // The model families the task may run for; empty means every family.
    std::set<int> supportedFamilies;
};

class Task : public Job, public TaskMsgDelegate {
public:
    explicit Task(TaskArgs args);
    ~Task() override;

    // Emitted by finish when the result is not a success.
    zarn::Signal<const Error&> failed;
    // An instruction for the user that stays until the next (empty clears it).
    zarn::Signal<const zarn::String&> instruction;

    // -1 while waiting for the device, 1 once finished, else 0.1 plus 0.9
    // times the transferred fraction of the task's streams.
    double progress() const override;
    // Clears running, aborts every stream and, until runRestToItsEnd, also
    // interrupts the driver, so that an operation waiting for a display that
    // does not answer gives up at once and the task ends aborted. Any thread.
    void cancel() override;
    zarn::String errorText() const override;
    bool wait() override;
    bool cancelAndWait() override;

    // Begins the first step; the base has none.
    virtual void start();
    // The device to open; the base asks the callback.
    virtual std::shared_ptr<DriverFactory> driverFactory();

    // Any thread: the line reaches `message` on the GUI thread, in order with
    // the completions of driver operations. Throws std::bad_weak_ptr when no
    // std::shared_ptr owns the task any more.
    void taskMessage(zarn::logging::Level level, const zarn::String& text) override;

    const TaskInfo& info() const noexcept { return info_; }
    DriverService* service() const noexcept { return service_; }
    TaskCallback* callback() const noexcept { return callback_; }
    const std::set<int>& supportedFamilies() const noexcept { return supportedFamilies_; }
    bool isRunning() const noexcept { return running_.load(std::memory_order_acquire); }
    bool isWaitingForDevice() const noexcept { return waitingForDevice_.load(std::memory_order_acquire); }
    // From the start of the wait for the device on: a cancel stops nothing
    // any more, the wait's own result ends the task.
    bool isAtDeviceWait() const noexcept { return atDeviceWait_.load(std::memory_order_acquire); }
    // GUI thread.
    const Error& result() const noexcept { return result_; }
    const std::shared_ptr<Driver>& driver() const noexcept { return driver_; }
    const DeviceInfo& deviceInfo() const noexcept { return deviceInfo_; }
    const NumberPair& bootCodeVersion() const noexcept { return bootCodeVersion_; }
    bool isSimulated() const noexcept { return simulated_; }
    std::vector<std::shared_ptr<Stream>> streams() const;

protected:
    // A continuation: runs the next action when the operation succeeded,
    // otherwise ends the task with the operation's error. It keeps the task
    // alive until it has run.
    template <typename F>
    class Wrapper {
    public:
        Wrapper(std::shared_ptr<Task> owner, F next) : owner_(std::move(owner)), next_(std::move(next)) {}

        template <typename... V>
        void operator()(const Error& error, V&&... values)
        {
            Task* task = owner_.get();
            task->guarded([&] {
                if (!error.ok())
                    task->finish(error);
                else
                    std::invoke(next_, std::forward<V>(values)...);
            });
        }

    private:
        std::shared_ptr<Task> owner_;
        F next_;
    };

    // Step hooks, called when the common steps have succeeded.
    virtual void afterEraseLog() {}
    virtual void afterGetBootCodeVersion() {}
    virtual void afterGetDeviceInfo() {}
    virtual void afterUploadFirmware() {}
    // Whether the open setup's display type may support vector fonts; false
    // without a setup.
    virtual bool setupMaySupportVectorFonts() const;

    // Writes the line to the application log, then emits `message`.
    void postMessage(zarn::logging::Level level, const zarn::String& text);
    // Ends the task: result, error text, state; `failed` (not for success),
    // then `finished`. Only the first call counts. A throwing slot does not
    // stop the rest: `finished` is still emitted, then the first exception
    // is rethrown to the caller.
    void finish(const Error& error);
    // "Starting task: %0" with the title; the first action of every start.
    void logStart();
    void logDeviceInfo(const DeviceInfo& device);
    // The family check; on refusal the task has already finished.
    bool checkDisplayType();
    bool vectorFontsSupported(const DeviceInfo& device, const NumberPair& bootCodeVersion) const;

    // "Checking for log data"; an empty log goes to afterEraseLog, otherwise
    // the callback is asked (1 aborts) before eraseLogger.
    void eraseLoggerIfNotEmpty();
    // "Erasing log", then afterEraseLog.
    void eraseLogger();
    // "Reading bootloader version": parses and posts it, then afterGetBootCodeVersion.
    void getBootCodeVersion();
    // "Reading device information": stores and logs the record, checks the
    // family, then afterGetDeviceInfo.
    void getDeviceInfo();
    // "Opening firmware: %0", the FIA checksum line for models that show one,
    // "Programming firmware (%0)"; programs the file on the service thread,
    // then "Successfully programmed firmware." and afterUploadFirmware. The
    // stream joins the task's streams. A file that cannot be read throws.
    std::shared_ptr<Stream> uploadFirmware(const zarn::String& path);

    // "Opening display driver": opens the driverFactory's display on the
    // service thread, keeps the driver (also an empty one) and its simulated
    // flag, then next() on success. No factory ends the task with code 7.
    template <typename F>
    void asyncOpenDriver(F next);
    // "Reading device information": stores and logs the record, then next().
    template <typename F>
    void getDeviceInfo(F next);
    // "Waiting for device.  This may take as long as a minute...": the
    // driver's wait, with waitingForDevice set for exactly its duration; then
    // onResult(error), which decides (whatever cancel said meanwhile).
    template <typename F>
    void waitForDeviceReady(F onResult);

    // Posts op (returning Error or std::tuple<Error, value...>) under the
    // posting rule; on success next(value...) runs on the GUI thread.
    template <typename Op, typename F>
    void postCommand(Op op, F next);
    // A call of a driver operation on the task's current driver, which the
    // call keeps alive; without a driver it reports code 7. A stop of the
    // service (the program closing) interrupts the driver while it runs.
    template <typename R, typename... P, typename... A>
    auto driverCall(R (Driver::*operation)(P...), A&&... arguments) const;

    // The posting rule: post while the task runs, else finish with code 1.
    void postWithRule(std::shared_ptr<Command> command);
    // Runs f; an exception ends the task with code 2 and the exception's text.
    template <typename F>
    void guarded(F&& f);
    // A strong reference to this task; throws std::bad_weak_ptr when none owns it.
    std::shared_ptr<Task> sharedTask();
    template <typename F>
    Wrapper<std::decay_t<F>> wrap(F&& next)
    {
        return Wrapper<std::decay_t<F>>(sharedTask(), std::forward<F>(next));
    }

    // Service thread: until the guard goes, a stop of the service interrupts
    // the driver's blocking waits and transfers.
    std::shared_ptr<void> interruptOnStop(const std::shared_ptr<Driver>& driver);
    static std::shared_ptr<void> interruptOnStop(DriverService* service, const std::shared_ptr<Driver>& driver);

    // Adds a transfer stream that progress and cancel walk.
    void addStream(std::shared_ptr<Stream> stream);
    // Keeps the opened driver where cancel, on any thread, finds it.
    void setDriver(std::shared_ptr<Driver> driver);
    // From here on a cancel no longer interrupts the driver: the operations
    // still to come (the final wait, the download) end with their own result.
    void runRestToItsEnd();
    TaskCallback& requireCallback() const;

    DriverService* service_ = nullptr;
    TaskCallback* callback_ = nullptr;
    TaskInfo info_;
    std::shared_ptr<Driver> driver_;
    Error result_;
    NumberPair bootCodeVersion_;
    DeviceInfo deviceInfo_;
    bool simulated_ = false;
    std::set<int> supportedFamilies_;

private:
    void finishWithCurrentException();

    mutable std::mutex sharedLock_;
    // Guarded by sharedLock_: read by progress, cancel and errorText on any thread.
    std::vector<std::shared_ptr<Stream>> streams_;
    zarn::String errorText_;
    // The driver cancel interrupts; none once runRestToItsEnd ran.
    std::shared_ptr<Driver> interruptible_;
    std::atomic<bool> running_{true};
    // Written on the service thread around the wait, read for progress.
    std::atomic<bool> waitingForDevice_{false};
    // Set on the GUI thread as the wait-for-device step begins.
    std::atomic<bool> atDeviceWait_{false};
    bool ended_ = false;
};

template <typename F>
void Task::guarded(F&& f)
{
    try {
        f();
    } catch (...) {
        finishWithCurrentException();
    }
}

template <typename R, typename... P, typename... A>
auto Task::driverCall(R (Driver::*operation)(P...), A&&... arguments) const
{
    return [driver = driver_, service = service_, operation, ... arguments = std::forward<A>(arguments)]() mutable -> R {
        if (!driver) {
            R result{};
            if constexpr (std::is_same_v<R, Error>)
                result = Error(Error::NotOpen);
            else
                std::get<0>(result) = Error(Error::NotOpen);
            return result;
        }
        const std::shared_ptr<void> interruptible = interruptOnStop(service, driver);
        return (driver.get()->*operation)(arguments...);
    };
}

template <typename Op, typename F>
void Task::postCommand(Op op, F next)
{
    postWithRule(makeCommand(std::move(op), wrap(std::move(next))));
}

template <typename F>
void Task::asyncOpenDriver(F next)
{
    postMessage(zarn::logging::Level::Info, zarn::translate(u"Opening display driver"));
    std::shared_ptr<DriverFactory> factory = driverFactory();
    if (!factory) {
        finish(Error(Error::NotOpen));
        return;
    }
    std::shared_ptr<Task> self = sharedTask();
    auto open = [factory]() -> std::tuple<Error, std::shared_ptr<Driver>> { return openDriver(*factory); };
    auto opened = [self, next = std::move(next)](const Error& error, std::shared_ptr<Driver> driver) mutable {
        Task* task = self.get();
        task->guarded([&] {
            task->setDriver(std::move(driver));
            if (task->driver_)
                task->simulated_ = task->driver_->isSimulated();
            if (!error.ok())
                task->finish(error);
            else
                next();
        });
    };
    postWithRule(makeCommand(std::move(open), std::move(opened)));
}

template <typename F>
void Task::getDeviceInfo(F next)
{
    postMessage(zarn::logging::Level::Info, zarn::translate(u"Reading device information"));
    postCommand(driverCall(&Driver::getDeviceInfo), [this, next = std::move(next)](DeviceInfo device) mutable {
        deviceInfo_ = std::move(device);
        logDeviceInfo(deviceInfo_);
        next();
    });
}

template <typename F>
void Task::waitForDeviceReady(F onResult)
{
    postMessage(zarn::logging::Level::Info,
                zarn::translate(u"Waiting for device.  This may take as long as a minute..."));
    std::shared_ptr<Task> self = sharedTask();
    // The display has what it was sent: the wait tells how that went.
    runRestToItsEnd();
    atDeviceWait_.store(true, std::memory_order_release);
    auto wait = [self, driver = driver_]() -> Error {
        if (!driver)
            return Error(Error::NotOpen);
        // A stop of the service (the program closing) cuts the wait short.
        const std::shared_ptr<void> interruptible = self->interruptOnStop(driver);
        struct Restore {
            std::atomic<bool>& flag;
            bool previous;
            ~Restore() { flag.store(previous, std::memory_order_release); }
        } restore{self->waitingForDevice_, self->waitingForDevice_.exchange(true, std::memory_order_acq_rel)};
        return driver->waitForDeviceReady();
    };
    auto waited = [self, onResult = std::move(onResult)](const Error& error) mutable {
        self->guarded([&] { onResult(error); });
    };
    postWithRule(makeCommand(std::move(wait), std::move(waited)));
}

} // namespace Display
