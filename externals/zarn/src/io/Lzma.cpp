/*
 * Compresses and decompresses between streams through liblzma. Each direction only sets up its
 * coder, then hands it to one shared loop that moves data through two fixed buffers until the
 * library reports the end. Any other final result becomes an LzmaException carrying the library's
 * code and a translated text for it.
 */
#include "zarn/io/Lzma.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include <lzma.h>

#include "zarn/base/Format.h"

namespace zarn {

namespace {

constexpr size_t kBufferSize = 4096;

// Ends the liblzma stream on every way out.
struct StreamEnd {
    lzma_stream* stream;
    // Also runs when coder setup fails, which is fine because LZMA_STREAM_INIT leaves a state that
    // lzma_end accepts.
    ~StreamEnd() { lzma_end(stream); }
};

void pump(lzma_stream& stream, TStream& input, TStream& output)
{
    const auto inBuffer = std::make_unique<uint8_t[]>(kBufferSize);
    const auto outBuffer = std::make_unique<uint8_t[]>(kBufferSize);
    stream.next_in = nullptr;
    stream.avail_in = 0;
    stream.next_out = outBuffer.get();
    stream.avail_out = kBufferSize;
    // An input already at its end finishes at once instead of asking for more.
    lzma_action action = input.position() >= input.size() ? LZMA_FINISH : LZMA_RUN;
    lzma_ret result = LZMA_OK;
    do {
        // Refills only once the coder has consumed the whole buffer, since next_in still points
        // into it. The action switches to LZMA_FINISH together with the last block and never goes
        // back, as liblzma requires.
        if (stream.avail_in == 0 && action == LZMA_RUN) {
            const int64_t left = input.size() - input.position();
            const size_t count = static_cast<size_t>(std::min<int64_t>(left, kBufferSize));
            input.read(inBuffer.get(), count);
            stream.next_in = inBuffer.get();
            stream.avail_in = count;
            if (input.position() >= input.size())
                action = LZMA_FINISH;
        }
        result = lzma_code(&stream, action);
        // Output is passed on when the buffer is full or the stream ends. At the end it is usually
        // part full, so the count is what was used: with 1000 bytes still available, 3096 are
        // written.
        if (stream.avail_out == 0 || result == LZMA_STREAM_END) {
            output.write(outBuffer.get(), kBufferSize - stream.avail_out);
            stream.next_out = outBuffer.get();
            stream.avail_out = kBufferSize;
        }
    } while (result == LZMA_OK);
    // The loop also stops on errors such as truncated input; output flushed before that stays in
    // the target.
    if (result != LZMA_STREAM_END)
        throw LzmaException(static_cast<int32_t>(result));
}

} // namespace

const char* LzmaException::codeText(int32_t code) noexcept
{
    switch (code) {
    case LZMA_OK: return "Operation completed successfully";
    case LZMA_STREAM_END: return "End of stream was reached";
    case LZMA_NO_CHECK: return "Input stream has no integrity check";
    case LZMA_UNSUPPORTED_CHECK: return "Cannot calculate the integrity check";
    case LZMA_GET_CHECK: return "Integrity check type is now available";
    case LZMA_MEM_ERROR: return "Cannot allocate memory";
    case LZMA_MEMLIMIT_ERROR: return "Memory usage limit was reached";
    case LZMA_FORMAT_ERROR: return "File format not recognized";
    case LZMA_OPTIONS_ERROR: return "Invalid or unsupported options";
    case LZMA_DATA_ERROR: return "Data is corrupt";
    case LZMA_BUF_ERROR: return "No progress is possible (buffer error)";
    case LZMA_PROG_ERROR: return "Programming error";
    default: return "Unknown Error";
    }
}

LzmaException::LzmaException(int32_t code)
    : Exception(translate(u"LZMA Error: %0").arg(String(translate(codeText(code))))), code_(code)
{
}

void LzmaEncoder::compress(TStream& input, TStream& output) const
{
    lzma_stream stream = LZMA_STREAM_INIT;
    StreamEnd end{&stream};
    const lzma_ret setUp = lzma_easy_encoder(&stream, static_cast<uint32_t>(preset_), LZMA_CHECK_CRC64);
    if (setUp != LZMA_OK)
        throw LzmaException(static_cast<int32_t>(setUp));
    pump(stream, input, output);
}

void lzmaDecompress(TStream& input, TStream& output)
{
    lzma_stream stream = LZMA_STREAM_INIT;
    StreamEnd end{&stream};
    // LZMA_CONCATENATED makes the decoder read several .xz streams in a row as one. In this mode
    // it reports the end only after receiving LZMA_FINISH, which the loop sends with the last
    // input.
    const lzma_ret setUp = lzma_stream_decoder(&stream, kLzmaDecoderMemoryLimit, LZMA_CONCATENATED);
    if (setUp != LZMA_OK)
        throw LzmaException(static_cast<int32_t>(setUp));
    pump(stream, input, output);
}

} // namespace zarn
