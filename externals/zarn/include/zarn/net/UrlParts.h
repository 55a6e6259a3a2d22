#pragma once
// A URL split into scheme, host, path and query, as the HTTP client needs it.
// Percent-encoding is urlEncode (zarn/net/HttpPostAsync.h).

#include <string>
#include <string_view>

namespace zarn {

struct UrlParts {
    std::string scheme;  // lower case; the whole text when there is no "://"
    std::string host;    // lower case
    std::string path;    // from the "/" after the host up to "?"
    std::string query;   // after the "?"

    friend bool operator==(const UrlParts&, const UrlParts&) = default;
};

UrlParts splitUrl(std::string_view url);

} // namespace zarn
