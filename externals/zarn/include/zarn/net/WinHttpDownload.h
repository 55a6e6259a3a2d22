#pragma once
// The two downloads the program makes: into a file (the installer) and into
// memory (the update description).

#include <memory>

#include "zarn/io/Stream.h"
#include "zarn/os/FileStream.h"
#include "zarn/net/WinHttpRequest.h"

namespace zarn::winhttp {

// Streams the body into a file that it creates anew.
class FileDownloadRequest : public Request {
public:
    // Throws the stream's error when the file cannot be created.
    explicit FileDownloadRequest(const String& path);
    ~FileDownloadRequest() override;

    // Closes the file before the end is reported.
    Error onComplete(Error error) override;

    const String& path() const noexcept { return path_; }

private:
    String path_;
    TFileStream file_;
};

// Keeps the body in memory (at most kMemStreamSizeLimit bytes; beyond that the
// request ends with code 29).
class MemoryDownloadRequest : public Request {
public:
    MemoryDownloadRequest();
    ~MemoryDownloadRequest() override;

    // The body decoded by the charset of its Content-Type: UTF-8 (also when
    // none is named), UTF-16 little-endian, else Windows-1252; up to the first
    // zero character.
    String resultAsString() const;
    const TDynamicMemStream& data() const noexcept { return memory_; }

private:
    TDynamicMemStream memory_;
};

} // namespace zarn::winhttp
