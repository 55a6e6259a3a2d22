#include "settings/UnreadableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryKey.h"

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/os/Files.h"
#include "zarn/os/Path.h"

namespace vantic::settings {

namespace {

void replaceAll(zarn::String& text, const zarn::String& part, const zarn::String& with)
{
    if (part.empty())
        return;
    for (size_t at = text.find(part); at != zarn::String::npos; at = text.find(part, at + with.size()))
        text.replace(at, part.size(), with);
}

zarn::String trimmed(const zarn::String& line)
{
    const size_t first = line.find_first_not_of(u" \t\r");
    if (first == zarn::String::npos)
        return {};
    return line.substr(first, line.find_last_not_of(u" \t\r") - first + 1);
}

// The reason without the path the message names already: a line that holds
// the path alone goes, and where a line says more the file's name stands in
// the path's place, so that no text is left with a hole where a name was.
zarn::String reasonWithoutPath(const zarn::String& reason, const zarn::String& path)
{
    const zarn::String name = u"\"" + zarn::fileName(path) + u"\"";
    zarn::String kept;
    size_t from = 0;
    while (from <= reason.size()) {
        size_t end = reason.find(u'\n', from);
        if (end == zarn::String::npos)
            end = reason.size();
        zarn::String line = trimmed(reason.substr(from, end - from));
        from = end + 1;
        if (line == path || line == u"\"" + path + u"\"" || line == u"'" + path + u"'")
            continue;
        replaceAll(line, u"\"" + path + u"\"", name);
        replaceAll(line, u"'" + path + u"'", name);
        replaceAll(line, path, name);
        if (!line.empty())
            kept += (kept.empty() ? zarn::String() : zarn::String(u"\n")) + line;
    }
    return kept;
}

// What stands at the path now, as a record: its kind, device and inode, or
// the error that keeps it from being looked at.
zarn::String entryIdentity(const zarn::String& path)
{
    struct stat status {};
    if (::stat(zarn::toUtf8(path).c_str(), &status) != 0)
        return zarn::fromUtf8("error " + std::to_string(errno));
    return zarn::fromUtf8(std::to_string(status.st_mode & S_IFMT) + " " + std::to_string(status.st_dev) + " " +
                          std::to_string(status.st_ino));
}

// The registry key of the files start-up told could not be opened.
constexpr char16_t kToldFilesKey[] = u"Software\\ZARN\\VanticStudio\\unopenable files";

zarn::RegistryKey toldFilesKey()
{
    zarn::RegistryKey key(zarn::Registry::currentUser());
    key.createPath(kToldFilesKey, zarn::KEY_READ | zarn::KEY_SET_VALUE | zarn::KEY_CREATE_SUB_KEY);
    return key;
}

} // namespace

UnreadableFile moveUnreadableAside(const zarn::String& path)
{
    UnreadableFile moved{path, {}, {}, {}};
    if (!zarn::isRegularFile(path)) {
        moved.moveError = zarn::translate(u"it is not a regular file").str();
        return moved;
    }
    const zarn::String plain = path + u".unreadable";
    // An earlier start kept a copy of these same bytes: that copy stands for it.
    for (uint64_t n = 0;; ++n) {
        const zarn::String kept = n == 0 ? plain : zarn::numberedPath(plain, n);
        if (!zarn::pathExists(kept))
            break;
        bool same = false;
        try {
            same = zarn::filesEqual(path, kept);
        } catch (const zarn::Exception&) {
            // A copy that cannot be read is not this one.
        }
        if (same && zarn::deleteFile(path)) {
            moved.movedTo = kept;
            zarn::logging::warning("moveUnreadableAside: \"", path, "\" removed; its copy \"", kept, "\" stays");
            return moved;
        }
    }
    const zarn::String target = zarn::pathExists(plain) ? zarn::uniqueNumberedPath(plain) : plain;
    if (!zarn::moveFile(path, target)) {
        moved.moveError = zarn::fromUtf8(std::strerror(errno));
        zarn::logging::error("moveUnreadableAside: \"", path, "\" could not be moved to \"", target,
                             "\": ", moved.moveError);
        return moved;
    }
    moved.movedTo = target;
    zarn::logging::warning("moveUnreadableAside: \"", path, "\" moved to \"", target, "\"");
    return moved;
}

zarn::String fileOpenProblem(const zarn::String& path)
{
    const std::string native = zarn::toUtf8(path);
    struct stat status {};
    if (::stat(native.c_str(), &status) != 0)
        return errno == ENOENT ? zarn::String() : zarn::fromUtf8(std::strerror(errno));
    if (S_ISDIR(status.st_mode))
        return zarn::fromUtf8(std::strerror(EISDIR));
    // A pipe or a device could keep the start waiting for ever.
    if (!S_ISREG(status.st_mode))
        return zarn::translate(u"it is not a regular file").str();
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return zarn::fromUtf8(std::strerror(errno));
    ::close(fd);
    return {};
}

zarn::String unopenableFileMessage(const zarn::String& what, const zarn::String& instead, const zarn::String& path,
                                   const zarn::String& reason)
{
    return zarn::translate(u"%0 could not be read from \"%1\": %2. %3 Nothing is written to it while it stays so.")
        .arg(what)
        .arg(path)
        .arg(reason)
        .arg(instead)
        .str();
}

bool toldOfUnopenableFile(const zarn::String& path)
{
    const zarn::String now = entryIdentity(path);
    try {
        zarn::RegistryKey key = toldFilesKey();
        bool found = false;
        const zarn::RegistryValue told = key.queryValue(path, &found);
        if (found && told.toString() == now)
            return true;
        key.setValue(path, zarn::RegistryValue::fromString(now));
    } catch (const std::exception& e) {
        // Without the note the next start tells it again: nothing is lost.
        zarn::logging::warning("toldOfUnopenableFile: \"", path, "\": ", e.what());
    }
    return false;
}

void forgetUnopenableFile(const zarn::String& path)
{
    try {
        zarn::RegistryKey key(zarn::Registry::currentUser());
        key.openPath(kToldFilesKey, zarn::KEY_READ | zarn::KEY_SET_VALUE);
        bool found = false;
        const zarn::RegistryValue told = key.queryValue(path, &found);
        if (found && !told.toString().empty())
            key.setValue(path, zarn::RegistryValue::fromString(zarn::String()));
    } catch (const std::exception&) {
        // No key: nothing was told.
    }
}

zarn::String unreadableFileMessage(const zarn::String& what, const zarn::String& instead, const UnreadableFile& file,
                                   const zarn::String& reason)
{
    zarn::String text =
        zarn::translate(u"%0 could not be read from \"%1\"; %2").arg(what).arg(file.path).arg(instead).str();
    if (const zarn::String why = reasonWithoutPath(reason, file.path); !why.empty())
        text += u"\n\n" + why;
    text += u"\n\n";
    if (!file.movedTo.empty())
        text += zarn::translate(u"The file was moved aside to \"%0\" in the same folder.")
                    .arg(zarn::fileName(file.movedTo))
                    .str();
    else
        text += zarn::translate(u"The file could not be moved aside (%0), so it is left as it is and not written "
                                u"over.")
                    .arg(file.moveError)
                    .str();
    return text;
}

} // namespace vantic::settings
