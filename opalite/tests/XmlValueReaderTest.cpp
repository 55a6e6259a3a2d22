/*
 * Feeds short XML texts to the item reader and checks the items, values and failure texts that
 * come out. A test reads into the root item of its own session and then asks the store what it
 * holds, so a conversion is judged by the stored size as well as the number. Texts usually go
 * through the fixture's read(), which converts them from UTF-8 first; two tests hand over a narrow
 * stream instead. Failures are compared by their whole message, except parse errors, where only
 * the start of the text is fixed.
 */
#include <opalite/Session.h>
#include <opalite/ValueAccessors.h>
#include <opalite/XmlValueReader.h>

#include <opalite5/Identifiers.h>

#include "zarn/io/ArchiveException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

using namespace Opalite5;

namespace {

// The size check makes T part of the expectation: valueOf<uint8_t> fails on a value stored in two
// bytes even if the number matches. EXPECT lets the test go on after that, and the VID is printed
// to tell which value it was.
template <class T>
T valueOf(OP5_ITEM item, uint16_t vid)
{
    T value{};
    EXPECT_EQ(OP5_getValueSize(item, vid), sizeof value) << vid;
    OP5_getValue(item, vid, &value, sizeof value);
    return value;
}

// The buffer starts as zeros and the result ends at the first zero, so a call that writes nothing
// gives an empty string. Expected texts must stay below 128 UTF-16 units.
std::u16string textOf(OP5_ITEM item, uint16_t vid)
{
    char16_t buffer[128] = {};
    OP5_getUtf16(item, vid, buffer, 128);
    return buffer;
}

// gtest makes a new fixture for each test, so items left by one test are not seen by the next.
// Several read() calls within one test do add to the same root.
class XmlValueReaderTest : public ::testing::Test {
protected:
    void read(const std::string& xml) { readItemsFromText(root_, zarn::fromUtf8(xml)); }

    // The message of the failure that reading the text ends with.
    std::string failure(const std::string& xml)
    {
        // An exception outside the zarn::Exception family is not caught here and fails the test by
        // itself.
        try {
            read(xml);
        } catch (const zarn::Exception& e) {
            return e.what();
        }
        return "<no failure>";
    }

    // The index counts among the parent's children of the same TID, so child(root_, TID_STATE, 1)
    // is the second state whatever other types stand between.
    OP5_ITEM child(OP5_ITEM parent, uint16_t tid, int index = 0) { return OP5_getItem(parent, tid, index); }

