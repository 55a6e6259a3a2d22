/*
 * Measures text for a single font chosen at construction. A vector font goes to the outline engine
 * once its embedded file is found, and any other font to the device renderer if a device font was
 * given. Texts are looked up in a small ring of recent results before they are measured. The free
 * functions at the end accept null metrics and then answer with an empty result.
 */
#include "screens/fonts/FontMetricsImplWxGdi.h"

#include <cmath>

FontMetricsImplWxGdi::FontMetricsImplWxGdi(const zarn::GaugeFont& font, DeviceFontPtr deviceFont,
                                           FontManagerWx& manager)
    : manager_(manager), font_(font), deviceFont_(std::move(deviceFont))
{
    if (isVector()) {
        // A font file the setup does not hold leaves the engine without a
        // face: nothing measures, nothing draws.
        const FontManagerWx::EmbeddedFile file = manager_.embeddedFile(font_);
        if (file.bytes) {
            vectorIndex_ = engine_.addFont(zarn::toUtf8(font_.faceName), file.bytes);
            engine_.selectFont(vectorIndex_, font_.size, font_.freetypeFaceIndex);
        }
    } else if (deviceFont_) {
        rendererReady_ = renderer_.setFont(deviceFont_->spec);
    }
}

FontMetricsImplWxGdi::~FontMetricsImplWxGdi() = default;

FontExtent FontMetricsImplWxGdi::textExtent(const zarn::String& text)
{
    // No entry goes stale, because the constructor picks the font once. When the ring is full, the
    // oldest text is overwritten.
    for (size_t i = 0; i < measuredCount_; ++i)
        if (measured_[i].text == text)
            return measured_[i].extent;
    const FontExtent extent = measure(text);
    Measured& kept = measured_[nextMeasured_];
    kept.text = text;
    kept.extent = extent;
    nextMeasured_ = uint8_t((nextMeasured_ + 1) % kMeasuredTexts);
    if (measuredCount_ < kMeasuredTexts)
        ++measuredCount_;
    return extent;
}

FontExtent FontMetricsImplWxGdi::measure(const zarn::String& text)
{
    int32_t lines = 1;
    for (const char16_t c : text)
        lines += c == u'\n' ? 1 : 0;
    FontExtent extent;
    if (isVector()) {
        extent.width = int32_t(engine_.textWidthUtf16(text));
        extent.height = lineHeight();
    } else if (rendererReady_) {
        const auto measured = renderer_.measure(text, -1);
        extent = {measured.width, measured.height};
    }
    // A crop height fixes the line pitch whatever was measured: "A\nB" with cropY 20 is 40 high.
    if (font_.cropY != 0)
        extent.height = lines * font_.cropY;
    return extent;
}

int32_t FontMetricsImplWxGdi::lineHeight()
{
    if (font_.cropY != 0)
        return font_.cropY;
    if (!isVector())
        return rendererReady_ ? int32_t(renderer_.font().height) : 0;
    if (!engine_.hasFont())
        return 0;
    // A negative descender adds to the height: 18.7 and -4.2 give 18 + 4.2 = 22.2, cut to 22.
    return int32_t(std::trunc(std::trunc(engine_.height()) - engine_.descender()));
}

int32_t fontCharWidth(const FontMetricsPtr& metrics, char16_t c)
{
    return metrics ? metrics->textExtent(zarn::String(1, c)).width : 0;
}

int32_t fontCharWidth(const FontMetricsPtr& metrics, const char16_t* c)
{
    return c != nullptr ? fontCharWidth(metrics, *c) : 0;
}

FontExtent fontTextExtent(const FontMetricsPtr& metrics, const zarn::String& text)
{
    return metrics ? metrics->textExtent(text) : FontExtent{};
}

int32_t fontLineHeight(const FontMetricsPtr& metrics)
{
    return metrics ? metrics->lineHeight() : 0;
}
