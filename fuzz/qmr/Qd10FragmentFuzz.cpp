// Takes arbitrary bytes as a display logger's base fragment installed in the
// program's data folder: the scan lists it when it opens as a store document
// with a display, the builder reads its pages, alarms and outputs, and a
// build generates the display setup, which must save into a memory image
// that opens again. A refused build must say why; nothing may crash or read
// past a buffer.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "opalite/Session.h"
#include "qmr/logger/DisplayLoggerSetupBuilder.h"
#include "zarn/base/ByteBuffer.h"
#include "zarn/base/String.h"

namespace {

const std::filesystem::path& qd10FuzzFolder()
{
    static const std::filesystem::path folder = [] {
        std::filesystem::path made =
            std::filesystem::temp_directory_path() / ("qd10-fragment-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made / "setup/qd10frags/qd10");
        return made;
    }();
    return folder;
}

} // namespace

// The legends' font lookup keeps fontconfig's caches for the life of the
// program; they are not the build's to free.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::filesystem::path& folder = qd10FuzzFolder();
    {
        std::ofstream out(folder / "setup/qd10frags/qd10/fuzz.qd10df", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    qmr::DisplayLoggerSetupBuilder builder;
    bool said = false;
    builder.message.connect([&](const zarn::String& text) {
        if (text.empty())
            std::abort();
        said = true;
    });
    builder.loadFragmentsFrom(zarn::fromUtf8(folder.native()));
    Opalite5::LegacySession document;
    if (!builder.build(document)) {
        if (!said)
            std::abort();
        return 0;
    }
    zarn::ByteBuffer image;
    if (document.saveToBuffer(image) != 0)
        std::abort();
    Opalite5::LegacySession reopened;
    if (reopened.openFromMemory(image.data(), image.size()) != 0)
        std::abort();
    return 0;
}
