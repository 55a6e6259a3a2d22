/*
 * Stores a shortcut to a file-system entry in one of two forms: a symbolic link, or a desktop
 * entry of type Link that can also hold a comment. Reading picks the form by what lstat finds on
 * disk, while writing picks it by the extension of the link's name. load gathers everything in a
 * LinkData first and changes the object only once the target is bound. save puts the new shortcut
 * in place of an old one in a single replacing step. The escape functions at the end are a pair
 * that the desktop entry reader and writer both depend on.
 */
#include "zarn/os/ShellLink.h"
#include "zarn/base/SystemPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>

#include "zarn/os/FileReplace.h"
#include "zarn/os/Files.h"
#include "zarn/os/Path.h"
#include "zarn/io/Stream.h"

namespace zarn {

namespace fs = std::filesystem;

// linkFile is set only by a load or save that succeeded, so it names the file the object was last
// read from or written to.
struct ShellLink::Impl {
    ShellPath target;
    String description;
    String linkFile;
};

namespace {

constexpr std::string_view kDesktopGroup = "[Desktop Entry]";

// Takes off carriage returns too, so files with CRLF line ends read the same. Once a first kept
// character is found, the search from the end must find one as well, so the length cannot
// underflow.
std::string trimmed(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// Both readers fill this only after their last check has passed; target holds system path bytes,
// not display text.
struct LinkData {
    std::string target;
    String description;
};

// The target and comment of a desktop entry of type Link.
bool readDesktopEntry(const String& file, LinkData& data)
{
    std::istringstream in(readFileText(file));
    std::string line, type, url, comment;
    bool inGroup = false, seenGroup = false;
    while (std::getline(in, line)) {
        line = trimmed(line);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // Any other group header ends the group, so keys of later groups, such as actions, are
            // not taken for the link's own.
            inGroup = line == kDesktopGroup;
            seenGroup = seenGroup || inGroup;
            continue;
        }
        const size_t eq = line.find('=');
        if (!inGroup || eq == std::string::npos)
            continue;
        const std::string key = trimmed(line.substr(0, eq));
        // Trimmed before unescaping, not after: a value written as "\sNote" must keep the leading
        // space its escape stands for.
        const std::string value = unescapeDesktopEntryValue(trimmed(line.substr(eq + 1)));
        // A key that comes twice keeps its last value. Localized keys such as "Comment[de]" match
        // none of these and are skipped.
        if (key == "Type")
            type = value;
        else if (key == "URL")
            url = value;
        else if (key == "Comment")
            comment = value;
    }
    if (!seenGroup || type != "Link" || url.empty())
        return false;
    const String target = isFileUrl(fromUtf8(url)) ? pathFromFileUrl(fromUtf8(url)) : fromUtf8(url);
    // Only absolute local paths pass; a web address is not a file URL, stays as it is and fails
    // here on its first character.
    if (target.empty() || target.front() != u'/')
        return false;
    // "%00" in the URL would make a target that names another file.
    const std::optional<std::string> utf8Target = systemPath(target);
    if (!utf8Target)
        return false;
    data.target = *utf8Target;
    data.description = fromUtf8(comment);
    return true;
}

bool readLinkData(const String& file, LinkData& data)
{
    const std::optional<std::string> utf8 = systemPath(file);
    if (!utf8)
        return false;
    const std::string& path = *utf8;
    struct stat st {};
    // lstat, not stat: the link itself has to be seen, and one whose target is gone can still be
    // read.
    if (::lstat(path.c_str(), &st) != 0)
        return false;
    if (S_ISLNK(st.st_mode)) {
        std::error_code ec;
        fs::path target = fs::read_symlink(path, ec);
        if (ec)
            return false;
        // A relative target counts from the folder of the link: "../b/x" in "/home/a/link" becomes
        // "/home/a/../b/x", then "/home/b/x" by text alone.
        if (target.is_relative())
            target = fs::path(path).parent_path() / target;
        data.target = target.lexically_normal().native();
        // A symbolic link has no place for a comment, so none may remain from earlier use of data.
        data.description.clear();
        return true;
    }
    // The regular-file test comes first so that folders, pipes and devices are never opened for
    // reading.
    return S_ISREG(st.st_mode) && readDesktopEntry(file, data);
}

bool writeDesktopEntry(const String& file, const ShellPath& target, const String& description)
{
    std::string text = std::string(kDesktopGroup) + "\nVersion=1.0\nType=Link\n";
    // Escaping keeps a line break in the name from starting a new line, which would be read as
    // another key.
    text += "Name=" + escapeDesktopEntryValue(toUtf8(target.displayName())) + "\n";
    if (!description.empty())
        text += "Comment=" + escapeDesktopEntryValue(toUtf8(description)) + "\n";
    text += "URL=" + toUtf8(fileUrlFromPath(target.fileSystemPath())) + "\n";
    const std::optional<std::string> path = systemPath(file);
    if (!path)
        return false;
    // A symbolic link of that name is an older shortcut, not a file to write
    // through: the entry replaces the link itself, and the link stays until
    // the entry is complete.
    struct stat st {};
    if (::lstat(path->c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::string temporary = *path + ".tmpXXXXXX";
        // mkstemp writes the chosen name into temporary itself, so the string must be writable and
        // is used from here on with its final name.
        const int fd = ::mkstemp(temporary.data());
        if (fd < 0)
            return false;
        ::close(fd);
        const String name = fromUtf8(std::string_view(temporary));
        // mkstemp creates the file readable by its owner alone, hence the permissions are reset
        // before it takes the link's place.
        bool written = writeFileBytes(name, text.data(), text.size()) && resetPermissions(name);
        try {
            if (written)
                replaceFile(temporary, *path);
        } catch (const FileReplaceError&) {
            written = false;
        }
        if (!written)
            ::unlink(temporary.c_str());
        return written;
    }
    try {
        writeFileAtomically(
            file, [&](TStream& out) { out.write(text.data(), text.size()); },
            [](AtomicWriteStep, const Exception&) {});
    } catch (const Exception&) {
        return false;
    }
    return true;
}

// A new link beside the file, then moved over it, so an old file stays until
// the new link is there.
bool writeSymlink(const String& file, const String& target)
{
    const std::optional<std::string> utf8 = systemPath(file), utf8Target = systemPath(target);
    if (!utf8 || !utf8Target)
        return false;
    const std::string& path = *utf8;
    std::random_device random;
    // symlink fails on a name that is taken instead of replacing it, so another random suffix is
    // tried, up to 16 times. Any other error ends the attempt at once.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string temporary = path + ".tmp" + std::to_string(random() % 1000000);
        if (::symlink(utf8Target->c_str(), temporary.c_str()) != 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        try {
            replaceFile(temporary, path);
        } catch (const FileReplaceError&) {
            ::unlink(temporary.c_str());
            return false;
        }
        return true;
    }
    return false;
}

} // namespace

// Every constructor allocates an Impl and moves only swap, so d_ is never null and the methods use
// it unchecked.
ShellLink::ShellLink() : d_(std::make_unique<Impl>()) {}
ShellLink::ShellLink(const ShellLink& other) : d_(std::make_unique<Impl>(*other.d_)) {}
ShellLink& ShellLink::operator=(const ShellLink& other)
{
    if (this != &other)
        *d_ = *other.d_;
    return *this;
}
// The source is left with the fresh, empty Impl and stays usable.
ShellLink::ShellLink(ShellLink&& other) noexcept : d_(std::make_unique<Impl>())
{
    std::swap(d_, other.d_);
}
// The source receives this object's former state; moving onto itself changes nothing.
ShellLink& ShellLink::operator=(ShellLink&& other) noexcept
{
    std::swap(d_, other.d_);
    return *this;
}
ShellLink::~ShellLink() = default;

bool ShellLink::load(const String& linkFile)
{
    LinkData data;
    if (!readLinkData(linkFile, data))
        return false;
    // A failure up to the binding check leaves the target, description and file of an earlier load
    // untouched.
    const ShellPath target(fromUtf8(data.target));
    if (!target.isBound())
        return false;
    d_->linkFile = linkFile;
    d_->target = target;
    d_->description = data.description;
    return true;
}

bool ShellLink::save(const String& linkFile)
{
    if (d_->target.toPidl().isNull())
        return false;
    const String targetPath = d_->target.fileSystemPath();
    if (targetPath.empty())
        return false;
    // The extension is matched without regard to case. With any other name a symbolic link is
    // made, and the description is not stored.
    const bool saved = hasExtensionNoCase(linkFile, u"desktop")
                           ? writeDesktopEntry(linkFile, d_->target, d_->description)
                           : writeSymlink(linkFile, targetPath);
    if (saved)
        d_->linkFile = linkFile;
    return saved;
}

const ShellPath& ShellLink::target() const { return d_->target; }
void ShellLink::setTarget(const ShellPath& target) { d_->target = target; }
const String& ShellLink::description() const { return d_->description; }
void ShellLink::setDescription(const String& description) { d_->description = description; }
const String& ShellLink::linkFile() const { return d_->linkFile; }

// Values of a desktop entry are one line: escape what would break it.
std::string escapeDesktopEntryValue(std::string_view value)
{
    std::string out;
    for (char c : value) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    // The reader trims values, so a leading space must be hidden: " a" is written as "\sa". One
    // escape is enough, because trimming stops at the backslash.
    if (!out.empty() && out.front() == ' ')
        out.replace(0, 1, "\\s");
    return out;
}

std::string unescapeDesktopEntryValue(std::string_view value)
{
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case '\\': out += '\\'; break;
        // Unknown escapes keep both characters: "\q" stays "\q".
        default: out += '\\'; out += value[i];
        }
    }
    return out;
}

// Returns path itself when it is no readable shortcut or its target has no file-system path, so
// callers can pass any path.
String resolveShellLink(const String& path)
{
    ShellLink link;
    if (!link.load(path))
        return path;
    const String target = link.target().fileSystemPath();
    return target.empty() ? path : target;
}

} // namespace zarn