    // Must stay declared before root_, whose initialiser calls it; members are built in the order
    // of their declaration.
    Session session_;
    OP5_ITEM root_ = session_.root();
};

TEST_F(XmlValueReaderTest, AttributesOfEveryStoreTypeAreConverted)
{
    read(R"(<opalite _1113="yes" _6000="300" _8000="70000" _10000="4000000000" _1028="65539"
                    _12000="2.5" _13499="18446744073709551615" _13500="18446744073709551615"
                    _1500="-0.25" _13501="42" name="Caf&#233;" _4000="wide" version="1.2"/>)");

    EXPECT_EQ(valueOf<uint8_t>(root_, 1113), 1);
    // Integers too wide for the stored type lose their high bits without a failure: 300 is kept as
    // 44, and 70000 below as 4464.
    EXPECT_EQ(valueOf<uint8_t>(root_, 6000), 300 & 0xFF);
    EXPECT_EQ(valueOf<uint16_t>(root_, 8000), 70000 & 0xFFFF);
    EXPECT_EQ(valueOf<uint32_t>(root_, 10000), 4000000000u);
    // A record address is three bytes.
    uint8_t address[4] = {};
    // The low byte comes first: 65539 is 0x010003 and is stored as 3, 0, 1.
    EXPECT_EQ(OP5_getValueSize(root_, 1028), 3u);
    OP5_getValue(root_, 1028, address, sizeof address);
    EXPECT_EQ(std::vector<uint8_t>(address, address + 3), (std::vector<uint8_t>{3, 0, 1}));
    EXPECT_EQ(valueOf<double>(root_, 12000), 2.5);
    // Below 13500 a 64-bit number is a double; from 13500 on an integer.
    EXPECT_EQ(valueOf<double>(root_, 13499), 18446744073709551615.0);
    EXPECT_EQ(valueOf<uint64_t>(root_, 13500), 18446744073709551615ull);
    EXPECT_EQ(valueOf<double>(root_, 1500), -0.25);
    EXPECT_EQ(valueOf<uint64_t>(root_, 13501), 42u);
    EXPECT_EQ(textOf(root_, VID_NAME), u"Caf\u00e9");
    EXPECT_EQ(textOf(root_, 4000), u"wide");
    EXPECT_EQ(textOf(root_, VID_VERSION), u"1.2");
    // Attributes become values of the root itself, so it still has no child types.
    EXPECT_TRUE(session_.root() == root_ && OP5_getTypeList(root_, nullptr, 0) == 0);
}

TEST_F(XmlValueReaderTest, NestedItemsAndValueElements)
{
    // Covers both ways to give a value, as an attribute and as a v: element inside the item it
    // belongs to. The white space between the elements makes no items, as the type list at the end
    // shows.
    read(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>
<opalite name="Setup">
  <state idnum="3">
    <reference rid="7"/>
    <v:name>First</v:name>
  </state>
  <state idnum="4"/>
  <_150><_150 _6000="9"/></_150>
</opalite>)");

    EXPECT_EQ(getUtf8Value(root_, VID_NAME), "Setup");
    ASSERT_EQ(OP5_getItemCount(root_, TID_STATE), 2u);
    OP5_ITEM first = child(root_, TID_STATE);
    EXPECT_EQ(valueOf<uint16_t>(first, VID_IDNUM), 3);
    EXPECT_EQ(getUtf8Value(first, VID_NAME), "First");
    ASSERT_EQ(OP5_getItemCount(first, TID_REFERENCE), 1u);
    EXPECT_EQ(valueOf<uint16_t>(child(first, TID_REFERENCE), VID_RID), 7);
    EXPECT_EQ(valueOf<uint16_t>(child(root_, TID_STATE, 1), VID_IDNUM), 4);
    // A number after an underscore names a TID directly, and an item may hold a child of its own
    // TID. The value sits on the inner item.
    OP5_ITEM outer = child(root_, 150);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(valueOf<uint8_t>(child(outer, 150), 6000), 9);
    EXPECT_EQ(typeList(root_), (std::vector<uint16_t>{TID_STATE, 150}));
}

TEST_F(XmlValueReaderTest, TopLevelElements)
{
    // A TID name makes one child of the target; a value element sets the
    // target's value and nothing more.
    read("<state idnum=\"5\"/>");
    ASSERT_EQ(OP5_getItemCount(root_, TID_STATE), 1u);
    EXPECT_EQ(valueOf<uint16_t>(child(root_, TID_STATE), VID_IDNUM), 5);
    // The idnum went to the new child, not to the target it was added to.
    EXPECT_EQ(OP5_valueHandle(root_, VID_IDNUM), nullptr);

    // This second read works on the same root, so the state from the first one must still be
    // there, and still be the only one.
    read("<v:idnum>6</v:idnum>");
    EXPECT_EQ(valueOf<uint16_t>(root_, VID_IDNUM), 6);
    EXPECT_EQ(OP5_getItemCount(root_, TID_STATE), 1u);
    EXPECT_EQ(typeList(root_).size(), 1u);
}

TEST_F(XmlValueReaderTest, ReadsFromANarrowStream)
{
    // Calls xmlTextToItems directly, as read() would go through converted text instead of a narrow
    // stream.
    std::istringstream in("<opalite><keypad_event key_id=\"5\"/></opalite>");
    xmlTextToItems(root_, in);
    EXPECT_EQ(valueOf<uint8_t>(child(root_, TID_KEYPAD_EVENT), VID_KEY_ID), 5);
}

TEST_F(XmlValueReaderTest, DataNodeGivesTheItemItsDataBuffer)
{
    // AQID decodes to 1, 2, 3 and /w== to the single byte 255, which gives four bytes. Their count
    // is stored beside them under VID_DATA_SIZE.
    read("<opalite><state><v:data><![CDATA[AQID/w==]]></v:data></state><state><v:data><![CDATA[]]></v:data></state></opalite>");
    OP5_ITEM withData = child(root_, TID_STATE);
    EXPECT_EQ(getData(withData, VID_DATA), (std::vector<uint8_t>{1, 2, 3, 255}));
    EXPECT_EQ(valueOf<uint32_t>(withData, VID_DATA_SIZE), 4u);
    // Empty CDATA inserts nothing.
    OP5_ITEM empty = child(root_, TID_STATE, 1);
    EXPECT_EQ(OP5_valueHandle(empty, VID_DATA), nullptr);
    EXPECT_EQ(OP5_valueHandle(empty, VID_DATA_SIZE), nullptr);
}

TEST_F(XmlValueReaderTest, FailuresCarryTheirTexts)
{
    const std::pair<const char*, const char*> cases[] = {
        {"<opalite _x=\"1\"/>", "Unrecognised value ID: _x"},
        {"<opalite _0=\"1\"/>", "Unrecognised value ID: _0"},
        {"<opalite NAME=\"a\"/>", "Unrecognised value ID: NAME"},
        // The second name of a doubled id is never a key.
        {"<opalite output=\"1\"/>", "Unrecognised value ID: output"},
        {"<opalite><v:nothing>1</v:nothing></opalite>", "Unrecognised value ID: nothing"},
        {"<TID_STATE/>", "Unrecognised type ID: TID_STATE"},
        {"<opalite><STATE/></opalite>", "Unrecognised type ID: STATE"},
        {"<app_access/>", "Unrecognised type ID: app_access"},
        // Kind 0 is the session root, never a child.
        {"<equip_none/>", "Unrecognised type ID: equip_none"},
        {"<_x/>", "Unrecognised type ID: _x"},
        {"<opalite _1113=\"maybe\"/>", "Type conversion error"},
        {"<opalite idnum=\"seven\"/>", "Type conversion error"},
        {"<opalite _10000=\"-1\"/>", "Type conversion error"},
        {"<opalite _12000=\"x\"/>", "Type conversion error"},
        // Kinds the text has no form for: a data block, an unknown VID.
        {"<opalite data=\"AQ==\"/>", "Type conversion error"},
        {"<opalite _1200=\"1\"/>", "Type conversion error"},
        {"<opalite><v:data/></opalite>", "Invalid data node"},
        {"<opalite><v:data>AQID</v:data></opalite>", "Invalid data node (not CDATA)"},
        {"<opalite><v:data><![CDATA[A*==]]></v:data></opalite>", "bad Base64 sequence"},
    };
    // The cases share one root, so items made before a failure pile up; that does no harm while
    // only messages are compared.
    for (const auto& [xml, message] : cases)
        EXPECT_EQ(failure(xml), message) << xml;
}

TEST_F(XmlValueReaderTest, ParseFailureIsADomXmlException)
{
    EXPECT_THROW(read("<opalite><state></opalite>"), zarn::DomXmlException);
    try {
        // The line breaks put the error past the first line. Only the prefix is compared, as rfind
        // from position 0 matches at the very start or not at all.
        read("<opalite>\n<state>\n</opalite>");
        FAIL();
    } catch (const zarn::DomXmlException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Parse failed at line: ", 0), 0u) << e.what();
    }
    // The state element opens before the error in both texts, yet no item exists: the whole text
    // is parsed before items are made.
    EXPECT_TRUE(typeList(root_).empty());
}

TEST_F(XmlValueReaderTest, WhatWasReadBeforeAFailureStays)
{
    EXPECT_EQ(failure("<opalite name=\"kept\"><state idnum=\"1\"/><state _x=\"1\"/><state/></opalite>"),
              "Unrecognised value ID: _x");
    // The second state is inserted before its attribute _x is refused, so it counts, while the
    // third is never reached. A caller that needs all or nothing must remove the items itself.
    EXPECT_EQ(getUtf8Value(root_, VID_NAME), "kept");
    EXPECT_EQ(OP5_getItemCount(root_, TID_STATE), 2u);
}

TEST_F(XmlValueReaderTest, RefusedInsertFails)
{
    // Detaching the parent from the tree is what makes the store refuse the new child.
    OP5_ITEM parent = appendItem(root_, TID_STATE);
    ASSERT_EQ(OP5_detachItem(parent), 0u);
    std::istringstream in("<state/>");
    zarn::XmlValueReader reader(parent, in);
    // parse() only builds the DOM. The insert is then called by hand on the state element, so the
    // failure comes from that step alone.
    reader.parse();
    const zarn::DomElement* element = reader.dom().root().firstChild()->asElement();
    ASSERT_NE(element, nullptr);
    try {
        reader.appendItemByName(parent, *element);
        FAIL();
    } catch (const zarn::Exception& e) {
        EXPECT_STREQ(e.what(), "Failed to insert item.");
    }
}

} // namespace
