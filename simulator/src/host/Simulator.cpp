#include "simulator/host/Simulator.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/base/SystemPath.h"
#include "zarn/crypto/Uuid.h"
#include "zarn/os/Files.h"

namespace simulator {

namespace fs = std::filesystem;

namespace {

zarn::String utf8Text(const std::string& text)
{
    return zarn::fromUtf8(std::string_view(text));
}

std::string osPath(const zarn::String& path)
{
    return zarn::systemPath(path).value_or(zarn::toUtf8(path));
}

// Whether path lies in folder or below it, both made absolute and free of
// links as far as they exist.
bool isInside(const fs::path& path, const fs::path& folder)
{
    std::error_code error;
    const fs::path base = fs::weakly_canonical(folder, error);
    if (error)
        return false;
    const fs::path target = fs::weakly_canonical(path, error);
    if (error)
        return false;
    auto b = base.begin();
    auto t = target.begin();
    for (; b != base.end(); ++b, ++t) {
        if (b->empty() && std::next(b) == base.end())
            break; // a trailing separator
        if (t == target.end() || *t != *b)
            return false;
    }
    return t != target.end();
}

} // namespace

Simulator::Simulator(std::shared_ptr<SetupModel> setup, const zarn::TimerClock& clock, zarn::ProcessSystem& processes)
    : setup_(std::move(setup)),
      clock_(clock),
      timer_(io_),
      acceptSocket_(io_),
      process_(std::make_unique<zarn::Process>(processes)),
      device_(clock),
      block_(HostIo::kBlockSize)
{
    if (setup_)
        device_.reset(*setup_);
    lastRefresh_ = clock_.now();
}

Simulator::~Simulator()
{
    try {
        stopHost();
    } catch (const std::exception& e) {
        zarn::logging::error("Simulator finalization exception: ", e.what());
    }
    process_->statusChanged.disconnectReceiver(this);
    upload_.reset();
    sharedMemory_.reset();
    link_.reset();
    acceptor_.reset();
}

void Simulator::setBackgroundColour(uint32_t rgb)
{
    backgroundColour_ = rgb & 0xFFFFFFu;
    if (running_ && link_)
        link_->sendBackgroundColour(backgroundColour_);
}

void Simulator::appendHostLog(const zarn::String& line)
{
    hostLog_ += line;
    hostLog_ += u'\n';
}

void Simulator::startHost(const zarn::String& hostPath, const zarn::String& firmwarePath)
{
    starting_ = true;
    zarn::Uuid uuid;
    if (!zarn::uuidCreate(uuid)) {
        starting_ = false;
        throw zarn::Exception(zarn::String(u"Failed to open pipe acceptor: no random source for the pipe name"));
    }
    pipeId_ = zarn::uuidToStdString(uuid);
    acceptor_.reset();
    try {
        acceptor_ = std::make_unique<zarn::PipeAcceptor>(io_, pipeId_);
    } catch (const std::exception& e) {
        starting_ = false;
        throw zarn::Exception(zarn::String(u"Failed to open pipe acceptor: ") + utf8Text(e.what()));
    }
    acceptor_->accept(acceptSocket_, [this](const boost::system::error_code& error) { onAccept(error); });
    hostStarted_ = true;

    // An argument vector: the identifier and the paths reach the host as
    // they are, whatever quotes or blanks they hold.
    std::vector<zarn::String> arguments{hostPath, utf8Text(pipeId_), firmwarePath};
    if (startupDelayMs_ != 0)
        arguments.push_back(zarn::String(u"--startup-delay=") + zarn::String::number(
                                                                     static_cast<long long>(startupDelayMs_)));
    const zarn::String base = tempFolder_.empty() ? zarn::getTempPath() : tempFolder_;
    fsRoot_ = utf8Text((fs::path(osPath(base)) / "vxsim" / std::to_string(::getpid())).string());
    zarn::createDirectories(fsRoot_);
    arguments.push_back(zarn::String(u"--fsroot=") + fsRoot_);

    process_->statusChanged.disconnectReceiver(this);
    process_->statusChanged.connect(this, &Simulator::onHostExit);
    process_->setMergeStdErr(true);
    try {
        process_->start(arguments);
    } catch (...) {
        onHostExit(0, zarn::ProcessStatus::FailedToStart);
        throw;
    }
}

void Simulator::onAccept(const boost::system::error_code& error)
{
    // Our own close of the acceptor.
    if (error == boost::asio::error::operation_aborted)
        return;
    if (error)
        throw std::runtime_error("Pipe accept failure: " + error.message());
    if (link_)
        throw std::logic_error("Host IO already created");
    HostIo::create(link_, std::move(acceptSocket_), *this);
    link_->startReading();
}

void Simulator::pollIo()
{
    if (!acceptor_)
        return;
    const uint32_t start = clock_.clock().milliseconds();
    while (true) {
        if (io_.stopped())
            io_.restart();
        if (io_.poll_one() == 0)
            break;
        if (clock_.clock().milliseconds() - start >= kPollBudgetMs)
            break;
    }
}

void Simulator::serviceFailure(const std::exception& error)
{
    const zarn::String text = zarn::translate(u"Simulator service exception: %0").arg(utf8Text(error.what())).str();
    zarn::logging::error(zarn::toUtf8(text));
    appendHostLog(text);
    if (link_)
        link_->close();
    stopHost();
}

void Simulator::serviceIo()
{
    try {
        pollIo();
    } catch (const std::exception& e) {
        serviceFailure(e);
    }
}

void Simulator::servicePorts()
{
    try {
        if (link_)
            device_.sendInputs(*link_, layout_);
    } catch (const std::exception& e) {
        serviceFailure(e);
    }
}

void Simulator::service()
{
    if (!running_ || !link_)
        return;
    servicePorts();
    serviceIo();
}

void Simulator::sendChannelValuesNow()
{
    if (!running_ || !link_)
        return;
    try {
        device_.canBridge().collectDue();
        device_.sendInputs(*link_, layout_);
    } catch (const std::exception& e) {
        serviceFailure(e);
        return;
    }
    serviceIo();
}

void Simulator::handleMessage(zarn::Message::Record& record)
{
    HostMessage::dispatch(record, *this);
}

void Simulator::onHostClose()
{
    if (link_)
        link_->close();
}

void Simulator::onAlert(int32_t code, const std::string& text)
{
    zarn::logging::warning("Received Alert:", code, text);
    hostLog_ += zarn::translate(u"Simulator host sent alert code %0:\n%1\n").arg(code).arg(utf8Text(text)).str();
}

void Simulator::initSharedMemory(const std::string& name)
{
    if (sharedMemory_)
        throw std::runtime_error("Shared memory already intialized");
    sharedMemory_ = std::make_unique<SimSharedMemory>(name);
    sharedMemoryReady.emit();
}

void Simulator::onDeviceDescription(const std::string& json)
{
    zarn::JsonObject description;
    const zarn::parsers::ErrorInfo parsed = zarn::JsonValue::parseObject(json, description);
    if (!parsed.ok())
        throw std::runtime_error("Invalid device information: " + parsed.message);
    deviceInfo_ = description;
    if (const zarn::JsonValue* path = deviceInfo_.findMember("setup_path");
        path && path->kind() == zarn::JsonValue::String)
        hostSetupPath_ = utf8Text(path->asString());
    readLayout(deviceInfo_);
    layoutChanged.emit();
    if (!setupFile_.empty())
        uploadSetup();
    else
        beginRun();
}

void Simulator::onCanFrame(const SimCanFrame& frame)
{
    device_.canBridge().onDeviceFrame(frame);
}

void Simulator::onPortData(uint8_t port, const uint8_t* bytes, size_t length)
{
    if (port == device_.gpsPort())
        device_.gps().receive(bytes, length);
}

std::string Simulator::checkedHostSetupPath() const
{
    const fs::path root(osPath(fsRoot_));
    fs::path target(osPath(hostSetupPath_));
    if (target.is_relative())
        target = root / target;
    if (fsRoot_.empty() || !isInside(target, root))
        return {};
    std::error_code error;
    // Written through a link, the copy would land wherever the link points.
    if (fs::is_symlink(fs::symlink_status(target, error)))
        return {};
    return target.string();
}

void Simulator::uploadSetup()
{
    if (!hostSetupPath_.empty()) {
        const std::string target = checkedHostSetupPath();
        if (!target.empty()) {
            try {
                const fs::path parent = fs::path(target).parent_path();
                std::error_code error;
                fs::create_directories(parent, error);
                // The parent made, links in it resolved: still inside?
                if (!isInside(fs::path(target), fs::path(osPath(fsRoot_))))
                    throw std::runtime_error("'" + target + "' lies outside '" + osPath(fsRoot_) + "'");
                if (!zarn::copyFile(setupFile_, utf8Text(target), true))
                    throw std::runtime_error("Failed to copy '" + osPath(setupFile_) + "' to '" + target +
                                             "': " + std::strerror(errno));
            } catch (const std::exception& e) {
                appendHostLog(zarn::translate(u"The setup could not be handed to the simulator host: %0")
                                  .arg(utf8Text(e.what()))
                                  .str());
            }
            beginRun();
            return;
        }
        zarn::logging::warning("Simulator: the host's setup_path '", zarn::toUtf8(hostSetupPath_),
                               "' lies outside its file-system root '", zarn::toUtf8(fsRoot_),
                               "'; the setup is sent over the pipe instead");
    }
    try {
        upload_ = std::make_unique<zarn::TFileStream>(setupFile_, zarn::openmode::kReadShared);
        uploadSetupBlock();
    } catch (const std::exception& e) {
        upload_.reset();
        appendHostLog(zarn::translate(u"The setup could not be handed to the simulator host: %0")
                          .arg(utf8Text(e.what()))
                          .str());
        beginRun();
    }
}

void Simulator::uploadSetupBlock()
{
    if (!upload_ || !link_)
        return;
    const int64_t size = upload_->size();
    const int64_t offset = upload_->position();
    if (size > int64_t(0xFFFFFFFFu))
        throw std::runtime_error("The setup file '" + osPath(setupFile_) + "' is larger than 4 GiB");
    const int64_t remaining = size - offset;
    const uint16_t length = static_cast<uint16_t>(std::min<int64_t>(remaining, int64_t(HostIo::kBlockSize)));
    if (length)
        upload_->read(block_.data(), length);
    if (offset == 0) {
        const uint32_t total = static_cast<uint32_t>(size);
        for (int i = 0; i < 4; ++i)
            block_[10 + size_t(i)] = static_cast<uint8_t>(total >> (8 * i));
    }
    const bool last = length == remaining;
    link_->sendFileData(static_cast<uint64_t>(offset), block_.data(), length, [this, last] {
        if (last) {
            upload_.reset();
            beginRun();
        } else {
            uploadSetupBlock();
        }
    });
}

void Simulator::beginRun()
{
    if (!link_)
        return;
    link_->sendBackgroundColour(backgroundColour_);
    sendAllButtons();
    link_->sendStart();
    running_ = true;
    device_.canBridge().markAllDue();
    sendAllButtons();
    onTimer();
}

void Simulator::onTimer()
{
    const uint64_t now = clock_.now();
    if (now - lastRefresh_ > uint64_t(kStepPeriod.count())) {
        lastRefresh_ = now;
        device_.canBridge().markAllDue();
    }
    if (link_ && link_->writeQueueEmpty()) {
        device_.canBridge().collectDue();
        device_.sendInputs(*link_, layout_);
    }
    armTimer();
}

void Simulator::armTimer()
{
    cancelTimer();
    timer_.expires_after(kStepPeriod);
    const uint64_t generation = ++timerGeneration_;
    timerPending_ = true;
    timer_.async_wait([this, generation](const boost::system::error_code& error) {
        if (generation != timerGeneration_)
            return;
        timerPending_ = false;
        if (!error)
            onTimer();
    });
}

void Simulator::cancelTimer()
{
    if (!timerPending_)
        return;
    ++timerGeneration_;
    timerPending_ = false;
    timer_.cancel();
}

void Simulator::readLayout(const zarn::JsonObject& description)
{
    readSimLayout(description, layout_);
}

zarn::String Simulator::buttonName(size_t index) const
{
    return index < layout_.buttons.size() ? utf8Text(layout_.buttons[index].name) : zarn::String();
}

void Simulator::setButtonState(size_t index, bool pressed)
{
    if (index >= layout_.buttons.size())
        return;
    applyButtonPress(layout_.buttons[index], pressed);
    sendButton(index);
}

void Simulator::sendButton(size_t index)
{
    if (index >= layout_.buttons.size())
        return;
    const SimLayoutButton& button = layout_.buttons[index];
    const uint16_t value = buttonValue(button);
    if (SetupChannel* channel = device_.analogFeeder().find(button.analogId).get()) {
        channel->setValue(zarn::Variant(static_cast<int32_t>(value)));
        channelValuesChanged.emit();
    }
    if (!link_)
        return;
    link_->sendInput({kButtonInputCode, index, value});
    if (button.sendsAnalogCode())
        link_->sendInput({button.analogId, value, 0});
}

void Simulator::sendAllButtons()
{
    for (size_t i = 0; i < layout_.buttons.size(); ++i)
        sendButton(i);
}

void Simulator::setBeacon(bool pressed)
{
    if (!link_ || layout_.beacons.empty())
        return;
    link_->sendInput({layout_.beacons.front().messageId, pressed ? 1u : 0u, 0});
}

zarn::String Simulator::exitCodeText(int32_t code)
{
    if (code >= -100 && code <= 100)
        return zarn::String::number(static_cast<long long>(code));
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<uint32_t>(code));
    return zarn::String(text);
}

