#pragma once
// MD5, SHA-1 and SHA-256 digests of whole files, read in bounded chunks so
// that files of any size take the same small amount of memory.

#include "zarn/crypto/Digest.h"
#include "zarn/base/String.h"

namespace zarn {

class FileHash {
public:
    // Each throws the file's open error (WinApiException) when it cannot be
    // opened and EReadError when it cannot be read to its size.
    static Md5Digest md5(const String& path);
    static Sha1Digest sha1(const String& path);
    static Sha256Digest sha256(const String& path);

    static constexpr size_t kChunkSize = 65536;
};

} // namespace zarn
