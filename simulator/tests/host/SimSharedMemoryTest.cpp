// The host's shared memory read through its checks: every offset, count and
// size is held to the mapping's size.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "simulator/host/SimSharedMemory.h"

namespace {

using simulator::SimFrameGeometry;
using simulator::SimPixelOrder;
using simulator::SimPixelTarget;
using simulator::SimSharedMemoryView;

// A mapping with two 4 x 3 frames (stride 20) and two button records.
struct Mapping {
    // The mapping has 212 bytes: a header of 40, two frames of 72 (12 for the frame header, 60 for
    // the pixels), the button count in 4 and two button records of 12.
    Mapping()
    {
        bytes.assign(40 + 2 * (12 + 60) + 4 + 24, 0);
        // An offset counts from the field that holds it, not from the start of the mapping. The
        // field at 16 holds 24 and so leads to byte 40, the one at 24 holds 88 and leads to 112,
        // and the one at 32 holds 152 and leads to 184.
        put64(16, 40 - 16);
        put64(24, 40 + 72 - 24);
        put64(32, 40 + 144 - 32);
        for (size_t f = 0; f < 2; ++f) {
            const size_t at = 40 + 72 * f;
            put16(at, 4);
            put16(at + 2, 3);
            put16(at + 4, 20);
            // Frame 0 holds the bytes 0 to 59 and frame 1 holds 100 to 159, so a copied byte tells
            // which frame and which position it came from.
            for (size_t i = 0; i < 60; ++i)
                bytes[at + 12 + i] = uint8_t(i + 100 * f);
        }
        // The count stands at 184 and the records start at 188. The 5 is the first record's x; the
        // 9 goes to byte 206, the height of the second record, which starts at 200.
        put32(40 + 144, 2);
        put16(40 + 144 + 4, 5);
        put16(40 + 144 + 16 + 6, 9);
        // This is the frame counter that copyNewest() compares with the caller's last value. Being
        // 1, it makes the frame new to a caller that starts at 0.
        put32(8, 1);
    }
    void put16(size_t at, uint16_t v) { std::memcpy(&bytes[at], &v, 2); }
    void put32(size_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); }
    void put64(size_t at, int64_t v) { std::memcpy(&bytes[at], &v, 8); }
    // The view is given the vector's own memory, so the Mapping has to outlive it and the vector
    // must not be resized meanwhile.
    SimSharedMemoryView view() { return SimSharedMemoryView(bytes.data(), bytes.size()); }

    alignas(8) std::vector<uint8_t> bytes;
};

TEST(SimSharedMemoryTest, ReadsAWellFormedMapping)
{
    Mapping m;
    const auto frame = m.view().frame(0);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width, 4);
    EXPECT_EQ(frame->height, 3);
    EXPECT_EQ(frame->stride, 20);
    // `rows` is the position of the first pixel in the mapping: the frame at 40 plus its 12 header
    // bytes.
    EXPECT_EQ(frame->rows, 52u);
    const auto buttons = m.view().buttons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].x, 5);
    EXPECT_EQ(buttons[1].height, 9);
}

// Each case damages one field of an otherwise good mapping. The two flags say which half must
// still be readable, as a bad frame must not cost the buttons and a bad button table must not cost
// the frame.
struct BadCase {
    const char* name;
    std::function<void(Mapping&)> spoil;
    bool frameKept;
    bool buttonsKept;
};

