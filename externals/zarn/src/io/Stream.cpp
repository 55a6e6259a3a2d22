/*
 * Implements the byte streams over memory: a writable fixed block, a read-only block, a growing
 * buffer and a growing std::string. All four keep a position and share the same helpers for seek
 * targets and range checks, so a seek outside the content returns false, while a read past the end
 * throws. Writes differ: the fixed block refuses to go past its end, the read-only one refuses
 * everything, and the other two grow. The base class builds its string, zero-fill and big-endian
 * helpers on the virtual calls, and free functions at the end offer similar small steps for
 * TStream and std::istream.
 */
#include "zarn/io/Stream.h"

#include <algorithm>
#include <cstring>
#include <istream>


#include "zarn/base/Format.h"

namespace zarn {

namespace {

// Target of a memory-stream seek, or false when it lies outside [0, size].
bool memSeekTarget(size_t pos, size_t size, int64_t offset, int origin, size_t& target)
{
    int64_t base;
    switch (origin) {
    case 0: base = 0; break;
    case 1: base = static_cast<int64_t>(pos); break;
    case 2: base = static_cast<int64_t>(size); break;
    default: return false;
    }
    int64_t result;
    // A target equal to size is valid and means the end. With pos 4, offset -5 and origin 1 the
    // result is -1 and is refused. The target is assigned only on success, which lets callers pass
    // their own position as both input and output and keep it after a failed seek.
    if (__builtin_add_overflow(base, offset, &result) || result < 0 || static_cast<uint64_t>(result) > size)
        return false;
    target = static_cast<size_t>(result);
    return true;
}

bool passesEnd(size_t pos, size_t count, size_t size)
{
    // Written as a subtraction so that a huge count cannot wrap around; the first test keeps size
    // - pos from wrapping as well. With pos 8 and size 10, a count of 2 fits and 3 does not.
    return pos > size || count > size - pos;
}

[[noreturn]] void throwMemReadError()
{
    throw EReadError(String(u"Failed to read from stream"), winerror::kHandleEof);
}

// New end of the growing memory stream's content; beyond its limit the write
// fails like any other stream write.
size_t dynamicStreamEnd(size_t pos, size_t count)
{
    // The first test must come first, because it keeps the subtraction in the second from
    // wrapping.
    if (count > kMemStreamSizeLimit || pos > kMemStreamSizeLimit - count)
        throw EWriteError(translate(u"Resize of buffer exceeds size limit"), winerror::kNotEnoughMemory);
    return pos + count;
}

} // namespace

// --- TStream ---------------------------------------------------------------

std::unique_ptr<TStream> TStream::clone() const
{
    throw Exception(translate(u"Stream clone not implemented"));
}

void TStream::readString(std::string& target, size_t count)
{
    const int64_t pos = position();
    const int64_t end = size();
    // Checked before the resize, so an oversized count neither allocates memory nor alters the
    // target.
    if (pos > end || count > static_cast<uint64_t>(end - pos))
        throw EReadError(String(u"Failed to read from stream: End of stream"), winerror::kHandleEof);
    target.resize(count);
    if (count > 0)
        read(target.data(), count);
}

void TStream::skip(size_t count)
{
    // Skipping writes zeros from the current position rather than seeking, so existing content
    // there is overwritten. Counts below 8 go out byte by byte, larger ones in blocks: 600 becomes
    // 256, 256 and 88.
    static const uint8_t zeros[256] = {};
    if (count < 8) {
        for (size_t i = 0; i < count; ++i)
            write(zeros, 1);
        return;
    }
    while (count > 0) {
        const size_t chunk = std::min<size_t>(count, sizeof zeros);
        write(zeros, chunk);
        count -= chunk;
    }
}

void TStream::writeUInt16MsbFirst(uint16_t v)
{
    // Shifts fix the byte order whatever the host uses: 0x1234 is written as 0x12, 0x34.
    const uint8_t bytes[2] = {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    write(bytes, 2);
}

// --- TMemRefStream -----------------------------------------------------------

bool TMemRefStream::seek(int64_t offset, int origin)
{
    return memSeekTarget(pos_, size_, offset, origin, pos_);
}

void TMemRefStream::read(void* buffer, size_t count)
{
    // All or nothing: a request that does not fit throws before the buffer or the position
    // changes.
    if (passesEnd(pos_, count, size_))
        throwMemReadError();
    if (count > 0)
        std::memcpy(buffer, data_ + pos_, count);
    pos_ += count;
}

void TMemRefStream::write(const void* buffer, size_t count)
{
    if (passesEnd(pos_, count, size_))
        throw EWriteError(String(u"Failed to write to stream"), winerror::kHandleEof);
    if (count > 0)
        std::memcpy(data_ + pos_, buffer, count);
    pos_ += count;
}

std::unique_ptr<TStream> TMemRefStream::clone() const
{
    return std::make_unique<TMemRefStream>(*this);
}

// --- TConstMemRefStream ------------------------------------------------------

bool TConstMemRefStream::seek(int64_t offset, int origin)
{
    return memSeekTarget(pos_, size_, offset, origin, pos_);
}

void TConstMemRefStream::read(void* buffer, size_t count)
{
    if (passesEnd(pos_, count, size_))
        throwMemReadError();
    if (count > 0)
        std::memcpy(buffer, data_ + pos_, count);
    pos_ += count;
}

void TConstMemRefStream::write(const void*, size_t)
{
    // Throws even for a count of zero.
    throw EWriteError(String(u"Failed to write to read-only stream"), winerror::kWriteProtect);
}

std::unique_ptr<TStream> TConstMemRefStream::clone() const
{
    return std::make_unique<TConstMemRefStream>(*this);
}

// --- TDynamicMemStream -------------------------------------------------------

bool TDynamicMemStream::seek(int64_t offset, int origin)
{
    return memSeekTarget(pos_, buffer_.size(), offset, origin, pos_);
}

void TDynamicMemStream::read(void* buffer, size_t count)
{
    if (passesEnd(pos_, count, buffer_.size()))
        throwMemReadError();
    if (count > 0)
        std::memcpy(buffer, buffer_.data() + pos_, count);
    pos_ += count;
}

void TDynamicMemStream::write(const void* buffer, size_t count)
{
    // Writes that stay inside the content overwrite it and leave the size alone. Otherwise
    // capacity at least doubles, so many small writes do not each reallocate: from capacity 100,
    // an end of 130 reserves 200 and an end of 300 reserves 300.
    if (passesEnd(pos_, count, buffer_.size())) {
        const size_t end = dynamicStreamEnd(pos_, count);
        if (end > buffer_.capacity())
            buffer_.reserve(std::max(buffer_.capacity() * 2, end));
        buffer_.setSize(end);
    }
    if (count > 0)
        std::memcpy(buffer_.data() + pos_, buffer, count);
    pos_ += count;
}

std::unique_ptr<TStream> TDynamicMemStream::clone() const
{
    return std::make_unique<TDynamicMemStream>(*this);
}

// --- TStdStringStream --------------------------------------------------------

bool TStdStringStream::seek(int64_t offset, int origin)
{
    return memSeekTarget(pos_, str_.size(), offset, origin, pos_);
}

void TStdStringStream::read(void* buffer, size_t count)
{
    if (passesEnd(pos_, count, str_.size()))
        throwMemReadError();
    if (count > 0)
        std::memcpy(buffer, str_.data() + pos_, count);
    pos_ += count;
}

void TStdStringStream::write(const void* buffer, size_t count)
{
    if (passesEnd(pos_, count, str_.size())) {
        if (count > str_.max_size() - pos_)
            throw EWriteError(translate(u"Failed to write to stream"), winerror::kNotEnoughMemory);
        // Must precede the copy, which writes into the enlarged string.
        str_.resize(pos_ + count, '\0');
    }
    if (count > 0)
        std::memcpy(str_.data() + pos_, buffer, count);
    pos_ += count;
}

std::unique_ptr<TStream> TStdStringStream::clone() const
{
    return std::make_unique<TStdStringStream>(*this);
}

// --- byte-order-mark reader steps --------------------------------------------

bool seekFromStart(TStream& stream, int64_t offset) { return stream.seek(offset, 0); }

bool tryReadByte(TStream& stream, uint8_t& byte)
{
    // Turns the exception of a failed read, such as one at the end, into a plain false.
    try {
        stream.read(&byte, 1);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

bool forwardSeek(TStream& stream, int64_t offset, int origin) { return stream.seek(offset, origin); }

int64_t streamPosition(std::istream& stream) { return static_cast<int64_t>(stream.tellg()); }

void seekStream(std::istream& stream, int64_t offset) { stream.seekg(static_cast<std::streamoff>(offset), std::ios::beg); }

bool readStreamByte(std::istream& stream, uint8_t& byte)
{
    char c = 0;
    // At the end of input get() sets the fail state, and the caller's byte stays untouched.
    stream.get(c);
    if (stream.fail())
        return false;
    byte = static_cast<uint8_t>(c);
    return true;
}

} // namespace zarn
