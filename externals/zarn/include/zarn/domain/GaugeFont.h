#pragma once
// zarn::GaugeFont: the font a text-drawing gauge asks the display for. A plain
// value: compared to find changes and to merge equal fonts, and saved with the
// gauge as named child elements of which only the non-default ones are written.

#include <concepts>
#include <cstddef>
#include <cstdint>

#include "zarn/base/String.h"

namespace zarn {

class Archive;

struct GaugeFont {
    // Bits of style.
    static constexpr uint32_t kBold = 0x1;
    static constexpr uint32_t kItalic = 0x2;
    static constexpr uint32_t kUnderline = 0x4;

    String faceName;
    uint16_t size = 0;
    uint32_t style = 0;
    int16_t offsetX = 0;
    int16_t offsetY = 0;
    int16_t cropX = 0;
    int16_t cropY = 0;
    uint8_t grayThreshold = 0;
    bool useLogfont = true;
    bool useCleartype = false;
    bool embedded = false;
    String embeddedDisplayName;
    uint16_t embeddedRefIndex = 0;
    uint32_t freetypeFaceIndex = 0;

    // The point size a stored font item without one stands for.
    static constexpr uint16_t kStoredDefaultSize = 14;

    // The values of an embedded face that a vector font takes from it.
    struct EmbeddedFace {
        String fontFile;  // the font file's stored name
        String displayName;
        uint16_t refIndex = 0;  // position among the faces of its file
        uint32_t freetypeFaceIndex = 0;
        uint32_t style = 0;
    };

    GaugeFont() = default;
    // Plain style, no offsets or crops, from a logical font, not embedded.
    GaugeFont(const String& face, uint16_t fontSize) : faceName(face), size(fontSize) {}
    // Filled from a stored font item; absent values keep their defaults and
    // an absent size reads as kStoredDefaultSize. The store sits above this
    // library, so the item's library supplies loadGaugeFont(item, font),
    // found by argument-dependent lookup.
    template <typename Item>
        requires requires(const Item& item, GaugeFont& font) { loadGaugeFont(item, font); }
    explicit GaugeFont(const Item& item) : size(kStoredDefaultSize)
    {
        loadGaugeFont(item, *this);
    }

    // Read from a stored font item, absent values at their defaults: through
    // the store's raw calls on an item handle (loadFromItem) or through a
    // setup item's values (loadFromSetupItem). Both take the item's library's
    // loadGaugeFont, as the item constructor does.
    template <typename Handle>
        requires requires(const Handle& item, GaugeFont& font) { loadGaugeFont(item, font); }
    static GaugeFont loadFromItem(const Handle& item)
    {
        return GaugeFont(item);
    }
    template <typename Item>
        requires requires(const Item& item, GaugeFont& font) { loadGaugeFont(item, font); }
    static GaugeFont loadFromSetupItem(const Item& item)
    {
        return GaugeFont(item);
    }

    // A face name and a size.
    bool isUsable() const noexcept { return !faceName.empty() && size != 0; }

    // The list text, as "Arial, 14pt Bold (Cropped)"; never translated.
    String description() const;
    // The face name, a comma and the size, as "Arial,14".
    String key() const;

    // A bitmap font of a system face; size, style, crops and the bitmap
    // options stay.
    void setBitmapFace(const String& face);
    // A vector font that has no face yet.
    void setEmptyVector();
    // A vector font of an embedded face; size, offsets, crops and the bitmap
    // options stay.
    void fromEmbeddedFace(const EmbeddedFace& face);
    // The same from a face item, whose library supplies embeddedFaceOf(item).
    template <typename FaceItem>
        requires requires(const FaceItem& item) { { embeddedFaceOf(item) } -> std::same_as<EmbeddedFace>; }
    void fromEmbeddedFace(const FaceItem& item)
    {
        fromEmbeddedFace(embeddedFaceOf(item));
    }

    // Structured archives: "name" and "size" always, every other key only
    // when it differs from its default; reading takes every key that is there
    // and leaves the others alone. Flat archives carry every field in order.
    void serialize(Archive& archive);

    // Everything but the ClearType choice, texts compared exactly.
    friend bool operator==(const GaugeFont& a, const GaugeFont& b) noexcept;
};

// A hash that equal fonts share, so that many fonts are told apart by lookup.
struct GaugeFontHash {
    size_t operator()(const GaugeFont& font) const noexcept;
};

} // namespace zarn
