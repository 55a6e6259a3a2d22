/*
 * Checks the file format from both sides: trees saved by the library must open again with the same
 * content and the same bytes, and damaged or hand-made images must be refused with the right
 * status. Most tests work on images in memory, built by buildSample or byte by byte by Crafted,
 * and use dump() to compare whole trees as text. Crafted computes valid checksums, so its faults
 * reach the parser behind them. Tests that need values left on disk, or the difference between
 * opening a file and opening memory, write the same bytes into a TempDir first.
 */
#include "opalite5/op5.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <xxhash.h>

#include <gtest/gtest.h>

#include "SampleDocument.h"
#include "StoreTestSupport.h"

namespace {

using namespace op5test;

// Everything observable about a tree, as text.
void dump(OP5_ITEM item, std::ostringstream& out, int depth)
{
    out << std::string(static_cast<size_t>(depth), ' ') << "item " << OP5_getTid(item, nullptr) << "\n";
    for (uint16_t vid : valueList(item)) {
        out << std::string(static_cast<size_t>(depth), ' ') << " v" << vid << "=";
        // The cast prints a number where a uint8_t would print as a character. std::dec is set
        // back after each byte, because the base sticks to the stream and would turn later VIDs
        // and TIDs into hex.
        for (uint8_t byte : bytes(item, vid))
            out << std::hex << int(byte) << std::dec << ',';
        out << "\n";
    }
    // Groups come in list order and items by index, so two trees with the same items in another
    // order give different text.
    for (uint16_t tid : typeList(item))
        for (uint32_t i = 0; i < OP5_getItemCount(item, tid); ++i)
            dump(OP5_getItem(item, tid, static_cast<int32_t>(i)), out, depth + 1);
}

// Starts at the root with depth 0; equal strings mean equal values, groups and nesting in the same
// order.
std::string dump(OP5_SESSION session)
{
    std::ostringstream out;
    dump(OP5_getRoot(session), out, 0);
    return out.str();
}

// Hand-made documents with valid checksums, to reach the structure parser.
struct Crafted {
    // Bytes of the payload region, which document() puts between header and structure. Values
    // refer to it just by size, in the order of the structure, so both must be filled in the same
    // order.
    std::vector<uint8_t> payload;
    std::vector<uint8_t> structure;

    // Appends the value's bytes as they lie in memory. The type decides how many bytes are
    // written, so callers name it: put<uint16_t>(5) adds two bytes and put<uint32_t>(5) four.
    template <class T>
    Crafted& put(T value)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&value);
        structure.insert(structure.end(), p, p + sizeof value);
        return *this;
    }
    Crafted& raw(const std::vector<uint8_t>& bytes)
    {
        structure.insert(structure.end(), bytes.begin(), bytes.end());
        return *this;
    }

    // Joins a 96-byte header, the payload and the structure. The defaults give format 1.0 without
    // flags, so a crafted large value needs minor 1 to carry block checksums. Bytes 56 to 87 stay
    // zero.
    std::vector<uint8_t> document(uint32_t major = 1, uint32_t flags = 0, uint32_t fileType = 0,
                                  uint32_t minor = 0) const
    {
        std::vector<uint8_t> out(96, 0);
        std::memcpy(out.data(), "OPALITE v5.0", 12);
        // The width of a field comes from the type of the argument, which is why the sizes and
        // checksums below are cast to uint64_t.
        auto at = [&](size_t offset, auto value) { std::memcpy(out.data() + offset, &value, sizeof value); };
        at(16, major);
        at(20, minor);
        at(24, flags);
        at(28, fileType);
        at(32, uint64_t(payload.size()));
        at(40, uint64_t(structure.size()));
        // The structure's checksum is XXH3-64 from format 1.1 on.
        at(48, uint64_t(minor >= 1 ? XXH3_64bits(structure.data(), structure.size())
                                   : XXH64(structure.data(), structure.size(), 0)));
        // Covers bytes 0 to 87 and therefore comes after every other field. A test that changes a
        // header byte later has to compute it again, or it meets the checksum error and not the
        // one it is after.
        at(88, uint64_t(XXH64(out.data(), 88, 0)));
        out.insert(out.end(), payload.begin(), payload.end());
        out.insert(out.end(), structure.begin(), structure.end());
        return out;
    }
};

std::vector<uint8_t> sampleImage()
{
    Session s;
    buildSample(s.root());
    return image(s.handle());
}

TEST(Op5CodecTest, MemoryImageRoundTripsEveryKind)
{
    Session a;
    buildSample(a.root());
    const std::vector<uint8_t> first = image(a.handle());
    ASSERT_EQ(std::string(first.begin(), first.begin() + 7), "OPALITE");
    Session b;
    ASSERT_EQ(openImage(b.handle(), first), OP5_OK) << b.error();
    EXPECT_EQ(dump(b.handle()), dump(a.handle()));
    // Saving the loaded tree again gives the same bytes, so neither the order nor the choice of
    // storage depends on how the tree was made.
    EXPECT_EQ(image(b.handle()), first);
    // Null params ask for the size of a plain image.
    EXPECT_EQ(OP5_saveSize(b.handle(), nullptr), first.size());
    EXPECT_FALSE(OP5_isStreamed(b.handle())); // images are loaded whole
}

// Loaded items keep their small values as records until something needs value
// nodes; every call sees them as it sees the values of a built item.
TEST(Op5CodecTest, LoadedItemsBehaveLikeBuiltOnes)
{
    Session built;
    buildSample(built.root());
    Session loaded;
    ASSERT_EQ(openImage(loaded.handle(), image(built.handle())), OP5_OK);
    // Runs the same calls on both sessions and compares the two trees at the end. The plain reads
    // come first, so they meet the loaded item as the open left it, before a handle or a write has
    // touched it.
    for (OP5_SESSION session : {built.handle(), loaded.handle()}) {
        OP5_ITEM display = OP5_getItem(OP5_getRoot(session), 23, 0);
        EXPECT_EQ(OP5_getValueListItem(display, 2), 8000);
        EXPECT_EQ(OP5_getValueSize(display, 2005), 33u);
        EXPECT_EQ(std::memcmp(OP5_getValuePtr(display, 2005), "0123456789ABCDEF", 16), 0);
        EXPECT_EQ(OP5_getValuePtr(display, 4242), nullptr);
        // The handle is taken before the value changes and has to stay valid across the write: it
        // reads 0xDEADBEEF first and 5 afterwards.
        OP5_VALUE handle = OP5_valueHandle(display, 10000);
        uint32_t number = 0;
        ASSERT_EQ(OP5_readValue(session, handle, 0, &number, 4), OP5_OK);
        EXPECT_EQ(number, 0xDEADBEEF);
        setNumber<uint32_t>(display, 10000, 5);
        ASSERT_EQ(OP5_readValue(session, handle, 0, &number, 4), OP5_OK);
        EXPECT_EQ(number, 5u);
        EXPECT_EQ(OP5_deleteValue(display, 1113), OP5_OK);
        setNumber<uint16_t>(display, 9000, 9);
        OP5_ITEM child = OP5_getItem(display, 105, 1);
        EXPECT_EQ(utf8(child, 1002), "second");
        EXPECT_NE(OP5_getValueHash(child, 1002), 0);
        EXPECT_TRUE(OP5_areValuesEqual(child, child));
        // The copy goes under the root, outside the item it comes from, so both dumps below must
        // show it there.
        OP5_ITEM copy = OP5_copyItem(child, OP5_getRoot(session));
        EXPECT_EQ(utf8(copy, 1002), "second");
        // Deletes the first item of the group after the second, "second", was read and copied, so
        // the later item has to move up in a loaded list.
        EXPECT_EQ(OP5_deleteItem(OP5_getItem(display, 105, 0)), OP5_OK);
        EXPECT_EQ(OP5_getValueSize(OP5_getItem(display, 109, 0), 1029), 2u);
    }
    EXPECT_EQ(dump(loaded.handle()), dump(built.handle()));
    EXPECT_EQ(image(loaded.handle()), image(built.handle()));
}

