#pragma once
// Thumbnails of library items through their source's cache context, and the
// picture of the all-screens item.

#include <string>

#include <wx/bitmap.h>
#include <wx/gdicmn.h>

#include "zarn/gui/wx/cache/CacheContext.h"

class ScreenLibrarySource;

// Keeps a copy in the source's memory cache; nothing without a cache context.
void storeThumbnail(const ScreenLibrarySource& source, const std::string& key, const wxBitmap& bitmap);
// Hands a copy of the request to the source's cache context for loading in
// the background; nothing without a cache context.
void requestThumbnail(const ScreenLibrarySource& source, const zarn::gui::wx::AsyncDiskCacheRequest& request);
// A dark picture of the size with a six-armed asterisk in its centred square.
wxBitmap allScreensThumbnail(const wxSize& size);
