#pragma once
// The byte stream every ZIN file is read or written through. Reading loads
// the whole file into memory; writing collects the bytes and stores them in
// finish(), through a file beside the target that is checked and then renamed
// over it, so a failed save leaves the old file as it was.

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/os/FileStream.h"
#include "zarncom/archive/ZinVersion.h"

namespace zarncom {

class ZinArchive {
public:
    enum Mode : uint32_t {
        Read = 1,
        Write = 2,
        // With Read: the body reader stops after the identity and the
        // integrity block is not checked.
        IdentityOnly = 4,
    };

    // The longest text of the UTF-8 form that reading accepts.
    static constexpr uint32_t kMaxTextBytes = 0x8000000;

    ZinArchive(const zarn::String& fileName, uint32_t mode);
    // Stores a written file unless an exception is on its way out; never throws.
    ~ZinArchive();
    ZinArchive(const ZinArchive&) = delete;
    ZinArchive& operator=(const ZinArchive&) = delete;

    // Finishes the previous file. Reading loads the whole file; writing
    // touches nothing on disk until finish().
    void open(const zarn::String& fileName, uint32_t mode);
    // Writing: stores the bytes (the integrity block filled in for V3.31 and
    // later). Then empties the buffer and closes the file, also on failure.
    void finish();

    bool isReading() const noexcept { return (mode_ & Read) != 0; }
    uint32_t mode() const noexcept { return mode_; }
    void setMode(uint32_t mode) noexcept { mode_ = mode; }
    int32_t version() const noexcept { return version_; }
    void setVersion(int32_t index);
    bool textUsesCodePage() const noexcept { return textUsesCodePage_; }
    unsigned codePage() const noexcept { return codePage_; }
    const zarn::String& fileName() const noexcept { return fileName_; }

    // Exactly length bytes at the position, or ArchiveReadFailException.
    void read(void* destination, size_t length);
    // Grows the buffer as needed (doubling its capacity at least).
    void write(const void* source, size_t length);
    uint32_t position() const noexcept { return position_; }
    void setPosition(uint32_t offset) noexcept { position_ = offset; }
    // The written bytes, or those being read.
    std::span<const uint8_t> data() const noexcept;
    size_t capacity() const noexcept { return buffer_.capacity(); }
    // Bytes left to read after the position.
    size_t remaining() const noexcept;

    // Reads the header into version (and checks the integrity block from
    // V3.31 unless IdentityOnly); leaves the position at 64.
    void readHeader();
    void writeHeader();
    // Up to the first 64 bytes of the data; the position stays.
    void rawHeader(std::string& bytes) const;
    // ZinArchiveVersionNotSupportedException with text in its parentheses and,
    // on a line of its own, the file and whether its version cannot be read
    // or written.
    [[noreturn]] void refuseVersion(const zarn::String& text) const;
    // Throws the refusal of a version no body reader takes: the container
    // exception for -2, else "ZIN file version not supported" with the header.
    void checkReadableVersion() const;

    // Values of 1, 2, 4, 8 and 16 bytes, little end first.
    void serialize8(void* value) { transfer(value, 1); }
    void serialize16(void* value) { transfer(value, 2); }
    void serialize32(void* value) { transfer(value, 4); }
    void serialize64(void* value) { transfer(value, 8); }
    void serialize128(void* value);
    // Width bytes, zero filled; reading takes them up to the first zero.
    void serializeFixedText(std::string& text, int width);
    // The same for a text held in the OEM code page.
    void serializeFixedText(zarn::String& text, int width);
    // Width zero bytes, or width bytes read and dropped.
    void serializeFiller(int width);

    void readString(zarn::String& text);
    void writeString(const zarn::String& text);
    void serializeString(zarn::String& text);
    void readUtf8String(std::string& text);
    void writeUtf8String(const std::string& text);
    void serializeUtf8String(std::string& text);

    // Lists: a 32-bit count, then the elements; reading replaces the content.
    void serializeStringList(std::vector<zarn::String>& list);
    void serializeStringLists(std::vector<std::vector<zarn::String>>& lists);
    void serializeIntList(std::vector<int32_t>& list);
    void serializeStringMap(std::map<zarn::String, zarn::String>& map);
    void serializeByteList(std::vector<uint8_t>& list);
    // A definition's connections: a 32-bit count, then each record's own
    // transfer; reading clears and resizes first.
    template <typename Record>
    void serializeConnectionProtocols(std::vector<Record>& list)
    {
        if (isReading()) {
            const uint32_t count = readCount(4);
            list.clear();
            list.resize(count);
        } else {
            writeCount(list.size());
        }
        for (Record& record : list)
            record.serialize(*this);
    }

    // A count read from the file, checked against the bytes left when each
    // element takes at least elementBytes (ArchiveReadFailException).
    uint32_t readCount(size_t elementBytes);
    // Refuses a count read at byte countAt whose elements, bytesEach at least
    // (at most 2^32 of them), would not fit in what is left:
    // ArchiveReadFailException naming the file, the count and its place.
    void requireRoom(uint64_t count, uint64_t bytesEach, uint32_t countAt) const;
    // A count beyond 32 bits throws zarn::narrow_cast_error.
    void writeCount(size_t count);

    // Features the chosen version cannot store, reported by the body writers.
    const zarn::Signal<const zarn::String&>& warnings() const noexcept { return warnings_; }
    void warn(const zarn::String& text) const { warnings_.emit(text); }

private:
    void transfer(void* value, size_t size);
    // The refusals of data that ends early or claims more than it holds:
    // each names the file and the place.
    [[noreturn]] void throwShort(size_t length) const;
    [[noreturn]] void throwTextTooLong(uint64_t bytes, bool corrupted) const;
    void checkBlock() const;
    void store();

    int32_t version_ = kZinV334;
    uint32_t mode_ = 0;
    bool textUsesCodePage_ = false;
    unsigned codePage_ = zarn::kCodePageLatin1;
    zarn::String fileName_;
    zarn::TFileStream file_;
    std::vector<uint8_t> buffer_;
    const uint8_t* readView_ = nullptr;
    size_t readLength_ = 0;
    uint32_t position_ = 0;
    int uncaughtAtOpen_ = 0;
    zarn::Signal<const zarn::String&> warnings_;
    std::vector<uint8_t> scratch_;
};

} // namespace zarncom
