// Icon::disabled: the greyed form that disabled menu items and tools show.
#include <wx/settings.h>

#include "zarn/gui/wx/icons/Icon.h"

namespace zarn::gui::wx {

namespace {

// Draws another source with every pixel in one colour, its coverage kept.
class TintedIconSource final : public IconSource {
public:
    TintedIconSource(IconSourcePtr inner, const wxColour& colour) : inner_(std::move(inner)), colour_(colour) {}

    wxBitmap bitmap(int scale) const override { return tintBitmap(inner_->bitmap(scale), colour_); }
    wxBitmap scaledInside(const wxSize& size) const override { return tintBitmap(inner_->scaledInside(size), colour_); }
    int baseScale() const override { return inner_->baseScale(); }
    bool isEqual(const IconSource& other) const override
    {
        const auto* tinted = dynamic_cast<const TintedIconSource*>(&other);
        return tinted != nullptr && tinted->colour_ == colour_ && inner_->isEqual(*tinted->inner_);
    }

private:
    IconSourcePtr inner_;
    wxColour colour_;
};

} // namespace

Icon Icon::disabled() const
{
    if (isEmpty())
        return {};
    return Icon(std::make_shared<TintedIconSource>(source_, wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT)));
}

} // namespace zarn::gui::wx