// A loaded document's lists of groups and items begin in room lent by the
// session, sized from the file: every change of the tree, also past that
// room, must come out as it does on the same tree built in memory.
TEST(Op5CodecTest, LoadedListsChangeLikeBuiltOnes)
{
    // A group longer than the room lent to one, and an item with more groups.
    const auto build = [](OP5_ITEM root) {
        // 1500 items make one long group, and the 80 types from 200 to 279 make one item with many
        // groups.
        ASSERT_EQ(OP5_appendItems(root, 107, 1500), OP5_OK);
        OP5_ITEM many = append(root, 100);
        for (uint16_t tid = 200; tid < 280; ++tid)
            ASSERT_EQ(OP5_appendItems(many, tid, 2), OP5_OK);
        // The other items of the group are alike. This value marks the last one, so that a wrong
        // move shows in the dump.
        setNumber<uint16_t>(OP5_getItem(root, 107, 1499), 8000, 7);
    };
    using Change = void (*)(OP5_ITEM root);
    const std::vector<std::pair<const char*, Change>> changes = {
        {"append to a long group", [](OP5_ITEM root) { ASSERT_EQ(OP5_appendItems(root, 107, 600), OP5_OK); }},
        {"append a group to an item of many",
         [](OP5_ITEM root) { ASSERT_EQ(OP5_appendItems(OP5_getItem(root, 100, 0), 300, 3), OP5_OK); }},
        {"move and delete in a long group",
         [](OP5_ITEM root) {
             // The marked item goes from the end to the front; the later delete and move then work
             // on the shifted list.
             ASSERT_EQ(OP5_moveItem(OP5_getItem(root, 107, 1499), 0), OP5_OK);
             ASSERT_EQ(OP5_deleteItem(OP5_getItem(root, 107, 700)), OP5_OK);
             ASSERT_EQ(OP5_moveItem(OP5_getItem(root, 107, 3), 1400), OP5_OK);
         }},
        {"empty a group and fill it again",
         [](OP5_ITEM root) {
             OP5_ITEM many = OP5_getItem(root, 100, 0);
             // Index 1 goes before index 0, so the index of the remaining item does not change.
             // After both deletes the group is empty, and the append has to make it anew.
             ASSERT_EQ(OP5_deleteItem(OP5_getItem(many, 230, 1)), OP5_OK);
             ASSERT_EQ(OP5_deleteItem(OP5_getItem(many, 230, 0)), OP5_OK);
             ASSERT_EQ(OP5_appendItems(many, 230, 1), OP5_OK);
         }},
        {"detach and restore",
         [](OP5_ITEM root) {
             OP5_ITEM item = OP5_getItem(root, 107, 10);
             ASSERT_EQ(OP5_detachItem(item), OP5_OK);
             ASSERT_EQ(OP5_restoreItem(item), OP5_OK);
             // Fetched while its neighbour is still there. Once the neighbour is detached this is
             // the last item of group 250, so its own detach empties the group and the restore has
             // to bring the group back.
             OP5_ITEM lone = OP5_getItem(OP5_getItem(root, 100, 0), 250, 0);
             ASSERT_EQ(OP5_detachItem(OP5_getItem(OP5_getItem(root, 100, 0), 250, 1)), OP5_OK);
             ASSERT_EQ(OP5_detachItem(lone), OP5_OK);
             ASSERT_EQ(OP5_restoreItem(lone), OP5_OK);
         }},
        {"change the kind of items",
         [](OP5_ITEM root) {
             OP5_ITEM many = OP5_getItem(root, 100, 0);
             // Leaves one item in group 260, so the change of type below empties that group and
             // adds to 261, which already has two items. The last change moves an item out of the
             // long group into the group of its parent's other type.
             ASSERT_EQ(OP5_deleteItem(OP5_getItem(many, 260, 1)), OP5_OK);
             ASSERT_EQ(OP5_changeTid(OP5_getItem(many, 260, 0), 261), OP5_OK);
             ASSERT_EQ(OP5_changeTid(OP5_getItem(root, 107, 5), 100), OP5_OK);
         }},
        {"move a group", [](OP5_ITEM root) {
             OP5_ITEM many = OP5_getItem(root, 100, 0);
             // Type 279 was added last, so this takes the last group to the front.
             ASSERT_EQ(OP5_moveGroupIndex(OP5_getGroup(many, 279), 0), OP5_OK);
         }},
        {"delete every item", [](OP5_ITEM root) { ASSERT_EQ(OP5_deleteItems(root, 107), OP5_OK); }},
    };
    // Each change gets two new sessions, so it meets the lists of a loaded document before
    // anything else has altered them.
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        Session built;
        build(built.root());
        Session loaded;
        ASSERT_EQ(openImage(loaded.handle(), image(built.handle())), OP5_OK) << loaded.error();
        change(built.root());
        change(loaded.root());
        EXPECT_EQ(dump(loaded.handle()), dump(built.handle()));
        // Besides the dumps, the saved bytes must agree, so nothing of the different way the lists
        // are stored may reach the file.
        EXPECT_EQ(image(loaded.handle()), image(built.handle()));
    }
}

