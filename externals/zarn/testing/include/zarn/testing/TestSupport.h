#pragma once
// Helpers shared by the tests: a private temporary folder, scoped environment
// variables, hex text of bytes and repeatable test data.

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "zarn/base/Exception.h"
#include "zarn/base/String.h"

namespace zarn::test {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const fs::path& path, std::string_view content)
{
    std::ofstream(path, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
}

// A fresh folder of its own (mkdtemp), removed with all below it at the end,
// even where a test has taken away the owner's permissions.
class TempDir {
public:
    explicit TempDir(std::string_view prefix = "zarn-test", const fs::path& parent = fs::temp_directory_path())
    {
        std::string pattern = (parent / (std::string(prefix) + "-XXXXXX")).native();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp " + pattern + ": " + std::strerror(errno));
        dir_ = fs::canonical(pattern);
    }
    ~TempDir()
    {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        // Each folder is made enterable before the walk goes into it; links are
        // left alone, so that nothing outside the folder is changed.
        for (fs::recursive_directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code ignored;
            if (!it->is_symlink(ignored))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
        fs::remove_all(dir_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& dir() const { return dir_; }
    // The native path of a name below the folder ("" gives the folder with a trailing slash).
    std::string file(std::string_view name) const { return (dir_ / name).native(); }
    String at(std::string_view name) const { return fromUtf8(file(name)); }
    String root() const { return fromUtf8(dir_.native()); }

    // Writes the file, making its folders, and gives its path.
    String put(std::string_view name, std::string_view content = "x") const
    {
        const fs::path path = dir_ / name;
        fs::create_directories(path.parent_path());
        writeFile(path, content);
        return fromUtf8(path.native());
    }
    std::string get(std::string_view name) const { return readFile(dir_ / name); }

private:
    fs::path dir_;
};

// A fixture whose tests each get their own TempDir.
class TempDirTest : public ::testing::Test, public TempDir {
protected:
    explicit TempDirTest(std::string_view prefix) : TempDir(prefix) {}
};

// Sets (or, with nullptr, removes) an environment variable for the scope and
// puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Lower-case hex, worked out here rather than with the library's own helpers.
inline std::string hexOf(const void* bytes, size_t count)
{
    static const char digits[] = "0123456789abcdef";
    const auto* p = static_cast<const uint8_t*>(bytes);
    std::string text;
    text.reserve(2 * count);
    for (size_t i = 0; i < count; ++i) {
        text += digits[p[i] >> 4];
        text += digits[p[i] & 0xF];
    }
    return text;
}

template <size_t N>
std::string hexOf(const std::array<uint8_t, N>& bytes)
{
    return hexOf(bytes.data(), N);
}

// The message of the zarn::Exception that f throws.
template <typename F>
std::string thrownText(F f)
{
    try {
        f();
    } catch (const Exception& e) {
        return toUtf8(e.message());
    }
    return "(nothing thrown)";
}

// The same pseudo-random numbers on every run (a 32-bit linear congruential generator).
class TestRandom {
public:
    explicit TestRandom(uint32_t seed = 12345) : state_(seed) {}
    uint32_t next()
    {
        state_ = state_ * 1103515245u + 12345u;
        return state_;
    }

private:
    uint32_t state_;
};

// Repeated text with a random byte at about every 61st place: it compresses,
// but not to nothing.
inline std::vector<uint8_t> noisyTextBytes(size_t count, std::string_view text = "lorem ipsum dolor ")
{
    std::vector<uint8_t> bytes(count);
    TestRandom random;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t r = random.next();
        bytes[i] = static_cast<uint8_t>((r >> 16) % 61 == 0 ? (r >> 8) : text[i % text.size()]);
    }
    return bytes;
}

// Random letters from the first `alphabet` lower-case ones.
inline std::vector<uint8_t> randomLetters(size_t count, uint32_t alphabet = 16)
{
    std::vector<uint8_t> bytes(count);
    TestRandom random;
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>('a' + (random.next() >> 16) % alphabet);
    return bytes;
}

} // namespace zarn::test
