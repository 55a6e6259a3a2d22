// The "graphics" section: every stored graphic as a PNG file in Base64 text,
// so that the document needs nothing beside it; and an animation gauge's GIF
// file, which lives in the gauge rather than among the graphics, in the same
// form inside its gauge.

#include <export/exchange/SetupXmlExchange.h>

#include "ExchangeValues.h"

#include <screens/gauges/ItemValueAccessors.h>
#include <screens/graphics/Graphic.h>
#include <screens/graphics/GraphicModel.h>
#include <screens/graphics/GraphicSource.h>
#include <screens/pictures/AnimationGauge.h>
#include <screens/pictures/GifAnimation.h>

#include <setup/document/SetupModel.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/image/ImageReaders.h"
#include "zarn/io/Archive.h"
#include "zarn/io/Base64.h"
#include "zarn/os/Files.h"
#include "zarn/value/ArchiveXmlDoc.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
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

void SetupXmlExchange::writeAnimation(Gauge& gauge)
{
    auto* animation = dynamic_cast<AnimationGauge*>(&gauge);
    if (animation == nullptr)
        return;
    std::vector<uint8_t> bytes;
    getData(gauge.item().get(), bytes);
    zarn::String name = animation->animationFile();
    if (bytes.empty() && name.empty())
        return;
    zarn::ArchiveElementScope element(archive_, L"animation");
    zarn::serializeElement(archive_, L"filename", name);
    // A file named but not held goes without data: the import then says so
    // rather than look for a file of that name on disk.
    if (bytes.empty()) {
        log_.addWarning(zarn::translate(u"Animation '%0' has no data").arg(name).str());
        return;
    }
    uint32_t size = static_cast<uint32_t>(bytes.size());
    std::string data = zarn::base64Encode(bytes);
    zarn::serializeElement(archive_, L"size_bytes", size);
    zarn::serializeElement(archive_, L"data", data);
}

namespace {

// An animation the store can hold: its size is a 32-bit count.
constexpr uintmax_t kMaxAnimationBytes = 256u << 20;

// The file's bytes, or why they could not be read in the system's words.
std::optional<zarn::String> readWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return zarn::fromUtf8(std::strerror(errno));
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, std::fclose);
    uint8_t block[65536];
    for (;;) {
        const size_t n = std::fread(block, 1, sizeof block, file);
        bytes.insert(bytes.end(), block, block + n);
        if (bytes.size() > kMaxAnimationBytes)
            return zarn::translate(u"larger than %0 MB")
                .arg(zarn::String::number(static_cast<long long>(kMaxAnimationBytes >> 20)))
                .str();
        if (n < sizeof block)
            break;
    }
    if (std::ferror(file))
        return zarn::fromUtf8(std::strerror(errno));
    return std::nullopt;
}

// The file an animation gauge's properties name, read ahead of them.
zarn::String namedAnimationFile(zarn::ArchiveXmlDoc& archive)
{
    zarn::String name;
    zarn::ArchiveXmlDoc ahead(archive);
    zarn::ArchiveElementScope properties(ahead, L"properties");
    if (properties) {
        zarn::ArchiveElementScope file(ahead, L"animationFile");
        if (file)
            zarn::serializeAttribute(ahead, L"value", name);
    }
    return name;
}

} // namespace

void SetupXmlExchange::readAnimationFromDisk(AnimationGauge& animation)
{
    const zarn::String name = namedAnimationFile(archive_);
    const zarn::RCPtr<SetupItem>& item = animation.item();
    if (name.empty() || !item)
        return;
    // A name of an earlier document stands beside the document, or is a full path.
    const std::filesystem::path named(zarn::toUtf8(name));
    const std::filesystem::path document(zarn::toUtf8(archive_.fileName()));
    const std::filesystem::path path =
        named.is_absolute() || !document.is_absolute() ? named : document.parent_path() / named;
    item->setUtf16(VID_FILE_NAME, name.c_str());
    std::vector<uint8_t> bytes;
    const auto missing = [&](const zarn::String& reason) {
        log_.addWarning(zarn::translate(u"Animation '%0' is not in the document and could not be read from \"%1\": "
                                        u"%2; the gauge keeps its name")
                            .arg(name)
                            .arg(zarn::fromUtf8(path.string()))
                            .arg(reason)
                            .str());
    };
    if (const std::optional<zarn::String> failed = readWholeFile(path, bytes)) {
        missing(*failed);
        return;
    }
    std::vector<uint8_t> check = bytes;
    if (GifAnimation decoded; !decoded.load(std::move(check)) || decoded.frameCount() == 0) {
        missing(zarn::translate(u"not a GIF animation").str());
        return;
    }
    item->insertData(static_cast<uint32_t>(bytes.size()), bytes.data());
    animation.loadInserted();
}

void SetupXmlExchange::readAnimation(Gauge& gauge)
{
    auto* animation = dynamic_cast<AnimationGauge*>(&gauge);
    if (animation == nullptr || !gauge.item())
        return;
    // A document from before the animation travelled in it names the file only.
    if (!archive_.hasElement(L"animation")) {
        readAnimationFromDisk(*animation);
        return;
    }
    zarn::ArchiveElementScope element(archive_, L"animation");
    if (!element)
        return;
    zarn::String name;
    std::string text;
    zarn::serializeElement(archive_, L"filename", name);
    zarn::serializeElement(archive_, L"data", text);
    // The file's name comes first: the property that names it then finds the
    // gauge holding that file and reads no file of that name from disk, so
    // an animation the document lacks is reported here, once.
    const zarn::RCPtr<SetupItem>& item = gauge.item();
    item->setUtf16(VID_FILE_NAME, name.c_str());
    std::vector<uint8_t> bytes;
    try {
        bytes = zarn::base64Decode(text);
    } catch (const zarn::Exception& e) {
        log_.addError(zarn::translate(u"Could not load animation '%0': %1").arg(name).arg(e.message()).str());
        return;
    }
    if (bytes.empty()) {
        log_.addWarning(zarn::translate(u"Animation '%0' has no data").arg(name).str());
        return;
    }
    // Stored only when it plays: the gauge would keep what it cannot show.
    std::vector<uint8_t> check = bytes;
    if (GifAnimation decoded; !decoded.load(std::move(check)) || decoded.frameCount() == 0) {
        log_.addError(zarn::translate(u"Could not load animation '%0': not a GIF animation").arg(name).str());
        return;
    }
    item->insertData(static_cast<uint32_t>(bytes.size()), bytes.data());
    animation->loadInserted();
}
