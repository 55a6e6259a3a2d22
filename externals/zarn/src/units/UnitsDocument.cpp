#include "zarn/units/UnitsDocument.h"

#include "zarn/value/ArchiveXmlDoc.h"
#include "zarn/base/Logger.h"
#include "zarn/units/UnitsModel.h"

namespace zarn::units {

void writeUnitsDocument(const UnitsModel& model, String& text, uint32_t options)
{
    ArchiveXmlDoc archive(options & ~archiveflags::kRead);
    // Writing leaves the model as it is; serialize serves both directions.
    serializeElement(archive, L"units", const_cast<UnitsModel&>(model));
    text = archive.toString();
}

void readUnitsDocument(UnitsModel& model, const String& text, uint32_t options)
{
    ArchiveXmlDoc archive(options | archiveflags::kRead);
    // Nobody else hears this archive: what it skips goes to the log.
    archive.warningSignal.connect([](const String& message) { logging::warning(message); });
    archive.parse(toUtf8(text));
    serializeElement(archive, L"units", model);
}

} // namespace zarn::units
