/*
 * Tests a reference-counted XML document and its node tree: building, searching, copying, swapping
 * and removing nodes, replaying them into archives, and writing and reading text and files. Most
 * tests build or read a tree, change it, and compare the flat dump that describe() makes with a
 * literal or with the dump of another tree. Text goes out through XmlDoc and comes back through it
 * or through readXml, and some tests check the same bytes through the node table and the XML
 * archive as well. Several tests watch the arena behind a document, which decides where nodes live
 * and whether they can be dropped as a whole. In those the order of calls matters, because merely
 * asking a node for its text or attributes changes how it holds them.
 */
#include "zarn/markup/Dom.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <vector>

#include "zarn/testing/TestSupport.h"
#include "zarn/value/ArchiveXmlDoc.h"
#include "zarn/markup/XmlDoc.h"
#include "zarn/markup/XmlNodeTable.h"

using namespace zarn;
namespace fs = std::filesystem;

namespace {


// Every node of a subtree, the top included.
void collect(const DomNode& node, std::vector<const DomNode*>& out)
{
    // The parent goes in before its children, so the list is in document order. The pointers do
    // not own the nodes and are good only while the tree stands.
    out.push_back(&node);
    // Leaves give null here, which ends the recursion. It takes one stack frame per level, so it
    // suits the small trees of these tests and not the very deep one.
    if (const DomComposite* composite = node.asComposite())
        for (const auto& child : composite->children())
            collect(*child, out);
}

// A line per node: kind, name or text, attributes; nesting by indentation.
void describe(const DomNode& node, std::string& out, int depth = 0)
{
    // Two blanks per level, so a grandchild of the top starts four blanks in. The literals in the
    // tests rely on this width.
    out.append(size_t(depth) * 2, ' ');
    // Text, sections, comments and attribute values stand in square brackets so that blanks at
    // their ends show in a comparison.
    switch (node.kind()) {
    case DomNodeKind::Root:
        out += "root";
        break;
    case DomNodeKind::Element:
        out += "element " + toUtf8(node.asElement()->name());
        // Attributes come out in the order they are held, so equal dumps also prove equal
        // attribute order. Asking for attributes() also converts what a read element still holds
        // as UTF-8.
        for (const auto& [name, value] : node.asElement()->attributes())
            out += " " + toUtf8(name) + "=[" + toUtf8(value) + "]";
        break;
    case DomNodeKind::Text:
        out += "text [" + toUtf8(node.asText()->text()) + "]";
        break;
    case DomNodeKind::CDATA:
        out += "cdata [" + toUtf8(node.asCDATA()->text()) + "]";
        break;
    case DomNodeKind::Comment:
        out += "comment [" + toUtf8(node.asComment()->text()) + "]";
        break;
    }
    // The line is ended before the children are described, so an empty element and an element with
    // children start alike.
    out += "\n";
    if (const DomComposite* composite = node.asComposite())
        for (const auto& child : composite->children())
            describe(*child, out, depth + 1);
}

// Starts at depth 0 whatever node it gets. A subtree and its free clone therefore give the same
// string, although only one of them sits inside a document.
std::string describe(const DomNode& node)
{
    std::string out;
    describe(node, out);
    return out;
}

// Every child's parent is the composite that holds it.
bool parentsAreConsistent(const DomNode& node)
{
    // A leaf has no children to check. The parent of the top node itself is not looked at, so this
    // works for free nodes and for a document's root alike.
    const DomComposite* composite = node.asComposite();
    if (composite == nullptr)
        return true;
    // Stops at the first child whose link does not lead back to this composite, at whatever depth
    // it is found.
    for (const auto& child : composite->children())
        if (child->parent() != composite || !parentsAreConsistent(*child))
            return false;
    return true;
}

// settings(version=3, mode=fast) { name { "Gr\u00fc\u00dfe" }, <!--note-->, data { CDATA }, empty }
DomPtr sampleDocument()
{
    // The caller receives the counted pointer. Element pointers taken from the tree stay good only
    // while some DomPtr keeps the document alive.
    DomPtr dom(new Dom);
    DomElement* settings = dom->root().addElement(u"settings");
    settings->setAttribute(u"version", u"3");
    settings->setAttribute(u"mode", u"fast");
    // Two blanks and a line break inside one text, beside letters outside ASCII: a writer that let
    // whitespace collapse or mixed up encodings would change it.
    settings->addElement(u"name")->appendChild(std::make_unique<DomText>(String(u"Gr\u00fc\u00dfe  a\nb")));
    settings->appendChild(std::make_unique<DomComment>(String(u" note ")));
    // The text contains the characters that end a section, so it can be written only by splitting
    // it into two sections.
    settings->addElement(u"data")->appendChild(std::make_unique<DomCDATA>(String(u"x]]>y")));
    settings->addElement(u"empty");
    return dom;
}

// Records the structure calls an archive receives.
class RecordingArchive : public Archive {
public:
    // Opened with the text flag alone. Calls are noted as strings in the order they arrive, so a
    // whole replay can be compared with one list.
    RecordingArchive() : Archive(archiveflags::kText) {}
    std::vector<std::string> calls;
    // The answer beginElement gives. Set to false, the archive plays one that declines to go into
    // an element.
    bool enterElements = true;

    void writeString(const String& value) override { calls.push_back("writeString " + toUtf8(value)); }
    void comment(const String& text) override { calls.push_back("comment " + toUtf8(text)); }
    bool beginElement(const wchar_t* name) override
    {
        // Noted before the answer is given, so an element that is declined appears in the list
        // too.
        calls.push_back("beginElement " + toUtf8(fromStdWString(name)));
        return enterElements;
    }
    void endElement() override { calls.push_back("endElement"); }
    bool beginCData() override
    {
        calls.push_back("beginCData");
        return true;
    }
    void endCData() override { calls.push_back("endCData"); }
    bool beginAttribute(const wchar_t* name) override
    {
        calls.push_back("beginAttribute " + toUtf8(fromStdWString(name)));
        return true;
    }
    void endAttribute() override { calls.push_back("endAttribute"); }
};

// Writes with a fresh codec, so that settings from one call never reach the next. Nothing but the
// layout is changed from the codec's defaults, so the declaration is part of the result.
std::string writeText(const Dom& dom, bool pretty = false)
{
    XmlDoc codec;
    codec.setPretty(pretty);
    return codec.writeUtf8(dom);
}

// The concatenated text children of the element at path ("" when none).
String elementText(const Dom& dom, const String& path)
{
    const DomElement* element = dom.root().findElement(path);
    // A missing element gives a marker instead of "", so a wrong path cannot pass for an element
    // without text.
    if (element == nullptr)
        return u"(missing)";
    String text;
    // Looks at direct children alone: in <a>x<b>y</b>z</a> the path "a" gives "xz". Several runs
    // are joined without anything between them.
    for (const auto& child : element->children())
        if (const DomText* t = child->asText())
            text += t->text();
    return text;
}

// What the writer puts first by default. In compact form the root element follows with no line
// break, so tests can simply append the expected markup to it.
const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>";

} // namespace

// ---------------------------------------------------------------------------
// building and finding

TEST(Dom, NewDocumentIsEmptyAndReferenceCounted)
{
    // The counted pointer takes the one reference. A Dom on the stack has none, as the copy test
    // further down checks with a count of 0.
    DomPtr dom(new Dom);
    EXPECT_EQ(dom->referenceCount(), 1);
    EXPECT_FALSE(dom->root().hasChildren());
    EXPECT_EQ(dom->root().kind(), DomNodeKind::Root);
    // The document node has a parent of its own: the holder.
    EXPECT_NE(dom->root().parent(), nullptr);
    EXPECT_EQ(writeText(*dom), kDeclaration);
}

// appendChild takes over the node and returns a plain pointer of the node's own type, so the tests
// can go on using the node without owning it.
TEST(Dom, AppendSetsParentsAndKinds)
{
    Dom dom;
    DomElement* a = dom.root().addElement(u"a");
    DomText* text = a->appendChild(std::make_unique<DomText>(String(u"t")));
    DomCDATA* cdata = a->appendChild(std::make_unique<DomCDATA>(String(u"c")));
    DomComment* comment = a->appendChild(std::make_unique<DomComment>(String(u"n")));
    DomElement* b = a->appendElement(std::make_unique<DomElement>(String(u"b")));

    EXPECT_EQ(a->parent(), &dom.root());
    // The casts bring the four pointers to one type, since a braced list in a range-for needs a
    // single element type.
    for (const DomNode* child : {static_cast<DomNode*>(text), static_cast<DomNode*>(cdata),
                                 static_cast<DomNode*>(comment), static_cast<DomNode*>(b)})
        EXPECT_EQ(child->parent(), a);
    EXPECT_EQ(a->childCount(), 4u);
    EXPECT_EQ(a->firstChild(), text);

    // Each as... call returns the node itself when the kind fits and null when not, so callers can
    // test and use it in one step. The root counts as a composite but not as an element.
    EXPECT_EQ(text->asText(), text);
    EXPECT_EQ(text->asElement(), nullptr);
    EXPECT_EQ(text->asComposite(), nullptr);
    EXPECT_EQ(cdata->asCDATA(), cdata);
    EXPECT_EQ(comment->asComment(), comment);
    EXPECT_EQ(a->asComposite(), a);
    EXPECT_EQ(dom.root().asElement(), nullptr);
    EXPECT_EQ(dom.root().asComposite(), &dom.root());

    EXPECT_TRUE(a->hasChildren());
    EXPECT_FALSE(b->hasChildren());
    EXPECT_FALSE(text->hasChildren());
}