// Reads of loaded values remember where the last one was found: every order
// of reading, missing values among them, and writes and deletes afterwards,
// must answer exactly what a built item answers.
TEST(Op5CodecTest, LoadedValuesAnswerInEveryReadOrder)
{
    // The built item is the reference throughout: it never went through a file, and each answer of
    // the loaded item is compared with its answer.
    Session built;
    OP5_ITEM source = append(built.root(), 23);
    setNumber<uint8_t>(source, 6000, 7);
    OP5_setUtf8(source, 1002, "a name long enough to span records");
    setNumber<uint16_t>(source, 8000, 0xBEEF);
    // An empty string is still a value of the item and has to be told from a missing one.
    OP5_setUtf8(source, 2100, "");
    setNumber<uint32_t>(source, 10000, 0xDEADBEEF);
    setNumber<double>(source, 12000, 3.25);
    const std::vector<uint16_t> vids = valueList(source);
    ASSERT_EQ(vids.size(), 6u);
    Session loaded;
    ASSERT_EQ(openImage(loaded.handle(), image(built.handle())), OP5_OK);
    OP5_ITEM item = OP5_getItem(loaded.root(), 23, 0);

    auto expectSame = [&](const std::vector<uint16_t>& order, const char* name) {
        for (const uint16_t vid : order) {
            SCOPED_TRACE(std::string(name) + ", VID " + std::to_string(vid));
            const uint32_t size = OP5_getValueSize(source, vid);
            ASSERT_EQ(OP5_getValueSize(item, vid), size);
            const void* bytes = OP5_getValuePtr(item, vid);
            // For a VID that the source lacks, both pointers must be null, and the sizes have
            // already been found equal. There is nothing to compare after that.
            if (!OP5_getValuePtr(source, vid)) {
                EXPECT_EQ(bytes, nullptr);
                continue;
            }
            ASSERT_NE(bytes, nullptr);
            EXPECT_EQ(std::memcmp(bytes, OP5_getValuePtr(source, vid), size), 0);
            // A buffer of size 0 has no room for the value, so nothing is copied and 0 comes back.
            EXPECT_EQ(OP5_getValue(item, vid, nullptr, 0), 0u);
        }
    };
    const std::vector<uint16_t> backward(vids.rbegin(), vids.rend());
    const struct {
        const char* name;
        std::vector<uint16_t> order;
    } orders[] = {
        {"forward", vids},
        {"forward again, from the last", vids},
        {"backward", backward},
        {"each twice", {vids[0], vids[0], vids[1], vids[1], vids[5], vids[5], vids[0]}},
        {"skipping", {vids[0], vids[2], vids[4], vids[1], vids[3], vids[5]}},
        {"last then first", {vids[5], vids[0], vids[5], vids[0]}},
        {"missing among present", {vids[2], 4242, vids[3], 9000, vids[4], 4242, vids[5], 1, vids[0]}},
    };
    for (const auto& [name, order] : orders)
        expectSame(order, name);

    // A write moves the item's values out of the loaded image into value
    // nodes, which answer the same orders; a delete shortens their list
    // under the place last found.
    setNumber<uint16_t>(source, 8000, 0x1234);
    // The same write is made on both items, so the source stays the reference.
    setNumber<uint16_t>(item, 8000, 0x1234);
    for (const auto& [name, order] : orders)
        expectSame(order, name);
    // Leaves the remembered place at index 5. The delete of vids[4] shortens the list to five
    // values with last index 4, so a place kept unchecked would point past the end.
    expectSame({vids[5]}, "the last");
    ASSERT_EQ(OP5_deleteValue(source, vids[4]), OP5_OK);
    ASSERT_EQ(OP5_deleteValue(item, vids[4]), OP5_OK);
    // The order still holds the deleted VID, which must now be missing in both items.
    expectSame(vids, "after a delete");
    expectSame(backward, "after a delete, backward");
    setNumber<uint16_t>(source, 1029, 5);
    setNumber<uint16_t>(item, 1029, 5);
    // Mixes the new VID with old ones, so the lookup has to go back and forth between a value
    // added after the load and values that came with it.
    expectSame({1029, vids[0], 1029, vids[5], 1029}, "after a new value");
}

TEST(Op5CodecTest, EqualContentGivesEqualBytes)
{
    Session a;
    Session b;
    buildSample(a.root());
    buildSample(b.root());
    EXPECT_EQ(image(a.handle()), image(b.handle()));
    // A change and its reversal give the original bytes again.
    OP5_ITEM item = OP5_getItem(b.root(), 23, 0);
    setNumber<uint32_t>(item, 10000, 1);
    EXPECT_NE(image(a.handle()), image(b.handle()));
    setNumber<uint32_t>(item, 10000, 0xDEADBEEF);
    EXPECT_EQ(image(a.handle()), image(b.handle()));
}

TEST(Op5CodecTest, FilesOpenByPathReadOnlyPathAndHandle)
{
    TempDir dir;
    Session a;
    buildSample(a.root());
    const std::u16string path = widen((dir / "sample.zvs").string());
    const OP5_PARAMS save = pathParams(path);
    ASSERT_EQ(OP5_save(a.handle(), &save), OP5_OK) << a.error();
    const std::vector<uint8_t> file = readFile(dir / "sample.zvs");
    EXPECT_EQ(file, image(a.handle())); // the memory image is the file

    // Read-only is a flag added to the path kind. It must change nothing in the tree, in what
    // stays on disk or in what a later save to another path writes.
    for (uint32_t kind : {OP5_KIND_PATH, OP5_KIND_PATH | OP5_KIND_READ_ONLY}) {
        Session b;
        const OP5_PARAMS open = pathParams(path, kind);
        ASSERT_EQ(OP5_open(b.handle(), &open), OP5_OK) << b.error();
        EXPECT_EQ(dump(b.handle()), dump(a.handle()));
        EXPECT_TRUE(OP5_isStreamed(b.handle())); // the 70000-byte block stays on disk
        // Save, open, save is byte-identical.
        const std::u16string again = widen((dir / "again.zvs").string());
        const OP5_PARAMS saveAgain = pathParams(again);
        // The 70000-byte value is still on disk in sample.zvs at this point, so the save has to
        // copy it from the one file into the other.
        ASSERT_EQ(OP5_save(b.handle(), &saveAgain), OP5_OK) << b.error();
        EXPECT_EQ(readFile(dir / "again.zvs"), file);
    }

    const int fd = ::open((dir / "sample.zvs").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // Moved away from the start on purpose: the open must read from the beginning of the file
    // whatever the position is, and leave the position alone.
    ASSERT_EQ(::lseek(fd, 16, SEEK_SET), 16);
    {
        // The session ends with this block, before the descriptor is used again. If the session
        // had closed it, the lseek below would fail.
        Session c;
        const OP5_PARAMS byHandle{OP5_KIND_HANDLE | OP5_KIND_READ_ONLY, 0, 0, static_cast<uint64_t>(fd)};
        ASSERT_EQ(OP5_open(c.handle(), &byHandle), OP5_OK) << c.error();
        EXPECT_EQ(dump(c.handle()), dump(a.handle()));
    }
    // The caller's handle is neither consumed nor moved.
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 16);
    ::close(fd);
}

TEST(Op5CodecTest, FormatMatchesTheStoredFixture)
{
    const std::vector<uint8_t> current = sampleImage();
    const std::string fixture = std::string(VANTIC_TEST_DATA_DIR) + "/sample-format1-1.op5";
    // With this variable set, the stored file is replaced by the current output before it is read,
    // so the comparison below passes by itself. It belongs to a deliberate change of the format.
    if (std::getenv("OP5_WRITE_FIXTURE"))
        writeFile(fixture, current);
    const std::vector<uint8_t> stored = readFile(fixture);
    ASSERT_FALSE(stored.empty()) << fixture;
    // A change here breaks every file already saved.
    EXPECT_EQ(current, stored);
    // Equal bytes show that saving is unchanged; this shows that the stored file can be read as
    // well.
    Session s;
    ASSERT_EQ(openImage(s.handle(), stored), OP5_OK) << s.error();
}

