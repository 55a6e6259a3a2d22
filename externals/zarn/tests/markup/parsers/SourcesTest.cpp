/*
 * Checks how source text gets from bytes to the parsers: loading and conversion to UTF-8, the
 * stack of included texts, locations, path and list helpers, replacing decoders, and the errors
 * raised along the way. Files are loaded into a SourceFiles collection, and a SourceStack reads
 * them one code point at a time, returning to the including text when an included one ends. Small
 * helpers in the anonymous namespace build raw bytes, load them and drain a stack, so that most
 * checks reduce to tables of input and expected output.
 */
#include "zarn/markup/parsers/SourceStack.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "zarn/base/String.h"
#include "zarn/markup/parsers/CharArg.h"
#include "zarn/markup/parsers/ErrorException.h"
#include "zarn/markup/parsers/JsonxLexer.h"
#include "zarn/markup/parsers/Reporter.h"
#include "zarn/markup/parsers/SymbolTrie.h"
#include "zarn/markup/parsers/TextFunctions.h"
#include "zarn/markup/parsers/Utf8.h"
#include "zarn/testing/TestSupport.h"

using namespace zarn;
using namespace zarn::parsers;

namespace {

// Takes ints because a braced list of char would reject constants such as 0xFE as narrowing where
// char is signed. Building the string byte by byte also keeps embedded NULs, which a plain literal
// would cut short.
std::string bytes(std::initializer_list<int> list)
{
    std::string out;
    for (const int b : list)
        out.push_back(static_cast<char>(b));
    return out;
}

std::string loaded(const std::string& raw)
{
    SourceFiles files;
    std::istringstream in(raw);
    const SourceFiles::OpenResult result = files.load(in, "f");
    EXPECT_EQ(result.code, 0);
    // The marker keeps a missing file apart from a file whose text is empty.
    return result.file ? std::string(result.file->begin(), result.file->end()) : "(none)";
}

// Every code point the stack delivers, 3 where an included text ends.
std::u32string walk(SourceStack& stack)
{
    std::u32string out;
    // The stack already stands on its first code point, so current() is read before the first
    // advance(). A loop that advanced first would lose that character.
    do {
        // A 0 at the end means there is no more text and is left out, while a 0 in front of
        // further text is data and is kept.
        if (stack.current() != 0 || !stack.atEnd())
            out.push_back(stack.current());
    } while (stack.advance());
    return out;
}

std::string text(const Exception& e) { return toUtf8(e.message()); }

} // namespace

