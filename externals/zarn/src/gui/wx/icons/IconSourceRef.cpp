/*
 * Carries an icon reference inside a Variant by wrapping it in a private object type, and gets it
 * back out again. Reading checks the type tag and then the object's real class, and leaves the
 * output untouched when either does not match.
 */
#include "zarn/gui/wx/icons/IconSourceRef.h"

namespace zarn::gui::wx {

namespace {

class IconRefObject : public VariantObject {
public:
    explicit IconRefObject(const IconSourceRef& icon) : icon(icon) {}
    // Reports inequality even for an object compared with itself.
    bool equals(const VariantObject&) const override { return false; }
    const char* typeName() const override { return "IconSourceRef"; }
    const IconSourceRef icon;
};

} // namespace

Variant toVariant(const IconSourceRef& icon)
{
    return Variant(Variant::TypeIconRef, Variant::ObjectPtr(new IconRefObject(icon)));
}

IconSourceRef toIconSourceRef(const Variant& value)
{
    // Stays default-constructed when the value holds no icon, since the result of the call is
    // ignored.
    IconSourceRef icon;
    getIconSourceRef(value, icon);
    return icon;
}

bool getIconSourceRef(const Variant& value, IconSourceRef& out)
{
    if (value.type() != Variant::TypeIconRef)
        return false;
    const auto* object = dynamic_cast<const IconRefObject*>(value.object().get());
    if (object == nullptr)
        return false;
    out = object->icon;
    return true;
}

} // namespace zarn::gui::wx
