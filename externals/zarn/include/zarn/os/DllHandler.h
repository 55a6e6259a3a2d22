#pragma once
// A dynamically loaded library, owned: loading another or destroying the
// handle frees it.

#include "zarn/base/String.h"

namespace zarn {

class DllHandler {
public:
    DllHandler() noexcept = default;
    DllHandler(const DllHandler&) = delete;
    DllHandler& operator=(const DllHandler&) = delete;
    virtual ~DllHandler();

    // Frees the library held, if any, then loads fileName (a path, or a name
    // the dynamic linker searches for). False, and nothing held, when it
    // cannot be loaded; lastError() then says why.
    bool load(const String& fileName);
    // Frees the library; nothing when none is held.
    void unload() noexcept;
    bool isLoaded() const noexcept { return module_ != nullptr; }

    // The address of an exported symbol; null when absent or nothing is held.
    void* procAddress(const char* name) const noexcept;

    // The dynamic linker's reason for the last failed load; empty after a success.
    const String& lastError() const noexcept { return lastError_; }

private:
    void* module_ = nullptr;
    String lastError_;
};

} // namespace zarn