TEST(Dom, EnsureAndFindElementByPath)
{
    Dom dom;
    // Makes each step of the path that is missing and returns the last one, here "c".
    DomElement* inner = dom.root().ensureElement(u"a/b/c");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->name(), u"c");
    EXPECT_EQ(describe(dom.root()), "root\n  element a\n    element b\n      element c\n");

    // A second call makes nothing new.
    EXPECT_EQ(dom.root().ensureElement(u"a/b/c"), inner);
    EXPECT_EQ(dom.root().childCount(), 1u);

    EXPECT_EQ(dom.root().findElement(u"a/b/c"), inner);
    // Empty steps are skipped, so leading, doubled and trailing slashes do not matter.
    EXPECT_EQ(dom.root().findElement(u"/a//b/c/"), inner);
    // The middle step is missing, and the search gives null for the whole path instead of stopping
    // at "a".
    EXPECT_EQ(dom.root().findElement(u"a/x/c"), nullptr);
    EXPECT_EQ(dom.root().findElement(u"A"), nullptr); // exact names
    // findChildElement looks one level down only. "b" is a grandchild of the root and is therefore
    // not found.
    EXPECT_EQ(dom.root().findChildElement(u"b"), nullptr);
    // Paths start at the node that is asked, not at the document.
    EXPECT_EQ(dom.root().findElement(u"a")->findElement(u"b"), inner->parent());
}

TEST(Dom, FindChildElementSkipsOtherKindsAndTakesTheFirst)
{
    Dom dom;
    DomElement* a = dom.root().addElement(u"a");
    // The text reads like the wanted name but is content, so a search by name has to pass over it.
    a->appendChild(std::make_unique<DomText>(String(u"item")));
    DomElement* first = a->addElement(u"item");
    a->addElement(u"item");
    // Of two elements with the same name the earlier one is returned, by address and not just by
    // an equal name.
    EXPECT_EQ(a->findChildElement(u"item"), first);
}

// Four calls leave three attributes: setting "b" again changes its value where it stands, giving
// b=3, a=2, B=4. Names differ by case.
TEST(Dom, AttributesKeepTheOrderTheyWereFirstSet)
{
    DomElement e(u"e");
    e.setAttribute(u"b", u"1");
    e.setAttribute(u"a", u"2");
    e.setAttribute(u"b", u"3"); // replaced in place
    e.setAttribute(u"B", u"4"); // a name of its own

    ASSERT_EQ(e.attributes().size(), 3u);
    EXPECT_EQ(e.attributes()[0], DomElement::Attribute(u"b", u"3"));
    EXPECT_EQ(e.attributes()[1], DomElement::Attribute(u"a", u"2"));
    EXPECT_EQ(e.attributes()[2], DomElement::Attribute(u"B", u"4"));

    bool found = false;
    EXPECT_EQ(e.attribute(u"a", &found), u"2");
    EXPECT_TRUE(found);
    // A missing name gives an empty string, the same as an attribute whose value is empty. Only
    // the flag tells the two apart.
    EXPECT_EQ(e.attribute(u"missing", &found), u"");
    EXPECT_FALSE(found);
    EXPECT_EQ(e.attribute(u"b"), u"3");

    DomText text(u"a");
    // Set to true beforehand, so the check below shows that a node without attributes writes false
    // to the flag and does not just leave it untouched.
    found = true;
    EXPECT_EQ(text.attribute(u"a", &found), u"");
    EXPECT_FALSE(found);
}

// Past a few attributes the element finds names through its index; order,
// replacement and copies behave the same.
TEST(Dom, ManyAttributesKeepTheirOrderAndAreFoundByName)
{
    DomElement e(u"e");
    const int count = 1000;
    for (int i = 0; i < count; ++i)
        e.setAttribute(u"a" + intToString(int32_t(i)), intToString(int32_t(i)));
    // Every seventh name is set a second time, 143 of the 1000, with names spread over the whole
    // index. None of them may move or be added twice.
    for (int i = 0; i < count; i += 7)
        e.setAttribute(u"a" + intToString(int32_t(i)), u"x" + intToString(int32_t(i)));
    ASSERT_EQ(e.attributes().size(), size_t(count));
    for (int i = 0; i < count; ++i) {
        const String name = u"a" + intToString(int32_t(i));
        // The expected value follows the second loop: a14 gives "x14" because 14 is divisible by
        // 7, while a15 keeps "15".
        const String value = (i % 7 == 0 ? u"x" : u"") + intToString(int32_t(i));
        EXPECT_EQ(e.attributes()[size_t(i)], DomElement::Attribute(name, value));
        bool found = false;
        EXPECT_EQ(e.attribute(name, &found), value);
        EXPECT_TRUE(found);
        EXPECT_TRUE(e.hasAttribute(name));
    }
    // Case still counts when the index is used, and a1000 is one past the last name, a999.
    EXPECT_FALSE(e.hasAttribute(u"A1"));
    EXPECT_FALSE(e.hasAttribute(u"a1000"));

    // Copies keep finding names, and grow on their own.
    DomElement copy(e);
    // Checks both ways of copying, since the constructor and clone() must each leave the copy with
    // an index of its own.
    std::unique_ptr<DomNode> clone = e.clone();
    for (DomElement* c : {&copy, clone->asElement()}) {
        c->setAttribute(u"a500", u"changed");
        c->setAttribute(u"new", u"n");
        // One more and not two: a500 is replaced in its place, and "new" goes to the end.
        ASSERT_EQ(c->attributes().size(), size_t(count + 1));
        EXPECT_EQ(c->attributes()[500].second, u"changed");
        EXPECT_EQ(c->attribute(u"new"), u"n");
    }
    // 500 is not divisible by 7, so the source still holds its plain first value. A shared list or
    // index would show "changed" here.
    EXPECT_EQ(e.attribute(u"a500"), u"500");
    EXPECT_FALSE(e.hasAttribute(u"new"));

    // Through text and back: the same attributes in the same order, and a
    // name written twice in the text keeps its first place and last value.
    std::string xml = "<e";
    // Forty different names, then n3 once more. The reader treats the repeated name like a second
    // setAttribute, so the list has 40 entries and not 41.
    for (int i = 0; i < 40; ++i)
        xml += " n" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    xml += " n3=\"again\"/>";
    XmlDoc codec;
    Dom dom;
    ASSERT_TRUE(codec.read(dom, std::string_view(xml)).success);
    const DomElement* read = dom.root().findElement(u"e");
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->attributes().size(), 40u);
    EXPECT_EQ(read->attributes()[3], DomElement::Attribute(u"n3", u"again"));
    EXPECT_EQ(read->attributes()[39], DomElement::Attribute(u"n39", u"39"));
    Dom again;
    // The written text is a temporary that lives until the end of this statement, which covers the
    // read. The dumps are compared after it is gone, so the tree cannot be leaning on it.
    ASSERT_TRUE(codec.read(again, std::string_view(codec.writeUtf8(dom))).success);
    EXPECT_EQ(describe(again.root()), describe(dom.root()));
}

