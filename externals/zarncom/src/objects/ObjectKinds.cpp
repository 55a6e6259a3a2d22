#include "zarncom/objects/ObjectKinds.h"

namespace zarncom {

void Axis::accept(zarn::Visitor& visitor)
{
    if (!zarn::visitAs<Axis>(visitor, *this))
        MetaObject::accept(visitor);
}

} // namespace zarncom
