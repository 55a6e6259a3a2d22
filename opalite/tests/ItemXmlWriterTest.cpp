/*
 * Builds small item trees in a session's store, writes them as XML and checks the text, the DOM
 * element or the tree read back from it. The fixture owns one Session whose root is the usual
 * starting item; text() gives a whole document for an item, written() the element for it alone.
 * Round trips read the text into a second Session and compare both trees by identifiers, bytes and
 * child groups. The last test feeds hand-written XML to the reader and reads repeatedly onto the
 * same root, so a later value must replace an earlier one.
 */
#include <opalite/ItemXmlWriter.h>
#include <opalite/Session.h>
#include <opalite/ValueAccessors.h>
#include <opalite/XmlValueReader.h>

#include <opalite5/Identifiers.h>

#include "zarn/markup/Dom.h"
#include "zarn/markup/DomText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace Opalite5;

namespace {

// The size is asked for first, so the vector has the stored length and comparing two results
// compares length as well as content.
std::vector<uint8_t> bytesOf(OP5_ITEM item, uint16_t vid)
{
    std::vector<uint8_t> bytes(OP5_getValueSize(item, vid));
    OP5_getValue(item, vid, bytes.data(), static_cast<uint32_t>(bytes.size()));
    return bytes;
}

// The callers name T because sizeof T is the size that gets stored: setNumber<uint8_t>(item, 1113,
// 7) writes one byte, while a deduced int would write four. A failed ASSERT leaves this helper but
// not the test that called it.
template <class T>
void setNumber(OP5_ITEM item, uint16_t vid, T value)
{
    ASSERT_EQ(OP5_setValue(item, vid, &value, sizeof value), 0u) << vid;
}

// Takes a block of any length, also one that does not fit the kind of the value, which the
// wrong-size test depends on.
void setBytes(OP5_ITEM item, uint16_t vid, std::vector<uint8_t> bytes)
{
    ASSERT_EQ(OP5_setValue(item, vid, bytes.data(), static_cast<uint32_t>(bytes.size())), 0u) << vid;
}

// Every value, then every child group, compared byte for byte.
void expectSameTree(OP5_ITEM expected, OP5_ITEM actual)
{
    // Attributes come before the data element, so a data size written as an
    // attribute is read before the data: the values may come back reordered.
    std::vector<uint16_t> vids = valueList(expected);
    std::vector<uint16_t> actualVids = valueList(actual);
    std::sort(vids.begin(), vids.end());
    std::sort(actualVids.begin(), actualVids.end());
    // Stops at this item when the identifiers differ, since the byte comparison below makes sense
    // just for values that both items have. The ASSERT ends this call alone; the recursion goes on
    // with the siblings.
    ASSERT_EQ(actualVids, vids);
    for (const uint16_t vid : valueList(expected))
        EXPECT_EQ(bytesOf(actual, vid), bytesOf(expected, vid)) << "VID " << vid;
    // Unlike the values, the groups are compared unsorted: the order of the child groups has to
    // survive as well.
    ASSERT_EQ(typeList(actual), typeList(expected));
    for (const uint16_t tid : typeList(expected)) {
        // The loop below runs to the expected count, so a surplus child in the actual tree would
        // go unnoticed without this check, and a missing one would be asked for by an index that
        // does not exist.
        ASSERT_EQ(OP5_getItemCount(actual, tid), OP5_getItemCount(expected, tid)) << "TID " << tid;
        for (uint32_t i = 0; i < OP5_getItemCount(expected, tid); ++i)
            expectSameTree(OP5_getItem(expected, tid, static_cast<int32_t>(i)),
                           OP5_getItem(actual, tid, static_cast<int32_t>(i)));
    }
}

class ItemXmlWriterTest : public ::testing::Test {
protected:
    std::u16string text(OP5_ITEM item)
    {
        zarn::String out;
        itemToXmlText(item, out);
        return out;
    }