void Simulator::onHostExit(int exitCode, zarn::ProcessStatus status)
{
    // The end can be reported before the idle time has read the host's last
    // messages (an alert telling why it stops): they still lie in the pipe.
    try {
        pollIo();
    } catch (const std::exception& e) {
        appendHostLog(zarn::translate(u"Simulator service exception: %0").arg(utf8Text(e.what())).str());
    }
    starting_ = false;
    hostStarted_ = false;
    running_ = false;
    // A host that ended on our close request (SIGTERM) ended normally.
    const bool askedToClose = status == zarn::ProcessStatus::Closed;
    if (askedToClose && static_cast<uint32_t>(exitCode) == zarn::kSignalExitCodeBase + SIGTERM)
        exitCode = 0;
    bool unexpected = false;
    if (status == zarn::ProcessStatus::FailedToStart)
        appendHostLog(zarn::translate(u"Simulator host failed to start").str());
    if (status != zarn::ProcessStatus::FailedToStart && status != zarn::ProcessStatus::Exited && !askedToClose) {
        appendHostLog(zarn::translate(u"Simulator host exited unexpectedly").str());
        unexpected = true;
        // The code stands for the signal; the user reads what it was.
        if (const int signal = zarn::signalOfExitCode(static_cast<uint32_t>(exitCode)); signal != 0)
            appendHostLog(zarn::translate(u"Simulator host was ended by signal %0 (%1)")
                              .arg(signal)
                              .arg(utf8Text(::strsignal(signal)))
                              .str());
    }
    if (exitCode != 0)
        appendHostLog(zarn::translate(unexpected ? u"Error code %0" : u"Simulator host exited with code %0")
                          .arg(exitCodeText(exitCode))
                          .str());
    const std::string output = process_->takeOutput();
    if (!output.empty()) {
        hostLog_ += zarn::fromCodePage(output, zarn::kAnsiCodePage);
        if (hostLog_.back() != u'\n')
            hostLog_ += u'\n';
    }
    // An end that failed, came unasked or gave a code is the host's error;
    // an ordinary end is only noted, with what the host said.
    if (unexpected || exitCode != 0 || status == zarn::ProcessStatus::FailedToStart)
        zarn::logging::warning("Trelmont finished with errors:", zarn::toUtf8(hostLog_));
    else
        zarn::logging::info("Trelmont finished", hostLog_.empty() ? "" : ":", zarn::toUtf8(hostLog_));
    stopHost();
    stopped.emit();
}

