/*
 * Builds the exception for an invalid string range, putting both end addresses into the message in
 * hexadecimal to show which pointers were passed.
 */
#include "zarn/base/StringView.h"

#include "zarn/base/Exception.h"

namespace zarn::detail {

void throwInvalidStringView(const void* begin, const void* end)
{
    throw InternalException(translate(u"StringView: invalid range: 0x%0...0x%1")
                                .arg(hexArg(reinterpret_cast<uintptr_t>(begin)))
                                .arg(hexArg(reinterpret_cast<uintptr_t>(end))));
}

} // namespace zarn::detail
