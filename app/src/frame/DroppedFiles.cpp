/*
 * Sorts files handed to the program by extension and words the messages for those it cannot take.
 * Resolving a path and classifying it are separate steps: classification looks at the text of the
 * path alone, so a link has to be resolved first for its target's type to count. The problem and
 * refusal texts are only built here; showing them is left to the caller.
 */
#include "frame/DroppedFiles.h"

#include <filesystem>
#include <system_error>

#include "setup/document/SetupFileTypes.h"
#include "zarn/base/Format.h"
#include "zarn/os/Path.h"
#include "zarn/os/ShellLink.h"
#include "zarn/text/WildcardList.h"

namespace vantic::frame {

DroppedFileAction classifyDroppedFile(const zarn::String& path)
{
    const zarn::String extension = zarn::extensionNoDot(path);
    const zarn::String lower = zarn::toLower(extension);
    // Display types are looked up before the fixed extensions, so an extension that a display type
    // claims opens as a setup whatever the tests below would say.
    if (!extension.empty() && findDisplayTypeByExtension(lower) != nullptr)
        return DroppedFileAction::OpenSetup;
    if (zarn::wildcardMatch(path, dbcFilePattern()))
        return DroppedFileAction::ImportDbc;
    if (lower == u"zvs" || lower == u"hmr" || lower == setupPackageExtension())
        return DroppedFileAction::OpenSetup;
    // Screen packages only in lower case, as they are written.
    if (extension == screenFileExtension())
        return DroppedFileAction::ImportScreenPackage;
    return extension.empty() ? DroppedFileAction::Ignore : DroppedFileAction::Refuse;
}

zarn::String resolveDroppedFile(const zarn::String& path)
{
    // Only what can be a shortcut is read as one; a chain ends after a few links.
    zarn::String current = path;
    // The bound ends a cycle, such as a link to b and b back to a, which would otherwise loop for
    // good.
    for (int hop = 0; hop < 8; ++hop) {
        std::error_code error;
        const std::filesystem::path native(zarn::toUtf8(current));
        if (!std::filesystem::is_symlink(native, error) && !zarn::hasExtensionNoCase(current, u"desktop"))
            break;
        const zarn::String next = zarn::resolveShellLink(current);
        if (next == current)
            break;
        current = next;
    }
    return current;
}

zarn::String droppedFileProblem(const zarn::String& path)
{
    std::error_code error;
    const std::filesystem::path native(zarn::toUtf8(path));
    // exists() follows a link and is_symlink() looks at the link itself, so only a link with a
    // missing target gets past this line.
    if (path.empty() || std::filesystem::exists(native, error) || !std::filesystem::is_symlink(native, error))
        return {};
    const std::filesystem::path target = std::filesystem::read_symlink(native, error);
    return zarn::translate(u"\"%0\" cannot be opened: the file it links to, \"%1\", does not exist.")
        .arg(path)
        .arg(zarn::fromUtf8(target.string()));
}

zarn::String droppedFileRefusal(const zarn::String& path, const zarn::String& productTitle)
{
    return zarn::translate(u"You can't drop files of type '%1' onto %2").arg(zarn::fileExtension(path)).arg(productTitle);
}

zarn::String handedFileRefusal(const zarn::String& path, const zarn::String& productTitle)
{
    // The CAN pattern loses its first character for the sentence: a pattern like *.dbc would read
    // .dbc.
    return zarn::translate(u"%0 cannot open \"%1\": it opens setups (.zvs, .hmr and .%2 files), screen files "
                           u"(.%3) and CAN databases (%4).")
        .arg(productTitle)
        .arg(path)
        .arg(setupPackageExtension())
        .arg(screenFileExtension())
        .arg(zarn::String(dbcFilePattern()).substr(1))
        .str();
}

} // namespace vantic::frame
