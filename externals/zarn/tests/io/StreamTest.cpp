/*
 * Checks the contract shared by the memory-backed streams: seeking, reading at the end, refused
 * writes, growth, cloning, zero padding and typed values. A table of factories builds several
 * stream kinds over the same bytes, so the shared rules are tested once per kind, while limits and
 * ownership have tests of their own. Two small subclasses expose what the public interface hides,
 * namely the sizes of the writes made by skip and the behaviour of the base clone. Failures are
 * checked together with the state left behind, since a refused operation must not move the
 * position. The last tests cover free helper functions for byte reads and seeks, and the growth of
 * a byte buffer.
 */
#include "zarn/io/Stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <limits>
#include <sstream>
#include <vector>

#include "zarn/base/ByteBuffer.h"

using namespace zarn;

namespace {

// Each memory kind over the same initial bytes, so that one table covers all.
struct MemKind {
    const char* name;
    // The bytes come by reference because the reference kinds work directly on the caller's
    // vector, which must outlive the stream and must not be resized meanwhile.
    std::function<std::unique_ptr<TStream>(std::vector<uint8_t>& backing)> make;
};

std::unique_ptr<TStream> makeDynamic(std::vector<uint8_t>& backing)
{
    auto s = std::make_unique<TDynamicMemStream>();
    s->write(backing.data(), backing.size());
    // Writing leaves the position at the end, so it goes back to 0 to match the other kinds, which
    // start at the beginning of their content.
    s->seek(0, 0);
    return s;
}

std::unique_ptr<TStream> makeStdString(std::vector<uint8_t>& backing)
{
    return std::make_unique<TStdStringStream>(std::string(backing.begin(), backing.end()));
}

const std::vector<MemKind>& memKinds()
{
    static const std::vector<MemKind> kinds = {
        {"TMemRefStream", [](std::vector<uint8_t>& b) { return std::make_unique<TMemRefStream>(b.data(), b.size()); }},
        {"TConstMemRefStream",
         [](std::vector<uint8_t>& b) { return std::make_unique<TConstMemRefStream>(b.data(), b.size()); }},
        {"TDynamicMemStream", makeDynamic},
        {"TStdStringStream", makeStdString},
    };
    return kinds;
}

// Records the size of every write, to see how skip splits its zeros.
class RecordingStream : public TDynamicMemStream {
public:
    void write(const void* buffer, size_t count) override
    {
        // Noted before the base class runs, so a write that throws is recorded too.
        writes.push_back(count);
        TDynamicMemStream::write(buffer, count);
    }
    std::vector<size_t> writes;
};

// A kind that keeps the base clone.
class BareStream : public TStream {
public:
    bool seek(int64_t, int) override { return false; }
    void read(void*, size_t) override {}
    void write(const void*, size_t) override {}
    int64_t size() const override { return 0; }
    int64_t position() const override { return 0; }
    void flush() override {}
    bool isOpen() const override { return true; }
    void close() override {}
};

} // namespace

TEST(StreamTest, ReadingAtTheEndOfEveryMemoryKind)
{
    for (const MemKind& kind : memKinds()) {
        SCOPED_TRACE(kind.name);
        std::vector<uint8_t> backing = {1, 2, 3, 4};
        auto stream = kind.make(backing);
        // Origin 0 counts from the start, 1 from the current position and 2 from the end.
        ASSERT_TRUE(stream->seek(0, 2));
        uint8_t byte = 0;
        // Reading nothing at the end is no error; the failure begins with the first byte that is
        // not there.
        EXPECT_NO_THROW(stream->read(&byte, 0));
        try {
            stream->read(&byte, 1);
            ADD_FAILURE() << "read past the end succeeded";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.errorCode(), 38u);
            EXPECT_EQ(e.message(), u"Failed to read from stream");
        }
        EXPECT_EQ(stream->position(), 4);
    }
}

TEST(StreamTest, SeekTargetsOnEveryMemoryKind)
{
    struct Case {
        int64_t offset;
        int origin;
        // When the seek is refused, the position below must still be the starting 5.
        bool moved;
        int64_t position;
    };
    // From position 5 of a 10-byte stream.
    const Case cases[] = {
        {0, 2, true, 10}, {1, 2, false, 5},  {-1, 0, false, 5}, {-5, 1, true, 0},  {3, 1, true, 8},
        {10, 0, true, 10}, {11, 0, false, 5}, {-10, 2, true, 0}, {0, 7, false, 5},
        {INT64_MAX, 1, false, 5}, {INT64_MIN, 2, false, 5},
    };
    for (const MemKind& kind : memKinds()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + " offset " + std::to_string(c.offset) + " origin " +
                         std::to_string(c.origin));
            // Built afresh for each case, so that no case starts from where an earlier one ended.
            std::vector<uint8_t> backing(10, 0);
            auto stream = kind.make(backing);
            ASSERT_TRUE(stream->seek(5, 0));
            EXPECT_EQ(stream->seek(c.offset, c.origin), c.moved);
            EXPECT_EQ(stream->position(), c.position);
        }
    }
}

