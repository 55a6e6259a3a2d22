/*
 * Forwards icon requests to the wrapped source, or to a lightness-inverted wrapper around it while
 * the dark theme flag is 1. The flag is read on each request, so a theme change takes effect the
 * next time a bitmap is asked for.
 */
#include "zarn/gui/wx/icons/IconSourceAutoTheme.h"

#include "zarn/resource/AppObject.h"
#include "zarn/gui/wx/icons/IconSourceInvertLightness.h"

namespace zarn::gui::wx {

wxBitmap darkThemeBitmap(const wxBitmap& bitmap) { return invertLightness(bitmap); }

IconSourceAutoTheme::IconSourceAutoTheme(IconSourcePtr source) : source_(std::move(source)) {}

const IconSource* IconSourceAutoTheme::current() const
{
    if (!source_)
        return nullptr;
    if (darkThemeFlag() != 1)
        return source_.get();
    // The inverted wrapper is built on first use and then kept, together with its own state. The
    // raw pointer returned stays owned by this object.
    if (!dark_)
        dark_ = std::make_shared<IconSourceInvertLightness>(source_);
    return dark_.get();
}

wxBitmap IconSourceAutoTheme::bitmap(int scale) const
{
    const IconSource* source = current();
    return source != nullptr ? source->bitmap(scale) : wxBitmap();
}

wxBitmap IconSourceAutoTheme::scaledInside(const wxSize& size) const
{
    const IconSource* source = current();
    return source != nullptr ? source->scaledInside(size) : wxBitmap();
}

int IconSourceAutoTheme::maxScale() const
{
    const IconSource* source = current();
    return source != nullptr ? source->maxScale() : 100;
}

// Compares just the wrapped sources; the current theme and whether dark_ exists yet make no
// difference.
bool IconSourceAutoTheme::equals(const IconSource& other) const
{
    const auto* o = dynamic_cast<const IconSourceAutoTheme*>(&other);
    return o != nullptr && sameSource(o->source_, source_);
}

} // namespace zarn::gui::wx
