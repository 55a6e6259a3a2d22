// Feeds arbitrary bytes to the installation manifest "ecu_installations.xml".
// A document either reads or is refused with zarn::Exception; what reads is
// written and read again: the revision, every entry's key, file name, origin
// text, check flag and identity, and the aliases must come back, and the
// second writing must be the very same text. The same bytes as a manifest
// file on disk open the handler, or are moved aside as corrupted.

#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "zarn/base/Exception.h"
#include "zarn/os/Files.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarncom/calibration/CalibrationException.h"
#include "zarncom/install/EcuInstallEntry.h"
#include "zarncom/install/EcuInstallHandler.h"

namespace {

bool sameEntries(const zarncom::EcuInstallManifest& a, const zarncom::EcuInstallManifest& b)
{
    if (!(a.revision == b.revision) || a.aliases != b.aliases || a.byName.size() != b.byName.size())
        return false;
    for (auto left = a.byName.begin(), right = b.byName.begin(); left != a.byName.end(); ++left, ++right) {
        if (left->first != right->first || left->second.size() != right->second.size())
            return false;
        for (auto l = left->second.begin(), r = right->second.begin(); l != left->second.end(); ++l, ++r)
            if (l->first != r->first || !(l->second == r->second))
                return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path folder = fuzz::scratchFolder("ecu-manifest");
    zarncom::EcuInstallManifest first;
    first.folder = zarn::fromUtf8((folder / "none").string());
    bool reads = true;
    try {
        first.fromXml(data, size);
    } catch (const zarn::Exception&) {
        reads = false;
    }
    if (reads) {
        const std::string written = first.toXml();
        zarncom::EcuInstallManifest second;
        second.folder = first.folder;
        try {
            second.fromXml(written.data(), written.size());
        } catch (const zarn::Exception&) {
            fuzz::fail("a written manifest does not read");
        }
        if (!sameEntries(first, second))
            fuzz::fail("a manifest read back differs");
        if (second.toXml() != written)
            fuzz::fail("a manifest written twice differs");
    }

    // The file on disk: the handler opens it, or moves it aside and says so.
    const std::filesystem::path manifest = folder / "ecu_installations.xml";
    std::filesystem::remove(folder / "ecu_installations.xml.corrupted");
    if (!zarn::writeFileBytes(zarn::fromUtf8(manifest.string()), data, size))
        fuzz::fail("the manifest could not be written");
    try {
        zarncom::EcuInstallHandler handler(zarn::fromUtf8(manifest.string()), zarn::fromUtf8((folder / "ZIN").string()));
        if (!reads)
            fuzz::fail("the handler opened a manifest that does not read");
        if (handler.manifest().entryCount() != first.entryCount())
            fuzz::fail("the handler holds other entries than the manifest read");
    } catch (const zarncom::SetupFailure& e) {
        if (reads)
            fuzz::fail("a readable manifest was refused");
        if (zarn::toUtf8(e.message()) != "Corrupted ECU Installation Manifest" ||
            !std::filesystem::exists(folder / "ecu_installations.xml.corrupted"))
            fuzz::fail("a corrupted manifest was not moved aside");
    }
    // The handler's notices for the GUI thread, which a fuzz run has not.
    zarn::MessageDelegateServer::instance().clearPending();
    return 0;
}
