#pragma once
// OBD-II test material: scan logs built byte by byte as a display records
// them (2048-byte blocks, the 44-byte header, the port list), and a small
// definitions file in DBC form.

#include <can/import/ImportObdiiModel.h>

#include "zarn/base/String.h"

#include <cstdint>
#include <string>
#include <vector>

namespace obdiitest {

struct ScanEcu {
    // In register form: "01v01" 16 bits, "01v02" 32 bits.
    uint32_t identifier = 0;
    std::vector<int> pids;
};

struct ScanPort {
    uint16_t busSpeedKhz = 500;
    std::vector<ScanEcu> ecus;
};

// An 11-bit identifier as a scan log holds it.
inline uint32_t scanId(uint32_t id) { return id << 5; }

// One block: the header with the version, then the port list; zero-padded
// to whole blocks.
inline std::string scanLog(const std::vector<ScanPort>& ports, const char* version = "01v02")
{
    std::string bytes = "$APPLET_LOGGING$";
    bytes += std::string("\x01\x00\x00\x00", 4);
    bytes += std::string(15, '\0');
    bytes += std::string(version, 5);
    bytes += std::string(4, '\0');
    const bool wide = std::string(version) == "01v02";
    bytes += static_cast<char>(ports.size());
    for (const ScanPort& port : ports) {
        bytes += static_cast<char>(port.busSpeedKhz & 0xFF);
        bytes += static_cast<char>(port.busSpeedKhz >> 8);
        bytes += static_cast<char>(port.ecus.size());
        for (const ScanEcu& ecu : port.ecus) {
            for (int b = 0; b < (wide ? 4 : 2); ++b)
                bytes += static_cast<char>((ecu.identifier >> (8 * b)) & 0xFF);
            std::string mask(32, '\0');
            for (int pid : ecu.pids)
                mask[static_cast<size_t>((pid - 1) / 8)] |= static_cast<char>(0x80 >> ((pid - 1) % 8));
            bytes += mask;
        }
    }
    const size_t block = static_cast<size_t>(can::ImportObdiiModel::kScanBlockSize);
    bytes.resize((bytes.size() + block - 1) / block * block, '\0');
    return bytes;
}

// PID 0x0C is defined by an extended frame whose low 16 bits are 0x0C but
// whose own PID differs, so it is taken as a raw byte; 0x0D has one signal;
// 0x05 a frame without signals; 0x1C a frame-sequence multiplexor with the
// factor given and a second signal.
inline std::string definitions(const char* sequenceFactor = "1")
{
    return std::string(R"(VERSION ""

NS_ :

BS_:

BU_:

BO_ 2147549196 RawSpeed_OBDXX_: 8 Vector__XXX

BO_ 13 VehicleSpeed: 8 Vector__XXX
 SG_ Speed : 31|8@0+ (1,0) [0|255] "km/h" Vector__XXX

BO_ 5 Coolant: 8 Vector__XXX

BO_ 28 ObdStandard: 8 Vector__XXX
 SG_ MultiFrameMultiplex : 31|8@0+ ()") + sequenceFactor + R"(,0) [0|255] "" Vector__XXX
 SG_ Standard : 39|8@0+ (1,0) [0|255] "" Vector__XXX
)";
}

} // namespace obdiitest
