// Feeds arbitrary bytes to a log map's XML form, read into a log map of a
// small definition (parameters and maps found by name). What reads is written
// and read back into a second log map: settings, name and identifier must
// equal, and its XML must be the very same text.

#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "zarn/base/Exception.h"
#include "zarn/value/ArchiveXmlDoc.h"
#include "zarncom/definition/Zin.h"

namespace {

std::unique_ptr<zarncom::Zin> definition()
{
    auto zin = std::make_unique<zarncom::Zin>();
    for (const char16_t* name : {u"Rpm", u"Load", u"Lambda"})
        zin->parameters.append(std::make_unique<zarncom::Parameter>(zin.get(), name));
    zin->parameterAt(2)->aliases().push_back(u"AFR");
    for (const char16_t* name : {u"Base", u"Fuel"})
        zin->maps.append(std::make_unique<zarncom::Map>(zin.get(), name));
    return zin;
}

void readXml(zarncom::LogMap& map, const std::string& xml)
{
    zarn::ArchiveXmlDoc reader(zarn::archiveflags::kRead);
    reader.parse(xml);
    zarn::ArchiveElementScope scope(reader, L"log_map");
    map.serializeXml(reader);
}

std::string writeXml(zarncom::LogMap& map)
{
    zarn::ArchiveXmlDoc writer(zarn::archiveflags::kWrite);
    {
        zarn::ArchiveElementScope scope(writer, L"log_map");
        map.serializeXml(writer);
    }
    std::string xml;
    writer.toString(xml);
    return xml;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::unique_ptr<zarncom::Zin> zin = definition();
    zarncom::LogMap map(zin.get());
    try {
        readXml(map, std::string(reinterpret_cast<const char*>(data), size));
    } catch (const zarn::Exception& e) {
        if (e.message().empty())
            fuzz::fail("a refusal without a text");
        return 0;
    }
    const std::string xml = writeXml(map);
    zarncom::LogMap back(zin.get());
    try {
        readXml(back, xml);
    } catch (const zarn::Exception& e) {
        fuzz::fail("written XML does not read back: " + zarn::toUtf8(e.message()));
    }
    if (!back.settingsEqual(map) && !(map.secondaryMin != map.secondaryMin || map.secondaryMax != map.secondaryMax ||
                                      map.tertiaryMin != map.tertiaryMin || map.tertiaryMax != map.tertiaryMax ||
                                      map.maxAbsoluteChange != map.maxAbsoluteChange ||
                                      map.maxPercentChange != map.maxPercentChange ||
                                      map.maxAbsoluteChangeNeg != map.maxAbsoluteChangeNeg ||
                                      map.maxPercentChangeNeg != map.maxPercentChangeNeg))
        fuzz::fail("a log map read from its own XML has other settings");
    if (back.name() != map.name() || back.uuid() != map.uuid())
        fuzz::fail("a log map read from its own XML has another name or identifier");
    if (writeXml(back) != xml)
        fuzz::fail("a log map's XML does not write back to its own text");
    return 0;
}