void Simulator::askHostToClose()
{
    zarn::Process& process = *process_;
    if (process.processId() <= 0 || zarn::isFinalProcessStatus(process.status()))
        return;
    process.close();
    if (process.pollExit())
        return;
    // A host that ignores the request is not left running: killed and reaped,
    // with no report, since the run has already been stopped.
    zarn::logging::warning("Simulator: the host did not close within ", kCloseWaitMs, " ms and was killed");
    process.statusChanged.disconnectReceiver(this);
    process.kill();
    if (!process.pollExit())
        zarn::logging::error("Simulator: the killed host has not ended yet");
    starting_ = false;
    hostStarted_ = false;
    running_ = false;
}

void Simulator::stopHost()
{
    if (!acceptor_)
        return;
    bool sentClose = false;
    try {
        cancelTimer();
        if (link_ && !link_->isClosing()) {
            link_->sendClose();
            sentClose = true;
            try {
                pollIo();
            } catch (const std::exception& e) {
                const zarn::String text =
                    zarn::translate(u"Simulator service exception: %0").arg(utf8Text(e.what())).str();
                zarn::logging::error(zarn::toUtf8(text));
                appendHostLog(text);
            }
            link_->close();
        }
        acceptor_->close();
        if (sentClose) {
            // What is left completes now: the pipe is closed, nothing waits.
            for (int i = 0; i < 10000 && !io_.stopped(); ++i) {
                io_.restart();
                if (io_.poll() == 0)
                    break;
            }
        }
    } catch (const std::exception& e) {
        zarn::logging::error("Simulator finalization exception: ", e.what());
    }
    running_ = false;
    link_.reset();
    acceptor_.reset();
    askHostToClose();
}

} // namespace simulator
