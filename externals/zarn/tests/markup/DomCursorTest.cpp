/*
 * Moves a DomCursor through small trees and checks where it stands after each step, using the
 * number in attribute "n" to tell the children apart. The fixture's cursor starts on the element
 * r; entering goes down a level, leave() comes back up, and lookups by name remember how far they
 * got. Further tests build a tree through the cursor, walk children of one name with
 * DomNamedChildIterator, and set element attributes.
 */
#include "zarn/markup/DomCursor.h"

#include <gtest/gtest.h>

#include "zarn/markup/Dom.h"

namespace zarn {
namespace {

// <r><a n="1"/><b n="2"/><a n="3"/><b n="4"/><a n="5"/></r>
class DomCursorTest : public ::testing::Test {
protected:
    DomCursorTest()
    {
        DomElement* r = dom.root().addElement(u"r");
        const char16_t* names[] = {u"a", u"b", u"a", u"b", u"a"};
        int n = 1;
        for (const char16_t* name : names)
            r->addElement(name)->setAttribute(u"n", String::number(n++));
        // Standing on r.
        cursor.reset(dom.root());
    }

    // Gives "-" when the cursor has no node. The null check is needed even for a valid cursor,
    // since one reset on an empty document is valid without a node.
    String current() const
    {
        const DomNode* node = cursor.node();
        return node != nullptr ? node->attribute(u"n") : String(u"-");
    }

