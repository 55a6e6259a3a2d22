// Feeds arbitrary bytes to the ZIN definition body of V3.15 to V3.34. The
// first byte picks the version (index 16 plus the byte modulo 20), the low bit
// of the second asks for an identity-only read; the rest follows the header
// as the file's body (the integrity block included from V3.31, not checked).
// A body that reads whole is written at its version; that file must read
// whole with its integrity block checked, and from there on write back to the
// very same bytes (or, when its access lists hold entries, enciphered under
// fresh vectors each time, to the same entries and length). The writers of
// the fixed-record versions take what was read, or refuse it with a text.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "zarn/base/Exception.h"
#include "zarn/io/ArchiveException.h"
#include "zarn/os/Files.h"
#include "zarncom/archive/ZinArchive.h"
#include "zarncom/archive/ZinVersion.h"
#include "zarncom/definition/Zin.h"

namespace {

std::unique_ptr<zarncom::Zin> readBody(const zarn::String& path, bool identityOnly, bool checkBlock)
{
    using zarncom::ZinArchive;
    ZinArchive archive(path, checkBlock ? ZinArchive::Read : ZinArchive::Read | ZinArchive::IdentityOnly);
    archive.readHeader();
    archive.setMode(identityOnly ? ZinArchive::Read | ZinArchive::IdentityOnly : ZinArchive::Read);
    auto zin = std::make_unique<zarncom::Zin>();
    if (!zin->readV315(archive))
        fuzz::fail("a body reader answered false");
    return zin;
}

// False when the writer refused what it was given.
bool writeBody(zarncom::Zin& zin, int32_t version, const zarn::String& path)
{
    try {
        zarncom::ZinArchive archive(path, zarncom::ZinArchive::Write);
        archive.setVersion(version);
        zin.writeCurrent(archive);
        archive.finish();
        return true;
    } catch (const zarn::Exception& e) {
        if (e.message().empty())
            fuzz::fail("a write refused without a text");
        return false;
    }
}

std::vector<uint8_t> bytesOf(const zarn::String& path)
{
    std::vector<uint8_t> bytes;
    zarn::readFileBytes(path, bytes);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int32_t version = zarncom::kZinV315 + int32_t(data[0] % 20);
    const bool identityOnly = (data[1] & 1) != 0;
    static const std::filesystem::path folder = fuzz::scratchFolder("zin-body");
    const zarn::String input = zarn::fromUtf8((folder / "input.zin").string());
    const zarn::String output = zarn::fromUtf8((folder / "output.zin").string());

    std::string file(zarncom::zinVersionName(version).value());
    file.resize(zarncom::kZinHeaderSize, ' ');
    file.append(reinterpret_cast<const char*>(data + 2), size - 2);
    if (!zarn::writeFileBytes(input, file.data(), file.size()))
        fuzz::fail("cannot write the input file");

    std::unique_ptr<zarncom::Zin> zin;
    try {
        zin = readBody(input, identityOnly, false);
    } catch (const zarn::Exception& e) {
        if (e.message().empty())
            fuzz::fail("a refusal without a text");
        return 0;
    }
    if (identityOnly)
        return 0;

    // The fixed-record writers take any definition, or refuse it with a text.
    for (const auto writer : {&zarncom::Zin::writeV306, &zarncom::Zin::writeV309, &zarncom::Zin::writeV310,
                              &zarncom::Zin::writeV311, &zarncom::Zin::writeV312}) {
        try {
            zarncom::ZinArchive archive(output, zarncom::ZinArchive::Write);
            ((*zin).*writer)(archive);
            archive.setMode(0);
        } catch (const zarn::Exception& e) {
            if (e.message().empty())
                fuzz::fail("a fixed-record write refused without a text");
        }
    }

    // The first write may lose what the version cannot hold; from there on nothing may change.
    if (!writeBody(*zin, version, output))
        return 0;
    std::vector<uint8_t> previous;
    std::unique_ptr<zarncom::Zin> last;
    for (int round = 0; round < 2; ++round) {
        std::unique_ptr<zarncom::Zin> again;
        try {
            again = readBody(output, false, true);
        } catch (const zarn::Exception& e) {
            fuzz::fail("a written body does not read back: " + zarn::toUtf8(e.message()));
        }
        if (!writeBody(*again, version, output))
            fuzz::fail("a body read from a written one cannot be written");
        std::vector<uint8_t> bytes = bytesOf(output);
        if (round == 1) {
            const bool enciphered = !again->accessList1.entries.empty() || !again->accessList2.entries.empty();
            if (enciphered ? bytes.size() != previous.size() || again->accessList1 != last->accessList1 ||
                                 again->accessList2 != last->accessList2
                           : bytes != previous)
                fuzz::fail("a body written from what it read does not write back to its own bytes");
        }
        previous = std::move(bytes);
        last = std::move(again);
    }
    return 0;
}
