// Decodes arbitrary bytes as .xz data. Damaged data throws LzmaException, and
// an output past the memory stream's limit its write error; nothing else may
// escape, and no header may make the decoder claim unbounded memory.
//
// The first byte picks the mode: even, the rest is decoded as it is; odd, the
// CRC32s of the stream flags and of the first block header are made right
// first, so that mutated header fields (filters, dictionary size) reach the
// decoder instead of stopping at the checksum.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <lzma.h>

#include "zarn/base/Exception.h"
#include "zarn/io/Lzma.h"
#include "zarn/io/Stream.h"

using namespace zarn;

namespace {

void putCrc32(std::vector<uint8_t>& bytes, size_t from, size_t count)
{
    const uint32_t crc = lzma_crc32(bytes.data() + from, count, 0);
    for (size_t i = 0; i < 4; ++i)
        bytes[from + count + i] = static_cast<uint8_t>(crc >> (8 * i));
}

void repairHeaders(std::vector<uint8_t>& bytes)
{
    constexpr size_t kStreamHeader = 12;
    if (bytes.size() < kStreamHeader)
        return;
    putCrc32(bytes, 6, 2);
    if (bytes.size() <= kStreamHeader || bytes[kStreamHeader] == 0)
        return; // no block: the index follows
    const size_t blockHeader = (size_t{bytes[kStreamHeader]} + 1) * 4;
    if (bytes.size() >= kStreamHeader + blockHeader)
        putCrc32(bytes, kStreamHeader, blockHeader - 4);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    if (data[0] & 1)
        repairHeaders(bytes);
    TConstMemRefStream in(bytes.data(), bytes.size());
    TDynamicMemStream out;
    try {
        lzmaDecompress(in, out);
    } catch (const LzmaException&) {
    } catch (const EStreamError&) {
    }
    return 0;
}
