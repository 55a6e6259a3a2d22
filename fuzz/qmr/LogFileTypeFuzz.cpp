// Takes arbitrary bytes as a log file: they are written to a file of their
// own, whose kind is told from its first 64 bytes and, for a store
// container, from the store; a store image that opens from memory gives the
// same kind from its session. A file shorter than 64 bytes must be refused
// with the stream's read error; nothing may crash.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "opalite/Session.h"
#include "qmr/stf/LogFileType.h"
#include "zarn/base/Exception.h"
#include "zarn/io/Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/log_file_type_fuzz_" + std::to_string(::getpid()) + ".log";
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    } else {
        return 0;
    }
    qmr::LogFileType fromFile = qmr::Unrecognised;
    try {
        fromFile = qmr::sniffLogFileType(zarn::fromUtf8(path));
    } catch (const zarn::EReadError&) {
        if (size >= 64)
            std::abort(); // only a short file is refused
        return 0;
    }
    if (size < 64)
        std::abort();
    Opalite5::LegacySession session;
    if (session.openFromMemory(data, size) == OP5_OK) {
        const qmr::LogFileType fromSession = qmr::sessionLogFileType(session);
        if (fromSession != fromFile)
            std::abort();
    }
    return 0;
}
