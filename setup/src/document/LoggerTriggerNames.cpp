/*
 * Writes the names of a logger's triggers to an archive, one element for each trigger that is set.
 * Nothing is read back here.
 */
#include <setup/document/LoggerTriggerNames.h>

#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/String.h"
#include "zarn/io/Archive.h"

#include <string>

void writeLoggerTriggerName(zarn::Archive& archive, const wchar_t* element, const zarn::RCPtr<SetupItem>& trigger)
{
    if (!trigger)
        return;
    // A trigger without a name still gets its element, with empty text.
    std::u16string name;
    trigger->getUtf16(VID_NAME, name);
    zarn::String text(name);
    zarn::serializeElement(archive, element, text);
}

void serializeLoggerTriggerNames(zarn::Archive& archive, const SetupItem& logger)
{
    // When reading, the archive is left untouched.
    if (archive.isReading())
        return;
    for (const LoggerTriggerElement& trigger : kLoggerTriggerElements)
        writeLoggerTriggerName(archive, trigger.element, logger.getReference(trigger.reference));
}