// Files of format 1.0 (large values without block checksums) open, read in
// ranges, and are saved in the current format.
TEST(Op5CodecTest, Format10FilesStillOpenAndAreSavedInTheCurrentFormat)
{
    const std::vector<uint8_t> old = readFile(std::string(VANTIC_TEST_DATA_DIR) + "/sample-format1.op5");
    ASSERT_FALSE(old.empty());
    // Byte 20 is the low byte of the minor format, so this makes sure that the stored file really
    // is an old one.
    ASSERT_EQ(old[20], 0); // minor format 0
    Session sample;
    buildSample(sample.root());
    {
        Session s;
        ASSERT_EQ(openImage(s.handle(), old), OP5_OK) << s.error();
        EXPECT_EQ(dump(s.handle()), dump(sample.handle()));
        // Saved again, the old file gives exactly the image of a newly built sample, now with
        // block checksums.
        EXPECT_EQ(image(s.handle()), image(sample.handle()));
    }
    TempDir dir;
    writeFile(dir / "old.op5", old);
    const std::u16string path = widen((dir / "old.op5").string());
    const OP5_PARAMS open = pathParams(path);
    Session s;
    ASSERT_EQ(OP5_open(s.handle(), &open), OP5_OK) << s.error();
    EXPECT_TRUE(OP5_isStreamed(s.handle()));
    OP5_ITEM bitmaps = OP5_getItem(OP5_getItem(s.root(), 23, 0), 136, 0);
    OP5_VALUE big = OP5_valueHandle(OP5_getItem(bitmaps, 137, 4), OP5_VID_DATA);
    const std::vector<uint8_t> expected = pattern(70000, 5);
    std::vector<uint8_t> part(100);
    // Bytes 66000 to 66099 lie behind the first 65536 bytes of the value, so the read does not
    // start at the front of the data.
    ASSERT_EQ(OP5_readValue(s.handle(), big, 66000, part.data(), 100), OP5_OK);
    EXPECT_TRUE(std::equal(part.begin(), part.end(), expected.begin() + 66000));
    EXPECT_EQ(image(s.handle()), image(sample.handle()));

    // Without block checksums a ranged read checks the whole value first.
    std::vector<uint8_t> damaged = old;
    // The changed byte is at most 4106 bytes into the payload region, and so into the value. The
    // range read below starts at 66000 and holds no damage itself; it is refused because the one
    // checksum of the value covers all of it.
    damaged[96 + 4096 + 10] ^= 0x20; // in the 70000-byte value
    writeFile(dir / "damaged.op5", damaged);
    const std::u16string damagedPath = widen((dir / "damaged.op5").string());
    const OP5_PARAMS openDamaged = pathParams(damagedPath);
    Session d;
    ASSERT_EQ(OP5_open(d.handle(), &openDamaged), OP5_OK) << d.error();
    bitmaps = OP5_getItem(OP5_getItem(d.root(), 23, 0), 136, 0);
    big = OP5_valueHandle(OP5_getItem(bitmaps, 137, 4), OP5_VID_DATA);
    EXPECT_EQ(OP5_readValue(d.handle(), big, 66000, part.data(), 100), OP5_E_CORRUPT);
}

TEST(Op5CodecTest, DamagedFilesGiveAnErrorWithText)
{
    const std::vector<uint8_t> good = sampleImage();
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        uint32_t status;
    };
    std::vector<Case> cases;
    // Every case starts from a new copy of the good image, so it holds just the damage made by its
    // own change.
    auto damaged = [&](const char* name, uint32_t status, auto&& change) {
        std::vector<uint8_t> bytes = good;
        change(bytes);
        cases.push_back({name, std::move(bytes), status});
    };
    cases.push_back({"empty", {}, OP5_E_NOT_STORE});
    // Three bytes are too few to recognise the format, while the four bytes "OPAL" among the
    // truncated lengths below are enough to count as a damaged store.
    cases.push_back({"three bytes", {'O', 'P', 'A'}, OP5_E_NOT_STORE});
    cases.push_back({"text file", bytesOf("hello, this is not a store file at all, but long enough to be one......"
                                          "......................................................"),
                     OP5_E_NOT_STORE});
    // The lengths sit around the borders: inside the name, just after it, inside the header, one
    // byte short of it, the header alone, inside the data, and one byte short of the whole.
    for (size_t length : {size_t(4), size_t(7), size_t(50), size_t(95), size_t(96), size_t(200), good.size() / 2,
                          good.size() - 1})
        damaged("truncated", OP5_E_CORRUPT, [&](auto& b) { b.resize(length); });
    damaged("wrong magic", OP5_E_NOT_STORE, [](auto& b) { b[0] = 'X'; });
    // Index 9 is the 5 in "OPALITE v5.0". The header checksum no longer fits either, yet the
    // answer is "newer", so the version text is judged before the checksum.
    damaged("newer version text", OP5_E_NEWER, [](auto& b) { b[9] = '7'; });
    damaged("OPALITE and garbage", OP5_E_CORRUPT, [](auto& b) {
        for (size_t i = 7; i < b.size(); ++i)
            b[i] = static_cast<uint8_t>(i * 7);
    });
    // Byte 33 belongs to the payload size at 32 to 39, and the header checksum is left as it was.
    damaged("header byte", OP5_E_CORRUPT, [](auto& b) { b[33] ^= 1; });
    damaged("header checksum", OP5_E_CORRUPT, [](auto& b) { b[90] ^= 1; });
    damaged("structure byte", OP5_E_CORRUPT, [](auto& b) { b[b.size() - 10] ^= 0x40; });
    damaged("payload byte", OP5_E_CORRUPT, [](auto& b) { b[200] ^= 0x01; });
    // The sizes in the header must account for every byte of the image, so even one more is
    // refused.
    damaged("trailing bytes", OP5_E_CORRUPT, [](auto& b) { b.push_back(0); });
    damaged("newer major", OP5_E_NEWER, [](auto& b) {
        b[16] = 2;
        // With the checksum made valid again, the major version is the one thing wrong, and the
        // answer has to come from it.
        const uint64_t hash = XXH64(b.data(), 88, 0);
        std::memcpy(b.data() + 88, &hash, 8);
    });
    damaged("unknown flag", OP5_E_CORRUPT, [](auto& b) {
        b[24] = 2;
        const uint64_t hash = XXH64(b.data(), 88, 0);
        std::memcpy(b.data() + 88, &hash, 8);
    });
    // Header fields this version cannot keep, under valid checksums: a newer
    // minor version says so, the current one is damaged.
    auto header = [&](const char* name, uint32_t status, size_t at, uint8_t byte, uint8_t minor) {
        // Sets one byte and the minor version, then makes the header checksum fit. Each case thus
        // shows how that one field is judged: 9 as minor version gives OP5_E_NEWER where 0 or 1
        // gives OP5_E_CORRUPT.
        damaged(name, status, [=](auto& b) {
            b[at] = byte;
            b[20] = minor;
            const uint64_t hash = XXH64(b.data(), 88, 0);
            std::memcpy(b.data() + 88, &hash, 8);
        });
    };
    header("newer minor, unknown flag", OP5_E_NEWER, 24, 4, 9);
    header("newer minor, reserved field", OP5_E_NEWER, 80, 1, 9);
    header("newer minor, unknown file type", OP5_E_NEWER, 28, 7, 9);
    // Bytes 72 to 87 are reserved and 56 to 71 hold the key digest, so offsets 72, 87, 56 and 71
    // test both ends of each field.
    header("reserved field", OP5_E_CORRUPT, 72, 1, 1);
    header("last reserved byte", OP5_E_CORRUPT, 87, 0x80, 1);
    header("key digest in a plain file", OP5_E_CORRUPT, 60, 0x5A, 1);
    header("key digest in a plain 1.0 file", OP5_E_CORRUPT, 56, 1, 0);
    header("newer minor, key digest in a plain file", OP5_E_NEWER, 71, 1, 9);

    for (const Case& c : cases) {
        Session s;
        EXPECT_EQ(openImage(s.handle(), c.bytes), c.status) << c.name;
        EXPECT_NE(s.error(), "") << c.name;
        // A failed open leaves an empty root.
        EXPECT_EQ(OP5_getTypeList(s.root(), nullptr, 0), 0u) << c.name;
        EXPECT_EQ(OP5_getValueList(s.root(), nullptr, 0), 0u) << c.name;
        EXPECT_FALSE(OP5_isStreamed(s.handle())) << c.name;
    }
}

