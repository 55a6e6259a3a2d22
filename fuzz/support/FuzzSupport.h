#pragma once
// Small helpers the fuzz targets share.

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <streambuf>
#include <string>

#include <unistd.h>

namespace fuzz {

// A fresh folder of the run's own below the temporary folder, for targets
// whose reader takes a file name.
inline std::filesystem::path scratchFolder(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        std::abort();
    return std::filesystem::path(pattern);
}

// Runs one read that may refuse its input with the exception type E; any
// other exception escapes and ends the run.
template <typename E, typename Read>
void attempt(Read read)
{
    try {
        read();
    } catch (const E&) {
    }
}

// A broken promise of the code under test: says which and stops the run, so
// libFuzzer keeps the input.
[[noreturn]] inline void fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz target: %s\n", what.c_str());
    std::abort();
}

// Counts what is written and keeps none of it, so that a large but legal
// output costs no memory.
class CountingBuffer : public std::streambuf {
public:
    std::size_t count() const noexcept { return count_; }

protected:
    std::streamsize xsputn(const char*, std::streamsize n) override
    {
        count_ += static_cast<std::size_t>(n);
        return n;
    }
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            ++count_;
        return traits_type::not_eof(c);
    }

private:
    std::size_t count_ = 0;
};

class CountingStream : public std::ostream {
public:
    CountingStream() : std::ostream(&buffer_) {}
    std::size_t count() const noexcept { return buffer_.count(); }

private:
    CountingBuffer buffer_;
};

} // namespace fuzz
