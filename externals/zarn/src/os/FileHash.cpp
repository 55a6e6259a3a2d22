#include "zarn/os/FileHash.h"

#include <algorithm>
#include <memory>

#include "zarn/os/FileHandle.h"

namespace zarn {

namespace {

// Reads the file from a descriptor rather than through a mapped view: an I/O
// error in a mapped page would arrive as SIGBUS, a read error arrives as an
// exception. The size read at the start bounds the digest, as a view would.
template <typename Digest>
void digestFile(const String& path, Digest& digest)
{
    FileHandle file(path, 20 | openmode::kSequential);
    uint64_t remaining = static_cast<uint64_t>(file.size());
    if (remaining == 0)
        return;
    const std::unique_ptr<uint8_t[]> buffer(new uint8_t[FileHash::kChunkSize]);
    while (remaining > 0) {
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(remaining, FileHash::kChunkSize));
        file.read(buffer.get(), chunk);
        digest.update(buffer.get(), chunk);
        remaining -= chunk;
    }
}

} // namespace

Md5Digest FileHash::md5(const String& path)
{
    Md5 digest;
    digest.init();
    digestFile(path, digest);
    return digest.final();
}

Sha1Digest FileHash::sha1(const String& path)
{
    Sha1 digest;
    digest.init();
    digestFile(path, digest);
    Sha1Digest out;
    digest.finish(out.data());
    return out;
}

Sha256Digest FileHash::sha256(const String& path)
{
    Sha256 digest;
    digest.init();
    digestFile(path, digest);
    Sha256Digest out;
    digest.final(out.data());
    return out;
}

} // namespace zarn