// A newer minor version is refused even when it looks like this one: a minor
// step may change what a field means, and saving it back would downgrade it.
TEST(Op5CodecTest, ANewerMinorVersionIsRefusedFromMemoryAndFromAFile)
{
    TempDir dir;
    // 2 comes right after the current minor version 1, and 0xFFFFFFFF is the largest that the
    // field can hold.
    for (uint32_t minor : {2u, 9u, 0xFFFFFFFFu}) {
        std::vector<uint8_t> bytes = sampleImage();
        std::memcpy(bytes.data() + 20, &minor, 4);
        // Byte 20 is under the header checksum, so without this the images would count as damaged
        // and not as newer.
        const uint64_t hash = XXH64(bytes.data(), 88, 0);
        std::memcpy(bytes.data() + 88, &hash, 8);
        Session fromMemory;
        EXPECT_EQ(openImage(fromMemory.handle(), bytes), OP5_E_NEWER) << minor;
        EXPECT_NE(fromMemory.error().find("newer version"), std::string::npos) << fromMemory.error();
        EXPECT_EQ(OP5_getTypeList(fromMemory.root(), nullptr, 0), 0u) << minor;
        writeFile(dir / "newer.op5", bytes);
        const std::u16string path = widen((dir / "newer.op5").string());
        const OP5_PARAMS open = pathParams(path);
        Session fromFile;
        EXPECT_EQ(OP5_open(fromFile.handle(), &open), OP5_E_NEWER) << minor;
    }
}

// One large value (two blocks) in format 1.1, its checksums as a save makes
// them; blockHashes may be given instead.
Crafted largeValueDocument(const std::vector<uint8_t>& payload, std::vector<uint64_t> blockHashes = {},
                           uint8_t storage = 2)
{
    // Builds a root with one value and no groups. Hashes given by the caller are written as they
    // are, and a storage other than 2 gets none computed, so one helper serves both good and
    // faulty images.
    Crafted c;
    c.payload = payload;
    // One checksum for each started block of 65536 bytes: 70000 bytes give two, over 65536 and
    // over the remaining 4464.
    if (blockHashes.empty() && storage == 2)
        for (size_t at = 0; at < payload.size(); at += 65536)
            blockHashes.push_back(XXH3_64bits(payload.data() + at, std::min<size_t>(65536, payload.size() - at)));
    // In order: the count of values, then the VID, the storage and the size of the one value.
    c.put<uint32_t>(1).put<uint16_t>(OP5_VID_DATA).put<uint8_t>(storage).put<uint32_t>(static_cast<uint32_t>(payload.size()));
    // The digest of the whole value is XXH64, unlike the XXH3 of its blocks, and comes before
    // them.
    c.put<uint64_t>(XXH64(payload.data(), payload.size(), 0));
    for (uint64_t hash : blockHashes)
        c.put<uint64_t>(hash);
    // The root's count of groups; the parser needs it even when there are none.
    c.put<uint32_t>(0);
    return c;
}

// A block checksum that does not match its block, under a whole-value digest
// and a structure checksum that do: the same bytes are damaged whether opened
// from memory (at once) or from a file (on reading that block), and neither
// way saves them under a fresh checksum.
TEST(Op5CodecTest, ADamagedBlockChecksumIsDamagedFromMemoryAndFromAFile)
{
    const std::vector<uint8_t> payload = pattern(70000, 3);
    const std::vector<uint8_t> good = largeValueDocument(payload).document(1, 0, 0, 1);
    {
        Session s;
        ASSERT_EQ(openImage(s.handle(), good), OP5_OK) << s.error();
        EXPECT_EQ(image(s.handle()), good); // the crafted image is what a save makes
    }
    // Block 0 gets its right checksum and block 1 one with a flipped bit. The payload itself stays
    // intact, so the digest of the whole value still fits.
    std::vector<uint64_t> blocks{XXH3_64bits(payload.data(), 65536),
                                 XXH3_64bits(payload.data() + 65536, payload.size() - 65536) ^ 1};
    const std::vector<uint8_t> damaged = largeValueDocument(payload, blocks).document(1, 0, 0, 1);

    Session fromMemory;
    EXPECT_EQ(openImage(fromMemory.handle(), damaged), OP5_E_CORRUPT);
    // Blocks are counted from 0, so the second one is reported as block 1.
    EXPECT_NE(fromMemory.error().find("value 1063 (block 1)"), std::string::npos) << fromMemory.error();
    EXPECT_EQ(OP5_getValueList(fromMemory.root(), nullptr, 0), 0u);

    TempDir dir;
    writeFile(dir / "damaged.op5", damaged);
    const std::u16string path = widen((dir / "damaged.op5").string());
    const OP5_PARAMS open = pathParams(path);
    Session fromFile;
    // The open succeeds, since a value of this size is left on disk and its blocks are not checked
    // yet.
    ASSERT_EQ(OP5_open(fromFile.handle(), &open), OP5_OK) << fromFile.error();
    const OP5_VALUE value = OP5_valueHandle(fromFile.root(), OP5_VID_DATA);
    std::vector<uint8_t> part(100);
    EXPECT_EQ(OP5_readValue(fromFile.handle(), value, 100, part.data(), 100), OP5_OK); // block 0 is sound
    EXPECT_EQ(OP5_readValue(fromFile.handle(), value, 66000, part.data(), 100), OP5_E_CORRUPT);
    std::vector<uint8_t> whole(payload.size());
    // A read of the whole value passes through block 1 and fails, though the range in block 0
    // above succeeded.
    EXPECT_EQ(OP5_getValue(fromFile.root(), OP5_VID_DATA, whole.data(), static_cast<uint32_t>(whole.size())), 0u);
    EXPECT_EQ(OP5_lastError(fromFile.handle()), static_cast<int32_t>(OP5_E_CORRUPT));
    EXPECT_NE(fromFile.error().find("(block 1)"), std::string::npos) << fromFile.error();
    const std::u16string copy = widen((dir / "copy.op5").string());
    const OP5_PARAMS saveCopy = pathParams(copy);
    EXPECT_EQ(OP5_save(fromFile.handle(), &saveCopy), OP5_E_CORRUPT);
    EXPECT_NE(fromFile.error().find("(block 1)"), std::string::npos) << fromFile.error();
    EXPECT_FALSE(std::filesystem::exists(dir / "copy.op5"));
    // The buffer is as large as the good image, so a lack of room cannot be the cause of the
    // failure.
    std::vector<uint8_t> out(good.size());
    OP5_PARAMS toMemory{OP5_KIND_MEMORY, 0, out.size(), reinterpret_cast<uintptr_t>(out.data())};
    EXPECT_EQ(OP5_save(fromFile.handle(), &toMemory), OP5_E_CORRUPT);
    // The failed reads and saves must leave the file they came from unchanged.
    EXPECT_EQ(readFile(dir / "damaged.op5"), damaged);
}

