#include "zarn/thread/MessageDelegate.h"

#include "zarn/base/Exception.h"

namespace zarn {

MessageDelegate::~MessageDelegate() = default;

namespace detail {

void throwDelegateNotCopyable()
{
    throw InternalException(String(u"MessageDelegate::clone: the call cannot be copied"));
}

} // namespace detail

} // namespace zarn
