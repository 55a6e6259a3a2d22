#pragma once
// A serial port on an FTDI USB adapter, opened by its index in the FTDI device
// list, and the listing of FTDI devices.

#include <string>
#include <vector>

#include "zarn/base/Exception.h"
#include "platform/canports/PortBase.h"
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

// Whether the FTDI driver can be used at all.
bool isFtdiLibraryPresent();
// Every device the driver lists; throws FtdiEnumException on a driver error.
std::vector<FtdiDeviceInfo> enumerateFtdiDevices();

class FtdiPort : public SerialPortBase {
public:
    explicit FtdiPort(const SerialPortSettings& settings);
    ~FtdiPort() override;

    // Opens the device and applies the baud rate, the data characteristics, no
    // flow control and the two time-outs; 0 or a commserror status.
    uint32_t open(int deviceIndex);
    void close();
    bool isOpen() const override;
    // Bytes waiting in the receive queue (0 when closed).
    uint32_t bytesWaiting();

    uint32_t read(uint8_t* buffer, size_t count, size_t& received, PortCanRunChecker& checker) override;
    uint32_t write(const uint8_t* bytes, size_t count, size_t& written) override;

private:
    void* handle_ = nullptr;
};

} // namespace zarn
