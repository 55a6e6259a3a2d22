/*
 * Splits comma lists and handles paths by text alone, without asking the file system.
 * resolvePath() takes the root off the base directory, lets appendParts() work through the "." and
 * ".." parts of base and name, and joins the rest with forward slashes.
 */
#include "zarn/markup/parsers/TextFunctions.h"

#include "zarn/markup/parsers/CharClasses.h"

namespace zarn::parsers {

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

void appendParts(std::string_view path, std::vector<std::string>& parts, bool keepsRoot)
{
    for (std::string& part : splitPath(path)) {
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            // A drive stays; so does the root, which is no part.
            if (parts.size() >= (keepsRoot ? 1u : 2u))
                parts.pop_back();
            continue;
        }
        parts.push_back(std::move(part));
    }
}

} // namespace

// Whitespace is removed inside items as well, so "a b, c" gives "ab" and "c". Empty items are kept
// except at the end: "a,,b," gives "a", "" and "b".
std::vector<std::string> splitCommaList(std::string_view text)
{
    std::vector<std::string> items;
    if (text.empty())
        return items;
    std::string item;
    for (const char c : text) {
        if (c == ',') {
            items.push_back(std::move(item));
            // A moved-from string has no specified content, so it is cleared before reuse.
            item.clear();
        } else if (!isSpace(static_cast<unsigned char>(c))) {
            item.push_back(c);
        }
    }
    if (!item.empty())
        items.push_back(std::move(item));
    return items;
}

bool isUncPath(std::string_view path) { return path.size() >= 2 && path[0] == '\\' && path[1] == '\\'; }

bool hasDriveColon(std::string_view path)
{
    for (const char c : path) {
        if (c == ':')
            return true;
        if (isSeparator(c))
            return false;
    }
    return false;
}

bool isAbsolutePath(std::string_view path)
{
    return isUncPath(path) || hasDriveColon(path) || (!path.empty() && path[0] == '/');
}

std::vector<std::string> splitPath(std::string_view path, std::string_view separators)
{
    std::vector<std::string> parts;
    std::string part;
    for (const char c : path) {
        if (separators.find(c) == std::string_view::npos) {
            part.push_back(c);
        } else if (!part.empty()) {
            parts.push_back(std::move(part));
            part.clear();
        }
    }
    // The last part is added even when empty: "a//b/" gives "a", "b" and "", while the doubled
    // slash adds nothing. appendParts() skips the empty one.
    parts.push_back(std::move(part));
    return parts;
}

std::string joinPath(const std::vector<std::string>& parts)
{
    std::string path;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            path += '/';
        path += parts[i];
    }
    return path;
}

std::string resolvePath(std::string_view name, std::string_view baseDirectory)
{
    if (isAbsolutePath(name))
        return std::string(name);
    // "/dir" and "\\server\share" keep their root.
    std::string root;
    // The double root must be tested before the single one, which would match it too. splitPath()
    // drops leading separators, so the root is remembered here and put back at the end.
    if (isUncPath(baseDirectory) || baseDirectory.starts_with("//"))
        root = "//";
    else if (baseDirectory.starts_with("/"))
        root = "/";
    std::vector<std::string> parts;
    appendParts(baseDirectory, parts, !root.empty());
    appendParts(name, parts, !root.empty());
    return root + joinPath(parts);
}

} // namespace zarn::parsers
