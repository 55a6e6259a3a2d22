/*
 * Holds the steps that display tasks share: device queries, log erase, firmware upload, messages
 * and the end of the task. Each step posts a driver command, and its completion calls an after
 * hook, so a subclass forms its sequence by filling in hooks instead of blocking. The fields that
 * cancel, progress and errorText need from other threads (streams_, interruptible_, errorText_)
 * are read and written under sharedLock_. Failures, cancels and success all end in finish, which
 * lets the first end win.
 */
#include "devices/service/Task.h"

#include <setup/displays/DisplayTypeInfo.h>
#include <setup/document/SetupModel.h>

#include <algorithm>

#include "devices/drivers/DriverFactory.h"
#include "devices/base/FirmwareChecksum.h"
#include "devices/drivers/DriverInfo.h"
#include "devices/service/DriverService.h"
#include "devices/transport/Stream.h"
#include "zarn/base/Exception.h"
#include "zarn/os/Files.h"
#include "zarn/os/Path.h"

namespace Display {

using zarn::logging::Level;

std::tuple<Error, std::shared_ptr<Driver>> openDriver(DriverFactory& factory) { return factory.open(); }

TaskMsgDelegate::~TaskMsgDelegate() = default;
TaskCallback::~TaskCallback() = default;

Task::Task(TaskArgs args)
    : service_(args.service),
      callback_(args.callback),
      info_(std::move(args.info)),
      supportedFamilies_(std::move(args.supportedFamilies))
{
}

Task::~Task() = default;

double Task::progress() const
{
    // A wait has no measurable length, so -1.0 stands for "unknown"; a caller must not treat it as
    // a fraction.
    if (waitingForDevice_.load(std::memory_order_acquire))
        return -1.0;
    if (isFinished())
        return 1.0;
    int64_t position = 0;
    int64_t size = 0;
    for (const auto& stream : streams()) {
        position += stream->position();
        size += stream->size();
    }
    // With no streams, or with empty ones, the task shows as just begun, and the division below is
    // spared a zero size.
    if (size <= 0)
        return 0.1;
    // Bytes are pooled over the streams, so a big file weighs more than a small one: 100 of 200
    // bytes plus 0 of 800 give 0.1, reported as 0.1 + 0.9 * 0.1 = 0.19.
    const double fraction = std::clamp(static_cast<double>(position) / static_cast<double>(size), 0.0, 1.0);
    return 0.1 + 0.9 * fraction;
}

void Task::cancel()
{
    // Lowered first, so that a step reaching postWithRule from now on ends the task instead of
    // queueing another command.
    running_.store(false, std::memory_order_release);
    std::shared_ptr<Driver> driver;
    {
        // The copy keeps the driver alive for the interrupt below, which then runs without the
        // lock. It is null once runRestToItsEnd has been called; the cancel then aborts the
        // streams alone.
        std::lock_guard guard(sharedLock_);
        driver = interruptible_;
    }
    for (const auto& stream : streams())
        stream->abort();
    // A read that waits for a display that does not answer would otherwise
    // hold the cancel until its time-out, and then end as a failure.
    if (driver)
        driver->interrupt();
}

zarn::String Task::errorText() const
{
    // finish may write the text while another thread asks for it, so the copy is made under the
    // lock.
    std::lock_guard guard(sharedLock_);
    return errorText_;
}

bool Task::wait() { return waitUntilFinished(); }

// True means that the task succeeded in spite of the cancel; a task that ended as aborted or
// failed gives false.
bool Task::cancelAndWait()
{
    cancel();
    return wait();
}

void Task::start() {}

// Null when the task has no callback. ObdScanTask replaces this to return the display that was
// plugged in again.
std::shared_ptr<DriverFactory> Task::driverFactory()
{
    return callback_ != nullptr ? callback_->driverFactory() : nullptr;
}

void Task::taskMessage(Level level, const zarn::String& text)
{
    // The line travels through the service's completion queue, so the message signal is emitted
    // where completions are delivered and not on the calling thread. The captured pointer keeps
    // the task alive until then.
    std::shared_ptr<Task> self = sharedTask();
    if (service_ == nullptr)
        throw zarn::InternalException(u"Task::taskMessage: the task has no driver service");
    service_->postCompletion(makeHandlerCommand(
        [self](Level lineLevel, const zarn::String& line) { self->postMessage(lineLevel, line); }, level, text));
}

std::vector<std::shared_ptr<Stream>> Task::streams() const
{
    std::lock_guard guard(sharedLock_);
    return streams_;
}

std::shared_ptr<void> Task::interruptOnStop(const std::shared_ptr<Driver>& driver)
{
    return interruptOnStop(service_, driver);
}

// Takes the service as an argument so that a command can use it without touching the task. The
// caller holds the returned handle while its driver call runs; null means there was nothing to
// register.
std::shared_ptr<void> Task::interruptOnStop(DriverService* service, const std::shared_ptr<Driver>& driver)
{
    if (service == nullptr || !driver)
        return nullptr;
    return service->interruptOnStop([driver] { driver->interrupt(); });
}

void Task::setDriver(std::shared_ptr<Driver> driver)
{
    // driver_ serves the task's own steps and is set without the lock; interruptible_ is the
    // guarded twin that cancel reads.
    driver_ = std::move(driver);
    std::lock_guard guard(sharedLock_);
    interruptible_ = driver_;
}

// Takes away just the driver interrupt. driver_ stays usable, and a later cancel still lowers
// running_ and aborts the registered streams.
void Task::runRestToItsEnd()
{
    std::lock_guard guard(sharedLock_);
    interruptible_.reset();
}

// A stream registered here counts in progress and is aborted by cancel; one that must survive a
// cancel has to stay out of the list.
void Task::addStream(std::shared_ptr<Stream> stream)
{
    if (!stream)
        return;
    std::lock_guard guard(sharedLock_);
    streams_.push_back(std::move(stream));
}

void Task::postMessage(Level level, const zarn::String& text)
{
    // Logged before the signal goes out, so the line is kept even if a slot throws.
    if (auto* logger = zarn::logging::getLogger())
        logger->log(level, text);
    message.emit(level, text);
}

void Task::finish(const Error& error)
{
    // A cancel and a late completion can both arrive here; the second is dropped without any
    // signal.
    if (ended_)
        return;
    ended_ = true;
    running_.store(false, std::memory_order_release);
    result_ = error;
    // A throwing slot must not keep the task from ending: every signal is
    // still emitted and the first exception goes on to the caller afterwards.
    std::exception_ptr thrown;
    // Usable only inside a catch block, where current_exception has something to return.
    auto keepFirst = [&thrown] {
        if (!thrown)
            thrown = std::current_exception();
    };
    int32_t next = Succeeded;
    if (!error.ok()) {
        const zarn::String text = error.displayText();
        {
            // Stored before failed is emitted and before the state changes, so a slot or a woken
            // waiter finds the text in place.
            std::lock_guard guard(sharedLock_);
            errorText_ = text;
        }
        // Aborted is kept apart from the other codes, which all count as a failure; the log line
        // below then becomes a warning instead of an error.
        next = error.code == Error::Aborted ? Aborted : Failed;
        try {
            postMessage(Level::Error, text);
        } catch (...) {
            keepFirst();
        }
        try {
            failed.emit(error);
        } catch (...) {
            keepFirst();
        }
    } else {
        std::lock_guard guard(sharedLock_);
        errorText_.clear();
    }
    // Placed between the two signals: slots of failed run before waiters are woken, and slots of
    // finished already see the final state.
    setState(next);
    // The log says how every task ended, also when nobody watches its page
    // (the program closing once its tasks have ended).
    try {
        if (auto* logger = zarn::logging::getLogger())
            logger->log(next == Succeeded ? Level::Info : next == Aborted ? Level::Warning : Level::Error,
                        jobEndText(next, info_.title));
    } catch (...) {
        keepFirst();
    }
    try {
        finished.emit();
    } catch (...) {
        keepFirst();
    }
    if (thrown)
        std::rethrow_exception(thrown);
}

void Task::logStart()
{
    postMessage(Level::Info, zarn::translate(u"Starting task: %0").arg(info_.title));
}

void Task::logDeviceInfo(const DeviceInfo& device)
{
    const zarn::String identity = deviceText(device.identity);
    postMessage(Level::Info, zarn::translate(u"Firmware: %0")
                                 .arg(identity.empty() ? zarn::translate(u"not reported").str() : identity));
    // With a nonzero OEM number, that one is shown as the serial and the device's own number moves
    // to the PCB line; zero means there is just one number to show.
    if (device.oemSerialNumber != 0) {
        postMessage(Level::Info, zarn::translate(u"Serial: %0").arg(device.oemSerialNumber));
        postMessage(Level::Info, zarn::translate(u"PCB Serial: %0").arg(device.serialNumber));
    } else {
        postMessage(Level::Info, zarn::translate(u"Serial: %0").arg(device.serialNumber));
    }
}

bool Task::checkDisplayType()
{
    // An empty set means no restriction. When this method returns false it has already ended the
    // task, so the caller has nothing left to do but return.
    if (supportedFamilies_.empty())
        return true;
    // The open driver's description is preferred for the family, but the device info must carry
    // one as well, or the display is refused.
    const std::shared_ptr<const DriverInfo> descriptor = driver_ ? driver_->driverInfo() : deviceInfo_.driverInfo;
    if (!deviceInfo_.driverInfo || !descriptor) {
        finish(Error(Error::Failed,
                     zarn::translate(u"Display type is not supported for this action (invalid driver info)")));
        return false;
    }
    if (supportedFamilies_.count(descriptor->family()) == 0) {
        finish(Error(Error::Failed, zarn::translate(u"Display type is not supported for this action")));
        return false;
    }
    return true;
}

bool Task::setupMaySupportVectorFonts() const
{
    return info_.setup && info_.setup->displayTypeInfo().may_support_vector_fonts;
}

// What the device itself reports wins. Otherwise the driver info decides from the boot code
// version, and only for a setup whose display type may use vector fonts; without a setup or a
// driver the answer is false.
bool Task::vectorFontsSupported(const DeviceInfo& device, const NumberPair& bootCodeVersion) const
{
    if (device.vectorFontKnown)
        return device.vectorFont;
    if (setupMaySupportVectorFonts() && driver_ && driver_->driverInfo())
        return driver_->driverInfo()->supportsVectorFonts(device, bootCodeVersion);
    return false;
}

void Task::eraseLoggerIfNotEmpty()
{
    postMessage(Level::Info, zarn::translate(u"Checking for log data"));
    postCommand(driverCall(&Driver::isLogEmpty), [this](bool empty) {
        // An empty log needs no question and no erase; the sequence goes on through the same hook
        // as after an erase.
        if (empty) {
            afterEraseLog();
            return;
        }
        // Answer 1 is the refusal and ends the task as aborted; any other answer erases the log.
        if (requireCallback().confirmEraseLog(*this) == 1) {
            finish(Error(Error::Aborted));
            return;
        }
        eraseLogger();
    });
}

void Task::eraseLogger()
{
    postMessage(Level::Info, zarn::translate(u"Erasing log"));
    postCommand(driverCall(&Driver::eraseLog), [this] { afterEraseLog(); });
}

void Task::getBootCodeVersion()
{
    postMessage(Level::Info, zarn::translate(u"Reading bootloader version"));
    postCommand(driverCall(&Driver::getBootCodeVersion), [this](const std::string& text) {
        // Parsed before the hook runs, since later steps such as the vector font check read the
        // member.
        bootCodeVersion_.parse(text);
        postMessage(Level::Info, deviceText(text));
        afterGetBootCodeVersion();
    });
}

void Task::getDeviceInfo()
{
    // On a mismatch checkDisplayType has already ended the task, so the hook must not run.
    getDeviceInfo([this] {
        if (checkDisplayType())
            afterGetDeviceInfo();
    });
}

std::shared_ptr<Stream> Task::uploadFirmware(const zarn::String& path)
{
    postMessage(Level::Info, zarn::translate(u"Opening firmware: %0").arg(zarn::fileName(path)));
    std::shared_ptr<Stream> stream = FileReadStream::open(path, path);
    const uint16_t type = deviceInfo_.driverInfo ? deviceInfo_.driverInfo->type() : 0;
    DisplayTypeInfo typeInfo;
    typeInfo.setType(type);
    if (typeInfo.hasFiaChecksum) {
        std::vector<uint8_t> image;
        // The checksum is taken from a separate read of the whole file, which leaves the upload
        // stream at its start. The result goes to the log and decides nothing.
        zarn::readFileBytes(path, image);
        postMessage(Level::Info, zarn::translate(u"Firmware FIA checksum: %0")
                                     .arg(zarn::fromUtf8(std::string_view(firmwareFiaChecksum(image)))));
    }
    // Registered before the command is posted, so that progress and cancel reach the stream from
    // the first byte on.
    addStream(stream);
    postMessage(Level::Info, zarn::translate(u"Programming firmware (%0)")
                                 .arg(zarn::formatBinarySize(static_cast<uint64_t>(std::max<int64_t>(0, stream->size())))));
    postCommand(driverCall(&Driver::uploadFirmware, stream), [this] {
        postMessage(Level::Info, zarn::translate(u"Successfully programmed firmware."));
        afterUploadFirmware();
    });
    // The upload has merely been posted at this point; afterUploadFirmware marks its success.
    return stream;
}

// A cancelled task ends here, before the call returns, and the command with its completion is
// dropped. Callers that rely on the completion for cleanup must check for that, as
// DownloadSetupTask::downloadSetup does.
void Task::postWithRule(std::shared_ptr<Command> command)
{
    if (!running_.load(std::memory_order_acquire)) {
        finish(Error(Error::Aborted));
        return;
    }
    if (service_ == nullptr)
        throw zarn::InternalException(u"Task: the task has no driver service");
    service_->post(std::move(command));
}

// Needs a task already owned by a shared_ptr; shared_from_this throws otherwise, so this cannot be
// used in a constructor or destructor.
std::shared_ptr<Task> Task::sharedTask() { return std::static_pointer_cast<Task>(shared_from_this()); }

TaskCallback& Task::requireCallback() const
{
    if (callback_ == nullptr)
        throw zarn::InternalException(u"Task: the task has no callback");
    return *callback_;
}

// Call this only from a catch block: the bare throw raises the current exception again to sort it
// by type, and without one it would terminate the program. An unknown type leaves the error with
// no text of its own.
void Task::finishWithCurrentException()
{
    Error error(Error::Failed);
    try {
        throw;
    } catch (const zarn::Exception& e) {
        error.text = e.message();
    } catch (const std::exception& e) {
        error.text = zarn::fromUtf8(std::string_view(e.what()));
    } catch (...) {
    }
    if (ended_) {
        // Nothing left to end: keep the trace in the log.
        zarn::logging::error("Task: exception after the task ended: ", error.displayText());
        return;
    }
    finish(error);
}

} // namespace Display