TEST(SimSharedMemoryTest, EveryOffsetAndSizeIsCheckedAgainstTheMapping)
{
    // Some values are chosen for the arithmetic: 16 + INT64_MAX overflows, -17 leads to byte -1,
    // and 0xFFFFFFFF records of 12 bytes would wrap in 32 bits. Others just miss: a width of 6
    // needs 24 bytes of a 20-byte stride, three buttons would end at 224 of 212, and a frame
    // header at 208 would end at 220.
    const BadCase cases[] = {
        {"no frame (offset 1)", [](Mapping& m) { m.put64(16, 1); }, false, true},
        {"frame offset past the end", [](Mapping& m) { m.put64(16, 1 << 20); }, false, true},
        {"frame offset huge", [](Mapping& m) { m.put64(16, INT64_MAX); }, false, true},
        {"frame offset before the start", [](Mapping& m) { m.put64(16, -17); }, false, true},
        {"frame offset most negative", [](Mapping& m) { m.put64(16, INT64_MIN); }, false, true},
        {"height past the end", [](Mapping& m) { m.put16(42, 1000); }, false, true},
        {"width past the stride", [](Mapping& m) { m.put16(40, 6); }, false, true},
        {"zero width", [](Mapping& m) { m.put16(40, 0); }, false, true},
        {"stride past the end", [](Mapping& m) { m.put16(44, 60000); }, false, true},
        {"button count past the end", [](Mapping& m) { m.put32(40 + 144, 3); }, true, false},
        {"button count huge", [](Mapping& m) { m.put32(40 + 144, 0xFFFFFFFF); }, true, false},
        {"button table past the end", [](Mapping& m) { m.put64(32, 1 << 20); }, true, false},
        {"header on the last bytes", [](Mapping& m) { m.put64(16, int64_t(m.bytes.size()) - 16 - 4); }, false, true},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Mapping m;
        c.spoil(m);
        EXPECT_EQ(m.view().frame(0).has_value(), c.frameKept);
        EXPECT_EQ(m.view().buttons().size(), c.buttonsKept ? 2u : 0u);
    }
    // Eight bytes cannot hold the header, so the offset fields themselves lie outside. frame()
    // must still answer with nothing when it is called on such a view.
    uint8_t tiny[8] = {};
    EXPECT_FALSE(SimSharedMemoryView(tiny, sizeof tiny).isValid());
    EXPECT_FALSE(SimSharedMemoryView(tiny, sizeof tiny).frame(0));
}

TEST(SimSharedMemoryTest, CopiesTheNewestFrameOnceInEitherOrder)
{
    Mapping m;
    m.bytes[12] = 1; // frame buffer 1 holds the newest
    // The frame needs 48 bytes; the 8 bytes after it are a guard that shows any write past the
    // end.
    std::vector<uint8_t> out(4 * 3 * 4 + 8, 0xEE);
    uint32_t last = 0;
    // copyNewest() hands over the frame's size and writes to the target it gets back. The target's
    // rows are 16 bytes and the source's 20, so the last 4 bytes of each source row must be left
    // out.
    auto prepare = [&](uint16_t w, uint16_t h) {
        EXPECT_EQ(w, 4);
        EXPECT_EQ(h, 3);
        return SimPixelTarget{out.data(), 16, SimPixelOrder::Bgra};
    };
    EXPECT_EQ(m.view().copyNewest(last, prepare), SimSharedMemoryView::CopyResult::Copied);
    EXPECT_EQ(last, 1u);
    for (size_t row = 0; row < 3; ++row)
        for (size_t i = 0; i < 16; ++i)
            EXPECT_EQ(out[row * 16 + i], uint8_t(100 + row * 20 + i));
    EXPECT_EQ(out[48], 0xEE) << "nothing past the frame";
    EXPECT_EQ(m.view().copyNewest(last, prepare), SimSharedMemoryView::CopyResult::Unchanged);

    // Only the counter moves. That alone makes the unchanged pixels count as a new frame, which is
    // then copied in the other order: 100, 101, 102, 103 becomes 102, 101, 100, 103.
    m.put32(8, 2);
    auto rgba = [&](uint16_t, uint16_t) { return SimPixelTarget{out.data(), 16, SimPixelOrder::Rgba}; };
    EXPECT_EQ(m.view().copyNewest(last, rgba), SimSharedMemoryView::CopyResult::Copied);
    EXPECT_EQ(out[0], 102);
    EXPECT_EQ(out[1], 101);
    EXPECT_EQ(out[2], 100);
    EXPECT_EQ(out[3], 103);
    EXPECT_EQ(m.bytes[4], 0) << "the lock is released";
}

