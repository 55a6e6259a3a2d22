/*
 * Turns the thumbnails of models and sources into wxBitmap objects. These arrive as variants
 * produced through a registered maker, so each entry point installs that maker before it asks.
 */
#include <screens/graphics/GraphicModelThumbnailsWx.h>

#include <screens/graphics/Graphic.h>
#include <screens/graphics/GraphicSource.h>
#include <screens/graphics/GraphicSourceModel.h>
#include <screens/graphics/GraphicThumbnailWx.h>

#include "zarn/gui/wx/core/VariantWx.h"

void installGraphicModelThumbnails()
{
    // The initializer of a function static runs once, so repeated calls do not register the maker
    // again.
    static const bool installed = [] {
        setGraphicThumbnailMaker([](const Graphic& graphic, int width, int height) {
            const wxBitmap bitmap = graphicThumbnail(graphic, width, height);
            // A failed bitmap is passed on as a null variant, not as an invalid bitmap wrapped in
            // one.
            return bitmap.IsOk() ? zarn::gui::wx::toVariant(bitmap) : zarn::Variant::null();
        });
        return true;
    }();
    (void)installed;
}

wxBitmap graphicModelThumbnail(const GraphicSourceModel& model, int row, int width, int height)
{
    installGraphicModelThumbnails();
    return zarn::gui::wx::toBitmap(model.thumbnailAt(row, width, height));
}

wxBitmap graphicSourcePreviewBitmap(const zarn::GuardedPtr<GraphicSource>& source, int width, int height)
{
    installGraphicModelThumbnails();
    return zarn::gui::wx::toBitmap(graphicSourcePreview(source, width, height));
}