// Payload values of the root, each its own VID from 2100 on: small ones
// (read while the file opens, several to a read) with a large one (left on
// disk) after every seventh, so runs of them end at the large ones and at a
// quarter MiB. damage: indexes of values whose stored checksum is wrong;
// twiceAfter: the index after which a value's VID comes again.
struct PayloadRuns {
    std::vector<std::vector<uint8_t>> values;
    Crafted crafted;

    // Writes the count, then the values in index order, then a group count of 0. SIZE_MAX as
    // twiceAfter matches no index, so by default no VID comes twice.
    explicit PayloadRuns(std::vector<size_t> damage = {}, size_t twiceAfter = SIZE_MAX)
    {
        // Small sizes lie between 4096 and 65095, below the 65536 from which a value is large;
        // index 1, for example, gives 4096 + 7919 = 12015. Indexes 6, 13, 20 and so on get 70000
        // bytes.
        for (size_t i = 0; i < 60; ++i)
            values.push_back(pattern(i % 7 == 6 ? 70000 : 4096 + (i * 7919) % 61000, static_cast<uint8_t>(i)));
        // The repeated value counts as well. Without the extra 1 the parser would stop one value
        // early and meet other faults than the wanted one.
        const uint32_t count = static_cast<uint32_t>(values.size()) + (twiceAfter < values.size() ? 1 : 0);
        crafted.put<uint32_t>(count);
        for (size_t i = 0; i < values.size(); ++i) {
            putValue(i, std::find(damage.begin(), damage.end(), i) != damage.end());
            // Repeats VID 2100 as an inline value of one byte. It takes nothing from the payload
            // region, so the values after it keep their places there.
            if (i == twiceAfter)
                crafted.put<uint16_t>(vid(0)).put<uint8_t>(0).put<uint32_t>(1).put<uint8_t>(7);
        }
        crafted.put<uint32_t>(0);
    }
    static uint16_t vid(size_t index) { return static_cast<uint16_t>(2100 + index); }
    std::vector<uint8_t> document() const { return crafted.document(1, 0, 0, 1); }

private:
    void putValue(size_t i, bool damaged)
    {
        const std::vector<uint8_t>& value = values[i];
        const bool large = value.size() >= 65536;
        crafted.payload.insert(crafted.payload.end(), value.begin(), value.end());
        crafted.put<uint16_t>(vid(i)).put<uint8_t>(large ? 2 : 1).put<uint32_t>(static_cast<uint32_t>(value.size()));
        // Damage is a wrong checksum over right bytes, which leaves sizes and positions as they
        // are in the good document.
        crafted.put<uint64_t>(XXH64(value.data(), value.size(), 0) ^ (damaged ? 1 : 0));
        // The condition includes large, so a small value gets no block checksums, as its storage 1
        // requires.
        for (size_t at = 0; large && at < value.size(); at += 65536)
            crafted.put<uint64_t>(XXH3_64bits(value.data() + at, std::min<size_t>(65536, value.size() - at)));
    }
};

// Small payloads are read many at once: each keeps exactly its own bytes,
// stays right after the file changes, and the first damaged one in file
// order is the fault reported, also where the structure is faulty later.
TEST(Op5CodecTest, PayloadsReadTogetherKeepTheirBytesAndTheFirstFault)
{
    TempDir dir;
    const std::filesystem::path file = dir / "runs.op5";
    const std::u16string path = widen(file.string());
    const OP5_PARAMS open = pathParams(path);
    const PayloadRuns good;
    writeFile(file, good.document());
    {
        Session s;
        ASSERT_EQ(OP5_open(s.handle(), &open), OP5_OK) << s.error();
        for (size_t i = 0; i < good.values.size(); ++i)
            EXPECT_EQ(bytes(s.root(), PayloadRuns::vid(i)), good.values[i]) << i;
        // Fills the file with zeros at the same length while the session is open. Small values
        // were read during the open and must not change; the large ones still come from the file
        // and are left out of the second pass.
        writeFile(file, std::vector<uint8_t>(good.document().size(), 0));
        for (size_t i = 0; i < good.values.size(); ++i) {
            if (good.values[i].size() < 65536) {
                EXPECT_EQ(bytes(s.root(), PayloadRuns::vid(i)), good.values[i]) << i;
            }
        }
    }
    struct Case {
        const char* name;
        PayloadRuns runs;
        size_t reported;
    };
    // Indexes 34 and 41 are large, so 35 to 40 are read together: 220351 bytes, below a quarter
    // MiB. In the case with 36, 39 and the repeat after 40, the parser can therefore meet the
    // repeated VID before the run has been checked, and 36 must still be the fault reported.
    const Case cases[] = {
        {"first of a run", PayloadRuns({0}), 0},
        {"inside a run, another damaged after it", PayloadRuns({9, 11}), 9},
        {"last before a large value", PayloadRuns({12}), 12},
        {"then a value twice in one item", PayloadRuns({37}, 40), 37},
        {"in the run read last before the twice value", PayloadRuns({36, 39}, 40), 36},
        {"in an earlier run than the twice value", PayloadRuns({19, 50}, 40), 19},
        {"the last, then bytes after the last item", PayloadRuns({59}), 59},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = c.runs.document();
        // This case is chosen by its name, so renaming it would drop the extra byte. The byte goes
        // into a copy of the structure, and document() then computes fitting checksums for it.
        if (std::string(c.name).find("bytes after") != std::string::npos) {
            Crafted longer = c.runs.crafted;
            longer.put<uint8_t>(0);
            bytes = longer.document(1, 0, 0, 1);
        }
        writeFile(file, bytes);
        Session fromFile;
        EXPECT_EQ(OP5_open(fromFile.handle(), &open), OP5_E_CORRUPT) << c.name;
        // From a file the whole message is compared, path included. An image in memory has no
        // path, so further down just the part about the value is looked for.
        const std::string expected = "The file is damaged: checksum mismatch in value " +
                                     std::to_string(PayloadRuns::vid(c.reported)) + " ('" + file.string() + "')";
        EXPECT_EQ(fromFile.error(), expected) << c.name;
        Session fromMemory;
        EXPECT_EQ(openImage(fromMemory.handle(), bytes), OP5_E_CORRUPT) << c.name;
        EXPECT_NE(fromMemory.error().find("checksum mismatch in value " + std::to_string(PayloadRuns::vid(c.reported))),
                  std::string::npos)
            << c.name << ": " << fromMemory.error();
    }
    // Without a damaged payload the later faults are the ones reported.
    writeFile(file, PayloadRuns({}, 40).document());
    // No payload is damaged here, so the repeat of VID 2100 after index 40 is the first fault
    // there is.
    Session twice;
    EXPECT_EQ(OP5_open(twice.handle(), &open), OP5_E_CORRUPT);
    EXPECT_NE(twice.error().find("value 2100 twice in one item"), std::string::npos) << twice.error();
}

