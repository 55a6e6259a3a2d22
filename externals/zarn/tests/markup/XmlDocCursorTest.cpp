/*
 * Checks a cursor that reads an XmlNodeTable by stacking node ids above the document node.
 * Finding, entering and push add a level and pop removes one, while replaceTopByNextSibling
 * changes the top level in place. A level keeps a separate place for each element name looked up
 * and also the last child entered, so what a search finds depends on the searches before it. That
 * memory lasts as long as the level does and is dropped when the level is used for another node.
 */
#include "zarn/markup/XmlDocCursor.h"

#include <gtest/gtest.h>

#include <string>

using namespace zarn;

namespace {

class XmlDocCursorTest : public ::testing::Test {
protected:
    void load(const char* xml) { ASSERT_TRUE(table.parse(xml).success) << xml; }
    std::string topText() const { return table.textUtf8(table.firstChild(cursor.top())); }

    XmlNodeTable table;
    // Refers to the table above, which has to be constructed first. The tests parse after this
    // point, and the cursor, standing on the document node, sees the new content without being
    // reset.
    XmlDocCursor cursor{table};
};

} // namespace

TEST_F(XmlDocCursorTest, StartsOnTheDocumentAndNeverLeavesIt)
{
    EXPECT_EQ(cursor.depth(), 1u);
    EXPECT_EQ(cursor.top(), XmlNodeTable::root());
    EXPECT_EQ(cursor.parent(), 0u);
    EXPECT_FALSE(cursor.pop());
    // The refused pop leaves the document as the one level, so the stack is never empty and top()
    // has a node to give.
    EXPECT_EQ(cursor.depth(), 1u);
}

TEST_F(XmlDocCursorTest, RepeatedLookupsWalkOneNameInDocumentOrder)
{
    load("<r><a>1</a><b>x</b><a>2</a><b>y</b><a>3</a></r>");
    ASSERT_TRUE(cursor.findChildElementUtf8("r"));
    std::string seen;
    // Interleaving another name does not disturb the walk.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(cursor.findChildElementUtf8("a"));
        seen += topText();
        cursor.pop();
        if (i == 0) {
            ASSERT_TRUE(cursor.findChildElementUtf8("b"));
            seen += topText();
            cursor.pop();
        }
    }
    EXPECT_EQ(seen, "1x23");
    EXPECT_FALSE(cursor.findChildElementUtf8("a"));
    EXPECT_EQ(cursor.depth(), 2u);
    // The search for "a" has run out, but "b" was visited just once, so its own walk goes on to
    // the second b, "y".
    ASSERT_TRUE(cursor.findChildElementUtf8("b"));
    EXPECT_EQ(topText(), "y");
    cursor.pop();
    EXPECT_FALSE(cursor.findChildElementUtf8("missing"));
}

TEST_F(XmlDocCursorTest, ElementsMayBeReadInAnotherOrder)
{
    load("<r><first>1</first><second>2</second></r>");
    ASSERT_TRUE(cursor.findChildElementUtf8("r"));
    // Finding the later element first must not use up the earlier one. A single position shared by
    // all names would make the lookup of "first" below fail.
    ASSERT_TRUE(cursor.findChildElementUtf8("second"));
    EXPECT_EQ(topText(), "2");
    cursor.pop();
    ASSERT_TRUE(cursor.findChildElementUtf8("first"));
    EXPECT_EQ(topText(), "1");
}

TEST_F(XmlDocCursorTest, EnteringChildrenInTurn)
{
    load("<r>t<!--c--><e/><![CDATA[d1]]><![CDATA[d2]]></r>");
    ASSERT_TRUE(cursor.findChildElementUtf8("r"));
    const XmlNodeKind expected[] = {XmlNodeKind::Text, XmlNodeKind::Comment, XmlNodeKind::Element,
                                    XmlNodeKind::CData, XmlNodeKind::CData};
    for (XmlNodeKind kind : expected) {
        ASSERT_TRUE(cursor.enterNextChild());
        EXPECT_EQ(table.kind(cursor.top()), kind);
        // Node 0 is the document and its first child is r, so parent() names the level directly
        // under the top.
        EXPECT_EQ(cursor.parent(), table.firstChild(0));
        cursor.pop();
    }
    EXPECT_FALSE(cursor.enterNextChild());

    // Starts over at the first child, although enterNextChild has just reported the end.
    ASSERT_TRUE(cursor.enterFirstChild());
    EXPECT_EQ(table.kind(cursor.top()), XmlNodeKind::Text);
    EXPECT_FALSE(cursor.enterFirstChild()); // a text has no children
    cursor.pop();

    ASSERT_TRUE(cursor.enterFirstCData());
    EXPECT_EQ(table.textUtf8(cursor.top()), "d1");
    ASSERT_TRUE(cursor.replaceTopByNextSibling());
    EXPECT_EQ(table.textUtf8(cursor.top()), "d2");
    EXPECT_EQ(cursor.depth(), 3u);
    EXPECT_FALSE(cursor.replaceTopByNextSibling());
    cursor.pop();
    // The replaced node counts as the last one entered.
    EXPECT_EQ(cursor.lastEnteredChild(), table.lastChild(table.firstChild(0)));
    // The sibling step moved the remembered place from d1 to d2, which is the last child. Had it
    // stayed on d1, this call would enter d2 a second time.
    EXPECT_FALSE(cursor.enterNextChild());
}

TEST_F(XmlDocCursorTest, ALevelUsedAgainForgetsWhatItRemembered)
{
    load("<r><g><a>1</a><a>2</a></g><g><a>3</a></g></r>");
    ASSERT_TRUE(cursor.findChildElementUtf8("r"));
    ASSERT_TRUE(cursor.findChildElementUtf8("g"));
    ASSERT_TRUE(cursor.findChildElementUtf8("a"));
    ASSERT_TRUE(cursor.pop());
    ASSERT_TRUE(cursor.findChildElementUtf8("a"));
    EXPECT_EQ(topText(), "2");
    // Two pops lead from the second a through the first g to r, where the lookup of "g" goes on to
    // the second one.
    cursor.pop();
    cursor.pop();
    // The next g reuses the level; its walk of "a" starts from its first child.
    ASSERT_TRUE(cursor.findChildElementUtf8("g"));
    ASSERT_TRUE(cursor.findChildElementUtf8("a"));
    EXPECT_EQ(topText(), "3");

    // A copy carries the stack and the memories on independently.
    XmlDocCursor copy = cursor;
    copy.pop();
    // The copy popped to the second g, where the single a is already visited. Neither that pop nor
    // the failed search moves the original, which still reads "3".
    EXPECT_FALSE(copy.findChildElementUtf8("a"));
    EXPECT_EQ(topText(), "3");
    cursor.reset();
    EXPECT_EQ(cursor.depth(), 1u);
}

TEST_F(XmlDocCursorTest, PushRemembersByName)
{
    XmlNodeTable& t = table;
    const XmlNodeId r = t.appendChild(0, XmlNodeKind::Element);
    t.setNameUtf8(r, "r");
    XmlNodeId items[3];
    for (XmlNodeId& item : items) {
        item = t.appendChild(r, XmlNodeKind::Element);
        t.setNameUtf8(item, "item");
    }
    cursor.push(r);
    cursor.push(items[1]);
    cursor.pop();
    // Pushing items[1] marks the name "item" as visited up to there, so the search yields items[2]
    // and not the unvisited items[0].
    ASSERT_TRUE(cursor.findChildElementUtf8("item"));
    EXPECT_EQ(cursor.top(), items[2]);
}