TEST(StreamTest, FixedMemoryRefusesWritesPastItsEnd)
{
    std::vector<uint8_t> backing = {1, 2, 3};
    TMemRefStream stream(backing.data(), backing.size());
    ASSERT_TRUE(stream.seek(2, 0));
    const uint8_t two[2] = {9, 9};
    try {
        stream.write(two, 2);
        FAIL();
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.errorCode(), 38u);
        EXPECT_EQ(e.message(), u"Failed to write to stream");
    }
    // One of the two bytes would have fitted, yet none was stored: a write succeeds as a whole or
    // changes nothing. The single byte written afterwards shows that the stream remains usable.
    EXPECT_EQ(backing, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(stream.position(), 2);
    stream.write(two, 1);
    EXPECT_EQ(backing, (std::vector<uint8_t>{1, 2, 9}));
}

TEST(StreamTest, ReadOnlyMemoryRefusesEveryWrite)
{
    const uint8_t data[4] = {};
    TConstMemRefStream stream(data, sizeof data);
    try {
        // Even a write of zero bytes is refused, unlike the zero-byte read that succeeds at the
        // end of a stream.
        stream.write(data, 0);
        FAIL();
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.errorCode(), 19u);
        EXPECT_EQ(e.message(), u"Failed to write to read-only stream");
    }
}

TEST(StreamTest, DynamicStreamDoublesItsCapacity)
{
    TDynamicMemStream stream;
    EXPECT_EQ(stream.size(), 0);
    const uint8_t byte = 7;
    std::vector<size_t> capacities;
    for (int i = 0; i < 4; ++i) {
        stream.write(&byte, 1);
        capacities.push_back(stream.capacity());
    }
    // The fourth byte fills the capacity of 4 exactly, so no growth happens there.
    EXPECT_EQ(capacities, (std::vector<size_t>{1, 2, 4, 4}));
    // A large write takes exactly what it needs when that beats doubling.
    std::vector<uint8_t> block(100, 1);
    // Needed are 4 + 100 = 104 bytes, while doubling would give only 8.
    stream.write(block.data(), block.size());
    EXPECT_EQ(stream.capacity(), 104u);
    EXPECT_EQ(stream.size(), 104);
}

// The growing memory stream holds at most 16,777,215 bytes; beyond that it
// fails as a stream does, with a zarn exception.
TEST(StreamTest, DynamicStreamStopsAtItsSizeLimit)
{
    std::vector<uint8_t> block(kMemStreamSizeLimit, 0x5A);
    TDynamicMemStream stream;
    ASSERT_NO_THROW(stream.write(block.data(), block.size()));
    EXPECT_EQ(stream.size(), 0xFFFFFF);
    const uint8_t one = 1;
    try {
        stream.write(&one, 1);
        FAIL();
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.message(), u"Resize of buffer exceeds size limit");
        EXPECT_EQ(e.errorCode(), winerror::kNotEnoughMemory);
    }
    // The failed write left size and position alone, so the content up to the limit is still
    // intact.
    EXPECT_EQ(stream.size(), 0xFFFFFF);
    EXPECT_EQ(stream.position(), 0xFFFFFF);
    // Overwriting inside the content stays allowed.
    ASSERT_TRUE(stream.seek(-1, 2));
    EXPECT_NO_THROW(stream.write(&one, 1));
    // A count far beyond the limit is refused before anything is copied.
    ASSERT_TRUE(stream.seek(0, 0));
    // The block is far shorter than this count, so copying before checking would read beyond it.
    // From position 0 the sum of position and count does not wrap around either.
    EXPECT_THROW(stream.write(block.data(), std::numeric_limits<size_t>::max()), EWriteError);
}

// The string stream has no such limit: it holds what its string can.
TEST(StreamTest, StringStreamGrowsPastTheMemoryStreamLimit)
{
    std::vector<uint8_t> block(kMemStreamSizeLimit, 0x5A);
    TStdStringStream stream;
    stream.write(block.data(), block.size());
    const uint8_t one = 1;
    EXPECT_NO_THROW(stream.write(&one, 1));
    // This is 0xFFFFFF + 1, one byte more than the dynamic stream accepts.
    EXPECT_EQ(stream.size(), 0x1000000);
    EXPECT_EQ(stream.str().back(), '\x01');
}

