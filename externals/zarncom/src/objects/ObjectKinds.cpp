#include "zarncom/objects/ObjectKinds.h"

namespace zarncom {

void ComType::accept(zarn::Visitor& visitor)
{
    if (!zarn::visitAs<ComType>(visitor, *this))
        EcuObject::accept(visitor);
}

void Axis::accept(zarn::Visitor& visitor)
{
    if (!zarn::visitAs<Axis>(visitor, *this))
        MetaObject::accept(visitor);
}

} // namespace zarncom
