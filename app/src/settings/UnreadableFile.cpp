#include "settings/UnreadableFile.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/os/Files.h"
#include "zarn/os/Path.h"

namespace vantic::settings {

namespace {

void eraseAll(zarn::String& text, const zarn::String& part)
{
    if (part.empty())
        return;
    for (size_t at = text.find(part); at != zarn::String::npos; at = text.find(part, at))
        text.erase(at, part.size());
}

zarn::String trimmed(const zarn::String& line)
{
    const size_t first = line.find_first_not_of(u" \t\r");
    if (first == zarn::String::npos)
        return {};
    return line.substr(first, line.find_last_not_of(u" \t\r") - first + 1);
}

// The reason with the file's name taken out (the message names it already)
// and the lines left empty by that dropped.
zarn::String reasonWithoutName(zarn::String reason, const zarn::String& path)
{
    eraseAll(reason, u"\"" + path + u"\"");
    eraseAll(reason, path);
    zarn::String kept;
    size_t from = 0;
    while (from <= reason.size()) {
        size_t end = reason.find(u'\n', from);
        if (end == zarn::String::npos)
            end = reason.size();
        const zarn::String line = trimmed(reason.substr(from, end - from));
        if (!line.empty())
            kept += (kept.empty() ? zarn::String() : zarn::String(u"\n")) + line;
        from = end + 1;
    }
    return kept;
}

} // namespace

UnreadableFile moveUnreadableAside(const zarn::String& path)
{
    UnreadableFile moved{path, {}, {}};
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

zarn::String unreadableFileMessage(const zarn::String& what, const zarn::String& instead, const UnreadableFile& file,
                                   const zarn::String& reason)
{
    zarn::String text =
        zarn::translate(u"%0 could not be read from \"%1\"; %2").arg(what).arg(file.path).arg(instead).str();
    if (const zarn::String why = reasonWithoutName(reason, file.path); !why.empty())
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
