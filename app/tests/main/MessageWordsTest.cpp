// The texts of the program's own sources (every library's src and include,
// not tests, test support, fuzz targets or benchmarks) say nothing in
// Windows words: no Windows call, no "Win32", "WinHTTP" or "WinApi", no
// Windows error text, no Windows compiler's type names. A message a person reads on this system names the file
// or program and gives the system's reason. Log lines (logging::) are for the
// developer and may name what the code stands in for.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kWindowsWords[] = {
    "Win32",          "WinHTTP",       "WinHttp",    "WinApi",
    "CreateProcess",  "CreatePipe",    "CreateEvent", "WaitForSingleObject",
    "GetLastError",   "WSAGetLastError", "GetTempPath", "GetTempFileName",
    "GenerateTemporaryFileName()", "The system cannot", "Access is denied",
    "The parameter is incorrect", "The handle is invalid",
    // Windows compilers' type spellings, as a failed narrowing once named them.
    "__cdecl",        "__int64",
};

struct Literal {
    std::string text;
    size_t line = 0;
    // The whole source line the literal starts on.
    std::string sourceLine;
};

std::string lineAt(const std::string& source, size_t at)
{
    const size_t begin = source.rfind('\n', at);
    const size_t start = begin == std::string::npos ? 0 : begin + 1;
    const size_t end = source.find('\n', at);
    return source.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The string literals of a C++ source, comments and character literals
// passed over; raw strings included.
std::vector<Literal> literalsOf(const std::string& source)
{
    std::vector<Literal> out;
    size_t line = 1;
    size_t i = 0;
    const size_t n = source.size();
    auto advance = [&](size_t to) {
        for (; i < to && i < n; ++i)
            if (source[i] == '\n')
                ++line;
    };
    while (i < n) {
        const char c = source[i];
        if (c == '/' && i + 1 < n && source[i + 1] == '/') {
            const size_t end = source.find('\n', i);
            advance(end == std::string::npos ? n : end);
        } else if (c == '/' && i + 1 < n && source[i + 1] == '*') {
            const size_t end = source.find("*/", i + 2);
            advance(end == std::string::npos ? n : end + 2);
        } else if (c == 'R' && i + 1 < n && source[i + 1] == '"') {
            const size_t open = source.find('(', i + 2);
            if (open == std::string::npos)
                break;
            const std::string close = ")" + source.substr(i + 2, open - i - 2) + "\"";
            const size_t end = source.find(close, open + 1);
            const size_t stop = end == std::string::npos ? n : end;
            out.push_back({source.substr(open + 1, stop - open - 1), line, lineAt(source, i)});
            advance(end == std::string::npos ? n : end + close.size());
        } else if (c == '"' || c == '\'') {
            const size_t start = i;
            std::string text;
            ++i;
            while (i < n && source[i] != c && source[i] != '\n') {
                if (source[i] == '\\' && i + 1 < n)
                    text += source[i++];
                text += source[i++];
            }
            if (c == '"')
                out.push_back({text, line, lineAt(source, start)});
            ++i;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            // A whole name or number, so that a digit separator (1'000) is
            // never taken for a character literal.
            const bool number = std::isdigit(static_cast<unsigned char>(c)) != 0;
            while (i < n && (std::isalnum(static_cast<unsigned char>(source[i])) || source[i] == '_' ||
                             (number && source[i] == '\'' && i + 1 < n &&
                              std::isalnum(static_cast<unsigned char>(source[i + 1])))))
                ++i;
            // The R of a raw string's prefix (R, u8R, LR, ...) starts it.
            if (!number && i < n && source[i] == '"' && source[i - 1] == 'R')
                --i;
        } else {
            advance(i + 1);
        }
    }
    return out;
}

bool isSourceFile(const fs::path& path)
{
    const std::string ext = path.extension().string();
    return ext == ".cpp" || ext == ".h" || ext == ".hpp" || ext == ".cc";
}

// Files of a library's own src or include folder.
bool isProgramSource(const fs::path& relative)
{
    bool inSources = false;
    for (const fs::path& part : relative) {
        const std::string name = part.string();
        if (name == "tests" || name == "testing" || name == "fuzz" || name == "bench" || name == "build" ||
            name.starts_with("."))
            return false;
        if (name == "src" || name == "include")
            inSources = true;
    }
    return inSources;
}

std::string trimmed(const std::string& text)
{
    const size_t begin = text.find_first_not_of(" \t");
    return begin == std::string::npos ? std::string() : text.substr(begin);
}

} // namespace

// The scanner itself: literals found as the compiler sees them.
TEST(MessageWords, TheScannerFindsTheLiteralsOfCode)
{
    const std::string source = "// \"Win32 in a comment\"\n"
                               "/* \"WinHTTP in a block\" */ int a = 1'000;\n"
                               "throw E(u\"Failed: \\\"%0\\\" Win32\");\n"
                               "auto r = R\"x(raw \"CreateProcess\")x\"; char q = '\"';\n"
                               "auto s = u8\"last\";\n";
    const std::vector<Literal> found = literalsOf(source);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].text, "Failed: \\\"%0\\\" Win32");
    EXPECT_EQ(found[0].line, 3u);
    EXPECT_EQ(found[1].text, "raw \"CreateProcess\"");
    EXPECT_EQ(found[1].line, 4u);
    EXPECT_EQ(found[2].text, "last");
    EXPECT_EQ(found[2].line, 5u);
}

TEST(MessageWords, NoTextOfTheProgramIsInWindowsWords)
{
    const fs::path root = VANTIC_SOURCE_TREE;
    size_t files = 0;
    size_t literals = 0;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path relative = fs::relative(it->path(), root);
        if (it->is_directory()) {
            const std::string name = it->path().filename().string();
            if (name == "build" || name.starts_with(".") || name == "tests" || name == "testing" ||
                name == "fuzz" || name == "bench")
                it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file() || !isSourceFile(it->path()) || !isProgramSource(relative))
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        const std::string source((std::istreambuf_iterator<char>(in)), {});
        ++files;
        for (const Literal& literal : literalsOf(source)) {
            ++literals;
            const std::string line = trimmed(literal.sourceLine);
            if (line.starts_with("#include") || line.find("logging::") != std::string::npos)
                continue;
            for (std::string_view word : kWindowsWords)
                EXPECT_EQ(literal.text.find(word), std::string::npos)
                    << relative.string() << ":" << literal.line << ": \"" << literal.text << "\" says " << word;
        }
    }
    // The whole program was read, not an empty or wrong folder.
    EXPECT_GT(files, 1000u);
    EXPECT_GT(literals, 10000u);
}