TEST(StreamTest, StringStreamFillsGapsWithZerosAndHandsOutItsBytes)
{
    TStdStringStream stream;
    stream.write("ab", 2);
    // The write from position 1 replaces "b" and extends the string by two bytes.
    ASSERT_TRUE(stream.seek(1, 0));
    stream.write("XYZ", 3);
    EXPECT_EQ(stream.str(), "aXYZ");
    std::string taken = stream.takeString();
    EXPECT_EQ(taken, "aXYZ");
    // Taking the string empties the stream and resets its position, so the stream and the caller
    // do not share the content.
    EXPECT_EQ(stream.size(), 0);
    EXPECT_EQ(stream.position(), 0);
}

TEST(StreamTest, ClonesCarryContentAndPosition)
{
    TDynamicMemStream dynamic;
    dynamic.write("hello", 5);
    dynamic.write("!", 1); // capacity now above the size
    ASSERT_TRUE(dynamic.seek(2, 0));
    auto copy = dynamic.clone();
    auto* dynamicCopy = dynamic_cast<TDynamicMemStream*>(copy.get());
    ASSERT_NE(dynamicCopy, nullptr);
    EXPECT_EQ(dynamicCopy->position(), 2);
    // The original doubled from 5 to 10 bytes for the sixth one; the clone is allocated for its
    // content alone.
    EXPECT_EQ(dynamicCopy->capacity(), 6u);
    dynamicCopy->write("L", 1);
    // The "L" went into the clone at position 2, and the original still reads "hello!", so the two
    // have separate buffers.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(dynamic.data()), 6), "hello!");

    std::vector<uint8_t> backing = {1, 2, 3};
    TMemRefStream ref(backing.data(), backing.size());
    ref.seek(1, 0);
    auto refCopy = ref.clone();
    EXPECT_EQ(refCopy->position(), 1);
    // A clone of a reference stream copies the position but not the bytes, so a write through it
    // reaches the caller's vector.
    refCopy->write("\x09", 1);
    EXPECT_EQ(backing[1], 9); // same memory

    TStdStringStream text(std::string("abc"));
    text.seek(3, 0);
    auto textCopy = text.clone();
    // The position may stand at the very end, and the clone must keep it there.
    EXPECT_EQ(textCopy->position(), 3);
    EXPECT_EQ(textCopy->size(), 3);
}

TEST(StreamTest, BaseCloneIsNotImplemented)
{
    BareStream stream;
    try {
        stream.clone();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), u"Stream clone not implemented");
    }
}

TEST(StreamTest, SkipPadsAHeaderWithZeros)
{
    RecordingStream stream;
    std::vector<uint8_t> header(38, 0xFF);
    stream.write(header.data(), header.size());
    // Forgets the header's own write, so that the list afterwards holds just what skip wrote.
    stream.writes.clear();
    // The header ends at 38, so 64 - 38 = 26 zeros bring the stream to offset 64.
    stream.skip(static_cast<size_t>(64 - stream.position()));
    EXPECT_EQ(stream.position(), 64);
    for (int i = 38; i < 64; ++i)
        EXPECT_EQ(stream.data()[i], 0) << i;
    EXPECT_EQ(stream.writes, (std::vector<size_t>{26}));
}

TEST(StreamTest, SkipSplitsItsWrites)
{
    struct Case {
        size_t count;
        std::vector<size_t> writes;
    };
    // The expected pattern is single bytes for the counts below 8 and blocks of at most 256 from
    // there on: 600 becomes 256 + 256 + 88. A count of 0 writes nothing at all.
    const Case cases[] = {
        {0, {}}, {3, {1, 1, 1}}, {7, {1, 1, 1, 1, 1, 1, 1}}, {8, {8}}, {256, {256}}, {600, {256, 256, 88}},
    };
    for (const Case& c : cases) {
        RecordingStream stream;
        stream.skip(c.count);
        EXPECT_EQ(stream.writes, c.writes) << c.count;
        EXPECT_EQ(stream.size(), static_cast<int64_t>(c.count));
    }
}

