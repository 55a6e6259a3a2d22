/*
 * Finds pictures and type names for files, folders and places, using the MIME database and the art
 * provider's stock pictures. A path is sorted into empty, root, directory or file, and only files
 * go on to a lookup by extension. Type information and finished file-type bitmaps stay in static
 * caches until the process ends, so later changes to the system's associations are not picked up.
 * The caches take no lock, so calls must not run at the same time.
 */
#include "zarn/gui/wx/icons/ShellIcons.h"

#include <map>
#include <memory>
#include <utility>

#include <wx/artprov.h>
#include <wx/icon.h>
#include <wx/iconloc.h>
#include <wx/image.h>
#include <wx/mimetype.h>

#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/icons/IconSourceBitmaps.h"
#include "zarn/os/Path.h"
#include "zarn/os/ShellPath.h"

namespace zarn::gui::wx {

namespace {

int iconSide(unsigned flags)
{
    return (flags & shellicon::kSmall) != 0 ? 16 : 32;
}

// A bitmap that is not valid or already has the wanted side comes back untouched. Others are
// stretched to a square, whatever their proportions were.
wxBitmap fitted(const wxBitmap& bitmap, int side)
{
    if (!bitmap.IsOk() || (bitmap.GetWidth() == side && bitmap.GetHeight() == side))
        return bitmap;
    return wxBitmap(bitmap.ConvertToImage().Rescale(side, side, wxIMAGE_QUALITY_HIGH));
}

wxBitmap artBitmap(const wxArtID& id, int side)
{
    return fitted(wxArtProvider::GetBitmap(id, wxART_OTHER, wxSize(side, side)), side);
}

String noDot(const String& extension)
{
    // Only one leading dot goes, so ".txt" and "txt" share a cache entry.
    return !extension.empty() && extension.front() == u'.' ? extension.substr(1) : extension;
}

struct TypeInfo {
    bool looked = false;
    String description;
    wxIconLocation icon;
};

// The MIME database is slow to ask: one lookup per extension (its letter
// case kept, as file names keep it).
TypeInfo& typeInfo(const String& extension)
{
    static std::map<String, TypeInfo> cache;
    // The first request adds an empty entry. References into a std::map stay valid while it grows,
    // so callers may hold on to the result.
    TypeInfo& info = cache[extension];
    if (info.looked)
        return info;
    // Set before the lookup, so an extension without a known type is not asked for again either.
    info.looked = true;
    if (extension.empty() || wxTheMimeTypesManager == nullptr)
        return info;
    std::unique_ptr<wxFileType> type(wxTheMimeTypesManager->GetFileTypeFromExtension(toWx(extension)));
    if (!type)
        return info;
    wxString description;
    if (type->GetDescription(&description))
        info.description = fromWx(description);
    type->GetIcon(&info.icon);
    return info;
}

wxBitmap typeBitmap(const String& extension, int side)
{
    static std::map<std::pair<String, int>, wxBitmap> cache;
    const auto key = std::make_pair(extension, side);
    if (auto found = cache.find(key); found != cache.end())
        return found->second;
    wxBitmap bitmap;
    const TypeInfo& info = typeInfo(extension);
    if (info.icon.IsOk()) {
        wxIcon icon(info.icon);
        if (icon.IsOk())
            bitmap = fitted(wxBitmap(icon), side);
    }
    // The plain file picture stands in when the type has no usable icon, and it is then cached
    // under this extension.
    if (!bitmap.IsOk())
        bitmap = artBitmap(wxART_NORMAL_FILE, side);
    cache.emplace(key, bitmap);
    return bitmap;
}

} // namespace

wxBitmap shellExtensionBitmap(const String& extension, bool small)
{
    return typeBitmap(noDot(extension), small ? 16 : 32);
}

wxBitmap shellIcon(const String& path, unsigned flags)
{
    const int side = iconSide(flags);
    if (path.empty())
        return artBitmap(wxART_HARDDISK, side);
    if (isRootPath(path))
        return artBitmap(wxART_HARDDISK, side);
    if (isDirectory(path))
        return artBitmap((flags & shellicon::kOpen) != 0 ? wxART_FOLDER_OPEN : wxART_FOLDER, side);
    return typeBitmap(extensionNoDot(path), side);
}

wxBitmap shellIcon(const ShellPath& path, unsigned flags)
{
    const String fsPath = path.fileSystemPath();
    if (fsPath.empty()) {
        // Places: the namespace's root is the computer, Documents a folder.
        if (path.isEmpty() || path.isDesktop())
            return artBitmap(wxART_HARDDISK, iconSide(flags));
        return artBitmap((flags & shellicon::kOpen) != 0 ? wxART_FOLDER_OPEN : wxART_FOLDER, iconSide(flags));
    }
    return shellIcon(fsPath, flags);
}

String shellTypeName(const String& path)
{
    if (isDirectory(path))
        return u"Folder";
    const String extension = extensionNoDot(path);
    const TypeInfo& info = typeInfo(extension);
    if (!info.description.empty())
        return info.description;
    if (extension.empty())
        return u"File";
    // An extension without a description, such as "xyz", gives "XYZ File".
    return fromWx(toWx(extension).Upper()) + u" File";
}

String shellTypeName(const ShellPath& path)
{
    const String fsPath = path.fileSystemPath();
    return fsPath.empty() ? u"Folder" : shellTypeName(fsPath);
}

Icon IconSourceBitmaps::create(const String& extension)
{
    const wxBitmap small = shellExtensionBitmap(extension, true);
    const wxBitmap large = shellExtensionBitmap(extension, false);
    if (!small.IsOk() && !large.IsOk())
        return Icon();
    auto source = std::make_shared<IconSourceBitmaps>();
    if (small.IsOk()) {
        source->addEntry(100, small);
        // The large picture is filed under its size relative to the small one: 32 * 100 / 16 = 200
        // percent.
        if (large.IsOk() && small.GetWidth() > 0)
            source->addEntry(large.GetWidth() * 100 / small.GetWidth(), large);
    } else {
        // A large picture on its own becomes the 100 percent entry.
        source->addEntry(100, large);
    }
    return Icon(std::move(source));
}

} // namespace zarn::gui::wx
