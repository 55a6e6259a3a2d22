#pragma once
// Checked, non-owning text ranges: either both ends are null, or both are set
// and the end is not before the start.

#include <cstddef>
#include <cstring>

#include "zarn/base/String.h"

namespace zarn {

namespace detail {
[[noreturn]] void throwInvalidStringView(const void* begin, const void* end);
}

template <typename Char>
class BasicStringView {
public:
    BasicStringView() = default;
    BasicStringView(const Char* begin, const Char* end) : begin_(begin), end_(end)
    {
        if ((begin == nullptr) != (end == nullptr) || (begin && end < begin))
            detail::throwInvalidStringView(begin, end);
    }
    // A view over NUL-terminated text.
    explicit BasicStringView(const Char* text) : begin_(text), end_(text ? text + length(text) : nullptr) {}

    const Char* begin() const { return begin_; }
    const Char* end() const { return end_; }
    size_t size() const { return static_cast<size_t>(end_ - begin_); }
    bool empty() const { return begin_ == end_; }

    // The run up to (not including) the first delimiter; the start moves past
    // the delimiter, or to the end when there is none.
    BasicStringView takeUntil(Char delimiter)
    {
        const Char* p = begin_;
        while (p != end_ && *p != delimiter)
            ++p;
        BasicStringView run;
        run.begin_ = begin_;
        run.end_ = p;
        begin_ = (p == end_) ? end_ : p + 1;
        return run;
    }

    std::basic_string_view<Char> view() const { return {begin_, size()}; }

private:
    static size_t length(const Char* s)
    {
        size_t n = 0;
        while (s[n])
            ++n;
        return n;
    }

    const Char* begin_ = nullptr;
    const Char* end_ = nullptr;
};

using StringView = BasicStringView<char16_t>;
using NarrowStringView = BasicStringView<char>;

} // namespace zarn
