#pragma once
// Helpers of the registry tests.

#include <cstdint>

#include "zarn/base/Exception.h"

namespace zarn::test {

// The Windows error code of the RegistryException that f throws; -1 when it
// throws none.
template <typename F>
int64_t thrownRegistryCode(F f)
{
    try {
        f();
    } catch (const RegistryException& e) {
        return e.errorCode();
    }
    return -1;
}

} // namespace zarn::test
