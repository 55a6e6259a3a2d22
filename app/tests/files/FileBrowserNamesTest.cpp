/*
 * Checks the rules that turn a file browser's selection and typed text into names, filters and
 * paths. A selection becomes the text of the name field, a typed pattern is split into folder and
 * filter, and a typed name is resolved to a full path. The functions get their context as
 * arguments, and the tests run them over tables against a small temporary folder, since some
 * results depend on what exists on disk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/FileBrowserNames.h"
#include "zarn/testing/TestSupport.h"

using zarn::ShellPath;
using zarn::String;
namespace files = vantic::files;

namespace {

// Puts a few files in a temporary folder. "sub/inner.zvs" also brings the folder "sub" into being,
// which the tests use both as a selected folder and as a typed name.
class FileBrowserNamesTest : public ::testing::Test {
protected:
    FileBrowserNamesTest()
    {
        folder_.put("one.zvs");
        folder_.put("two.vx32.zvs");
        folder_.put("three.txt");
        folder_.put("sub/inner.zvs");
        folder_.put("with space.zvs");
    }
    ShellPath at(const char* name) const { return ShellPath(folder_.at(name)); }

    zarn::test::TempDir folder_{"vantic-names"};
};

TEST_F(FileBrowserNamesTest, SelectionGivesTheNamesOfItsFiles)
{
    // Folders add no name but do count as selected: "one.zvs" alone stays bare, while together
    // with "sub" it is quoted although it is the one file. With no file at all there is no name. A
    // file in a subfolder gives its last part only.
    const struct {
        std::vector<const char*> selected;
        const char16_t* name;  // null: the field is left as it is
    } cases[] = {
        {{}, nullptr},
        {{"one.zvs"}, u"one.zvs"},
        {{"sub"}, nullptr},
        {{"sub", "one.zvs"}, u"\"one.zvs\""},
        {{"one.zvs", "two.vx32.zvs", "three.txt"}, u"\"one.zvs\" \"two.vx32.zvs\" \"three.txt\""},
        {{"one.zvs", "sub", "with space.zvs"}, u"\"one.zvs\" \"with space.zvs\""},
        {{"sub", "sub/inner.zvs"}, u"\"inner.zvs\""},
    };
    for (const auto& c : cases) {
        std::vector<ShellPath> selected;
        for (const char* name : c.selected)
            selected.push_back(at(name));
        const std::optional<String> name = files::nameForSelection(selected);
        std::string label;
        for (const char* s : c.selected)
            label += std::string(s) + ",";
        // The name is dereferenced below only if present, so this check is what catches a missing
        // one.
        ASSERT_EQ(name.has_value(), c.name != nullptr) << label;
        if (name) {
            EXPECT_EQ(*name, String(c.name)) << label;
        }
    }
}

TEST_F(FileBrowserNamesTest, PatternsSplitIntoFolderAndFilter)
{
    const String shown = folder_.root();
    const struct {
        String typed;
        bool pattern;
        String folder;
        String filter;
    } cases[] = {
        {u"*.zvs", true, u"", u"*.zvs"},
        {u"t?o*", true, u"", u"t?o*"},
        {u"plain.zvs", false, u"", u"plain.zvs"},
        {u"sub/*.zvs", true, folder_.at("sub"), u"*.zvs"},
        {u"/tmp/*.txt", true, u"/tmp", u"*.txt"},
        {u"/*", true, u"/", u"*"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(files::isNamePattern(c.typed), c.pattern) << zarn::toUtf8(c.typed);
        // Splitting is also called for text that is no pattern; "plain.zvs" comes back whole as
        // the filter.
        const files::NamePattern split = files::splitNamePattern(c.typed, shown);
        EXPECT_EQ(split.folder, c.folder) << zarn::toUtf8(c.typed);
        EXPECT_EQ(split.filter, c.filter) << zarn::toUtf8(c.typed);
    }
}

TEST_F(FileBrowserNamesTest, TypedNamesResolveAgainstTheFolder)
{
    const String shown = folder_.root();
    const String elsewhere = folder_.at("sub/inner.zvs");
    // The list's path is used when the typed name equals the list's name: "inner.zvs" gives the
    // file in "sub", and ".txt" is not added to it. "other" differs, so it is looked up in the
    // shown folder.
    const struct {
        String name;
        String listName;
        String listPath;
        String extension;
        String path;
    } cases[] = {
        // A bare name gets the default extension in the shown folder.
        {u"abc", u"", u"", u".vx32.zvs", folder_.at("abc.vx32.zvs")},
        // One that ends in it keeps it, letter case aside.
        {u"abc.vx32.zvs", u"", u"", u".vx32.zvs", folder_.at("abc.vx32.zvs")},
        {u"ABC.VX32.ZVS", u"", u"", u".vx32.zvs", folder_.at("ABC.VX32.ZVS")},
        // Another extension is not the default one.
        {u"abc.zvs", u"", u"", u".vx32.zvs", folder_.at("abc.zvs.vx32.zvs")},
        // Existing files and folders are taken as they are.
        {u"three.txt", u"", u"", u".zvs", folder_.at("three.txt")},
        {u"sub", u"", u"", u".zvs", folder_.at("sub")},
        // No default extension: nothing added.
        {u"abc", u"", u"", u"", folder_.at("abc")},
        // Absolute names stay where they point.
        {u"/nowhere/abc", u"", u"", u".zvs", u"/nowhere/abc.zvs"},
        {u"sub/new", u"", u"", u".zvs", folder_.at("sub/new.zvs")},
        // The list's current file wins, wherever it lies.
        {u"inner.zvs", u"inner.zvs", elsewhere, u".txt", elsewhere},
        {u"other", u"inner.zvs", elsewhere, u"", folder_.at("other")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(files::resolveTypedName(c.name, shown, c.listName, c.listPath, c.extension), c.path)
            << zarn::toUtf8(c.name);
}

} // namespace
