#include "zarn/model/ModelTraits.h"

namespace zarn {

void throwVirtualItemNotSupported()
{
    throw InternalException(translate(u"Virtual item not supported"));
}

} // namespace zarn
