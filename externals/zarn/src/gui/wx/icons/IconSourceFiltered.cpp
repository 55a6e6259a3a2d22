/*
 * Fetches a picture from the wrapped source, passes it through the subclass's filter, and keeps
 * the result for the last scale requested. Filters are called with valid pictures only.
 */
#include "zarn/gui/wx/icons/IconSourceFiltered.h"

#include <typeinfo>

#include "zarn/base/Exception.h"

namespace zarn::gui::wx {

wxBitmap IconSourceFiltered::bitmap(int scale) const
{
    if (scale != cachedScale_) {
        const wxBitmap picture = source_ ? source_->bitmap(scale) : wxBitmap();
        cached_ = picture.IsOk() ? filter(picture) : wxBitmap();
        cachedScale_ = scale;
    }
    return cached_;
}

wxBitmap IconSourceFiltered::scaledInside(const wxSize&) const
{
    throw Exception(String(kind_) + u"::scaledInside not implemented");
}

bool IconSourceFiltered::sameFilteredSource(const IconSource& other) const
{
    // Exact type equality lets subclasses cast other to their own type after this returns true.
    if (typeid(other) != typeid(*this))
        return false;
    const auto& o = static_cast<const IconSourceFiltered&>(other);
    return o.name_ == name_ && sameSource(o.source_, source_);
}

} // namespace zarn::gui::wx