// Attributes set, read and not yet asked for, or none: copies and clones
// carry the same list and change apart from their source.
TEST(Dom, CopiesKeepTheAttributesInEveryState)
{
    struct Case {
        const char* name;
        std::string xml;
        // The number of attributes also tells the cases apart below: 2 means that "a" and "b"
        // exist, 20 means m0 to m19.
        size_t count;
    };
    std::string many = "<e";
    for (int i = 0; i < 20; ++i)
        many += " m" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    many += "/>";
    const Case cases[] = {
        {"none", "<e/>", 0},
        {"few, read", "<e a=\"1\" b=\"&amp;2\"/>", 2},
        {"many, read (indexed)", many, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each document is copied once as it was read and once after its attributes have been
        // asked for, so copies are taken from both states of the element.
        for (const bool convertFirst : {false, true}) {
            Dom dom;
            ASSERT_TRUE(XmlDoc().read(dom, std::string_view(c.xml)).success);
            DomElement* e = dom.root().findElement(u"e");
            ASSERT_NE(e, nullptr);
            if (convertFirst) {
                EXPECT_EQ(e->attributes().size(), c.count);
            }
            const std::unique_ptr<DomNode> clone = e->clone();
            DomElement copy(*e);
            const DomElement* const copies[] = {clone->asElement(), &copy};
            for (const DomElement* other : copies) {
                ASSERT_NE(other, nullptr);
                // This comparison converts the source as well. The copies were made before it, so
                // they were still taken from the state the case is meant to test.
                EXPECT_EQ(other->attributes(), e->attributes());
                EXPECT_EQ(other->hasAttribute(u"a"), c.count == 2);
                EXPECT_EQ(other->hasAttribute(u"m19"), c.count == 20);
            }
            // The copy gains one name and the source gets another, so a list shared in either
            // direction would show up in the checks that follow.
            copy.setAttribute(u"added", u"x");
            e->setAttribute(u"a", u"changed");
            EXPECT_EQ(copy.attributes().size(), c.count + 1);
            EXPECT_FALSE(e->hasAttribute(u"added"));
            EXPECT_EQ(e->attribute(u"a"), u"changed");
            EXPECT_EQ(copy.attribute(u"a"), c.count == 2 ? String(u"1") : String());
            // The value was written as "&amp;2", so this also shows that a clone gives the decoded
            // text even when its source was copied before decoding.
            EXPECT_EQ(clone->asElement()->attribute(u"b"), c.count == 2 ? String(u"&2") : String());
            EXPECT_EQ(copy.attribute(u"m7"), c.count == 20 ? String(u"7") : String());
        }
    }
}

TEST(Dom, ClearEmptiesWhatTheNodeHolds)
{
    DomPtr dom = sampleDocument();
    DomElement* settings = dom->root().findElement(u"settings");
    // Clearing an element drops its children but keeps its name and both attributes.
    settings->clear();
    EXPECT_FALSE(settings->hasChildren());
    EXPECT_EQ(settings->name(), u"settings");
    EXPECT_EQ(settings->attributes().size(), 2u);

    DomText text(u"abc");
    // The flag is moved off its default first, so the check after clear() can tell a kept flag
    // from one that was reset.
    text.setProtectSpaces(false);
    text.clear();
    EXPECT_EQ(text.text(), u"");
    EXPECT_FALSE(text.protectSpaces());

    // Clearing the document empties the root but does not replace its tie to the holder, so the
    // document can be filled again.
    dom->clear();
    EXPECT_FALSE(dom->root().hasChildren());
    EXPECT_NE(dom->root().parent(), nullptr);
}

TEST(Dom, RemoveDeletesTheNodeFromItsParent)
{
    Dom dom;
    DomElement* a = dom.root().addElement(u"a");
    DomElement* b = a->addElement(u"b");
    DomElement* c = a->addElement(u"c");
    b->addElement(u"inner");
    // Deletes the node together with its child "inner". The pointer b must not be used after this
    // line.
    b->remove();
    EXPECT_EQ(a->childCount(), 1u);
    EXPECT_EQ(a->firstChild(), c);

    // Not a child: nothing happens.
    DomElement stranger(u"x");
    // The node lives on the stack, so a removeChild that deleted whatever it was handed would free
    // memory that never came from the heap.
    a->removeChild(&stranger);
    EXPECT_EQ(a->childCount(), 1u);
    stranger.remove(); // free: nothing to do
}

// The names of the children, forwards and backwards: the links agree.
std::string childNames(const DomComposite& composite)
{
    std::string forwards;
    for (auto it = composite.children().begin(); it != composite.children().end(); ++it)
        forwards += toUtf8((*it)->asElement()->name());
    std::string backwards;
    // The step back happens in the body because end() itself cannot be read. Each name is put in
    // front, so a walk from the back should spell the same word as the forward one.
    for (auto it = composite.children().end(); it != composite.children().begin();)
        backwards.insert(0, toUtf8((*--it)->asElement()->name()));
    EXPECT_EQ(forwards, backwards);
    // Compares characters with children, so this helper needs elements whose names are one letter
    // long. An empty list gives "" and 0.
    EXPECT_EQ(forwards.size(), composite.childCount());
    return forwards;
}

TEST(Dom, RemovingFirstMiddleAndLastKeepsTheChildListLinked)
{
    DomElement a(u"a");
    for (const char16_t* name : {u"p", u"q", u"r", u"s", u"t"})
        a.addElement(name);
    // A position taken before removals stays valid.
    const auto r = std::next(a.children().begin(), 2);
    a.removeChild(a.findChildElement(u"q"));
    EXPECT_EQ(childNames(a), "prst");
    a.removeChild(a.firstChild());
    EXPECT_EQ(childNames(a), "rst");
    a.removeChild(a.children().back().get());
    EXPECT_EQ(childNames(a), "rs");
    EXPECT_EQ((*r)->asElement()->name(), u"r");
    a.addElement(u"u");
    EXPECT_EQ(childNames(a), "rsu");
    // Stepping back from end() must reach the new last child, so appending has to mend the link
    // that the end position uses.
    EXPECT_EQ(std::prev(a.children().end())->get(), a.findChildElement(u"u"));
    // Source and target are the same list. Just the three children present at the start are
    // copied, giving six and not an endless run.
    a.copyChildren(a);
    EXPECT_EQ(childNames(a), "rsursu");
    // One removal for each of the six children, always the last, until the list is empty. back()
    // is asked afresh each time because the node it gave before is gone.
    a.removeChild(a.children().back().get());
    a.removeChild(a.children().back().get());
    a.removeChild(a.children().back().get());
    a.removeChild(a.children().back().get());
    a.removeChild(a.children().back().get());
    a.removeChild(a.children().back().get());
    EXPECT_EQ(childNames(a), "");
    EXPECT_EQ(a.firstChild(), nullptr);
    // A list that was emptied by removals has to take new children as a fresh one does.
    a.addElement(u"v");
    EXPECT_EQ(childNames(a), "v");
}

TEST(Dom, AppendRefusesNodesThatWouldHoldThemselves)
{
    auto outer = std::make_unique<DomElement>(String(u"outer"));
    DomElement* inner = outer->addElement(u"inner");
    // std::move by itself moves nothing, so the pointer can still be full after the exception.
    // That holds only as long as appendChild checks first and takes the node afterwards.
    EXPECT_THROW(inner->appendChild(std::move(outer)), InternalException);
    // Refused, the node stays with the caller, whole.
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->firstChild(), inner);
    EXPECT_EQ(outer->parent(), nullptr);

    // A plain pointer is needed because the same call uses the node both as the parent and as the
    // node to append.
    DomElement* self = outer.get();
    EXPECT_THROW(self->appendChild(std::move(outer)), InternalException);
    ASSERT_NE(outer, nullptr);
    // A null pointer is refused with the same exception. None of the three refused calls changes
    // the child count.
    EXPECT_THROW(self->appendChild(std::unique_ptr<DomNode>()), InternalException);
    EXPECT_EQ(outer->childCount(), 1u);
}

// After the swap a holds y and z, and b holds x. Each moved child has to be given its new parent,
// which a mere exchange of the two lists would not do.
TEST(Dom, SwapChildrenMovesParents)
{
    DomElement a(u"a");
    DomElement b(u"b");
    DomElement* x = a.addElement(u"x");
    b.addElement(u"y");
    b.addElement(u"z");
    a.swapChildren(b);
    EXPECT_EQ(a.childCount(), 2u);
    EXPECT_EQ(b.childCount(), 1u);
    EXPECT_EQ(x->parent(), &b);
    EXPECT_TRUE(parentsAreConsistent(a));
    EXPECT_TRUE(parentsAreConsistent(b));
    // Positions go along with their nodes, as std::list's do.
    const auto first = a.children().begin();
    a.swapChildren(b);
    EXPECT_EQ(first->get(), b.firstChild());
    EXPECT_EQ(std::next(first)->get(), b.children().back().get());
    // Brings y and z into a once more, so that the search in the next check finds a "y" to use as
    // the descendant.
    a.swapChildren(b);
    // With its own descendant the tree would hold itself.
    EXPECT_THROW(a.swapChildren(*a.findChildElement(u"y")), InternalException);
}

// ---------------------------------------------------------------------------
// the document's arena

TEST(Dom, NodesOfADocumentAreMadeInItsArenaAndFreeNodesOnTheHeap)
{
    DomPtr dom = new Dom;
    ASSERT_NE(dom->root().arena(), nullptr);
    DomElement* made = dom->root().addElement(u"a");
    EXPECT_EQ(made->arena(), dom->root().arena());
    ASSERT_TRUE(dom->readXml(u"<r><x a='1'>t<![CDATA[c]]><!--n--></x></r>").success);
    // Holds the root, r, x, the text, the section and the comment, so each kind of node the reader
    // makes is checked for the arena.
    std::vector<const DomNode*> nodes;
    collect(dom->root(), nodes);
    for (const DomNode* node : nodes)
        EXPECT_EQ(node->arena(), dom->root().arena());

    // A clone is free and outlives the document it was copied from.
    std::unique_ptr<DomNode> copy = dom->root().firstChild()->clone();
    EXPECT_EQ(copy->arena(), nullptr);
    // An element outside a document has no arena to pass on, so its child comes from the heap too.
    // The temporary parent lives until the end of the statement, long enough to ask.
    EXPECT_EQ(DomElement(u"e").addElement(u"f")->arena(), nullptr);
    const std::string before = describe(*copy);
    // Drops the last reference and with it the document and its arena. Reading the clone
    // afterwards would touch freed memory if any part of it still lay there.
    dom = nullptr;
    EXPECT_EQ(before, describe(*copy));
}