// From format 1.1 on, block checksums come exactly with the values that stay
// on disk; either other way the file could not save to its own bytes.
TEST(Op5CodecTest, AFormat11ValueWithTheWrongStorageIsDamaged)
{
    const struct {
        const char* name;
        size_t size;
        uint8_t storage;
    } cases[] = {
        {"large value without block checksums", 70000, 1},
        {"small value with block checksums", 5000, 2},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> payload = pattern(c.size, 1);
        // Empty for storage 1, for which largeValueDocument computes none. For storage 2 the 5000
        // bytes get one correct checksum, so the storage is the one fault in either case.
        std::vector<uint64_t> blocks;
        if (c.storage == 2)
            blocks.push_back(XXH3_64bits(payload.data(), payload.size()));
        Session s;
        EXPECT_EQ(openImage(s.handle(), largeValueDocument(payload, blocks, c.storage).document(1, 0, 0, 1)),
                  OP5_E_CORRUPT)
            << c.name;
        EXPECT_NE(s.error().find("wrong storage"), std::string::npos) << c.name << ": " << s.error();
    }
}

// Whatever a user can pick that is not a regular file fails at once.
TEST(Op5CodecTest, OnlyRegularFilesOpen)
{
    TempDir dir;
    const std::string fifo = (dir / "pipe.op5").string();
    // Opening a FIFO for reading waits for a writer unless told not to, and no writer comes here.
    // An open that waited would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string socketPath = (dir / "socket.op5").string();
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a short fixed array, so a long path of the temporary folder might not fit. The
    // copy below takes one byte more, for the terminating zero.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // The socket is listening, so it is a live one and not just a name left in the folder.
    ASSERT_EQ(::listen(listener, 1), 0);
    for (const std::string& path : {fifo, socketPath, dir.path().string(), std::string("/dev/null")}) {
        Session s;
        const std::u16string wide = widen(path);
        const OP5_PARAMS open = pathParams(wide);
        // An empty image gives OP5_E_NOT_STORE, so OP5_E_FILE for /dev/null shows that it was
        // refused for its kind and not read as an empty file.
        EXPECT_EQ(OP5_open(s.handle(), &open), OP5_E_FILE) << path;
        EXPECT_NE(s.error().find(path), std::string::npos) << s.error();
    }
    ::close(listener);
}

TEST(Op5CodecTest, HostileStructuresAreRefused)
{
    struct Case {
        const char* name;
        Crafted crafted;
    };
    std::vector<Case> cases;
    auto add = [&](const char* name, const Crafted& crafted) { cases.push_back({name, crafted}); };
    // An item is a count of values, the values, a count of groups, and for each group its TID, its
    // count of items and the items. Here not even the first count is present.
    add("nothing", Crafted{});
    // The counts in this case and the next two have almost no bytes behind them. A parser that
    // reserved room by the count alone would ask for gigabytes before finding the end.
    add("huge value count", Crafted{}.put<uint32_t>(0xFFFFFFFF).put<uint32_t>(0));
    add("huge group count", Crafted{}.put<uint32_t>(0).put<uint32_t>(0x7FFFFFFF));
    add("huge item count", Crafted{}.put<uint32_t>(0).put<uint32_t>(1).put<uint16_t>(5).put<uint32_t>(0xFFFFFFF0));
    add("value past the end", Crafted{}.put<uint32_t>(1).put<uint16_t>(1002).put<uint8_t>(0).put<uint32_t>(4000));
    // All 5000 bytes are present, so the fault is their place: a value of this size belongs in the
    // payload region.
    add("inline too large", [] {
        Crafted c;
        c.put<uint32_t>(1).put<uint16_t>(1002).put<uint8_t>(0).put<uint32_t>(5000);
        c.raw(std::vector<uint8_t>(5000, 'a')).put<uint32_t>(0);
        return c;
    }());
    // The opposite case: ten bytes in the payload region under a correct checksum, though a value
    // this small has to be inline.
    add("payload too small", [] {
        Crafted c;
        c.payload.assign(10, 1);
        c.put<uint32_t>(1).put<uint16_t>(1063).put<uint8_t>(1).put<uint32_t>(10).put<uint64_t>(XXH64(c.payload.data(), 10, 0));
        c.put<uint32_t>(0);
        return c;
    }());
    add("payload past its region", [] {
        Crafted c;
        c.payload.assign(5000, 1);
        // Claims 6000 bytes from a region of 5000.
        c.put<uint32_t>(1).put<uint16_t>(1063).put<uint8_t>(1).put<uint32_t>(6000).put<uint64_t>(0).put<uint32_t>(0);
        return c;
    }());
    add("payload region unused", [] {
        Crafted c;
        c.payload.assign(10, 1);
        // No value refers to the ten payload bytes. They have to be refused, since a save of the
        // tree could not write them again.
        c.put<uint32_t>(0).put<uint32_t>(0);
        return c;
    }());
    add("payload checksum", [] {
        Crafted c;
        c.payload.assign(5000, 1);
        c.put<uint32_t>(1).put<uint16_t>(1063).put<uint8_t>(1).put<uint32_t>(5000).put<uint64_t>(12345).put<uint32_t>(0);
        return c;
    }());
    // The storages in use here are 0 for inline, 1 for payload and 2 for payload with block
    // checksums.
    add("unknown storage", Crafted{}.put<uint32_t>(1).put<uint16_t>(1002).put<uint8_t>(9).put<uint32_t>(0).put<uint32_t>(0));
    add("duplicate value", Crafted{}
                               .put<uint32_t>(2)
                               .put<uint16_t>(1002).put<uint8_t>(0).put<uint32_t>(0)
                               .put<uint16_t>(1002).put<uint8_t>(0).put<uint32_t>(0)
                               .put<uint32_t>(0));
    add("duplicate value among many", [] {
        Crafted c;
        c.put<uint32_t>(40);
        // The last of the 40 values repeats VID 3, which stands 36 places before it, so comparing
        // neighbours alone would not find it.
        for (uint16_t i = 0; i < 40; ++i)
            c.put<uint16_t>(i == 39 ? 3 : i).put<uint8_t>(0).put<uint32_t>(0);
        c.put<uint32_t>(0);
        return c;
    }());
    // The group holds one complete, empty item, which leaves the TID as the one fault.
    add("group TID 0", Crafted{}.put<uint32_t>(0).put<uint32_t>(1).put<uint16_t>(0).put<uint32_t>(1)
                           .put<uint32_t>(0).put<uint32_t>(0));
    // A group is written just when it has items, so a count of 0 cannot come from a save.
    add("empty group", Crafted{}.put<uint32_t>(0).put<uint32_t>(1).put<uint16_t>(5).put<uint32_t>(0));
    add("duplicate group", Crafted{}
                               .put<uint32_t>(0).put<uint32_t>(2)
                               .put<uint16_t>(5).put<uint32_t>(1).put<uint32_t>(0).put<uint32_t>(0)
                               .put<uint16_t>(5).put<uint32_t>(1).put<uint32_t>(0).put<uint32_t>(0));
    add("bytes after the root", Crafted{}.put<uint32_t>(0).put<uint32_t>(0).put<uint8_t>(0));
    add("nesting too deep", [] {
        Crafted c;
        c.put<uint32_t>(0);
        // Each level is one group with one item and no values, and the counts all fit. Only the
        // depth of 1100 is wrong; a parser that recurses without a limit could run out of stack on
        // longer chains.
        for (int level = 0; level < 1100; ++level)
            c.put<uint32_t>(1).put<uint16_t>(5).put<uint32_t>(1).put<uint32_t>(0);
        c.put<uint32_t>(0);
        return c;
    }());
    add("wide and deep claims", [] {
        // Every level claims as many children as the bytes could hold.
        Crafted c;
        // Each level takes 14 bytes, so the structure has 14004 bytes and still claims 1000 times
        // 1000 items. Near the top a claim of 1000 items of at least 8 bytes fits the bytes that
        // are left, so room reserved at every level would add up.
        c.put<uint32_t>(0);
        for (int level = 0; level < 1000; ++level)
            c.put<uint32_t>(1).put<uint16_t>(5).put<uint32_t>(1000).put<uint32_t>(0);
        return c;
    }());

    for (const Case& c : cases) {
        Session s;
        // The checksums made by document() are valid, so a refusal comes from the parser and not
        // from the layer before it.
        EXPECT_EQ(openImage(s.handle(), c.crafted.document()), OP5_E_CORRUPT) << c.name;
        EXPECT_NE(s.error(), "") << c.name;
        EXPECT_EQ(OP5_getTypeList(s.root(), nullptr, 0), 0u) << c.name;
    }

    // The smallest document: a root with nothing.
    Session s;
    // Two counts of 0 behind the same header open without error, which shows that the frame around
    // the refused cases is sound.
    EXPECT_EQ(openImage(s.handle(), Crafted{}.put<uint32_t>(0).put<uint32_t>(0).document()), OP5_OK);
}

