/*
 * Drives a display through numbered commands over one port, USB or TCP. An operation builds a
 * command block in the shared block_, with the code in byte 0, sends it, and then either streams a
 * body out, reads an answer back or is done. Numbers travel lowest byte first. Answers carry no
 * mark of the command they belong to, so one must be read to its end before the next command goes
 * out. Uploads announce a length that the body must match exactly; downloads start with a count of
 * fixed-size blocks. Reads stop when the driver is interrupted, and an interruption is reported as
 * Aborted rather than as a read error.
 */
#include "devices/drivers/DriverV1.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "devices/base/ClockStamp.h"
#include "devices/transport/DisplayPortTCP.h"
#include "devices/drivers/DriverInfo.h"
#include "devices/base/FirmwareFile.h"
#include "devices/drivers/LogRunList.h"
#include "devices/transport/Stream.h"
#include "zarn/base/Format.h"
#include "platform/usb/LibUsbPort.h"
#include "zarn/net/EthernetPresenceInfo.h"

namespace Display {

namespace {

// These values go on the wire as byte 0 of a command block, so renumbering one changes what the
// display is asked to do.
enum : uint8_t {
    kV1UploadFirmware = 1,
    kV1UploadSetup = 2,
    kV1SetClock = 3,
    kV1Command4 = 4,
    kV1Command5 = 5,
    kV1Command6 = 6,
    kV1LogDirectory = 9,
    kV1EraseLog = 11,
    kV1Command13 = 13,
    kV1DeviceInfo = 14,
    kV1UploadOriginalSetup = 15,
    kV1DownloadSetup = 16,
    kV1EraseOriginalSetup = 17,
    kV1UploadLogSetup = 18,
    kV1BootCodeVersion = 19,
    kV1DownloadAppletLog = 20,
    kV1UploadTrackDb = 22,
    kV1DownloadTrackDb = 23,
    kV1Command24 = 24,
};

// Uploads put the length of the coming body in this word; a download of the whole applet log puts
// 0xFFFF here, and other commands leave it zero.
constexpr size_t kV1LengthOffset = 16;
// Set before the display answers; stays when an old boot loader cannot report its identity.
constexpr size_t kV1IdentityMarkerOffset = 37;

// Each byte is widened before its shift, so a top byte of 0x80 or more does not run into the sign
// bit of an int. Bytes 00 08 00 00 give 0x0800, or 2048.
uint32_t v1Word(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void v1PutWord(uint8_t* bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

Error v1ReadFailed() { return Error(Error::ReadDevice); }

// Lets a read go on until the driver is interrupted.
class V1InterruptChecker final : public zarn::PortCanRunChecker {
public:
    // Keeps only a reference, so a checker must not outlive its driver; here each one lives on the
    // stack of the call that reads.
    explicit V1InterruptChecker(const Driver& driver) : driver_(driver) {}
    bool canRun() override { return !driver_.isInterrupted(); }

private:
    const Driver& driver_;
};

// Restores a port's time-out however the operation ends.
class V1TimeoutScope {
public:
    // The old time-out is saved in the initializer list, before the body sets the new one. Nested
    // scopes undo themselves in reverse order, so an inner one gives back the value of the outer
    // one.
    V1TimeoutScope(zarn::PortBase& port, uint32_t ms) : port_(port), saved_(port.timeoutLocked())
    {
        port_.setTimeoutLocked(ms);
    }
    ~V1TimeoutScope() { port_.setTimeoutLocked(saved_); }
    // A copy would restore the saved time-out a second time, possibly after someone else had
    // changed it.
    V1TimeoutScope(const V1TimeoutScope&) = delete;
    V1TimeoutScope& operator=(const V1TimeoutScope&) = delete;

private:
    zarn::PortBase& port_;
    uint32_t saved_;
};

} // namespace

DriverV1::DriverV1(PortPtr port, std::shared_ptr<const DriverInfo> driverInfo)
    : Driver(std::move(driverInfo)), port_(std::move(port))
{
    // Reserving leaves the block empty but lets later commands reuse the same storage.
    block_.reserve(kBlockSize);
}

DriverV1::~DriverV1() = default;

// PortPtr owns the port before it is set up, so a failed open frees it on return. The raw pointer
// remains for the calls made on the USB type itself.
OpenResult DriverV1::openUsb(const zarn::LibUsbDevice& device, std::shared_ptr<const DriverInfo> driverInfo)
{
    auto* usb = new zarn::LibUsbPort();
    PortPtr port(usb);
    // In a USB endpoint address the top bit gives the direction: 0x82 is endpoint 2 towards the
    // host, 0x01 is endpoint 1 towards the device.
    usb->setReadEndpoint(0x82);
    usb->setWriteEndpoint(0x01);
    usb->setTimeout(kUsbTimeoutMs);
    if (usb->open(device.device) != 0)
        return makeOpenResult(Error(Error::Failed, zarn::translate(u"Failed to open libusb port").str()), nullptr);
    return makeOpenResult(Error(), std::make_shared<DriverV1>(std::move(port), std::move(driverInfo)));
}

OpenResult DriverV1::openEthernet(const zarn::EthernetPresenceInfo& display, std::shared_ptr<const DriverInfo> driverInfo)
{
    // A presence reply with TCP port 0 offers no connection this driver can use, so it is refused
    // before a port is built.
    if (display.tcpPort() == 0)
        return makeOpenResult(Error(Error::Failed, zarn::translate(u"Transport layer protocol not supported").str()),
                              nullptr);
    PortPtr port(new DisplayPortTCP(display));
    // There is no separate open call: the status right after construction tells whether the port
    // can be used.
    if (port->statusLocked() != 0)
        return makeOpenResult(Error(Error::Failed, zarn::translate(u"Failed to open ethernet port").str()), nullptr);
    return makeOpenResult(Error(), std::make_shared<DriverV1>(std::move(port), std::move(driverInfo)));
}

// --- wire helpers ---------------------------------------------------------------------

void DriverV1::makeCommandBlock(std::vector<uint8_t>& block, uint8_t code)
{
    // Assigning sets the size and clears every byte, so nothing of an earlier command survives in
    // a reused block.
    block.assign(kCommandSize, 0);
    block[0] = code;
}

void DriverV1::makeCommandBlock3(std::vector<uint8_t>& block, const ClockTime& time)
{
    makeCommandBlock(block, kV1SetClock);
    const ClockStamp stamp = encodeClockStamp(time);
    // The stamp follows the code and has to fit in the kCommandSize - 1 bytes that are left.
    std::copy(stamp.begin(), stamp.end(), block.begin() + 1);
}

void DriverV1::makeCommandBlock4(std::vector<uint8_t>& block, int32_t value)
{
    makeCommandBlock(block, kV1Command4);
    // The cast keeps the bit pattern, so negative values pass unchanged: -1 goes out as FF FF FF
    // FF, and 300 as 2C 01 00 00.
    v1PutWord(block.data() + 1, static_cast<uint32_t>(value));
}

void DriverV1::makeCommandBlock5(std::vector<uint8_t>& block) { makeCommandBlock(block, kV1Command5); }

void DriverV1::makeCommandBlock6(std::vector<uint8_t>& block, double value)
{
    makeCommandBlock(block, kV1Command6);
    uint64_t bits = 0;
    static_assert(sizeof bits == sizeof value);
    // The double travels as its 64-bit pattern, taken apart with shifts so that the host's byte
    // order does not matter. For 1.0, which is 0x3FF0000000000000, bytes 1 to 6 are zero, byte 7
    // is F0 and byte 8 is 3F.
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        block[1 + static_cast<size_t>(i)] = static_cast<uint8_t>(bits >> (8 * i));
}

void DriverV1::makeCommandBlock11(std::vector<uint8_t>& block) { makeCommandBlock(block, kV1EraseLog); }
void DriverV1::makeCommandBlock13(std::vector<uint8_t>& block) { makeCommandBlock(block, kV1Command13); }
void DriverV1::makeCommandBlock17(std::vector<uint8_t>& block) { makeCommandBlock(block, kV1EraseOriginalSetup); }

void DriverV1::makeCommandBlock24(std::vector<uint8_t>& block, int32_t value)
{
    makeCommandBlock(block, kV1Command24);
    v1PutWord(block.data() + 1, static_cast<uint32_t>(value));
}

// Takes over the first 16 bytes and the length word; any byte of the stored block beyond those
// would come out as zero.
void DriverV1::copyCommandBlock(std::vector<uint8_t>& block, const uint8_t (&stored)[kCommandSize])
{
    block.assign(stored, stored + 16);
    block.resize(kCommandSize, 0);
    v1PutWord(block.data() + kV1LengthOffset, v1Word(stored + kV1LengthOffset));
}

void DriverV1::startBlock(uint8_t code)
{
    makeCommandBlock(block_, code);
}

// Call this after startBlock, which sizes and clears the block; the offset must leave room for
// four bytes.
void DriverV1::putWord(size_t offset, uint32_t value)
{
    v1PutWord(block_.data() + offset, value);
}

// Does not look for an interruption itself, so a caller that sends many pieces has to check
// between them.
Error DriverV1::send(const std::vector<uint8_t>& bytes)
{
    if (port_->writeAll(bytes) == 0)
        return Error();
    // A display that stopped taking data and one that went away need
    // different help from the user: the port tells which.
    const zarn::String failure = port_->lastFailure();
    if (failure.empty())
        return Error(Error::WriteDevice);
    return Error(Error::WriteDevice, zarn::translate(u"Error writing to device: %0").arg(failure).str());
}

Error DriverV1::sendBlock()
{
    return send(block_);
}

// Succeeds only with the full count. Interruption is tested again after a failed read, because a
// read stopped by the checker would otherwise look like a device fault.
Error DriverV1::receive(uint8_t* buffer, size_t count)
{
    if (isInterrupted())
        return Error(Error::Aborted);
    V1InterruptChecker checker(*this);
    size_t received = 0;
    const zarn::CommsStatus status = port_->readLocked(buffer, count, received, checker);
    if (status == 0 && received == count)
        return Error();
    return isInterrupted() ? Error(Error::Aborted) : v1ReadFailed();
}

Error DriverV1::sendCommand(uint8_t code)
{
    startBlock(code);
    return sendBlock();
}

// --- simple commands ------------------------------------------------------------------

Error DriverV1::programLocalTime()
{
    // The commands in this group read no answer: success means that the port took the bytes, not
    // that the display has finished the work.
    makeCommandBlock3(block_, localClockTime());
    return sendBlock();
}

Error DriverV1::eraseLog()
{
    makeCommandBlock11(block_);
    return sendBlock();
}

Error DriverV1::eraseOriginalSetup()
{
    makeCommandBlock17(block_);
    return sendBlock();
}

Error DriverV1::sendCommand5()
{
    makeCommandBlock5(block_);
    return sendBlock();
}

Error DriverV1::sendCommand13()
{
    makeCommandBlock13(block_);
    return sendBlock();
}

Error DriverV1::sendCommand6(double value)
{
    makeCommandBlock6(block_, value);
    return sendBlock();
}

Error DriverV1::sendCommand4(uint32_t value)
{
    // Going through int32_t loses nothing: 0xFFFFFFFF becomes -1 and is turned back into the same
    // four bytes.
    makeCommandBlock4(block_, static_cast<int32_t>(value));
    return sendBlock();
}

Error DriverV1::sendCommand24(uint32_t value)
{
    makeCommandBlock24(block_, static_cast<int32_t>(value));
    return sendBlock();
}

// --- uploads --------------------------------------------------------------------------

Error DriverV1::uploadSetup(const StreamPtr& stream) { return upload(kV1UploadSetup, stream); }
Error DriverV1::uploadFirmware(const StreamPtr& stream) { return upload(kV1UploadFirmware, stream); }
Error DriverV1::uploadOriginalSetup(const StreamPtr& stream) { return upload(kV1UploadOriginalSetup, stream); }
Error DriverV1::programLogSetup(const StreamPtr& stream) { return upload(kV1UploadLogSetup, stream); }
Error DriverV1::uploadTrackDb(const StreamPtr& stream) { return upload(kV1UploadTrackDb, stream); }

// Sends the command with the announced length, then the stream in pieces of at most kBlockSize,
// then zeros if the body is still short. Success means everything was written; no answer is read
// here.
Error DriverV1::upload(uint8_t code, const StreamPtr& stream)
{
    // An aborted stream reads as empty: it must not go out as a file of zeros.
    if (stream->isAborted())
        return Error(Error::Aborted);
    const int64_t size = stream->size();
    // The length word is 32 bits, one more than the size when that is a multiple of 64.
    if (size < 0 || size >= 0xFFFFFFFFll)
        return Error(Error::Failed, zarn::translate(u"The file is too large to send to the display").str());
    const auto size32 = static_cast<uint32_t>(size);
    // A size of 130 is announced as 130, a size of 128 as 129, and an empty stream as 1. The limit
    // above keeps the added one from overflowing.
    const uint32_t length = size32 % 64 == 0 ? size32 + 1 : size32;

    startBlock(code);
    // The model fills at most bytes 1 to 8 and the version at most bytes 9 to 13, so neither
    // reaches the length word at 16. Shorter texts leave zeros behind them.
    if (code == kV1UploadFirmware) {
        const FirmwareFileName firmware = FirmwareFileName::parse(stream->name());
        std::copy_n(firmware.model.begin(), std::min<size_t>(firmware.model.size(), 8), block_.begin() + 1);
        std::copy_n(firmware.version.begin(), std::min<size_t>(firmware.version.size(), 5), block_.begin() + 9);
    }
    putWord(kV1LengthOffset, length);
    // This counts from the stream's current position, while the announced length comes from its
    // whole size.
    uint32_t remaining = stream->remaining();
    if (Error error = sendBlock(); !error.ok())
        return error;

    std::vector<uint8_t> data;
    data.reserve(kBlockSize);
    bool first = true;
    uint64_t sent = 0;
    while (remaining > 0) {
        // Checked before each piece, so an interruption takes effect after at most one more block.
        if (isInterrupted())
            return Error(Error::Aborted);
        const size_t count = std::min<size_t>(remaining, kBlockSize);
        data.resize(count);
        if (Error error = stream->read(data.data(), count); !error.ok())
            return error;
        remaining -= static_cast<uint32_t>(count);
        if (first) {
            // Only the bytes sent change; the stream keeps its content.
            const auto patch = [&](size_t offset) {
                uint8_t word[4];
                // The word holds the true size, not the announced length: for 128 bytes it says
                // 128 although 129 are sent. The bound in the loop protects short files: with 12
                // bytes and offset 10, only bytes 10 and 11 are written.
                v1PutWord(word, size32);
                for (size_t i = 0; i < 4 && offset + i < data.size(); ++i)
                    data[offset + i] = word[i];
            };
            // A setup is patched only if its model is known and asks for it; original and log
            // setups are patched at their start. Firmware and track databases go out as they are.
            if (code == kV1UploadSetup && driverInfo() && driverInfo()->setupSizeInHeader())
                patch(10);
            else if (code == kV1UploadOriginalSetup || code == kV1UploadLogSetup)
                patch(0);
            first = false;
        }
        if (Error error = send(data); !error.ok())
            return error;
        sent += count;
    }
    // The display counts the announced length: pad with zeros up to it, so
    // nothing more is sent than announced and nothing less.
    if (stream->isAborted())
        return Error(Error::Aborted);
    // For a stream sent from its start this is a single byte at most, the one added for multiples
    // of 64.
    if (sent < length) {
        data.assign(static_cast<size_t>(length - sent), 0);
        return send(data);
    }
    return {};
}

// --- downloads ------------------------------------------------------------------------

Error DriverV1::downloadSetup(const StreamPtr& stream)
{
    return download(kV1DownloadSetup, stream, AppletLogDownload::Recent);
}

Error DriverV1::downloadAppletLog(const StreamPtr& stream, AppletLogDownload what)
{
    return download(kV1DownloadAppletLog, stream, what);
}

Error DriverV1::downloadTrackDb(const StreamPtr& stream)
{
    return download(kV1DownloadTrackDb, stream, AppletLogDownload::Recent);
}

// The display answers with a four-byte block count and then that many full blocks. The first block
// is read before anything is written, since it can hold the real length that the stream must be
// sized to.
Error DriverV1::download(uint8_t code, const StreamPtr& stream, AppletLogDownload what)
{
    startBlock(code);
    // For the recent part the length word stays zero.
    if (code == kV1DownloadAppletLog && what == AppletLogDownload::Whole)
        putWord(kV1LengthOffset, 0xFFFF);
    if (Error error = sendBlock(); !error.ok())
        return error;

    uint8_t countBytes[4] = {};
    const Error counted = receive(countBytes, sizeof countBytes);
    const uint32_t blocks = v1Word(countBytes);
    // An interruption is passed on as such. Any other failure to read the count is treated like a
    // count of zero, so a display that stays silent is reported as having nothing to download.
    if (counted.code == Error::Aborted)
        return counted;
    if (!counted.ok() || blocks == 0)
        return Error(Error::NoData, zarn::translate(u"Nothing to download").str());
    // Widened to 64 bits first, since a large count times the block size may not fit in 32.
    const uint64_t announced = static_cast<uint64_t>(blocks) * kBlockSize;

    std::vector<uint8_t> buffer(kBlockSize);
    if (Error error = receive(buffer.data(), kBlockSize); !error.ok())
        return error;
    // Without a length of its own, as for a track database or the recent log, the download keeps
    // every byte of the blocks.
    uint64_t total = announced;
    if (code == kV1DownloadAppletLog && what == AppletLogDownload::Whole) {
        total = v1Word(buffer.data() + 40);
    } else if (code == kV1DownloadSetup) {
        // Must be read before the mark below overwrites the same four bytes.
        total = v1Word(buffer.data());
        // The length word gives way to the start of the store file's mark.
        std::memcpy(buffer.data(), "OPAL", 4);
    }
    // A length beyond the blocks that follow would leave the file short of its size.
    total = std::min(total, announced);

    stream->setSize(static_cast<int64_t>(total));
    uint64_t remaining = total;
    // Each round writes the block in hand and then fetches the next, leaving before a read that
    // would wait for a block beyond the last.
    for (uint32_t index = 0;; ++index) {
        const auto count = static_cast<size_t>(std::min<uint64_t>(remaining, kBlockSize));
        // Once the real length is reached, further blocks are still received but dropped; left in
        // the port, they would be taken for the next command's answer.
        if (count > 0) {
            if (Error error = stream->write(buffer.data(), count); !error.ok())
                return error;
            remaining -= count;
        }
        if (index + 1 == blocks)
            break;
        if (Error error = receive(buffer.data(), kBlockSize); !error.ok())
            return error;
    }
    return {};
}

// --- answers --------------------------------------------------------------------------

DeviceInfo DriverV1::decodeDeviceInfo(const uint8_t (&record)[kDeviceInfoSize], std::shared_ptr<const DriverInfo> driverInfo)
{
    DeviceInfo device;
    // Two-byte fields are put together lowest byte first: D2 04 gives 1234.
    device.loggingVersion = static_cast<uint32_t>(record[0] | record[1] << 8);
    device.serialNumber = static_cast<uint32_t>(record[2] | record[3] << 8);
    device.pageSize = v1Word(record + 4);
    device.eccSize = v1Word(record + 8);
    device.lifeTimer = v1Word(record + 12);
    // The eight bytes are gathered into an integer first and then copied bit for bit, which works
    // in either host byte order.
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<uint64_t>(record[16 + i]) << (8 * i);
    std::memcpy(&device.odometer, &bits, sizeof bits);
    device.firmwareVersion.assign(reinterpret_cast<const char*>(record + 24), 5);
    // The texts have fixed lengths and no terminator, so zero bytes stay in them. The identity
    // covers record bytes 29 to 41, which makes the marker at 37 its character at index 8.
    device.identity.assign(reinterpret_cast<const char*>(record + 29), 13);
    device.oemSerialNumber = v1Word(record + 42);
    device.driverInfo = std::move(driverInfo);
    return device;
}

std::tuple<Error, DeviceInfo> DriverV1::getDeviceInfo() { return deviceInfoExchange(false); }

// The answer is a two-byte length followed by that many record bytes. A model without device
// information, or an answer of length 0, gives a successful result decoded from the blank record
// with only the marker set.
std::tuple<Error, DeviceInfo> DriverV1::deviceInfoExchange(bool waitForAnswer)
{
    uint8_t record[kDeviceInfoSize] = {};
    record[kV1IdentityMarkerOffset] = 'N';
    if (driverInfo() && !driverInfo()->hasDeviceInfo())
        return {Error(), decodeDeviceInfo(record, driverInfo())};
    if (Error error = sendCommand(kV1DeviceInfo); !error.ok())
        return {error, DeviceInfo()};
    uint8_t lengthBytes[2] = {};
    // Only the first byte is waited for in slices; once it has come, the display is answering and
    // the rest is read normally.
    if (waitForAnswer) {
        if (Error error = awaitAnswerByte(lengthBytes[0]); !error.ok())
            return {error, DeviceInfo()};
        if (Error error = receive(lengthBytes + 1, 1); !error.ok())
            return {error, DeviceInfo()};
    } else if (Error error = receive(lengthBytes, 2); !error.ok()) {
        return {error, DeviceInfo()};
    }
    const size_t length = static_cast<size_t>(lengthBytes[0] | lengthBytes[1] << 8);
    if (length == 0)
        return {Error(), decodeDeviceInfo(record, driverInfo())};
    // A shorter answer is accepted too: the fields it does not reach keep their zeros, or the
    // marker.
    const size_t kept = std::min(length, kDeviceInfoSize);
    const Error read = receive(record, kept);
    if (!read.ok())
        return {read, DeviceInfo()};
    // A longer answer from a newer display: its tail must not be read as the
    // answer to the next command.
    if (length > kept) {
        std::vector<uint8_t> rest(length - kept);
        if (Error error = receive(rest.data(), rest.size()); !error.ok())
            return {error, DeviceInfo()};
    }
    return {Error(), decodeDeviceInfo(record, driverInfo())};
}

// Repeats short reads until the byte comes, the driver is interrupted or the overall deadline
// passes. The deadline uses the steady clock, so setting the system time does not move it.
Error DriverV1::awaitAnswerByte(uint8_t& byte)
{
    // One byte at a time: a short read can never end part-way through it.
    V1TimeoutScope slice(*port_, kReadySliceMs);
    V1InterruptChecker checker(*this);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadyTimeoutMs);
    for (;;) {
        if (isInterrupted())
            return Error(Error::Aborted);
        size_t received = 0;
        const zarn::CommsStatus status = port_->readLocked(&byte, 1, received, checker);
        if (status == 0 && received == 1)
            return Error();
        if (isInterrupted())
            return Error(Error::Aborted);
        // A plain time-out, or a read that brought nothing, leads to another try; any other status
        // bit ends the wait at once.
        if ((status & ~zarn::CommsError::Timeout) != 0 || std::chrono::steady_clock::now() >= deadline)
            return v1ReadFailed();
    }
}

Error DriverV1::waitForDeviceReady()
{
    // The request is sent once and the long time-out covers the whole exchange. awaitAnswerByte
    // shortens it for its own reads and restores it for the rest of the answer. For a model
    // without device information this returns at once.
    V1TimeoutScope ready(*port_, kReadyTimeoutMs);
    return std::get<0>(deviceInfoExchange(true));
}

// Reads a two-byte count and then that many entries. A count of 0 is a valid empty directory; on a
// failure the entries read so far come back along with the error.
std::tuple<Error, std::vector<LogRun>> DriverV1::readLogDirectory()
{
    std::vector<LogRun> runs;
    if (Error error = sendCommand(kV1LogDirectory); !error.ok())
        return {error, std::move(runs)};
    uint8_t countBytes[2] = {};
    if (Error error = receive(countBytes, 2); !error.ok())
        return {error, std::move(runs)};
    const size_t count = static_cast<size_t>(countBytes[0] | countBytes[1] << 8);
    std::array<uint8_t, kLogRunSize> entry{};
    for (size_t i = 0; i < count; ++i) {
        if (Error error = receive(entry.data(), entry.size()); !error.ok())
            return {error, std::move(runs)};
        runs.push_back(decodeLogRun(entry));
    }
    return {Error(), std::move(runs)};
}

std::tuple<Error, uint32_t> DriverV1::logRunCount()
{
    // The number alone cannot be had: the entries follow it unasked and must be taken off the
    // port. After an error this counts only the runs that arrived.
    auto [error, runs] = readLogDirectory();
    return {error, static_cast<uint32_t>(runs.size())};
}

std::tuple<Error, std::shared_ptr<std::vector<LogRun>>> DriverV1::logRuns()
{
    auto [error, runs] = readLogDirectory();
    // The pointer is set even after an error, when the list may be empty or partial.
    return {error, std::make_shared<std::vector<LogRun>>(std::move(runs))};
}

std::tuple<Error, std::string> DriverV1::getBootCodeVersion()
{
    if (Error error = sendCommand(kV1BootCodeVersion); !error.ok())
        return {error, std::string()};
    char version[5] = {};
    if (Error error = receive(reinterpret_cast<uint8_t*>(version), sizeof version); !error.ok())
        return {error, std::string()};
    // All five bytes are the version, with no terminator, so the length is given explicitly.
    return {Error(), std::string(version, sizeof version)};
}

} // namespace Display
