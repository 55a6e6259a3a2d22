/*
 * Builds the messages for values that a property cannot convert or accept. A conversion error
 * names the owner and the direction, and a rejected choice lists what would have been accepted.
 */
#include "zarn/property/PropertyError.h"

#include "zarn/base/Format.h"

namespace zarn {

PropertyError::PropertyError(const String& owner, Direction direction)
    : Exception(owner + String(direction == FromVariant ? u": Property not convertable from variant"
                                                         : u": Property not convertable to variant"))
{
}

PropertyError::PropertyError(const String& message) : Exception(message) {}

PropertyError PropertyError::noSuchChoice(const String& given, const std::vector<String>& choices)
{
    // Quoted and comma separated: the choices a and b become "a", "b", and no choices leave the
    // list empty.
    String listed;
    for (const String& choice : choices) {
        if (!listed.empty())
            listed += u", ";
        listed += u"\"";
        listed += choice;
        listed += u"\"";
    }
    return PropertyError(
        translate(u"\"%0\" is not accepted: it names none of the choices %1.").arg(given).arg(listed).str());
}

} // namespace zarn
