#include "zarn/gui/wx/core/VariantWx.h"

namespace zarn::gui::wx {

namespace {

// Payloads are never changed once made, so copies of a variant share them.
class BitmapObject : public VariantObject {
public:
    explicit BitmapObject(const wxBitmap& bitmap) : bitmap(bitmap) {}
    // Bitmaps are never compared by value.
    bool equals(const VariantObject&) const override { return false; }
    const char* typeName() const override { return "wxBitmap"; }
    const wxBitmap bitmap;
};

class FontObject : public VariantObject {
public:
    explicit FontObject(const wxFont& font) : font(font) {}
    bool equals(const VariantObject& other) const override
    {
        const auto* o = dynamic_cast<const FontObject*>(&other);
        return o != nullptr && o->font == font;
    }
    const char* typeName() const override { return "wxFont"; }
    const wxFont font;
};

} // namespace

Variant toVariant(const wxBitmap& bitmap)
{
    return Variant(Variant::TypeBitmap, Variant::ObjectPtr(new BitmapObject(bitmap)));
}

Variant toVariant(const wxFont& font) { return Variant(Variant::TypeFont, Variant::ObjectPtr(new FontObject(font))); }

Variant toVariant(const wxColour& colour) { return Variant::colourFromPacked(colour.GetRGBA()); }

wxBitmap toBitmap(const Variant& value)
{
    wxBitmap bitmap;
    getBitmap(value, bitmap);
    return bitmap;
}

bool getBitmap(const Variant& value, wxBitmap& out)
{
    if (value.type() != Variant::TypeBitmap)
        return false;
    const auto* object = dynamic_cast<const BitmapObject*>(value.object().get());
    if (object == nullptr)
        return false;
    out = object->bitmap;
    return true;
}

wxFont toFont(const Variant& value)
{
    if (value.type() == Variant::TypeFont)
        if (const auto* object = dynamic_cast<const FontObject*>(value.object().get()))
            return object->font;
    return wxFont();
}

wxColour toColour(const Variant& value)
{
    const auto bytes = value.colourBytes();
    return wxColour(bytes[0], bytes[1], bytes[2], bytes[3]);
}

} // namespace zarn::gui::wx
