// Reads arbitrary bytes as a channel's settings archive. Whatever was read
// is written, read back into fresh settings and written again: the two
// texts must be equal, and reading what was written must not fail.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "qmr/channels/LogChannelInfo.h"
#include "zarn/base/Exception.h"
#include "zarn/value/ArchiveXmlDoc.h"

using qmr::ChannelSettings;

namespace {

void readSettings(zarn::ArchiveXmlDoc& archive, ChannelSettings& settings)
{
    zarn::ArchiveElementScope root(archive, L"settings");
    if (root)
        settings.serializeSettings(archive);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ChannelSettings first;
    bool read = false;
    fuzz::attempt<zarn::Exception>([&] {
        zarn::ArchiveXmlDoc archive(zarn::archiveflags::kRead);
        archive.parse(data, size);
        readSettings(archive, first);
        read = true;
    });
    if (!read)
        return 0;

    const std::string written = zarn::toUtf8(first.settingsText());
    ChannelSettings second;
    try {
        zarn::ArchiveXmlDoc archive(zarn::archiveflags::kRead);
        archive.parse(written);
        readSettings(archive, second);
    } catch (const zarn::Exception& e) {
        fuzz::fail("the written settings do not read back: " + std::string(e.what()) + "\n" + written);
    }
    const std::string rewritten = zarn::toUtf8(second.settingsText());
    if (rewritten != written)
        fuzz::fail("the settings changed on the way back:\n" + written + "\n" + rewritten);
    return 0;
}
