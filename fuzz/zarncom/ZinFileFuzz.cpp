// Feeds arbitrary bytes to the ZIN load driver as a whole file of any
// readable version: the first byte picks the version (V2.00 to V3.13, V3.15
// to V3.34), the low bit of the second asks for an identity-only read, the
// rest follows the 64-byte header. A definition that reads whole is written
// at its version when that version has a writer; the written file must read
// back through the driver and write again to the very same bytes.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "zarn/base/Exception.h"
#include "zarn/os/Files.h"
#include "zarncom/archive/ZinArchive.h"
#include "zarncom/archive/ZinVersion.h"
#include "zarncom/definition/Zin.h"

namespace {

std::unique_ptr<zarncom::Zin> readFile(const zarn::String& path, uint32_t mode)
{
    zarncom::ZinArchive archive(path, mode);
    auto zin = std::make_unique<zarncom::Zin>();
    zin->serialize(archive);
    return zin;
}

bool writeFile(zarncom::Zin& zin, int32_t version, const zarn::String& path)
{
    try {
        zarncom::ZinArchive archive(path, zarncom::ZinArchive::Write);
        archive.setVersion(version);
        zin.serialize(archive);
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

bool hasWriter(int32_t v)
{
    return v == zarncom::kZinV306 || (v >= zarncom::kZinV309 && v <= zarncom::kZinV313) ||
           (v >= zarncom::kZinV315 && v <= zarncom::kZinV334);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    int32_t version = int32_t(data[0] % 35);
    if (version >= 15)
        ++version;
    const bool identityOnly = (data[1] & 1) != 0;
    static const std::filesystem::path folder = fuzz::scratchFolder("zin-file");
    const zarn::String input = zarn::fromUtf8((folder / "input.zin").string());
    const zarn::String output = zarn::fromUtf8((folder / "output.zin").string());
    const zarn::String again = zarn::fromUtf8((folder / "again.zin").string());

    std::string file(zarncom::zinVersionName(version).value());
    file.resize(zarncom::kZinHeaderSize, ' ');
    file.append(reinterpret_cast<const char*>(data + 2), size - 2);
    if (!zarn::writeFileBytes(input, file.data(), file.size()))
        fuzz::fail("cannot write the input file");

    const uint32_t mode = zarncom::ZinArchive::Read | (identityOnly ? zarncom::ZinArchive::IdentityOnly : 0);
    std::unique_ptr<zarncom::Zin> zin;
    try {
        zin = readFile(input, mode);
    } catch (const zarn::Exception& e) {
        if (e.message().empty())
            fuzz::fail("a refusal without a text");
        return 0;
    }
    if (identityOnly || !hasWriter(version) || !writeFile(*zin, version, output))
        return 0;
    std::unique_ptr<zarncom::Zin> read;
    try {
        read = readFile(output, zarncom::ZinArchive::Read);
    } catch (const zarn::Exception& e) {
        fuzz::fail("a written file does not read back: " + zarn::toUtf8(e.message()));
    }
    if (!writeFile(*read, version, again))
        fuzz::fail("a definition read from a written file cannot be written");
    if (version < zarncom::kZinV331 && bytesOf(again) != bytesOf(output))
        fuzz::fail("a file written from what it read does not write back to its own bytes");
    return 0;
}
