/*
 * Compresses and expands whole memory buffers in the zlib format. Both directions let zlib fill a
 * fixed chunk and append each chunk to the caller's buffer, which is cleared first; a guard frees
 * zlib's state on every return after a successful init. A false result can leave partial output
 * behind, so callers must look at the result before using the buffer.
 */
#include "zarn/io/Zlib.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include <zlib.h>

namespace zarn {

namespace {

constexpr size_t kChunk = 131072;

// Grows geometrically so that many chunk appends stay linear.
void append(ByteBuffer& out, const uint8_t* bytes, size_t count)
{
    if (count == 0)
        return;
    // The bytes must not lie inside out, since reserve may move its storage before they are
    // copied.
    const size_t need = out.size() + count;
    if (need > out.capacity())
        out.reserve(std::max(need, out.capacity() * 2));
    std::memcpy(out.data() + out.size(), bytes, count);
    out.setSize(need);
}

// zlib counts input in uInt; larger buffers are handed over in slices.
void feedInput(z_stream& stream, const uint8_t*& next, size_t& remaining)
{
    // Input zlib has not yet consumed must stay in place; replacing next_in now would skip those
    // bytes.
    if (stream.avail_in != 0 || remaining == 0)
        return;
    // With a 32-bit uInt, 5,000,000,000 bytes go in as 4,294,967,295 and then 705,032,705.
    const size_t slice = std::min<size_t>(remaining, UINT_MAX);
    stream.next_in = const_cast<Bytef*>(next);
    stream.avail_in = static_cast<uInt>(slice);
    next += slice;
    remaining -= slice;
}

// Ends the stream on every way out, the failing ones included.
struct InflateGuard {
    // Create the guard only after init has succeeded, and declare it after the stream so that it
    // is destroyed first.
    z_stream& stream;
    ~InflateGuard() { inflateEnd(&stream); }
};

struct DeflateGuard {
    z_stream& stream;
    ~DeflateGuard() { deflateEnd(&stream); }
};

} // namespace

bool zlibInflate(const void* input, size_t length, ByteBuffer& output, size_t maxOutput)
{
    output.clear();
    if (length == 0 || input == nullptr)
        return false;

    ByteBuffer chunk(kChunk);
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    InflateGuard guard{stream};

    const auto* next = static_cast<const uint8_t*>(input);
    size_t remaining = length;
    for (;;) {
        feedInput(stream, next, remaining);
        stream.next_out = chunk.data();
        stream.avail_out = static_cast<uInt>(kChunk);
        const int result = inflate(&stream, Z_NO_FLUSH);
        const size_t produced = kChunk - stream.avail_out;
        switch (result) {
        case Z_STREAM_END:
        case Z_OK:
            // A stream that inflates beyond the cap is refused (a zip bomb
            // would otherwise take all memory).
            if (produced > maxOutput - std::min(maxOutput, output.size())) {
                // The output never exceeds the cap, so the subtraction cannot wrap. With a cap of
                // 200,000 and 131,072 bytes stored, 68,928 more are kept from a full chunk before
                // the refusal.
                append(output, chunk.data(), maxOutput - std::min(maxOutput, output.size()));
                return false;
            }
            append(output, chunk.data(), produced);
            // Input left over after the end of the stream is ignored.
            if (result == Z_STREAM_END)
                return true;
            break;
        case Z_BUF_ERROR:
            // No progress is possible: more input is needed but there is none.
            if (stream.avail_in == 0 && remaining > 0)
                break;
            // Truncated input ends up here: everything was consumed, yet the end of the stream
            // never came.
            return false;
        default: // Z_NEED_DICT, Z_DATA_ERROR, Z_MEM_ERROR, Z_STREAM_ERROR
            return false;
        }
    }
}

bool zlibDeflate(const void* input, uint32_t length, ByteBuffer& output)
{
    output.clear();
    ByteBuffer chunk(kChunk);
    z_stream stream{};
    if (deflateInit(&stream, 9) != Z_OK)
        return false;
    DeflateGuard guard{stream};

    stream.next_in = const_cast<Bytef*>(static_cast<const Bytef*>(input));
    // A 32-bit length fits avail_in, so no slicing is needed. A null input counts as empty and
    // still yields a complete stream.
    stream.avail_in = input ? length : 0;
    stream.next_out = chunk.data();
    stream.avail_out = static_cast<uInt>(kChunk);

    // Deflate needs room to make progress, so a full chunk is emptied after each call.
    auto flushFullChunk = [&] {
        if (stream.avail_out == 0) {
            append(output, chunk.data(), kChunk);
            stream.next_out = chunk.data();
            stream.avail_out = static_cast<uInt>(kChunk);
        }
    };

    while (stream.avail_in != 0) {
        if (deflate(&stream, Z_NO_FLUSH) == Z_STREAM_ERROR)
            return false;
        flushFullChunk();
    }
    int result;
    // Z_OK under Z_FINISH means that output is still pending; the loop goes on until the stream
    // ends or fails.
    do {
        result = deflate(&stream, Z_FINISH);
        flushFullChunk();
    } while (result == Z_OK);
    // Stores the partly filled last chunk; if it was just flushed, the count is zero and append
    // does nothing.
    append(output, chunk.data(), kChunk - stream.avail_out);
    return result == Z_STREAM_END;
}

} // namespace zarn