TEST(Op5CodecTest, OpalRestoredAfterALengthPatchOpens)
{
    std::vector<uint8_t> bytes = sampleImage();
    const uint32_t length = static_cast<uint32_t>(bytes.size());
    // The first four bytes are replaced by the length of the image, so the name at the front is
    // gone and the bytes are not taken for a store at all.
    std::memcpy(bytes.data(), &length, 4);
    {
        Session s;
        EXPECT_EQ(openImage(s.handle(), bytes), OP5_E_NOT_STORE);
    }
    // The four letters are all that was overwritten. The header checksum covers them too, so the
    // image opens only because they come back exactly.
    std::memcpy(bytes.data(), "OPAL", 4);
    Session s;
    EXPECT_EQ(openImage(s.handle(), bytes), OP5_OK) << s.error();
}

TEST(Op5CodecTest, OpenWantsAFreshSession)
{
    const std::vector<uint8_t> good = sampleImage();
    Session s;
    // One item under the root is enough to make the session not fresh.
    append(s.root(), 5);
    EXPECT_EQ(openImage(s.handle(), good), OP5_E_NOT_ALLOWED);
    Session t;
    ASSERT_EQ(openImage(t.handle(), good), OP5_OK);
    // A successful open uses the session up, even for the same image again.
    EXPECT_EQ(openImage(t.handle(), good), OP5_E_NOT_ALLOWED);
    // After a failure the session may try again.
    Session u;
    std::vector<uint8_t> broken = good;
    // The third byte from the end belongs to the structure, so the open fails on a checksum after
    // the header was accepted.
    broken[broken.size() - 3] ^= 1;
    EXPECT_EQ(openImage(u.handle(), broken), OP5_E_CORRUPT);
    EXPECT_EQ(openImage(u.handle(), good), OP5_OK) << u.error();
    const OP5_PARAMS strange{99, 0, 0, 0};
    Session v;
    EXPECT_EQ(OP5_open(v.handle(), &strange), OP5_E_GENERAL);
    EXPECT_EQ(OP5_open(v.handle(), nullptr), OP5_E_GENERAL);
    const std::u16string missing = u"/nonexistent/folder/file.zvs";
    const OP5_PARAMS open = pathParams(missing);
    // The same session has failed twice before this; the status and the message must belong to the
    // latest call.
    EXPECT_EQ(OP5_open(v.handle(), &open), OP5_E_FILE);
    EXPECT_NE(v.error().find("/nonexistent/folder/file.zvs"), std::string::npos);
}

TEST(Op5CodecTest, MemorySaveNeedsRoom)
{
    Session s;
    buildSample(s.root());
    const OP5_PARAMS none{};
    const uint64_t size = OP5_saveSize(s.handle(), &none);
    // One byte less than needed has to be refused.
    std::vector<uint8_t> small(size - 1);
    OP5_PARAMS params{OP5_KIND_MEMORY, 0, small.size(), reinterpret_cast<uintptr_t>(small.data())};
    EXPECT_EQ(OP5_save(s.handle(), &params), OP5_E_BUFFER);
    // Filled with 0xAA and ten bytes too long, so that a write past the end of the image would
    // show at room[size].
    std::vector<uint8_t> room(size + 10, 0xAA);
    params = {OP5_KIND_MEMORY, 0, room.size(), reinterpret_cast<uintptr_t>(room.data())};
    EXPECT_EQ(OP5_save(s.handle(), &params), OP5_OK);
    EXPECT_EQ(room[size], 0xAA);
    // Cuts off the ten spare bytes, so the rest can be compared with the image as a whole.
    room.resize(size);
    EXPECT_EQ(room, image(s.handle()));
}

TEST(Op5CodecTest, ProtectedContainers)
{
    TempDir dir;
    const std::string key = "0123456789abcdef0123456789abcdef01234567";
    Session a;
    buildSample(a.root());
    const std::u16string path = widen((dir / "log.stf").string());
    OP5_PARAMS save = pathParams(path);
    // The params hold the address of the key as a number and do not own it, so the string has to
    // live until the call returns.
    save.accessKey = reinterpret_cast<uintptr_t>(key.c_str());
    save.accessFlags = OP5_ACCESS_PROTECTED;
    ASSERT_EQ(OP5_save(a.handle(), &save), OP5_OK) << a.error();

    Session withKey;
    OP5_PARAMS open = pathParams(path);
    open.accessKey = reinterpret_cast<uintptr_t>(key.c_str());
    ASSERT_EQ(OP5_open(withKey.handle(), &open), OP5_OK) << withKey.error();
    EXPECT_EQ(OP5_fileType(withKey.handle()), OP5_FILE_TYPE_PROTECTED);

    Session wrongKey;
    const std::string other = "not the key";
    // The params of the successful open are used again with just the key exchanged, so the key is
    // what makes this one fail.
    open.accessKey = reinterpret_cast<uintptr_t>(other.c_str());
    EXPECT_EQ(OP5_open(wrongKey.handle(), &open), OP5_E_KEY);

    // Sniffing without a key is allowed.
    Session sniff;
    const OP5_PARAMS plain = pathParams(path);
    ASSERT_EQ(OP5_open(sniff.handle(), &plain), OP5_OK);
    EXPECT_EQ(OP5_fileType(sniff.handle()), OP5_FILE_TYPE_PROTECTED);
    // Saved back, it stays protected under its key.
    const std::u16string copy = widen((dir / "copy.stf").string());
    // These params carry neither key nor access flags. What keeps the copy protected comes from
    // the opened session, and the equal bytes show that the key digest was written again
    // unchanged.
    const OP5_PARAMS saveCopy = pathParams(copy);
    ASSERT_EQ(OP5_save(sniff.handle(), &saveCopy), OP5_OK);
    EXPECT_EQ(readFile(dir / "copy.stf"), readFile(dir / "log.stf"));

    // A plain session saves plain.
    EXPECT_EQ(image(a.handle())[24], 0);
}

} // namespace
