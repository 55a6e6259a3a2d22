/*
 * Converts between lists of local file paths and the two texts a clipboard holds for them: a plain
 * URI list, and a form whose first line says copy or cut. The readers check the length, strip
 * trailing NULs and pass the URI lines to readUris, which skips what is not a local file. A
 * refusal comes back as an empty path list with problem set, so callers test problem rather than a
 * return value. The writers build both texts from fileUriFromPath.
 */
#include "zarn/gui/wx/files/ClipboardFileList.h"

#include "zarn/base/Format.h"
#include "zarn/net/HttpPostAsync.h"
#include "zarn/text/NumberText.h"

namespace zarn::gui::wx {

namespace {

// prefix must be given in lower case, since only text is folded, and only its ASCII letters.
bool startsWithNoCase(std::string_view text, std::string_view prefix) noexcept
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

std::string_view trimmed(std::string_view line) noexcept
{
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

// Calls take(line) for each line (LF or CRLF ends one) until it returns false.
template <typename Take>
void forEachLine(std::string_view text, Take take)
{
    // A newline at the very end adds no empty line: for "a\n" the text left after it is empty and
    // the loop stops.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if (!take(trimmed(line)))
            return;
        if (end == std::string_view::npos)
            return;
        text.remove_prefix(end + 1);
    }
}

ClipboardFileList refused(const String& problem)
{
    ClipboardFileList list;
    list.problem = problem;
    return list;
}

// Reads the URI lines of text into list; false when there are too many.
bool readUris(std::string_view text, ClipboardFileList& list)
{
    bool tooMany = false;
    forEachLine(text, [&](std::string_view line) {
        if (line.empty() || line.front() == '#')
            return true;
        std::string path;
        if (!pathFromFileUri(line, path))
            return true;
        // Checked before the push, so exactly kMaxClipboardFiles paths pass and the next usable
        // one refuses the whole list. Comments and skipped URIs do not count.
        if (list.paths.size() == kMaxClipboardFiles) {
            tooMany = true;
            return false;
        }
        list.paths.push_back(std::move(path));
        return true;
    });
    if (!tooMany)
        return true;
    list.paths.clear();
    list.problem = translate(u"The clipboard holds more than %0 files.").arg(kMaxClipboardFiles).str();
    return false;
}

bool tooLong(std::string_view text) { return text.size() > kMaxClipboardFileText; }

// Some programs end the text with a NUL, as a C string.
std::string_view withoutTrailingNuls(std::string_view text) noexcept
{
    while (!text.empty() && text.back() == '\0')
        text.remove_suffix(1);
    return text;
}

String tooLongProblem()
{
    return translate(u"The clipboard's file list is longer than %0 bytes.").arg(kMaxClipboardFileText).str();
}

} // namespace

bool pathFromFileUri(std::string_view uri, std::string& path)
{
    if (!startsWithNoCase(uri, "file:"))
        return false;
    std::string_view rest = uri.substr(5);
    const std::size_t end = rest.find_first_of("?#");
    if (end != std::string_view::npos)
        rest = rest.substr(0, end);
    if (rest.substr(0, 2) == "//") {
        const std::size_t slash = rest.find('/', 2);
        if (slash == std::string_view::npos)
            return false;
        const std::string_view host = rest.substr(2, slash - 2);
        if (!host.empty() && !(host.size() == 9 && startsWithNoCase(host, "localhost")))
            return false;
        rest = rest.substr(slash);
    }
    if (rest.empty() || rest.front() != '/')
        return false;
    std::string decoded;
    decoded.reserve(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
        if (c != '%') {
            decoded += c;
            continue;
        }
        // Both digits must be there: in "/%4" i is 1 and i + 2 equals the size of 3, so it is
        // refused. %00 is refused below as well, because a path cannot hold a NUL.
        if (i + 2 >= rest.size())
            return false;
        int high = 0, low = 0;
        if (!tryHexDigitValue(char32_t(static_cast<unsigned char>(rest[i + 1])), high) ||
            !tryHexDigitValue(char32_t(static_cast<unsigned char>(rest[i + 2])), low) || (high == 0 && low == 0))
            return false;
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // Assigned only here, so the caller's path is untouched when the URI is refused.
    path = std::move(decoded);
    return true;
}

std::string fileUriFromPath(std::string_view path)
{
    std::string uri = "file://";
    std::size_t at = 0;
    while (at <= path.size()) {
        const std::size_t slash = path.find('/', at);
        uri += urlEncode(path.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at));
        if (slash == std::string_view::npos)
            break;
        uri += '/';
        at = slash + 1;
    }
    return uri;
}

ClipboardFileList readUriList(std::string_view text)
{
    if (tooLong(text))
        return refused(tooLongProblem());
    ClipboardFileList list;
    readUris(withoutTrailingNuls(text), list);
    return list;
}

ClipboardFileList readGnomeCopiedFiles(std::string_view text)
{
    if (tooLong(text))
        return refused(tooLongProblem());
    text = withoutTrailingNuls(text);
    const std::size_t end = text.find('\n');
    const std::string_view first = trimmed(text.substr(0, end));
    if (first != "copy" && first != "cut")
        return refused(translate(u"The clipboard's file list says neither \"copy\" nor \"cut\".").str());
    ClipboardFileList list;
    list.cut = first == "cut";
    if (end != std::string_view::npos)
        readUris(text.substr(end + 1), list);
    return list;
}

std::string writeUriList(const std::vector<std::string>& paths)
{
    std::string text;
    for (const std::string& path : paths)
        text += fileUriFromPath(path) + "\r\n";
    return text;
}

std::string writeGnomeCopiedFiles(const std::vector<std::string>& paths, bool cut)
{
    std::string text = cut ? "cut" : "copy";
    // The newline goes before each URI, so unlike the URI list this text has no line end after the
    // last one.
    for (const std::string& path : paths)
        text += "\n" + fileUriFromPath(path);
    return text;
}

} // namespace zarn::gui::wx