// Rows of 1, 8 and 19 pixels (blocks of eight and the rest), each pixel
// whole in either order, the target's padding untouched.
TEST(SimSharedMemoryTest, EveryPixelOfARowIsCopiedInEitherOrder)
{
    for (uint16_t width : {1, 8, 19}) {
        SCOPED_TRACE(width);
        const uint16_t height = 2;
        // The source pads each row with 4 bytes and the target with 8. A copy that used one stride
        // for both would go wrong from the second row on.
        const size_t stride = size_t(width) * 4 + 4;
        std::vector<uint8_t> memory(64 + stride * height);
        // Neighbouring bytes differ, and the pattern repeats only after 256 bytes, so a swapped
        // channel or a shifted pixel shows up.
        for (size_t i = 0; i < memory.size(); ++i)
            memory[i] = uint8_t(i * 7 + 1);
        const SimSharedMemoryView view(memory.data(), memory.size());
        // The geometry is handed to copyRows() directly, with the pixels at byte 64, so the memory
        // needs no valid header here.
        const SimFrameGeometry geometry{width, height, uint16_t(stride), 64};
        for (SimPixelOrder order : {SimPixelOrder::Bgra, SimPixelOrder::Rgba}) {
            const ptrdiff_t outStride = ptrdiff_t(width) * 4 + 8;
            std::vector<uint8_t> out(size_t(outStride) * height, 0xEE);
            view.copyRows(geometry, SimPixelTarget{out.data(), outStride, order});
            for (size_t y = 0; y < height; ++y) {
                for (size_t x = 0; x < width; ++x) {
                    const uint8_t* from = memory.data() + 64 + y * stride + x * 4;
                    const uint8_t* to = out.data() + y * size_t(outStride) + x * 4;
                    const bool swap = order == SimPixelOrder::Rgba;
                    EXPECT_EQ(to[0], from[swap ? 2 : 0]) << x << "," << y;
                    EXPECT_EQ(to[1], from[1]) << x << "," << y;
                    EXPECT_EQ(to[2], from[swap ? 0 : 2]) << x << "," << y;
                    EXPECT_EQ(to[3], from[3]) << x << "," << y;
                }
                for (size_t pad = size_t(width) * 4; pad < size_t(outStride); ++pad)
                    EXPECT_EQ(out[y * size_t(outStride) + pad], 0xEE);
            }
        }
    }
}

TEST(SimSharedMemoryTest, AFrameThatDoesNotFitOrAHeldLockIsSkipped)
{
    Mapping m;
    m.put16(42, 1000);
    uint32_t last = 0;
    bool asked = false;
    auto prepare = [&](uint16_t, uint16_t) {
        asked = true;
        return SimPixelTarget{};
    };
    // A height of 1000 needs 20000 bytes. The frame is turned down before prepare() is called, so
    // a caller never makes room for a size that the mapping cannot hold.
    EXPECT_EQ(m.view().copyNewest(last, prepare), SimSharedMemoryView::CopyResult::Invalid);
    EXPECT_FALSE(asked);

    Mapping held;
    held.bytes[4] = 1; // the host never lets go
    last = 0;
    // copyNewest() gives up on a lock that stays held instead of waiting for ever. `last` is left
    // alone, so a later call can still fetch this frame.
    EXPECT_EQ(held.view().copyNewest(last, prepare), SimSharedMemoryView::CopyResult::Busy);
    EXPECT_EQ(last, 0u);
}

TEST(SimSharedMemoryTest, NamesWithSlashesOrTooLongAreRefused)
{
    // The last name is built with its length so that the zero byte stays in it; a C function would
    // see only "a".
    for (const std::string& name : {std::string("a/b"), std::string("/x"), std::string(""), std::string(".."),
                                     std::string(300, 'n'), std::string("a\0b", 3)}) {
        EXPECT_FALSE(simulator::SimSharedMemory::isAcceptableName(name));
        try {
            // The constructor has to refuse the name by itself, without a prior call of
            // isAcceptableName(). The word "refused" tells this from a failed open.
            simulator::SimSharedMemory opened(name);
            ADD_FAILURE() << "opened " << name;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("refused"), std::string::npos);
        }
    }
    EXPECT_TRUE(simulator::SimSharedMemory::isAcceptableName("Local-VX_Sim.1"));
}

TEST(SimSharedMemoryTest, OpensAnExistingObjectWhole)
{
    const std::string name = "vxsim-shm-test-" + std::to_string(::getpid());
    // The process id keeps parallel runs apart, and O_EXCL makes the test fail rather than use an
    // object left by another. The leading slash is added here because the class takes the bare
    // name.
    const int fd = ::shm_open(("/" + name).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    // A new object has no bytes until it is given a size; the added ones read as zero.
    ASSERT_EQ(::ftruncate(fd, 4096), 0);
    ::close(fd);
    {
        // The constructor gets only the name, so the size comes from the object itself. The
        // mapping counts as valid although it holds nothing but zeros. The block ends its life
        // before the name is unlinked.
        simulator::SimSharedMemory shm(name);
        EXPECT_EQ(shm.view().size(), 4096u);
        EXPECT_TRUE(shm.view().isValid());
    }
    ::shm_unlink(("/" + name).c_str());
    try {
        simulator::SimSharedMemory missing(name);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(name), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("No such file"), std::string::npos);
    }
}

} // namespace
