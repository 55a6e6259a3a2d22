#pragma once
// A serial line on an FTDI USB adapter through the D2XX calls, opened by its
// index in the FTDI device list or by its serial number, and the listing of
// FTDI devices.

#include <string>
#include <vector>

#include "platform/ports/SerialPortBase.h"
#include "zarn/base/Exception.h"
#include "zarn/base/String.h"

namespace zarn {

class FtdiEnumException : public Exception {
public:
    FtdiEnumException(const String& message, uint32_t status) : Exception(message), status_(status) {}
    uint32_t status() const { return status_; }

private:
    uint32_t status_;
};

struct FtdiDeviceInfo {
    int index = 0;
    String description;
    std::string serialNumber;
};

class FtdiPort : public SerialPortBase {
public:
    explicit FtdiPort(const SerialPortSettings& settings);
    ~FtdiPort() override;

    // Whether the FTDI driver can be used at all.
    static bool isLibraryInstalled();
    // Every device the driver lists; throws FtdiEnumException on a driver error.
    static std::vector<FtdiDeviceInfo> listDevices();

    // Open the device and apply the settings; ConfigureFailed without a baud
    // rate (no device touched), NotOpen when the device cannot be had.
    CommsStatus open(int deviceIndex);
    CommsStatus openBySerial(const std::string& serialNumber);
    void close();
    // Bytes in the receive queue (0 when closed).
    uint32_t bytesAvailable();

    // Off: the port reports no traffic to its monitor.
    void setMonitoring(bool on) { monitoring_ = on; }

    bool isOpen() const override;
    CommsStatus status() override;
    CommsStatus pollStatus(size_t& available) override;
    void purgeInput() override;
    CommsStatus read(uint8_t* buffer, size_t count, size_t& received, PortCanRunChecker& checker) override;
    CommsStatus write(const uint8_t* bytes, size_t count, size_t& written) override;
    CommsStatus setTimeout(uint32_t ms) override;
    uint32_t timeout() const override;
    CommsStatus configure(const SerialPortSettings& settings) override;
    CommsStatus setLine(int action) override;
    uint32_t modemStatus() override;

private:
    template <typename Opener>
    CommsStatus openWith(Opener opener);

    void* handle_ = nullptr;
    bool isOpen_ = false;
    bool monitoring_ = true;
};

} // namespace zarn