TEST(ParserSources, LoadConvertsByByteOrderMark)
{
    struct Case {
        const char* name;
        std::string raw;
        std::string utf8;
    };
    // The UTF-32 LE mark FF FE 00 00 starts with the UTF-16 LE mark FF FE, so the longer one has
    // to win; read as UTF-16, that text would stop at its first unit, a NUL. Surrogates are
    // joined: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, stored as F0 9F 98 80.
    // Without a mark each byte is its own code point, so E9 becomes C3 A9.
    const Case cases[] = {
        {"UTF-32 BE", bytes({0, 0, 0xFE, 0xFF, 0, 0, 0, 'a', 0, 1, 0xF6, 0}), "a\xF0\x9F\x98\x80"},
        {"UTF-32 LE", bytes({0xFF, 0xFE, 0, 0, 'a', 0, 0, 0, 0xE9, 0, 0, 0}), "a\xC3\xA9"},
        {"UTF-16 BE", bytes({0xFE, 0xFF, 0, 'a', 0xD8, 0x3D, 0xDE, 0x00}), "a\xF0\x9F\x98\x80"},
        {"UTF-16 LE", bytes({0xFF, 0xFE, 'a', 0, 0xAC, 0x20}), "a\xE2\x82\xAC"},
        {"UTF-16 LE lone lead", bytes({0xFF, 0xFE, 0x3D, 0xD8, 'b', 0}), "\xEF\xBF\xBD" "b"},
        {"UTF-16 LE ends at NUL", bytes({0xFF, 0xFE, 'a', 0, 0, 0, 'b', 0}), "a"},
        {"UTF-32 BE ends at NUL", bytes({0, 0, 0xFE, 0xFF, 0, 0, 0, 'a', 0, 0, 0, 0, 0, 0, 0, 'b'}), "a"},
        {"UTF-8", bytes({0xEF, 0xBB, 0xBF, 'x', 0xC3, 0xA9}), "x\xC3\xA9"},
        {"none: ISO 8859-1", bytes({'x', 0xE9, 0xFF}), "x\xC3\xA9\xC3\xBF"},
        {"empty", "", ""},
        {"short", "a", "a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loaded(c.raw), c.utf8) << c.name;
}

TEST(ParserSources, LoadRefusesWhatUtf8CannotCarry)
{
    struct Case {
        std::string raw;
        const char* text;
    };
    // A lone trail surrogate such as DC00 throws, unlike the lone lead in the table above, which
    // is replaced by U+FFFD. The second input is 0x110000, one past the last code point.
    const Case cases[] = {
        {bytes({0xFF, 0xFE, 0x00, 0xDC}), "EncodingError: Can't UTF8 encode a UTF16 surrogate character"},
        {bytes({0, 0, 0xFE, 0xFF, 0, 0x11, 0, 0}), "EncodingError: Can't UTF8 encode codepoints larger than 0x10FFFF"},
    };
    for (const Case& c : cases) {
        SourceFiles files;
        std::istringstream in(c.raw);
        EXPECT_EQ(test::thrownText([&] { files.load(in, "f"); }), c.text);
    }
}

TEST(ParserSources, OpenReadsOnceAndIncludesRelativeToTheIncludingFile)
{
    test::TempDir dir("zarn-sources");
    std::filesystem::create_directories(dir.dir() / "sub");
    test::writeFile(dir.dir() / "main.txt", "ab");
    test::writeFile(dir.dir() / "sub" / "inc.txt", "\xEF\xBB\xBFxy");
    test::writeFile(dir.dir() / "top.txt", "T");

    // The collection is shared with the stack, so the test can ask it directly what has been
    // loaded.
    auto files = std::make_shared<SourceFiles>();
    SourceStack stack(files);
    const std::string main = (dir.dir() / "main.txt").string();
    ASSERT_EQ(stack.open(main), 0);
    EXPECT_EQ(stack.open((dir.dir() / "absent.txt").string()), errc::kFailedToOpenFile);
    // The failed open has left no entry behind.
    EXPECT_EQ(files->count(), 1u);
    EXPECT_EQ(files->open(main).file, files->findByName(main)); // already there: not read again

    // The file is on disk, yet the answer is false: it turns true once include() has read the
    // text.
    EXPECT_FALSE(stack.includeExists("sub\\inc.txt"));
    ASSERT_EQ(stack.include("sub\\inc.txt"), 0);
    EXPECT_TRUE(stack.includeExists("inc.txt")); // relative to the text being read
    EXPECT_TRUE(stack.includeExists("../sub\\inc.txt")); // both separators, joined with "/"
    EXPECT_EQ(stack.currentFile()->name(), dir.dir().string() + "/sub/inc.txt");
    // Resolved against sub, the directory of the text now being read, and not against that of
    // main.txt.
    ASSERT_EQ(stack.include("../top.txt"), 0);
    EXPECT_EQ(stack.currentFile()->name(), dir.dir().string() + "/top.txt");
    // What is being read cannot include itself again.
    EXPECT_EQ(stack.include("top.txt"), errc::kFailedToOpenFile);

    // The innermost text comes first. T ends with a 3, then xy with another, and then main.txt
    // goes on from its first character, which had not been consumed. The outermost text ends
    // without a 3.
    EXPECT_EQ(walk(stack), U"T\3xy\3ab");
    // Asking again at the end is harmless and still gives false.
    EXPECT_FALSE(stack.advance());
}

TEST(ParserSources, LocateGivesLineAndColumnInBytes)
{
    SourceStack stack;
    const SourceFilePtr file = stack.pushText({'a', '\n', '\xC3', '\xA9', 'b', '\n'}, "dir/name.json");
    struct Case {
        ptrdiff_t offset;
        uint32_t line, column;
    };
    const Case cases[] = {{0, 1, 1}, {1, 1, 2}, {2, 2, 1}, {4, 2, 3}};
    for (const Case& c : cases) {
        const SourceLocation at = stack.locate(file->begin() + c.offset);
        EXPECT_EQ(at.fileName, "dir/name.json");
        EXPECT_EQ(at.line, c.line) << c.offset;
        EXPECT_EQ(at.column, c.column) << c.offset;
        EXPECT_EQ(at.offset, static_cast<uint64_t>(c.offset));
    }
    EXPECT_TRUE(stack.locate(file->end()).empty()); // the end belongs to no file
    EXPECT_EQ(file->directory(), "dir");
    // The length is in bytes too: two for the accented letter and one for b.
    EXPECT_EQ(stack.locateSpan(SourceView(file->begin() + 2, file->begin() + 5)).length, 3u);
    // An unnamed text is named by its place in the collection, counted from 0. The named text
    // before it took place 0.
    EXPECT_EQ(stack.pushText({'x'})->name(), "source1");
}

TEST(ParserSources, BorrowedTextIsReadInPlace)
{
    // Declared before the stack, and so destroyed after it: the stack reads these very characters
    // and must not outlive them.
    const std::string text = "ab\ncd";
    SourceStack stack;
    const SourceFilePtr file = stack.pushBorrowedText(text);
    EXPECT_EQ(file->begin(), text.data()); // no copy
    EXPECT_EQ(file->end(), text.data() + text.size());
    EXPECT_EQ(file->name(), "source0");
    // Offset 4 is the d. Its line starts at offset 3, hence column 2.
    const SourceLocation at = stack.locate(text.data() + 4);
    EXPECT_EQ(at.line, 2u);
    EXPECT_EQ(at.column, 2u);
    EXPECT_EQ(walk(stack), U"ab\ncd");
    // An empty text points nowhere, as an empty owned one does.
    EXPECT_EQ(stack.pushBorrowedText(std::string_view())->begin(), nullptr);
}

TEST(ParserSources, PathFunctions)
{
    struct Case {
        const char* name;
        const char* base;
        const char* resolved;
    };
    // Relative names are joined to the base, and the result uses forward slashes. Surplus ".."
    // steps stop at the root: three of them from C:\dir give C:/a.txt. Absolute names, drive names
    // and UNC names come back unchanged, backslashes included.
    const Case cases[] = {
        {"a.txt", "dir", "dir/a.txt"},
        {"sub\\a.txt", "C:\\dir", "C:/dir/sub/a.txt"},
        {"..\\..\\..\\a.txt", "C:\\dir", "C:/a.txt"},
        {"./x/../a.txt", "/base/dir", "/base/dir/a.txt"},
        {"../../../a", "/base", "/a"},
        {"/abs/a.txt", "dir", "/abs/a.txt"},
        {"C:\\abs.txt", "dir", "C:\\abs.txt"},
        {"\\\\server\\share\\a", "dir", "\\\\server\\share\\a"},
        {"a.txt", "", "a.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolvePath(c.name, c.base), c.resolved) << c.name << " in " << c.base;

    EXPECT_TRUE(isUncPath("\\\\s\\x"));
    EXPECT_FALSE(isUncPath("\\s"));
    EXPECT_TRUE(hasDriveColon("C:x"));
    // The colon comes after a separator here, so it does not mark a drive.
    EXPECT_FALSE(hasDriveColon("a\\b:c"));
    EXPECT_TRUE(isAbsolutePath("/x"));
    EXPECT_FALSE(isAbsolutePath("x/y"));
    // Leading and doubled separators add no empty part, but a trailing one does.
    EXPECT_EQ(splitPath("\\a//b\\"), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(joinPath({"a", "b"}), "a/b");
}

TEST(ParserSources, SplitCommaList)
{
    struct Case {
        const char* text;
        std::vector<std::string> items;
    };
    // Blanks are dropped even inside an item, so " a b " becomes "ab". An empty item in front of a
    // comma is kept, and one after the last comma is not: "," has one item and "" has none.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {" a b , c\t", {"ab", "c"}},
        {"a,,b", {"a", "", "b"}},
        {"a,b,", {"a", "b"}},
        {",", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitCommaList(c.text), c.items) << c.text;
}

// The twins over memory and over a stream give the same code points; bad
// bytes become U+FFFD and reading goes on.
TEST(ParserSources, Utf8TwinsReplaceWhatIsMalformed)
{
    struct Case {
        std::string bytes;
        std::u32string points;
    };
    // A wrong continuation byte is not swallowed: C3 followed by A gives one U+FFFD and then A.
    // The overlong E0 80 80 costs one replacement per byte, while F0 9F, cut off by the end, gives
    // a single one for both bytes.
    const Case cases[] = {
        {"\xC3\xA9", U"\u00E9"},
        {"\xC3" "A", U"\uFFFD" "A"},
        {"\x80z", U"\uFFFDz"},
        {"\xE0\x80\x80", U"\uFFFD\uFFFD\uFFFD"}, // overlong: refused by the one strict decoder
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xF0\x9F", U"\uFFFD"},
        {"\xFF", U"\uFFFD"},
    };
    for (const Case& c : cases) {
        std::u32string memory;
        const char* p = c.bytes.data();
        const char* const end = p + c.bytes.size();
        // The loop relies on each call moving p forward, also over malformed input.
        while (p < end)
            memory.push_back(decodeUtf8Replacing(p, end));
        // At the end the answer is 0, not U+FFFD, and nothing is read.
        EXPECT_EQ(decodeUtf8Replacing(p, end), 0u);
        EXPECT_EQ(memory, c.points);

        std::u32string stream;
        std::istringstream in(c.bytes);
        // peek() finds the end without consuming a byte, so the reader is not called on an empty
        // stream.
        while (in.peek() != std::char_traits<char>::eof())
            stream.push_back(readUtf8Replacing(in));
        EXPECT_EQ(stream, c.points);
    }
    // The result has 16-bit units, and a code point above U+FFFF becomes one U+FFFD instead of a
    // surrogate pair.
    EXPECT_EQ(utf8ToString("a\xC3\xA9\xF0\x9F\x98\x80" "b"), String(u"a\u00E9\uFFFDb"));
    EXPECT_EQ(utf8ToString("x\xC3"), String(u"x\uFFFD"));
}

TEST(ParserErrors, ExceptionTexts)
{
    SourceLocation at;
    at.fileName = "f.json";
    at.line = 3;
    at.column = 7;
    SourceLocation lineOnly = at;
    // Column 0 makes the whole position disappear from the message, file name included.
    lineOnly.column = 0;
    namespace jx = lang_jsonx;
    struct Case {
        std::string thrown;
        const char* text;
    };
    // The numeric code does not show up in the text. ExpectedSymbolError names the symbol it found
    // when that symbol has text, as with "]"; with an empty text it says just what was expected.
    const Case cases[] = {
        {text(ErrorException(at, "plain", 1)), "f.json (3,7): plain"},
        {text(ErrorException(lineOnly, "plain", 1)), "plain"},
        {text(SyntaxError(at, "bad")), "f.json (3,7): SyntaxError: bad"},
        {text(IncludeError(at, 3000, "x.inc")), "f.json (3,7): including file: \"x.inc\""},
        {text(IllegalIdentifierError(SourceLocation(), "9a")), "SyntaxError: Illegal Identifier: \"9a\""},
        {text(jx::UnexpectedSymbolError<jx::Symbol>(at, jx::EndObject, "}")),
         "f.json (3,7): SyntaxError: Unexpected symbol: EndObject \"}\"."},
        {text(jx::ExpectedSymbolError<jx::Symbol>(at, jx::Colon, jx::Identifier, "")),
         "f.json (3,7): SyntaxError: Expected Colon"},
        {text(jx::ExpectedSymbolError<jx::Symbol>(at, jx::Value, jx::EndArray, "]")),
         "f.json (3,7): SyntaxError: Unexpected symbol: EndArray \"]\". Expected Value"},
        {text(EncodingException("why")), "EncodingError: why"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.thrown, c.text);

    EXPECT_EQ(IllegalIdentifierError(at, "9a").code(), errc::kIllegalIdentifier);
    // The code passed in is kept as it is, so callers can tell 3000 from 3001 although the message
    // is the same.
    EXPECT_EQ(IncludeError(at, 3001, "x").code(), 3001);
    EXPECT_STREQ(errorCodeText(1001), "Unexpected Symbol");
    EXPECT_STREQ(errorCodeText(3001), "Failed to read from file");
    EXPECT_EQ(formatError(at, "m"), "f.json (3,7): m");
}

TEST(ParserErrors, ReportersCollectOrThrow)
{
    ListReporter list;
    // Code 0 is collected like the others but leaves ok() true; code 1000 turns it false. Both
    // messages stay in the list.
    list.report(ErrorInfo(SourceLocation(), "fine", 0));
    EXPECT_TRUE(list.ok());
    list.report(ErrorInfo(SourceLocation(), "bad", 1000));
    EXPECT_FALSE(list.ok());
    EXPECT_EQ(list.messages().size(), 2u);

    ThrowingReporter throwing;
    // Code 4000 passes without an exception, whereas 1000 throws.
    EXPECT_NO_THROW(throwing.report(ErrorInfo(SourceLocation(), "warn", 4000)));
    EXPECT_THROW(throwing.report(ErrorInfo(SourceLocation(), "bad", 1000)), ReporterError);
}

TEST(ParserErrors, SymbolTrieMatchesTheLongestPrefix)
{
    SymbolTrie trie;
    trie.insert("true", 16);
    trie.insert("tr", 5);
    std::string_view input = "trux";
    // The walk follows t, r, u and stops at x. No word ends at "tru", so the result is 0, with no
    // step back to the shorter "tr", and the three characters are consumed all the same.
    EXPECT_EQ(trie.match(input), 0);
    EXPECT_EQ(input, "x");
    input = "true";
    EXPECT_EQ(trie.match(input), 16);
    EXPECT_TRUE(input.empty());
    input = "tr!";
    // Here the walk stops exactly where "tr" ends, so its value 5 is returned and "!" remains.
    EXPECT_EQ(trie.match(input), 5);
    EXPECT_EQ(input, "!");
}

TEST(ParserErrors, CharArgTakesOneCharacter)
{
    FormatArg chain(u"Unknown escape sequence \\%0.");
    EXPECT_EQ(charArg(chain, '\'').str(), String(u"Unknown escape sequence \\'."));
    FormatArg high(u"%0");
    // Byte 0x80 is the euro sign in Windows-1252; taken as ISO 8859-1 it would be a control
    // character.
    EXPECT_EQ(charArg(high, '\x80').str(), String(u"\u20AC")); // Windows-1252
}
