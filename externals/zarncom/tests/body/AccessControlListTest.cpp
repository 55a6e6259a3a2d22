#include <gtest/gtest.h>

#include <cstring>

#include "../objects/RecordFixture.h"
#include "zarn/base/Exception.h"
#include "zarn/io/ArchiveException.h"
#include "zarncom/body/AccessControlList.h"
#include "zarncom/definition/Zin.h"

namespace zarncom {
namespace {

std::string message(const std::exception& e)
{
    if (const auto* z = dynamic_cast<const zarn::Exception*>(&e))
        return zarn::toUtf8(z->message());
    return e.what();
}

AccessControlEntry entryOfJsonLength(size_t length)
{
    AccessControlEntry entry{12, 3, true, ""};
    entry.lk.assign(length - AccessControlList::toJson(entry).size(), 'k');
    EXPECT_EQ(AccessControlList::toJson(entry).size(), length);
    return entry;
}

TEST(AccessControlListTest, TheEntryJsonInItsOrder)
{
    const AccessControlEntry entry{18446744073709551615ull, -7, true, "a \"key\""};
    EXPECT_EQ(AccessControlList::toJson(entry),
              R"({"ts":"18446744073709551615","cid":-7,"staff":true,"lk":"a \"key\""})");
    AccessControlEntry read;
    ASSERT_TRUE(AccessControlList::fromJson(AccessControlList::toJson(entry), read));
    EXPECT_EQ(read, entry);
}

TEST(AccessControlListTest, JsonThatIsNoEntry)
{
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {R"({"ts":"1","cid":2.0,"staff":false,"lk":""})", true},
        {R"({"ts":"1","cid":4294967295,"staff":false,"lk":""})", true},
        {R"({"ts":1,"cid":2,"staff":false,"lk":""})", false},
        {R"({"ts":"-1","cid":2,"staff":false,"lk":""})", false},
        {R"({"ts":"1x","cid":2,"staff":false,"lk":""})", false},
        {R"({"ts":"","cid":2,"staff":false,"lk":""})", false},
        {R"({"ts":"1","cid":"2","staff":false,"lk":""})", false},
        {R"({"ts":"1","cid":1e300,"staff":false,"lk":""})", false},
        {R"({"ts":"1","cid":2,"staff":0,"lk":""})", false},
        {R"({"ts":"1","cid":2,"staff":false})", false},
        {R"([1,2])", false},
        {R"({"ts":"1","cid":2,"staff":false,"lk":""} {})", false},
    };
    for (const auto& c : cases) {
        AccessControlEntry entry;
        EXPECT_EQ(AccessControlList::fromJson(c.text, entry), c.valid) << c.text;
    }
}

TEST(AccessControlListTest, EntriesArePaddedToWholeBlocks)
{
    const uint8_t iv[16] = {1, 2, 3};
    EXPECT_EQ(AccessControlList::encipher(entryOfJsonLength(48), iv).size(), 48u);
    EXPECT_EQ(AccessControlList::encipher(entryOfJsonLength(49), iv).size(), 64u);
    const AccessControlEntry entry = entryOfJsonLength(49);
    const std::string data = AccessControlList::encipher(entry, iv);
    EXPECT_EQ(data.find(R"("staff")"), std::string::npos) << "enciphered";
    EXPECT_EQ(AccessControlList::decipher("01020300000000000000000000000000", data), entry);
}

TEST(AccessControlListTest, AListRoundTripsWithFreshVectorsEachTime)
{
    test::RecordFixture f;
    AccessControlList list;
    list.entries = {{1, 2, false, "one"}, {3, -4, true, "two"}};
    const std::string first = f.written(kZinV331, [&](ZinArchive& a) { list.serialize(a); });
    const std::string second = f.written(kZinV331, [&](ZinArchive& a) { list.serialize(a); });
    EXPECT_NE(first, second);
    for (const std::string& bytes : {first, second}) {
        AccessControlList read;
        read.serialize(f.reading(kZinV331, bytes));
        EXPECT_EQ(read, list);
    }
    AccessControlList empty;
    EXPECT_EQ(f.written(kZinV334, [&](ZinArchive& a) { empty.serialize(a); }), std::string(4, '\0'));
}

