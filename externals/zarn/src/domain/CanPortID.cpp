/*
 * Keeps a CAN port as name, type and device number, and moves it to and from XML. The constructor
 * and fromXmlText share serialize, so both use one layout.
 */
#include "zarn/domain/CanPortID.h"

#include "zarn/io/Archive.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace zarn {

CanPortID::CanPortID(const String& portName, int portType, int portDev) : name(portName), type(portType), dev(portDev)
{
    ArchiveXmlDoc document(archiveflags::kWrite);
    serializeElement(document, L"port", *this);
    document.toString(description);
}

void CanPortID::serialize(Archive& archive)
{
    serializeElement(archive, L"name", name);
    // The number passes through the enum so the archive holds a word; type changes only when a
    // read succeeds.
    auto kind = static_cast<CanPortType>(type);
    if (serializeEnumElement(archive, L"type", kind, canPortTypeNames()) && archive.isReading())
        type = static_cast<int>(kind);
    serializeElement(archive, L"dev", dev);
}

CanPortID CanPortID::fromXmlText(std::string_view text)
{
    // A parse error or absent port element yields a default port, never a half-read one.
    CanPortID port;
    try {
        ArchiveXmlDoc document(archiveflags::kRead);
        document.parse(text);
        if (!serializeElement(document, L"port", port))
            return CanPortID();
    } catch (const std::exception&) {
        return CanPortID();
    }
    return port;
}

} // namespace zarn
