#include "zarn/net/UrlParts.h"

#include <algorithm>

namespace zarn {
namespace {

std::string lowerAscii(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return out;
}

} // namespace

UrlParts splitUrl(std::string_view url)
{
    UrlParts parts;
    const size_t separator = url.find("://");
    if (separator == std::string_view::npos) {
        parts.scheme = lowerAscii(url);
        return parts;
    }
    parts.scheme = lowerAscii(url.substr(0, separator));
    const std::string_view rest = url.substr(separator + 3);
    const size_t slash = rest.find('/');
    parts.host = lowerAscii(rest.substr(0, slash));
    if (slash == std::string_view::npos)
        return parts;
    const std::string_view tail = rest.substr(slash);
    const size_t question = tail.find('?');
    parts.path = std::string(tail.substr(0, question));
    if (question != std::string_view::npos)
        parts.query = std::string(tail.substr(question + 1));
    return parts;
}

} // namespace zarn
