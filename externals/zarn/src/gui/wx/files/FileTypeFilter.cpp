/*
 * Splits a specification at each "|" and pairs the parts in order; an empty one just clears the
 * list.
 */
#include "zarn/gui/wx/files/FileTypeFilter.h"

namespace zarn::gui::wx {

void parseFileTypeFilter(const String& spec, std::vector<FileTypeChoice>& out)
{
    out.clear();
    if (spec.empty())
        return;
    std::vector<String> parts;
    String::size_type start = 0;
    for (;;) {
        const auto bar = spec.find(u'|', start);
        parts.push_back(spec.substr(start, bar == String::npos ? String::npos : bar - start));
        if (bar == String::npos)
            break;
        start = bar + 1;
    }
    // An odd part count leaves the last second half empty: "a|b|c" gives (a, b) and (c, "").
    for (std::size_t i = 0; i < parts.size(); i += 2)
        out.emplace_back(std::move(parts[i]), i + 1 < parts.size() ? std::move(parts[i + 1]) : String());
}

} // namespace zarn::gui::wx
