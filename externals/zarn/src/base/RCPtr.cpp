/*
 * Defines RCObjectBase's destructor and an onLastRelease that does nothing.
 */
#include "zarn/base/RCPtr.h"

namespace zarn::thread {

RCObjectBase::~RCObjectBase() = default;

void RCObjectBase::onLastRelease()
{
}

} // namespace zarn::thread
