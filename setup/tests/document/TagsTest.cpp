// The tag text rules, an item's tag list and the merged tag definitions with
// their "tags.xml" files.

#include "SetupTestDocument.h"

#include <setup/document/SetupUndoScope.h>
#include <setup/document/TagDefinitionsModel.h>
#include <setup/document/TagText.h>
#include <setup/document/TagsModel.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/settings/Settings.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace setuptest;
using setupparts::TagDefinition;
using setupparts::TagDefinitionsModel;
using zarn::RCPtr;
using zarn::String;

namespace {

// Converts to UTF-8 so whole lists compare in one EXPECT_EQ and a failure prints readable text.
std::vector<std::string> u8s(const std::vector<String>& texts)
{
    std::vector<std::string> out;
    for (const String& text : texts)
        out.push_back(u8(text));
    return out;
}

} // namespace

// The two checks agree: a name is valid exactly when its state is 2. State 1 is kept for empty or
// blank text, and state 0 covers a forbidden character or more than 32 characters. So 32 letters
// give 2, 33 give 0, and three spaces give 1 although a space inside "Race day" is allowed.
TEST(TagTextTest, NameRule)
{
    struct Case {
        std::u16string name;
        bool valid;
        int state;
    };
    const Case cases[] = {
        {std::u16string(32, u'a'), true, 2},
        {std::u16string(33, u'a'), false, 0},
        {u"Race day", true, 2},
        {u"a1+b-c.d_e", true, 2},
        {u"a;b", false, 0},
        {u"a/b", false, 0},
        {u"   ", false, 1},
        {u"", false, 1},
        {u"tab\tin", false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tagtext::isValidName(String(c.name)), c.valid) << u8(String(c.name));
        EXPECT_EQ(tagtext::validateName(String(c.name)), c.state) << u8(String(c.name));
    }
}

