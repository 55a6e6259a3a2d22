// Stored graphics to the display's forms. Undecodable images add nothing to
// the totals; the export goes on without them.

#include <export/pipeline/GraphicsConversion.h>

#include <export/texts/ExportItems.h>

#include <screens/graphics/GraphicConversions.h>


#include <opalite/ValueAccessors.h>
#include <opalite5/Identifiers.h>

#include "zarn/os/Files.h"
#include "zarn/base/Format.h"
#include "zarn/base/Exception.h"
#include "zarn/image/GifFrames.h"
#include "zarn/image/ImageReaders.h"

#include <span>
#include <vector>

namespace {

// The stored data block, cut to its declared size; nothing when that is 0.
std::vector<uint8_t> graphicsStoredBytes(OP5_ITEM holder)
{
    const uint32_t size = ExportItems::number<uint32_t>(holder, VID_DATA_SIZE).value_or(0);
    if (size == 0)
        return {};
    std::vector<uint8_t> bytes = Opalite5::getData(holder, VID_DATA);
    if (bytes.size() > size)
        bytes.resize(size);
    return bytes;
}

zarn::image::RgbaImage graphicsDecode(std::span<const uint8_t> bytes)
{
    try {
        return bytes.empty() ? zarn::image::RgbaImage{} : decodeImageData(bytes);
    } catch (const std::exception&) {
        return {};
    }
}

zarn::image::RgbaImage graphicsSmoothed(const zarn::image::RgbaImage& image)
{
    return rgb565ToImage(ditherToRgb565(image), image.width(), image.height());
}

void graphicsStore(OP5_ITEM item, const std::vector<uint8_t>& bytes)
{
    Opalite5::insertData(item, static_cast<uint32_t>(bytes.size()), bytes.empty() ? nullptr : bytes.data());
}

uint64_t graphicsCount(const zarn::image::RgbaImage& image)
{
    return image.isValid() ? uint64_t(image.width()) * uint64_t(image.height()) * 4 : 0;
}

// Screen size times frames times 4; 0 when the file does not decode. Only
// the frame table is read, no frame's pixels.
uint64_t graphicsGifSize(std::span<const uint8_t> bytes)
{
    try {
        const zarn::image::GifTimeline timeline = zarn::image::readGifTimeline(bytes);
        return uint64_t(timeline.width) * uint64_t(timeline.height) * uint64_t(timeline.delays.size()) * 4;
    } catch (const zarn::Exception&) {
        return 0;
    }
}

} // namespace

GraphicsConversionResult convertGraphics(OP5_ITEM displayItem, const GraphicsConversionOptions& options)
{
    const auto info = [&](const zarn::String& text) {
        if (options.info)
            options.info(text);
    };
    info(zarn::translate("Converting / checking graphics..."));
    GraphicsConversionResult result;
    for (OP5_ITEM bitmap : ExportItems::children(displayItem, TID_BITMAP)) {
        OP5_ITEM stream = ExportItems::firstChild(bitmap, TID_GRAPHIC_STREAM);
        const std::vector<uint8_t> bytes = graphicsStoredBytes(stream ? stream : bitmap);
        ExportItems::deleteItems(ExportItems::children(bitmap, TID_GRAPHIC_STREAM));
        const bool smooth = options.modelSmooths && ExportItems::number<uint8_t>(bitmap, VID_SMOOTH).value_or(1) != 0;
        zarn::image::RgbaImage image = graphicsDecode(bytes);
        result.imageSize += graphicsCount(image);
        if (options.keepPng && isPngData(bytes) && !(smooth && image.isValid())) {
            graphicsStore(bitmap, bytes);
        } else if (options.keepPng) {
            graphicsStore(bitmap, image.isValid() ? zarn::image::writePng(smooth ? graphicsSmoothed(image) : image)
                                                  : std::vector<uint8_t>{});
        } else {
            graphicsStore(bitmap, rgb565Bytes(ditherToRgb565(image)));
        }
    }
    for (OP5_ITEM page : ExportItems::children(displayItem, TID_SCREEN_PAGES))
        for (OP5_ITEM gauge : ExportItems::children(page, TID_GAUGE)) {
            if (ExportItems::number<uint16_t>(gauge, VID_GAUGE) != 35)
                continue;
            const uint32_t size = ExportItems::number<uint32_t>(gauge, VID_DATA_SIZE).value_or(0);
            const std::vector<uint8_t> bytes = Opalite5::getData(gauge, VID_DATA);
            if (size == 0 || bytes.size() != size)
                continue;
            const uint64_t gif = graphicsGifSize(bytes);
            result.imageSize += gif;
            result.gifSize += gif;
        }
    info(zarn::translate("Uncompressed image size: %0").arg(zarn::formatBinarySize(result.imageSize)));
    if (result.gifSize != 0)
        info(zarn::translate("Of which animated GIF: %0").arg(zarn::formatBinarySize(result.gifSize)));
    return result;
}
