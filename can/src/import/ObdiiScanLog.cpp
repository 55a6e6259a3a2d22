// The scan log a display records while probing a car's OBD-II ECUs: a copy
// of its log memory in 2048-byte blocks, one of which starts with the scan's
// header and port list.

#include <can/import/ImportObdiiModel.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/domain/CanIdText.h"
#include "zarn/io/Stream.h"
#include "zarn/os/FileStream.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace can {

namespace {

constexpr std::string_view kHeaderMark = "$APPLET_LOGGING$";
constexpr size_t kVersionOffset = 35;
constexpr size_t kVersionSize = 5;
constexpr size_t kMaskSize = 32;

using Header = std::array<uint8_t, ImportObdiiModel::kScanHeaderSize>;

uint32_t readLe32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

bool isHeader(const Header& header)
{
    return std::memcmp(header.data(), kHeaderMark.data(), kHeaderMark.size()) == 0 && readLe32(header.data() + 16) == 1;
}

// The identifier of a scan log's ECU, from its register form.
uint32_t scanCanId(uint32_t raw, int version)
{
    if (version == 0 || raw < 0x10000)
        return (raw >> 5) & zarn::kCanIdStandardMask;
    return (raw >> 3) | zarn::kCanIdExtended;
}

// What a count read from the file promises must fit in what is left of it,
// before anything is made for it.
void needBytes(const zarn::TStream& stream, uint64_t count)
{
    const int64_t left = std::max<int64_t>(0, stream.size() - stream.position());
    if (count > static_cast<uint64_t>(left))
        throw zarn::EReadError(zarn::String(u"Failed to read from stream: End of stream"), zarn::winerror::kHandleEof);
}

zarn::Exception invalidLog() { return zarn::Exception(zarn::translate(u"OBDII log file is not valid.").str()); }

} // namespace

int obdiiLogVersion(std::span<const uint8_t> header)
{
    if (header.size() < kVersionOffset + kVersionSize)
        return -1;
    const std::string_view version(reinterpret_cast<const char*>(header.data()) + kVersionOffset, kVersionSize);
    if (version == "01v01")
        return 0;
    if (version == "01v02")
        return 1;
    return -1;
}

bool ImportObdiiModel::readScanPorts(zarn::TStream& stream, int version)
{
    if (version != 0 && version != 1)
        throw zarn::Exception(zarn::translate(u"Unknown OBDII log version.").str());
    const size_t idSize = version == 0 ? 2 : 4;
    const uint8_t portCount = stream.readUInt8();
    // Speed and ECU count of every port.
    needBytes(stream, uint64_t{portCount} * 3);
    std::vector<std::unique_ptr<ObdiiPortRecord>> read;
    read.reserve(portCount);
    bool anyEcus = false;
    for (int p = 0; p < portCount; ++p) {
        auto port = std::make_unique<ObdiiPortRecord>();
        port->busSpeedKhz = stream.readUInt16();
        const uint8_t ecuCount = stream.readUInt8();
        needBytes(stream, uint64_t{ecuCount} * (idSize + kMaskSize));
        port->ecus.reserve(ecuCount);
        for (int e = 0; e < ecuCount; ++e) {
            auto ecu = std::make_unique<ObdiiEcuRecord>();
            const uint32_t raw = idSize == 2 ? stream.readUInt16() : stream.readUInt32();
            ecu->canId = scanCanId(raw, version);
            stream.read(ecu->pidMask.data(), ecu->pidMask.size());
            port->ecus.push_back(std::move(ecu));
        }
        anyEcus = anyEcus || ecuCount > 0;
        read.push_back(std::move(port));
    }
    // Whole or not at all: the rows point at the records they replace.
    reset();
    ports_ = std::move(read);
    return anyEcus;
}

void ImportObdiiModel::buildScanTree()
{
    clear();
    portNodes_.assign(ports_.size(), nullptr);
    for (size_t i = 0; i < ports_.size(); ++i) {
        ObdiiPortRecord& port = *ports_[i];
        const int number = static_cast<int>(i) + 1;
        ImportObdiiNode portValue(ImportObdiiNode::Port, zarn::String());
        portValue.port = &port;
        if (port.busSpeedKhz != 0 && !port.ecus.empty()) {
            portValue.label = zarn::translate(u"Port %0: %1 kHz").arg(number).arg(int{port.busSpeedKhz}).str();
            port.hasEcus = 1;
            if (preferredPort_ < 0)
                preferredPort_ = static_cast<int>(i);
            portValue.checkState = static_cast<int>(i) == preferredPort_ ? 1 : 0;
        } else {
            portValue.label = zarn::translate(u"Port %0: No ECUs Found").arg(number).str();
            port.hasEcus = 0;
        }
        // Built apart and then inserted whole: the views hear of it once.
        NodePtr portNode(new Node(portValue));
        for (const auto& ecu : port.ecus) {
            ImportObdiiNode ecuValue(ImportObdiiNode::Ecu,
                                     zarn::translate(u"ECU ID %0").arg(zarn::formatCanId(ecu->canId, zarn::kCanIdHex)).str());
            ecuValue.ecu = ecu.get();
            ecuValue.checkState = portValue.checkState;
            Node* ecuNode = insertNode(portNode.get(), -1, NodePtr(new Node(ecuValue)));
            for (int pid = 1; pid <= 256; ++pid) {
                // Multiples of 32 report which PIDs are supported.
                if (pid % 32 == 0 || !ecu->supportsPid(pid) || !isPidDefined(pid))
                    continue;
                ImportObdiiNode pidValue(ImportObdiiNode::Pid, pidLabel(pid));
                pidValue.pidInfo.pid = pid;
                pidValue.checkState = ecuValue.checkState;
                insertNode(ecuNode, -1, NodePtr(new Node(pidValue)));
            }
        }
        portNodes_[i] = insertNode(nullptr, -1, std::move(portNode));
    }
    notifySelectionReset();
}

void parseObdiiLog(ImportObdiiModel& model, const zarn::String& path)
{
    zarn::TFileStream file(path, zarn::openmode::kRead);
    const int64_t size = file.size();
    if (size < ImportObdiiModel::kScanBlockSize)
        throw invalidLog();
    Header header{};
    int64_t found = -1;
    // Only whole blocks count; the last one with the header wins.
    for (int64_t offset = 0; size - offset >= ImportObdiiModel::kScanBlockSize;
         offset += ImportObdiiModel::kScanBlockSize) {
        file.seek(offset, 0);
        file.read(header.data(), header.size());
        if (isHeader(header))
            found = offset;
    }
    if (found < 0)
        throw invalidLog();
    file.seek(found, 0);
    file.read(header.data(), header.size());
    const int version = obdiiLogVersion(header);
    if (version < 0)
        throw zarn::Exception(zarn::translate(u"Unknown OBDII log version.").str());
    if (!model.readScanPorts(file, version))
        throw zarn::Exception(zarn::translate(u"No ECUs with PIDs found in log.").str());
    model.loadObdiiDefinitions();
    model.buildScanTree();
}

} // namespace can
