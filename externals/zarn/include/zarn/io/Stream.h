#pragma once
// zarn::TStream: the byte-stream interface and its memory-backed kinds (the
// file-backed ones are in zarn/os/FileStream.h). Failures are EStreamError and its read/write forms.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "zarn/base/ByteBuffer.h"
#include "zarn/base/Exception.h"
#include "zarn/base/String.h"

namespace zarn {

class EStreamError : public Exception {
public:
    EStreamError(const String& message, uint32_t errorCode) : Exception(message), errorCode_(errorCode) {}
    uint32_t errorCode() const noexcept { return errorCode_; }

private:
    uint32_t errorCode_;
};

class EReadError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

class EWriteError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

class TStream {
public:
    virtual ~TStream() = default;

    // origin: 0 from the start, 1 from the current position, 2 from the end.
    virtual bool seek(int64_t offset, int origin) = 0;
    // Exactly count bytes, or throws.
    virtual void read(void* buffer, size_t count) = 0;
    virtual void write(const void* buffer, size_t count) = 0;
    virtual int64_t size() const = 0;
    virtual int64_t position() const = 0;
    virtual void flush() = 0;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;
    // A new stream of the same kind on the same content.
    virtual std::unique_ptr<TStream> clone() const;

    // Resizes target to count bytes and fills it; EReadError (38) past the end.
    void readString(std::string& target, size_t count);
    // Writes count zero bytes (pads a header to a fixed length).
    void skip(size_t count);

    // Integers in little-endian byte order.
    uint8_t readUInt8() { return readLe<uint8_t>(); }
    uint16_t readUInt16() { return readLe<uint16_t>(); }
    uint32_t readUInt32() { return readLe<uint32_t>(); }
    uint64_t readUInt64() { return readLe<uint64_t>(); }
    int8_t readInt8() { return static_cast<int8_t>(readLe<uint8_t>()); }
    int16_t readInt16() { return static_cast<int16_t>(readLe<uint16_t>()); }
    int32_t readInt32() { return static_cast<int32_t>(readLe<uint32_t>()); }
    int64_t readInt64() { return static_cast<int64_t>(readLe<uint64_t>()); }

    void writeUInt8(uint8_t v) { writeLe(v); }
    void writeUInt16(uint16_t v) { writeLe(v); }
    void writeUInt32(uint32_t v) { writeLe(v); }
    void writeUInt64(uint64_t v) { writeLe(v); }
    void writeInt8(int8_t v) { writeLe(static_cast<uint8_t>(v)); }
    void writeInt16(int16_t v) { writeLe(static_cast<uint16_t>(v)); }
    void writeInt32(int32_t v) { writeLe(static_cast<uint32_t>(v)); }
    void writeInt64(int64_t v) { writeLe(static_cast<uint64_t>(v)); }
    // Most significant byte first.
    void writeUInt16MsbFirst(uint16_t v);

private:
    template <typename T>
    T readLe()
    {
        uint8_t bytes[sizeof(T)];
        read(bytes, sizeof(T));
        T value = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            value |= static_cast<T>(static_cast<T>(bytes[i]) << (8 * i));
        return value;
    }
    template <typename T>
    void writeLe(T value)
    {
        uint8_t bytes[sizeof(T)];
        for (size_t i = 0; i < sizeof(T); ++i)
            bytes[i] = static_cast<uint8_t>(value >> (8 * i));
        write(bytes, sizeof(T));
    }
};

// Streams over caller-owned memory of fixed length; the memory must outlive them.
class TMemRefStream : public TStream {
public:
    TMemRefStream(void* data, size_t length) : data_(static_cast<uint8_t*>(data)), size_(length) {}

    bool seek(int64_t offset, int origin) override;
    void read(void* buffer, size_t count) override;
    void write(const void* buffer, size_t count) override;
    int64_t size() const override { return static_cast<int64_t>(size_); }
    int64_t position() const override { return static_cast<int64_t>(pos_); }
    void flush() override {}
    bool isOpen() const override { return true; }
    void close() override {}
    std::unique_ptr<TStream> clone() const override;

