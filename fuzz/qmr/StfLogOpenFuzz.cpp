// Takes arbitrary bytes as a log file on disk and opens it through a log
// file, running the GUI thread's delegates until LogLoaded arrives: whatever
// opens has every channel read to its end through a cursor, the rest must
// report why. Nothing may crash, hang or read past a buffer.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "qmr/channels/ChannelCursor.h"
#include "qmr/sources/LogFile.h"
#include "qmr/testing/LogFilePump.h"
#include "zarn/base/Exception.h"

namespace {

const std::filesystem::path& stfLogOpenFuzzPath()
{
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("stf-log-open-fuzz-" + std::to_string(::getpid()) + ".stf");
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        std::ofstream out(stfLogOpenFuzzPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    qmr::LogFile::Ptr file = qmr::LogFile::open(zarn::String(stfLogOpenFuzzPath().u16string()));
    qmr::testing::LogEventRecorder recorder;
    file->addListener(recorder);
    if (!qmr::testing::pumpUntil([&] { return recorder.loadedCount > 0; }))
        std::abort();
    if (!recorder.success && recorder.message.empty())
        std::abort();
    if (recorder.success) {
        std::vector<qmr::LogChannel::Ptr> channels;
        file->collectChannels(channels);
        for (const qmr::LogChannel::Ptr& channel : channels) {
            try {
                qmr::ChannelCursor cursor(channel);
                uint64_t read = 0;
                for (cursor.reset(); cursor.isValid() && read < 100000; cursor.next())
                    ++read;
            } catch (const zarn::Exception&) {
                // a channel the file cannot describe: refused with its text
            }
        }
    }
    file->stop();
    qmr::testing::pumpUntil([] { return true; });
    return 0;
}
