/*
 * Exercises a cursor that walks and builds an XmlNodeTable as a stack of node ids, with the
 * document node at the bottom. Lookups, entering and appending push a level, and leave pops one,
 * so the tests pair each successful entry with a leave before they look for a sibling. Each level
 * remembers how far its children have been visited, both per element name and for the last child
 * entered, and the later lookups in a test depend on that memory. The cursor holds only a
 * position: content is read back from the shared table through the id that top() returns.
 */
#include "zarn/markup/XmlCursor.h"

#include <gtest/gtest.h>

#include <string>

#include "zarn/base/Exception.h"

using namespace zarn;

namespace {

class XmlCursorTest : public ::testing::Test {
protected:
    void load(const char* xml) { ASSERT_TRUE(table.parse(xml).success) << xml; }
    // Reads the first child of the top node, so it fits only while the cursor stands on an element
    // whose first child is its text. On the text node itself the tests ask the table directly.
    std::string topText() const { return table.textUtf8(table.firstChild(cursor.top())); }

    XmlNodeTable table;
    // Built on the table before load() fills it. This works because the cursor begins on the
    // document node, whose id is still valid after parsing. The table must stay declared above the
    // cursor, since members are constructed in that order.
    XmlCursor cursor{table};
};

} // namespace

TEST_F(XmlCursorTest, StartsOnTheDocumentAndNeverLeavesIt)
{
    EXPECT_EQ(cursor.depth(), 1u);
    EXPECT_EQ(cursor.top(), XmlNodeTable::root());
    EXPECT_EQ(cursor.parent(), 0u);
    EXPECT_FALSE(cursor.leave());
    EXPECT_EQ(cursor.depth(), 1u);
}

TEST_F(XmlCursorTest, RepeatedLookupsWalkOneNameInDocumentOrder)
{
    load("<r><a>1</a><b>x</b><a>2</a><b>y</b><a>3</a></r>");
    ASSERT_TRUE(cursor.enterChildNamed("r"));
    std::string seen;
    // Interleaving another name does not disturb the walk.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(cursor.enterChildNamed("a"));
        seen += topText();
        cursor.leave();
        if (i == 0) {
            ASSERT_TRUE(cursor.enterChildNamed("b"));
            seen += topText();
            cursor.leave();
        }
    }
    // Round 0 takes the first a and then the first b, giving "1x". Rounds 1 and 2 take the
    // remaining a elements, giving "23".
    EXPECT_EQ(seen, "1x23");
    EXPECT_FALSE(cursor.enterChildNamed("a"));
    // A lookup that finds nothing pushes nothing: the levels are still the document and r, so no
    // leave() may follow a failed one.
    EXPECT_EQ(cursor.depth(), 2u);
    ASSERT_TRUE(cursor.enterChildNamed("b"));
    EXPECT_EQ(topText(), "y");
    cursor.leave();
    EXPECT_FALSE(cursor.enterChildNamed("missing"));
}

TEST_F(XmlCursorTest, ElementsMayBeReadInAnotherOrder)
{
    load("<r><first>1</first><second>2</second></r>");
    ASSERT_TRUE(cursor.enterChildNamed("r"));
    ASSERT_TRUE(cursor.enterChildNamed("second"));
    EXPECT_EQ(topText(), "2");
    cursor.leave();
    // The walk of "second" has already gone past this element, yet it is found, because progress
    // is kept separately for each name.
    ASSERT_TRUE(cursor.enterChildNamed("first"));
    EXPECT_EQ(topText(), "1");
}

TEST_F(XmlCursorTest, EnteringChildrenInTurn)
{
    load("<r>t<!--c--><e/><![CDATA[d1]]><![CDATA[d2]]></r>");
    ASSERT_TRUE(cursor.enterChildNamed("r"));
    const XmlNodeKind expected[] = {XmlNodeKind::Text, XmlNodeKind::Comment, XmlNodeKind::Element,
                                    XmlNodeKind::CData, XmlNodeKind::CData};
    // Unlike a lookup by name, this walk stops at nodes of every kind. The two adjacent CDATA
    // sections stay two nodes in the table, so five steps are expected.
    for (XmlNodeKind kind : expected) {
        ASSERT_TRUE(cursor.enterNextChild());
        EXPECT_EQ(table.kind(cursor.top()), kind);
        EXPECT_EQ(cursor.parent(), table.firstChild(0));
        cursor.leave();
    }
    EXPECT_FALSE(cursor.enterNextChild());

    // Goes back to the start although the walk above is used up: enterFirstChild pays no heed to
    // what was visited before.
    ASSERT_TRUE(cursor.enterFirstChild());
    EXPECT_EQ(table.kind(cursor.top()), XmlNodeKind::Text);
    EXPECT_FALSE(cursor.enterFirstChild()); // a text has no children
    cursor.leave();

    ASSERT_TRUE(cursor.enterFirstCData());
    EXPECT_EQ(table.textUtf8(cursor.top()), "d1");
    ASSERT_TRUE(cursor.moveToNextSibling());
    EXPECT_EQ(table.textUtf8(cursor.top()), "d2");
    // Moving sideways swaps the top node and adds no level: document, r and section, both before
    // and after. One leave() is therefore enough, however many siblings were passed.
    EXPECT_EQ(cursor.depth(), 3u);
    EXPECT_FALSE(cursor.moveToNextSibling());
    cursor.leave();
    // The replaced node counts as the last one entered.
    EXPECT_EQ(cursor.lastEnteredChild(), table.lastChild(table.firstChild(0)));
    EXPECT_FALSE(cursor.enterNextChild());
}

