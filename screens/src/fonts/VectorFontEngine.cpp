/*
 * Keeps a list of in-memory fonts, addressed by index, and measures or draws UTF-8 text with them
 * through one renderer. Measuring works on the font last selected and gives 0 if there is none.
 * Drawing selects its own font and needs a target set beforehand.
 */
#include "screens/fonts/VectorFontEngine.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "zarn/base/Unicode.h"

VectorFontEngine::VectorFontEngine() = default;

VectorFontEngine::~VectorFontEngine() = default;

int32_t VectorFontEngine::findFont(std::string_view name) const
{
    // If a name was added twice, the first one is found.
    for (size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i].name == name)
            return int32_t(i);
    return -1;
}

int32_t VectorFontEngine::addFont(std::string name, const void* bytes, int32_t count)
{
    // The bytes are copied, so the caller may free its own. Null or a count of 0 or less still
    // adds an entry, with empty data.
    auto copy = std::make_shared<FontBytes>();
    if (bytes != nullptr && count > 0)
        copy->assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + count);
    return addFont(std::move(name), std::move(copy));
}

int32_t VectorFontEngine::addFont(std::string name, std::shared_ptr<const FontBytes> bytes)
{
    fonts_.push_back(Font{std::move(name), bytes ? std::move(bytes) : std::make_shared<const FontBytes>()});
    return int32_t(fonts_.size()) - 1;
}

bool VectorFontEngine::selectFont(int32_t index, double pixelSize, uint32_t faceIndex)
{
    // Cleared first, so a failed selection leaves no font selected rather than the previous one.
    selected_ = false;
    if (index < 0 || size_t(index) >= fonts_.size())
        return false;
    zarn::raster::AggTextRenderer::FontSpec spec;
    spec.height = pixelSize;
    spec.width = pixelSize;
    spec.lineSpacing = pixelSize;
    spec.hinting = true;
    spec.kerning = true;
    spec.glyphMode = 4;
    spec.faceBytes = fonts_[size_t(index)].bytes;
    spec.faceIndex = faceIndex;
    spec.missingGlyphBox = false;
    // The transform is taken over here, so setTransform has no effect until the next selection.
    spec.transform = transform_;
    if (!renderer_.setFont(spec))
        return false;
    height_ = pixelSize;
    selected_ = true;
    return true;
}

double VectorFontEngine::descender() const noexcept
{
    return selected_ ? renderer_.descender() : 0.0;
}

zarn::String VectorFontEngine::decode(std::string_view utf8) const
{
    // Stored texts end at their first NUL, and a malformed sequence ends
    // them there too.
    const size_t end = utf8.find('\0');
    // Without a NUL, end is npos and substr keeps the whole text.
    std::u16string text;
    zarn::utf8::appendUtf16(text, utf8.substr(0, end), zarn::utf8::OnInvalid::Stop);
    return zarn::String(std::move(text));
}

double VectorFontEngine::textWidth(std::string_view utf8)
{
    return textWidthUtf16(decode(utf8));
}

double VectorFontEngine::textWidthUtf16(const zarn::String& text)
{
    return selected_ ? renderer_.runWidth(text) : 0.0;
}

void VectorFontEngine::setTransform(double sx, double shy, double shx, double sy, double tx, double ty)
{
    transform_ = {sx, shy, shx, sy, tx, ty};
}

void VectorFontEngine::setTarget(uint8_t* pixels, int32_t width, int32_t height, int32_t stride)
{
    target_ = {pixels, width, height, stride};
    // Every new target resets the clip to its full area.
    clip_ = {0, 0, width, height};
}

VectorFontEngine::Box VectorFontEngine::drawText(int32_t index, std::string_view utf8, double pixelSize, int32_t x,
                                                 int32_t y, uint32_t colour, uint32_t faceIndex)
{
    if (!selectFont(index, pixelSize, faceIndex) || target_.pixels == nullptr)
        return {};
    // Colour is read as 0xRRGGBB: 0x3366CC gives 0x33, 0x66 and 0xCC. The top byte is ignored and
    // the paint is opaque.
    const zarn::Rgba paint{uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour), 255};
    // The run is placed one pixel size below y: y 10 at size 12 gives 22.
    return renderer_.drawRun(decode(utf8), target_, clip_, double(x), double(y) + height_, paint);
}
