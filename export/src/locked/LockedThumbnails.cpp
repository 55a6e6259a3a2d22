#include "export/locked/LockedThumbnails.h"

#include <screens/pages/Screen.h>
#include <screens/pages/ScreenPage.h>
#include <screens/pages/ScreenPreviewModel.h>

#include <setup/document/SetupModel.h>

#include "zarn/image/ImageReaders.h"

namespace {

zarn::image::RgbaImage lockedThumbnailImage(const zarn::raster::AggCanvas& picture)
{
    zarn::image::RgbaImage image(picture.width(), picture.height(), false);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const zarn::Rgba p = picture.pixel(x, y);
            image.setPixel(x, y, p.red, p.green, p.blue);
        }
    return image;
}

} // namespace

std::vector<LockedThumbnail> renderLockedThumbnails(const std::shared_ptr<SetupModel>& setup)
{
    std::vector<LockedThumbnail> thumbnails;
    if (!setup)
        return thumbnails;
    const int height = static_cast<int>(setup->screenHeight() / 2);
    if (height < 1)
        return thumbnails;
    ScreenPreviewModel previews;
    previews.setSetup(setup);
    const auto* screen = dynamic_cast<const Screen*>(&setup->screen());
    for (int row = 0, rows = previews.rowCount(); row < rows; ++row) {
        ScreenPreview& preview = *previews.item(row);
        previews.updatePicture(preview, height);
        if (preview.picture.isEmpty() || preview.picture.height() != height)
            continue;
        LockedThumbnail thumbnail;
        thumbnail.pageId = preview.pageId;
        thumbnail.jpeg = zarn::image::writeJpeg(lockedThumbnailImage(preview.picture));
        if (const ScreenPage* page = screen ? screen->page(preview.pageId) : nullptr) {
            thumbnail.tags = page->tagsText();
            thumbnail.name = page->name();
        }
        thumbnails.push_back(std::move(thumbnail));
    }
    previews.setSetup(nullptr);
    return thumbnails;
}

std::vector<LockedThumbnail> renderLockedThumbnailsOfFile(const zarn::String& setupPath)
{
    return renderLockedThumbnails(SetupModel::create(setupPath));
}
