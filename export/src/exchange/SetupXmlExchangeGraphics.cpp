// The "graphics" section: every stored graphic as a PNG file in Base64 text,
// so that the document needs nothing beside it.

#include <export/exchange/SetupXmlExchange.h>

#include "ExchangeValues.h"

#include <screens/graphics/Graphic.h>
#include <screens/graphics/GraphicModel.h>
#include <screens/graphics/GraphicSource.h>

#include <setup/document/SetupModel.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/image/ImageReaders.h"
#include "zarn/io/Archive.h"
#include "zarn/io/Base64.h"
#include "zarn/os/Files.h"
#include "zarn/value/ArchiveXmlDoc.h"

#include <exception>
#include <string>
#include <vector>

namespace {

GraphicModel& graphicsOf(SetupModel& setup)
{
    return dynamic_cast<GraphicModel&>(setup.graphicModel());
}

bool isSmoothed(const SetupItem* item)
{
    return exchangevalues::stored<uint8_t>(item, VID_SMOOTH).value_or(1) != 0;
}

} // namespace

void SetupXmlExchange::writeGraphics()
{
    GraphicModel& graphics = graphicsOf(setup_);
    zarn::ArchiveElementScope section(archive_, L"graphics");
    for (int row = 0; row < graphics.rowCount(); ++row) {
        const zarn::GuardedPtr<Graphic> graphic = graphics.graphicAt(row);
        if (!graphic)
            continue;
        zarn::ArchiveElementScope element(archive_, L"graphic");
        zarn::String name = graphics.nameAt(row);
        int32_t width = graphic->bitmap().width();
        int32_t height = graphic->bitmap().height();
        zarn::serializeElement(archive_, L"filename", name);
        zarn::serializeElement(archive_, L"width", width);
        zarn::serializeElement(archive_, L"height", height);
        if (!isSmoothed(graphic->item().get())) {
            bool dither = false;
            zarn::serializeElement(archive_, L"dither16bpp", dither);
        }
        if (!graphic->bitmap().isValid()) {
            log_.addError(zarn::translate(u"Error loading graphic '%0'").arg(name).str());
            continue;
        }
        const std::vector<uint8_t> png = zarn::image::writePng(graphic->bitmap());
        uint32_t size = static_cast<uint32_t>(png.size());
        std::string data = zarn::base64Encode(png);
        zarn::serializeElement(archive_, L"size_bytes", size);
        zarn::serializeElement(archive_, L"data", data);
    }
}

void SetupXmlExchange::readGraphics()
{
    GraphicModel& graphics = graphicsOf(setup_);
    zarn::ArchiveElementScope section(archive_, L"graphics");
    if (!section)
        return;
    zarn::ArchiveItemIterator each(archive_, L"graphic");
    while (each.next()) {
        zarn::String name;
        bool dither = true;
        zarn::serializeElement(archive_, L"filename", name);
        zarn::serializeElement(archive_, L"dither16bpp", dither);
        std::string text;
        zarn::serializeElement(archive_, L"data", text);
        if (text.empty()) {
            log_.addWarning(zarn::translate(u"Graphic '%0' has no data").arg(name).str());
            continue;
        }
        // One graphic that does not load costs only itself: the temporary
        // file goes in every case and the next graphic follows.
        zarn::ScopedFileRemoval file{zarn::makeTempFileName(u"xml")};
        try {
            const std::vector<uint8_t> bytes = zarn::base64Decode(text);
            if (bytes.empty()) {
                log_.addWarning(zarn::translate(u"Graphic '%0' has no data").arg(name).str());
                continue;
            }
            if (!zarn::writeFileBytes(file.path, bytes.data(), bytes.size()))
                throw zarn::Exception(zarn::translate(u"Failed to write to \"%0\"").arg(file.path).str());
            const zarn::GuardedPtr<GraphicSource> added = graphics.addFromFile(file.path, name);
            if (!dither && added)
                if (const zarn::RCPtr<SetupItem> item = added->item())
                    item->setValueT<uint8_t>(VID_SMOOTH, 0);
        } catch (const std::exception&) {
            log_.addError(zarn::translate(u"Error loading graphic '%0'").arg(name).str() + u": " +
                          zarn::exceptionText(std::current_exception()));
        }
    }
}