TEST(StreamTest, TypedValuesAreLittleEndianExceptTheMsbFirstWriter)
{
    TDynamicMemStream stream;
    stream.writeUInt32(0x11223344);
    // The high byte goes first, giving 12 34 in the stream; the little-endian read further down
    // therefore returns 0x3412.
    stream.writeUInt16MsbFirst(0x1234);
    stream.writeInt16(-2);
    stream.writeUInt64(0x0102030405060708ull);
    stream.writeInt8(-1);
    const uint8_t expected[] = {0x44, 0x33, 0x22, 0x11, 0x12, 0x34, 0xFE, 0xFF, 0x08, 0x07,
                                0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0xFF};
    // Asserted before the comparison, because memcmp reads that many bytes from the stream's
    // buffer. The values take 4 + 2 + 2 + 8 + 1 = 17 bytes.
    ASSERT_EQ(stream.size(), static_cast<int64_t>(sizeof expected));
    EXPECT_EQ(std::memcmp(stream.data(), expected, sizeof expected), 0);

    stream.seek(0, 0);
    EXPECT_EQ(stream.readUInt32(), 0x11223344u);
    EXPECT_EQ(stream.readUInt16(), 0x3412u);
    EXPECT_EQ(stream.readInt16(), -2);
    EXPECT_EQ(stream.readUInt64(), 0x0102030405060708ull);
    EXPECT_EQ(stream.readInt8(), -1);
    // The reads above consumed all 17 bytes, so not even one is left.
    EXPECT_THROW(stream.readUInt8(), EReadError);
}

TEST(StreamTest, ReadStringChecksTheRemainingLength)
{
    TStdStringStream stream(std::string("header-body"));
    std::string target = "old";
    stream.readString(target, 6);
    EXPECT_EQ(target, "header");
    try {
        // After "header" five bytes remain and six are asked for. The length is checked up front,
        // so neither the target nor the position changes.
        stream.readString(target, 6);
        FAIL();
    } catch (const EReadError& e) {
        EXPECT_EQ(e.errorCode(), 38u);
        EXPECT_EQ(e.message(), u"Failed to read from stream: End of stream");
    }
    EXPECT_EQ(target, "header");
    EXPECT_EQ(stream.position(), 6);
    // A length of 0 succeeds and replaces the old text with an empty string.
    stream.readString(target, 0);
    EXPECT_EQ(target, "");
}

TEST(StreamTest, ErrorsFormOneFamilyAndKeepTheirCodeWhenCopied)
{
    const EWriteError original(String(u"Failed to write to stream"), 29);
    const EWriteError copy = original;
    // Read through base references to show that the code and the message survive the copy and can
    // be reached by a handler that catches either base type.
    const EStreamError& asStream = copy;
    const Exception& asException = copy;
    EXPECT_EQ(asStream.errorCode(), 29u);
    EXPECT_EQ(asException.message(), u"Failed to write to stream");
}

TEST(StreamPieces, ByteReadsAndSeeks)
{
    const uint8_t bytes[] = {0xEF, 0xBB};
    TConstMemRefStream stream(bytes, sizeof bytes);
    uint8_t b = 0;
    EXPECT_TRUE(tryReadByte(stream, b));
    EXPECT_EQ(b, 0xEF);
    EXPECT_TRUE(tryReadByte(stream, b));
    EXPECT_FALSE(tryReadByte(stream, b)); // the read threw at the end
    EXPECT_TRUE(seekFromStart(stream, 1));
    EXPECT_TRUE(tryReadByte(stream, b)); // still usable
    EXPECT_EQ(b, 0xBB);
    // The position is 2 again after the last read, and -2 from the end of two bytes leads back to
    // 0.
    EXPECT_TRUE(forwardSeek(stream, -2, 2));
    EXPECT_EQ(stream.position(), 0);

    // The same kind of helpers for standard streams; here too the end of input is reported by
    // returning false.
    std::istringstream in("ab");
    EXPECT_TRUE(readStreamByte(in, b));
    EXPECT_EQ(b, 'a');
    EXPECT_EQ(streamPosition(in), 1);
    seekStream(in, 0);
    EXPECT_TRUE(readStreamByte(in, b));
    EXPECT_EQ(b, 'a');
    EXPECT_TRUE(readStreamByte(in, b));
    EXPECT_FALSE(readStreamByte(in, b));
}

TEST(StreamPieces, ByteBufferAppendGrowsGeometrically)
{
    ByteBuffer buffer;
    buffer.reserve(8);
    const uint8_t four[] = {1, 2, 3, 4};
    buffer.append(four, four + 4);
    const uint8_t ten[10] = {};
    buffer.append(ten, ten + 10);
    EXPECT_EQ(buffer.size(), 14u);
    // Fourteen bytes exceed the reserved 8, and doubling to 16 is enough to hold them.
    EXPECT_EQ(buffer.capacity(), 16u);
    buffer.append(ten + 5, ten + 2); // reversed: nothing
    buffer.append(ten, ten);
    EXPECT_EQ(buffer.size(), 14u);
    // The first four bytes must survive the move to the larger storage.
    EXPECT_EQ(buffer.data()[3], 4);
}
