#include "zarn/os/DllHandler.h"
#include "zarn/base/SystemPath.h"

#include <dlfcn.h>

#include "zarn/base/Exception.h"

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
    std::string path;
    try {
        path = checkedSystemPath(fileName);
    } catch (const Exception& e) {
        lastError_ = e.message();
        return false;
    }
    module_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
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
