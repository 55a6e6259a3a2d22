#pragma once
// zarncom::CalibrationFileReader: recognises a calibration file's bytes (a
// data-store file begins "OPALITE v"), opens the store from memory and reads
// the identity of the ECU definition it belongs to.

#include <cstddef>
#include <cstdint>
#include <string>

#include "opalite5/op5.h"
#include "zarn/base/String.h"
#include "zarncom/definition/EcuIdentity.h"

namespace zarncom {

class CalibrationFileReader {
public:
    // BadCalibration for fewer than 9 bytes and for a store that does not
    // open or holds no identity (the store's reason, or the missing identity).
    // sourceName: the file the bytes came from; none for bytes of no file.
    CalibrationFileReader(const uint8_t* bytes, size_t count, zarn::String sourceName = {});
    ~CalibrationFileReader();
    CalibrationFileReader(const CalibrationFileReader&) = delete;
    CalibrationFileReader& operator=(const CalibrationFileReader&) = delete;

    bool isStore() const noexcept { return isStore_; }
    const EcuIdentity& identity() const noexcept { return identity_; }
    // The file given, else "buffer".
    const zarn::String& sourceName() const noexcept;
    // The file given, else empty.
    const zarn::String& givenName() const noexcept { return sourceName_; }
    // "cal", "aspect" or empty.
    const zarn::String& kind() const noexcept { return kind_; }
    OP5_SESSION session() const noexcept { return session_; }
    const std::string& header() const noexcept { return header_; }

private:
    void readHeader();
    bool readStoredIdentity();

    const uint8_t* bytes_;
    size_t count_;
    std::string header_;
    EcuIdentity identity_;
    bool isStore_ = false;
    zarn::String sourceName_;
    OP5_SESSION session_ = nullptr;
    zarn::String kind_;
};

} // namespace zarncom
