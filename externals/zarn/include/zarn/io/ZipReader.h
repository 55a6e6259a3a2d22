#pragma once
// Reading a zip archive (for example the KML document inside a KMZ file).

#include <cstdint>
#include <ostream>

#include "zarn/base/String.h"

namespace zarn {

class ZipReader {
public:
    ZipReader() = default;
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;
    ~ZipReader() { close(); }

    // Closes any open archive first; false for an empty path, a file that
    // cannot be read (lastError gives the system's reason) or one that is no zip.
    bool open(const String& path);
    // True when nothing was open or the archive closed without error.
    bool close();
    bool isOpen() const noexcept { return handle_ != nullptr; }

    // 0 when nothing is open.
    uint64_t entryCount() const;
    bool selectFirst();
    bool first();
    bool next();

    // Writes the first entry's bytes to the stream; false for an archive
    // without entries, an entry stored in a way that cannot be decoded
    // (compression other than stored or deflated, encryption), a damaged
    // entry (read error, size or CRC that does not match) or a failing stream.
    // Bytes written before a failure stay in the stream.
    bool extractFirst(std::ostream& out);
    // Why the last open or extractFirst failed; empty after a success.
    const String& lastError() const noexcept { return lastError_; }

private:
    bool fail(const String& error);

    void* handle_ = nullptr;
    String lastError_;
};

} // namespace zarn
