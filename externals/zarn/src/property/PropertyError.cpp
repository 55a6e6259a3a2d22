#include "zarn/property/PropertyError.h"

namespace zarn {

PropertyError::PropertyError(const String& owner, Direction direction)
    : Exception(owner + String(direction == FromVariant ? u": Property not convertable from variant"
                                                         : u": Property not convertable to variant"))
{
}

PropertyError::PropertyError(const String& message) : Exception(message) {}

} // namespace zarn
