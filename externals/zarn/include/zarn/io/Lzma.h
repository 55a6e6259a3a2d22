#pragma once
// Whole-stream compression in the .xz container format, through liblzma.

#include <cstdint>

#include "zarn/base/Exception.h"
#include "zarn/io/Stream.h"

namespace zarn {

// A liblzma failure: "LZMA Error: %0" with the text of the liblzma return code.
class LzmaException : public Exception {
public:
    explicit LzmaException(int32_t code);
    int32_t code() const noexcept { return code_; }
    // The untranslated text of a liblzma return code; "Unknown Error" outside 0..11.
    static const char* codeText(int32_t code) noexcept;

private:
    int32_t code_;
};

class LzmaEncoder {
public:
    // A liblzma preset: 0 to 9, optionally with LZMA_PRESET_EXTREME.
    explicit LzmaEncoder(int32_t preset = 6) : preset_(preset) {}

    int32_t preset() const noexcept { return preset_; }
    void setPreset(int32_t preset) noexcept { preset_ = preset; }

    // Compresses input from its position to its end into one .xz stream with a
    // CRC64 check, written at output's position.
    void compress(TStream& input, TStream& output) const;

private:
    int32_t preset_;
};

// The most memory a decoder may take. The header of the data states what it
// needs (mostly the dictionary); the largest preset needs 65 MiB, and a header
// asking for more than this is damaged or hostile.
inline constexpr uint64_t kLzmaDecoderMemoryLimit = uint64_t{128} << 20;

// Decodes .xz data from input's position to its end; streams written one after
// another decode as one. Throws LzmaException on damaged or truncated data, and
// with code 6 (memory usage limit) for data that needs more than
// kLzmaDecoderMemoryLimit to decode.
void lzmaDecompress(TStream& input, TStream& output);

} // namespace zarn