    // Declared before the cursor, so the tree is destroyed after the cursor that walks it.
    Dom dom;
    DomCursor cursor;
};

TEST_F(DomCursorTest, RepeatedNamesWalkInOrderIndependently)
{
    ASSERT_TRUE(cursor.isValid());
    String seen;
    // The leave() comes after the value is read, and after a hit it takes the cursor back to r,
    // where the next lookup starts.
    auto look = [&](const char16_t* name) {
        cursor.findChild(name);
        seen += cursor.isValid() ? current() : String(u"-");
        cursor.leave();
    };
    // Each name keeps its own place among the children: "a" gives 1, 3, 5 and "b" gives 2, 4,
    // however the calls are mixed. The last two lookups find nothing more, hence "12354--".
    look(u"a");
    look(u"b");
    look(u"a");
    look(u"a");
    look(u"b");
    look(u"a");
    look(u"b");
    EXPECT_EQ(seen, String(u"12354--"));
}

TEST_F(DomCursorTest, LookupOffTheEndStaysFalse)
{
    cursor.enter();
    // enter() already stands on the first "a", yet three calls succeed for three such children:
    // the first findNext() counts that child as well.
    EXPECT_TRUE(cursor.findNext(u"a"));
    EXPECT_TRUE(cursor.findNext(u"a"));
    EXPECT_TRUE(cursor.findNext(u"a"));
    EXPECT_FALSE(cursor.findNext(u"a"));
    EXPECT_FALSE(cursor.isValid());
    EXPECT_FALSE(cursor.findNext(u"a"));
    EXPECT_FALSE(cursor.findNext(u"missing"));
}

TEST_F(DomCursorTest, EnterNextContinuesAfterTheChildVisitedBefore)
{
    cursor.enter();
    EXPECT_EQ(current(), String(u"1"));
    cursor.leave();
    cursor.enterNext();
    EXPECT_EQ(current(), String(u"2"));
    cursor.leave();
    cursor.enterNext();
    EXPECT_EQ(current(), String(u"3"));
    cursor.leave();
    // Unlike enterNext(), enter() goes back to the first child whatever was visited before.
    cursor.enter();
    EXPECT_EQ(current(), String(u"1"));
}

TEST_F(DomCursorTest, LastChildLeaveAtTopAndEquality)
{
    cursor.enterLastChild();
    EXPECT_EQ(current(), String(u"5"));
    // An element without children: nothing changes.
    DomCursor copy;
    copy.assign(cursor);
    cursor.enterLastChild();
    EXPECT_TRUE(cursor.equals(copy));
    EXPECT_EQ(cursor.depth(), copy.depth());
    // Only one level was entered, so the surplus leave() calls have nothing to undo: the depth
    // stays 0 and the cursor remains valid on r, which has a child "a" but no attribute "n".
    cursor.leave();
    cursor.leave();
    EXPECT_EQ(cursor.depth(), 0u);
    cursor.leave();
    EXPECT_EQ(cursor.depth(), 0u);
    EXPECT_TRUE(cursor.isValid());
    EXPECT_FALSE(cursor.equals(copy));
    EXPECT_TRUE(cursor.hasChild(u"a"));
    EXPECT_FALSE(cursor.hasChild(u"c"));
    EXPECT_FALSE(cursor.hasAttribute(u"n"));
}

TEST(DomCursorStandaloneTest, ValidRightAfterResetOnEmptyDocument)
{
    Dom dom;
    DomCursor cursor;
    EXPECT_FALSE(cursor.isValid());
    cursor.reset(dom.root());
    EXPECT_TRUE(cursor.isValid());
    EXPECT_EQ(cursor.node(), nullptr);
    // No working node to take it: the node is dropped, nothing changes.
    cursor.append(std::make_unique<DomElement>(u"x"));
    EXPECT_FALSE(dom.root().hasChildren());
    // Neither stands on a node.
    DomCursor other;
    EXPECT_TRUE(other.equals(cursor));
}

TEST(DomCursorStandaloneTest, AppendBuildsATree)
{
    // As a reader builds: the document node is the working node at depth 1.
    DomRoot holder;
    DomCursor cursor;
    auto owned = std::make_unique<DomRoot>();
    // The returned pointer keeps the document node within reach after its ownership has moved into
    // the holder.
    DomRoot* doc = holder.appendChild(std::move(owned));
    cursor.reset(holder);
    // append() also steps onto the new node, so "b" lands inside "a". One leave() returns to "a"
    // for the text; the two after the text lead up to the document, which makes "c" a sibling of
    // "a".
    cursor.append(std::make_unique<DomElement>(u"a"));
    cursor.append(std::make_unique<DomElement>(u"b"));
    cursor.leave();
    cursor.append(std::make_unique<DomText>(u"t"));
    cursor.leave();
    cursor.leave();
    cursor.append(std::make_unique<DomElement>(u"c"));
    String text;
    Dom::childrenToString(*doc, text);
    EXPECT_EQ(text, String(u"<a><b/>t</a><c/>"));
}

TEST(DomCursorStandaloneTest, NamedChildIterator)
{
    DomElement parent(u"p");
    parent.addElement(u"x");
    parent.addElement(u"y");
    parent.addElement(u"x");
    // The iterator starts before the first match, so next() has to succeed before node() is used.
    DomNamedChildIterator it(parent, u"x");
    int found = 0;
    while (it.next()) {
        ASSERT_NE(it.node(), nullptr);
        ++found;
    }
    EXPECT_EQ(found, 2);
    EXPECT_FALSE(it.next());
    // An empty name matches no child; it does not stand for all of them.
    DomNamedChildIterator none(parent, String());
    EXPECT_FALSE(none.next());
}

} // namespace
} // namespace zarn

namespace zarn {
namespace {

TEST(DomElementAttributeTest, WideNamesSetOrAddAndANullNameIsTheEmptyName)
{
    Dom dom;
    DomElement* element = dom.root().addElement(u"note");
    const char16_t* quantity = u"quantity";
    element->setAttribute(quantity, String(u"speed"));
    element->setAttribute(u"unit", String(u"km/h"));
    // Setting a name again replaces its value in place: "quantity" stays at index 0, and four
    // calls leave three attributes.
    element->setAttribute(quantity, String(u"distance"));
    const char16_t* none = nullptr;
    element->setAttribute(none, String(u"unnamed"));
    const auto& list = element->attributes();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].first, String(u"quantity"));
    EXPECT_EQ(list[0].second, String(u"distance"));
    EXPECT_EQ(list[1].first, String(u"unit"));
    EXPECT_EQ(list[2].first, String());
    EXPECT_EQ(list[2].second, String(u"unnamed"));
}

} // namespace
} // namespace zarn
