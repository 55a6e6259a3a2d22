#pragma once
// The graphic models' thumbnails as toolkit bitmaps: the models carry them as
// bitmap variants, made here with the toolkit's resampling and kept in the
// process-wide cache under the graphic's hash and size.

#include <wx/bitmap.h>

class GraphicSource;
class GraphicSourceModel;

namespace zarn {
template <typename T>
class GuardedPtr;
}

// Makes the toolkit the models' thumbnail maker; calling it again changes nothing.
void installGraphicModelThumbnails();

// The row's thumbnail fitting width x height; an invalid bitmap when the row
// has no graphic. Installs the maker on first use.
wxBitmap graphicModelThumbnail(const GraphicSourceModel& model, int row, int width, int height);

// The source's preview (its graphicAt(0)) as a bitmap; invalid when it has none.
wxBitmap graphicSourcePreviewBitmap(const zarn::GuardedPtr<GraphicSource>& source, int width, int height);