    // The item written under a bare element.
    zarn::DomElement& written(OP5_ITEM item)
    {
        // Replaces the element of the call before, which destroys it: a reference or pointer into
        // an earlier result must not be used after the next call.
        element_ = std::make_unique<zarn::DomElement>(u"x");
        zarn::writeItemXml(item, *element_);
        return *element_;
    }

    // Has to stay declared before root_, whose initializer calls session_.root(); members are
    // initialized in the order of their declaration.
    Session session_;
    OP5_ITEM root_ = session_.root();
    std::unique_ptr<zarn::DomElement> element_;
};

// The identifier selects the form of the text, not the type that was written: the same eight bytes
// give a decimal fraction under 12000 and a whole number under 13512.
TEST_F(ItemXmlWriterTest, ValueTextOfEveryStoreType)
{
    OP5_ITEM item = appendItem(root_, TID_STATE);
    setNumber<uint8_t>(item, 1113, 7);                 // flag
    setNumber<uint8_t>(item, 6000, 200);               // 8-bit
    setNumber<uint16_t>(item, 8000, 0xBEEF);           // 16-bit
    setNumber<uint32_t>(item, 10000, 4000000000u);     // 32-bit
    setNumber<double>(item, 12000, 2.5);               // double
    setNumber<double>(item, 1500, -0.25);              // date and time
    // This is 2^64 - 1, the largest unsigned 64-bit number; treated as signed it would come out as
    // -1.
    setNumber<uint64_t>(item, 13500, 18446744073709551615ull); // integer among the doubles
    // The bits of 0.5 are 0x3FE0000000000000, which is 1022 * 2^52 = 4602678819172646912 when read
    // as an integer, the text expected below.
    setNumber<double>(item, 13512, 0.5);               // the double among the integers
    setNumber<uint64_t>(item, 13499, 0);               // double of all-zero bytes
    // The lowest byte comes first: 0x03 + 0x00 * 256 + 0x01 * 65536 = 65539.
    setBytes(item, VID_RECADDR, {0x03, 0x00, 0x01});   // record address, 3 bytes
    setBytes(item, VID_VERSION, {1, 2, 3, 0, 255});    // version, 5 bytes
    OP5_setUtf8(item, VID_NAME, "Caf\xC3\xA9");
    OP5_setUtf16(item, 4000, u"wide \u20AC");
    setBytes(item, 1200, {1});                         // kind 0

    const std::pair<uint16_t, std::u16string> cases[] = {
        {1113, u"1"},
        {6000, u"200"},
        {8000, u"48879"},
        {10000, u"4000000000"},
        {12000, u"2.5"},
        {1500, u"-0.25"},
        {13500, u"18446744073709551615"},
        // From 13500 on a 64-bit value is an integer, the double among them too.
        {13512, u"4602678819172646912"},
        {13499, u"0"},
        {VID_RECADDR, u"65539"},
        {VID_VERSION, u"1.2.3.0.255"},
        {VID_NAME, u"Caf\u00e9"},
        {4000, u"wide \u20AC"},
        {1200, u""},
        // Absent values.
        {6001, u"0"},
        {12001, u"0"},
        {VID_UNITS, u""},
    };
    for (const auto& [vid, expected] : cases)
        EXPECT_EQ(zarn::valueText(item, vid), expected) << vid;
}

TEST_F(ItemXmlWriterTest, ValueOfAnotherSizeReadsAsZero)
{
    OP5_ITEM item = appendItem(root_, TID_STATE);
    // One byte where two are expected gives 0 and not 5: a block of the wrong size is not widened
    // or cut to fit. The version with three bytes likewise gives five zeros rather than 1.2.3.0.0.
    setBytes(item, 8000, {5});
    setBytes(item, 12000, {1, 2, 3, 4});
    setBytes(item, VID_RECADDR, {1, 2, 3, 4});
    setBytes(item, VID_VERSION, {1, 2, 3});
    EXPECT_EQ(zarn::valueText(item, 8000), u"0");
    EXPECT_EQ(zarn::valueText(item, 12000), u"0");
    EXPECT_EQ(zarn::valueText(item, VID_RECADDR), u"0");
    EXPECT_EQ(zarn::valueText(item, VID_VERSION), u"0.0.0.0.0");
}

TEST_F(ItemXmlWriterTest, DoublesKeepEveryDigitThatSixWouldLose)
{
    // Six significant digits gave 1.23457e+06 for 1234567, pasted back as
    // 1234570; the six-digit form stays wherever it is exact.
    const std::pair<double, std::u16string> cases[] = {
        {1234567.0, u"1234567"},
        {0.1, u"0.1"},
        {100.0, u"100"},
        {1e-7, u"1e-07"},
        {1e21, u"1e+21"},
        {123456.0, u"123456"},
        {1.0 / 3.0, u"0.3333333333333333"},
        {-2.5e-300, u"-2.5e-300"},
        // Six digits round past the largest double.
        {std::numeric_limits<double>::max(), u"1.7976931348623157e+308"},
    };
    OP5_ITEM item = appendItem(root_, TID_STATE);
    for (const auto& [value, expected] : cases) {
        setNumber<double>(item, 12000, value);
        const zarn::String written = zarn::valueText(item, 12000);
        EXPECT_EQ(written, expected) << value;
        bool ok = false;
        // Reading the text back must give the identical double, not a close one. The ok flag is
        // checked apart, because the number alone does not tell whether the whole text was
        // accepted.
        EXPECT_EQ(written.toDouble(&ok), value) << value;
        EXPECT_TRUE(ok);
    }
}

TEST_F(ItemXmlWriterTest, EveryStoreTypeReadsBackExactly)
{
    OP5_ITEM display = appendItem(root_, TID_STATE);
    setNumber<uint8_t>(display, 1113, 1);
    setNumber<uint8_t>(display, 6000, 255);
    setNumber<uint16_t>(display, 8000, 0xFFFF);
    setNumber<uint32_t>(display, 10000, 0xDEADBEEF);
    setNumber<double>(display, 12000, 1234567.0);
    // The sum is 0.30000000000000004 and not 0.3, so it needs 17 significant digits to come back
    // unchanged.
    setNumber<double>(display, 12001, 0.1 + 0.2);
    setNumber<double>(display, 1500, 45000.123456789);
    setNumber<uint64_t>(display, 13500, 0x0123456789ABCDEFull);
    setNumber<uint64_t>(display, 13501, 18446744073709551615ull);
    setNumber<double>(display, 13512, 1e-300);
    setBytes(display, VID_RECADDR, {7, 8, 9});
    setBytes(display, VID_VERSION, {1, 2, 3, 4, 5});
    OP5_setUtf8(display, VID_NAME, "Display <\"&'> \xC3\xA9t\xC3\xA9");
    OP5_setUtf16(display, 4001, u"Long \u20AC text \U0001F600");
    // Texts whose blanks, tabs and line breaks an attribute must keep.
    OP5_setUtf8(display, 2005, "  two\tlines\r\nend  ");
    // The last three bytes spell the mark that closes a CDATA section. Since the buffer is written
    // as Base64, they cannot end the section early.
    const std::vector<uint8_t> data{0, 1, 2, 0xFE, 0xFF, ']', ']', '>'};
    ASSERT_EQ(insertData(display, static_cast<uint32_t>(data.size()), data.data()), 0u);
    OP5_ITEM reference = appendItem(display, TID_REFERENCE);
    setNumber<uint16_t>(reference, VID_RID, 66);
    // A second child of the same TID but without values, so that an empty element still has to
    // count as an item.
    appendItem(display, TID_REFERENCE);
    OP5_ITEM unknown = appendItem(display, 999);
    setNumber<uint8_t>(unknown, 6001, 3);
    appendItem(appendItem(unknown, TID_STATE), TID_STATE);

    const zarn::String xml = text(root_);
    // A separate store makes sure that whatever the comparison finds came out of the text.
    Session copy;
    readItemsFromText(copy.root(), xml);
    expectSameTree(root_, copy.root());
    // And the copy writes the same text.
    EXPECT_EQ(text(copy.root()), xml);
}

TEST_F(ItemXmlWriterTest, SpecialDoublesReadBack)
{
    OP5_ITEM item = appendItem(root_, TID_STATE);
    const double values[] = {-0.0, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max()};
    for (const double value : values) {
        setNumber<double>(item, 12000, value);
        Session copy;
        readItemsFromText(copy.root(), text(item));
        // Bytes are compared because -0.0 == 0.0 holds for numbers: a lost sign would pass a
        // comparison of the doubles.
        EXPECT_EQ(bytesOf(OP5_getItem(copy.root(), TID_STATE, 0), 12000), bytesOf(item, 12000)) << value;
    }
}

TEST_F(ItemXmlWriterTest, WholeTextForm)
{
    OP5_ITEM state = appendItem(root_, TID_STATE);
    setNumber<uint16_t>(state, VID_IDNUM, 3);
    appendItem(state, TID_REFERENCE);

    EXPECT_EQ(text(root_), u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                           u"<opalite>\n"
                           u"  <state idnum=\"3\">\n"
                           u"    <reference/>\n"
                           u"  </state>\n"
                           u"</opalite>\n");
    // Any other item is named by its TID; an item without values and
    // children is an empty element.
    EXPECT_EQ(text(OP5_getItem(state, TID_REFERENCE, 0)),
              u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<reference/>\n");
}

TEST_F(ItemXmlWriterTest, DataBufferAsBase64)
{
    // The lengths cover the endings of Base64: one byte left over gives two padding signs, two
    // give one, and four bytes make a full group, AQID, followed by a single leftover byte.
    const std::pair<std::vector<uint8_t>, std::u16string> cases[] = {
        {{0xFF}, u"/w=="},
        {{0xFF, 0x01}, u"/wE="},
        {{1, 2, 3, 255}, u"AQID/w=="},
    };
    for (const auto& [bytes, expected] : cases) {
        OP5_ITEM item = appendItem(root_, TID_STATE);
        ASSERT_EQ(insertData(item, static_cast<uint32_t>(bytes.size()), bytes.data()), 0u);
        const zarn::DomElement* data = written(item).findChildElement(u"v:data");
        ASSERT_NE(data, nullptr);
        EXPECT_TRUE(data->attributes().empty());
        ASSERT_EQ(data->childCount(), 1u);
        ASSERT_NE(data->firstChild()->asCDATA(), nullptr);
        EXPECT_EQ(data->firstChild()->asCDATA()->text(), expected);
    }
    // No bytes: an empty element.
    OP5_ITEM empty = appendItem(root_, TID_STATE);
    // Stores the value with a length of zero. It is present though empty, so its element is still
    // expected, just without the CDATA child.
    ASSERT_EQ(OP5_setValue(empty, VID_DATA, "", 0), 0u);
    const zarn::DomElement* data = written(empty).findChildElement(u"v:data");
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->hasChildren());
}

TEST_F(ItemXmlWriterTest, NamesFromTheIdentifierTable)
{
    OP5_ITEM item = appendItem(root_, 227); // doubled TID: the first name wins
    setNumber<uint16_t>(item, 1040, 2);     // doubled VID as well
    setNumber<uint8_t>(item, 6999, 1);      // no name in the table
    appendItem(item, 999);
    const zarn::DomElement& element = written(item);
    EXPECT_EQ(element.attribute(u"output_type"), u"2");
    EXPECT_EQ(element.attribute(u"_6999"), u"1");
    EXPECT_NE(element.findChildElement(u"_999"), nullptr);
    // The XML declaration with its line break takes 57 characters, so the root element starts at
    // offset 57; 13 characters cover the bracket, the name and the blank after it.
    EXPECT_EQ(text(item).substr(57, 13), u"<timeout_ssr ");
}

TEST_F(ItemXmlWriterTest, DetachedChildrenAreNotWritten)
{
    OP5_ITEM parent = appendItem(root_, TID_STATE);
    setNumber<uint16_t>(parent, VID_IDNUM, 4);
    setNumber<uint16_t>(appendItem(parent, TID_REFERENCE), VID_RID, 1);
    appendItem(parent, TID_STATE);
    // A detached item keeps its children in their groups, reading as detached.
    ASSERT_EQ(OP5_detachItem(parent), 0u);
    // Shows that the children are still reachable in the store. Without this, the check for no
    // child elements would also pass if detaching had simply emptied the groups.
    ASSERT_TRUE(OP5_isItemDetached(OP5_getItem(parent, TID_REFERENCE, 0)));
    const zarn::DomElement& element = written(parent);
    EXPECT_EQ(element.attribute(u"idnum"), u"4");
    EXPECT_FALSE(element.hasChildren());
}

TEST_F(ItemXmlWriterTest, DeepTreeIsWrittenWithoutRecursion)
{
    // As deep as the store lets items nest.
    OP5_ITEM item = root_;
    int levels = 0;
    // The loop ends when the store refuses another level and appendItem gives null; the limit of
    // 100000 just bounds it. After a refusal item is null and no longer usable.
    while (levels < 100000 && (item = appendItem(item, TID_STATE)))
        ++levels;
    // Guards the test itself: with a shallow tree even a recursive writer would pass.
    ASSERT_GT(levels, 1000);
    const zarn::DomElement* element = &written(root_);
    int depth = 0;
    while ((element = element->findChildElement(u"state")))
        ++depth;
    EXPECT_EQ(depth, levels);
}

TEST_F(ItemXmlWriterTest, ReaderRefusesWhatNoRecordAddressOrVersionHolds)
{
    // Five dotted numbers from 0 to 255 become five bytes. The texts in the next loop each break
    // that form, by too few or too many parts, a part above 255, an empty part or one padded to
    // 0001, and are stored as text under the same identifier.
    const std::pair<const char*, std::vector<uint8_t>> versions[] = {
        {"0.0.0.0.0", {0, 0, 0, 0, 0}},
        {"255.1.22.3.4", {255, 1, 22, 3, 4}},
    };
    for (const auto& [version, bytes] : versions) {
        readItemsFromText(root_, zarn::fromUtf8(std::string("<opalite version=\"") + version + "\"/>"));
        EXPECT_EQ(bytesOf(root_, VID_VERSION), bytes) << version;
    }
    // Older texts keep their text form.
    for (const char* older : {"1.2", "256.1.1.1.1", "1.2.3.4.5.6", "1..2.3.4", "0001.2.3.4.5"}) {
        readItemsFromText(root_, zarn::fromUtf8(std::string("<opalite version=\"") + older + "\"/>"));
        char16_t buffer[32] = {};
        OP5_getUtf16(root_, VID_VERSION, buffer, 32);
        EXPECT_EQ(std::u16string(buffer), zarn::fromUtf8(older)) << older;
    }
    // 16777215 is 0xFFFFFF, the largest number three bytes hold. One more needs a fourth byte and
    // raises the exception instead of being cut to zero.
    readItemsFromText(root_, u"<opalite recaddr=\"16777215\"/>");
    EXPECT_EQ(bytesOf(root_, VID_RECADDR), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF}));
    try {
        readItemsFromText(root_, u"<opalite recaddr=\"16777216\"/>");
        FAIL() << "no exception";
    } catch (const zarn::Exception& e) {
        EXPECT_STREQ(e.what(), "Type conversion error");
    }
    // The empty text of a kind without a text form stores nothing.
    readItemsFromText(root_, u"<opalite _1200=\"\"/>");
    // A null handle means that the value is absent, which is different from a value stored with no
    // bytes.
    EXPECT_EQ(OP5_valueHandle(root_, 1200), nullptr);
}

} // namespace
