/*
 * Checks the two text forms in which file lists travel over the clipboard: URI lists, and GNOME
 * lists that start with a copy or cut marker. Tables of raw texts go through the readers, which
 * return the paths, the cut flag and a problem text. A bad entry is dropped without a problem,
 * while a bad marker or a text over the limits refuses the whole list. The writers are checked by
 * reading their output back and by a few exact strings.
 */
#include "zarn/gui/wx/files/ClipboardFileList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarn::gui::wx {
namespace {

using Paths = std::vector<std::string>;

TEST(ClipboardFileListTest, UriListsGiveTheirLocalFiles)
{
    struct Case {
        const char* name;
        // A std::string rather than a C string, because one case carries NULs: 13 characters of
        // URI, CR LF and two NULs make its 17 bytes.
        std::string text;
        Paths expected;
    };
    // Unescaping happens once and after the URI is taken apart: a%20b%2Fc%25 becomes "a b/c%", so
    // an escaped slash turns into a real one. An escaped NUL, %00, is refused like a broken
    // escape, as no path can hold it.
    const Case cases[] = {
        {"CRLF", "file:///tmp/a\r\nfile:///tmp/b\r\n", {"/tmp/a", "/tmp/b"}},
        {"LF and no last line end", "file:///tmp/a\nfile:///tmp/b", {"/tmp/a", "/tmp/b"}},
        {"comments and blank lines", "# copied\r\n\r\nfile:///tmp/a\r\n#file:///tmp/b\r\n", {"/tmp/a"}},
        {"percent escapes", "file:///tmp/a%20b%2Fc%25\r\n", {"/tmp/a b/c%"}},
        {"escaped bytes that are no UTF-8", "file:///tmp/%FF%FEx\r\n", {"/tmp/\xff\xfex"}},
        {"raw bytes that are no UTF-8", "file:///tmp/\xe9t\xe9\r\n", {"/tmp/\xe9t\xe9"}},
        {"localhost and the short form", "file://localhost/tmp/a\r\nFILE:/tmp/b\r\n", {"/tmp/a", "/tmp/b"}},
        {"other hosts and schemes are skipped",
         "file://server/share/a\r\nhttp://example.org/x\r\nsmb://h/s\r\nfile:///tmp/ok\r\n",
         {"/tmp/ok"}},
        {"query and fragment are no part of the path", "file:///tmp/a?x=1\r\nfile:///tmp/b#top\r\n",
         {"/tmp/a", "/tmp/b"}},
        {"malformed escapes refuse that entry only",
         "file:///tmp/%\r\nfile:///tmp/%4\r\nfile:///tmp/%zz\r\nfile:///tmp/%00\r\nfile:///tmp/good\r\n",
         {"/tmp/good"}},
        {"relative paths and control bytes are skipped", "file:tmp/a\r\nfile:///tmp/\x01x\r\nfile://\r\n", {}},
        {"a C string's NUL at the end", std::string("file:///tmp/a\r\n\0\0", 17), {"/tmp/a"}},
        {"garbage", "\x89PNG\r\n\x1a\n\xff\xff\xff", {}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        const ClipboardFileList list = readUriList(c.text);
        EXPECT_EQ(list.paths, c.expected) << c.name;
        EXPECT_FALSE(list.cut) << c.name;
        // Skipped entries, and even plain garbage, leave the problem empty: for a URI list,
        // finding no files is a valid result.
        EXPECT_TRUE(list.problem.empty()) << c.name;
    }
}

TEST(ClipboardFileListTest, GnomeListsTellCopyFromCut)
{
    struct Case {
        const char* name;
        std::string text;
        Paths expected;
        bool cut;
        bool refused;
    };
    // The marker decides whether a text is a list at all. "copy" alone is a valid list of no
    // files, whereas an empty text has no marker and is refused.
    const Case cases[] = {
        {"copy", "copy\nfile:///tmp/a\nfile:///tmp/b", {"/tmp/a", "/tmp/b"}, false, false},
        {"cut", "cut\nfile:///tmp/a", {"/tmp/a"}, true, false},
        {"cut with CRLF and a last line end", "cut\r\nfile:///tmp/a\r\n", {"/tmp/a"}, true, false},
        {"nothing after the marker", "copy", {}, false, false},
        {"no marker", "file:///tmp/a\nfile:///tmp/b", {}, false, true},
        {"another marker", "move\nfile:///tmp/a", {}, false, true},
        {"empty", "", {}, false, true},
    };
    for (const Case& c : cases) {
        const ClipboardFileList list = readGnomeCopiedFiles(c.text);
        EXPECT_EQ(list.paths, c.expected) << c.name;
        EXPECT_EQ(list.cut, c.cut) << c.name;
        EXPECT_EQ(!list.problem.empty(), c.refused) << c.name;
    }
}

TEST(ClipboardFileListTest, TooLongTextsAndTooManyEntriesAreRefusedWhole)
{
    // One character over the limit. The text is all '#', which would otherwise read as a single
    // comment and give no problem, so only the length check can set one.
    const std::string longText(kMaxClipboardFileText + 1, '#');
    for (const ClipboardFileList& list : {readUriList(longText), readGnomeCopiedFiles("copy\n" + longText)}) {
        EXPECT_TRUE(list.paths.empty());
        EXPECT_FALSE(list.problem.empty());
    }

    std::string many;
    // The <= makes one entry more than the limit allows.
    for (std::size_t i = 0; i <= kMaxClipboardFiles; ++i)
        many += "file:///a\n";
    const ClipboardFileList tooMany = readUriList(many);
    EXPECT_TRUE(tooMany.paths.empty());
    EXPECT_NE(toUtf8(tooMany.problem).find(std::to_string(kMaxClipboardFiles)), std::string::npos);

    many.resize(many.size() - 10);
    EXPECT_EQ(readUriList(many).paths.size(), kMaxClipboardFiles);
}

TEST(ClipboardFileListTest, WrittenListsReadBackUnchanged)
{
    // These paths hold what the writers must escape: an unescaped # or ? would end the path on
    // reading, and the bare % in "100%" would be a malformed escape.
    const Paths paths = {"/tmp/plain", "/tmp/with space/and#hash?", "/tmp/\xff\xfe bytes", "/tmp/100%", "/"};
    const ClipboardFileList uris = readUriList(writeUriList(paths));
    EXPECT_EQ(uris.paths, paths);
    for (bool cut : {false, true}) {
        const ClipboardFileList gnome = readGnomeCopiedFiles(writeGnomeCopiedFiles(paths, cut));
        EXPECT_EQ(gnome.paths, paths);
        EXPECT_EQ(gnome.cut, cut);
    }
    EXPECT_EQ(writeUriList({"/tmp/a b"}), "file:///tmp/a%20b\r\n");
    // The two forms end differently: the URI list closes its last line with CR LF, the GNOME list
    // separates lines with LF and has none after the last.
    EXPECT_EQ(writeGnomeCopiedFiles({"/tmp/a", "/tmp/b"}, true), "cut\nfile:///tmp/a\nfile:///tmp/b");
    EXPECT_EQ(fileUriFromPath("/tmp/x-y_z.~"), "file:///tmp/x-y_z.~");
}

TEST(ClipboardFileListTest, PathFromFileUriLeavesPathAloneWhenRefused)
{
    // The path is an output argument that is set only on success, so a caller may keep a default
    // in it. The second URI fails at its very end, after a good beginning.
    std::string path = "kept";
    EXPECT_FALSE(pathFromFileUri("http://x/y", path));
    EXPECT_FALSE(pathFromFileUri("file:///bad%", path));
    EXPECT_EQ(path, "kept");
    EXPECT_TRUE(pathFromFileUri("file:///ok", path));
    EXPECT_EQ(path, "/ok");
}

} // namespace
} // namespace zarn::gui::wx