TEST(Dom, RemovedNodesGiveTheirMemoryToTheNextNodes)
{
    DomPtr dom = new Dom;
    DomElement* top = dom->root().addElement(u"top");
    // 1000 elements with one text each make 2000 nodes. The number of blocks this first filling
    // needs is the mark for all later rounds.
    for (int i = 0; i < 1000; ++i)
        top->addElement(u"e")->appendNew<DomText>(u"some text");
    const size_t blocks = dom->root().arena()->blockCount();
    // Each round empties the element, fills it again and then removes 500 children from the front.
    // If removed nodes did not give their room back, twenty rounds would need more blocks than the
    // first filling did.
    for (int round = 0; round < 20; ++round) {
        top->clear();
        for (int i = 0; i < 1000; ++i)
            top->addElement(u"e")->appendNew<DomText>(u"some text");
        while (top->childCount() > 500)
            top->firstChild()->remove();
    }
    EXPECT_EQ(dom->root().arena()->blockCount(), blocks);
    EXPECT_EQ(top->childCount(), 500u);
}

TEST(Dom, NodesMovedToAnotherDocumentOutliveTheirFirstOne)
{
    // The archive and the settings read into a document of their own and
    // swap its content in: the nodes keep their memory after it is gone.
    DomPtr target = new Dom;
    target->root().addElement(u"old");
    {
        // The inner scope ends the source document before the target is used again, and the
        // swapped-out "old" element ends with it.
        DomPtr source = new Dom;
        ASSERT_TRUE(source->readXml(u"<r><x a='1'>text that is long enough</x><y/></r>").success);
        target->root().swapChildren(source->root());
        EXPECT_EQ(describe(source->root()), "root\n  element old\n");
    }
    EXPECT_EQ(describe(target->root()),
              "root\n  element r\n    element x a=[1]\n      text [text that is long enough]\n    element y\n");
    // Adding below a moved node and removing another one both use memory of nodes whose first
    // document is gone, so that memory has to stay valid as long as they do.
    target->root().findElement(u"r/x")->addElement(u"z");
    target->root().findElement(u"r/y")->remove();
    EXPECT_TRUE(parentsAreConsistent(target->root()));
    target->clear();
    EXPECT_FALSE(target->root().hasChildren());
}

TEST(Dom, AFailedReadKeepsTheContentAndItsArena)
{
    DomPtr dom = new Dom;
    ASSERT_TRUE(dom->readXml(u"<r><x>t</x></r>").success);
    DomArena* arena = dom->root().arena();
    // The end tag of r comes while x is still open. The same arena afterwards shows that the
    // failed read was built apart and never put in place.
    EXPECT_FALSE(dom->readXml(u"<r><x>t</r>").success);
    EXPECT_EQ(dom->root().arena(), arena);
    EXPECT_EQ(describe(dom->root()), "root\n  element r\n    element x\n      text [t]\n");
    // A successful read brings the new content in an arena of its own.
    ASSERT_TRUE(dom->readXml(u"<s/>").success);
    EXPECT_EQ(describe(dom->root()), "root\n  element s\n");
    // A node added after the read must join the arena the read brought, not the one that was there
    // before.
    dom->root().firstChild()->asElement()->addElement(u"t");
    EXPECT_EQ(dom->root().firstChild()->asElement()->firstChild()->arena(), dom->root().arena());
}

