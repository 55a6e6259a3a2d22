#pragma once
// Icons and type names of file-system items as the desktop shows them: the
// icon theme's folder and drive pictures, and for files the icon and the
// description the MIME database gives their extension. GUI thread only;
// answers are cached per extension for the process's lifetime.

#include <wx/bitmap.h>

#include "zarn/base/String.h"
#include "zarn/gui/wx/icons/IconSourceRef.h"

namespace zarn {
class ShellPath;
}

namespace zarn::gui::wx {

namespace shellicon {
inline constexpr unsigned kSmall = 1;  // 16 pixels, else 32
inline constexpr unsigned kOpen = 2;   // a folder drawn open
} // namespace shellicon

// The icon of the item at a file-system path (an invalid bitmap when the
// theme has none). A path that names nothing is drawn as a file of its
// extension.
wxBitmap shellIcon(const String& path, unsigned flags);
// Places without a file-system path (the root of the namespace) get the
// theme's computer picture.
wxBitmap shellIcon(const ShellPath& path, unsigned flags);

// "Folder" for folders; for files the MIME database's description of the
// extension, else "<EXT> File", else "File".
String shellTypeName(const String& path);
String shellTypeName(const ShellPath& path);

// The icon of a file type, given its extension with or without the dot.
wxBitmap shellExtensionBitmap(const String& extension, bool small);

} // namespace zarn::gui::wx