TEST_F(XmlCursorTest, ALevelUsedAgainForgetsWhatItRemembered)
{
    load("<r><g><a>1</a><a>2</a></g><g><a>3</a></g></r>");
    ASSERT_TRUE(cursor.enterChildNamed("r"));
    ASSERT_TRUE(cursor.enterChildNamed("g"));
    ASSERT_TRUE(cursor.enterChildNamed("a"));
    ASSERT_TRUE(cursor.leave());
    ASSERT_TRUE(cursor.enterChildNamed("a"));
    EXPECT_EQ(topText(), "2");
    cursor.leave();
    cursor.leave();
    // The next g reuses the level; its walk of "a" starts from its first child.
    ASSERT_TRUE(cursor.enterChildNamed("g"));
    ASSERT_TRUE(cursor.enterChildNamed("a"));
    EXPECT_EQ(topText(), "3");

    // A copy carries the stack and the memories on independently.
    XmlCursor copy = cursor;
    // The copy goes back up to the second g, whose only a it has already visited, so its lookup
    // fails. The original still stands on that a and reads "3".
    copy.leave();
    EXPECT_FALSE(copy.enterChildNamed("a"));
    EXPECT_EQ(topText(), "3");
    cursor.reset();
    EXPECT_EQ(cursor.depth(), 1u);
}

TEST_F(XmlCursorTest, EnterRemembersByName)
{
    XmlNodeTable& t = table;
    const XmlNodeId r = t.appendChild(0, XmlNodeKind::Element);
    t.setNameUtf8(r, "r");
    XmlNodeId items[3];
    for (XmlNodeId& item : items) {
        item = t.appendChild(r, XmlNodeKind::Element);
        t.setNameUtf8(item, "item");
    }
    cursor.enter(r);
    cursor.enter(items[1]);
    cursor.leave();
    // Entering items[1] by id counts as a visit to the name "item", so the lookup resumes behind
    // it and skips items[0], which was never entered.
    ASSERT_TRUE(cursor.enterChildNamed("item"));
    EXPECT_EQ(cursor.top(), items[2]);
}

// Building through the cursor: appended nodes are entered, and a later
// lookup by name resumes after them.
TEST_F(XmlCursorTest, AppendAndEnterBuildsWhereTheCursorStands)
{
    const XmlNodeId r = cursor.appendAndEnter(XmlNodeKind::Element, "r");
    EXPECT_EQ(table.name(r), "r");
    EXPECT_EQ(cursor.top(), r);
    table.setAttributeValueUtf8(table.addAttributeUtf8(r, "k"), "v");
    EXPECT_TRUE(cursor.hasAttribute("k"));
    EXPECT_FALSE(cursor.hasAttribute("missing"));
    EXPECT_EQ(table.textUtf8(cursor.findAttribute("k")), "v");
    for (const char* text : {"1", "2"}) {
        cursor.appendAndEnter(XmlNodeKind::Element, "item");
        table.setTextUtf8(cursor.appendAndEnter(XmlNodeKind::Text), text);
        // Two leaves undo two entries, the text and then the item. With one fewer, the next item
        // would be appended inside the previous one.
        cursor.leave();
        cursor.leave();
    }
    EXPECT_EQ(table.toString(XmlWriteOptions{.declaration = false, .pretty = false}),
              "<r k=\"v\"><item>1</item><item>2</item></r>");
    // Both items were entered as they were made: nothing named item is left.
    EXPECT_FALSE(cursor.enterChildNamed("item"));

    // A new cursor on the same table has no memory of the building, so it finds the first item
    // that the other cursor no longer offers.
    XmlCursor reader(table);
    ASSERT_TRUE(reader.enterChildNamed("r"));
    ASSERT_TRUE(reader.enterChildNamed("item"));
    EXPECT_EQ(table.textUtf8(table.firstChild(reader.top())), "1");
    ASSERT_TRUE(reader.moveToNextSibling());
    EXPECT_EQ(table.textUtf8(table.firstChild(reader.top())), "2");
    EXPECT_FALSE(reader.moveToNextSibling());
    EXPECT_EQ(reader.depth(), 3u);
    // Text and attributes are no parents.
    ASSERT_TRUE(reader.enterFirstChild());
    // The levels are document, r, item and text, hence depth 4. The refused append must throw
    // without pushing anything.
    EXPECT_THROW(reader.appendAndEnter(XmlNodeKind::Element), Exception);
    EXPECT_EQ(reader.depth(), 4u);
}