// A document read from text drops its nodes with its arena, unwalked, until
// one of them owns memory, leaves its tree or has company from elsewhere;
// from then on each is deleted. Run under the sanitizers, a wrong answer
// leaks or frees memory still in use.
TEST(Dom, AReadDocumentDropsItsNodesWholeUntilOneOwnsMemory)
{
    // The strings are long, so most of them would need heap memory of their own once converted.
    // That is what makes a wrong answer visible as a leak.
    const String text = u"<r a='an attribute value'><x>a text longer than a string keeps inside</x>"
                        u"<y b='1' c='two'/><!--a comment that is long--><![CDATA[a section that is long]]></r>";
    // These two stand outside the table because its functions capture them by reference. They hold
    // what must live on after the document is gone.
    std::unique_ptr<DomNode> survivor;
    DomPtr other;
    const struct {
        const char* what;
        std::function<void(Dom&)> edit;
        // What canDropNodes() should answer after the edit. The order of the cases does not
        // matter, since each one reads its own document.
        bool droppable;
    } cases[] = {
        {"nothing", [](Dom&) {}, true},
        {"reads without converting",
         [](Dom& dom) {
             const DomElement* r = dom.root().findElement(u"r");
             EXPECT_EQ(r->attribute(u"a"), u"an attribute value");
             EXPECT_TRUE(dom.root().findElement(u"r/y")->hasAttribute(u"c"));
             String copied;
             // Copies the text into a string of the caller, so the node itself comes to own
             // nothing. Asking for text() instead, as a later case does, makes the node hold a
             // converted string.
             r->firstChild()->asElement()->firstChild()->asText()->copyText(copied);
             EXPECT_EQ(copied, u"a text longer than a string keeps inside");
         },
         true},
        {"removes a node", [](Dom& dom) { dom.root().findElement(u"r/x")->remove(); }, true},
        {"adds an empty text", [](Dom& dom) { dom.root().findElement(u"r")->appendNew<DomText>(); }, true},
        {"asks for a text",
         [](Dom& dom) { EXPECT_FALSE(dom.root().findElement(u"r/x")->firstChild()->asText()->text().empty()); }, false},
        {"asks for a section", [](Dom& dom) { (void)dom.root().findElement(u"r")->children().back()->asCDATA()->text(); },
         false},
        {"asks for the attributes", [](Dom& dom) { EXPECT_EQ(dom.root().findElement(u"r/y")->attributes().size(), 2u); },
         false},
        {"sets attributes, which wait in the arena too",
         [](Dom& dom) {
             DomElement* r = dom.root().findElement(u"r");
             r->setAttribute(u"n", u"a value that is long");
             // "a" came with the document, so this replaces a read value while "n" above adds a
             // new one. Both leave the nodes free to be dropped whole.
             r->setAttribute(u"a", u"another value that is long");
             EXPECT_EQ(r->attribute(u"a"), u"another value that is long");
         },
         true},
        {"sets an attribute that UTF-8 cannot carry",
         [](Dom& dom) { dom.root().findElement(u"r")->setAttribute(u"n", String(u"a half \xD800 alone")); }, false},
        {"sets more attributes than wait in the arena",
         [](Dom& dom) {
             DomElement* r = dom.root().findElement(u"r");
             // Twenty names on top of the one that was read go past the number kept in the arena,
             // so the element changes to a list that owns memory.
             for (int i = 0; i < 20; ++i)
                 r->setAttribute(u"n" + String::number(i), u"a value that is long");
         },
         false},
        {"renames an element", [](Dom& dom) { dom.root().findElement(u"r/x")->setName(u"a name that is long"); }, false},
        {"sets a text",
         [](Dom& dom) { dom.root().findElement(u"r/x")->firstChild()->asText()->setText(u"another long text"); }, false},
        {"adds an element by name", [](Dom& dom) { dom.root().findElement(u"r")->addElement(u"a long element name"); },
         false},
        {"appends a node from the heap",
         [](Dom& dom) { dom.root().findElement(u"r")->appendChild(std::make_unique<DomText>(u"a text from the heap")); },
         false},
        {"gives its content to another document",
         [&other](Dom& dom) {
             other = new Dom;
             other->root().swapChildren(dom.root());
         },
         false},
        {"makes a free node in its arena",
         [&survivor](Dom& dom) { survivor = DomArena::make<DomText>(dom.root().arena(), u"a free text that is long"); },
         false},
        {"is copied", [&other](Dom& dom) { other = new Dom(dom); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DomPtr dom = new Dom;
        ASSERT_TRUE(dom->readXml(text).success);
        // A fresh read always starts out droppable. Without this check a case that expects false
        // could pass without its edit doing anything.
        EXPECT_TRUE(dom->root().arena()->canDropNodes());
        c.edit(*dom);
        EXPECT_EQ(dom->root().arena()->canDropNodes(), c.droppable);
        // The nodes are dropped or deleted at this point, so a wrong answer takes effect here and
        // not in the checks above.
        dom = nullptr;
        // What lives on is whole.
        if (other != nullptr) {
            // Looks for the last piece of the text that was read, so both the swapped and the
            // copied document must have carried their content to its end.
            EXPECT_NE(describe(other->root()).find("a section that is long"), std::string::npos);
        }
        if (survivor != nullptr) {
            EXPECT_EQ(survivor->asText()->text(), u"a free text that is long");
        }
        // Emptied for the next case, which would otherwise check what an earlier one left behind.
        other = nullptr;
        survivor.reset();
    }
}

// Elements of a document keep a few attributes as UTF-8 in its arena: every
// sequence of changes gives what an element on the heap gives, in order,
// value, lookup and written text, also past the number kept so.
TEST(Dom, AttributesSetInAnArenaActAsThoseOnTheHeap)
{
    using Steps = std::vector<std::pair<String, String>>;
    // Half of a surrogate pair with no partner. UTF-8 has no form for it, so an element that keeps
    // UTF-8 must change to another way of holding its attributes.
    const String half(u"x\xD800y");
    Steps many;
    // Twenty steps over 17 names: i = 17, 18 and 19 come back to n0, n1 and n2. The run therefore
    // goes past the kept number and also replaces names set early on.
    for (int i = 0; i < 20; ++i)
        many.emplace_back(u"n" + String::number(i % 17), String::number(i));
    const struct {
        const char* what;
        const char* read; // the element's text, read first; null: built
        Steps steps;
    } cases[] = {
        {"built", nullptr, {{u"a", u"1"}, {u"b", u"a value that is long"}, {u"a", u"3"}, {u"\u00e9t\u00e9", u"\u20ac"}}},
        {"replaced at once", nullptr, {{u"a", u"1"}, {u"a", u""}, {u"a", u"2"}}},
        {"a half alone in a value", nullptr, {{u"a", u"1"}, {u"b", half}, {u"c", u"3"}}},
        {"a half alone in a name", nullptr, {{u"a", u"1"}, {half, u"2"}, {u"c", u"3"}}},
        {"past those kept as UTF-8", nullptr, many},
        {"read, then set", "<e a='1' b='2' a='3'/>", {{u"b", u"two"}, {u"c", u"3"}, {u"a", u"one"}}},
        {"read many, then set", "<e a0='0' a1='1' a2='2' a3='3' a4='4' a5='5' a6='6' a7='7' a8='8' a9='9' "
                                "b0='0' b1='1' b2='2' b3='3' b4='4'/>",
         {{u"c", u"1"}, {u"a3", u"x"}, {u"d", u"2"}}},
        {"characters beyond the plane", nullptr, {{u"a", u"\U0001F600"}, {u"\U0001F600", u"b"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DomPtr dom = new Dom;
        // Each byte becomes one character, which is right here because the texts in the table are
        // ASCII.
        if (c.read != nullptr)
            ASSERT_TRUE(dom->readXml(String(std::string_view(c.read).begin(), std::string_view(c.read).end())).success);
        else
            dom->root().addElement(u"e");
        DomElement* inArena = dom->root().findElement(u"e");
        ASSERT_NE(inArena, nullptr);
        DomElement onHeap(u"e");
        // Gives the heap element the same starting list, in the same order. For a built element
        // there is nothing to copy.
        for (const auto& [name, value] : inArena->attributes())
            onHeap.setAttribute(name, value);
        // The copy above converted the read ones: read them afresh.
        if (c.read != nullptr) {
            ASSERT_TRUE(dom->readXml(String(std::string_view(c.read).begin(), std::string_view(c.read).end())).success);
            // The second read replaced the whole content, so the element pointer from before is no
            // longer valid and has to be looked up again.
            inArena = dom->root().findElement(u"e");
        }
        for (const auto& [name, value] : c.steps) {
            inArena->setAttribute(name, value);
            onHeap.setAttribute(name, value);
            bool found = false;
            // Checked after each step and not just at the end, so the step at which an element
            // changes its way of holding attributes is covered as well. An empty value must still
            // count as found.
            EXPECT_EQ(inArena->attribute(name, &found), value);
            EXPECT_TRUE(found);
            EXPECT_TRUE(inArena->hasAttribute(name));
        }
        // Written as they are held, then as the heap's are.
        XmlDoc codec;
        codec.setThrowOnParseError(false);
        std::string written;
        std::string writtenFromHeap;
        // Writing may throw, as for half of a pair. The message then stands in for the text, so
        // both elements must either give the same bytes or fail with the same words.
        try {
            written = codec.writeUtf8(*dom);
        } catch (const Exception& e) {
            written = toUtf8(e.message());
        }
        // The heap element is copied into a document of its own, because both sides have to be
        // written as whole documents to be comparable.
        Dom heapDocument;
        heapDocument.root().appendChild(std::make_unique<DomElement>(onHeap));
        try {
            writtenFromHeap = codec.writeUtf8(heapDocument);
        } catch (const Exception& e) {
            writtenFromHeap = toUtf8(e.message());
        }
        EXPECT_EQ(written, writtenFromHeap);
        // Comes last because attributes() converts the element, and the writing above was meant to
        // see it as it was held.
        EXPECT_EQ(inArena->attributes(), onHeap.attributes());
    }
}

// Texts and attributes that wait as UTF-8 are written from there: the same
// bytes as once they are converted, in every form of writing.
TEST(Dom, ReadDocumentsWriteTheSameBeforeAndAfterTheirTextsAreAsked)
{
    // Chosen for what writing can spoil: escaped quotes, a tab and a line feed given as
    // references, blanks at the ends, characters of two to four bytes, a repeated attribute, and
    // more attributes than a few.
    const char* texts[] = {
        "<r a=\"x &amp; &quot;y&quot;\" b=\"  two  blanks \" c=\"tab&#9;line&#10;\">"
        "<t>  spaces  at the ends  </t><u>caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 &lt;&amp;&gt;</u>"
        "<v>a\r\nb</v><w/><!--c--><![CDATA[d]]>text</r>",
        "<r><pre>  kept  </pre><x a='1' a='2'/></r>",
        "<r a0='0' a1='1' a2='2' a3='3' a4='4' a5='5' a6='6' a7='7' a8='8' a9='9' b0='0' b1='1' b2='2' b3='3' "
        "b4='4' b5='5' b6='6' b7='7' a3='again'/>",
    };
    for (const char* text : texts) {
        // Form 0 keeps the defaults. The others change one thing each: entity handling off, pretty
        // layout, ASCII only, and the code page that stands for ISO-8859-1.
        for (int form = 0; form < 5; ++form) {
            SCOPED_TRACE(std::string(text) + " form " + std::to_string(form));
            XmlDoc writer;
            writer.setEntityHandling(form != 1);
            writer.setPretty(form == 2);
            writer.setAsciiOnly(form == 3);
            if (form == 4)
                writer.setCodePage(28591);
            Dom dom;
            XmlDoc reader;
            // Set alike for reader and writer, so form 1 covers a document that is both read and
            // written with entity handling off.
            reader.setEntityHandling(form != 1);
            ASSERT_TRUE(reader.read(dom, std::string_view(text)).success);
            // Must be written before describe() runs. The other way round both results would come
            // from converted texts, and the comparison would show nothing.
            const std::string held = writer.writeBytes(dom);
            (void)describe(dom.root()); // converts every text and attribute
            EXPECT_EQ(held, writer.writeBytes(dom));
        }
    }
}

// ---------------------------------------------------------------------------
// copies

TEST(Dom, CloneIsDeepAndIndependent)
{
    DomPtr dom = sampleDocument();
    DomElement* source = dom->root().findElement(u"settings");
    // Both flags are moved off their defaults, so a clone that copied the characters alone would
    // be noticed.
    source->findElement(u"name")->firstChild()->asText()->setRaw(true);
    source->findElement(u"name")->firstChild()->asText()->setProtectSpaces(false);

    std::unique_ptr<DomNode> copy = source->clone();
    ASSERT_NE(copy->asElement(), nullptr);
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_EQ(describe(*copy), describe(*source));
    EXPECT_TRUE(parentsAreConsistent(*copy));

    std::vector<const DomNode*> sourceNodes, copyNodes;
    collect(*source, sourceNodes);
    collect(*copy, copyNodes);
    EXPECT_EQ(sourceNodes.size(), copyNodes.size());
    // Equal dumps cannot show whether two trees share a node. Comparing addresses does: none of
    // the seven source nodes may turn up in the copy.
    std::set<const DomNode*> shared(sourceNodes.begin(), sourceNodes.end());
    for (const DomNode* node : copyNodes)
        EXPECT_EQ(shared.count(node), 0u);

    const DomText* copiedText = copy->asElement()->findElement(u"name")->firstChild()->asText();
    EXPECT_TRUE(copiedText->isRaw());
    EXPECT_FALSE(copiedText->protectSpaces());

    // Changing the copy leaves the source alone, and the other way round.
    const std::string before = describe(*source);
    copy->asElement()->setAttribute(u"version", u"4");
    // Changes a child and not just the top, since a copy that was deep for one level only would
    // alter the source here.
    copy->asElement()->findElement(u"data")->clear();
    copy->asElement()->addElement(u"more");
    EXPECT_EQ(describe(*source), before);
    source->clear();
    // The four children that were copied and "more". Clearing the source has taken none of them
    // away.
    EXPECT_EQ(copy->asElement()->childCount(), 5u);
}

TEST(Dom, CopyConstructorsAndCopyChildren)
{
    DomPtr dom = sampleDocument();
    const DomElement& source = *dom->root().findElement(u"settings");

    DomElement copy(source);
    EXPECT_EQ(copy.parent(), nullptr);
    EXPECT_EQ(describe(copy), describe(source));

    Dom whole(*dom);
    EXPECT_EQ(describe(whole.root()), describe(dom->root()));
    EXPECT_NE(whole.root().firstChild(), dom->root().firstChild());
    // The count belongs to the object and is not copied: the source is held by one pointer, this
    // copy by none.
    EXPECT_EQ(whole.referenceCount(), 0);

    // Copying a composite's children into itself doubles them once.
    DomElement list(u"list");
    list.addElement(u"a")->addElement(u"deep");
    list.addElement(u"b");
    list.copyChildren(list);
    EXPECT_EQ(describe(list), "element list\n  element a\n    element deep\n  element b\n  element a\n    element "
                              "deep\n  element b\n");
    EXPECT_TRUE(parentsAreConsistent(list));

    // A parent's children copied into its own child.
    DomElement* a = list.findChildElement(u"a");
    // The target lies inside the source. Its own child and copies of the four children of the list
    // make five, so the copy has to go by the list as it stood before it grew.
    a->copyChildren(list);
    EXPECT_EQ(a->childCount(), 5u);
    EXPECT_TRUE(parentsAreConsistent(list));
}

TEST(Dom, DeepTreesNeedNoDeepStack)
{
    // Far deeper than recursion per level would survive.
    constexpr int kDepth = 100000;
    std::string text;
    for (int i = 0; i < kDepth; ++i)
        text += "<e>";
    text += "x";
    for (int i = 0; i < kDepth; ++i)
        text += "</e>";

    Dom dom;
    XmlDoc codec;
    std::istringstream in(text);
    ASSERT_TRUE(codec.read(dom, in).success);

    Dom copy(dom);
    // The written text is compared and not describe(), because that helper uses a stack frame for
    // each level.
    EXPECT_EQ(writeText(copy), kDeclaration + text);

    RecordingArchive archive;
    copy.writeTo(archive);
    // 100000 beginElement calls, one writeString and 100000 endElement calls make 200001. The
    // string sits at index 100000, right after the last begin.
    EXPECT_EQ(archive.calls.size(), size_t(2 * kDepth + 1));
    EXPECT_EQ(archive.calls[kDepth], "writeString x");
}

// ---------------------------------------------------------------------------
// replay into archives

TEST(Dom, ReplayCallsTheArchiveInDocumentOrder)
{
    DomPtr dom = sampleDocument();
    RecordingArchive archive;
    dom->writeTo(archive);
    // Attributes come before the children, each in its own begin and end pair. The section arrives
    // as one string with "]]>" inside, because splitting it is a matter of writing text.
    const std::vector<std::string> expected = {
        "beginElement settings",
        "beginAttribute version", "writeString 3", "endAttribute",
        "beginAttribute mode", "writeString fast", "endAttribute",
        "beginElement name", "writeString Gr\u00fc\u00dfe  a\nb", "endElement",
        "comment  note ",
        "beginElement data", "beginCData", "writeString x]]>y", "endCData", "endElement",
        "beginElement empty", "endElement",
        "endElement",
    };
    EXPECT_EQ(archive.calls, expected);

    // Content alone: attributes and children, without the element itself.
    RecordingArchive content;
    dom->root().findElement(u"settings/name")->writeContentTo(content);
    // The inner parentheses keep the macro from taking a comma in the braces for the end of an
    // argument.
    EXPECT_EQ(content.calls, (std::vector<std::string>{"writeString Gr\u00fc\u00dfe  a\nb"}));

    RecordingArchive leaf;
    // A text has neither attributes nor children, so its content is empty and the archive hears
    // nothing.
    dom->root().findElement(u"settings/name")->firstChild()->writeContentTo(leaf);
    EXPECT_TRUE(leaf.calls.empty());
}

TEST(Dom, ReplayOfAnElementTheArchiveDoesNotEnter)
{
    Dom dom;
    DomElement* a = dom.root().addElement(u"a");
    a->setAttribute(u"k", u"v");
    a->appendChild(std::make_unique<DomText>(String(u"t")));
    RecordingArchive archive;
    // The archive declines the element. The replay must then not call endElement a second time
    // after the content, or begin and end calls would no longer match.
    archive.enterElements = false;
    dom.writeTo(archive);
    // Left at once, exactly once; the content still goes out.
    const std::vector<std::string> expected = {"beginElement a", "endElement", "beginAttribute k",
                                               "writeString v", "endAttribute", "writeString t"};
    EXPECT_EQ(archive.calls, expected);
}

TEST(Dom, ReplayIntoArchiveXmlDocReadsBack)
{
    DomPtr dom = sampleDocument();
    ArchiveXmlDoc writer(archiveflags::kWrite);
    dom->writeTo(writer);
    // Filled from the archive after the replay. Both the archive reader and the plain XML reader
    // below work from this one text.
    std::string text;
    writer.toString(text);

    ArchiveXmlDoc reader(archiveflags::kRead);
    reader.parse(text);
    // Stays inside the element as long as the object lives, so the reads below look for their
    // names within "settings".
    ArchiveElementScope settings(reader, L"settings");
    ASSERT_TRUE(settings.entered());
    int version = 0;
    String mode, name, data;
    // The document holds the version as the text "3". The archive turns it into a number.
    EXPECT_TRUE(serializeAttribute(reader, L"version", version));
    EXPECT_TRUE(serializeAttribute(reader, L"mode", mode));
    EXPECT_TRUE(serializeElement(reader, L"name", name));
    EXPECT_TRUE(serializeCData(reader, L"data", data));
    EXPECT_EQ(version, 3);
    EXPECT_EQ(mode, u"fast");
    EXPECT_EQ(name, u"Gr\u00fc\u00dfe  a\nb");
    EXPECT_EQ(data, u"x]]>y");

    // The archive's text reads back into the same tree.
    Dom again;
    EXPECT_TRUE(again.readXml(fromUtf8(std::string_view(text))).success);
    // The dump includes the comment, so the archive writes comments, unlike writeText(), which
    // leaves them out.
    EXPECT_EQ(describe(again.root()), describe(dom->root()));
}

// ---------------------------------------------------------------------------
// XML text

TEST(Dom, WritesCompactByDefaultAndIndentsWhenPretty)
{
    Dom dom;
    dom.root().addElement(u"a")->addElement(u"b");
    EXPECT_EQ(writeText(dom), std::string(kDeclaration) + "<a><b/></a>");
    // Pretty layout adds a line break after the declaration and after the last tag, and indents
    // with one tab per level by default.
    EXPECT_EQ(writeText(dom, true), std::string(kDeclaration) + "\n<a>\n\t<b/>\n</a>\n");

    XmlDoc blanks;
    blanks.setPretty(true);
    blanks.setIndentWithTabs(false);
    blanks.setIndentStep(2);
    // Without the declaration the text starts at the first tag, with no empty line before it.
    blanks.setWriteDeclaration(false);
    EXPECT_EQ(blanks.writeUtf8(dom), "<a>\n  <b/>\n</a>\n");
}

TEST(Dom, CommentsAreNotWrittenAsText)
{
    DomPtr dom = sampleDocument();
    const std::string text = writeText(*dom);
    EXPECT_EQ(text.find("<!--"), std::string::npos);
    EXPECT_NE(text.find("<empty/>"), std::string::npos);

    // Read, they are kept.
    Dom read;
    ASSERT_TRUE(read.readXml(u"<a><!-- kept --><b/></a>").success);
    // The dump shows the comment as a node between its parent and the next element, so it keeps
    // its place among the children.
    EXPECT_EQ(describe(read.root()), "root\n  element a\n    comment [ kept ]\n    element b\n");
}

TEST(Dom, TextsRoundTripThroughTheDomAndTheNodeTable)
{
    // A plain parser would change several of these: a carriage return before a line feed, or text
    // of blanks alone, which the reader takes for layout. The writer has to escape them so that
    // they come back as they were.
    const char16_t* const texts[] = {
        u"plain",
        u"two\nlines",
        u"windows\r\nline",
        u"  leading and trailing  ",
        u" ",
        u"runs   of    blanks",
        u"\ttab\t",
        u"\u00e4\u00f6\u00fc \u00df \u4e2d\u6587 \U0001F600",
        u"<&>\"'",
        u"a&nbsp;b ]]>",
        u" \n ",
    };
    // Both layouts, because indentation must neither reach into the values nor come back as text.
    for (bool pretty : {false, true}) {
        for (const char16_t* value : texts) {
            SCOPED_TRACE(toUtf8(String(value)) + (pretty ? " (pretty)" : ""));
            Dom dom;
            DomElement* list = dom.root().addElement(u"list");
            DomElement* t = list->addElement(u"t");
            // The same value goes out as attribute, text and section, because each has its own
            // rules for what must be escaped.
            t->setAttribute(u"v", value);
            t->appendChild(std::make_unique<DomText>(String(value)));
            list->addElement(u"c")->appendChild(std::make_unique<DomCDATA>(String(value)));
            const std::string text = writeText(dom, pretty);

            Dom back;
            ASSERT_TRUE(back.readXml(fromUtf8(std::string_view(text))).success);
            EXPECT_EQ(elementText(back, u"list/t"), value);
            EXPECT_EQ(back.root().findElement(u"list/t")->attribute(u"v"), value);
            EXPECT_EQ(back.root().findElement(u"list/c")->firstChild()->asCDATA()->text(), value);
            // Just t and c. In pretty form the line breaks and tabs between them are read as
            // layout and make no text nodes.
            EXPECT_EQ(back.root().findElement(u"list")->childCount(), 2u); // no layout text

            // The node table reads the same.
            XmlNodeTable table;
            // Takes the same bytes as the document reader, so a difference can come only from how
            // the two readers treat them.
            ASSERT_TRUE(table.parse(text).success);
            const XmlNodeId list0 = table.findChildElementUtf8(XmlNodeTable::root(), "list");
            const XmlNodeId t0 = table.findChildElementUtf8(list0, "t");
            EXPECT_EQ(table.text(table.firstChild(t0)), value);
            EXPECT_EQ(table.text(table.findAttributeUtf8(t0, "v")), value);

            // And so does the archive over it.
            ArchiveXmlDoc reader(archiveflags::kRead);
            reader.parse(text);
            ArchiveElementScope scope(reader, L"list");
            String element, cdata;
            serializeElement(reader, L"t", element);
            serializeCData(reader, L"c", cdata);
            EXPECT_EQ(element, value);
            EXPECT_EQ(cdata, value);
        }
    }
}

TEST(Dom, TextFlagsDecideHowATextIsWritten)
{
    Dom dom;
    DomElement* a = dom.root().addElement(u"a");
    DomText* loose = a->addElement(u"loose")->appendChild(std::make_unique<DomText>(String(u"x  y\tz")));
    // Without protection the blanks and the tab go out as they are. With it the second of two
    // blanks becomes a reference, as the "kept" element shows.
    loose->setProtectSpaces(false);
    DomText* raw = a->addElement(u"raw")->appendChild(std::make_unique<DomText>(String(u"<b k=\"1\">bold</b>")));
    // A raw text goes out without escaping, so its markup becomes real markup: on reading back "b"
    // is an element below "raw" and no longer part of a text.
    raw->setRaw(true);
    a->addElement(u"kept")->appendChild(std::make_unique<DomText>(String(u"x  y")));

    const std::string text = writeText(dom);
    EXPECT_NE(text.find("<loose>x  y\tz</loose>"), std::string::npos);
    EXPECT_NE(text.find("<raw><b k=\"1\">bold</b></raw>"), std::string::npos);
    EXPECT_NE(text.find("<kept>x &#x20;y</kept>"), std::string::npos);

    Dom back;
    ASSERT_TRUE(back.readXml(fromUtf8(std::string_view(text))).success);
    EXPECT_EQ(back.root().findElement(u"a/raw/b")->attribute(u"k"), u"1");
    EXPECT_EQ(elementText(back, u"a/kept"), u"x  y");
}

TEST(Dom, NodeAndChildrenToString)
{
    Dom dom;
    DomElement* v = dom.root().addElement(u"v:name");
    v->setAttribute(u"k", u"a\"b");
    v->appendChild(std::make_unique<DomText>(String(u"a&b")));
    v->addElement(u"c");

    // Filled beforehand to show that the functions replace the string and do not append to it.
    String out = u"old";
    Dom::toString(*v, out);
    EXPECT_EQ(out, u"<v:name k=\"a&quot;b\">a&amp;b<c/></v:name>");
    Dom::childrenToString(*v, out);
    EXPECT_EQ(out, u"a&amp;b<c/>");
    // A text has no children, so the result is empty. The string is still overwritten and does not
    // keep the result of the call before.
    Dom::childrenToString(*v->firstChild(), out);
    EXPECT_EQ(out, u"");
    // The root has no tag of its own, so this gives its children, without a declaration.
    Dom::toString(dom.root(), out);
    EXPECT_EQ(out, u"<v:name k=\"a&quot;b\">a&amp;b<c/></v:name>");

    std::ostringstream stream;
    XmlDoc().writeChildren(*v, stream);
    EXPECT_EQ(stream.str(), "a&amp;b<c/>");
}

TEST(Dom, NamesThatAreNoXmlNamesFailToWrite)
{
    // addElement takes any name. It is checked only when the tree is written, and there each of
    // these fails with the same message.
    for (const char16_t* name : {u"", u"1a", u"a b", u"a<"}) {
        Dom dom;
        dom.root().addElement(name);
        EXPECT_EQ(test::thrownText([&] { writeText(dom); }), "Failed to escape string") << toUtf8(String(name));
    }
}

TEST(Dom, ParseErrorsGiveLineAndColumn)
{
    struct Case {
        const char* text;
        int line;
        int column;
    };
    // Lines and columns count from 1. In "<a><b></a>" six characters come before the wrong end
    // tag, so its column is 7. In the third text the tab counts as one column, which puts the bare
    // 1 at column 7.
    const Case cases[] = {
        {"<a><b></a>", 1, 7},
        {"<a>\n  <b>\n</a>", 3, 1},
        {"<a>\n\t<b x=1/>\n</a>", 2, 7},
        {"<?xml version=\"1.0\"?>\n<r>\n  <\u00e4 k=\"v\"\n", 3, 3},
        {"<a>&bogus;</a>", 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DomPtr dom = sampleDocument();
        const std::string before = describe(dom->root());

        // The text reader reports it and leaves the document alone.
        const XmlParseResult result = dom->readXml(fromUtf8(std::string_view(c.text)));
        // readXml() answers a syntax error with a result and does not throw, so callers have to
        // look at success.
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.line, c.line);
        EXPECT_EQ(result.column, c.column);
        EXPECT_EQ(describe(dom->root()), before);

        // The stream reader throws it.
        std::istringstream in(c.text);
        XmlDoc codec;
        try {
            codec.read(*dom, in);
            ADD_FAILURE() << "nothing thrown";
        } catch (const DomXmlException& e) {
            EXPECT_EQ(toUtf8(e.message()), "Parse failed at line: " + std::to_string(c.line) +
                                             ", column: " + std::to_string(c.column));
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(e.column(), c.column);
            // A copy of the exception keeps its message and position, which matters wherever it is
            // caught by value or stored.
            const DomXmlException copy(e);
            EXPECT_EQ(copy.message(), e.message());
            EXPECT_EQ(copy.line(), c.line);
        }
        EXPECT_EQ(describe(dom->root()), before);

        // A new stream, since the failed read has already used up the first one.
        std::istringstream again(c.text);
        codec.setThrowOnParseError(false);
        EXPECT_FALSE(codec.read(*dom, again).success);
    }
}

TEST(Dom, ReadingReplacesTheContent)
{
    DomPtr dom = sampleDocument();
    ASSERT_TRUE(dom->readXml(u"<?xml version=\"1.0\"?>\n<r a=\"1\" b='2'>\n  <x>t</x>\n  <?pi data?>\n</r>\n").success);
    // Nothing of the sample is left. The processing instruction and the blanks between the tags
    // make no nodes, and both kinds of quotes are accepted.
    EXPECT_EQ(describe(dom->root()), "root\n  element r a=[1] b=[2]\n    element x\n      text [t]\n");
    EXPECT_TRUE(parentsAreConsistent(dom->root()));
}

TEST(Dom, ReadsTheDeclaredOrMarkedEncoding)
{
    // One codec reads all the inputs in turn. After a read codePage() tells the encoding that was
    // found, so each input has to set it anew.
    XmlDoc codec;
    Dom dom;
    ASSERT_TRUE(codec.read(dom, std::string_view("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>caf\xE9</a>")).success);
    EXPECT_EQ(codec.codePage(), 28591);
    EXPECT_EQ(elementText(dom, u"a"), u"caf\u00e9");

    ASSERT_TRUE(codec.read(dom, std::string_view("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>caf\xC3\xA9</a>")).success);
    EXPECT_EQ(codec.codePage(), 65001);
    EXPECT_EQ(elementText(dom, u"a"), u"caf\u00e9");

    ASSERT_TRUE(codec.read(dom, std::string_view("\xEF\xBB\xBF<a>\xE2\x82\xAC</a>")).success);
    EXPECT_EQ(elementText(dom, u"a"), u"\u20ac");

    // The length is given because the text is full of zero bytes, which would otherwise end it.
    // Two bytes of mark and eight characters of two bytes make 18.
    const std::string utf16("\xFF\xFE<\0a\0>\0\xAC\x20<\0/\0a\0>\0", 18);
    ASSERT_TRUE(codec.read(dom, std::string_view(utf16)).success);
    EXPECT_EQ(codec.codePage(), 1200);
    EXPECT_EQ(elementText(dom, u"a"), u"\u20ac");

    // Without a mark, bytes that are not UTF-8 are Windows-1252, whatever the declaration says.
    ASSERT_TRUE(codec.read(dom, std::string_view("<a>caf\xE9 \x80</a>")).success);
    // The code page reported is the one of ISO-8859-1, although the byte 0x80 is read as the euro
    // sign, which that encoding does not have.
    EXPECT_EQ(codec.codePage(), 28591);
    EXPECT_EQ(elementText(dom, u"a"), u"caf\u00e9 \u20ac");
    // A lone 0xB0 is no valid UTF-8, so the bytes decide against what the declaration claims.
    ASSERT_TRUE(codec.read(dom, std::string_view("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xB0</a>")).success);
    EXPECT_EQ(elementText(dom, u"a"), u"\u00b0");
    // After a UTF-8 mark they are not UTF-8 and do not parse.
    codec.setThrowOnParseError(false);
    EXPECT_FALSE(codec.read(dom, std::string_view("\xEF\xBB\xBF<a>caf\xE9</a>")).success);
    // Text from a String is UTF-8 whatever its declaration names.
    ASSERT_TRUE(dom.readXml(u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>caf\u00e9</a>").success);
    EXPECT_EQ(elementText(dom, u"a"), u"caf\u00e9");
}

// ---------------------------------------------------------------------------
// files

class DomFileTest : public test::TempDirTest {
protected:
    // The base class provides the folder and the helpers at(), put(), get() and root() used below.
    // The string passed here becomes part of its setup.
    DomFileTest() : TempDirTest("zarn-dom") {}
};

TEST_F(DomFileTest, EmptyDocumentWritesTheDeclarationAlone)
{
    Dom dom;
    dom.writeFile(at("empty.xml"));
    // A document without a root element is still written, although such a text is not complete
    // XML.
    EXPECT_EQ(get("empty.xml"), kDeclaration);
    // Written again, the file is replaced.
    dom.root().addElement(u"a");
    dom.writeFile(at("empty.xml"));
    EXPECT_EQ(get("empty.xml"), std::string(kDeclaration) + "<a/>");
}

TEST_F(DomFileTest, FileRoundTrip)
{
    DomPtr dom = sampleDocument();
    dom->writeFile(at("s.xml"));
    Dom back;
    EXPECT_TRUE(back.readFile(at("s.xml")).success);
    // Comments are not written.
    std::string expected = describe(dom->root());
    // The line is 21 characters long: four blanks for depth 2, sixteen for "comment [ note ]" and
    // the line break. If the sample had no such line, erase() would throw.
    expected.erase(expected.find("    comment [ note ]\n"), 21);
    EXPECT_EQ(describe(back.root()), expected);
}

// The 16 MiB cap of the growing memory stream is that stream's own: a larger
// document is written to a file, and to text, whole.
TEST_F(DomFileTest, DocumentsLargerThan16MiBAreWritten)
{
    Dom dom;
    DomElement* rows = dom.root().addElement(u"rows");
    const String line(u"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");
    // 17 MiB divided by 64 characters gives 278528 rows.
    const size_t count = (size_t(17) << 20) / line.size();
    for (size_t i = 0; i < count; ++i)
        rows->addElement(u"r")->appendChild(std::make_unique<DomText>(line));
    dom.writeFile(at("large.xml"));
    // Each row takes 64 characters and 7 for its tags. Nothing in the line needs escaping and the
    // layout is compact, so the size can be worked out exactly: rows alone come to 19775488 bytes,
    // above the 16777216 of 16 MiB.
    const size_t expectedSize = std::string(kDeclaration).size() + std::string("<rows></rows>").size() +
                                count * (std::string("<r></r>").size() + line.size());
    EXPECT_EQ(fs::file_size(fs::path(toUtf8(at("large.xml")))), expectedSize);
    EXPECT_GT(expectedSize, size_t(16) << 20);

    Dom back;
    ASSERT_TRUE(back.readFile(at("large.xml")).success);
    const DomElement* backRows = back.root().findElement(u"rows");
    ASSERT_NE(backRows, nullptr);
    EXPECT_EQ(backRows->childCount(), count);
    // Looks at the last row, where a text that was cut short would show first.
    EXPECT_EQ(backRows->children().back()->asElement()->firstChild()->asText()->text(), line);

    XmlDoc codec;
    EXPECT_EQ(codec.writeUtf8(dom).size(), expectedSize);
}

TEST_F(DomFileTest, FilesThatCannotBeOpened)
{
    Dom dom;
    const String missing = at("missing.xml");
    EXPECT_EQ(test::thrownText([&] { dom.readFile(missing); }),
              "Could not open file for reading: " + toUtf8(missing));
    // A folder is refused with the same message as a file that does not exist.
    EXPECT_EQ(test::thrownText([&] { dom.readFile(root()); }), "Could not open file for reading: " + toUtf8(root()));
    // Missing folders are not made on the way; the write fails and names the full path.
    const String nowhere = at("no/such/folder/x.xml");
    EXPECT_EQ(test::thrownText([&] { dom.writeFile(nowhere); }),
              "Could not open file for writing: " + toUtf8(nowhere));
}

TEST_F(DomFileTest, ParseFailureInAFileThrows)
{
    const String path = put("bad.xml", "<a>\n<b>\n</a>");
    Dom dom;
    try {
        dom.readFile(path);
        // Reached only if readFile() returns, so a failure that is reported some other way does
        // not pass unnoticed.
        FAIL() << "nothing thrown";
    } catch (const DomXmlException& e) {
        EXPECT_EQ(toUtf8(e.message()), "Parse failed at line: 3, column: 1");
        EXPECT_EQ(e.line(), 3);
        EXPECT_EQ(e.column(), 1);
    }
}

TEST_F(DomFileTest, AFailedWriteKeepsTheOldFile)
{
    const String path = put("keep.xml", "<old/>");
    Dom dom;
    // The blank makes the name invalid, which shows only while writing, when a careless order of
    // steps would already have emptied the old file.
    dom.root().addElement(u"bad name");
    EXPECT_THROW(dom.writeFile(path), Exception);
    EXPECT_EQ(get("keep.xml"), "<old/>");
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir()), fs::directory_iterator()), 1);
}

// ---------------------------------------------------------------------------
// the reader's accepted syntax

TEST(Dom, ReaderChecklist)
{
    struct Case {
        const char16_t* text;
        const char16_t* tree;
    };
    // The dump as a whole is compared, so a text cut in two or an extra layout node fails the case
    // just as a wrong value does.
    const Case cases[] = {
        // Markup after a text run returns to content.
        {u"<a>text<!-- note -->more</a>",
         u"root\n  element a\n    text [text]\n    comment [ note ]\n    text [more]\n"},
        // A run of whitespace alone is layout; a run with anything else keeps it all.
        {u"<a>  </a>", u"root\n  element a\n"},
        {u"<a> x </a>", u"root\n  element a\n    text [ x ]\n"},
        // The writer's split around "]]>" reads back as one section.
        {u"<a><![CDATA[x]]]]><![CDATA[>y]]></a>", u"root\n  element a\n    cdata [x]]>y]\n"},
        {u"<a b=\"1\" c='2'/>", u"root\n  element a b=[1] c=[2]\n"},
        {u"<a b = \"1\"></a>", u"root\n  element a b=[1]\n"},
        {u"<!DOCTYPE x><a/>", u"root\n  element a\n"},
        // Files from older versions: "&nbsp;" is a plain space.
        {u"<a t=\"x&nbsp;y\">z&nbsp;&#x20AC;</a>", u"root\n  element a t=[x y]\n    text [z \u20ac]\n"},
        // ... and HTML entity names, and one reference per surrogate half.
        {u"<a t=\"&eacute;\">caf&eacute;&euro;&#xD83D;&#xDE00;</a>",
         u"root\n  element a t=[\u00e9]\n    text [caf\u00e9\u20ac\U0001F600]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(String(c.text)));
        Dom dom;
        ASSERT_TRUE(dom.readXml(c.text).success);
        EXPECT_EQ(describe(dom.root()), toUtf8(String(c.tree)));
    }
}

TEST(Dom, ReaderRefusals)
{
    // Each text breaks the pairing of tags in its own way. readXml() reports all of them by its
    // result, without an exception.
    const char16_t* cases[] = {
        u"<a>1</b>",  // an end tag must close its own element
        u"<a>",       // unclosed
        u"</a>",      // nothing to close
    };
    for (const char16_t* text : cases) {
        SCOPED_TRACE(toUtf8(String(text)));
        Dom dom;
        EXPECT_FALSE(dom.readXml(text).success);
    }
}
