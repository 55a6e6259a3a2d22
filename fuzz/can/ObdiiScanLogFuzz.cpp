// Reads arbitrary bytes as an OBD-II scan log. The first byte picks the
// form: bit 0 clear, the rest is the file as it is; bit 0 set, the rest is a
// port list behind a valid header (version "01v01" with bit 1 clear, else
// "01v02"), so that runs reach the port list from a tiny seed. The same
// list is also read straight from memory. A log is refused with the
// program's own exception; nothing else may happen, and a read log gives a
// tree that matches its records: one row per port, per ECU, and per defined
// PID the ECU's mask offers.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "can/import/ImportObdiiModel.h"
#include "zarn/base/Exception.h"
#include "zarn/io/Stream.h"

namespace {

const std::filesystem::path& folder()
{
    static const std::filesystem::path path = fuzz::scratchFolder("obdii-scan-log-fuzz");
    return path;
}

// Defines 0x01, 0x0C, 0x0D and 0x20; 0x10 is hidden.
const zarn::String& definitions()
{
    static const zarn::String path = [] {
        const std::filesystem::path file = folder() / "defs.obdiidefs";
        std::ofstream(file, std::ios::binary) << "VERSION \"\"\n"
                                                 "BO_ 1029 Hidden: 8 ECM\n SG_ H : 24|8@1+ (1,0) [0|0] \"\" ECM\n"
                                                 "BO_ 1 Status: 8 ECM\n SG_ S : 24|8@1+ (1,0) [0|0] \"\" ECM\n"
                                                 "BO_ 12 Speed: 8 ECM\n SG_ R : 31|16@0+ (1,0) [0|0] \"\" ECM\n"
                                                 "BO_ 13 Vss: 8 ECM\n SG_ V : 24|8@1+ (1,0) [0|0] \"\" ECM\n"
                                                 "BO_ 32 Pids: 8 ECM\n SG_ P : 31|32@0+ (1,0) [0|0] \"\" ECM\n"
                                                 "BO_ 16 Boost_OBDXX_H: 8 ECM\n SG_ B : 24|8@1+ (1,0) [0|0] \"\" ECM\n";
        return zarn::fromUtf8(file.native());
    }();
    return path;
}

void checkTree(const can::ImportObdiiModel& model)
{
    if (model.portNodes().size() != model.ports().size() ||
        model.root()->childCount() != static_cast<int>(model.ports().size()))
        fuzz::fail("the port rows do not match the ports");
    for (size_t p = 0; p < model.ports().size(); ++p) {
        const can::ObdiiPortRecord& port = *model.ports()[p];
        const can::ImportObdiiModel::Node* portNode = model.portNodes()[p];
        if (portNode == nullptr || portNode->value.port != &port ||
            portNode->childCount() != static_cast<int>(port.ecus.size()))
            fuzz::fail("a port row does not match its port");
        for (size_t e = 0; e < port.ecus.size(); ++e) {
            const can::ObdiiEcuRecord& ecu = *port.ecus[e];
            const can::ImportObdiiModel::Node* ecuNode = portNode->child(static_cast<int>(e));
            if (ecuNode->value.ecu != &ecu)
                fuzz::fail("an ECU row does not match its ECU");
            int expected = 0;
            for (int pid = 1; pid <= 256; ++pid)
                expected += pid % 32 != 0 && ecu.supportsPid(pid) && model.isPidDefined(pid) ? 1 : 0;
            if (ecuNode->childCount() != expected)
                fuzz::fail("an ECU row offers other PIDs than its mask and the definitions");
            for (const auto& pidNode : ecuNode->children())
                if (pidNode->value.pidInfo.pid % 32 == 0 || !ecu.supportsPid(pidNode->value.pidInfo.pid))
                    fuzz::fail("a PID row the mask does not offer");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    if (size == 0 || size > 1u << 20)
        return 0;
    std::string bytes(reinterpret_cast<const char*>(input) + 1, size - 1);
    if ((input[0] & 1) != 0) {
        std::string header = "$APPLET_LOGGING$";
        header += std::string("\x01\0\0\0", 4);
        header += std::string(15, ' ');
        header += (input[0] & 2) != 0 ? "01v02" : "01v01";
        header += std::string(4, ' ');
        bytes = header + bytes;
        if (bytes.size() < 2048)
            bytes.resize(2048, '\0');
    }
    const std::filesystem::path file = folder() / "scan.obdiilog";
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    can::ImportObdiiModel model;
    model.setDefinitionsFile(definitions());
    bool read = false;
    fuzz::attempt<zarn::Exception>([&] {
        can::parseObdiiLog(model, zarn::fromUtf8(file.native()));
        read = true;
    });
    if (read)
        checkTree(model);

    // The port list alone, from memory, in both versions.
    for (int version = 0; version < 2; ++version) {
        can::ImportObdiiModel list;
        zarn::TMemRefStream stream(bytes.data(), bytes.size());
        fuzz::attempt<zarn::Exception>([&] {
            list.readScanPorts(stream, version);
            list.buildScanTree();
            checkTree(list);
        });
    }
    return 0;
}
