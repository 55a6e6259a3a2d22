#include <screens/tags/TagFilter.h>

#include "zarn/base/Format.h"

#include <string_view>
#include <vector>

zarn::String TagFilterState::describe() const
{
    if (!enabled)
        return zarn::translate(u"(None)");
    std::vector<zarn::String> ticked;
    if (untagged)
        ticked.push_back(zarn::translate(u"Untagged"));
    if (favourites)
        ticked.push_back(zarn::translate(u"Favourites"));
    ticked.insert(ticked.end(), tags.begin(), tags.end());
    if (ticked.empty())
        return {};
    const zarn::String mode = zarn::translate(zarn::tagFilterModeName().textOf(this->mode));
    return zarn::String(zarn::translate(u"%0 Of: ").arg(mode)) + zarn::String::join(ticked, zarn::String(u", "));
}

bool TagFilter::matches(const zarn::String& tagText, bool favourite) const
{
    const bool all = mode == TagFilterMode::All;
    const std::u16string_view text(tagText);
    if (untagged) {
        const bool hasTags = text.find_first_not_of(u';') != std::u16string_view::npos;
        if (all && (hasTags || favourite))
            return false;
        if (!all && !hasTags && !favourite)
            return true;
    }
    if (favourites) {
        if (!all && favourite)
            return true;
        if (all && !favourite)
            return false;
    }
    // A tag the entry names twice is still one of the chosen tags.
    found_.clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u';', start);
        if (end == std::u16string_view::npos)
            end = text.size();
        if (end > start) {
            scratch_.assign(text.substr(start, end - start));
            if (tags.contains(scratch_)) {
                if (!all)
                    return true;
                found_.insert(scratch_);
            }
        }
        start = end + 1;
    }
    return all && found_.size() == tags.size();
}
