#pragma once
// Points XDG_RUNTIME_DIR at a fresh private folder for the scope, so that
// pipe links of a test never meet the user's own.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace zarn::test {

class ScopedRuntimeFolder {
public:
    ScopedRuntimeFolder()
    {
        char pattern[] = "/tmp/zarn-runtime-XXXXXX";
        if (const char* made = ::mkdtemp(pattern))
            path_ = made;
        if (const char* old = std::getenv("XDG_RUNTIME_DIR"))
            saved_ = old;
        ::setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
    }
    ~ScopedRuntimeFolder()
    {
        if (saved_)
            ::setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScopedRuntimeFolder(const ScopedRuntimeFolder&) = delete;
    ScopedRuntimeFolder& operator=(const ScopedRuntimeFolder&) = delete;

    const std::string& path() const noexcept { return path_; }

private:
    std::string path_;
    std::optional<std::string> saved_;
};

} // namespace zarn::test