TEST(AccessControlListTest, DamagedListsAreRefusedAndLeaveTheListAsItWas)
{
    test::RecordFixture f;
    AccessControlList list;
    list.entries = {{1, 2, false, "one"}};
    const std::string good = f.written(kZinV331, [&](ZinArchive& a) { list.serialize(a); });
    std::string flipped = good;
    flipped[4 + 4 + 32 + 4 + 3] ^= 0x40; // a byte of the first cipher block
    std::string badVector = good;
    badVector[4] = 31; // a 31-digit vector
    badVector.erase(8 + 31, 1);
    std::string plain = good.substr(0, 4 + 4 + 32);
    const std::string notJson = "not the entry";
    const uint32_t length = uint32_t(notJson.size());
    plain.append(reinterpret_cast<const char*>(&length), 4);
    plain += notJson;
    const struct {
        const char* what;
        std::string bytes;
        std::string error;
    } cases[] = {
        {"1048577 entries", std::string("\x01\x00\x10\x00", 4), "Corrupted access control list"},
        {"more entries than bytes", std::string("\x00\x00\x10\x00", 4), "Unexpected end of file or read failure"},
        {"a flipped cipher byte", flipped, "Corrupted access control list"},
        {"an unenciphered text that is no entry", plain, "Corrupted access control list"},
        {"a short vector", badVector, "Invalid packed uuid string"},
        {"cut short", good.substr(0, good.size() - 5), "Unexpected end of file or read failure"},
    };
    for (const auto& c : cases) {
        AccessControlList read;
        read.entries = {{9, 9, true, "kept"}};
        try {
            read.serialize(f.reading(kZinV331, c.bytes));
            ADD_FAILURE() << c.what << " was read";
        } catch (const std::exception& e) {
            // The refusal's own text; a read failure names the file after it.
            const std::string text = message(e);
            EXPECT_EQ(text.substr(0, text.find('\n')), c.error) << c.what;
            if (c.error.starts_with("Unexpected end")) {
                EXPECT_NE(text.find("read.zin\""), std::string::npos) << text;
            }
        }
        EXPECT_EQ(read.entries.size(), 1u) << c.what;
        EXPECT_EQ(read.entries[0].lk, "kept") << c.what;
    }
}

TEST(AccessControlListTest, ACopiedDefinitionKeepsItsLists)
{
    Zin zin;
    zin.accessList1.entries = {{1, 2, true, "a"}};
    zin.accessList2.entries = {{3, 4, false, "b"}};
    Zin copy(zin);
    EXPECT_EQ(copy.accessList1, zin.accessList1);
    EXPECT_EQ(copy.accessList2, zin.accessList2);
}

} // namespace
} // namespace zarncom

namespace zarncom {
namespace {

// A list enciphered by another tool under the list key with fixed vectors.
TEST(AccessControlListTest, AFileWrittenElsewhereReads)
{
    ZinArchive archive(zarn::String(zarn::fromUtf8(std::string(VANTIC_TEST_DATA_DIR) + "/access_list_v331.zin")),
                       ZinArchive::Read | ZinArchive::IdentityOnly);
    archive.readHeader();
    ASSERT_EQ(archive.version(), kZinV331);
    archive.serializeFiller(32);
    AccessControlList list;
    list.serialize(archive);
    const std::vector<AccessControlEntry> expected = {{1735430400, 42, false, "workshop"}, {7, -1, true, ""}};
    EXPECT_EQ(list.entries, expected);
    EXPECT_EQ(archive.remaining(), 0u);
}

} // namespace
} // namespace zarncom
