/*
 * Converts favourite folders between a small desktop-entry text and FavouriteLinkData, and reads
 * and writes that text on disk. Reading checks the kind and size of the file first and hands a
 * bounded buffer to parseFavouriteLink, which enforces the limits on size, line length and
 * encoding. Writing formats the text, tests it against the same limits and only then creates the
 * file. Failures come back as a reason in why, and no state is kept between calls.
 */
#include "files/FavouriteLinkFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/base/SystemPath.h"
#include "zarn/base/Unicode.h"
#include "zarn/os/Path.h"
#include "zarn/os/ShellLink.h"

namespace vantic::files {

namespace {

using zarn::String;

constexpr std::string_view kGroup = "[Desktop Entry]";

// Lets the readers report a reason without checking at each place whether the caller wants one.
void setWhy(String* why, const char16_t* text)
{
    if (why != nullptr)
        *why = text;
}

// Walks the text one sequence at a time and stops at the first that does not decode. Empty input
// counts as valid.
bool validUtf8(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const zarn::utf8::Decoded d = zarn::utf8::decode(p, end);
        if (d.status != zarn::utf8::Status::Ok)
            return false;
        p += d.length;
    }
    return true;
}

// Strips "\r" as well, so files with CRLF line ends parse like those with LF. A string of blanks
// alone gives an empty view, and the early return keeps npos out of the length sum below.
std::string_view trimmed(std::string_view s)
{
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string_view::npos)
        return {};
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

} // namespace

// Checks the whole text first, then collects Type, URL and Name in one pass over the lines, and
// judges them only after the last line, so the keys may come in any order.
std::optional<FavouriteLinkData> parseFavouriteLink(std::string_view bytes, String* why)
{
    if (bytes.size() > kMaxFavouriteLinkBytes) {
        setWhy(why, u"the file is too large");
        return std::nullopt;
    }
    // A NUL is a valid UTF-8 character, so it needs its own test.
    if (bytes.find('\0') != std::string_view::npos || !validUtf8(bytes)) {
        setWhy(why, u"the file is not UTF-8 text");
        return std::nullopt;
    }
    bool inGroup = false, seenGroup = false;
    std::string type, url, name;
    bool haveName = false;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        // The raw line is measured, with blanks and "\r" but without the newline: 4096 bytes pass,
        // 4097 do not. favouriteLinkFits must count the same way.
        if (end - start > kMaxFavouriteLinkLine) {
            setWhy(why, u"a line is too long");
            return std::nullopt;
        }
        const std::string_view line = trimmed(bytes.substr(start, end - start));
        // For a last line without a newline, end is the size of the text, so start moves past it
        // and the loop ends.
        start = end + 1;
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // Any other group header switches the keys off again, so a URL in a later group cannot
            // stand in for the one wanted here.
            inGroup = line == kGroup;
            seenGroup = seenGroup || inGroup;
            continue;
        }
        const size_t eq = line.find('=');
        if (!inGroup || eq == std::string_view::npos)
            continue;
        const std::string_view key = trimmed(line.substr(0, eq));
        const std::string value = zarn::unescapeDesktopEntryValue(trimmed(line.substr(eq + 1)));
        // The first of a key counts, as desktop-entry readers take it.
        if (key == "Type" && type.empty())
            type = value;
        else if (key == "URL" && url.empty())
            url = value;
        else if (key == "Name" && !haveName) {
            name = value;
            // An empty first Name still counts, which name.empty() could not tell. Type and URL
            // differ: an empty value leaves them open for a later line with the same key.
            haveName = true;
        }
    }
    if (!seenGroup || type != "Link") {
        setWhy(why, u"it is no link entry");
        return std::nullopt;
    }
    if (url.empty()) {
        setWhy(why, u"it has no URL");
        return std::nullopt;
    }
    const String urlText = zarn::fromUtf8(url);
    if (!zarn::isFileUrl(urlText)) {
        setWhy(why, u"its URL names no local file");
        return std::nullopt;
    }
    // The writer's URL is of the normal form ("/p//t" and "/p/./t" name "/p/t"),
    // so the link reads as that form too and reads back the same once written.
    const String target = zarn::absolutePath(zarn::pathFromFileUrl(urlText));
    // "%00" in the URL would make a path that names another file.
    if (target.empty() || target.front() != u'/' || target.find(u'\0') != String::npos) {
        setWhy(why, u"its URL names no local file");
        return std::nullopt;
    }
    // The name may be empty; an entry without a Name line is still accepted.
    return FavouriteLinkData{zarn::fromUtf8(name), target};
}

