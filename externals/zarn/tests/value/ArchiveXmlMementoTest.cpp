/*
 * Checks the mementos an XML archive hands out: each test brings an ArchiveXml to some element,
 * calls createMemento() and then goes on through the memento. The reading tests show that a
 * memento starts at the archive's current element and from there moves a cursor of its own, so
 * neither side disturbs the other's place. The writing tests show that what goes in through the
 * memento lands in the archive's document. Every enterElement() is paired with a leaveElement(),
 * also one that returned false, because the cursor counts missing levels too.
 */
#include "zarn/value/ArchiveXmlMemento.h"

#include <gtest/gtest.h>

#include "zarn/value/ArchiveXml.h"

using namespace zarn;

namespace {

using archiveflags::kRead;
using archiveflags::kWrite;

const char16_t* const kDocument = u"<root><a><x>1</x><y>2</y></a><b>3</b></root>";

// A missing element leaves the value alone, so a failed lookup returns -1, which differs from the
// 1, 2 and 3 in kDocument.
int readInt(Archive& archive, const wchar_t* name)
{
    int value = -1;
    serializeElement(archive, name, value);
    return value;
}

} // namespace

TEST(ArchiveXmlMemento, KeepsItsPlaceAfterTheArchiveMovesOn)
{
    // Declared outside the block so that it outlives the reader it was taken from.
    RCPtr<ArchiveMemento> memento;
    {
        ArchiveXml reader(kRead);
        reader.parse(kDocument);
        ASSERT_TRUE(reader.enterElement(L"root"));
        ASSERT_TRUE(reader.enterElement(L"a"));
        memento = reader.createMemento();
        ASSERT_TRUE(memento);
        EXPECT_TRUE(memento->isReading());
        EXPECT_TRUE(memento->isStructured());
        // The archive goes back up to root to find b, a sibling of a. The memento stays at a,
        // which is why x and y are found directly below it later.
        reader.leaveElement();
        EXPECT_EQ(readInt(reader, L"b"), 3);
        // A new document in the archive leaves the memento's document alone.
        reader.parse(u"<other/>");
    }
    // The archive is gone; the memento keeps the document alive.
    EXPECT_EQ(memento->elementName(), u"a");
    EXPECT_EQ(readInt(*memento, L"x"), 1);
    EXPECT_EQ(readInt(*memento, L"y"), 2);
    // A memento makes no further mementos.
    EXPECT_FALSE(memento->createMemento());
}

TEST(ArchiveXmlMemento, CloneHasItsOwnCursor)
{
    ArchiveXml reader(kRead);
    reader.parse(kDocument);
    ASSERT_TRUE(reader.enterElement(L"root"));
    RCPtr<ArchiveMemento> memento = reader.createMemento();
    RCPtr<ArchiveMemento> copy = memento->clone();
    ASSERT_TRUE(copy);
    ASSERT_TRUE(copy->enterElement(L"a"));
    EXPECT_EQ(copy->elementName(), u"a");
    EXPECT_EQ(memento->elementName(), u"root");
    EXPECT_EQ(reader.elementName(), u"root");
    // Only the clone entered a, so only the clone has to leave it. The original is still at root
    // and finds b there.
    copy->leaveElement();
    EXPECT_EQ(readInt(*memento, L"b"), 3);
}

TEST(ArchiveXmlMemento, CDataSectionsDoNotNest)
{
    ArchiveXml writer(kWrite);
    ASSERT_TRUE(writer.enterElement(L"root"));
    RCPtr<ArchiveMemento> memento = writer.createMemento();
    ASSERT_TRUE(memento->enterElement(L"c"));
    ASSERT_TRUE(memento->beginCData());
    try {
        memento->beginCData();
        FAIL() << "no exception";
    } catch (const ArchiveException& e) {
        EXPECT_EQ(e.message(), u"CDATA sections may not be nested.");
    }
    memento->writeString(u"one ");
    memento->writeString(u"two");
    memento->endCData();
    // A new section may open once the first is closed, so the refused nested call has not blocked
    // the state. Nothing is written into it, and the expected text shows no trace of an empty
    // section.
    EXPECT_TRUE(memento->beginCData());
    memento->endCData();
    memento->leaveElement();
    writer.leaveElement();
    String text;
    writer.write(&text, false);
    // Written through the memento, seen in the archive's document.
    EXPECT_NE(text.find(u"<root><c><![CDATA[one two]]></c></root>"), String::npos) << toUtf8(text);
}

TEST(ArchiveXmlMemento, WritesItsContentIntoAnotherArchive)
{
    ArchiveXml reader(kRead);
    reader.parse(u"<root><item id=\"7\"><name>n</name></item></root>");
    ASSERT_TRUE(reader.enterElement(L"root"));
    ASSERT_TRUE(reader.enterElement(L"item"));
    RCPtr<ArchiveMemento> memento = reader.createMemento();

    ArchiveXml target(kWrite);
    ASSERT_TRUE(target.enterElement(L"copy"));
    // The content goes into the element open in the target: the attribute id and the child name
    // move from item to copy, while the name item itself is not written.
    memento->writeContentTo(target);
    target.leaveElement();
    String text;
    target.write(&text, false);
    EXPECT_NE(text.find(u"<copy id=\"7\"><name>n</name></copy>"), String::npos) << toUtf8(text);

    // Inside a missing element there is nothing to write.
    ASSERT_TRUE(memento->enterElement(L"name"));
    EXPECT_FALSE(memento->enterElement(L"absent"));
    ArchiveXml empty(kWrite);
    memento->writeContentTo(empty);
    EXPECT_FALSE(empty.document()->root().hasChildren());
    // Two leaves: one for the missing element absent, one for name.
    memento->leaveElement();
    memento->leaveElement();
}

TEST(ArchiveXmlMemento, ToStringIsTheWholeDocumentIndented)
{
    ArchiveXml reader(kRead);
    reader.parse(u"<root><a><x>1</x></a></root>");
    ASSERT_TRUE(reader.enterElement(L"root"));
    ASSERT_TRUE(reader.enterElement(L"a"));
    RCPtr<ArchiveMemento> memento = reader.createMemento();
    const String text = memento->toString();
    // One tab per level: a is one level below root and gets one, x gets two.
    EXPECT_NE(text.find(u"<root>\n\t<a>\n\t\t<x>1</x>"), String::npos) << toUtf8(text);
}

TEST(ArchiveXmlMemento, TakesTheArchiveState)
{
    ArchiveXml writer(kWrite);
    std::vector<String> seen;
    writer.warningSignal.connect([&](const String& text) { seen.push_back(text); });
    // Set before the memento is made, since the memento takes over the state the archive has at
    // that moment.
    writer.setWideStrings(false);
    RCPtr<ArchiveMemento> memento = writer.createMemento();
    EXPECT_FALSE(memento->isReading());
    EXPECT_FALSE(memento->isRaw());
    EXPECT_FALSE(memento->wideStrings());
    memento->warning(u"w");
    EXPECT_EQ(seen, std::vector<String>{u"w"});
    // The option is the memento's own.
    memento->setTextOption(false);
    EXPECT_FALSE(memento->textOption());
    EXPECT_TRUE(writer.textOption());
}
