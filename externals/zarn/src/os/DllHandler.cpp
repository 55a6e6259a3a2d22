#include "zarn/os/DllHandler.h"

#include <dlfcn.h>

namespace zarn {

DllHandler::~DllHandler()
{
    unload();
}

bool DllHandler::load(const String& fileName)
{
    unload();
    lastError_.clear();
    // Symbols stay private to the library so that two of them cannot clash.
    module_ = dlopen(toUtf8(fileName).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module_ == nullptr) {
        const char* reason = dlerror();
        lastError_ = fromUtf8(reason ? reason : "");
        return false;
    }
    return true;
}

void DllHandler::unload() noexcept
{
    if (module_ == nullptr)
        return;
    dlclose(module_);
    module_ = nullptr;
}

void* DllHandler::procAddress(const char* name) const noexcept
{
    if (module_ == nullptr || name == nullptr)
        return nullptr;
    return dlsym(module_, name);
}

} // namespace zarn