// The name is escaped because the reader unescapes each value. The text has to stay within what
// parseFavouriteLink accepts, starting with the same kGroup header.
std::string formatFavouriteLink(const FavouriteLinkData& data)
{
    std::string text = std::string(kGroup) + "\nVersion=1.0\nType=Link\n";
    text += "Name=" + zarn::escapeDesktopEntryValue(zarn::toUtf8(data.name)) + "\n";
    text += "URL=" + zarn::toUtf8(zarn::fileUrlFromPath(data.target)) + "\n";
    return text;
}

// Applies the two size limits of parseFavouriteLink to text about to be written. A change to the
// limits or to the way lines are counted there has to be made here too.
bool favouriteLinkFits(std::string_view text)
{
    if (text.size() > kMaxFavouriteLinkBytes)
        return false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end - start > kMaxFavouriteLinkLine)
            return false;
        start = end + 1;
    }
    return true;
}

std::optional<FavouriteLinkData> readFavouriteLinkFile(const String& path, String* why)
{
    const std::optional<std::string> utf8 = zarn::systemPath(path);
    if (!utf8) {
        setWhy(why, u"the name is not a valid path");
        return std::nullopt;
    }
    struct stat st {};
    // lstat describes the entry itself, so a symbolic link is seen as a link and not as what it
    // points to.
    if (::lstat(utf8->c_str(), &st) != 0) {
        if (why != nullptr)
            *why = zarn::systemErrorText(errno);
        return std::nullopt;
    }
    if (S_ISLNK(st.st_mode)) {
        std::error_code ec;
        // canonical() fails for a dangling or circular link, so such links are refused with the
        // same reason as links to files.
        const std::filesystem::path target = std::filesystem::canonical(*utf8, ec);
        if (ec || !std::filesystem::is_directory(target, ec)) {
            setWhy(why, u"the link names no folder");
            return std::nullopt;
        }
        // A symbolic link carries no display name, so the name stays empty.
        return FavouriteLinkData{String(), zarn::fromUtf8(target.native())};
    }
    // Opening a FIFO could block until a writer turns up, so only regular files go on to open().
    if (!S_ISREG(st.st_mode)) {
        setWhy(why, u"it is not a file");
        return std::nullopt;
    }
    if (static_cast<uint64_t>(st.st_size) > kMaxFavouriteLinkBytes) {
        setWhy(why, u"the file is too large");
        return std::nullopt;
    }
    // O_NOFOLLOW makes the open fail if a symbolic link has taken the file's place since the
    // lstat.
    const int fd = ::open(utf8->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (why != nullptr)
            *why = zarn::systemErrorText(errno);
        return std::nullopt;
    }
    // One byte more than allowed shows a file that grew since the stat.
    std::vector<char> buffer(kMaxFavouriteLinkBytes + 1);
    size_t filled = 0;
    // read() may return less than asked for, so the loop runs until the end of the file or a full
    // buffer. A full buffer holds 65537 bytes, which parseFavouriteLink refuses as too large.
    while (filled < buffer.size()) {
        const ssize_t n = ::read(fd, buffer.data() + filled, buffer.size() - filled);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Saved before close(), which may change errno.
            const int err = errno;
            ::close(fd);
            if (why != nullptr)
                *why = zarn::systemErrorText(err);
            return std::nullopt;
        }
        if (n == 0)
            break;
        filled += static_cast<size_t>(n);
    }
    ::close(fd);
    return parseFavouriteLink(std::string_view(buffer.data(), filled), why);
}

// All checks on the path and the text come before the file is created, so a refusal there leaves
// the disk untouched.
bool writeFavouriteLinkFile(const String& path, const FavouriteLinkData& data, String& why)
{
    const std::optional<std::string> utf8 = zarn::systemPath(path);
    if (!utf8) {
        why = u"the name is not a valid path";
        return false;
    }
    const std::string text = formatFavouriteLink(data);
    // Written, it must read again at the next start.
    if (!favouriteLinkFits(text)) {
        why = u"the folder's path or the name is too long for a favourite";
        return false;
    }
    // With O_EXCL an existing file makes the open fail with EEXIST. That return comes before the
    // unlink below, so the existing file is not deleted.
    const int fd = ::open(utf8->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        why = zarn::systemErrorText(errno);
        return false;
    }
    size_t done = 0;
    int err = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes sets no errno and would loop for ever, so it is treated as EIO.
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // Some write errors show up only at fsync or close, so both are checked. The descriptor is
    // closed in every case, and the first error is the one reported.
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0) {
        ::unlink(utf8->c_str());
        why = zarn::systemErrorText(err);
        return false;
    }
    return true;
}

} // namespace vantic::files
