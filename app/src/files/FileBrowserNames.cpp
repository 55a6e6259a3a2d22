/*
 * Holds the text rules of the browser's name field as free functions without any window, so they
 * work on plain strings and paths. A selection becomes field text, and typed text becomes either a
 * folder and filter or a full path. The caller tests isNamePattern first to pick between the last
 * two.
 */
#include "files/FileBrowserNames.h"

#include "zarn/os/Path.h"
#include "zarn/text/WildcardList.h"

namespace vantic::files {

using zarn::String;

std::optional<String> nameForSelection(const std::vector<zarn::ShellPath>& selected)
{
    std::vector<String> names;
    for (const zarn::ShellPath& path : selected)
        if (path.isFile())
            names.push_back(path.displayName());
    if (names.empty())
        return std::nullopt;
    if (selected.size() == 1)
        return names.front();
    String text;
    for (const String& name : names) {
        if (!text.empty())
            text += u" ";
        text += u"\"" + name + u"\"";
    }
    return text;
}

bool isNamePattern(const String& text)
{
    return text.find_first_of(u"*?") != String::npos;
}

NamePattern splitNamePattern(const String& text, const String& shownFolder)
{
    NamePattern pattern;
    const size_t slash = text.rfind(u'/');
    if (slash == String::npos) {
        pattern.filter = text;
        return pattern;
    }
    pattern.filter = String(text.substr(slash + 1));
    String folder = slash == 0 ? String(u"/") : String(text.substr(0, slash));
    if (!zarn::hasRootPath(folder))
        folder = zarn::joinPath(shownFolder, folder);
    pattern.folder = folder;
    return pattern;
}

String resolveTypedName(const String& name, const String& shownFolder, const String& listName,
                        const String& listPath, const String& defaultExtension)
{
    String path;
    // The list's own path wins over joining folder and name, since a displayed name need not be
    // the last part of the path.
    if (!listName.empty() && name == listName)
        path = listPath;
    else
        path = zarn::hasRootPath(name) ? name : zarn::joinPath(shownFolder, name);
    // With ".txt" as default, "report" becomes "report.txt" unless "report" exists, and "a.txt"
    // stays as it is.
    if (!zarn::pathExists(path) && !defaultExtension.empty() && !zarn::wildcardMatch(path, u"*" + defaultExtension))
        path += defaultExtension;
    return path;
}

} // namespace vantic::files
