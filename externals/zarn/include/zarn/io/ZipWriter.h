#pragma once
// Writing a zip archive entry by entry.

#include <cstddef>

#include "zarn/base/String.h"

namespace zarn {

class ZipWriter {
public:
    ZipWriter() = default;
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;
    ~ZipWriter() { close(); }

    // Closes any open archive first, then creates (or replaces) the file.
    bool open(const String& path);
    // Adds one deflated entry dated now (local time); the name uses "/"
    // between folders and is marked as UTF-8 when it is not plain ASCII.
    bool addEntry(const String& name, const void* bytes, size_t count);
    // True when nothing was open or the close succeeded.
    bool close();
    bool isOpen() const noexcept { return handle_ != nullptr; }

private:
    void* handle_ = nullptr;
};

} // namespace zarn
