#pragma once
// Writes ZIN records through the archive at a version and reads them back,
// with the body bytes the writer produced.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../archive/ZinFixtures.h"
#include "zarn/os/Files.h"
#include "zarn/testing/TestSupport.h"
#include "zarncom/archive/ZinArchive.h"

namespace zarncom::test {

class ZinRecordFile {
public:
    // The body as written, after the header and any integrity block.
    std::vector<uint8_t> write(int32_t version, ArchiveBody body)
    {
        writeWithArchive(path_, version, body);
        std::vector<uint8_t> bytes;
        zarn::readFileBytes(path_, bytes);
        const size_t start = kZinHeaderSize + (hasSignatureBlock(version) ? kZinBlockSize : 0);
        return start <= bytes.size() ? std::vector<uint8_t>(bytes.begin() + start, bytes.end())
                                     : std::vector<uint8_t>{};
    }
    // A file whose body is these bytes, as given.
    void writeBody(int32_t version, const std::vector<uint8_t>& body)
    {
        write(version, [&](ZinArchive& a) { a.write(body.data(), body.size()); });
    }
    // Reads the file back: header, block, then the body; the bytes left after it.
    size_t read(ArchiveBody body)
    {
        ZinArchive archive(path_, ZinArchive::Read);
        archive.readHeader();
        if (hasSignatureBlock(archive.version()))
            archive.serializeFiller(int(kZinBlockSize));
        body(archive);
        return archive.remaining();
    }

private:
    zarn::test::TempDir dir_{"zin-values"};
    zarn::String path_ = dir_.at("record.zin");
};

} // namespace zarncom::test
