#include <screens/library/ScreenLibraryCacheData.h>

#include "zarn/base/Exception.h"
#include "zarn/io/Archive.h"
#include "zarn/value/ArchiveXmlDoc.h"

void ScreenLibraryPageEntry::serialize(zarn::Archive& archive)
{
    zarn::serializeAttribute(archive, L"page", page);
    zarn::serializeAttribute(archive, L"image_hash", image_hash);
    zarn::serializeAttribute(archive, L"name", name);
    zarn::serializeElement(archive, L"comment", comment);
    zarn::serializeElement(archive, L"tags", tags);
    zarn::serializeAttribute(archive, L"favourite", favourite);
    zarn::serializeAttribute(archive, L"used", used);
    zarn::serializeAttribute(archive, L"is_default", is_default);
    zarn::serializeAttribute(archive, L"has_events", has_events);
    zarn::serializeAttribute(archive, L"enabled", enabled);
}

void ScreenLibraryCacheData::serialize(zarn::Archive& archive)
{
    zarn::ArchiveElementScope root(archive, L"VanticSetupCacheData");
    if (!root)
        throw zarn::Exception(u"The cache file holds no VanticSetupCacheData element");
    zarn::serializeAttribute(archive, L"path", path);
    zarn::serializeAttribute(archive, L"modified", modified);
    zarn::serializeAttribute(archive, L"hash", hash);
    zarn::serializeElement(archive, L"notes", notes);
    {
        zarn::ArchiveElementScope size(archive, L"screen_size");
        zarn::serializeAttribute(archive, L"width", screen_size.width);
        zarn::serializeAttribute(archive, L"height", screen_size.height);
    }
    {
        zarn::ArchiveElementScope list(archive, L"pages");
        if (list || !archive.isReading())
            zarn::serializeVector(archive, pages);
        else
            pages.clear();
    }
    if (archive.isReading() && (screen_size.width == 0 || screen_size.height == 0))
        throw zarn::Exception(u"Invalid screen_size in cache file");
}

std::shared_ptr<ScreenLibraryCacheData> readScreenLibraryCacheData(const zarn::String& path)
{
    zarn::ArchiveXmlDoc archive(path, zarn::archiveflags::kRead);
    auto data = std::make_shared<ScreenLibraryCacheData>();
    data->serialize(archive);
    return data;
}

std::shared_ptr<ScreenLibraryCacheData> readScreenLibraryCacheDataFromBytes(const void* bytes, size_t size)
{
    zarn::ArchiveXmlDoc archive(zarn::archiveflags::kRead);
    archive.parse(bytes, size);
    auto data = std::make_shared<ScreenLibraryCacheData>();
    data->serialize(archive);
    return data;
}

void writeScreenLibraryCacheData(const zarn::String& path, const ScreenLibraryCacheData& data)
{
    zarn::ArchiveXmlDoc archive(path, zarn::archiveflags::kWrite);
    ScreenLibraryCacheData copy = data;
    copy.serialize(archive);
    archive.flushToFile();
}
