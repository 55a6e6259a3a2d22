#pragma once
// The common part of the sources that draw another source's picture through
// a per-pixel filter (recolouring, inversion): the inner source, a name, the
// last bitmap kept for its scale. They do not fit pictures into boxes.

#include "zarn/gui/wx/icons/IconSource.h"

namespace zarn::gui::wx {

class IconSourceFiltered : public IconSource {
public:
    wxBitmap bitmap(int scale) const override;
    String name() const override { return name_; }
    // Not available: throws zarn::Exception "<kind>::scaledInside not implemented".
    wxBitmap scaledInside(const wxSize& size) const override;
    int maxScale() const override { return source_ ? source_->maxScale() : 100; }

    const IconSourcePtr& inner() const noexcept { return source_; }

protected:
    IconSourceFiltered(IconSourcePtr source, String name, const char16_t* kind)
        : source_(std::move(source)), name_(std::move(name)), kind_(kind)
    {
    }
    // The inner picture as this kind shows it; an invalid one stays invalid.
    virtual wxBitmap filter(const wxBitmap& picture) const = 0;
    // Same concrete kind, same name, equal inner sources.
    bool sameFilteredSource(const IconSource& other) const;

private:
    IconSourcePtr source_;
    String name_;
    const char16_t* kind_;
    mutable wxBitmap cached_;
    mutable int cachedScale_ = 0;
};

} // namespace zarn::gui::wx
