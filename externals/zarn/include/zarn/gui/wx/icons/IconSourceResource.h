#pragma once
// A named program resource: draws its inner source and carries the name, so
// that an icon description stores only the name.

#include "zarn/gui/wx/icons/IconSource.h"

namespace zarn::gui::wx {

class IconSourceResource : public IconSource {
public:
    explicit IconSourceResource(IconSourcePtr source, String name = {})
        : source_(std::move(source)), name_(std::move(name))
    {
    }

    wxBitmap bitmap(int scale) const override { return source_ ? source_->bitmap(scale) : wxBitmap(); }
    String name() const override { return name_; }
    void setName(String name) { name_ = std::move(name); }
    wxBitmap scaledInside(const wxSize& size) const override
    {
        return source_ ? source_->scaledInside(size) : wxBitmap();
    }
    int maxScale() const override { return source_ ? source_->maxScale() : 100; }
    bool equals(const IconSource& other) const override
    {
        const auto* o = dynamic_cast<const IconSourceResource*>(&other);
        return o != nullptr && o->name_ == name_ && sameSource(o->source_, source_);
    }

    const IconSourcePtr& inner() const noexcept { return source_; }

private:
    IconSourcePtr source_;
    String name_;
};

} // namespace zarn::gui::wx
