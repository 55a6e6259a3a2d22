#pragma once
// C-style formatting into a new std::string of whatever length the result
// needs; the time and date formats build their texts piece by piece with it.

#include <cstdio>
#include <string>
#include <type_traits>

namespace zarn {

namespace detail {

// Narrow integers travel widened, as the variadic rules do it anyway; texts
// go as C strings.
template <typename T>
auto printfArgument(const T& value)
{
    if constexpr (std::is_same_v<T, std::string>)
        return value.c_str();
    else if constexpr (std::is_integral_v<T> && sizeof(T) < sizeof(int))
        return static_cast<int>(value);
    else
        return value;
}

} // namespace detail

// The text snprintf makes of format and args, never cut short.
template <typename... Args>
std::string printfToString(const char* format, const Args&... args)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    const int length = std::snprintf(nullptr, 0, format, detail::printfArgument(args)...);
    if (length <= 0)
        return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, detail::printfArgument(args)...);
#pragma GCC diagnostic pop
    text.resize(static_cast<size_t>(length));
    return text;
}

} // namespace zarn