    uint8_t* data() const noexcept { return data_; }

private:
    uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

class TConstMemRefStream : public TStream {
public:
    TConstMemRefStream(const void* data, size_t length)
        : data_(static_cast<const uint8_t*>(data)), size_(length)
    {
    }

    bool seek(int64_t offset, int origin) override;
    void read(void* buffer, size_t count) override;
    void write(const void* buffer, size_t count) override;
    int64_t size() const override { return static_cast<int64_t>(size_); }
    int64_t position() const override { return static_cast<int64_t>(pos_); }
    void flush() override {}
    bool isOpen() const override { return true; }
    void close() override {}
    std::unique_ptr<TStream> clone() const override;

    const uint8_t* data() const noexcept { return data_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// TDynamicMemStream refuses content beyond this many bytes: it is the sink of
// downloads and compressed or encrypted blocks, whose size comes from outside.
inline constexpr size_t kMemStreamSizeLimit = 0xFFFFFF;

class TDynamicMemStream : public TStream {
public:
    TDynamicMemStream() = default;
    TDynamicMemStream(const TDynamicMemStream& other) = default;
    TDynamicMemStream& operator=(const TDynamicMemStream& other) = default;
    ~TDynamicMemStream() override = default;

    bool seek(int64_t offset, int origin) override;
    void read(void* buffer, size_t count) override;
    // Grows the buffer (doubling) up to kMemStreamSizeLimit; beyond it
    // EWriteError "Resize of buffer exceeds size limit" and nothing changes.
    void write(const void* buffer, size_t count) override;
    int64_t size() const override { return static_cast<int64_t>(buffer_.size()); }
    int64_t position() const override { return static_cast<int64_t>(pos_); }
    void flush() override {}
    bool isOpen() const override { return true; }
    void close() override {}
    std::unique_ptr<TStream> clone() const override;

    uint8_t* data() noexcept { return buffer_.data(); }
    const uint8_t* data() const noexcept { return buffer_.data(); }
    const ByteBuffer& buffer() const noexcept { return buffer_; }
    size_t capacity() const noexcept { return buffer_.capacity(); }
    // Empties the content (size and position 0); keeps the storage.
    void clear() noexcept
    {
        buffer_.clear();
        pos_ = 0;
    }

private:
    ByteBuffer buffer_;
    size_t pos_ = 0;
};

// A growing stream over a std::string, without the memory stream's limit:
// documents the program makes itself are written through it whatever their size.
class TStdStringStream : public TStream {
public:
    TStdStringStream() = default;
    explicit TStdStringStream(std::string content) : str_(std::move(content)) {}

    bool seek(int64_t offset, int origin) override;
    void read(void* buffer, size_t count) override;
    void write(const void* buffer, size_t count) override;
    int64_t size() const override { return static_cast<int64_t>(str_.size()); }
    int64_t position() const override { return static_cast<int64_t>(pos_); }
    void flush() override {}
    bool isOpen() const override { return true; }
    void close() override {}
    std::unique_ptr<TStream> clone() const override;

    const std::string& str() const noexcept { return str_; }
    // Moves the bytes out; the stream is left empty at position 0.
    std::string takeString() noexcept
    {
        pos_ = 0;
        return std::move(str_);
    }

private:
    std::string str_;
    size_t pos_ = 0;
};

// Small steps of the byte-order-mark readers over a TStream.
// Seek with origin 0 (from the start).
bool seekFromStart(TStream& stream, int64_t offset);
// One byte; false when the read threw a zarn::Exception (at the end, say), in
// which case the stream stays usable. Other exceptions pass on.
bool tryReadByte(TStream& stream, uint8_t& byte);
// The stream's own seek with the arguments unchanged.
bool forwardSeek(TStream& stream, int64_t offset, int origin);

// The same over a standard input stream.
int64_t streamPosition(std::istream& stream);
void seekStream(std::istream& stream, int64_t offset);
// One byte; true while the stream has not failed.
bool readStreamByte(std::istream& stream, uint8_t& byte);

} // namespace zarn
