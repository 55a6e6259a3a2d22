#pragma once
// A failed libcrypto call as an exception; private to src/crypto.

#include "zarn/base/Exception.h"

namespace zarn::detail {

inline void checkLibcryptoCall(int ok, const char* call)
{
    if (ok != 1)
        throw InternalException(String("libcrypto call failed: ") + call);
}

} // namespace zarn::detail