TEST(TagTextTest, SplitFindAndRemove)
{
    // Empty pieces are dropped wherever they stand, so leading, doubled and trailing separators
    // add no tags.
    EXPECT_EQ(u8s(tagtext::split(String(u";a;;b;"))), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(u8(tagtext::join({String(u"a"), String(u"b")})), "a;b");
    struct Case {
        const char16_t* text;
        const char16_t* tag;
        bool found;
        const char16_t* afterRemoval;
    };
    // A tag matches only as a whole piece and with the same case: "b" is not found in "ab", nor
    // "a" in "A". Removal takes the tag with the separator after it, so "a;b" without "b" leaves
    // "a;", while "a;b" without "a" leaves "b". Every occurrence goes, as "b;a;b" shows, and an
    // empty tag is never found.
    const Case cases[] = {
        {u"a;b", u"b", true, u"a;"},
        {u"a;b", u"a", true, u"b"},
        {u"ab;b", u"b", true, u"ab;"},
        {u"ab", u"b", false, u"ab"},
        {u"b;a;b", u"b", true, u"a;"},
        {u"A", u"a", false, u"A"},
        {u"a", u"", false, u"a"},
    };
    for (const Case& c : cases) {
        // Removal edits the text in place, so contains() has to run first, and each case needs its
        // own copy.
        String text(c.text);
        EXPECT_EQ(tagtext::contains(text, String(c.tag)), c.found) << u8(text) << " / " << u8(String(c.tag));
        EXPECT_EQ(tagtext::remove(text, String(c.tag)), c.found) << u8(String(c.text));
        EXPECT_EQ(u8(text), u8(String(c.afterRemoval))) << u8(String(c.text));
    }
    // The separator that removal can leave at the end does not turn into an empty tag.
    EXPECT_EQ(u8s(tagtext::split(String(u"a;"))), (std::vector<std::string>{"a"}));
}

namespace {

// Serves both suites below through aliases. Each test starts with its own setup file, a page named
// "Race" and an empty undo history wired to the model.
class TagsFixture : public zarn::test::TempDirTest {
protected:
    TagsFixture() : TempDirTest("setup-tags") {}

    void SetUp() override
    {
        model = SetupModel::create(writeSetupFile(*this));
        model->setUndoHandler(&history);
        page = model->rootItem()->item(kPageTid, 1);
        ASSERT_TRUE(page);
        {
            SetupUndoScope scope(*model, String(u"name"));
            page->setUtf16(VID_NAME, u"Race");
        }
        // Naming the page was itself an undo step; clearing it lets labels() show only the steps a
        // test makes.
        history.clear();
    }
    // The model is shared and holds the address of a member of this fixture, so the link is cut
    // before the fixture goes away.
    void TearDown() override { model->setUndoHandler(nullptr); }

    // Returns the stored text unsplit, so tests can see separators that TagsModel::tags() would
    // hide.
    String tagText(const RCPtr<SetupItem>& item) const
    {
        std::u16string text;
        item->getUtf16(VID_TAGS, text);
        return String(text);
    }
    // Runs from the first entry of the history to the last, so back() is the newest step.
    std::vector<std::string> labels() const
    {
        std::vector<std::string> out;
        for (size_t i = 0; i < history.entryCount(); ++i)
            out.push_back(u8(history.entryCommand(i)->text()));
        return out;
    }
    TagDefinitionsModel::Paths paths() const { return {at("user/tags.xml"), at("shared/tags.xml")}; }
    // Keeps the model's row order, so comparing the result checks the sorting as well as the
    // flags.
    std::vector<std::pair<std::string, int>> rows(const TagDefinitionsModel& tags) const
    {
        std::vector<std::pair<std::string, int>> out;
        for (const TagDefinition& row : tags.rows())
            out.emplace_back(u8(row.name), row.flags);
        return out;
    }

    // Declared before the model so that it is destroyed after it; members go in reverse order.
    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> model;
    RCPtr<SetupItem> page;
};

} // namespace

using TagsModelTest = TagsFixture;

TEST_F(TagsModelTest, EditsAreOneStepEachAndFollowTheItem)
{
    TagsModel tags(page);
    tags.addTag(String(u"wet"));
    tags.addTag(String(u"wet"));
    // "wet" is already there and is skipped, while the new tags are appended in the order given.
    tags.addTags({String(u"dry"), String(u"wet"), String(u"night")});
    // A list with one tag gets the label of a single add, not the "multiple tags" one.
    tags.addTags({String(u"solo")});
    EXPECT_EQ(u8(tagText(page)), "wet;dry;night;solo");
    tags.removeTag(String(u"dry"));
    EXPECT_EQ(u8(tagText(page)), "wet;night;solo");
    // The second "wet" changed nothing: its step is empty and not kept.
    EXPECT_EQ(labels(), (std::vector<std::string>{"Add tag \"wet\" to Race", "Add multiple tags to Race", "Add tag \"solo\" to Race",
                                                  "Remove tag \"dry\" from Race"}));
    // Undo changes the item; the list follows it.
    history.undo();
    EXPECT_EQ(u8s(tags.tags()), (std::vector<std::string>{"wet", "dry", "night", "solo"}));
    {
        // Writes to the item directly, past the TagsModel, to show that the list is taken from the
        // item's present text.
        SetupUndoScope scope(*model, String(u"edit"));
        page->setUtf16(VID_TAGS, u"x;;y;");
    }
    EXPECT_EQ(u8s(tags.tags()), (std::vector<std::string>{"x", "y"}));
    // Any other item reads as "Item".
    TagsModel other(model->rootItem()->item(kChannelTid, 0));
    other.addTag(String(u"a"));
    EXPECT_EQ(labels().back(), "Add tag \"a\" to Item");
}

using TagDefinitionsModelTest = TagsFixture;

// Names that differ only in case are separate rows. "b" is inserted first yet listed after "B", so
// the rows are sorted and not in insertion order.
TEST_F(TagDefinitionsModelTest, WithoutFilesTheSetupsNamesHaveFlagTwoAndNothingIsWritten)
{
    {
        SetupUndoScope scope(*model, String(u"tags"));
        RCPtr<SetupGroup> group = model->rootItem()->group(TID_TAG, 1);
        group->insertItem(0)->setUtf16(VID_NAME, u"b");
        group->insertItem(1)->setUtf16(VID_NAME, u"B");
    }
    TagDefinitionsModel tags(*model, paths());
    EXPECT_TRUE(tags.loadErrors().empty());
    EXPECT_EQ(rows(tags), (std::vector<std::pair<std::string, int>>{{"B", 2}, {"b", 2}}));
    EXPECT_FALSE(std::filesystem::exists(file("user/tags.xml")));
}

// The flags add up: 1 for a name in the user file, 2 for one in the setup, 0 for one found only in
// the shared file. define() writes to both the user file and the setup, so "wet" goes from 0 to 3.
TEST_F(TagDefinitionsModelTest, FlagsOneTwoThreeAndTheFileKeepsWhatItDoesNotKnow)
{
    put("shared/tags.xml", "<tags><tag name=\"wet\"/><tag name=\"shared\"/></tags>");
    put("user/tags.xml", "<?xml version=\"1.0\"?><tags version=\"2\"><colour value=\"red\"/>"
                         "<tag name=\"mine\" colour=\"blue\"/><tag name=\"old\"/></tags>");
    TagDefinitionsModel tags(*model, paths());
    tags.define(String(u"wet"));
    tags.define(String(u"setup"));
    EXPECT_EQ(rows(tags), (std::vector<std::pair<std::string, int>>{
                              {"mine", 1}, {"old", 1}, {"setup", 3}, {"shared", 0}, {"wet", 3}}));
    EXPECT_EQ(labels(), (std::vector<std::string>{"Define Tag: wet", "Define Tag: setup"}));
    tags.remove(String(u"old"));
    // A name that comes only from the shared file survives its removal.
    tags.remove(String(u"shared"));
    EXPECT_TRUE(tags.contains(String(u"shared")));
    EXPECT_FALSE(tags.contains(String(u"old")));

    TagDefinitionsFile back;
    back.load(at("user/tags.xml"));
    // New names are appended after those already in the file, here in the order they were defined,
    // unlike the sorted rows.
    EXPECT_EQ(u8s(back.names()), (std::vector<std::string>{"mine", "wet", "setup"}));
    const std::string text = get("user/tags.xml");
    EXPECT_NE(text.find("<colour value=\"red\"/>"), std::string::npos) << text;
    EXPECT_NE(text.find("version=\"2\""), std::string::npos) << text;
    EXPECT_NE(text.find("colour=\"blue\""), std::string::npos) << text;
    // Undo of a definition shows at once.
    history.undo();
    // Undo takes back the setup's part only; the name stays in the user file, so 3 becomes 1.
    // Removing "old" from the user file made no undo step, which is why this undo reaches the
    // definition of "setup".
    EXPECT_EQ(tags.find(String(u"setup"))->flags, 1);
    // The shared file is only read.
    EXPECT_EQ(get("shared/tags.xml"), "<tags><tag name=\"wet\"/><tag name=\"shared\"/></tags>");
    // A name with the separator in it would split into two tags once stored on an item.
    EXPECT_THROW(tags.define(String(u"a;b")), zarn::Exception);
}

TEST_F(TagDefinitionsModelTest, RemovingASetupDefinitionRemovesItsReferencesInOneStep)
{
    TagDefinitionsModel tags(*model, paths());
    tags.define(String(u"b"));
    RCPtr<SetupItem> channel = model->rootItem()->item(kChannelTid, 0);
    {
        SetupUndoScope scope(*model, String(u"tag"));
        page->setUtf16(VID_TAGS, u"a;b");
        channel->setUtf16(VID_TAGS, u"ab;b;c");
    }
    std::vector<String> users;
    // "ab;b;c" counts because of its second piece, not because "ab" contains the letter. The
    // channel is reported as "Item", as in the undo labels.
    EXPECT_TRUE(tags.isUsed(String(u"b"), &users));
    EXPECT_EQ(u8s(users), (std::vector<std::string>{"Item", "Race"}));
    EXPECT_FALSE(tags.isUsed(String(u"")));
    EXPECT_FALSE(tags.isUsed(String(u"d")));
    history.clear();
    // The definition and the references on both items go in a single step, so one undo below
    // restores them all.
    tags.remove(String(u"b"));
    EXPECT_EQ(u8(tagText(page)), "a;");
    EXPECT_EQ(u8(tagText(channel)), "ab;c");
    EXPECT_FALSE(tags.contains(String(u"b")));
    EXPECT_EQ(labels(), (std::vector<std::string>{"Delete tag \"b\""}));
    history.undo();
    EXPECT_EQ(u8(tagText(page)), "a;b");
    EXPECT_TRUE(tags.contains(String(u"b")));
}

// The setup itself does not define "b" here (flag 1, not 3), so removing it changes the user file
// and leaves the page's reference in place.
TEST_F(TagDefinitionsModelTest, AUserOnlyDefinitionLeavesTheItemsAlone)
{
    put("user/tags.xml", "<tags><tag name=\"b\"/></tags>");
    TagDefinitionsModel tags(*model, paths());
    {
        SetupUndoScope scope(*model, String(u"tag"));
        page->setUtf16(VID_TAGS, u"a;b");
    }
    tags.remove(String(u"b"));
    EXPECT_EQ(u8(tagText(page)), "a;b");
    EXPECT_EQ(get("user/tags.xml").find("name=\"b\""), std::string::npos);
}

// A damaged file is told, read as empty and never written over.
TEST_F(TagDefinitionsModelTest, AnUnreadableFileIsReportedAndNeverOverwritten)
{
    struct Case {
        const char* content;
        const char* message;
    };
    const Case cases[] = {
        {"<tags><tag name=\"a\"", "Failed to load tag definitions file: "},
        {"<definitions><tag name=\"a\"/></definitions>",
         "Tag definitions file does not contain a root <tags> element: "},
    };
    for (const Case& c : cases) {
        // The model lives on between passes, so the second pass defines a name that the setup
        // already has.
        put("user/tags.xml", c.content);
        TagDefinitionsModel tags(*model, paths());
        // Stops here on a mismatch, since the next check reads element 0.
        ASSERT_EQ(tags.loadErrors().size(), 1u) << c.content;
        // rfind with position 0 tests for a prefix: the message followed by the file's path. Any
        // detail after that is left open.
        EXPECT_EQ(u8(tags.loadErrors()[0]).rfind(std::string(c.message) + file("user/tags.xml"), 0), 0u)
            << u8(tags.loadErrors()[0]);
        EXPECT_FALSE(tags.userFileWritable());
        EXPECT_NO_THROW(tags.define(String(u"new")));
        // Only the setup takes the definition, hence 2 instead of the usual 3.
        EXPECT_EQ(tags.find(String(u"new"))->flags, 2);
        EXPECT_EQ(get("user/tags.xml"), c.content);
        // Taking the errors also empties the list, so they are handed out once.
        EXPECT_EQ(tags.takeLoadErrors().size(), 1u);
        EXPECT_TRUE(tags.loadErrors().empty());
    }
}

TEST_F(TagDefinitionsModelTest, TheDocumentMakesItOnFirstRequest)
{
    // The user's tags.xml is looked for beside the settings file, and the shared one below the
    // directory in XDG_DATA_DIRS.
    zarn::Settings::setDefaultPath(at("user/user_settings.xml"));
    zarn::test::ScopedEnv dirs("XDG_DATA_DIRS", dir().c_str());
    put("ZARN/VanticStudio/tags.xml", "<tags><tag name=\"shared\"/></tags>");
    const TagDefinitionsModel::Paths expected{at("user/tags.xml"), at("ZARN/VanticStudio/tags.xml")};
    EXPECT_EQ(u8(TagDefinitionsModel::defaultPaths().user), u8(expected.user));
    EXPECT_EQ(u8(TagDefinitionsModel::defaultPaths().shared), u8(expected.shared));
    auto& tags = dynamic_cast<TagDefinitionsModel&>(model->tagDefinitionsModel());
    // Comparing addresses shows that the second request returns the same object instead of
    // building another.
    EXPECT_EQ(&tags, &dynamic_cast<TagDefinitionsModel&>(model->tagDefinitionsModel()));
    EXPECT_TRUE(tags.contains(String(u"shared")));
    // The default path is static and would otherwise carry this test's directory into later tests.
    zarn::Settings::setDefaultPath(String());
}

// The ampersand has to be escaped in XML, so the round trip through bytes() and read() covers
// escaping too. define() returns false for a name already present, and remove() for one that is
// absent.
TEST(TagDefinitionsFileTest, ReadsWhatItWrites)
{
    TagDefinitionsFile file;
    EXPECT_TRUE(file.define(String(u"a & b")));
    EXPECT_FALSE(file.define(String(u"a & b")));
    EXPECT_TRUE(file.define(String(u"c")));
    TagDefinitionsFile back;
    back.read(file.bytes(), String(u"mem"));
    EXPECT_EQ(u8s(back.names()), (std::vector<std::string>{"a & b", "c"}));
    EXPECT_TRUE(back.remove(String(u"a & b")));
    EXPECT_FALSE(back.remove(String(u"a & b")));
    EXPECT_EQ(u8s(back.names()), (std::vector<std::string>{"c"}));
}
