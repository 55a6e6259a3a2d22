#include "frame/DroppedFiles.h"

#include "setup/document/SetupFileTypes.h"
#include "zarn/base/Format.h"
#include "zarn/os/Path.h"
#include "zarn/text/WildcardList.h"

namespace vantic::frame {

DroppedFileAction classifyDroppedFile(const zarn::String& path)
{
    const zarn::String extension = zarn::extensionNoDot(path);
    const zarn::String lower = zarn::toLower(extension);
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

zarn::String droppedFileRefusal(const zarn::String& path, const zarn::String& productTitle)
{
    return zarn::translate(u"You can't drop files of type '%1' onto %2").arg(zarn::fileExtension(path)).arg(productTitle);
}

} // namespace vantic::frame
